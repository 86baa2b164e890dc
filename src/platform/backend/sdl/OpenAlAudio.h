#pragma once
// The OpenAL Soft audio backend: a real output device, or a loopback device
// that renders the mix into memory on request (tests, offline checks).

#include <memory>
#include <span>

#include "platform/audio/AudioBackend.h"

namespace engine {

// Opens the named output device (null: the default one). Null, and one log
// line, when there is no device: the caller then runs silently.
std::unique_ptr<AudioBackend> MakeOpenAlAudio(const char* deviceName = nullptr);

class LoopbackAudio : public AudioBackend {
public:
    virtual int SampleRate() const = 0;
    // Mixes the next interleaved.size() / 2 stereo frames (left, right, ...).
    virtual void Render(std::span<float> interleaved) = 0;
};

// Null, and one log line, when the loopback extension is missing.
std::unique_ptr<LoopbackAudio> MakeOpenAlLoopbackAudio(int sampleRate = 44100);

}  // namespace engine
