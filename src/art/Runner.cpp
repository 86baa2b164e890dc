#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "art/Art.h"
#include "art/ArtParts.h"
#include "art/RunnerAnimator.h"
#include "platform/core/SceneObject.h"

namespace Tarnwick::Art {

using engine::MeshKind;
using engine::SceneObject;
using engine::Vec3;

namespace {
constexpr float kDeg = 57.2957795f;
// Feet are 4.5 below the capsule centre; the hips sit 3.8 above the feet.
constexpr float kHipY = -0.7f;
constexpr float kLegLength = 3.8f;
}  // namespace

engine::SignalAnimator& BuildRunner(SceneObject& capsuleVisual) {
    SceneObject& rig = Group(capsuleVisual, "Runner", Vec3(0.f));
    RunnerAnimator& anim = rig.AddComponent<RunnerAnimator>();
    const auto hoodie = Lit(Palette::Hoodie), jeans = Lit(Palette::Jeans), skin = Lit(Palette::Skin),
               shoe = Lit(Palette::Shoe), cap = Lit(Palette::Cap), pack = Lit(Palette::Backpack),
               hair = Lit(Palette::Hair);

    // Body: the pivot of the whole figure (rolls and falls turn about it).
    SceneObject& body = Group(rig, "Body", Vec3(0.f));
    anim.SetJoint(RunnerAnimator::Body, body);

    SceneObject& spine = Group(body, "Spine", {0.f, kHipY, 0.f});
    anim.SetJoint(RunnerAnimator::Spine, spine);
    Part(spine, "Torso", MeshKind::Box, hoodie, {0.f, 1.7f, 0.f}, {3.4f, 3.4f, 2.1f});
    Part(spine, "Hood", MeshKind::Box, hoodie, {0.f, 3.3f, -0.7f}, {2.6f, 0.8f, 1.0f});
    Part(spine, "Backpack", MeshKind::Box, pack, {0.f, 1.9f, -1.5f}, {2.6f, 2.8f, 1.1f});
    Part(spine, "Backpack Pocket", MeshKind::Box, Lit(0xff8a1f), {0.f, 1.2f, -2.1f}, {1.8f, 1.1f, 0.3f});
    Part(spine, "Belt", MeshKind::Box, jeans, {0.f, 0.15f, 0.f}, {3.3f, 0.5f, 2.0f});

    SceneObject& head = Group(spine, "Head Joint", {0.f, 3.45f, 0.f});
    anim.SetJoint(RunnerAnimator::Head, head);
    Part(head, "Head", MeshKind::Box, skin, {0.f, 1.15f, 0.f}, {2.3f, 2.3f, 2.3f});
    Part(head, "Hair", MeshKind::Box, hair, {0.f, 1.5f, -0.35f}, {2.4f, 1.7f, 1.8f});
    Part(head, "Cap", MeshKind::Box, cap, {0.f, 2.45f, 0.f}, {2.5f, 0.7f, 2.5f});
    Part(head, "Cap Peak", MeshKind::Box, cap, {0.f, 2.2f, 1.6f}, {2.3f, 0.25f, 1.3f});
    // A face, so the runner looks back at the player in the menu and the shop.
    Part(head, "Eye L", MeshKind::Box, hair, {-0.5f, 1.35f, 1.16f}, {0.35f, 0.45f, 0.1f});
    Part(head, "Eye R", MeshKind::Box, hair, {0.5f, 1.35f, 1.16f}, {0.35f, 0.45f, 0.1f});
    Part(head, "Mouth", MeshKind::Box, hair, {0.f, 0.6f, 1.16f}, {0.8f, 0.15f, 0.1f});

    const RunnerAnimator::Joint shoulders[2] = {RunnerAnimator::ShoulderL, RunnerAnimator::ShoulderR};
    const RunnerAnimator::Joint elbows[2] = {RunnerAnimator::ElbowL, RunnerAnimator::ElbowR};
    const RunnerAnimator::Joint hips[2] = {RunnerAnimator::HipL, RunnerAnimator::HipR};
    const RunnerAnimator::Joint knees[2] = {RunnerAnimator::KneeL, RunnerAnimator::KneeR};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.f : 1.f;
        SceneObject& shoulder = Group(spine, "Shoulder", {side * 2.25f, 3.0f, 0.f});
        anim.SetJoint(shoulders[i], shoulder);
        Part(shoulder, "Upper Arm", MeshKind::Box, hoodie, {0.f, -0.85f, 0.f}, {1.1f, 1.9f, 1.1f});
        SceneObject& elbow = Group(shoulder, "Elbow", {0.f, -1.75f, 0.f});
        anim.SetJoint(elbows[i], elbow);
        Part(elbow, "Forearm", MeshKind::Box, hoodie, {0.f, -0.75f, 0.f}, {1.0f, 1.6f, 1.0f});
        Part(elbow, "Hand", MeshKind::Box, skin, {0.f, -1.8f, 0.f}, {0.9f, 0.7f, 0.9f});

        SceneObject& hip = Group(spine, "Hip", {side * 0.9f, 0.f, 0.f});
        anim.SetJoint(hips[i], hip);
        Part(hip, "Thigh", MeshKind::Box, jeans, {0.f, -0.95f, 0.f}, {1.4f, 2.0f, 1.5f});
        SceneObject& knee = Group(hip, "Knee", {0.f, -kLegLength * 0.5f, 0.f});
        anim.SetJoint(knees[i], knee);
        Part(knee, "Shin", MeshKind::Box, jeans, {0.f, -0.8f, 0.f}, {1.3f, 1.7f, 1.4f});
        Part(knee, "Shoe", MeshKind::Box, shoe, {0.f, -kLegLength * 0.5f + 0.25f, 0.3f}, {1.4f, 0.6f, 2.1f});
    }
    return anim;
}

RunnerPose RunnerAnimator::PoseFor(const engine::SignalAnimator& s) {
    if (s.HasSignal("dead")) return RunnerPose::Dead;
    if (s.HasSignal("crouch")) return RunnerPose::Roll;
    const bool grounded = s.HasSignal("onGround");
    if (!grounded && (s.HasSignal("jumping") || s.HasSignal("velYUp"))) return RunnerPose::Jump;
    if (!grounded && s.HasSignal("velYDown")) return RunnerPose::Fall;
    if (grounded && s.HasSignal("velZForward")) return RunnerPose::Run;
    return grounded || s.HasSignal("velZZero") ? RunnerPose::Idle : RunnerPose::Fall;
}

void RunnerAnimator::Animate(float dt) {
    m_Pose = PoseFor(*this);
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
            m_Spin += dt * 720.f;
            target[Spine] = {40.f, 0.f, 0.f};
            target[Head] = {30.f, 0.f, 0.f};
            target[HipL] = target[HipR] = {-115.f, 0.f, 0.f};
            target[KneeL] = target[KneeR] = {140.f, 0.f, 0.f};
            target[ShoulderL] = {-70.f, 0.f, 10.f};
            target[ShoulderR] = {-70.f, 0.f, -10.f};
            target[ElbowL] = target[ElbowR] = {-100.f, 0.f, 0.f};
            // The rolled capsule is shorter; the ball sits on its floor.
            bodyOffset.y = 0.4f;
            bodyScale = 0.8f;
            break;
        case RunnerPose::Dead:
            target[Body] = {-82.f, 0.f, 0.f};
            target[ShoulderL] = {-160.f, 0.f, 30.f};
            target[ShoulderR] = {-160.f, 0.f, -30.f};
            target[HipL] = {-10.f, 0.f, 10.f};
            target[HipR] = {-10.f, 0.f, -10.f};
            bodyOffset = {0.f, -3.2f, -1.f};
            break;
        case RunnerPose::Idle:
            m_Phase += dt * 1.5f;
            target[ShoulderL] = {4.f * std::sin(m_Phase), 0.f, 6.f};
            target[ShoulderR] = {-4.f * std::sin(m_Phase), 0.f, -6.f};
            target[ElbowL] = target[ElbowR] = {-15.f, 0.f, 0.f};
            break;
    }
    if (m_Pose != RunnerPose::Roll) m_Spin = 0.f;

    const float k = 1.f - std::exp(-easeRate * dt);
    for (int j = 0; j < JointCount; ++j) {
        m_Angles[j] += (target[j] - m_Angles[j]) * k;
        SceneObject* joint = m_Joints[j].Get();
        if (!joint) continue;
        engine::Quat q = glm::angleAxis(m_Angles[j].x / kDeg, Vec3(1, 0, 0)) *
                         glm::angleAxis(m_Angles[j].z / kDeg, Vec3(0, 0, 1));
        if (j == Body && m_Spin != 0.f) q = glm::angleAxis(-m_Spin / kDeg, Vec3(1, 0, 0)) * q;
        joint->SetLocalRotation(q);
    }
    m_BodyOffset += (bodyOffset - m_BodyOffset) * k;
    m_BodyScale += (bodyScale - m_BodyScale) * k;
    if (SceneObject* body = m_Joints[Body].Get()) {
        body->SetLocalPosition(m_BodyOffset);
        body->SetLocalScale(Vec3(m_BodyScale));
    }
}

}  // namespace Tarnwick::Art
