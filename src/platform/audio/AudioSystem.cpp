/*
 * Turns sound events into device voices and moves clips from synthesis to the device. A standard
 * clip goes from Pending through Working to Ready under m_SynthesisLock, and the game's thread
 * then loads it through LoadWhenReady, which gives it an id valid for the current backend only.
 * Play filters an event, loads its clip and starts the voice; Update loads newly made clips, then
 * advances the music, then the backend. Install works in step with MusicManager: voices are
 * forgotten before the device changes, and the tune is restarted after it.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/audio/MusicManager.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// Owned by a World: its hook drives the audio system while that World runs
// frames, and it vanishes with the World, so a later World attaches anew.
class AudioFrameLink {
public:
    explicit AudioFrameLink(World& world) {
        world.AddHook(FrameStage::EndOfFrame,
                      [&world] { AudioSystem::Get().Update(world.GetTime().unscaledDeltaTime); }, 1000);
    }
};

// Bounds for the playback rate in Play and SetVoicePitch: a pitch of 0 becomes 0.05, and 10
// becomes 8.
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 8.f;

}  // namespace

AudioSystem& AudioSystem::Get() {
    // Never destroyed: static destructors of the sound library may already
    // have run at exit. Shutdown() releases the device on the way out.
    static AudioSystem* instance = new AudioSystem();
    return *instance;
}

AudioSystem::AudioSystem() {
    // Capturing this holds because the one instance is never destroyed. With no backend
    // ApplyGroupGains returns at once, so the mixer can be set before Install.
    m_Mixer.onChanged = [this] { ApplyGroupGains(); };
    AddStandardClips();
}

void AudioSystem::Install(std::unique_ptr<AudioBackend> backend) {
    AudioSystem& self = Get();
    // Voice ids belong to the old device. If the music kept them, ResumeAfterInstall would see a
    // nonzero voice and not restart the tune on the new device.
    MusicManager::Get().ForgetVoices();
    if (self.m_Backend) self.m_Backend->StopAll();
    self.m_Backend = std::move(backend);
    self.m_ListenerSet = false;
    for (auto& [name, clip] : self.m_Clips) {
        // Ids and refusals hold for one device only. Samples already made are kept, so changing
        // the device does not synthesise them again.
        clip.id = 0;
        clip.refused = false;
    }
    self.m_Unloaded = false;
    if (self.m_Backend) {
        if (self.m_Backend->NeedsSamples()) self.StartSynthesis();
        for (auto& [name, clip] : self.m_Clips) {
            // With wait false, a clip still being made returns 0 without being marked refused;
            // that combination tells Update to try it again.
            if (self.LoadWhenReady(clip, false) == 0 && !clip.refused) self.m_Unloaded = true;
        }
        // The mixer reports only changes, so a new device has to be sent the present gains here.
        self.ApplyGroupGains();
    }
    self.AttachToWorld();
    MusicManager::Get().ResumeAfterInstall();
}

void AudioSystem::Shutdown() {
    AudioSystem& self = Get();
    // Waits for the worker to finish its whole list, since nothing cancels it.
    self.StopSynthesis();
    // Runs while the backend still exists, so that the stops for the tune and cue voices reach it.
    MusicManager::Get().Reset();
    if (self.m_Backend) self.m_Backend->StopAll();
    self.m_Backend.reset();
    for (auto& [name, clip] : self.m_Clips) clip.id = 0;
    self.m_Mixer.Reset();
    self.m_WarnedClips.clear();
    self.m_ListenerSet = false;
}

void AudioSystem::AddStandardClips() {
    int order = 0;
    for (const synth::NamedClip& named : synth::StandardClips()) {
        Clip& clip = m_Clips[named.name];
        clip.sampleRate = named.sampleRate;
        clip.channels = named.channels;
        // An unordered_map has no fixed iteration order, so the list position is kept here for
        // StartSynthesis and MakeOneWanted.
        clip.order = order++;
        // The length is known before any samples exist, so ClipSeconds and time-only backends work
        // without synthesis.
        clip.frames = named.frames;
        clip.make = named.make;
        clip.synthesis = Synthesis::Pending;
    }
}

void AudioSystem::UseSynthesisWorker(bool use) { Get().m_WorkerAllowed = use; }

void AudioSystem::StartSynthesis() {
    std::lock_guard lock(m_SynthesisLock);
    // joinable() stays true after the worker has run out of clips, until StopSynthesis joins it,
    // so repeated installs do not start a second thread.
    if (m_Synthesiser.joinable() || !m_WorkerAllowed) return;
    std::vector<Clip*> pending;
    for (auto& [name, clip] : m_Clips) {
        if (clip.synthesis == Synthesis::Pending) pending.push_back(&clip);
    }
    if (pending.empty()) return;
    std::sort(pending.begin(), pending.end(), [](const Clip* a, const Clip* b) { return a->order < b->order; });
    // Map nodes never move, so the pointers stay good; the worker touches a
    // clip's samples only between claiming it and marking it ready.
    try {
        m_Synthesiser = std::thread([this, pending = std::move(pending)] {
            // The index only moves forward, and wanted clips jump ahead of it. With A, B, C listed
            // and C asked for while A is being made, the order is A, C, B; on reaching C again the
            // loop finds it no longer Pending, skips it and ends.
            for (std::size_t next = 0;;) {
                Clip* clip = nullptr;
                {
                    // A clip the game already asked for goes first, then the
                    // list in its order.
                    std::lock_guard claim(m_SynthesisLock);
                    for (Clip* c : pending) {
                        // The scan runs on after a match, so of several wanted clips the last in
                        // the list is claimed.
                        if (c->wanted && c->synthesis == Synthesis::Pending) clip = c;
                    }
                    while (!clip && next < pending.size()) {
                        if (pending[next]->synthesis == Synthesis::Pending) clip = pending[next];
                        ++next;
                    }
                    if (!clip) break;
                    clip->synthesis = Synthesis::Working;
                }
                // Runs without the lock, so the game's thread can check or make other clips
                // meanwhile.
                std::vector<std::int16_t> samples = clip->make();
                {
                    std::lock_guard done(m_SynthesisLock);
                    // Samples and state change under one lock, so whoever sees Ready also sees the
                    // complete samples.
                    clip->samples = std::move(samples);
                    clip->synthesis = Synthesis::Ready;
                }
                m_SynthesisDone.notify_all();
            }
        });
        m_HasWorker = true;
    } catch (const std::system_error& e) {
        // No threads here (a browser build without them, or none left): the
        // clips are made on their first use instead.
        Log::Info("Sound clips are made a frame after they are first asked for (no worker thread: ", e.what(), ")");
    }
}

void AudioSystem::StopSynthesis() {
    // The worker makes a few clips of a fraction of a second each; waiting for
    // it is simpler and safer than cancelling it mid-clip.
    if (m_Synthesiser.joinable()) m_Synthesiser.join();
    m_HasWorker = false;
}

// Once this returns true, the game's thread can read the samples without the lock: the worker
// claims only Pending clips and does not return to a Ready one.
bool AudioSystem::IsMade(const Clip& clip) {
    std::lock_guard lock(m_SynthesisLock);
    return clip.synthesis == Synthesis::Ready;
}

// Makes a Pending clip here, and otherwise waits until it is Ready, which returns at once if it
// already is. Marking it Working before unlocking keeps the worker from making the same clip.
void AudioSystem::MakeSamples(Clip& clip) {
    std::unique_lock lock(m_SynthesisLock);
    if (clip.synthesis == Synthesis::Pending) {
        clip.synthesis = Synthesis::Working;
        lock.unlock();
        std::vector<std::int16_t> samples = clip.make();
        lock.lock();
        clip.samples = std::move(samples);
        clip.synthesis = Synthesis::Ready;
        lock.unlock();
        m_SynthesisDone.notify_all();
        return;
    }
    m_SynthesisDone.wait(lock, [&clip] { return clip.synthesis == Synthesis::Ready; });
}

// Needs a backend, which LoadWhenReady checks first. A time-only device gets just the length:
// 22050 frames at 44100 Hz give 0.5 s.
ClipId AudioSystem::Load(Clip& clip) {
    if (!m_Backend->NeedsSamples()) {
        return m_Backend->LoadClipLength(static_cast<float>(clip.frames) / static_cast<float>(clip.sampleRate));
    }
    MakeSamples(clip);
    return m_Backend->LoadClip(clip.samples, clip.sampleRate, clip.channels);
}

ClipId AudioSystem::LoadWhenReady(Clip& clip, bool wait) {
    // A refused clip is not offered to the same device again on every play or frame; Install and
    // RegisterClip clear the flag.
    if (clip.id != 0 || clip.refused || !m_Backend) return clip.id;
    if (!wait && m_Backend->NeedsSamples() && !IsMade(clip)) return 0;
    clip.id = Load(clip);
    clip.refused = clip.id == 0;
    return clip.id;
}

void AudioSystem::RegisterClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels) {
    if (name.empty() || samples.empty() || sampleRate <= 0 || channels < 1 || channels > 2) {
        Log::Warning("Audio clip \"", name, "\" is empty; not registered");
        return;
    }
    Clip& clip = m_Clips[name];
    {
        // A standard clip the worker is making is replaced once it is done.
        std::unique_lock lock(m_SynthesisLock);
        // Waits only while the clip is Working. A Pending one is taken over at once: it becomes
        // Ready below, so the worker passes over it.
        m_SynthesisDone.wait(lock, [&clip] { return clip.synthesis != Synthesis::Working; });
        clip.frames = samples.size() / static_cast<std::size_t>(channels);
        clip.samples = std::move(samples);
        clip.sampleRate = sampleRate;
        clip.channels = channels;
        clip.make = nullptr;
        clip.synthesis = Synthesis::Ready;
    }
    // The old id stands for the old samples, so the clip has to be loaded again.
    clip.id = 0;
    clip.refused = false;
    LoadWhenReady(clip, true);
    // Lets a later failure under this name be logged again.
    m_WarnedClips.erase(name);
}

bool AudioSystem::HasClip(std::string_view name) const { return m_Clips.count(std::string(name)) > 0; }

bool AudioSystem::IsClipReady(std::string_view name) {
    auto it = m_Clips.find(std::string(name));
    if (it == m_Clips.end() || !m_Backend || !m_Backend->NeedsSamples()) return true;
    Clip& clip = it->second;
    // IsMade locks and releases m_SynthesisLock itself, so it has to come before the lock below: a
    // thread cannot lock a std::mutex twice.
    if (clip.id != 0 || clip.refused || IsMade(clip)) return true;
    // Someone waits for it (a tune): it is made next.
    std::lock_guard lock(m_SynthesisLock);
    clip.wanted = true;
    return false;
}

void AudioSystem::MakeOneWanted() {
    Clip* next = nullptr;
    {
        std::lock_guard lock(m_SynthesisLock);
        for (auto& [name, clip] : m_Clips) {
            // The lowest order wins, so the choice does not depend on the map's iteration order.
            if (clip.wanted && clip.synthesis == Synthesis::Pending && (!next || clip.order < next->order)) next = &clip;
        }
    }
    // Called after the lock is released, because MakeSamples takes it again.
    if (next) MakeSamples(*next);
}

void AudioSystem::BeginTogether() {
    if (m_Backend) m_Backend->BeginTogether();
}

void AudioSystem::EndTogether() {
    if (m_Backend) m_Backend->EndTogether();
}

float AudioSystem::ClipSeconds(std::string_view name) const {
    auto it = m_Clips.find(std::string(name));
    if (it == m_Clips.end()) return 0.f;
    return static_cast<float>(it->second.frames) / static_cast<float>(it->second.sampleRate);
}

void AudioSystem::LoadAllClips() {
    if (!m_Backend) return;
    for (auto& [name, clip] : m_Clips) LoadWhenReady(clip, true);
    // Each clip now has an id or is refused, so Update has nothing left to hand over.
    m_Unloaded = false;
}

ClipId AudioSystem::FindClip(std::string_view name) {
    auto it = m_Clips.find(std::string(name));
    // With a device that needs samples this can synthesise on the calling thread or block on the
    // worker, unlike Play, which skips a clip not yet made.
    return it == m_Clips.end() ? 0 : LoadWhenReady(it->second, true);
}

float AudioSystem::VoiceSeconds(VoiceId voice) const { return m_Backend && voice ? m_Backend->VoiceSeconds(voice) : 0.f; }

VoiceId AudioSystem::Play(const SoundEvent& event, float pitchScale, const Vec3* position, bool loop,
                          float startSeconds) {
    // Covers a World that was created after Install.
    AttachToWorld();
    if (!m_Backend || event.clip.empty()) return 0;
    auto it = m_Clips.find(event.clip);
    if (it != m_Clips.end() && it->second.id == 0 && !it->second.refused && m_Backend->NeedsSamples() &&
        !IsMade(it->second)) {
        // Not made yet: this play is skipped rather than made to wait, and
        // the clip is made next.
        std::lock_guard lock(m_SynthesisLock);
        it->second.wanted = true;
        return 0;
    }
    // By now a clip that needs samples has them, so this loads without waiting. A clip the device
    // refused also ends here and is logged with the same text.
    if (it == m_Clips.end() || LoadWhenReady(it->second, true) == 0) {
        if (m_WarnedClips.insert(event.clip).second) Log::Warning("Unknown sound clip \"", event.clip, "\"");
        return 0;
    }
    VoiceParams params;
    params.clip = it->second.id;
    params.gain = std::isfinite(event.volume) ? std::max(0.f, event.volume) : 0.f;
    const float pitch = event.pitch * pitchScale;
    params.pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.f;
    params.group = event.group;
    if (event.oncePerFrame && !loop) {
        for (std::size_t i = 0; i < m_StartedCount; ++i) {
            // Compares pitches after clamping. Two coins at pitch 1.0 in one frame give one voice,
            // while 1.0 and 1.1 give two.
            if (m_StartedThisFrame[i].clip == &it->second && m_StartedThisFrame[i].pitch == params.pitch) return 0;
        }
        // When the array is full a start is no longer recorded, so its repeats in that frame are
        // not filtered.
        if (m_StartedCount < m_StartedThisFrame.size()) m_StartedThisFrame[m_StartedCount++] = {&it->second, params.pitch};
    }
    params.positional = position != nullptr && m_ListenerSet;
    if (position) params.position = *position;
    params.referenceDistance = std::isfinite(event.hearDistance) ? std::max(0.f, event.hearDistance) : 0.f;
    params.loop = loop;
    params.startSeconds = std::isfinite(startSeconds) ? std::max(0.f, startSeconds) : 0.f;
    // Duck only sets depth and timing; the music's gain moves in MusicManager::Update.
    if (event.duckDb < 0.f) MusicManager::Get().Duck(event.duckDb);
    const VoiceId voice = m_Backend->Play(params);
    if (voice != 0 && onPlay) onPlay(event, voice, params.startSeconds);
    return voice;
}

void AudioSystem::Stop(VoiceId voice) {
    if (m_Backend && voice) m_Backend->Stop(voice);
}

void AudioSystem::SetVoiceGain(VoiceId voice, float gain) {
    // NaN also becomes 0, because std::max returns its first argument when the comparison is
    // false.
    if (m_Backend && voice) m_Backend->SetVoiceGain(voice, std::max(0.f, gain));
}

void AudioSystem::SetVoicePitch(VoiceId voice, float pitch) {
    if (m_Backend && voice) m_Backend->SetVoicePitch(voice, std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.f);
}

void AudioSystem::SetVoicePosition(VoiceId voice, Vec3 position) {
    if (m_Backend && voice) m_Backend->SetVoicePosition(voice, position);
}

void AudioSystem::SetListener(Vec3 position) {
    m_ListenerSet = true;
    if (m_Backend) m_Backend->SetListener(position);
}

void AudioSystem::Update(float dt) {
    dt = std::isfinite(dt) ? std::max(0.f, dt) : 0.f;
    // Clearing the list once a frame is what lets the same effect sound again in the next one.
    m_StartedCount = 0;
    // Without a worker (a build without threads) there is nowhere else to
    // make clips: one asked-for clip a frame, here at the frame's end, never
    // inside the call that asked for it.
    if (!m_HasWorker && m_Backend && m_Backend->NeedsSamples()) {
        MakeOneWanted();
        // Makes the scan below run in this same frame, so the clip just made is loaded without a
        // frame's delay.
        m_Unloaded = true;
    }
    if (m_Unloaded && m_Backend) {
        m_Unloaded = false;
        for (auto& [name, clip] : m_Clips) {
            if (LoadWhenReady(clip, false) == 0 && !clip.refused) m_Unloaded = true;
        }
    }
    // Comes after the loading above, so a tune whose clips have just become ready can start in
    // this frame.
    MusicManager::Get().Update(dt);
    if (m_Backend) m_Backend->Update(dt);
}

void AudioSystem::ApplyGroupGains() {
    if (!m_Backend) return;
    m_Backend->SetGroupGain(AudioGroup::Music, m_Mixer.GroupGain(AudioGroup::Music));
    m_Backend->SetGroupGain(AudioGroup::Sounds, m_Mixer.GroupGain(AudioGroup::Sounds));
}

void AudioSystem::AttachToWorld() {
    World* world = World::CurrentOrNull();
    // One link per World: a second would run Update twice a frame and double the speed of the
    // fades.
    if (world && !world->Service<AudioFrameLink>()) world->AddService<AudioFrameLink>(*world);
}

}  // namespace engine
