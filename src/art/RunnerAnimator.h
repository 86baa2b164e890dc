#pragma once
// Poses the blocky runner from the animation signals of the frame:
//   running      "velZForward" with "onGround"
//   idle         "onGround" without forward motion
//   jumping      "jumping" / "velYUp"
//   falling      "velYDown" without "onGround"
//   rolling      "crouch" (a slide on the hip, low and the right way up)
//   stumbling    "stumble" (a brief stagger back, arms thrown out)
//   crashed      "dead" (thrown back onto its side, with an impact burst)
// Joints ease toward the pose of the frame, so changes never snap.

#include <array>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/SignalAnimator.h"

namespace engine {
class ParticleBurst;
class SceneObject;
}

namespace Tarnwick::Art {

enum class RunnerPose { Idle, Run, Jump, Fall, Roll, Stumble, Dead };

class RunnerAnimator : public engine::SignalAnimator {
public:
    enum Joint { Body, Spine, Head, ShoulderL, ShoulderR, ElbowL, ElbowR, HipL, HipR, KneeL, KneeR, JointCount };

    float strideRate = 2.3f;  // run cycles per second
    float easeRate = 16.f;    // per second; higher follows the pose faster

    RunnerAnimator();

    RunnerPose Pose() const { return m_Pose; }
    // The pose the signals of a frame ask for (what Animate uses).
    static RunnerPose PoseFor(const engine::SignalAnimator& signals);
    void SetJoint(Joint joint, engine::SceneObject& object) {
        m_Joints[joint] = &object;
        m_Posed = false;
    }
    // Streaks behind the feet, drawn out along Z while running.
    void SetTrail(engine::SceneObject& object) { m_Trail = &object; }
    // Bursts played once as a crash begins.
    void SetImpact(engine::ParticleBurst& burst, engine::ParticleBurst& sparks) {
        m_Impact = &burst;
        m_ImpactSparks = &sparks;
    }
    engine::ParticleBurst* ImpactBurst() const { return m_Impact.Get(); }

protected:
    void Animate(float deltaTime) override;

private:
    // The signals the pose is chosen from, by number (looked up once).
    enum Signal { Dead, Crouch, Stumble, OnGround, Jumping, VelYUp, VelYDown, VelZForward, VelZZero, SignalCount };
    template <class Has>
    static RunnerPose Choose(const Has& has);
    std::array<int, SignalCount> m_SignalIds{};
    std::array<engine::Ref<engine::SceneObject>, JointCount> m_Joints;
    std::array<engine::Vec3, JointCount> m_Angles{};  // current Euler degrees
    engine::Vec3 m_BodyOffset{0.f};
    float m_BodyScale = 1.f;
    engine::Ref<engine::SceneObject> m_Trail;
    float m_TrailScale = 0.f;
    float m_Phase = 0.f;
    float m_StaggerClock = 0.f;  // seconds into the stumble on show
    bool m_Posed = false;  // every joint set once
    RunnerPose m_Pose = RunnerPose::Idle;
    RunnerPose m_LastPose = RunnerPose::Idle;
    engine::Ref<engine::ParticleBurst> m_Impact;
    engine::Ref<engine::ParticleBurst> m_ImpactSparks;
};

}  // namespace Tarnwick::Art
