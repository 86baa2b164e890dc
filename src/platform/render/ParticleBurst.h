#pragma once
// A simple particle effect: Play() throws a burst of small lit cubes out of
// the object's position; they fall under gravity, shrink and vanish. Drawn
// instanced with the other renderers of the same material.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

struct InstanceData;

class ParticleBurst : public Component {
public:
    int count = 16;
    float speed = 25.f;        // world units per second, initial
    float speedSpread = 0.5f;  // fraction of `speed` varied at random
    float upBias = 0.6f;       // 0 all directions, 1 straight up
    float lifetime = 0.6f;     // seconds
    float gravity = 60.f;      // units per second squared
    float size = 1.2f;         // edge of a cube at birth, world units
    MeshId mesh = MeshOf(MeshKind::Box);
    MaterialId material = 0;
    std::uint32_t seed = 7;
    bool useUnscaledTime = false;
    // Bursts alive at once before the oldest particles give way.
    static constexpr std::size_t kOverlappingBursts = 8;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float spin;
    };

    void Play();
    void Stop();
    bool IsPlaying() const { return !m_Particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    // Adds the live particles' instances (the render system calls this).
    void AppendInstances(std::vector<InstanceData>& out) const;
    // Advances the particles (the component does this every frame).
    void Step(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    float Random01();
    std::vector<Particle> m_Particles;
    std::uint32_t m_State = 0;
};

}  // namespace engine
