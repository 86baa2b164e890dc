#include <gtest/gtest.h>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MixFixture.h"
#include "Spectrum.h"
#include "app/Program.h"
#include "platform/audio/Synth.h"
#include "run/RunFixture.h"

namespace {

using Tarnwick::App::Options;

// Six minutes a player might play: a menu, a long run revived after every
// crash with power-ups on the way and a pause, then runs let end: the first
// offers run out on their own (their countdown heard to the end), the last
// ones are closed at once, after asking for keys there are none of.
std::string SessionScript() {
    std::ostringstream s;
    s << R"([{"t": 0.5, "type": "click", "target": "MainMenuView/PlayButton"})";
    const char* commands[] = {"left", "right", "up", "down"};
    // Commands stop with the revivals: a runner left alone soon crashes, so
    // the later runs end quickly and their offers run out one after another.
    for (int i = 0; i < 132; ++i) {
        s << R"(, {"t": )" << 3.0 + i * 2.0 << R"(, "type": "command", "command": ")" << commands[i % 4] << "\"}";
    }
    // A revival takes 1.5 s to get going again; a request inside it is ignored.
    for (double t = 3.0; t < 266.0; t += 1.6) s << R"(, {"t": )" << t << R"(, "type": "revive"})";
    const std::pair<int, const char*> powerUps[] = {{20, "jet"},  {45, "magnet"},      {70, "sneaker"}, {95, "x2"},
                                                    {120, "hoverboard"}, {160, "jet"}, {200, "magnet"}, {240, "mystery"}};
    for (const auto& [t, kind] : powerUps) s << R"(, {"t": )" << t << R"(, "type": "powerup", "kind": ")" << kind << "\"}";
    s << R"(, {"t": 130, "type": "click", "target": "GameplayView/PauseButton"})";
    s << R"(, {"t": 131, "type": "click", "target": "PauseView/ResumeButton"})";
    for (double t = 268.0; t < 358.0; t += 2.0) {
        if (t >= 330.0) {
            for (double k : {0.0, 0.25, 0.5, 0.75}) {
                s << R"(, {"t": )" << t + k << R"(, "type": "click", "target": "SaveMeView/UseKeysButton"})";
            }
            s << R"(, {"t": )" << t + 1.0 << R"(, "type": "click", "target": "SaveMeView/CloseButton"})";
        }
        for (double k : {0.5, 1.5}) {
            s << R"(, {"t": )" << t + k << R"(, "type": "click", "target": "GameOverView/RestartButton"})";
            s << R"(, {"t": )" << t + k + 0.25 << R"(, "type": "click", "target": "MainMenuView/PlayButton"})";
        }
    }
    s << "]";
    return s.str();
}

// Three minutes on the menus: the theme under a browse of every screen, and
// a free reward asked for with no video to give (a toast says so).
std::string MenuScript() {
    std::ostringstream s;
    s << "[";
    const char* visits[][2] = {{"MainMenuView/SettingsButton", "OptionsView/BackButton"},
                               {"MainMenuView/ShopButton", "ShopView/BackButton"},
                               {"MainMenuView/SkinsButton", "SkinsView/BackButton"}};
    bool first = true;
    for (int i = 0; i < 9; ++i) {
        const double at = 8.0 + i * 19.0;
        for (int k = 0; k < 2; ++k) {
            s << (first ? "" : ", ") << R"({"t": )" << at + k * 9.0 << R"(, "type": "click", "target": ")" << visits[i % 3][k]
              << "\"}";
            first = false;
        }
    }
    s << R"(, {"t": 176.0, "type": "click", "target": "MainMenuView/FreeRewardButton"})";
    s << "]";
    return s.str();
}

std::vector<std::int16_t> ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    if (bytes.size() <= 44) return samples;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

struct Onset {
    double seconds;
    std::string clip;
    double from;  // where in its clip it started
};

std::vector<Onset> ReadOnsets(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    std::vector<Onset> onsets;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Onset o;
        double volume = 0.0;
        fields >> o.seconds >> o.clip >> volume >> o.from;
        onsets.push_back(o);
    }
    return onsets;
}

// RMS in dBFS of a mono track over [from, to) seconds.
double LevelDb(const std::vector<std::int16_t>& mono, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * mixtest::kRate);
    const auto b = std::min(mono.size(), static_cast<std::size_t>(std::max(0.0, to) * mixtest::kRate));
    if (b <= a) return -120.0;
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(mono[i]) * mono[i];
    const double rms = std::sqrt(sum / static_cast<double>(b - a)) / 32768.0;
    return rms > 0.0 ? 20.0 * std::log10(rms) : -120.0;
}

struct Recording {
    std::vector<std::int16_t> mix, music, effects;  // the mix stereo, the stems mono
    std::vector<Onset> onsets;
    std::string output;  // what the program printed
    double Seconds() const { return static_cast<double>(mix.size()) / 2.0 / mixtest::kRate; }
    std::vector<const Onset*> Of(const char* clip) const {
        std::vector<const Onset*> out;
        for (const Onset& o : onsets) {
            if (o.clip == clip) out.push_back(&o);
        }
        return out;
    }
};

// Runs the program headless with `args` (and `script` when not empty),
// recording its sound; empty when the loopback device is missing.
std::unique_ptr<Recording> Record(std::vector<std::string> args, const std::string& script) {
    if (!engine::MakeOpenAlLoopbackAudio(mixtest::kRate)) return nullptr;
    const std::filesystem::path data = testsupport::FreshDataFolder();
    const auto wav = data / "run.wav";
    if (!script.empty()) {
        std::ofstream(data / "script.json") << script;
        args.insert(args.end(), {"--script", (data / "script.json").string()});
    }
    args.insert(args.end(), {"--headless", "--ads", "nofill", "--data-dir", data.string(), "--record-audio", wav.string()});
    Options options;
    std::string error;
    EXPECT_EQ(Tarnwick::App::ParseOptions(args, options, error), Tarnwick::App::ParseResult::Run) << error;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = Tarnwick::App::Run(options);
    auto recording = std::make_unique<Recording>();
    recording->output = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    recording->mix = ReadWav(wav);
    recording->music = ReadWav(data / "run.music.wav");
    recording->effects = ReadWav(data / "run.effects.wav");
    recording->onsets = ReadOnsets(data / "run.onsets.tsv");
    std::filesystem::remove_all(data);
    return recording;
}

// Three recordings, each made once per program and only when a test asks
// for it (CTest runs every test in a program of its own): a ten-minute run
// the bot plays to top speed, the scripted session with its crashes, offers
// and game overs, and a menu session.
const Recording* TenMinuteRun() {
    static const auto recording = Record({"--autoplay", "--autostart", "--frames", "36000", "--seed", "7"}, "");
    return recording.get();
}
const Recording* Session() {
    static const auto recording = Record({"--frames", "21600", "--seed", "7"}, SessionScript());
    return recording.get();
}
const Recording* MenuSession() {
    static const auto recording = Record({"--frames", "10800", "--seed", "3"}, MenuScript());
    return recording.get();
}

class RecordedRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::MakeOpenAlLoopbackAudio(mixtest::kRate)) GTEST_SKIP() << "OpenAL loopback device unavailable";
    }
};

}  // namespace

// Loudness a minute at a time, so layers joining late in a run or a quiet
// stretch of menus cannot hide in a whole-run average.
TEST_F(RecordedRun, EveryMinuteHoldsTheTargetLoudnessUnderTheTruePeakCeiling) {
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const Recording* session = Session();
    ASSERT_NE(session, nullptr);
    const Recording* menu = MenuSession();
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char* name;
        const Recording* recording;
        double seconds;
    };
    const Case cases[] = {{"ten-minute run", run, 600.0}, {"menu session", menu, 180.0}, {"session", session, 360.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NEAR(c.recording->Seconds(), c.seconds, 0.1);
        const mixtest::Loudness whole = mixtest::Measure(mixtest::Stereo(c.recording->mix));
        std::printf("%s: %.2f LUFS integrated, true peak %.2f dBTP; by minute:", c.name, whole.lufs, whole.truePeakDb);
        EXPECT_LE(whole.truePeakDb, -1.5);
        for (double from = 0.0; from + 59.0 < c.seconds; from += 60.0) {
            const mixtest::Loudness minute =
                mixtest::Measure(mixtest::Stereo(c.recording->mix, from, from + 60.0), false);
            std::printf(" %.2f", minute.lufs);
            // The session's minutes of crashes and offers are not a steady
            // listen; the run and the menus are.
            if (c.recording != session) {
                EXPECT_NEAR(minute.lufs, -18.0, 1.0) << "minute from " << from << " s";
            }
        }
        std::printf("\n");
        EXPECT_NEAR(whole.lufs, -18.0, 1.0);
    }
}

// Every move the bot makes is heard, each kind with its own sound, and
// each hits at once: within 10 ms it is no more than 10 dB under its peak.
TEST_F(RecordedRun, EveryMoveIsHeardAtOnceWithASoundOfItsOwn) {
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const std::size_t jumps = run->Of("Jump").size(), rolls = run->Of("Roll").size();
    const std::size_t whooshes = run->Of("Whoosh").size();
    const auto swipesAt = run->output.find("autoplay: ");
    ASSERT_NE(swipesAt, std::string::npos) << run->output;
    const int swipes = std::atoi(run->output.c_str() + swipesAt + 10);
    // A roll sounds its own tuck over the whoosh of the lane change.
    const std::size_t lanes = whooshes - std::min(whooshes, rolls);
    std::printf("%d swipes: %zu jumps, %zu rolls, %zu lane changes heard\n", swipes, jumps, rolls, lanes);
    EXPECT_GT(jumps, 20u);
    EXPECT_GT(rolls, 20u);
    EXPECT_GT(lanes, 20u);
    // A swipe that moves nothing (a jump in the air, left from the left
    // lane) rightly stays silent; the bot makes few of those.
    EXPECT_GE(static_cast<double>(jumps + rolls + lanes), 0.9 * swipes);

    std::printf("%-8s %9s %12s\n", "move", "isolated", "slowest ms");
    for (const char* clip : {"Jump", "Roll", "Whoosh"}) {
        SCOPED_TRACE(clip);
        int isolated = 0;
        double slowest = 0.0;
        for (const Onset* o : run->Of(clip)) {
            // Alone in the effects: no other sound started near it.
            bool alone = true;
            for (const Onset& other : run->onsets) {
                if (&other == o || other.clip.rfind("Game", 0) == 0 || other.clip == "Roll" || other.clip == "Whoosh") continue;
                if (std::fabs(other.seconds - o->seconds) < 0.3) alone = false;
            }
            if (!alone) continue;
            ++isolated;
            // The envelope in 1 ms steps from the onset.
            const auto at = static_cast<std::size_t>(o->seconds * mixtest::kRate);
            std::vector<double> env;
            for (std::size_t i = at; i + 44 < at + mixtest::kRate / 3 && i + 44 < run->effects.size(); i += 44) {
                double sum = 0.0;
                for (std::size_t k = i; k < i + 44; ++k) sum += static_cast<double>(run->effects[k]) * run->effects[k];
                env.push_back(sum / 44.0);
            }
            if (env.empty()) continue;
            const double peak = *std::max_element(env.begin(), env.end());
            std::size_t reaches = 0;
            while (reaches < env.size() && env[reaches] < peak * 0.1) ++reaches;  // 10 dB down
            slowest = std::max(slowest, static_cast<double>(reaches + 1));
        }
        std::printf("%-8s %9d %12.0f\n", clip, isolated, slowest);
        EXPECT_GE(isolated, 3);
        EXPECT_LE(slowest, 10.0);
    }
}

// Each event stands out of the music playing at that moment: by 6 dB or
// more in some third-octave band, at nine onsets in ten at least.
TEST_F(RecordedRun, EveryEventBeatsTheMusicInSomeBand) {
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const Recording* session = Session();
    ASSERT_NE(session, nullptr);
    const Recording* menu = MenuSession();
    ASSERT_NE(menu, nullptr);
    struct Expect {
        const char* event;
        const char* clip;
        double skip, window;  // seconds after the onset to listen to
    };
    const Expect expects[] = {
        {"coin", "Coin", 0.0, 0.05},           {"jump", "Jump", 0.0, 0.1},
        {"roll", "Roll", 0.0, 0.1},            {"lane change", "Whoosh", 0.0, 0.1},
        {"crash", "Crash", 0.0, 0.2},          {"power-up start", "PowerUp", 0.0, 0.2},
        {"power-up end", "PowerUpEnd", 0.0, 0.2}, {"countdown tick", "PowerUpTick", 0.0, 0.05},
        {"train horn", "TrainHorn", 0.2, 0.5}, {"button", "Click", 0.0, 0.04},
        {"revive tick", "ReviveTick", 0.0, 0.05},
    };
    std::printf("%-15s %7s %8s %9s\n", "event", "onsets", "heard", "median dB");
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.event);
        int count = 0, heard = 0;
        std::vector<double> margins;
        for (const Recording* r : {run, session, menu}) {
            for (const Onset* o : r->Of(e.clip)) {
                const double margin = mixtest::BestBandMarginDb(r->effects, r->music, o->seconds + e.skip,
                                                                o->seconds + e.skip + e.window);
                margins.push_back(margin);
                if (margin < 6.0 && std::getenv("PIBBET_MIX_DEBUG")) {
                    std::printf("  %s at %.3f: %.1f dB (effects %.1f, music %.1f)\n", e.clip, o->seconds, margin,
                                LevelDb(r->effects, o->seconds + e.skip, o->seconds + e.skip + e.window),
                                LevelDb(r->music, o->seconds + e.skip, o->seconds + e.skip + e.window));
                }
                ++count;
                if (margin >= 6.0) ++heard;
            }
        }
        std::sort(margins.begin(), margins.end());
        std::printf("%-15s %7d %7.1f%% %9.1f\n", e.event, count, count ? 100.0 * heard / count : 0.0,
                    margins.empty() ? 0.0 : margins[margins.size() / 2]);
        ASSERT_GT(count, 0) << "never played";
        EXPECT_GE(heard, 0.9 * count);
    }
}

// What a phone speaker leaves of the music: with nothing under 300 Hz it
// loses at most 2 LU, and it has air above 4 kHz.
TEST_F(RecordedRun, TheMusicSurvivesASmallSpeaker) {
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const std::vector<float> music = mixtest::DualMono(run->music);
    const mixtest::Loudness full = mixtest::Measure(music, false);
    const mixtest::Loudness small = mixtest::Measure(mixtest::SmallSpeaker(music, 2), false);
    const std::vector<float> effects = mixtest::DualMono(run->effects);
    const mixtest::Loudness effectsSmall = mixtest::Measure(mixtest::SmallSpeaker(effects, 2), false);
    const std::vector<double> power = mixtest::PowerSpectrum(run->music, 0.0, 600.0, 4096, false);
    const double under65 = mixtest::EnergyShare(power, 0.0, 65.0), under150 = mixtest::EnergyShare(power, 0.0, 150.0);
    const double band = mixtest::EnergyShare(power, 150.0, 600.0), air = mixtest::EnergyShare(power, 4000.0, 1e9);
    std::printf("music %.2f LUFS, %.2f without the lows (drop %.2f LU); effects without the lows %.2f LUFS\n",
                full.lufs, small.lufs, full.lufs - small.lufs, effectsSmall.lufs);
    std::printf("music energy: %.0f %% under 65 Hz, %.0f %% under 150 Hz, %.0f %% at 150-600 Hz, %.1f %% over 4 kHz\n",
                100 * under65, 100 * under150, 100 * band, 100 * air);
    EXPECT_LE(full.lufs - small.lufs, 2.0);
    EXPECT_GE(air, 0.05);
}

// After a crash the offer has a sound of its own: no stretch of silence
// from the crash to the end of the offer, and ticks that quicken.
TEST_F(RecordedRun, TheReviveOfferIsNeverSilentAndItsTicksQuicken) {
    const Recording* session = Session();
    ASSERT_NE(session, nullptr);
    // The offers after the script stops reviving at once (a revival before
    // the offer is up leaves it to come up over the running game): runs of
    // ticks, each run one offer.
    std::vector<std::vector<double>> offers;
    for (const Onset* o : session->Of("ReviveTick")) {
        if (o->seconds < 267.0) continue;
        if (offers.empty() || o->seconds - offers.back().back() > 0.6) offers.emplace_back();
        offers.back().push_back(o->seconds);
    }
    int full = 0;
    std::printf("%-8s %9s %7s %13s %13s %11s\n", "offer", "crash at", "ticks", "first gap s", "last gap s", "quietest dB");
    for (const auto& ticks : offers) {
        SCOPED_TRACE(ticks.front());
        // The crash that led to it.
        double crash = -1.0;
        for (const Onset* o : session->Of("Crash")) {
            if (o->seconds < ticks.front() && o->seconds > ticks.front() - 4.0) crash = o->seconds;
        }
        ASSERT_GE(crash, 0.0) << "an offer without a crash";
        // The quietest 100 ms of the mix from the crash to a moment after the last tick.
        double quietest = 0.0, quietestAt = 0.0;
        for (double t = crash; t + 0.1 < ticks.back() + 0.1; t += 0.05) {
            const auto a = static_cast<std::size_t>(t * mixtest::kRate) * 2;
            const auto b = static_cast<std::size_t>((t + 0.1) * mixtest::kRate) * 2;
            double sum = 0.0;
            for (std::size_t i = a; i < b && i < session->mix.size(); ++i) sum += static_cast<double>(session->mix[i]) * session->mix[i];
            const double db = 10.0 * std::log10(std::max(1e-12, sum / static_cast<double>(b - a)) / (32768.0 * 32768.0));
            if (db < quietest) {
                quietest = db;
                quietestAt = t;
            }
        }
        const double firstGap = ticks.size() > 1 ? ticks[1] - ticks[0] : 0.0;
        const double lastGap = ticks.size() > 1 ? ticks.back() - ticks[ticks.size() - 2] : 0.0;
        std::printf("%7.1fs %8.1fs %7zu %13.2f %13.2f %11.1f\n", ticks.front(), crash, ticks.size(), firstGap, lastGap, quietest);
        EXPECT_GT(quietest, -50.0) << "dead air at " << quietestAt << " s";
        if (ticks.size() >= 10) {
            ++full;
            EXPECT_LT(lastGap, 0.7 * firstGap);
        }
    }
    EXPECT_GE(full, 2) << "no offer ran its course";
}

// A chain of coins reads as notes: each dies away before the next, and
// they sound notes of the tune's key.
TEST_F(RecordedRun, CoinChainsAreSeparateNotesInTheKey) {
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const std::vector<const Onset*> coins = run->Of("Coin");
    int pairs = 0, separate = 0, inKey = 0, pitched = 0;
    for (std::size_t i = 0; i + 1 < coins.size(); ++i) {
        const double from = coins[i]->seconds, to = coins[i + 1]->seconds;
        if (to - from > 0.25 || to - from < 0.09) continue;
        bool alone = true;
        for (const Onset& other : run->onsets) {
            if (other.clip == "Coin" || other.clip.rfind("Game", 0) == 0) continue;
            // A horn sounds for as long as its train takes to pass.
            const double before = other.clip == "TrainHorn" ? 4.0 : 0.3;
            if (other.seconds > from - before && other.seconds < to + 0.05) alone = false;
        }
        if (!alone) continue;
        ++pairs;
        // Its pitch, from the strongest bin of its first 50 ms.
        const std::vector<double> power = mixtest::PowerSpectrum(run->effects, from, from + 0.05, 8192);
        const auto top = std::max_element(power.begin() + 10, power.end()) - power.begin();
        const double hz = static_cast<double>(top) * mixtest::kRate / 8192.0;
        // In the note's own third-octave band (loops such as a horn may
        // sound under the whole chain), the note has died away before the
        // next one starts.
        const auto band = static_cast<std::size_t>(
            std::clamp(static_cast<int>(std::lround(10.0 * std::log10(hz))) - mixtest::kFirstBand, 0, mixtest::kBands - 1));
        const double tail = mixtest::BandLevels(run->effects, to - 0.02, to)[band] - 10.0 * std::log10(0.02);
        const double head = mixtest::BandLevels(run->effects, from, from + 0.03)[band] - 10.0 * std::log10(0.03);
        if (tail < head - 15.0) ++separate;
        const double note = 69.0 + 12.0 * std::log2(hz / 440.0);
        const int pitchClass = static_cast<int>(std::lround(note)) % 12;
        ++pitched;
        // A natural minor: A B C D E F G.
        if (std::fabs(note - std::round(note)) < 0.3 &&
            (pitchClass == 9 || pitchClass == 11 || pitchClass == 0 || pitchClass == 2 || pitchClass == 4 ||
             pitchClass == 5 || pitchClass == 7)) {
            ++inKey;
        }
    }
    std::printf("coin pairs in chains: %d, %d die away between notes, %d of %d in the key\n", pairs, separate, inKey,
                pitched);
    ASSERT_GT(pairs, 50);
    EXPECT_GE(separate, 0.9 * pairs);
    EXPECT_GE(inKey, 0.8 * pitched);
}

// The in-game theme carries on through every revival, so a long run hears
// the whole theme before its first bar comes round again.
TEST_F(RecordedRun, HoldsAMinuteOfMusicBeforeAnyRepeat) {
    const Recording* session = Session();
    ASSERT_NE(session, nullptr);
    const double length = engine::synth::kGameThemeBars * 240.0 / engine::synth::kGameBpm;
    double heard = 0.0;
    const Onset* last = nullptr;
    for (const Onset& o : session->onsets) {
        if (o.clip != engine::clipnames::GameMusic) continue;
        if (last) {
            if (o.from <= 0.0) break;  // a fresh run starts the theme again
            heard += std::fmod(o.from - last->from + length, length);
        }
        last = &o;
        if (heard >= length) break;
    }
    EXPECT_GE(heard, 60.0);
    // And it was heard: the music stem is never silent for long while a run
    // is on, apart from the crashes' fades.
    EXPECT_GT(LevelDb(session->music, 10.0, 70.0), -40.0);
}

TEST_F(RecordedRun, EveryClipIsAudibleWhereItStarts) {
    const Recording* menu = MenuSession();
    ASSERT_NE(menu, nullptr);
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const Recording* session = Session();
    ASSERT_NE(session, nullptr);
    struct Expect {
        const char* clip;
        bool isMusic;
        double window;  // seconds after the onset to listen to
    };
    const Expect expects[] = {
        {"Stumble", false, 0.2},       {"Crash", false, 0.3},         {"Revive", false, 0.5},
        {"PowerUp", false, 0.3},       {"PowerUpTick", false, 0.06},  {"JetpackLoop", false, 1.0},
        {"MagnetHum", false, 1.0},     {"TrainHorn", false, 1.0},     {"Ramp", false, 0.3},
        {"Coin", false, 0.05},         {"Click", false, 0.04},        {"ToastChime", false, 0.3},
        {"Whoosh", false, 0.1},        {"Jump", false, 0.1},          {"Roll", false, 0.1},
        {"PowerUpEnd", false, 0.2},    {"ReviveTick", false, 0.05},   {"ReviveDrone", false, 0.5},
        {"MenuMusic", true, 2.0},      {"GameMusic", true, 2.0},      {"GameOverSting", true, 1.0},
        {"NewBestFanfare", true, 1.0},
    };
    std::printf("%-16s %9s %9s %9s\n", "event", "first at", "level", "before");
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.clip);
        // Some onset of the event stands out of what sounded just before it
        // (others may land under a louder sound).
        bool found = false, heardAny = false;
        double firstAt = -1.0, bestRise = -200.0, level = -120.0, before = -120.0;
        for (const Recording* r : {session, run, menu}) {
            const std::vector<std::int16_t>& stem = e.isMusic ? r->music : r->effects;
            for (const Onset* o : r->Of(e.clip)) {
                heardAny = true;
                if (firstAt < 0.0) firstAt = o->seconds;
                const double after = LevelDb(stem, o->seconds, o->seconds + e.window);
                const double prior = LevelDb(stem, o->seconds - e.window, o->seconds);
                if (after - prior > bestRise) {
                    bestRise = after - prior;
                    level = after;
                    before = prior;
                }
                // A tune or a cue takes over the music rather than rising above it.
                if (after > -45.0 && (e.isMusic || after - prior > 3.0 || prior < -60.0)) found = true;
                if (found) break;
            }
            if (found) break;
        }
        std::printf("%-16s %8.2fs %6.1f dB %6.1f dB\n", e.clip, firstAt, level, before);
        ASSERT_TRUE(heardAny) << "never played";
        EXPECT_TRUE(found) << "never stands out of the mix";
    }
}

// Effects serve the music's loudness, never top it: no 3 s stretch of the
// effects alone is louder than the mix target.
TEST_F(RecordedRun, EffectsStayUnderTheMixTarget) {
    const Recording* run = TenMinuteRun();
    ASSERT_NE(run, nullptr);
    const Recording* session = Session();
    ASSERT_NE(session, nullptr);
    for (const Recording* r : {run, session}) {
        // The stem is mono: both sides get it, as the mix plays it.
        ebur128_state* meter = ebur128_init(2, mixtest::kRate, EBUR128_MODE_S);
        ASSERT_NE(meter, nullptr);
        std::vector<float> block(mixtest::kRate / 10 * 2);
        double loudest = -HUGE_VAL;
        const std::size_t frames = block.size() / 2;
        for (std::size_t at = 0; at + frames <= r->effects.size(); at += frames) {
            for (std::size_t i = 0; i < frames; ++i) {
                block[2 * i] = block[2 * i + 1] = static_cast<float>(r->effects[at + i]) / 32768.f;
            }
            ebur128_add_frames_float(meter, block.data(), frames);
            double shortTerm = -HUGE_VAL;
            if (ebur128_loudness_shortterm(meter, &shortTerm) == EBUR128_SUCCESS && std::isfinite(shortTerm)) {
                loudest = std::max(loudest, shortTerm);
            }
        }
        ebur128_destroy(&meter);
        std::printf("loudest 3 s of effects: %.2f LUFS\n", loudest);
        EXPECT_LE(loudest, -18.0);
    }
}
