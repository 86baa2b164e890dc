/*
 * Turns a running clock into smooth camera shake. A hash gives each lattice point a repeatable
 * gradient, the 1-D noise interpolates between neighbouring gradients, and Sample sums the octaves
 * of each channel. Apply advances the clock, then adds the sample to the state's corrections and
 * leaves the raw pose alone.
 */
#include "platform/camera/CameraNoise.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {
std::uint32_t Hash(std::int32_t i, std::uint32_t seed) {
    auto h = (static_cast<std::uint32_t>(i) * 0x9E3779B1u) ^ (seed * 0x85EBCA77u + 0x165667B1u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Gradient at a lattice point, -1..1.
float Gradient(std::int32_t i, std::uint32_t seed) {
    return static_cast<float>(Hash(i, seed) & 0xFFFFu) / 32767.5f - 1.f;
}
}  // namespace

float PerlinNoise1D(float x, std::uint32_t seed) {
    const float fl = std::floor(x);
    const auto i = static_cast<std::int32_t>(fl);
    const float f = x - fl;
    // The fade has zero slope at both ends, so the curve joins smoothly across lattice points; f =
    // 0.5 gives 0.5.
    const float fade = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
    const float a = Gradient(i, seed) * f;
    const float b = Gradient(i + 1, seed) * (f - 1.f);
    // A 1-D gradient curve peaks at 0.5; doubling brings it to about -1..1.
    return 2.f * (a + (b - a) * fade);
}

NoiseProfile NoiseProfile::Shake() {
    NoiseProfile p;
    p.channels[0] = {{1.7f, 0.9f}, {6.1f, 0.25f}};
    p.channels[1] = {{2.3f, 0.8f}, {7.3f, 0.2f}};
    p.channels[2] = {{1.1f, 0.3f}};
    p.channels[3] = {{2.9f, 1.2f}, {9.7f, 0.3f}};
    p.channels[4] = {{2.1f, 1.0f}, {8.9f, 0.25f}};
    p.channels[5] = {{1.3f, 1.5f}};
    return p;
}

void CameraNoise::Sample(Vec3& position, Vec3& rotation) const {
    float out[6] = {};
    for (std::size_t c = 0; c < 6; ++c) {
        float sum = 0.f;
        std::uint32_t octave = 0;
        for (const NoiseOctave& o : profile.channels[c]) {
            // Channels and octaves get different seeds so they do not move in step: with seed 1,
            // channel 2 starts at 131 + 34 = 165.
            sum += o.amplitude * PerlinNoise1D(m_Time * o.frequency, seed * 131u + static_cast<std::uint32_t>(c) * 17u + octave++);
        }
        out[c] = sum * m_AmplitudeGain;
    }
    position = {out[0], out[1], out[2]};
    rotation = {out[3], out[4], out[5]};
}

void CameraNoise::Apply(CameraState& state, float dt) {
    m_Time += dt * m_FrequencyGain;
    // The clock has already advanced, so noise raised later starts from the current time.
    if (m_AmplitudeGain == 0.f) return;
    Vec3 position, rotation;
    Sample(position, rotation);
    // Position noise is in the camera's own frame, so "up" is always the screen's up.
    state.positionCorrection += state.rawOrientation * position;
    // Multiplying on the right turns the camera about its own axes.
    state.orientationCorrection = state.orientationCorrection * Quat(glm::radians(rotation));
}

}  // namespace engine
