#pragma once
// Records what a player would hear, frame by frame, without real time: three
// OpenAL loopback devices get the same calls, one mixing everything, one
// the music alone, one the effects alone. Headless runs render into it after
// each frame; at the end it writes the mix as a stereo WAV file, each stem as
// a mono one beside it, and a list of every sound's onset.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class AudioRecorder {
public:
    static constexpr int kRate = 44100;

    // Null (and one log line) when the loopback device is missing.
    static std::unique_ptr<AudioRecorder> Make();
    ~AudioRecorder();

    // The backend to install; it stays owned by the audio system, this keeps
    // a view of it. Call once.
    std::unique_ptr<AudioBackend> TakeBackend();
    // Renders the next `seconds` of sound (frames are kept whole across calls).
    void Advance(double seconds);
    // FILE.wav, FILE.music.wav, FILE.effects.wav and FILE.onsets.tsv (the
    // stem names replace a ".wav" ending). False with `error` set if any
    // cannot be written.
    bool Write(const std::string& path, std::string& error) const;

    struct Onset {
        double seconds;
        std::string clip;
        float gain;
        float from;  // seconds into the clip where it starts
    };
    const std::vector<Onset>& Onsets() const { return m_Onsets; }
    const std::vector<std::int16_t>& Mix() const { return m_Mix; }        // stereo
    const std::vector<std::int16_t>& Music() const { return m_Music; }    // mono
    const std::vector<std::int16_t>& Effects() const { return m_Effects; }  // mono

    class Tee;

private:
    AudioRecorder() = default;
    std::unique_ptr<Tee> m_Owned;
    Tee* m_Tee = nullptr;
    double m_Seconds = 0.0;
    std::size_t m_Frames = 0;
    std::vector<float> m_Scratch;
    std::vector<std::int16_t> m_Mix, m_Music, m_Effects;
    std::vector<Onset> m_Onsets;
};

}  // namespace engine
