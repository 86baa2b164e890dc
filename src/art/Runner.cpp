#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "art/Art.h"
#include "art/ArtParts.h"
#include "art/RunnerAnimator.h"
#include "art/RunnerLook.h"
#include "platform/core/DisplaySettings.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleBurst.h"

namespace Tarnwick::Art {

using engine::MeshKind;
using engine::SceneObject;
using engine::Vec3;

namespace {
constexpr float kDeg = 57.2957795f;

// A turn about X by `degrees.x`, then about Z by `degrees.z`: the product of
// the two axis turns written out, with no sine or cosine for a zero angle
// (most joints turn about X alone).
engine::Quat JointRotation(Vec3 degrees) {
    const float hx = degrees.x / kDeg * 0.5f, hz = degrees.z / kDeg * 0.5f;
    const float sx = hx == 0.f ? 0.f : std::sin(hx), cx = hx == 0.f ? 1.f : std::cos(hx);
    const float sz = hz == 0.f ? 0.f : std::sin(hz), cz = hz == 0.f ? 1.f : std::cos(hz);
    return engine::Quat(cx * cz, sx * cz, -sx * sz, cx * sz);  // w, x, y, z
}
// Feet are 4.5 below the capsule centre; the hips sit 3.8 above the feet.
constexpr float kHipY = -0.7f;
constexpr float kLegLength = 3.8f;
// How far a crash throws the figure back from what it ran into.
constexpr float kKnockBack = 3.5f;
}  // namespace

// The plain form builds the default look under the name "Runner".
engine::SignalAnimator& BuildRunner(SceneObject& capsuleVisual) { return BuildRunner(capsuleVisual, RunnerLook{}, "Runner"); }

engine::SignalAnimator& BuildRunner(SceneObject& parent, const RunnerLook& look, std::string_view name) {
    SceneObject& rig = Group(parent, name, Vec3(0.f));
    RunnerAnimator& anim = rig.AddComponent<RunnerAnimator>();
    const auto top = Lit(look.top), legs = Lit(look.legs), skin = Lit(look.skin), shoe = Lit(look.shoes),
               accent = Lit(look.accent), pack = Lit(look.pack), hair = Lit(look.hair);

    // Torso width, height and depth; the arms hang from its shoulders.
    Vec3 torso{3.4f, 3.4f, 2.1f};
    float limb = 1.f;  // thickness of arms and legs
    if (look.build == BodyBuild::Slim) torso = {2.8f, 3.6f, 1.8f}, limb = 0.85f;
    if (look.build == BodyBuild::Broad) torso = {4.1f, 3.3f, 2.5f}, limb = 1.2f;
    const float shoulderX = torso.x * 0.5f + 0.55f * limb;

    // Body: the pivot of the whole figure (rolls and falls turn about it).
    SceneObject& body = Group(rig, "Body", Vec3(0.f));
    anim.SetJoint(RunnerAnimator::Body, body);

    SceneObject& spine = Group(body, "Spine", {0.f, kHipY, 0.f});
    anim.SetJoint(RunnerAnimator::Spine, spine);
    Part(spine, "Torso", MeshKind::Box, top, {0.f, torso.y * 0.5f, 0.f}, torso);
    if (look.hood) Part(spine, "Hood", MeshKind::Box, top, {0.f, torso.y - 0.1f, -0.7f}, {torso.x * 0.76f, 0.8f, 1.0f});
    const float back = -torso.z * 0.5f;
    if (look.backpack) {
        Part(spine, "Backpack", MeshKind::Box, pack, {0.f, 1.9f, back - 0.45f}, {torso.x * 0.76f, 2.8f, 1.1f});
        Part(spine, "Backpack Pocket", MeshKind::Box, Lit(0xff8a1f), {0.f, 1.2f, back - 1.05f}, {torso.x * 0.53f, 1.1f, 0.3f});
    }
    Part(spine, "Belt", MeshKind::Box, legs, {0.f, 0.15f, 0.f}, {torso.x - 0.1f, 0.5f, torso.z - 0.1f});

    SceneObject& head = Group(spine, "Head Joint", {0.f, torso.y + 0.05f, 0.f});
    anim.SetJoint(RunnerAnimator::Head, head);
    // Head size (width, height, depth) by shape; the face sits on its front.
    Vec3 h{2.3f, 2.3f, 2.3f};
    if (look.head == HeadShape::Tall) h = {2.0f, 2.9f, 2.1f};
    if (look.head == HeadShape::Round) h = {2.6f, 2.5f, 2.5f};
    const float face = h.z * 0.5f + 0.01f;
    const float crown = h.y + 0.1f;
    if (look.head == HeadShape::Round) {
        Part(head, "Head", MeshKind::Sphere, skin, {0.f, h.y * 0.5f, 0.f}, h);
        Part(head, "Hair", MeshKind::Sphere, hair, {0.f, h.y * 0.62f, -0.3f}, h * Vec3(1.04f, 0.86f, 0.9f));
    } else {
        Part(head, "Head", MeshKind::Box, skin, {0.f, h.y * 0.5f, 0.f}, h);
        Part(head, "Hair", MeshKind::Box, hair, {0.f, h.y * 0.65f, -0.35f}, {h.x + 0.1f, h.y * 0.74f, h.z * 0.78f});
    }
    if (look.cap) {
        Part(head, "Cap", MeshKind::Box, accent, {0.f, crown, 0.f}, {h.x + 0.2f, 0.7f, h.z + 0.2f});
        Part(head, "Cap Peak", MeshKind::Box, accent, {0.f, crown - 0.25f, face + 0.45f}, {h.x, 0.25f, 1.3f});
    }
    if (look.headphones) {
        Part(head, "Headphone Band", MeshKind::Box, Lit(0x20232b), {0.f, crown + (look.cap ? 0.4f : 0.f), 0.f},
             {h.x + 0.5f, 0.35f, 0.5f});
        for (float side : {-1.f, 1.f}) {
            Part(head, "Ear Cup", MeshKind::Cylinder, accent, {side * (h.x * 0.5f + 0.25f), h.y * 0.5f, 0.f},
                 {1.3f, 0.6f, 1.3f}, {0.f, 0.f, 90.f});
        }
    }
    if (look.antenna) {
        Part(head, "Antenna", MeshKind::Box, Lit(0x5b6573), {0.f, crown + 0.6f, 0.f}, {0.18f, 1.4f, 0.18f});
        Part(head, "Antenna Tip", MeshKind::Sphere, Glow(look.accent), {0.f, crown + 1.4f, 0.f}, Vec3(0.6f));
    }
    // A face, so the runner looks back at the player in the menu and the shop.
    const float eyeY = h.y * 0.58f;
    if (look.visor) {
        Part(head, "Visor", MeshKind::Box, Glow(look.accent, 0.45f), {0.f, eyeY, face}, {h.x * 0.86f, 0.6f, 0.14f});
    } else {
        Part(head, "Eye L", MeshKind::Box, hair, {-0.5f, eyeY, face}, {0.35f, 0.45f, 0.1f});
        Part(head, "Eye R", MeshKind::Box, hair, {0.5f, eyeY, face}, {0.35f, 0.45f, 0.1f});
    }
    Part(head, "Mouth", MeshKind::Box, hair, {0.f, h.y * 0.26f, face}, {0.8f, 0.15f, 0.1f});

    const RunnerAnimator::Joint shoulders[2] = {RunnerAnimator::ShoulderL, RunnerAnimator::ShoulderR};
    const RunnerAnimator::Joint elbows[2] = {RunnerAnimator::ElbowL, RunnerAnimator::ElbowR};
    const RunnerAnimator::Joint hips[2] = {RunnerAnimator::HipL, RunnerAnimator::HipR};
    const RunnerAnimator::Joint knees[2] = {RunnerAnimator::KneeL, RunnerAnimator::KneeR};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.f : 1.f;
        SceneObject& shoulder = Group(spine, "Shoulder", {side * shoulderX, torso.y - 0.4f, 0.f});
        anim.SetJoint(shoulders[i], shoulder);
        Part(shoulder, "Upper Arm", MeshKind::Box, top, {0.f, -0.85f, 0.f}, Vec3(1.1f, 1.9f, 1.1f) * Vec3(limb, 1.f, limb));
        SceneObject& elbow = Group(shoulder, "Elbow", {0.f, -1.75f, 0.f});
        anim.SetJoint(elbows[i], elbow);
        Part(elbow, "Forearm", MeshKind::Box, top, {0.f, -0.75f, 0.f}, Vec3(1.0f, 1.6f, 1.0f) * Vec3(limb, 1.f, limb));
        Part(elbow, "Hand", MeshKind::Box, skin, {0.f, -1.8f, 0.f}, Vec3(0.9f, 0.7f, 0.9f) * Vec3(limb, 1.f, limb));

        SceneObject& hip = Group(spine, "Hip", {side * torso.x * 0.265f, 0.f, 0.f});
        anim.SetJoint(hips[i], hip);
        Part(hip, "Thigh", MeshKind::Box, legs, {0.f, -0.95f, 0.f}, Vec3(1.4f, 2.0f, 1.5f) * Vec3(limb, 1.f, limb));
        SceneObject& knee = Group(hip, "Knee", {0.f, -kLegLength * 0.5f, 0.f});
        anim.SetJoint(knees[i], knee);
        Part(knee, "Shin", MeshKind::Box, legs, {0.f, -0.8f, 0.f}, Vec3(1.3f, 1.7f, 1.4f) * Vec3(limb, 1.f, limb));
        Part(knee, "Shoe", MeshKind::Box, shoe, {0.f, -kLegLength * 0.5f + 0.25f, 0.3f}, {1.4f, 0.6f, 2.1f});
    }

    // Streaks of the skin's trail colour behind the feet, drawn out while running.
    SceneObject& trail = Group(rig, "Trail", {0.f, -4.2f, -2.f});
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.f) * 1.5f;
        Part(trail, "Streak", MeshKind::Box, Glow(look.trail, 0.7f), {x, 0.25f * static_cast<float>(i % 2), -2.5f - i % 2},
             {0.35f, 0.35f, 5.f - static_cast<float>(i % 2) * 1.5f});
    }
    anim.SetTrail(trail);

    // The impact: splinters of the barrier's red and white thrown up and
    // back from in front of the head, where a crash meets the obstacle.
    engine::ParticleBurst* bursts[2] = {};
    for (int i = 0; i < 2; ++i) {
        SceneObject& at = Group(rig, i == 0 ? "Impact" : "Impact Sparks", {0.f, 2.f, 2.5f});
        engine::ParticleBurst& burst = at.AddComponent<engine::ParticleBurst>();
        burst.count = i == 0 ? 22 : 14;
        burst.speed = i == 0 ? 32.f : 44.f;
        burst.upBias = 0.35f;
        burst.lifetime = i == 0 ? 0.8f : 0.5f;
        burst.size = i == 0 ? 1.1f : 0.7f;
        burst.gravity = 50.f;
        burst.seed = 11u + static_cast<std::uint32_t>(i);
        burst.material = i == 0 ? Glow(0xfff6e8, 0.7f) : Glow(0xff7a2b, 0.9f);
        bursts[i] = &burst;
    }
    anim.SetImpact(*bursts[0], *bursts[1]);
    return anim;
}

namespace {
constexpr std::string_view kSignalNames[] = {"dead",   "crouch",   "stumble",     "onGround", "jumping",
                                             "velYUp", "velYDown", "velZForward", "velZZero"};
}  // namespace

RunnerAnimator::RunnerAnimator() {
    static_assert(std::size(kSignalNames) == SignalCount);
    for (std::size_t i = 0; i < m_SignalIds.size(); ++i) m_SignalIds[i] = SignalId(kSignalNames[i]);
}

template <class Has>
RunnerPose RunnerAnimator::Choose(const Has& has) {
    if (has(Dead)) return RunnerPose::Dead;
    // A roll outranks the stagger: the rolled capsule is low, and a standing
    // figure would poke through the barrier being rolled under.
    if (has(Crouch)) return RunnerPose::Roll;
    if (has(Stumble)) return RunnerPose::Stumble;
    const bool grounded = has(OnGround);
    if (!grounded && (has(Jumping) || has(VelYUp))) return RunnerPose::Jump;
    if (!grounded && has(VelYDown)) return RunnerPose::Fall;
    if (grounded && has(VelZForward)) return RunnerPose::Run;
    return grounded || has(VelZZero) ? RunnerPose::Idle : RunnerPose::Fall;
}

RunnerPose RunnerAnimator::PoseFor(const engine::SignalAnimator& s) {
    return Choose([&s](Signal k) { return s.HasSignal(kSignalNames[k]); });
}

void RunnerAnimator::Animate(float dt) {
    m_Pose = Choose([this](Signal k) { return HasSignal(m_SignalIds[k]); });
    m_StaggerClock = m_Pose == RunnerPose::Stumble && m_LastPose == RunnerPose::Stumble ? m_StaggerClock + dt : 0.f;
    std::array<Vec3, JointCount> target{};
    Vec3 bodyOffset(0.f);
    float bodyScale = 1.f;
    // Angles are Euler degrees; about X a negative angle swings a limb forward.
    switch (m_Pose) {
        case RunnerPose::Run: {
            m_Phase += dt * strideRate * 6.2831853f;
            const float s = std::sin(m_Phase);
            const float c = std::cos(m_Phase);
            target[Spine] = {12.f, 0.f, 0.f};
            target[HipL] = {-45.f * s, 0.f, 0.f};
            target[HipR] = {45.f * s, 0.f, 0.f};
            // Each knee folds most while its leg swings back under the body.
            target[KneeL] = {20.f + 60.f * std::max(0.f, c), 0.f, 0.f};
            target[KneeR] = {20.f + 60.f * std::max(0.f, -c), 0.f, 0.f};
            target[ShoulderL] = {45.f * s, 0.f, 8.f};
            target[ShoulderR] = {-45.f * s, 0.f, -8.f};
            target[ElbowL] = target[ElbowR] = {-75.f, 0.f, 0.f};
            bodyOffset.y = 0.35f * std::abs(s);
            break;
        }
        case RunnerPose::Jump:
            target[Spine] = {5.f, 0.f, 0.f};
            target[HipL] = {-70.f, 0.f, 0.f};
            target[KneeL] = {80.f, 0.f, 0.f};
            target[HipR] = {20.f, 0.f, 0.f};
            target[KneeR] = {40.f, 0.f, 0.f};
            target[ShoulderL] = {-150.f, 0.f, 15.f};
            target[ShoulderR] = {-150.f, 0.f, -15.f};
            target[ElbowL] = target[ElbowR] = {-20.f, 0.f, 0.f};
            break;
        case RunnerPose::Fall:
            target[Spine] = {-5.f, 0.f, 0.f};
            target[HipL] = {-25.f, 0.f, 15.f};
            target[HipR] = {-10.f, 0.f, -15.f};
            target[KneeL] = target[KneeR] = {30.f, 0.f, 0.f};
            target[ShoulderL] = {-20.f, 0.f, 110.f};
            target[ShoulderR] = {-20.f, 0.f, -110.f};
            target[ElbowL] = {0.f, 0.f, 20.f};
            target[ElbowR] = {0.f, 0.f, -20.f};
            break;
        case RunnerPose::Roll:
            // A slide on the hip: leaning back, the legs stretched out
            // ahead, one arm back for balance. The
            // figure stays the right way up, its back to the camera, and low
            // enough for the opening under a high barrier.
            target[Body] = {-63.f, 0.f, 0.f};
            target[Spine] = {6.f, 0.f, 0.f};
            target[Head] = {38.f, 0.f, 0.f};
            target[HipL] = {-34.f, 0.f, 6.f};
            target[KneeL] = {8.f, 0.f, 0.f};
            target[HipR] = {-22.f, 0.f, -10.f};
            target[KneeR] = {30.f, 0.f, 0.f};
            target[ShoulderL] = {35.f, 0.f, 35.f};
            target[ElbowL] = {-20.f, 0.f, 0.f};
            target[ShoulderR] = {-15.f, 0.f, -30.f};
            target[ElbowR] = {-35.f, 0.f, 0.f};
            // The rolled capsule is shorter and its centre lower: the hip
            // comes down to its floor.
            bodyOffset = {0.f, -0.9f, 0.f};
            break;
        case RunnerPose::Stumble: {
            // Knocked back on the heels and off balance: the torso rocks
            // from side to side, dying away, while the arms fly out to catch
            // it. With reduced motion the figure leans once and holds.
            const float t = m_StaggerClock;
            const float sway = engine::Display::Get().reduceMotion
                                   ? 10.f
                                   : 18.f * std::cos(t * 3.f * 6.2831853f) * std::exp(-3.f * t);
            target[Body] = {-20.f, 0.f, sway};
            target[Spine] = {-10.f, 0.f, 0.f};
            target[Head] = {-25.f, 0.f, -0.5f * sway};
            target[ShoulderL] = {-50.f, 0.f, -75.f};
            target[ShoulderR] = {-25.f, 0.f, 95.f};
            target[ElbowL] = {-30.f, 0.f, 0.f};
            target[ElbowR] = {-15.f, 0.f, 0.f};
            // One foot steps back to catch the weight, the other stays planted.
            target[HipL] = {30.f, 0.f, 8.f};
            target[KneeL] = {50.f, 0.f, 0.f};
            target[HipR] = {-25.f, 0.f, -6.f};
            target[KneeR] = {25.f, 0.f, 0.f};
            bodyOffset = {0.f, -0.35f, -0.8f};
            break;
        }
        case RunnerPose::Dead:
            // Thrown back off what it hit and down on its side, arms out: the
            // whole figure lies across the lane where the camera sees it.
            target[Body] = {-25.f, 0.f, 78.f};
            target[Head] = {-15.f, 0.f, 0.f};
            target[ShoulderL] = {-150.f, 0.f, 30.f};
            target[ShoulderR] = {-40.f, 0.f, -70.f};
            target[HipL] = {-35.f, 0.f, 12.f};
            target[KneeL] = {50.f, 0.f, 0.f};
            target[HipR] = {10.f, 0.f, -12.f};
            target[KneeR] = {20.f, 0.f, 0.f};
            bodyOffset = {1.f, -2.6f, -kKnockBack};
            break;
        case RunnerPose::Idle:
            m_Phase += dt * 1.5f;
            target[ShoulderL] = {4.f * std::sin(m_Phase), 0.f, 6.f};
            target[ShoulderR] = {-4.f * std::sin(m_Phase), 0.f, -6.f};
            target[ElbowL] = target[ElbowR] = {-15.f, 0.f, 0.f};
            break;
    }
    if (m_Pose == RunnerPose::Dead && m_LastPose != RunnerPose::Dead) {
        if (engine::ParticleBurst* burst = m_Impact.Get()) burst->Play();
        if (engine::ParticleBurst* burst = m_ImpactSparks.Get()) burst->Play();
    }
    m_LastPose = m_Pose;

    const float k = 1.f - std::exp(-easeRate * dt);
    for (int j = 0; j < JointCount; ++j) {
        const Vec3 before = m_Angles[j];
        m_Angles[j] += (target[j] - m_Angles[j]) * k;
        SceneObject* joint = m_Joints[j].Get();
        // A joint that has settled on its pose keeps its rotation (and its
        // children their cached transforms).
        if (!joint || (m_Angles[j] == before && m_Posed)) continue;
        joint->SetLocalRotation(JointRotation(m_Angles[j]));
    }
    m_Posed = true;
    m_BodyOffset += (bodyOffset - m_BodyOffset) * k;
    m_BodyScale += (bodyScale - m_BodyScale) * k;
    // The trail grows out behind a running runner and shrinks away otherwise.
    m_TrailScale += ((m_Pose == RunnerPose::Run ? 1.f : 0.f) - m_TrailScale) * (1.f - std::exp(-6.f * dt));
    if (SceneObject* trail = m_Trail.Get()) {
        trail->SetLocalScale(Vec3(m_TrailScale < 0.02f ? 0.f : 1.f, 1.f, std::max(m_TrailScale, 0.001f)));
    }
    if (SceneObject* body = m_Joints[Body].Get()) {
        body->SetLocalPosition(m_BodyOffset);
        body->SetLocalScale(Vec3(m_BodyScale));
    }
}

}  // namespace Tarnwick::Art
