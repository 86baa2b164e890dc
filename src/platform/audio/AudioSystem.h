#pragma once
// The process-wide audio system: owns the backend, the clip library and the
// mixer, and outlives every scene and World. Without a backend it is silent
// but keeps its state, so game code never checks for a device.
//
// Frames: the first play or install under a World attaches an end-of-frame
// hook to it, which advances music fades and reclaims finished voices by the
// World's real (unscaled) frame time.
//
// Start-up: the first backend that needs samples starts a worker thread that
// synthesises the standard clips, so the window opens meanwhile. Each frame
// hands the finished clips to the backend on the game's thread. Synthesis
// never runs inside a frame's work: an effect played before the worker made
// its clip is skipped, and the worker makes that clip next; tunes wait and
// start once made (the music manager asks IsClipReady, which puts the clip
// first too). A build without threads makes one asked-for clip at the end
// of a frame instead.

#include <array>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"

namespace engine {

class AudioSystem {
public:
    static AudioSystem& Get();

    // Replaces the backend (null: silent) and loads every clip into it that
    // is ready; the standard clips follow as the worker finishes them.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // Stops everything, drops the backend, stops the music and resets the
    // mixer to 0 dB. Call before leaving main(), and between tests.
    static void Shutdown();
    // Whether a device that needs samples gets a worker thread to make them
    // (on by default); off, the audio system behaves as in a build without
    // threads. Takes effect at the next Install.
    static void UseSynthesisWorker(bool use);

    AudioBackend* Backend() const { return m_Backend.get(); }
    bool IsSilent() const { return m_Backend == nullptr; }
    AudioMixer& Mixer() { return m_Mixer; }

    // Adds or replaces a clip under `name` (16-bit samples, interleaved
    // when stereo).
    void RegisterClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels = 1);
    bool HasClip(std::string_view name) const;
    // True when playing the clip now would not wait for its synthesis (or
    // there is nothing to wait for: silent, unknown, or a backend that only
    // keeps time).
    bool IsClipReady(std::string_view name);
    float ClipSeconds(std::string_view name) const;  // 0 for unknown clips
    // The clip's id in the current backend (loading it if it is still being
    // made); 0 when unknown or silent.
    ClipId FindClip(std::string_view name);
    // Makes and loads every clip now, on this thread or by waiting for the
    // worker: a run rendered by frame time rather than real time must not
    // hear a tune start later or sooner with the machine's speed.
    void LoadAllClips();

    // Plays `event` with its pitch times `pitchScale`; `position` null plays
    // it non-positionally. Unknown clips log once per name and play nothing.
    VoiceId Play(const SoundEvent& event, float pitchScale = 1.f, const Vec3* position = nullptr,
                 bool loop = false, float startSeconds = 0.f);
    float VoiceSeconds(VoiceId voice) const;
    // Voices played between these two start on the same sample.
    void BeginTogether();
    void EndTogether();
    void Stop(VoiceId voice);
    void SetVoiceGain(VoiceId voice, float gain);
    void SetVoicePitch(VoiceId voice, float pitch);  // clamped as Play clamps
    void SetVoicePosition(VoiceId voice, Vec3 position);
    bool IsPlaying(VoiceId voice) const { return m_Backend && voice && m_Backend->IsPlaying(voice); }

    // Told of every voice that starts, with where in its clip it starts
    // (recordings list their onsets).
    std::function<void(const SoundEvent&, VoiceId, float startSeconds)> onPlay;

    // Where positional sounds are heard from (the rendering camera). Until
    // it is first set, positional sounds play non-positionally.
    void SetListener(Vec3 position);

    // One frame of `dt` real seconds. The World hook calls it; tests without
    // a World may call it directly.
    void Update(float dt);

private:
    AudioSystem();
    enum class Synthesis { Pending, Working, Ready };
    struct Clip {
        std::vector<std::int16_t> samples;  // empty until made if `make` is set
        int sampleRate = 0;
        int channels = 1;
        std::size_t frames = 0;
        int order = 0;  // the worker makes clips in this order
        std::vector<std::int16_t> (*make)() = nullptr;
        Synthesis synthesis = Synthesis::Ready;  // guarded by m_SynthesisLock
        ClipId id = 0;  // in the current backend
        bool refused = false;  // the current backend would not take it
        bool wanted = false;   // played before it was made: the worker's next; guarded by m_SynthesisLock
    };
    void AddStandardClips();
    ClipId Load(Clip& clip);
    // Loads the clip into the backend if it is not loaded yet; with `wait`
    // false only when its samples are already made.
    ClipId LoadWhenReady(Clip& clip, bool wait);
    bool IsMade(const Clip& clip);
    void MakeSamples(Clip& clip);  // on this thread, or waits for the worker
    void MakeOneWanted();          // without a worker: the first clip asked for
    void StartSynthesis();
    void StopSynthesis();
    void ApplyGroupGains();
    void AttachToWorld();

    std::unique_ptr<AudioBackend> m_Backend;
    AudioMixer m_Mixer;
    std::unordered_map<std::string, Clip> m_Clips;
    std::unordered_set<std::string> m_WarnedClips;
    // Once-a-frame effects started this frame (three coins at once under
    // the magnet play one note).
    struct Started {
        const Clip* clip;
        float pitch;
    };
    std::array<Started, 16> m_StartedThisFrame{};
    std::size_t m_StartedCount = 0;
    bool m_ListenerSet = false;
    bool m_Unloaded = false;  // some clip has no id in the current backend yet

    bool m_HasWorker = false;  // a worker makes the clips (else the frames do, one at a time)
    bool m_WorkerAllowed = true;
    std::mutex m_SynthesisLock;
    std::condition_variable m_SynthesisDone;
    std::thread m_Synthesiser;
};

}  // namespace engine
