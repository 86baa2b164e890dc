#include "platform/backend/sdl/OpenAlAudio.h"

#include <dlfcn.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
// The browser's OpenAL (on Web Audio) has no extensions header and no
// loopback device: it always plays through the page.
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {

// OpenAL Soft allows far more, but a runner never needs more than a handful
// at once; a fixed pool keeps play allocation-free.
constexpr int kMaxVoices = 32;
// World units are large (lanes are 20 apart), so sounds keep full level
// across the track and fade only far behind or ahead.
constexpr float kReferenceDistance = 60.f;
constexpr float kMaxDistance = 2000.f;

const char* AlcErrorText(ALCenum error) {
    switch (error) {
        case ALC_NO_ERROR: return "no error";
        case ALC_INVALID_DEVICE: return "invalid device";
        case ALC_INVALID_CONTEXT: return "invalid context";
        case ALC_INVALID_ENUM: return "invalid enum";
        case ALC_INVALID_VALUE: return "invalid value";
        case ALC_OUT_OF_MEMORY: return "out of memory";
        default: return "unknown error";
    }
}

class OpenAlAudio final : public LoopbackAudio {
public:
    OpenAlAudio(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate)
        : m_Device(device), m_Context(context), m_Loopback(loopback), m_SampleRate(sampleRate) {
        Use();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        for (int i = 0; i < kMaxVoices; ++i) {
            ALuint source = 0;
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;
            alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
            alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
            m_Voices.push_back(Voice{source});
        }
        if (m_Voices.empty()) Log::Warning("OpenAL gave no sources; playing silently");
    }

    ~OpenAlAudio() override {
        Use();
        for (Voice& v : m_Voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        if (!m_Buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(m_Buffers.size()), m_Buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        alcCloseDevice(m_Device);
    }

    const char* Name() const override { return m_Loopback ? "openal loopback" : "openal"; }
    int SampleRate() const override { return m_SampleRate; }

    ClipId LoadClip(std::span<const std::int16_t> samples, int sampleRate, int channels) override {
        if (samples.empty() || sampleRate <= 0 || channels < 1 || channels > 2) return 0;
        Use();
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (Failed("alGenBuffers")) return 0;
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() / static_cast<std::size_t>(channels) *
                                          static_cast<std::size_t>(channels) * sizeof(std::int16_t)),
                     sampleRate);
        if (Failed("alBufferData")) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        m_Buffers.push_back(buffer);
        return static_cast<ClipId>(m_Buffers.size());
    }

    VoiceId Play(const VoiceParams& params) override {
        if (params.clip == 0 || params.clip > m_Buffers.size()) return 0;
        Use();
        Voice* voice = FreeVoice(params.group);
        if (!voice) return 0;
        const ALuint s = voice->source;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(m_Buffers[params.clip - 1]));
        alSourcei(s, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_PITCH, params.pitch);
        alSourcei(s, AL_SOURCE_RELATIVE, params.positional ? AL_FALSE : AL_TRUE);
        const Vec3 p = params.positional ? params.position : Vec3(0.f);
        alSource3f(s, AL_POSITION, p.x, p.y, p.z);
        alSourcef(s, AL_REFERENCE_DISTANCE, params.referenceDistance > 0.f ? params.referenceDistance : kReferenceDistance);
        voice->id = m_NextVoice++;
        if (m_NextVoice == 0) m_NextVoice = 1;
        voice->gain = params.gain;
        voice->group = params.group;
        voice->loop = params.loop;
        voice->order = m_PlayOrder++;
        ApplyGain(*voice);
        if (params.startSeconds > 0.f && std::isfinite(params.startSeconds)) {
            // A stopped source keeps the offset for its next play.
            const float length = ClipLength(params.clip);
            const float at = params.loop && length > 0.f ? std::fmod(params.startSeconds, length) : params.startSeconds;
            if (at < length) alSourcef(s, AL_SEC_OFFSET, at);
        }
        alSourcePlay(s);
        if (Failed("alSourcePlay")) {
            voice->id = 0;
            return 0;
        }
        return voice->id;
    }

    void Stop(VoiceId id) override {
        if (Voice* v = Find(id)) {
            Use();
            alSourceStop(v->source);
            v->id = 0;
        }
    }

    void StopAll() override {
        Use();
        for (Voice& v : m_Voices) {
            if (v.id) alSourceStop(v.source);
            v.id = 0;
        }
    }

    bool IsPlaying(VoiceId id) const override {
        const Voice* v = const_cast<OpenAlAudio*>(this)->Find(id);
        if (!v) return false;
        const_cast<OpenAlAudio*>(this)->Use();
        return State(v->source) != AL_STOPPED;
    }

    void SetVoiceGain(VoiceId id, float gain) override {
        if (Voice* v = Find(id)) {
            Use();
            v->gain = gain;
            ApplyGain(*v);
        }
    }

    // Deferred updates hold every change until the batch ends, so sources
    // started in it begin on the same mixed sample. The browser's OpenAL has
    // no such extension; there the sources start one after the other, within
    // the same call into the page.
    void BeginTogether() override {
#ifndef __EMSCRIPTEN__
        Use();
        alDeferUpdatesSOFT();
#endif
    }
    void EndTogether() override {
#ifndef __EMSCRIPTEN__
        Use();
        alProcessUpdatesSOFT();
#endif
    }

    void SetVoicePitch(VoiceId id, float pitch) override {
        if (Voice* v = Find(id)) {
            Use();
            alSourcef(v->source, AL_PITCH, pitch);
        }
    }

    void SetVoicePosition(VoiceId id, Vec3 position) override {
        if (Voice* v = Find(id)) {
            Use();
            ALint relative = AL_TRUE;
            alGetSourcei(v->source, AL_SOURCE_RELATIVE, &relative);
            if (!relative) alSource3f(v->source, AL_POSITION, position.x, position.y, position.z);
        }
    }

    float VoiceSeconds(VoiceId id) const override {
        const Voice* v = const_cast<OpenAlAudio*>(this)->Find(id);
        if (!v) return 0.f;
        Use();
        ALfloat seconds = 0.f;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void SetGroupGain(AudioGroup group, float gain) override {
        m_GroupGain[static_cast<int>(group)] = gain;
        Use();
        for (Voice& v : m_Voices) {
            if (v.id && v.group == group) ApplyGain(v);
        }
    }

    void SetListener(Vec3 position) override {
        Use();
        alListener3f(AL_POSITION, position.x, position.y, position.z);
    }

    void Update(float /*dt*/) override {
        Use();
        for (Voice& v : m_Voices) {
            if (v.id && State(v.source) == AL_STOPPED) v.id = 0;
        }
    }

    void Render(std::span<float> interleaved) override {
        if (!m_Loopback || interleaved.size() < 2) return;
#ifndef __EMSCRIPTEN__
        Use();
        alcRenderSamplesSOFT(m_Device, interleaved.data(), static_cast<ALCsizei>(interleaved.size() / 2));
#endif
    }

private:
    struct Voice {
        ALuint source = 0;
        VoiceId id = 0;  // 0: free
        float gain = 1.f;
        AudioGroup group = AudioGroup::Sounds;
        bool loop = false;
        std::uint64_t order = 0;
    };

    // Contexts are process-wide state; a test may hold a loopback backend
    // beside another, so each call makes its own context current.
    void Use() const {
        if (alcGetCurrentContext() != m_Context) alcMakeContextCurrent(m_Context);
    }

    float ClipLength(ClipId clip) const {
        ALint bytes = 0, channels = 1, bits = 16, rate = 0;
        const ALuint b = m_Buffers[clip - 1];
        alGetBufferi(b, AL_SIZE, &bytes);
        alGetBufferi(b, AL_CHANNELS, &channels);
        alGetBufferi(b, AL_BITS, &bits);
        alGetBufferi(b, AL_FREQUENCY, &rate);
        if (rate <= 0 || channels <= 0 || bits <= 0) return 0.f;
        return static_cast<float>(bytes) / static_cast<float>(channels * (bits / 8)) / static_cast<float>(rate);
    }

    static ALint State(ALuint source) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    bool Failed(const char* what) {
        const ALenum error = alGetError();
        if (error == AL_NO_ERROR) return false;
        if (!m_ErrorLogged) {
            const ALchar* text = alGetString(error);
            Log::Warning("OpenAL ", what, " failed: ", text ? text : "unknown error");
            m_ErrorLogged = true;
        }
        return true;
    }

    Voice* Find(VoiceId id) {
        if (id == 0) return nullptr;
        for (Voice& v : m_Voices) {
            if (v.id == id) return &v;
        }
        return nullptr;
    }

    // A free source, else one that has finished, else (for effects) the
    // oldest effect; music voices are never taken.
    Voice* FreeVoice(AudioGroup group) {
        Voice* oldest = nullptr;
        for (Voice& v : m_Voices) {
            if (v.id == 0) return &v;
        }
        for (Voice& v : m_Voices) {
            if (State(v.source) == AL_STOPPED) return &v;
            if (group == AudioGroup::Sounds && v.group == AudioGroup::Sounds && !v.loop &&
                (!oldest || v.order < oldest->order)) {
                oldest = &v;
            }
        }
        return oldest;
    }

    void ApplyGain(const Voice& v) {
        alSourcef(v.source, AL_GAIN, std::max(0.f, v.gain * m_GroupGain[static_cast<int>(v.group)]));
    }

    ALCdevice* m_Device;
    ALCcontext* m_Context;
    bool m_Loopback;
    int m_SampleRate;
    std::vector<Voice> m_Voices;
    std::vector<ALuint> m_Buffers;  // by ClipId - 1
    float m_GroupGain[kAudioGroupCount] = {1.f, 1.f};
    VoiceId m_NextVoice = 1;
    std::uint64_t m_PlayOrder = 0;
    bool m_ErrorLogged = false;
};

}  // namespace

namespace {
// The sound library reaches the sound card through ALSA, which prints every
// failure of its configuration (eight lines on a machine without a card) on
// standard error. ALSA takes a handler for its messages: ours drops them.
// The library is looked up at run time, as the sound library itself loads
// it, so the game neither links nor needs it; it stays loaded, or the
// handler would go with it.
void SilentAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
#ifdef __EMSCRIPTEN__
    return;  // no ALSA under a browser
#endif
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&SilentAlsaHandler);
        return true;
    }();
    (void)done;
}
}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlAudio(const char* deviceName) {
    // The library reports a missing device on standard error itself; our one
    // warning below says it better. A player who wants its chatter sets the
    // variable.
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    if (!std::getenv("ALSOFT_LOGLEVEL") || std::string_view(std::getenv("ALSOFT_LOGLEVEL")) == "0") SilenceAlsa();
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        Log::Warning("No sound device could be opened; the game plays silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        Log::Warning("No sound: OpenAL context failed (", AlcErrorText(alcGetError(device)),
                     "); the game plays silently");
        alcCloseDevice(device);
        return nullptr;
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Info("Sound device: ", name ? name : "default", " at ", rate, " Hz");
    return std::make_unique<OpenAlAudio>(device, context, false, rate);
}

std::unique_ptr<LoopbackAudio> MakeOpenAlLoopbackAudio(int sampleRate) {
#ifdef __EMSCRIPTEN__
    (void)sampleRate;
    Log::Warning("OpenAL has no loopback device");
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Warning("OpenAL has no loopback device");
        return nullptr;
    }
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) {
        Log::Warning("OpenAL loopback device failed to open");
        return nullptr;
    }
    if (!alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Log::Warning("OpenAL loopback cannot render float stereo at ", sampleRate, " Hz");
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        Log::Warning("OpenAL loopback context failed (", AlcErrorText(alcGetError(device)), ")");
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlAudio>(device, context, true, sampleRate);
#endif
}

}  // namespace engine
