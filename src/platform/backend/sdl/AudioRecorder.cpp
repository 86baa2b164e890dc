/*
 * Captures the game's sound by standing in for the audio backend and rendering on demand. The tee
 * repeats playback calls on three loopback devices, which differ only in their group gains.
 * Advance turns elapsed time into whole sample frames, renders each device for that span and
 * appends 16-bit samples in memory, which Write saves at the end. The backend from TakeBackend has
 * to be installed for sound to reach the devices; the recorder then uses it through a plain
 * pointer, valid only while its new owner keeps it alive.
 */
#include "platform/backend/sdl/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/core/Log.h"

namespace engine {

// Forwards every call to the three devices; voice ids are the mix device's,
// mapped to each stem's own.
class AudioRecorder::Tee final : public AudioBackend {
public:
    std::unique_ptr<LoopbackAudio> devices[3];  // mix, music, effects

    const char* Name() const override { return "recorder"; }
    // Callers get a single clip id for all three devices, so this relies on them numbering clips
    // alike: a clip must be loaded through the tee, not on one device alone.
    ClipId LoadClip(std::span<const std::int16_t> samples, int sampleRate, int channels) override {
        ClipId id = 0;
        for (auto& d : devices) id = d->LoadClip(samples, sampleRate, channels);
        return id;
    }
    VoiceId Play(const VoiceParams& params) override {
        const VoiceId id = devices[0]->Play(params);
        // Voice ids may differ between devices, so the stems' ids are kept under the mix's. When
        // the mix gives 0 the stems are not started, so they cannot hold a sound the mix lacks.
        if (id != 0) m_Ids[id] = {devices[1]->Play(params), devices[2]->Play(params)};
        return id;
    }
    void Stop(VoiceId voice) override {
        Each(voice, [](AudioBackend& d, VoiceId v) { d.Stop(v); });
        m_Ids.erase(voice);
    }
    void StopAll() override {
        for (auto& d : devices) d->StopAll();
        m_Ids.clear();
    }
    bool IsPlaying(VoiceId voice) const override { return devices[0]->IsPlaying(voice); }
    void SetVoiceGain(VoiceId voice, float gain) override {
        Each(voice, [gain](AudioBackend& d, VoiceId v) { d.SetVoiceGain(v, gain); });
    }
    void SetVoicePitch(VoiceId voice, float pitch) override {
        Each(voice, [pitch](AudioBackend& d, VoiceId v) { d.SetVoicePitch(v, pitch); });
    }
    void SetVoicePosition(VoiceId voice, Vec3 position) override {
        Each(voice, [position](AudioBackend& d, VoiceId v) { d.SetVoicePosition(v, position); });
    }
    float VoiceSeconds(VoiceId voice) const override { return devices[0]->VoiceSeconds(voice); }
    void BeginTogether() override {
        for (auto& d : devices) d->BeginTogether();
    }
    void EndTogether() override {
        for (auto& d : devices) d->EndTogether();
    }
    void SetGroupGain(AudioGroup group, float gain) override {
        devices[0]->SetGroupGain(group, gain);
        // Each stem holds the other group at 0: a Music gain of 0.8 reaches the mix, music and
        // effects devices as 0.8, 0.8 and 0.
        devices[1]->SetGroupGain(group, group == AudioGroup::Music ? gain : 0.f);
        devices[2]->SetGroupGain(group, group == AudioGroup::Sounds ? gain : 0.f);
    }
    void SetListener(Vec3 position) override {
        for (auto& d : devices) d->SetListener(position);
    }
    void Update(float dt) override {
        for (auto& d : devices) d->Update(dt);
        // Forgets voices the mix has finished; without this the map would keep an entry for each
        // sound that ran to its end.
        std::erase_if(m_Ids, [this](const auto& entry) { return !devices[0]->IsPlaying(entry.first); });
    }

private:
    template <class F>
    void Each(VoiceId voice, F&& f) {
        auto it = m_Ids.find(voice);
        if (it == m_Ids.end()) return;
        f(*devices[0], voice);
        f(*devices[1], it->second.first);
        f(*devices[2], it->second.second);
    }
    std::unordered_map<VoiceId, std::pair<VoiceId, VoiceId>> m_Ids;
};

AudioRecorder::~AudioRecorder() {
    // The hook holds a bare pointer to this recorder, so it must be gone before the recorder is.
    if (AudioSystem::Get().onPlay && m_Tee) AudioSystem::Get().onPlay = nullptr;
}

std::unique_ptr<AudioRecorder> AudioRecorder::Make() {
    auto tee = std::make_unique<Tee>();
    for (auto& d : tee->devices) {
        d = MakeOpenAlLoopbackAudio(kRate);
        if (!d) return nullptr;
    }
    std::unique_ptr<AudioRecorder> recorder(new AudioRecorder());
    recorder->m_Tee = tee.get();
    recorder->m_Owned = std::move(tee);
    for (auto& d : recorder->m_Tee->devices) d->SetGroupGain(AudioGroup::Music, 1.f);
    // Going through the tee sets the mutes from the start: music is silent on the effects device,
    // effects on the music one.
    recorder->m_Tee->SetGroupGain(AudioGroup::Music, 1.f);
    recorder->m_Tee->SetGroupGain(AudioGroup::Sounds, 1.f);
    AudioRecorder* self = recorder.get();
    AudioSystem::Get().onPlay = [self](const SoundEvent& event, VoiceId, float startSeconds) {
        // Stamped with the time rendered so far, where the next Advance begins; sounds started
        // between two calls share one stamp.
        self->m_Onsets.push_back({self->m_Seconds, event.clip, event.volume, startSeconds});
    };
    return recorder;
}

std::unique_ptr<AudioBackend> AudioRecorder::TakeBackend() { return std::move(m_Owned); }

void AudioRecorder::Advance(double seconds) {
    // The negated test refuses a NaN along with zero and negative times.
    if (!m_Tee || !(seconds > 0.0)) return;
    m_Seconds += seconds;
    // Counting from the running total keeps rounding errors from adding up. In steps of 1/64 s a
    // call is worth 689.0625 frames: the first seven render 689 each, then the total reaches
    // 5512.5, rounds to 5513, and the eighth renders 690.
    const auto until = static_cast<std::size_t>(std::llround(m_Seconds * kRate));
    const std::size_t frames = until > m_Frames ? until - m_Frames : 0;
    m_Frames = until;
    if (frames == 0) return;
    m_Scratch.resize(frames * 2);
    // Clamped before scaling, since a sum of sounds can pass 1: 1.5 gives 32767, not a value too
    // large for 16 bits.
    const auto toPcm = [](float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); };
    m_Tee->devices[0]->Render(m_Scratch);
    for (float v : m_Scratch) m_Mix.push_back(toPcm(v));
    std::vector<std::int16_t>* stems[2] = {&m_Music, &m_Effects};
    for (int s = 0; s < 2; ++s) {
        m_Tee->devices[s + 1]->Render(m_Scratch);
        for (std::size_t i = 0; i < frames; ++i) stems[s]->push_back(toPcm(0.5f * (m_Scratch[2 * i] + m_Scratch[2 * i + 1])));
    }
}

namespace {
bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // This size leaves out the file's first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make the 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(AudioRecorder::kRate);
    u32(static_cast<std::uint32_t>(AudioRecorder::kRate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(out);
}
}  // namespace

bool AudioRecorder::Write(const std::string& path, std::string& error) const {
    std::string stem = path;
    // "run.wav" gives "run.music.wav"; a path with another ending keeps it, so "take" gives
    // "take.music.wav".
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".wav") == 0) stem.resize(stem.size() - 4);
    const std::string names[3] = {path, stem + ".music.wav", stem + ".effects.wav"};
    if (!WriteWav(names[0], m_Mix, 2) || !WriteWav(names[1], m_Music, 1) || !WriteWav(names[2], m_Effects, 1)) {
        error = "cannot write the sound recording beside '" + path + "'";
        return false;
    }
    std::ofstream onsets(stem + ".onsets.tsv");
    onsets << "seconds\tclip\tvolume\tfrom\n";
    for (const Onset& o : m_Onsets) {
        onsets << o.seconds << '\t' << o.clip << '\t' << o.gain << '\t' << o.from << '\n';
    }
    if (!onsets) {
        error = "cannot write '" + stem + ".onsets.tsv'";
        return false;
    }
    return true;
}

}  // namespace engine
