#pragma once
// The noise stage of a virtual camera: smooth multi-channel Perlin noise on
// the position (world units) and the orientation (degrees), scaled by an
// amplitude gain. A gain of 0 leaves the camera still; the shake service
// raises it for a while.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"

namespace engine {

struct NoiseOctave {
    float frequency = 1.f;  // cycles per second
    float amplitude = 0.f;  // world units or degrees
};

// Channels: position X, Y, Z, then rotation about X (pitch), Y (yaw), Z (roll).
struct NoiseProfile {
    std::array<std::vector<NoiseOctave>, 6> channels;
    // A hand-held shake: large slow wobble with a little fast jitter.
    static NoiseProfile Shake();
};

// Smooth 1-D gradient noise in about -1..1; `seed` picks an independent curve.
float PerlinNoise1D(float x, std::uint32_t seed);

class CameraNoise : public Component {
public:
    // Each camera looks for its noise every frame; the interface's marks
    // take the low bits, so this one stays clear of them.
    static constexpr std::uint16_t kMark = 1u << 8;
    CameraNoise() { AddMarks(kMark); }
    NoiseProfile profile = NoiseProfile::Shake();
    float m_AmplitudeGain = 0.f;
    float m_FrequencyGain = 1.f;
    std::uint32_t seed = 1;

    // Writes the noise for this frame into the state's corrections; advances
    // its own clock by dt x frequency gain.
    void Apply(CameraState& state, float dt);
    // The sample at the current clock, without advancing (tests).
    void Sample(Vec3& position, Vec3& rotationDegrees) const;

private:
    float m_Time = 0.f;
};

}  // namespace engine
