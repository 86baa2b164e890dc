/*
 * Simulates short-lived particles on the CPU and turns them into draw instances. Play appends a
 * burst at the owner's position, Step moves and ages the particles each frame, and AppendInstances
 * writes one matrix per live particle. New particles go at the back and removal keeps their order,
 * so the front of the list is the oldest, which Play relies on when it makes room.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/DisplaySettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

// State 0 means not yet seeded, and xorshift could never leave it. Later bursts continue the
// sequence instead of restarting it. The low 24 bits fit a float exactly, and the result can be
// both 0 and 1.
float ParticleBurst::Random01() {
    // xorshift: each burst has its own reproducible sequence.
    if (m_State == 0) m_State = seed * 2654435761u + 1u;
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return static_cast<float>(m_State & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

void ParticleBurst::Play() {
    const Vec3 origin = Owner().Position();
    // Reduced motion keeps a quarter of each burst: the event still reads, the screen stays calm.
    const int played = Display::Get().reduceMotion ? std::max(count / 4, count > 0 ? 1 : 0) : count;
    const std::size_t burst = static_cast<std::size_t>(std::max(played, 0));
    // Bursts played in quick succession (a row of coins) share a buffer
    // sized once for kOverlappingBursts of them; past that the oldest
    // particles make room, so playing never allocates once enabled.
    const std::size_t limit = static_cast<std::size_t>(std::max(count, 0)) * kOverlappingBursts;
    if (m_Particles.capacity() < limit) m_Particles.reserve(limit);
    if (m_Particles.size() + burst > limit) {
        // With count 16 the limit is 128: 120 live particles plus 16 new ones drop the 8 oldest.
        const std::size_t drop = std::min(m_Particles.size(), m_Particles.size() + burst - limit);
        m_Particles.erase(m_Particles.begin(), m_Particles.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    for (int i = 0; i < played; ++i) {
        Vec3 dir(Random01() * 2.f - 1.f, Random01() * 2.f - 1.f, Random01() * 2.f - 1.f);
        // A vector this short has no reliable direction to normalize, so it goes straight up.
        if (glm::dot(dir, dir) < 1e-4f) dir = Vec3(0, 1, 0);
        // At upBias 0.6 even a straight-down direction ends up rising: -0.4 + 0.6 = 0.2 before
        // normalizing.
        dir = glm::normalize(glm::normalize(dir) * (1.f - upBias) + Vec3(0, upBias, 0));
        const float s = speed * (1.f + speedSpread * (Random01() * 2.f - 1.f));
        m_Particles.push_back({origin, dir * s, 0.f, Random01() * 6.f});
    }
}

void ParticleBurst::Stop() { m_Particles.clear(); }

void ParticleBurst::Step(float dt) {
    for (Particle& p : m_Particles) {
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(m_Particles, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleBurst::AppendInstances(std::vector<InstanceData>& out) const {
    for (const Particle& p : m_Particles) {
        // Size falls linearly with age: a 1.2 cube with lifetime 0.6 is 0.6 wide at 0.3 seconds.
        const float life = lifetime > 0.f ? 1.f - p.age / lifetime : 0.f;
        const float edge = size * std::max(life, 0.f);
        Mat4 m = glm::translate(Mat4(1.f), p.position);
        m = glm::rotate(m, p.spin + p.age * 8.f, glm::normalize(Vec3(1.f, 0.7f, 0.3f)));
        m = glm::scale(m, Vec3(edge));
        out.push_back({m, Vec4(1.f)});
    }
}

void ParticleBurst::OnUpdate() { Step(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void ParticleBurst::OnEnable() {
    RenderSystem::Of(GetWorld()).Add(*this);
    m_Particles.reserve(static_cast<std::size_t>(std::max(count, 0)) * kOverlappingBursts);
}

void ParticleBurst::OnDisable() {
    // Find may give null, and then there is nothing to leave.
    if (RenderSystem* rs = RenderSystem::Find(GetWorld())) rs->Remove(*this);
    m_Particles.clear();
}

}  // namespace engine
