#pragma once
// A playable sound: which clip, how loud, how high, through which mixer group.
// Small and copyable so components can hold them as plain fields.

#include <string>

#include "platform/core/Math.h"

namespace engine {

enum class AudioGroup { Music, Sounds };

struct SoundEvent {
    std::string clip;  // name of a clip known to the AudioSystem
    float volume = 1.f;  // linear gain, 0..1
    float pitch = 1.f;   // playback rate, 2 = an octave up
    AudioGroup group = AudioGroup::Sounds;
    float duckDb = 0.f;  // below 0: the music ducks this far while the sound hits
    // Played again at the same pitch within one frame, it sounds once: the
    // copies would add up in phase into one doubled, clipping note.
    bool oncePerFrame = false;
    // Played at a position: world units within which it keeps its full
    // level before fading with distance; 0 takes the device's own (a sound
    // that must be heard from far off, a horn down the track, sets more).
    float hearDistance = 0.f;

    // Non-positional, at this event's own pitch.
    void Play() const;
    // Pitch multiplied by `pitch` for this play only (rising note sequences).
    void Play(float pitch) const;
    // At a point in the world, heard from the listener's position.
    void PlayAt(Vec3 position) const;

    bool IsSet() const { return !clip.empty(); }
};

}  // namespace engine
