#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <tuple>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSampleRate;

// A sine table read with linear interpolation: synthesis runs at every start,
// debug builds included, and std::sin per partial per sample is the slow part.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        // The loop runs to kSize inclusive: the extra last entry closes the cycle, so a read
        // between entry 4095 and the end of the cycle still has a right-hand neighbour.
        for (int i = 0; i <= kSize; ++i) m_Table[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // `phase` in cycles, within [0, 1).
    float operator()(double phase) const {
        // A phase of 0.25 lands on entry 1024, the crest. A phase of 1 or more would index past
        // the table, which is why the callers wrap their phases after each step.
        double pos = phase * kSize;
        int i = static_cast<int>(pos);
        float frac = static_cast<float>(pos - i);
        return m_Table[i] + (m_Table[i + 1] - m_Table[i]) * frac;
    }

private:
    std::array<float, kSize + 1> m_Table{};
};

// The table is filled on the first call and shared by later ones; AddTone fetches the reference
// once per tone, not once per sample.
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Fixed-seed noise so every run makes the same samples.
class Noise {
public:
    // A zero state would stay zero through all the shifts below and give a constant -1, so seed 0
    // is replaced by 1.
    explicit Noise(std::uint32_t seed) : m_State(seed ? seed : 1u) {}
    // One xorshift step per sample. The 32-bit state divided by 2^31 lies between 0 and 2, and
    // subtracting 1 centres it, so results span -1 to 1. The shift amounts and their order define
    // the sequence: changing them changes each noise-based clip.
    float Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t m_State;
};

// Lengths in seconds; the clip table reports them without synthesising.
constexpr double kCoinSeconds = 0.12;
constexpr double kWhooshSeconds = 0.26;
constexpr double kJumpSeconds = 0.2;
constexpr double kRollSeconds = 0.26;
constexpr double kPowerUpEndSeconds = 0.6;
constexpr double kReviveTickSeconds = 0.09;
constexpr double kDroneLoopSeconds = 2.0;  // whole cycles of every partial and of the throb
constexpr double kStumbleSeconds = 0.3;
constexpr double kCrashSeconds = 1.7;
constexpr double kPowerUpSeconds = 0.7;
constexpr double kClickSeconds = 0.045;
constexpr double kReviveSeconds = 1.3;
constexpr double kTickSeconds = 0.08;
constexpr double kToastSeconds = 0.7;
constexpr double kDailySeconds = 2.6;
constexpr double kRampSeconds = 0.55;
constexpr double kHumLoopSeconds = 1.0;  // whole cycles of every partial fit in it
constexpr double kStingSeconds = 2.6;
constexpr double kFanfareSeconds = 3.4;

// Rounds to the nearest frame, since a product such as 0.35 times the rate may fall just short of
// a whole number in binary. Mix and the clip table both size by this function, so the advertised
// count and the rendered length agree.
std::size_t Frames(double seconds, int rate = kSampleRate) {
    return static_cast<std::size_t>(std::lround(seconds * rate));
}
// Both tempos give whole samples per beat at the music rate, so layers and
// loops stay in step to the sample however long they run.
constexpr std::size_t MusicBeat(float bpm) { return static_cast<std::size_t>(kMusicRate * 60.0 / bpm + 0.5); }
// A tempo that does not divide the minute evenly stops the build here. For instance, at a rate of
// 32000 a 120 bpm beat is exactly 16000 frames, while 130 bpm needs 14769.23, and the rounded
// value times the tempo would no longer give the minute back.
static_assert(MusicBeat(kGameBpm) * kGameBpm == kMusicRate * 60.0);
static_assert(MusicBeat(kMenuBpm) * kMenuBpm == kMusicRate * 60.0);
// Four beats to the bar; PlayLine and the harmony and drum helpers divide the bar by four on the
// same assumption.
constexpr std::size_t kGameBarFrames = MusicBeat(kGameBpm) * 4;
constexpr std::size_t kMenuBarFrames = MusicBeat(kMenuBpm) * 4;

// Equal temperament around A at 440 Hz: note 69 gives 440, 81 gives 880 and 57 gives 220.
// Fractional notes work too.
float Midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// Effects sit about 6 dB under the peaks they were voiced at: busy stretches
// (a coin row under the jetpack) then stay under the music's loudness target.
// Short ticks and clicks are voiced above 1, up to full scale after the trim:
// they are too brief to add loudness, and must cut through the music.
constexpr float kEffectsTrim = 0.5f;

// A float mix buffer, mono or stereo; a looping one wraps writes past its end
// onto its start.
class Mix {
public:
    // Sizes in seconds suit the effects and stings; the themes pass exact frame counts to the
    // other constructor, so their length never goes through rounding.
    Mix(double seconds, bool loop, int channels = 1, int rate = kSampleRate)
        : Mix(Frames(seconds, rate), loop, channels, rate) {}
    Mix(std::size_t frames, bool loop, int channels, int rate)
        : m_Frames(frames), m_Channels(channels), m_Rate(rate), m_Samples(frames * channels, 0.f), m_Loop(loop) {}

    std::size_t Size() const { return m_Frames; }
    int Rate() const { return m_Rate; }
    int Channels() const { return m_Channels; }
    bool Loops() const { return m_Loop; }
    // Samples are interleaved: in a stereo mix, frame 10 channel 1 is element 21. Nothing is
    // range-checked here.
    float& At(std::size_t frame, int channel) { return m_Samples[frame * m_Channels + channel]; }

    // `gains` per channel (the pan); mono mixes use the first.
    void Add(std::size_t index, float value, const float* gains) {
        // A write past the end is dropped in a one-shot mix and wrapped in a looping one: with
        // 1000 frames, index 1005 lands on frame 5. The wrap is what lets a note struck in the
        // last bar ring on into the first.
        if (index >= m_Frames) {
            if (!m_Loop) return;
            index %= m_Frames;
        }
        float* frame = &m_Samples[index * m_Channels];
        for (int c = 0; c < m_Channels; ++c) frame[c] += value * gains[c];
    }
    // Adds sample by sample from the start of both buffers, up to the shorter length. Channel
    // count and rate are not compared, so both mixes must share them, and a section meant for bar
    // 32 has to sit at bar 32 in the other buffer as well.
    void AddMix(const Mix& other, float gain) {
        for (std::size_t i = 0; i < m_Samples.size() && i < other.m_Samples.size(); ++i) {
            m_Samples[i] += other.m_Samples[i] * gain;
        }
    }

    // Effects: scales the peak to `peak` (before the effects' common trim,
    // which keeps them under the music's loudness) and converts.
    Pcm Finish(float peak) const {
        // Uses the largest absolute sample, so the balance within the clip is kept. With a top of
        // 1.4 and `peak` 0.7 the scale is 0.7 * 0.5 / 1.4 = 0.25, which brings the loudest sample
        // to 0.35. A silent mix takes scale 0 and avoids the division by zero.
        float top = 0.f;
        for (float s : m_Samples) top = std::max(top, std::fabs(s));
        return Convert(top > 0.f ? peak * kEffectsTrim / top : 0.f);
    }

    // Music: scaled to a fixed mean level, then held under `ceiling` by a
    // limiter whose gain only ever moves in ramps (down ahead of a peak, up
    // again slowly), so the themes come out equally loud, never clip and
    // never click. A loop's gain runs on across its seam.
    Pcm FinishMusic(float rmsDb, float ceiling) {
        // Summed in double because a theme has a great many samples and a float total would lose
        // the small squares. The mean covers both channels and any silent bars too, so a layer
        // that rests for a while plays somewhat above the target in its other bars.
        double sum = 0.0;
        for (float s : m_Samples) sum += static_cast<double>(s) * s;
        const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, m_Samples.size())));
        // For -15 dB the target mean is 10^(-0.75), about 0.178. The scaling is done in place
        // before the peaks are measured, since `ceiling` refers to the final level.
        const float scale = rms > 0.0 ? static_cast<float>(std::pow(10.0, rmsDb / 20.0) / rms) : 0.f;
        for (float& s : m_Samples) s *= scale;
        const std::size_t n = m_Frames;
        // One gain per frame, shared by the channels, so limiting a loud left side does not shift
        // the stereo image. A frame peaking at 1.68 under a ceiling of 0.84 gets gain 0.5. The two
        // passes below can lower a gain but never raise it, so the ceiling still holds after them.
        std::vector<float> gain(n, 1.f);
        for (std::size_t i = 0; i < n; ++i) {
            float peak = 0.f;
            for (int c = 0; c < m_Channels; ++c) peak = std::max(peak, std::fabs(At(i, c)));
            if (peak > ceiling) gain[i] = ceiling / peak;
        }
        // The steps are per frame for a full 0-to-1 move: 4 ms going down and 150 ms coming back.
        // A dip to 0.5 therefore starts 2 ms ahead of the peak and takes 75 ms to recover.
        const float attackStep = 1.f / (0.004f * static_cast<float>(m_Rate));
        const float releaseStep = 1.f / (0.15f * static_cast<float>(m_Rate));
        // A loop needs a second lap. On the first one the starting frame is compared with a
        // neighbour across the seam that has not been ramped yet; the second lap carries the
        // finished ramp over the join.
        const std::size_t rounds = m_Loop ? 2 : 1;
        // Backwards: the gain is already down when a peak arrives.
        for (std::size_t k = 0; k < rounds * n; ++k) {
            const std::size_t i = n - 1 - (k % n);
            // In a one-shot clip the last frame is its own neighbour, so the comparison leaves it
            // unchanged.
            const std::size_t next = i + 1 < n ? i + 1 : (m_Loop ? 0 : i);
            gain[i] = std::min(gain[i], gain[next] + attackStep);
        }
        // Forwards: it comes back up slowly.
        for (std::size_t k = 0; k < rounds * n; ++k) {
            const std::size_t i = k % n;
            const std::size_t prev = i > 0 ? i - 1 : (m_Loop ? n - 1 : i);
            gain[i] = std::min(gain[i], gain[prev] + releaseStep);
        }
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < m_Channels; ++c) At(i, c) *= gain[i];
        }
        // The level is already final, so conversion applies no further scale. The samples in this
        // Mix have now been altered, which is why this method is not const, unlike Finish.
        return Convert(1.f);
    }

    // A resonant low-pass over frames [from, to) whose cutoff glides from
    // `fromHz` to `toHz` (exponentially, as the ear hears a sweep).
    void LowPass(std::size_t from, std::size_t to, float fromHz, float toHz) {
        // The end is limited to the buffer, but `from` is the caller's duty. Both frequencies must
        // be above zero, as the sweep takes their ratio to a power.
        to = std::min(to, m_Frames);
        for (int c = 0; c < m_Channels; ++c) {
            // Each channel has its own filter memory, cleared at `from`; sharing it would leak one
            // side into the other.
            float low = 0.f, band = 0.f;
            for (std::size_t i = from; i < to; ++i) {
                const float t = static_cast<float>(i - from) / static_cast<float>(std::max<std::size_t>(1, to - from));
                // Equal time covers equal musical intervals: halfway from 300 to 9000 Hz the
                // cutoff is about 1643 Hz, the geometric mean, not 4650.
                const float hz = fromHz * std::pow(toHz / fromHz, t);
                // The coefficient of a state-variable filter. Its update becomes unstable at high
                // cutoffs, so the frequency is held to a fifth of the sample rate.
                const float f = 2.f * std::sin(static_cast<float>(kTwoPi / 2.0) * std::min(hz, m_Rate * 0.2f) /
                                               static_cast<float>(m_Rate));
                const float high = At(i, c) - low - 0.8f * band;
                // The band state is updated first and the low state uses the new value; this order
                // is part of the filter's stability.
                band += f * high;
                low += f * band;
                At(i, c) = low;
            }
        }
    }

private:
    Pcm Convert(float scale) const {
        Pcm pcm;
        pcm.sampleRate = m_Rate;
        pcm.channels = m_Channels;
        pcm.samples.resize(m_Samples.size());
        for (std::size_t i = 0; i < m_Samples.size(); ++i) {
            // The clamp comes before the integer conversion because a value beyond 32767 would not
            // fit in 16 bits. Scaling both signs by 32767 keeps the wave symmetric, so -1 becomes
            // -32767.
            float v = std::clamp(m_Samples[i] * scale, -1.f, 1.f);
            pcm.samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.f));
        }
        return pcm;
    }

    std::size_t m_Frames;
    int m_Channels;
    int m_Rate;
    std::vector<float> m_Samples;
    bool m_Loop;
};

// Equal-power pan, -1 left .. +1 right; the centre is 1 on both sides.
std::array<float, 2> PanGains(float pan) {
    // Maps the pan to an angle from 0 to a quarter turn. The centre gives cos = sin = 0.7071,
    // times 1.414 = 1 on each side; hard left gives 1.414 and 0. The squares add up to 2 at each
    // position, so loudness stays even. A mono mix reads just the left gain, so its tones should
    // keep pan 0.
    const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * static_cast<float>(kTwoPi / 8.0);
    return {std::cos(angle) * 1.41421356f, std::sin(angle) * 1.41421356f};
}

// Every tone ends with a short fade so no note stops on a step.
constexpr double kRelease = 0.006;

struct Tone {
    double start = 0.0;     // seconds
    double length = 0.2;    // seconds, including the release
    float hz = 440.f;
    float endHz = 0.f;      // glide target; 0: no glide
    float amp = 1.f;
    float attack = 0.005f;  // seconds
    float decay = 0.2f;     // seconds for the level to fall to 1/e
    std::array<float, 12> partials{1.f};  // amplitude of harmonic 1, 2, ...
    float pan = 0.f;
    double release = kRelease;  // seconds of the closing fade
    float vibrato = 0.f;        // depth as a fraction of the pitch, at 5.5 Hz
};

// While it is set, AddTone and AddNoise record the start and end of whatever they render, into
// whichever mix.
std::vector<std::size_t>* g_Boundaries = nullptr;  // set while a theme records its note edges

// Adds one note on top of what the mix already holds. For each sample it multiplies decay, attack
// and release into one envelope, works out the current pitch from glide and vibrato, sums the
// active partials and adds the result through the pan gains. A length that rounds to zero frames
// adds nothing.
void AddTone(Mix& mix, const Tone& t) {
    const SineTable& sine = Sine();
    const double rate = mix.Rate();
    const auto first = static_cast<std::size_t>(std::lround(t.start * rate));
    const auto count = static_cast<std::size_t>(std::lround(t.length * rate));
    if (g_Boundaries) {
        // Edges are folded into the mix length just as Add folds the samples, so a note ringing
        // over the seam reports its end near the start of the loop.
        g_Boundaries->push_back(first % std::max<std::size_t>(1, mix.Size()));
        g_Boundaries->push_back((first + count) % std::max<std::size_t>(1, mix.Size()));
    }
    const auto attackEnd = static_cast<std::size_t>(t.attack * rate);
    const auto release = static_cast<std::size_t>(t.release * rate);
    // If the note is shorter than its release, the fade covers the whole note and begins below
    // full level instead of letting the unsigned subtraction wrap.
    const std::size_t releaseFrom = count > release ? count - release : 0;
    const double glideTo = t.endHz > 0.f ? t.endHz : t.hz;
    // Turns the decay time into one factor per sample, so the loop multiplies instead of calling
    // exp. With a decay of 1e6 seconds the factor rounds to exactly 1 in float and the tone holds
    // its level.
    const float decayPerSample = std::exp(-1.f / (t.decay * static_cast<float>(rate)));
    const std::array<float, 2> pan = PanGains(t.pan);
    // Partials keep their own wrapped phase: no floor per sample, and a
    // partial that is off costs nothing.
    double phases[std::tuple_size_v<decltype(t.partials)>] = {};
    int harmonics[std::size(phases)] = {};
    float amps[std::size(phases)] = {};
    int partialCount = 0;
    for (std::size_t h = 0; h < t.partials.size(); ++h) {
        // Packs the partials in use to the front. {1, 0, 0.3} becomes two entries with harmonics 1
        // and 3, and the inner loop runs twice instead of five times.
        if (t.partials[h] == 0.f) continue;
        harmonics[partialCount] = static_cast<int>(h) + 1;
        amps[partialCount] = t.partials[h] * t.amp;
        ++partialCount;
    }
    double vibratoPhase = 0.0;
    float level = 1.f;
    for (std::size_t i = 0; i < count; ++i) {
        float env = level;
        if (i < attackEnd) env *= static_cast<float>(i) / static_cast<float>(attackEnd);
        // Falls in a straight line: the last sample is multiplied by 1/release, so the step to
        // silence is one small notch.
        if (release > 0 && i >= releaseFrom) env *= static_cast<float>(count - i) / static_cast<float>(release);
        // The glide is linear in Hz and ends at the note's end: 120 to 40 Hz passes 80 halfway.
        // Without an `endHz`, both ends are equal and the pitch stays put.
        double hz = t.hz + (glideTo - t.hz) * (static_cast<double>(i) / static_cast<double>(count));
        if (t.vibrato > 0.f) {
            // The sine swings the pitch by the given fraction either way; a depth of 0.004 is
            // about 7 cents.
            hz *= 1.0 + t.vibrato * sine(vibratoPhase);
            vibratoPhase += 5.5 / rate;
            if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
        }
        const double step = hz / rate;
        float value = 0.f;
        for (int p = 0; p < partialCount; ++p) {
            value += amps[p] * sine(phases[p]);
            // Advancing the phase by the current step keeps the wave continuous while the pitch
            // moves; computing it from time times frequency would make it jump during a glide.
            phases[p] += step * harmonics[p];
            while (phases[p] >= 1.0) phases[p] -= 1.0;
        }
        mix.Add(first + i, value * env, pan.data());
        level *= decayPerSample;
    }
}

// Describes one burst for AddNoise. With `swell` set, `attack` and `decay` are ignored and the
// whole length forms the envelope; `release` applies in both cases.
struct NoiseBurst {
    double start = 0.0;
    double length = 0.2;
    float amp = 1.f;
    float attack = 0.002f;
    float decay = 0.1f;
    float fromHz = 1000.f;  // band-pass centre at the start ...
    float toHz = 1000.f;    // ... and at the end
    float resonance = 0.7f; // lower: narrower band
    std::uint32_t seed = 1;
    bool swell = false;     // rise to the middle and fall again instead of decaying
    float pan = 0.f;
    double release = kRelease;
};

// White noise runs through a state-variable filter and the band output is kept, shaped by an
// envelope. The generator starts afresh from the seed on each call, so two bursts with the same
// seed and settings are identical and would simply add up; layered hits use different seeds.
void AddNoise(Mix& mix, const NoiseBurst& n) {
    Noise noise(n.seed);
    const float rate = static_cast<float>(mix.Rate());
    const auto first = static_cast<std::size_t>(std::lround(n.start * rate));
    const auto count = static_cast<std::size_t>(std::lround(n.length * rate));
    if (g_Boundaries) {
        g_Boundaries->push_back(first % std::max<std::size_t>(1, mix.Size()));
        g_Boundaries->push_back((first + count) % std::max<std::size_t>(1, mix.Size()));
    }
    const float decayPerSample = std::exp(-1.f / (n.decay * rate));
    const std::array<float, 2> pan = PanGains(n.pan);
    float low = 0.f, band = 0.f, level = 1.f;
    for (std::size_t i = 0; i < count; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        const float time = static_cast<float>(i) / rate;
        // The centre moves in equal steps of Hz, unlike the exponential sweep in LowPass.
        const float hz = n.fromHz + (n.toHz - n.fromHz) * progress;
        const float f = 2.f * std::sin(static_cast<float>(kTwoPi / 2.0) * std::min(hz, rate * 0.2f) / rate);
        // `resonance` acts as damping on the band state, which is why a smaller value rings more
        // and passes a narrower band.
        const float high = noise.Next() - low - n.resonance * band;
        band += f * high;
        low += f * band;
        float env;
        if (n.swell) {
            // A squared sine: 0 at the start, 0.5 a quarter of the way in, 1 in the middle and
            // back towards 0. Squaring flattens both ends so the swell creeps in and out.
            env = std::sin(static_cast<float>(kTwoPi / 2.0) * progress);
            env *= env;
        } else {
            env = level;
            // The attack multiplies a level that is already decaying, so a long attack with a
            // short decay never reaches `amp`. Riser and JetpackLoop pair their long attacks with
            // very long decays for this reason.
            if (time < n.attack) env *= time / n.attack;
            level *= decayPerSample;
        }
        const float remaining = static_cast<float>(n.length) - time;
        // Fades over the last `release` seconds. The max guards against the frame count having
        // been rounded up past the exact length, which would turn the gain negative.
        if (remaining < n.release) env *= std::max(0.f, remaining / static_cast<float>(n.release));
        mix.Add(first + i, band * env * n.amp, pan.data());
    }
}

// --- Instruments of the themes ---------------------------------------------

// The kick's weight is in its knock (harmonics around 150-400 Hz) and its
// beater click, not its sub: a phone speaker plays nothing under 300 Hz.
void Kick(Mix& mix, double at, float amp, std::uint32_t seed = 5) {
    AddTone(mix, {.start = at, .length = 0.25, .hz = 130.f, .endHz = 50.f, .amp = amp * 0.55f, .attack = 0.0015f,
                  .decay = 0.07f, .partials = {1.f, 0.6f, 0.45f, 0.3f, 0.2f}});
    AddNoise(mix, {.start = at, .length = 0.03, .amp = amp * 0.5f, .attack = 0.001f, .decay = 0.006f,
                   .fromHz = 4500.f, .toHz = 3000.f, .resonance = 0.8f, .seed = seed});
}

// A short falling tone is the drum's body, and a longer, louder noise burst sliding from 3200 to
// 1800 Hz is the rattle.
void Snare(Mix& mix, double at, float amp, std::uint32_t seed, float pan = 0.f) {
    AddTone(mix, {.start = at, .length = 0.12, .hz = 200.f, .endHz = 160.f, .amp = amp * 0.5f, .attack = 0.001f,
                  .decay = 0.035f, .pan = pan});
    AddNoise(mix, {.start = at, .length = 0.2, .amp = amp * 1.3f, .attack = 0.001f, .decay = 0.055f, .fromHz = 3200.f,
                   .toHz = 1800.f, .resonance = 1.1f, .seed = seed, .pan = pan});
}

void Clap(Mix& mix, double at, float amp, std::uint32_t seed, float pan = 0.f) {
    // Three bursts 11 ms apart imitate several hands: the first two last 20 ms and the third rings
    // for 150 ms. The call uses seeds `seed` to `seed + 2`.
    for (int k = 0; k < 3; ++k) {
        AddNoise(mix, {.start = at + 0.011 * k, .length = k == 2 ? 0.15 : 0.02, .amp = amp, .attack = 0.0008f,
                       .decay = k == 2 ? 0.05f : 0.008f, .fromHz = 1400.f, .toHz = 1100.f, .resonance = 0.8f,
                       .seed = seed + static_cast<std::uint32_t>(k), .pan = pan});
    }
}

void Hat(Mix& mix, double at, float amp, std::uint32_t seed, float pan, bool open = false) {
    AddNoise(mix, {.start = at, .length = open ? 0.22 : 0.06, .amp = amp, .attack = 0.0006f,
                   .decay = open ? 0.07f : 0.014f, .fromHz = 8500.f, .toHz = 7500.f, .resonance = 0.6f, .seed = seed,
                   .pan = pan});
}

// The pitch drops to 60 percent over the note, so a 220 Hz tom ends at 132 Hz.
void Tom(Mix& mix, double at, float hz, float amp, float pan) {
    AddTone(mix, {.start = at, .length = 0.35, .hz = hz, .endHz = hz * 0.6f, .amp = amp, .attack = 0.0015f,
                  .decay = 0.12f, .partials = {1.f, 0.2f}, .pan = pan});
}

// A noise swell that rises into the next section.
void Riser(Mix& mix, double at, double length, float amp, std::uint32_t seed) {
    // The attack takes 90 percent of the length and the 100-second decay hardly lowers the level,
    // so the noise climbs almost to the end and then closes in 50 ms.
    AddNoise(mix, {.start = at, .length = length, .amp = amp, .attack = static_cast<float>(length * 0.9),
                   .decay = 100.f, .fromHz = 500.f, .toHz = 6000.f, .resonance = 0.9f, .seed = seed,
                   .release = 0.05});
}

// Two voices a few cents apart, one each side: the pad is wide, not loud.
void Pad(Mix& mix, double at, double length, float note, float amp) {
    for (float side : {-0.7f, 0.7f}) {
        AddTone(mix, {.start = at, .length = length, .hz = Midi(note) * (1.f + side * 0.004f), .amp = amp,
                      .attack = 0.3f, .decay = 4.f, .partials = {0.8f, 0.7f, 0.5f, 0.3f, 0.2f}, .pan = side,
                      .release = 0.25});
    }
}

// A bright, driven bass: its fundamental is felt on headphones, and the
// harmonics up to the twelfth (300-600 Hz for the low notes) carry the line
// on a speaker that has no lows.
void Bass(Mix& mix, double at, double length, float note, float amp) {
    AddTone(mix, {.start = at, .length = length, .hz = Midi(note), .amp = amp, .attack = 0.004f, .decay = 0.18f,
                  .partials = {0.3f, 0.45f, 0.5f, 0.5f, 0.5f, 0.5f, 0.48f, 0.45f, 0.4f, 0.34f, 0.28f, 0.22f},
                  .release = 0.02});
}

// A shaker: air over the beat, where the tune leaves the spectrum empty.
void Shaker(Mix& mix, double at, float amp, std::uint32_t seed, float pan) {
    AddNoise(mix, {.start = at, .length = 0.09, .amp = amp, .attack = 0.004f, .decay = 0.02f, .fromHz = 10500.f,
                   .toHz = 9000.f, .resonance = 0.5f, .seed = seed, .pan = pan});
}

// Odd harmonics alone give a hollow tone, and the 80 ms decay leaves room between the fast notes
// of the arpeggios.
void Pluck(Mix& mix, double at, double length, float note, float amp, float pan) {
    AddTone(mix, {.start = at, .length = length, .hz = Midi(note), .amp = amp, .attack = 0.002f, .decay = 0.08f,
                  .partials = {1.f, 0.f, 0.33f, 0.f, 0.2f}, .pan = pan, .release = 0.01});
}

void Lead(Mix& mix, double at, double length, float note, float amp, float pan = 0.f) {
    AddTone(mix, {.start = at, .length = length, .hz = Midi(note), .amp = amp, .attack = 0.012f, .decay = 0.9f,
                  .partials = {1.f, 0.45f, 0.3f, 0.18f, 0.1f}, .pan = pan, .release = 0.04, .vibrato = 0.004f});
}

void Keys(Mix& mix, double at, double length, float note, float amp, float pan = 0.f) {
    AddTone(mix, {.start = at, .length = length, .hz = Midi(note), .amp = amp, .attack = 0.003f, .decay = 0.7f,
                  .partials = {1.f, 0.12f, 0.22f, 0.f, 0.05f}, .pan = pan, .release = 0.05});
}

void Brass(Mix& mix, double at, double length, float note, float amp, float pan = 0.f) {
    AddTone(mix, {.start = at, .length = length, .hz = Midi(note), .amp = amp, .attack = 0.03f, .decay = 2.5f,
                  .partials = {1.f, 0.6f, 0.45f, 0.3f, 0.2f}, .pan = pan, .release = 0.08, .vibrato = 0.003f});
}

// One note of a melody: where in the bar it starts, how long, which note.
struct Note {
    float beat;
    float beats;
    float note;
};
using Bar = std::vector<Note>;

// Plays a line of bars from `firstBar`, `transpose` semitones up, through `play`.
template <class Play>
void PlayLine(const std::vector<Bar>& bars, double barSec, int firstBar, float transpose, Play&& play) {
    // Converts beats to seconds. With `firstBar` 4, a note at beat 2.5 of the second bar starts 5
    // * 4 + 2.5 = 22.5 beats into the mix. `play` receives start, length and transposed note, and
    // chooses the instrument and any shortening.
    const double beatSec = barSec / 4.0;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (const Note& n : bars[b]) {
            play((firstBar + static_cast<double>(b)) * barSec + n.beat * beatSec, n.beats * beatSec,
                 n.note + transpose);
        }
    }
}

// A bar of notes from lengths: {length, note} pairs laid end to end.
Bar Run(std::initializer_list<std::pair<float, float>> notes) {
    // Start beats are the running sum of the lengths: {1.5, 76}, {0.5, 74}, {1, 72}, {1, 71} begin
    // at 0, 1.5, 2 and 3. The total is not checked, so a bar has to add up to 4 by hand; more
    // would spill into the next bar.
    Bar bar;
    float at = 0.f;
    for (const auto& [beats, note] : notes) {
        bar.push_back({at, beats, note});
        at += beats;
    }
    return bar;
}

// --- The in-game theme -----------------------------------------------------

using Chord = std::array<float, 3>;
// The root comes first in each chord, because GameHarmony takes its bass note from entry 0.
const std::array<Chord, 4> kGameVerse = {{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};   // Am F C G
const std::array<Chord, 4> kGameAnswer = {{{53, 57, 60}, {55, 59, 62}, {52, 55, 59}, {57, 60, 64}}};  // F G Em Am

// Eight bars, matching both the verse and the lift sections that play it. Lengthening the tune
// would make it run into the section after.
const std::vector<Bar>& GameTune() {
    static const std::vector<Bar> tune = {
        Run({{1.5f, 76}, {0.5f, 74}, {1, 72}, {1, 71}}),   Run({{1, 72}, {1, 69}, {0.5f, 72}, {0.5f, 74}, {1, 76}}),
        Run({{1.5f, 79}, {0.5f, 76}, {1, 74}, {1, 72}}),   Run({{2, 74}, {1, 71}, {1, 67}}),
        Run({{1.5f, 76}, {0.5f, 74}, {1, 72}, {1, 76}}),   Run({{2, 81}, {1, 79}, {1, 77}}),
        Run({{1, 76}, {1, 74}, {1, 72}, {1, 74}}),         Run({{2, 71}, {2, 69}}),
    };
    return tune;
}

const std::vector<Bar>& GameAnswerTune() {
    static const std::vector<Bar> tune = {
        Run({{0.5f, 69}, {0.5f, 72}, {1, 77}, {0.5f, 76}, {0.5f, 74}, {1, 72}}),
        Run({{0.5f, 71}, {0.5f, 74}, {1, 79}, {0.5f, 77}, {0.5f, 76}, {1, 74}}),
        Run({{1.5f, 76}, {0.5f, 79}, {1, 83}, {1, 79}}),
        Run({{3, 81}, {1, 76}}),
        Run({{1, 81}, {0.5f, 79}, {0.5f, 77}, {1, 76}, {1, 72}}),
        Run({{0.5f, 71}, {0.5f, 74}, {1, 79}, {0.5f, 81}, {0.5f, 79}, {1, 77}}),
        Run({{0.5f, 79}, {0.5f, 76}, {1, 71}, {1, 74}, {1, 76}}),
        Run({{1, 72}, {1, 71}, {2, 69}}),
    };
    return tune;
}

// The tune again, its long notes broken into repeated eighths and the last
// bar of each half turned upward: the same song, not the same bars.
std::vector<Bar> VariedTune() {
    std::vector<Bar> varied;
    for (std::size_t b = 0; b < GameTune().size(); ++b) {
        Bar bar;
        for (const Note& n : GameTune()[b]) {
            // A long note keeps all but its last beat, which becomes two half-beat steps two and
            // three semitones higher. {2, 74} at beat 0 turns into 74 for one beat, 76 at beat 1
            // and 77 at beat 1.5. The total length is unchanged, so the bar still fills four
            // beats.
            if (n.beats >= 2.f) {
                bar.push_back({n.beat, n.beats - 1.f, n.note});
                bar.push_back({n.beat + n.beats - 1.f, 0.5f, n.note + 2.f});
                bar.push_back({n.beat + n.beats - 0.5f, 0.5f, n.note + 3.f});
            } else {
                bar.push_back(n);
            }
        }
        varied.push_back(bar);
    }
    return varied;
}

// The bar on which each section starts; it ends where the next begins, and the bridge runs to the
// end of the theme. Each start is a multiple of 4, so `bar % 4` begins a section on the first
// chord of its table. GameChordAt and GamePeakLayer read the same values and follow when a section
// moves.
struct GameSections {
    static constexpr int kIntro = 0, kVerse = 4, kAnswer = 12, kBreak = 20, kLift = 24, kBridge = 32;
};

void GameDrums(Mix& mix, int bar, double barSec, bool halfTime) {
    const double beatSec = barSec / 4.0;
    const double at = bar * barSec;
    const auto seed = static_cast<std::uint32_t>(1000 + bar * 16);
    for (int b = 0; b < 4; ++b) {
        if (!halfTime || b % 2 == 0) Kick(mix, at + b * beatSec, 0.9f, seed + 40u + static_cast<std::uint32_t>(b));
        if (b % 2 == 1 && !halfTime) Snare(mix, at + b * beatSec, 0.45f, seed + static_cast<std::uint32_t>(b));
        Hat(mix, at + (b + 0.5) * beatSec, 0.3f, seed + 8 + static_cast<std::uint32_t>(b), 0.3f);
    }
    for (int s = 0; s < 16; ++s) {
        Shaker(mix, at + s * 0.25 * beatSec, s % 2 ? 0.26f : 0.4f, seed + 60u + static_cast<std::uint32_t>(s),
               s % 2 ? -0.5f : 0.5f);
    }
}

void GameHarmony(Mix& mix, int bar, double barSec, const Chord& chord, float transpose, bool arp, float padAmp) {
    const double beatSec = barSec / 4.0;
    const double at = bar * barSec;
    // Pads last 5 percent longer than the bar, so one chord fades while the next swells and no gap
    // opens between them.
    for (float note : chord) Pad(mix, at, barSec * 1.05, note + transpose, padAmp);
    // Eight eighth notes on the root two octaves down: for the A minor chord, 57 becomes 33, which
    // is 55 Hz. Each stops just short of the next to keep the pulse distinct.
    for (int e = 0; e < 8; ++e) Bass(mix, at + e * 0.5 * beatSec, 0.45 * beatSec, chord[0] - 24.f + transpose, 0.32f);
    if (!arp) return;
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int s = 0; s < 16; ++s) {
        // The same eight-step pattern plays twice per bar, the second time an octave higher: over
        // A minor, step 0 is note 69 and step 8 is note 81.
        const float note = chord[static_cast<std::size_t>(order[s % 8])] + 12.f + (s >= 8 ? 12.f : 0.f) + transpose;
        Pluck(mix, at + s * 0.25 * beatSec, 0.5 * beatSec, note, 0.09f, s % 2 == 0 ? -0.45f : 0.45f);
    }
}

Mix MakeGameTheme() {
    // Derived from whole frames, not from the tempo, so each bar line converts back to an exact
    // frame.
    const double barSec = static_cast<double>(kGameBarFrames) / kMusicRate;
    const double beatSec = barSec / 4.0;
    Mix mix(kGameBarFrames * kGameThemeBars, true, 2, kMusicRate);
    using S = GameSections;
    // Intro: the harmony through a low-pass that opens over four bars.
    {
        // The intro harmony gets its own buffer because LowPass filters all that lies in its
        // range. The kicks and the riser go straight into `mix` and stay bright. The buffer has
        // the theme's full length so AddMix lines up.
        Mix intro(kGameBarFrames * kGameThemeBars, false, 2, kMusicRate);
        for (int bar = S::kIntro; bar < S::kVerse; ++bar) {
            GameHarmony(intro, bar, barSec, kGameVerse[static_cast<std::size_t>(bar % 4)], 0.f, true, 0.1f);
        }
        intro.LowPass(0, kGameBarFrames * S::kVerse, 300.f, 9000.f);
        mix.AddMix(intro, 1.f);
        for (int bar = 2; bar < S::kVerse; ++bar) {
            for (int b = 0; b < 4; ++b) Kick(mix, bar * barSec + b * beatSec, 0.8f);
        }
        Riser(mix, 3 * barSec, barSec, 0.25f, 77);
    }
    // Verse: the tune over the full groove.
    for (int bar = S::kVerse; bar < S::kAnswer; ++bar) {
        GameHarmony(mix, bar, barSec, kGameVerse[static_cast<std::size_t>(bar % 4)], 0.f, true, 0.06f);
        GameDrums(mix, bar, barSec, false);
    }
    PlayLine(GameTune(), barSec, S::kVerse, 0.f,
             [&](double at, double len, float note) { Lead(mix, at, len * 0.95, note, 0.2f, -0.1f); });
    // Answer: another chord line, a busier tune, claps and sixteenth hats.
    for (int bar = S::kAnswer; bar < S::kBreak; ++bar) {
        const Chord& chord = kGameAnswer[static_cast<std::size_t>(bar % 4)];
        // Its second half builds: the arpeggio comes back in.
        GameHarmony(mix, bar, barSec, chord, 0.f, bar >= S::kAnswer + 4, 0.08f);
        GameDrums(mix, bar, barSec, false);
        for (int b = 1; b < 4; b += 2) Clap(mix, bar * barSec + b * beatSec, 0.3f, 5000u + bar * 4u + b, 0.2f);
        for (int s = 0; s < 16; s += 2) {
            // Keys fall on the odd sixteenths, between the eighths, stepping through the three
            // chord tones in turn: 0, 1, 2, 0 and so on.
            Keys(mix, bar * barSec + (s + 1) * 0.25 * beatSec, 0.2 * beatSec, chord[static_cast<std::size_t>(s / 2 % 3)] + 12.f,
                 0.1f, 0.5f);
        }
    }
    PlayLine(GameAnswerTune(), barSec, S::kAnswer, 0.f,
             [&](double at, double len, float note) { Lead(mix, at, len * 0.9, note, 0.19f, 0.1f); });
    // Break: drums alone, a tom fill into the lift.
    for (int bar = S::kBreak; bar < S::kLift; ++bar) {
        const double at = bar * barSec;
        const auto seed = static_cast<std::uint32_t>(7000 + bar * 16);
        // Each bar of the break its own kick pattern, every other one with
        // sixteenth hats: drums alone must still move.
        static const std::vector<float> kicks[4] = {{0.f, 1.5f, 2.5f}, {0.f, 0.75f, 2.f, 3.5f}, {0.f, 1.5f, 2.5f, 3.25f},
                                                    {0.f, 2.f}};
        // Indexes the four kick patterns, so the break may not grow beyond four bars without more
        // entries.
        const int index = bar - S::kBreak;
        for (float k : kicks[index]) Kick(mix, at + k * beatSec, 0.9f);
        Snare(mix, at + beatSec, 0.5f, seed);
        Snare(mix, at + 3 * beatSec, 0.5f, seed + 1);
        if (index == 1) Snare(mix, at + 3.75 * beatSec, 0.25f, seed + 40);
        // Sixteen hats are a quarter beat apart and eight are half a beat apart, so either count
        // fills the bar.
        const int hats = index % 2 ? 16 : 8;
        for (int s = 0; s < hats; ++s) {
            Hat(mix, at + s * (4.0 / hats) * beatSec, s % 2 ? 0.22f : 0.14f, seed + 2u + s, s % 2 ? 0.4f : -0.4f);
        }
        if (index == 2) Hat(mix, at + 2.5 * beatSec, 0.25f, seed + 30, 0.6f, true);
        if (bar == S::kLift - 1) {
            const float toms[] = {220.f, 196.f, 165.f, 147.f, 131.f, 110.f};
            // Six toms in triplets from beat 2 to beat 3.67, falling in pitch while moving from
            // left to right.
            for (int t = 0; t < 6; ++t) Tom(mix, at + (2.0 + t / 3.0) * beatSec, toms[t], 0.5f, -0.6f + 0.24f * t);
            Riser(mix, at, barSec, 0.2f, 91);
        }
    }
    // Lift: the verse a whole tone higher, the tune varied and doubled.
    for (int bar = S::kLift; bar < S::kBridge; ++bar) {
        GameHarmony(mix, bar, barSec, kGameVerse[static_cast<std::size_t>(bar % 4)], 2.f, true, 0.07f);
        GameDrums(mix, bar, barSec, false);
        Hat(mix, bar * barSec, 0.18f, 9000u + bar, -0.5f, true);
    }
    const std::vector<Bar> varied = VariedTune();
    PlayLine(varied, barSec, S::kLift, 2.f, [&](double at, double len, float note) {
        Lead(mix, at, len * 0.95, note, 0.18f, -0.2f);
        // The double is an octave lower, on the other side and 12 ms late, so it is heard as width
        // instead of as a separate note.
        Lead(mix, at + 0.012, len * 0.95, note - 12.f, 0.1f, 0.3f);
    });
    // Bridge: back home in A, the harmony closing and opening under a
    // sweeping filter, half-time kicks, a swell into the top.
    {
        // Filtered separately, like the intro. This buffer does not loop, so the part of the last
        // pads that overhangs the end is dropped and does not wrap onto the intro.
        Mix bridge(kGameBarFrames * kGameThemeBars, false, 2, kMusicRate);
        for (int bar = S::kBridge; bar < kGameThemeBars; ++bar) {
            GameHarmony(bridge, bar, barSec, kGameVerse[static_cast<std::size_t>(bar % 4)], 0.f, true, 0.1f);
        }
        const std::size_t from = kGameBarFrames * S::kBridge, mid = kGameBarFrames * (S::kBridge + 2);
        // The two sweeps meet at `mid` and at 350 Hz; the half-open ranges ensure no frame is
        // filtered twice.
        bridge.LowPass(from, mid, 8000.f, 350.f);
        bridge.LowPass(mid, kGameBarFrames * kGameThemeBars, 350.f, 8000.f);
        mix.AddMix(bridge, 1.f);
        for (int bar = S::kBridge + 2; bar < kGameThemeBars; ++bar) GameDrums(mix, bar, barSec, true);
        // Rises through the last bar, so its peak leads over the seam into the theme's first bar.
        Riser(mix, (kGameThemeBars - 1) * barSec, barSec, 0.3f, 123);
    }
    return mix;
}

// The chord of every bar of the in-game theme and its key, for the layers.
std::pair<const Chord*, float> GameChordAt(int bar) {
    using S = GameSections;
    // Must repeat the chord choice and transposition used in MakeGameTheme, or the layers clash
    // with the theme. The pointer refers to the constant tables, so it stays valid for the whole
    // run. Break bars return a verse chord although the theme plays no harmony there.
    const auto i = static_cast<std::size_t>(bar % 4);
    if (bar >= S::kAnswer && bar < S::kBreak) return {&kGameAnswer[i], 0.f};
    if (bar >= S::kLift && bar < S::kBridge) return {&kGameVerse[i], 2.f};
    return {&kGameVerse[i], 0.f};
}

// --- The menu theme --------------------------------------------------------

using Chord4 = std::array<float, 4>;
// Four-note chords, root first for the bass in MenuHarmony.
const std::array<Chord4, 4> kMenuHome = {{{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}}};
const std::array<Chord4, 4> kMenuAway = {{{50, 53, 57, 60}, {55, 59, 62, 65}, {52, 55, 59, 62}, {57, 60, 64, 67}}};

const std::vector<Bar>& MenuTune() {
    static const std::vector<Bar> tune = {
        Run({{1, 76}, {1, 79}, {1.5f, 83}, {0.5f, 81}}),
        Run({{2, 79}, {1, 76}, {1, 72}}),
        Run({{1, 77}, {0.5f, 76}, {0.5f, 74}, {1, 72}, {1, 69}}),
        Run({{1.5f, 71}, {0.5f, 72}, {2, 74}}),
    };
    return tune;
}

const std::vector<Bar>& MenuAwayTune() {
    static const std::vector<Bar> tune = {
        Run({{1, 77}, {1, 76}, {1, 74}, {1, 72}}),
        Run({{2, 71}, {1, 74}, {1, 77}}),
        Run({{1.5f, 79}, {0.5f, 76}, {1, 74}, {1, 71}}),
        Run({{3, 72}, {1, 76}}),
    };
    return tune;
}

void MenuHarmony(Mix& mix, int bar, double barSec, const Chord4& chord, float transpose, bool arp) {
    const double beatSec = barSec / 4.0;
    const double at = bar * barSec;
    for (float note : chord) Pad(mix, at, barSec * 1.08, note + transpose, 0.07f);
    // The root sounds twice: from the bar line for 1.8 beats, then from beat 2.5 until 3.9,
    // leaving small gaps before the next attack.
    Bass(mix, at, 1.8 * beatSec, chord[0] - 12.f + transpose, 0.3f);
    Bass(mix, at + 2.5 * beatSec, 1.4 * beatSec, chord[0] - 12.f + transpose, 0.22f);
    if (!arp) return;
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int s = 0; s < 8; ++s) {
        // Each note lasts 1.1 beats but the next comes after half a beat, so neighbours ring into
        // each other.
        Keys(mix, at + s * 0.5 * beatSec, 1.1 * beatSec, chord[static_cast<std::size_t>(order[s])] + 12.f + transpose,
             0.09f, s % 2 ? 0.5f : -0.5f);
    }
}

void MenuDrums(Mix& mix, int bar, double barSec, bool busy) {
    const double beatSec = barSec / 4.0;
    const double at = bar * barSec;
    const auto seed = static_cast<std::uint32_t>(3000 + bar * 16);
    Kick(mix, at, 0.6f);
    // The plain pattern puts its second kick on beat 2.5. The busy one moves it to 1.5, and even
    // bars add the 2.5 kick back while odd bars fill that space with toms.
    Kick(mix, at + (busy ? 1.5 : 2.5) * beatSec, 0.5f);
    if (busy && bar % 2 == 0) Kick(mix, at + 2.5 * beatSec, 0.45f);
    if (busy && bar % 2 == 1) {
        // Every other bar of the break ends in a little tom run.
        const float toms[] = {196.f, 165.f, 147.f, 131.f};
        for (int t = 0; t < 4; ++t) Tom(mix, at + (2.0 + 0.5 * t) * beatSec, toms[t], 0.35f, -0.5f + 0.33f * t);
    }
    Snare(mix, at + beatSec, 0.22f, seed, -0.1f);
    Snare(mix, at + 3 * beatSec, 0.22f, seed + 1, -0.1f);
    for (int s = 0; s < 8; ++s) Hat(mix, at + s * 0.5 * beatSec, s % 2 ? 0.1f : 0.16f, seed + 2u + s, 0.35f);
}

Mix MakeMenuTheme() {
    const double barSec = static_cast<double>(kMenuBarFrames) / kMusicRate;
    Mix mix(kMenuBarFrames * kMenuThemeBars, true, 2, kMusicRate);
    // Repeats the four chords for any non-negative bar. Callers subtract their section's first bar
    // so each section opens on the home chord; the intro adds 2 instead, playing the last two
    // chords to lead into bar 2. The stated return type avoids copying the chord.
    const auto home = [](int bar) -> const Chord4& { return kMenuHome[static_cast<std::size_t>(bar % 4)]; };
    // Intro, two bars of pads; the tune; the tune an octave up over drums.
    for (int bar = 0; bar < 2; ++bar) MenuHarmony(mix, bar, barSec, home(bar + 2), 0.f, false);
    for (int bar = 2; bar < 10; ++bar) MenuHarmony(mix, bar, barSec, home(bar - 2), 0.f, true);
    PlayLine(MenuTune(), barSec, 2, 0.f,
             [&](double at, double len, float note) { Keys(mix, at, len * 1.2, note, 0.22f, -0.15f); });
    for (int bar = 6; bar < 10; ++bar) MenuDrums(mix, bar, barSec, false);
    PlayLine(MenuTune(), barSec, 6, 12.f, [&](double at, double len, float note) {
        Keys(mix, at, len * 1.2, note, 0.15f, 0.2f);
        // A quiet echo halfway through each note, five semitones lower and on the opposite side.
        Keys(mix, at + 0.5 * len, len * 0.6, note - 5.f, 0.06f, -0.4f);
    });
    // Away: other chords under a filter that opens; a second tune.
    {
        Mix away(kMenuBarFrames * kMenuThemeBars, false, 2, kMusicRate);
        for (int bar = 10; bar < 14; ++bar) {
            // The shift by 2 makes bar 10 start on the first away chord: 10 % 4 is 2, plus 2,
            // modulo 4, gives 0.
            MenuHarmony(away, bar, barSec, kMenuAway[static_cast<std::size_t>(bar % 4 + 2) % 4], 0.f, true);
        }
        // Covers exactly the four away bars in their own buffer, so the drums and the second tune
        // added afterwards keep their treble.
        away.LowPass(kMenuBarFrames * 10, kMenuBarFrames * 14, 500.f, 7000.f);
        mix.AddMix(away, 1.f);
    }
    for (int bar = 10; bar < 14; ++bar) MenuDrums(mix, bar, barSec, false);
    PlayLine(MenuAwayTune(), barSec, 10, 0.f,
             [&](double at, double len, float note) { Lead(mix, at, len * 0.95, note, 0.13f, 0.1f); });
    // Break: the drums alone, busier.
    for (int bar = 14; bar < 18; ++bar) MenuDrums(mix, bar, barSec, true);
    Riser(mix, 17 * barSec, barSec, 0.15f, 55);
    // Lift: home chords and the tune a whole tone up.
    for (int bar = 18; bar < 22; ++bar) {
        MenuHarmony(mix, bar, barSec, home(bar - 18), 2.f, true);
        MenuDrums(mix, bar, barSec, false);
    }
    PlayLine(MenuTune(), barSec, 18, 2.f,
             [&](double at, double len, float note) { Lead(mix, at, len * 0.95, note, 0.14f, -0.1f); });
    // Outro: home again, the arpeggio alone above the pads.
    for (int bar = 22; bar < kMenuThemeBars; ++bar) MenuHarmony(mix, bar, barSec, home(bar - 22), 0.f, bar < 24);
    return mix;
}

// Mean level of the themes before the limiter, and its ceiling (-1.5 dBFS).
constexpr float kMusicRmsDb = -15.f;
constexpr float kMusicCeiling = 0.84f;

}  // namespace

Pcm CoinNote() {
    Mix mix(kCoinSeconds, false);
    // Short and high: a row taken at full speed is a run of separate notes
    // above the tune, not one held tone inside it. Octave and twelfth stay
    // weak enough that the wave crosses zero exactly twice per period,
    // which the pitch tests count on.
    AddTone(mix, {.start = 0.0, .length = kCoinSeconds, .hz = kCoinNoteHz, .amp = 1.f, .attack = 0.0015f,
                  .decay = 0.026f, .partials = {1.f, 0.3f, 0.12f}, .release = 0.01});
    return mix.Finish(0.7f);
}

Pcm LaneWhoosh() {
    // Air rushing past: it hits at once (a swipe is answered on the frame)
    // and its band slides down as it leaves.
    Mix mix(kWhooshSeconds, false);
    AddNoise(mix, {.start = 0.0, .length = kWhooshSeconds, .amp = 1.f, .attack = 0.004f, .decay = 0.09f,
                   .fromHz = 3400.f, .toHz = 1100.f, .resonance = 0.5f, .seed = 7});
    AddNoise(mix, {.start = 0.0, .length = 0.12, .amp = 0.6f, .attack = 0.002f, .decay = 0.035f, .fromHz = 7000.f,
                   .toHz = 5000.f, .resonance = 0.7f, .seed = 8});
    return mix.Finish(1.1f);
}

Pcm JumpHop() {
    // A springy hop up a fourth, E to A, over a puff of air: rises as the
    // runner does.
    Mix mix(kJumpSeconds, false);
    AddTone(mix, {.start = 0.0, .length = kJumpSeconds, .hz = Midi(76.f), .endHz = Midi(81.f) * 1.06f, .amp = 1.f,
                  .attack = 0.002f, .decay = 0.07f, .partials = {1.f, 0.45f, 0.25f, 0.12f}, .release = 0.02});
    AddNoise(mix, {.start = 0.0, .length = 0.1, .amp = 0.55f, .attack = 0.002f, .decay = 0.03f, .fromHz = 2500.f,
                   .toHz = 5000.f, .resonance = 0.6f, .seed = 13});
    return mix.Finish(0.8f);
}

Pcm RollTuck() {
    // Down and low: a tone that drops from A to E under a falling rush,
    // the opposite gesture of the jump.
    Mix mix(kRollSeconds, false);
    AddTone(mix, {.start = 0.0, .length = kRollSeconds, .hz = Midi(69.f), .endHz = Midi(52.f), .amp = 0.8f,
                  .attack = 0.002f, .decay = 0.08f, .partials = {1.f, 0.5f, 0.3f, 0.15f}, .release = 0.02});
    AddNoise(mix, {.start = 0.0, .length = kRollSeconds, .amp = 1.f, .attack = 0.003f, .decay = 0.08f,
                   .fromHz = 2400.f, .toHz = 500.f, .resonance = 0.6f, .seed = 17});
    return mix.Finish(0.6f);
}

// A falling low tone gives the weight, and an 80 ms burst of darkening noise on top marks the
// contact.
Pcm StumbleThud() {
    Mix mix(kStumbleSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.3, .hz = 110.f, .endHz = 48.f, .amp = 1.f, .attack = 0.003f,
                  .decay = 0.08f, .partials = {1.f, 0.25f}});
    AddNoise(mix, {.start = 0.0, .length = 0.08, .amp = 0.5f, .decay = 0.02f, .fromHz = 900.f, .toHz = 300.f,
                   .seed = 11});
    return mix.Finish(0.8f);
}

Pcm CrashHit() {
    Mix mix(kCrashSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.6, .hz = 80.f, .endHz = 35.f, .amp = 1.f, .attack = 0.002f,
                  .decay = 0.15f, .partials = {1.f, 0.4f, 0.1f}});
    AddNoise(mix, {.start = 0.0, .length = 0.9, .amp = 1.4f, .decay = 0.22f, .fromHz = 3000.f, .toHz = 400.f,
                   .resonance = 1.2f, .seed = 23});
    AddNoise(mix, {.start = 0.05, .length = 0.5, .amp = 0.6f, .decay = 0.12f, .fromHz = 6000.f, .toHz = 2500.f,
                   .resonance = 0.9f, .seed = 29});
    // Debris settling and a struck rail ringing on: the crash fills the
    // moment before the revive offer comes up instead of leaving it empty.
    AddNoise(mix, {.start = 0.2, .length = kCrashSeconds - 0.2, .amp = 0.35f, .attack = 0.05f, .decay = 0.45f,
                   .fromHz = 900.f, .toHz = 300.f, .resonance = 0.7f, .seed = 31, .release = 0.1});
    AddTone(mix, {.start = 0.0, .length = kCrashSeconds, .hz = Midi(76.f), .amp = 0.12f, .attack = 0.002f, .decay = 0.6f,
                  .partials = {1.f, 0.f, 0.4f, 0.f, 0.25f, 0.f, 0.15f}, .release = 0.1});
    return mix.Finish(0.85f);
}

Pcm PowerUpChime() {
    Mix mix(kPowerUpSeconds, false);
    const float notes[] = {72.f, 76.f, 79.f, 84.f};  // C major, rising to the octave
    for (int i = 0; i < 4; ++i) {
        // Each note starts 70 ms after the last and is shortened by the same amount, so all four
        // end together at 0.7 s, the clip length. The last runs from 0.21 s for 0.49 s.
        AddTone(mix, {.start = 0.07 * i, .length = 0.7 - 0.07 * i, .hz = Midi(notes[i]), .amp = 0.6f,
                      .attack = 0.004f, .decay = 0.16f, .partials = {1.f, 0.f, 0.3f, 0.f, 0.12f}});
    }
    return mix.Finish(0.7f);
}

Pcm PowerUpEndChime() {
    // The start's chime turned around and into the minor: the power is
    // running out, not arriving.
    Mix mix(kPowerUpEndSeconds, false);
    const float notes[] = {88.f, 84.f, 81.f, 76.f};  // E C A E, falling
    for (int i = 0; i < 4; ++i) {
        AddTone(mix, {.start = 0.075 * i, .length = kPowerUpEndSeconds - 0.075 * i, .hz = Midi(notes[i]),
                      .amp = 0.6f, .attack = 0.002f, .decay = 0.12f, .partials = {1.f, 0.f, 0.3f, 0.f, 0.12f},
                      .release = 0.03});
    }
    return mix.Finish(0.65f);
}

Pcm ReviveTick() {
    // A clock's tick: a bright knock with a wooden body an octave under it.
    Mix mix(kReviveTickSeconds, false);
    AddTone(mix, {.start = 0.0, .length = kReviveTickSeconds, .hz = Midi(93.f), .amp = 0.7f, .attack = 0.0006f,
                  .decay = 0.012f, .partials = {1.f, 0.f, 0.25f}, .release = 0.01});
    AddTone(mix, {.start = 0.0, .length = kReviveTickSeconds, .hz = Midi(81.f), .amp = 0.8f, .attack = 0.0008f,
                  .decay = 0.022f, .partials = {1.f, 0.3f, 0.2f}, .release = 0.01});
    AddNoise(mix, {.start = 0.0, .length = 0.02, .amp = 0.5f, .attack = 0.0004f, .decay = 0.004f, .fromHz = 6000.f,
                   .toHz = 4000.f, .seed = 71});
    return mix.Finish(1.1f);
}

Pcm ReviveDrone() {
    // A held A and E that throb twice a second, like a pulse: low enough to
    // sit under the ticks, with the harmonics a small speaker plays. Every
    // partial and the throb run whole cycles in the loop, so it joins itself.
    Mix mix(kDroneLoopSeconds, true);
    const std::size_t n = mix.Size();
    Mix held(kDroneLoopSeconds, true);
    for (float hz : {110.f, 165.f, 220.f}) {
        AddTone(held, {.start = 0.0, .length = kDroneLoopSeconds, .hz = hz, .amp = hz == 165.f ? 0.35f : 0.5f,
                       .attack = 0.f, .decay = 1e6f, .partials = {1.f, 0.5f, 0.35f, 0.25f, 0.15f, 0.1f},
                       .release = 0.0});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        // A quick swell and a slow fall every half second: lub, then rest.
        const double phase = std::fmod(t * 2.0, 1.0);
        const float throb = static_cast<float>(0.35 + 0.65 * std::exp(-phase * 5.0) * std::min(1.0, phase * 40.0));
        mix.At(i, 0) = held.At(i, 0) * throb;
    }
    return mix.Finish(0.5f);
}

Pcm UiClick() {
    Mix mix(kClickSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.045, .hz = 1800.f, .endHz = 1200.f, .amp = 1.f, .attack = 0.0005f,
                  .decay = 0.01f, .partials = {1.f, 0.35f, 0.15f}});
    // A crisp edge above the menu theme's pads and keys.
    AddNoise(mix, {.start = 0.0, .length = 0.02, .amp = 0.6f, .attack = 0.0003f, .decay = 0.004f, .fromHz = 6500.f,
                   .toHz = 5000.f, .resonance = 0.7f, .seed = 37});
    return mix.Finish(1.6f);
}

Pcm ReviveRise() {
    Mix mix(kReviveSeconds, false);
    // A shimmer that climbs an octave and a half, over a swell of air.
    const float notes[] = {69.f, 73.f, 76.f, 81.f, 85.f, 88.f};
    for (int i = 0; i < 6; ++i) {
        // As in PowerUpChime, later notes are shorter so that they share one ending: the sixth
        // starts at 0.45 s and lasts 0.85 s.
        AddTone(mix, {.start = 0.09 * i, .length = kReviveSeconds - 0.09 * i, .hz = Midi(notes[i]), .amp = 0.45f,
                      .attack = 0.01f, .decay = 0.3f, .partials = {1.f, 0.f, 0.25f}, .release = 0.05});
    }
    AddNoise(mix, {.start = 0.0, .length = 0.9, .amp = 0.6f, .fromHz = 600.f, .toHz = 5000.f, .resonance = 0.8f,
                   .seed = 41, .swell = true});
    return mix.Finish(0.75f);
}

Pcm PowerUpTick() {
    Mix mix(kTickSeconds, false);
    AddTone(mix, {.start = 0.0, .length = kTickSeconds, .hz = 2093.f, .amp = 1.f, .attack = 0.0008f, .decay = 0.02f,
                  .partials = {1.f, 0.3f, 0.3f}});
    AddNoise(mix, {.start = 0.0, .length = 0.03, .amp = 0.5f, .attack = 0.0005f, .decay = 0.006f, .fromHz = 6000.f,
                   .toHz = 4500.f, .seed = 43});
    return mix.Finish(1.3f);
}

Pcm ToastChime() {
    Mix mix(kToastSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.45, .hz = Midi(88.f), .amp = 0.6f, .attack = 0.002f, .decay = 0.18f,
                  .partials = {1.f, 0.f, 0.2f}, .release = 0.03});
    // The second note is five semitones higher and ends at 0.11 + 0.59 = 0.7 s, exactly the clip
    // length. A longer one would be cut off before its fade.
    AddTone(mix, {.start = 0.11, .length = 0.59, .hz = Midi(93.f), .amp = 0.6f, .attack = 0.002f, .decay = 0.22f,
                  .partials = {1.f, 0.f, 0.2f}, .release = 0.03});
    return mix.Finish(0.6f);
}

Pcm DailyRewardCelebration() {
    Mix mix(kDailySeconds, false);
    // A quick run up two octaves, a held major chord, sparkles over it.
    const float run[] = {72.f, 76.f, 79.f, 84.f, 88.f, 91.f, 96.f};
    for (int i = 0; i < 7; ++i) {
        AddTone(mix, {.start = 0.06 * i, .length = 0.5, .hz = Midi(run[i]), .amp = 0.4f, .attack = 0.003f,
                      .decay = 0.15f, .partials = {1.f, 0.f, 0.25f, 0.f, 0.1f}, .release = 0.03});
    }
    for (float note : {60.f, 64.f, 67.f, 72.f}) {
        // The chord enters while the run's last notes still ring and ends at 2.55 s, just inside
        // the 2.6 s clip.
        AddTone(mix, {.start = 0.45, .length = 2.1, .hz = Midi(note), .amp = 0.3f, .attack = 0.03f, .decay = 1.2f,
                      .partials = {1.f, 0.6f, 0.45f, 0.3f, 0.2f}, .release = 0.2, .vibrato = 0.003f});
    }
    Noise sparkle(47);
    for (int i = 0; i < 10; ++i) {
        // The noise generator serves as a repeatable dice roll: a value of 0 gives 96 + 6 = 102,
        // and -1 gives 96. With the seed fixed, the same sparkles come out in each run.
        const float note = 96.f + std::floor((sparkle.Next() + 1.f) * 6.f);
        AddTone(mix, {.start = 0.6 + 0.16 * i, .length = 0.3, .hz = Midi(note), .amp = 0.15f, .attack = 0.002f,
                      .decay = 0.08f, .release = 0.02});
    }
    return mix.Finish(0.7f);
}

Pcm RampBoing() {
    Mix mix(kRampSeconds, false);
    // Rising from 220 to 660 Hz with a deep 2 percent vibrato gives the springy wobble.
    AddTone(mix, {.start = 0.0, .length = kRampSeconds, .hz = 220.f, .endHz = 660.f, .amp = 1.f, .attack = 0.004f,
                  .decay = 0.2f, .partials = {1.f, 0.3f, 0.1f}, .release = 0.03, .vibrato = 0.02f});
    AddNoise(mix, {.start = 0.0, .length = 0.35, .amp = 0.5f, .fromHz = 500.f, .toHz = 3000.f, .resonance = 0.6f,
                   .seed = 53, .swell = true});
    return mix.Finish(0.65f);
}

Pcm JetpackLoop() {
    // Rumbling air a second long; the burst runs a little past the end, so
    // its tail wraps onto its own rising start and the seam is a cross-fade.
    Mix mix(kHumLoopSeconds, true);
    constexpr double kFade = 0.08;
    // The last 80 ms wrap onto the first 80 ms, where one ramp rises as the other falls: 20 ms in,
    // the gains are 0.25 and 0.75, adding up to 1. The 1000-second decay keeps the level flat, so
    // attack, release and overhang must stay equal to `kFade`.
    AddNoise(mix, {.start = 0.0, .length = kHumLoopSeconds + kFade, .amp = 1.f, .attack = static_cast<float>(kFade),
                   .decay = 1000.f, .fromHz = 320.f, .toHz = 320.f, .resonance = 0.5f, .seed = 59, .release = kFade});
    AddNoise(mix, {.start = 0.0, .length = kHumLoopSeconds + kFade, .amp = 0.35f, .attack = static_cast<float>(kFade),
                   .decay = 1000.f, .fromHz = 2400.f, .toHz = 2400.f, .resonance = 0.9f, .seed = 61, .release = kFade});
    return mix.Finish(0.55f);
}

Pcm MagnetHum() {
    // Whole cycles of every partial in one second, so the loop joins itself;
    // 110 and 111 Hz beat once a second, a slow throb.
    Mix mix(kHumLoopSeconds, true);
    // With no attack, release or noticeable decay, the last sample leads straight into the first.
    // Any ramp here would be heard as a gap once a second.
    AddTone(mix, {.start = 0.0, .length = kHumLoopSeconds, .hz = 110.f, .amp = 0.5f, .attack = 0.f, .decay = 1e6f,
                  .partials = {1.f, 0.4f, 0.25f}, .release = 0.0});
    AddTone(mix, {.start = 0.0, .length = kHumLoopSeconds, .hz = 111.f, .amp = 0.4f, .attack = 0.f, .decay = 1e6f,
                  .partials = {1.f, 0.f, 0.2f}, .release = 0.0});
    return mix.Finish(0.5f);
}

Pcm TrainHorn() {
    Mix mix(kHumLoopSeconds, true);
    // Brassy and nasal, strongest in its upper harmonics: the horn has to
    // cut through the theme's pads, which sit where its fundamentals do.
    for (float hz : {276.f, 414.f}) {
        AddTone(mix, {.start = 0.0, .length = kHumLoopSeconds, .hz = hz, .amp = 0.5f, .attack = 0.f, .decay = 1e6f,
                      .partials = {0.6f, 0.6f, 0.7f, 0.8f, 0.9f, 0.9f, 0.8f, 0.7f, 0.55f, 0.4f, 0.3f, 0.2f},
                      .release = 0.0});
    }
    return mix.Finish(1.2f);
}

Pcm MenuLoop() { return MakeMenuTheme().FinishMusic(kMusicRmsDb, kMusicCeiling); }

Pcm GameLoop() { return MakeGameTheme().FinishMusic(kMusicRmsDb, kMusicCeiling); }

// Renders the theme just for its side effect: the samples are discarded and the frames where notes
// begin or end, at the music rate, are returned sorted and without duplicates. The filtered
// sections count correctly because their buffers are as long as the theme.
std::vector<std::size_t> GameThemeNoteBoundaries() {
    std::vector<std::size_t> edges;
    g_Boundaries = &edges;
    MakeGameTheme();
    // The pointer must be cleared before `edges` goes away, or the next tone rendered would write
    // into a dead vector.
    g_Boundaries = nullptr;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

Pcm GameDriveLayer() {
    const double barSec = static_cast<double>(kGameBarFrames) / kMusicRate;
    const double beatSec = barSec / 4.0;
    Mix mix(kGameBarFrames * kDriveBars, true, 2, kMusicRate);
    for (int bar = 0; bar < kDriveBars; ++bar) {
        const double at = bar * barSec;
        // Hats use seed offsets 0 to 15 and claps 21 to 25, within the 32 set aside for each bar.
        const auto seed = static_cast<std::uint32_t>(20000 + bar * 32);
        for (int s = 0; s < 16; ++s) {
            // The accent falls on the third sixteenth of each beat, the off-beat, while the hats
            // alternate between left and right.
            Hat(mix, at + s * 0.25 * beatSec, s % 4 == 2 ? 0.3f : 0.16f, seed + static_cast<std::uint32_t>(s),
                s % 2 ? 0.6f : -0.6f);
        }
        for (int b = 1; b < 4; b += 2) Clap(mix, at + b * beatSec, 0.4f, seed + 20u + static_cast<std::uint32_t>(b));
        for (int b = 0; b < 4; ++b) {
            // A short 55 Hz pulse on each beat. It stays on one note because this loop repeats
            // every `kDriveBars` bars without knowing the theme's chords.
            AddTone(mix, {.start = at + b * beatSec, .length = 0.25, .hz = 55.f, .amp = 0.5f, .attack = 0.003f,
                          .decay = 0.08f, .partials = {1.f, 0.5f}, .release = 0.02});
        }
        if (bar == kDriveBars - 1) {
            // Four snares on the last beat grow from 0.2 to 0.35 and push into the repeat.
            for (int s = 12; s < 16; ++s) Snare(mix, at + s * 0.25 * beatSec, 0.2f + 0.05f * (s - 12), seed + 24u + s, 0.3f);
        }
    }
    return mix.FinishMusic(kMusicRmsDb, kMusicCeiling);
}

Pcm GamePeakLayer() {
    const double barSec = static_cast<double>(kGameBarFrames) / kMusicRate;
    const double beatSec = barSec / 4.0;
    // As long as the theme itself, so bar numbers mean the same in both and the two can run side
    // by side.
    Mix mix(kGameBarFrames * kGameThemeBars, true, 2, kMusicRate);
    const int order[16] = {0, 2, 1, 2, 0, 2, 1, 2, 0, 1, 2, 1, 0, 2, 1, 0};
    for (int bar = 0; bar < kGameThemeBars; ++bar) {
        if (bar >= GameSections::kBreak && bar < GameSections::kLift) continue;  // the break stays drums only
        const auto [chord, transpose] = GameChordAt(bar);
        for (int s = 0; s < 16; ++s) {
            // Two octaves above the chord: step 1 over A minor picks entry 2, 64 + 24 = note 88.
            // The sine in the pan lets the line wander between the sides.
            const float note = (*chord)[static_cast<std::size_t>(order[s])] + 24.f + transpose;
            Pluck(mix, bar * barSec + s * 0.25 * beatSec, 0.4 * beatSec, note, 0.3f, std::sin(s * 0.8f) * 0.7f);
        }
        // A sustained octave line under it, one chord note per bar.
        Brass(mix, bar * barSec, barSec * 0.98, (*chord)[bar % 2 == 0 ? 2 : 1] + 12.f + transpose, 0.12f);
    }
    return mix.FinishMusic(kMusicRmsDb, kMusicCeiling);
}

Pcm GameOverSting() {
    Mix mix(kStingSeconds, false, 2, kMusicRate);
    // Three falling notes and a low minor chord that rings out.
    const float fall[] = {76.f, 72.f, 69.f};
    // The notes start 0.22 s apart and last 0.3 s, so each overlaps the next, and the last
    // overlaps the chord at 0.66 s.
    for (int i = 0; i < 3; ++i) Lead(mix, 0.22 * i, 0.3, fall[i], 0.3f, -0.3f + 0.3f * i);
    for (float note : {45.f, 57.f, 60.f, 64.f}) {
        // The pan spreads the chord by pitch, from -0.5 for the low 45 to 0.45 for 64.
        AddTone(mix, {.start = 0.66, .length = kStingSeconds - 0.66, .hz = Midi(note), .amp = 0.22f, .attack = 0.02f,
                      .decay = 0.8f, .partials = {1.f, 0.4f, 0.2f}, .pan = (note - 55.f) / 20.f, .release = 0.3});
    }
    Kick(mix, 0.66, 0.6f);
    return mix.FinishMusic(kMusicRmsDb, kMusicCeiling);
}

Pcm NewBestFanfare() {
    Mix mix(kFanfareSeconds, false, 2, kMusicRate);
    const float pickup[] = {60.f, 64.f, 67.f};
    for (int i = 0; i < 3; ++i) Brass(mix, 0.14 * i, 0.16, pickup[i], 0.3f, -0.2f);
    Brass(mix, 0.42, 0.4, 72.f, 0.32f);
    Brass(mix, 0.84, 0.14, 67.f, 0.28f, 0.2f);
    // The held top note, the chord, the kick and the noise crash all start at 1.0 s; what comes
    // before is the run-up to that point. Notes reach exactly to the clip's end so their release
    // is heard in full.
    Brass(mix, 1.0, kFanfareSeconds - 1.0, 72.f, 0.3f);
    for (float note : {48.f, 60.f, 64.f, 67.f}) {
        Brass(mix, 1.0, kFanfareSeconds - 1.0, note, 0.16f, (note - 58.f) / 20.f);
    }
    // Three quick snares at 0.84, 0.893 and 0.946 s roll into the downbeat.
    for (int b = 0; b < 3; ++b) Snare(mix, 0.84 + 0.053 * b, 0.3f, 61u + b);
    Kick(mix, 1.0, 0.7f);
    AddNoise(mix, {.start = 1.0, .length = 2.0, .amp = 0.3f, .attack = 0.002f, .decay = 0.7f, .fromHz = 9000.f,
                   .toHz = 7000.f, .resonance = 0.5f, .seed = 67, .release = 0.2});
    return mix.FinishMusic(kMusicRmsDb, kMusicCeiling);
}

std::span<const NamedClip> StandardClips() {
    static const NamedClip clips[] = {
        {clipnames::Coin, [] { return CoinNote().samples; }, Frames(kCoinSeconds)},
        {clipnames::Whoosh, [] { return LaneWhoosh().samples; }, Frames(kWhooshSeconds)},
        {clipnames::Jump, [] { return JumpHop().samples; }, Frames(kJumpSeconds)},
        {clipnames::Roll, [] { return RollTuck().samples; }, Frames(kRollSeconds)},
        {clipnames::Stumble, [] { return StumbleThud().samples; }, Frames(kStumbleSeconds)},
        {clipnames::Crash, [] { return CrashHit().samples; }, Frames(kCrashSeconds)},
        {clipnames::PowerUp, [] { return PowerUpChime().samples; }, Frames(kPowerUpSeconds)},
        {clipnames::Click, [] { return UiClick().samples; }, Frames(kClickSeconds)},
        {clipnames::Revive, [] { return ReviveRise().samples; }, Frames(kReviveSeconds)},
        {clipnames::PowerUpTick, [] { return PowerUpTick().samples; }, Frames(kTickSeconds)},
        {clipnames::PowerUpEnd, [] { return PowerUpEndChime().samples; }, Frames(kPowerUpEndSeconds)},
        {clipnames::ReviveTick, [] { return ReviveTick().samples; }, Frames(kReviveTickSeconds)},
        {clipnames::ReviveDrone, [] { return ReviveDrone().samples; }, Frames(kDroneLoopSeconds)},
        {clipnames::JetpackLoop, [] { return JetpackLoop().samples; }, Frames(kHumLoopSeconds)},
        {clipnames::MagnetHum, [] { return MagnetHum().samples; }, Frames(kHumLoopSeconds)},
        {clipnames::TrainHorn, [] { return TrainHorn().samples; }, Frames(kHumLoopSeconds)},
        {clipnames::Ramp, [] { return RampBoing().samples; }, Frames(kRampSeconds)},
        {clipnames::ToastChime, [] { return ToastChime().samples; }, Frames(kToastSeconds)},
        {clipnames::DailyReward, [] { return DailyRewardCelebration().samples; }, Frames(kDailySeconds)},
        {clipnames::MenuMusic, [] { return MenuLoop().samples; }, kMenuBarFrames * kMenuThemeBars, kMusicRate, 2},
        {clipnames::GameMusic, [] { return GameLoop().samples; }, kGameBarFrames * kGameThemeBars, kMusicRate, 2},
        {clipnames::GameMusicDrive, [] { return GameDriveLayer().samples; }, kGameBarFrames * kDriveBars, kMusicRate, 2},
        {clipnames::GameOverSting, [] { return GameOverSting().samples; }, Frames(kStingSeconds, kMusicRate), kMusicRate, 2},
        {clipnames::NewBestFanfare, [] { return NewBestFanfare().samples; }, Frames(kFanfareSeconds, kMusicRate), kMusicRate, 2},
        {clipnames::GameMusicPeak, [] { return GamePeakLayer().samples; }, kGameBarFrames * kGameThemeBars, kMusicRate, 2},
    };
    return clips;
}

}  // namespace engine::synth
