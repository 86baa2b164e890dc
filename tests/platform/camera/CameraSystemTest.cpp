// The virtual camera system: who is live, how it blends, what reaches the
// rendering camera, extensions and noise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraExtension.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/AllocationCounter.h"
#include "support/Frames.h"

namespace {
using namespace engine;
using testsupport::StepFrames;

class CameraSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& obj = world.CreateObject("Main Camera");
        main = &obj.AddComponent<Camera>();
    }
    // The priority is set after the component is added, so the camera first exists with its
    // default priority. The returned reference belongs to the world's object.
    VirtualCamera& Vcam(const char* name, Vec3 position, int priority) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(position);
        VirtualCamera& v = o.AddComponent<VirtualCamera>();
        v.SetPriority(priority);
        return v;
    }
    // Reads the pose of the object that holds the real Camera, which is where the virtual cameras'
    // result ends up after a frame.
    Vec3 Rendered() const { return main->Owner().Position(); }

    World world;
    Camera* main = nullptr;
};

TEST_F(CameraSystemTest, LiveCameraIsHighestPriorityAndTheLatestRaisedWinsATie) {
    struct Case {
        const char* name;
        int a, b, c;     // priorities set in this order
        int raiseLater;  // -1 none, else the index raised to 20 after all were set
        int expected;
    };
    const Case cases[] = {
        {"distinct priorities", 0, 10, 5, -1, 1},
        {"all equal: the last enabled", 3, 3, 3, -1, 2},
        {"raised above the others", 10, 0, 0, 2, 2},
        {"negative priorities still pick the highest", -5, -1, -3, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps the cameras of earlier cases out of the contest.
        World w;
        std::vector<VirtualCamera*> cams;
        for (int p : {c.a, c.b, c.c}) {
            VirtualCamera& v = w.CreateObject("v").AddComponent<VirtualCamera>();
            v.SetPriority(p);
            cams.push_back(&v);
        }
        // In the third case the priorities 10, 0, 0 become 10, 0, 20, so index 2 takes over from
        // index 0.
        if (c.raiseLater >= 0) cams[static_cast<std::size_t>(c.raiseLater)]->SetPriority(20);
        w.Frame(1.f / 60.f);
        EXPECT_EQ(CameraSystem::Of(w).LiveCamera(), cams[static_cast<std::size_t>(c.expected)]);
    }
}

TEST_F(CameraSystemTest, RenderingCameraCutsToTheFirstLiveCameraAndFollowsIt) {
    VirtualCamera& a = Vcam("A", {0.f, 20.f, -40.f}, 10);
    world.Frame(1.f / 60.f);
    EXPECT_EQ(Rendered(), Vec3(0.f, 20.f, -40.f));
    // Moving the live camera's object is not a switch, so the rendering camera must be there after
    // one frame with no blend.
    a.Owner().SetPosition({5.f, 20.f, 100.f});
    world.Frame(1.f / 60.f);
    EXPECT_EQ(Rendered(), Vec3(5.f, 20.f, 100.f));
    EXPECT_FALSE(CameraSystem::Of(world).IsBlending());
}

// The camera system outlives scene loads; a new scene's first camera must not
// blend in from where the unloaded scene's camera last looked.
TEST_F(CameraSystemTest, ANewScenesFirstCameraCutsInsteadOfBlendingFromTheOldScene) {
    // Without this the scene load would take the rendering camera with it, and main would point at
    // a destroyed object.
    world.MakePersistent(main->Owner());
    world.RegisterScene("Run", [this](World&) { Vcam("Gameplay", {0.f, 20.f, 1000.f}, 10); });
    world.RegisterScene("Menu", [this](World&) { Vcam("Menu", {0.f, 30.f, -40.f}, 10); });
    world.LoadSceneNow("Run");
    StepFrames(world, 3);
    // The old view must really be far away, otherwise a blend from it could go unnoticed in the
    // last check.
    ASSERT_EQ(Rendered(), Vec3(0.f, 20.f, 1000.f));
    world.LoadScene("Menu");
    world.Frame(1.f / 60.f);  // the load happens at the end of this frame
    // This is the first frame in which the menu's camera exists from the start, so it is the one
    // that must cut.
    world.Frame(1.f / 60.f);
    EXPECT_FALSE(CameraSystem::Of(world).IsBlending());
    EXPECT_EQ(Rendered(), Vec3(0.f, 30.f, -40.f));
}

TEST_F(CameraSystemTest, SwitchingBlendsOverTheBlendTimeEvenWhilePaused) {
    VirtualCamera& a = Vcam("A", {0.f, 0.f, 0.f}, 10);
    VirtualCamera& b = Vcam("B", {100.f, 0.f, 0.f}, 0);
    CameraSystem& system = CameraSystem::Of(world);
    system.defaultBlendTime = 1.f;
    world.Frame(1.f / 60.f);
    ASSERT_EQ(system.LiveCamera(), &a);

    // The time scale is global, so it is put back at the end. Between here and there only EXPECT
    // is used, because a failing ASSERT would return early and leave time stopped for later tests.
    Time::SetTimeScale(0.f);  // blends run on real time
    b.SetPriority(20);
    a.SetPriority(0);
    world.Frame(1.f / 60.f);
    EXPECT_EQ(system.LiveCamera(), &b);
    EXPECT_TRUE(system.IsBlending());
    // The frame that notices the switch starts the blend at weight zero, so the picture is still
    // at A.
    EXPECT_NEAR(Rendered().x, 0.f, 1e-3f);

    // 30 frames of 1/60 s are half of the 1 s blend. An ease that is symmetric about its middle
    // gives 0.5 there, hence x = 50.
    StepFrames(world, 30);  // half way: eased, so exactly the middle
    EXPECT_NEAR(Rendered().x, 50.f, 1.f);
    float last = Rendered().x;
    for (int i = 0; i < 29; ++i) {
        world.Frame(1.f / 60.f);
        // The eased position may slow down but must not step back; the small slack covers float
        // rounding.
        EXPECT_GE(Rendered().x, last - 1e-4f);
        last = Rendered().x;
    }
    // 30 + 29 + 2 = 61 frames since the switch, just past the 60 that the blend lasts, so rounding
    // in the summed time cannot leave it unfinished.
    StepFrames(world, 2);
    EXPECT_FALSE(system.IsBlending());
    EXPECT_NEAR(Rendered().x, 100.f, 1e-3f);
    Time::SetTimeScale(1.f);
}

// The outgoing side must be read from the live object each frame, not frozen at the switch. With a
// frozen start at z = 0, the half-way frame would show about 150 when both cameras are at 300.
TEST_F(CameraSystemTest, BlendTracksAMovingOutgoingCamera) {
    VirtualCamera& a = Vcam("A", {0.f, 0.f, 0.f}, 10);
    VirtualCamera& b = Vcam("B", {0.f, 0.f, 0.f}, 0);
    CameraSystem::Of(world).defaultBlendTime = 1.f;
    world.Frame(1.f / 60.f);
    b.SetPriority(20);
    world.Frame(1.f / 60.f);
    // Both move forward together: the blend must not lag behind them.
    for (int i = 0; i < 30; ++i) {
        const float z = static_cast<float>(i + 1) * 10.f;
        a.Owner().SetPosition({0.f, 0.f, z});
        b.Owner().SetPosition({0.f, 0.f, z});
        world.Frame(1.f / 60.f);
        EXPECT_NEAR(Rendered().z, z, 1e-3f);
    }
}

TEST_F(CameraSystemTest, ForcedPositionMovesWithoutABlend) {
    VirtualCamera& a = Vcam("A", {0.f, 20.f, 500.f}, 10);
    world.Frame(1.f / 60.f);
    const unsigned before = a.ForcedVersion();
    // Forcing moves the camera 2000 units along z in one step. The version goes up by one per
    // call, which lets others tell a jump from ordinary movement.
    a.ForceCameraPosition({0.f, 20.f, -1500.f}, IdentityQuat());
    world.Frame(1.f / 60.f);
    EXPECT_EQ(a.ForcedVersion(), before + 1);
    EXPECT_EQ(Rendered(), Vec3(0.f, 20.f, -1500.f));
    EXPECT_FALSE(CameraSystem::Of(world).IsBlending());
}

TEST_F(CameraSystemTest, AnOriginShiftCarriesAnInterruptedBlendAlong) {
    VirtualCamera& a = Vcam("A", {0.f, 0.f, 0.f}, 10);
    VirtualCamera& b = Vcam("B", {100.f, 0.f, 0.f}, 0);
    VirtualCamera& c = Vcam("C", {0.f, 100.f, 0.f}, 0);
    CameraSystem& system = CameraSystem::Of(world);
    system.defaultBlendTime = 1.f;
    world.Frame(1.f / 60.f);
    b.SetPriority(20);
    // A quarter of the way from A to B, so the picture lies between the two and matches no
    // camera's own position.
    StepFrames(world, 15);
    c.SetPriority(30);  // mid-blend: the new blend starts from what is on screen
    StepFrames(world, 10);
    ASSERT_TRUE(system.IsBlending());
    const Vec3 before = Rendered();
    // Some of B's x offset must still be on screen, which shows that the second blend set out from
    // the interrupted one and not from A.
    ASSERT_GT(before.x, 1.f);

    const Vec3 delta{0.f, 0.f, 500.f};
    // The objects and the camera system are shifted separately. ShiftOrigin takes the offset that
    // was subtracted from the world, so both must be given the same delta, and both before the
    // next frame runs.
    for (VirtualCamera* v : {&a, &b, &c}) v->Owner().SetPosition(v->Owner().Position() - delta);
    system.ShiftOrigin(delta);
    // The stored output is moved at once, without waiting for a frame: 0 - 500 = -500.
    EXPECT_NEAR(system.Output().rawPosition.z, -500.f, 1e-3f);
    world.Frame(1.f / 60.f);
    EXPECT_TRUE(system.IsBlending());
    EXPECT_NEAR(Rendered().z, -500.f, 1e-3f);
    // Across the shift the blend moves on by one frame's worth, no more.
    EXPECT_LT(glm::length(Rendered() + delta - before), 10.f);
}

// Records the stages and moves the raw position after the aim stage.
class StageRecorder : public CameraExtension {
public:
    // Grows by one entry for each callback and is not cleared between frames.
    std::vector<CameraStage> stages;
    // The push is applied in the callback for this one stage, so it happens once per frame.
    CameraStage applyAfter = CameraStage::Aim;
    Vec3 push{0.f, 0.f, 1.f};
    void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
        stages.push_back(stage);
        if (stage == applyAfter) state.rawPosition += push;
    }
};

TEST_F(CameraSystemTest, ExtensionsRunAfterEveryStageAndTheirRawPoseCarriesOver) {
    VirtualCamera& a = Vcam("A", {0.f, 0.f, 0.f}, 10);
    StageRecorder& ext = a.Owner().AddComponent<StageRecorder>();
    world.Frame(1.f / 60.f);
    const std::vector<CameraStage> once = {CameraStage::Body, CameraStage::Aim, CameraStage::Noise, CameraStage::Finalize};
    // Compared after exactly one frame, since further frames would append the same four stages
    // again.
    EXPECT_EQ(ext.stages, once);
    StepFrames(world, 4);
    // Five pushes accumulate because the raw pose is written back each frame.
    EXPECT_NEAR(a.Owner().Position().z, 5.f, 1e-5f);
    EXPECT_NEAR(Rendered().z, 5.f, 1e-5f);

    // A disabled extension adds no further push, but the five already written into the object's
    // position remain.
    ext.SetEnabled(false);
    world.Frame(1.f / 60.f);
    EXPECT_NEAR(Rendered().z, 5.f, 1e-5f);
}

TEST_F(CameraSystemTest, LookAtAimsTheCamera) {
    VirtualCamera& a = Vcam("A", {0.f, 10.f, 0.f}, 10);
    SceneObject& target = world.CreateObject("target");
    // The target is level with the camera and straight along +x, so the aim is a pure quarter
    // turn: local forward +z must end up as world +x.
    target.SetPosition({50.f, 10.f, 0.f});
    a.lookAt = target;
    world.Frame(1.f / 60.f);
    const Vec3 forward = main->Owner().Rotation() * Vec3(0.f, 0.f, 1.f);
    EXPECT_NEAR(forward.x, 1.f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.f, 1e-4f);
}

TEST_F(CameraSystemTest, NoiseIsSilentAtZeroGainAndScalesWithGain) {
    VirtualCamera& a = Vcam("A", {0.f, 0.f, 0.f}, 10);
    CameraNoise& noise = a.Owner().AddComponent<CameraNoise>();
    noise.m_AmplitudeGain = 0.f;
    StepFrames(world, 30);
    EXPECT_EQ(Rendered(), Vec3(0.f));
    // Compare this with the rendered position: noise is added to what is shown, while the object
    // keeps the pose that the next frame starts from.
    EXPECT_EQ(a.Owner().Position(), Vec3(0.f));  // noise never feeds back into the raw pose

    struct Case {
        float gain;
    };
    const Case cases[] = {{0.5f}, {1.f}, {3.f}};
    Vec3 unitPos, unitRot;
    noise.m_AmplitudeGain = 1.f;
    // No frame runs between this sample and those in the loop, so the noise is read at the same
    // moment and the gain is the one thing that differs.
    noise.Sample(unitPos, unitRot);
    // If the sample were all zeros, the scaling checks below would hold for any gain.
    ASSERT_GT(glm::length(unitPos) + glm::length(unitRot), 0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        noise.m_AmplitudeGain = c.gain;
        Vec3 p, r;
        noise.Sample(p, r);
        EXPECT_NEAR(p.x, unitPos.x * c.gain, 1e-5f);
        EXPECT_NEAR(p.y, unitPos.y * c.gain, 1e-5f);
        EXPECT_NEAR(r.z, unitRot.z * c.gain, 1e-5f);
    }
    noise.m_AmplitudeGain = 1.f;
    StepFrames(world, 10);
    // With gain 1 the shake shows in the picture, yet the camera's own object stays exactly at the
    // origin.
    EXPECT_GT(glm::length(Rendered()), 0.f);
    EXPECT_EQ(a.Owner().Position(), Vec3(0.f));
}

// Follows a target with a little smoothing, the way the runner cameras do.
class Smoother : public CameraExtension {
public:
    // SmoothDamp updates this by reference and needs it again next frame, so it has to be a member
    // and each camera needs its own Smoother.
    Vec3 velocity{0.f};
    void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float dt) override {
        // Works on the raw position, which is written back to the object, so each frame goes on
        // from where the last one ended.
        if (stage == CameraStage::Aim) state.rawPosition = SmoothDamp(state.rawPosition, {20.f, 10.f, 0.f}, velocity, 0.3f, dt);
    }
};

TEST_F(CameraSystemTest, FramesAllocateNothingWhileFollowingShakingAndBlending) {
    VirtualCamera& a = Vcam("A", {0.f, 0.f, 0.f}, 10);
    VirtualCamera& b = Vcam("B", {100.f, 0.f, 0.f}, 0);
    VirtualCamera& c = Vcam("C", {0.f, 100.f, 0.f}, 0);
    a.Owner().AddComponent<Smoother>();
    a.Owner().AddComponent<CameraNoise>().m_AmplitudeGain = 1.5f;
    b.Owner().AddComponent<CameraNoise>().m_AmplitudeGain = 0.5f;
    SceneObject& target = world.CreateObject("target");
    c.lookAt = target;
    CameraSystem& system = CameraSystem::Of(world);
    // Two frames before counting starts let one-time setup do its allocating.
    StepFrames(world, 2);
    VirtualCamera* order[] = {&b, &c, &a, &c, &b};
    int raised = 0;
    int blendingFrames = 0;
    // Declared after the scene is built, so creating objects and components is left out of the
    // count.
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 400; ++i) {
        // Every 25 frames another camera goes live, so blends are both
        // finished and interrupted along the way.
        if (i % 25 == 0) order[static_cast<std::size_t>(i / 25) % 5]->SetPriority(100 + ++raised);
        // The shift is part of what must not allocate.
        if (i == 200) system.ShiftOrigin({0.f, 0.f, 50.f});
        target.SetPosition({0.f, 0.f, static_cast<float>(i)});
        world.Frame(1.f / 60.f);
        blendingFrames += system.IsBlending() ? 1 : 0;
    }
    EXPECT_EQ(counter.Count(), 0u);
    // Shows that the zero above was measured mostly while blending, not on idle frames.
    EXPECT_GT(blendingFrames, 300);
}

TEST(PerlinNoise, ZeroAtLatticePointsBoundedAndContinuous) {
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        // The loop starts at x = 0 and takes 4000 steps of 0.005, which walks up to x = 20.
        float prev = PerlinNoise1D(0.f, seed);
        float maxAbs = 0.f;
        for (int i = 1; i <= 4000; ++i) {
            const float x = static_cast<float>(i) * 0.005f;
            const float v = PerlinNoise1D(x, seed);
            maxAbs = std::max(maxAbs, std::abs(v));
            // A change of 0.05 over a step of 0.005 allows a slope of up to 10, so only a real
            // break between neighbouring cells trips it.
            EXPECT_LT(std::abs(v - prev), 0.05f) << "jump at " << x;
            prev = v;
        }
        EXPECT_LE(maxAbs, 1.01f);
        EXPECT_GT(maxAbs, 0.2f);  // not flat
        // Negative integers are checked too, since the walk above covers only x from 0 up.
        for (int k = -3; k <= 3; ++k) EXPECT_NEAR(PerlinNoise1D(static_cast<float>(k), seed), 0.f, 1e-6f);
    }
    // Seeds are compared half-way between integers, because at an integer both would give 0.
    EXPECT_NE(PerlinNoise1D(0.5f, 1u), PerlinNoise1D(0.5f, 2u));
}

// Names a point as the camera's focus each frame, as a follow extension does.
class FocusOn : public CameraExtension {
public:
    Vec3 point{0.f};
    void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
        if (stage != CameraStage::Aim) return;
        state.focus = point;
        state.hasFocus = true;
    }
};

// A blend from a camera facing the subject to one behind it, as from the menu
// into a run: cut across, the halfway camera looks off to the side; framing
// a common point, every frame of the blend keeps it ahead of the lens.
TEST_F(CameraSystemTest, BlendBetweenCamerasFramingOnePointKeepsItInView) {
    struct Case {
        const char* name;
        bool focus;
        float worstAngle;  // degrees between the view and the point, at most (or at least, cut across)
    };
    const Case cases[] = {{"framing a point: swings around it", true, 20.f}, {"no point: cuts across", false, 40.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        const Vec3 subject(0.f, 5.f, 0.f);
        auto make = [&](const char* name, Vec3 at, int priority) -> VirtualCamera& {
            SceneObject& o = w.CreateObject(name);
            o.SetPosition(at);
            // Not aimed straight at the subject: the gameplay camera looks ahead of it.
            o.SetRotation(LookRotation(subject + Vec3(0.f, 0.f, at.z < 0.f ? 12.f : 0.f) - at));
            VirtualCamera& v = o.AddComponent<VirtualCamera>();
            v.SetPriority(priority);
            if (c.focus) o.AddComponent<FocusOn>().point = subject;
            return v;
        };
        VirtualCamera& front = make("Front", {-14.f, 9.f, 30.f}, 10);
        VirtualCamera& behind = make("Behind", {0.f, 24.f, -44.f}, 0);
        CameraSystem::Of(w).defaultBlendTime = 1.f;
        w.Frame(1.f / 60.f);
        behind.SetPriority(20);
        front.SetPriority(0);
        float worst = 0.f;
        for (int i = 0; i < 62; ++i) {
            w.Frame(1.f / 60.f);
            const CameraState& out = CameraSystem::Of(w).Output();
            const Vec3 view = out.FinalOrientation() * Vec3(0.f, 0.f, 1.f);
            const Vec3 toSubject = glm::normalize(subject - out.FinalPosition());
            worst = std::max(worst, glm::degrees(std::acos(std::clamp(glm::dot(view, toSubject), -1.f, 1.f))));
        }
        EXPECT_FALSE(CameraSystem::Of(w).IsBlending());
        EXPECT_NEAR(CameraSystem::Of(w).Output().FinalPosition().z, -44.f, 1e-3f) << "the blend ends on the new camera exactly";
        if (c.focus) EXPECT_LT(worst, c.worstAngle);
        else EXPECT_GT(worst, c.worstAngle);
    }
}

// A camera that holds still is not written again, so nothing below or
// reading it sees a move; one whose parent moves is written, and lands on
// the pose its pipeline asked for, as does one moved from outside.
TEST_F(CameraSystemTest, AStillCameraIsNotRewrittenButAMovedParentIsFollowed) {
    SceneObject& rig = world.CreateObject("Rig");
    rig.SetPosition({5.f, 0.f, 0.f});
    SceneObject& o = world.CreateObject("Still", &rig);
    o.SetPosition({5.f, 3.f, -10.f});
    VirtualCamera& v = o.AddComponent<VirtualCamera>();
    v.SetPriority(10);
    StepFrames(world, 2);
    const std::uint32_t vcamVersion = o.TransformVersion();
    const std::uint32_t mainVersion = main->Owner().TransformVersion();
    StepFrames(world, 3);
    EXPECT_EQ(o.TransformVersion(), vcamVersion);
    EXPECT_EQ(main->Owner().TransformVersion(), mainVersion);
    EXPECT_EQ(Rendered(), Vec3(5.f, 3.f, -10.f));

    // The rig moves: the camera keeps the world pose it computes (its own).
    rig.SetPosition({9.f, 0.f, 0.f});
    StepFrames(world, 1);
    EXPECT_NEAR(glm::distance(o.Position(), Vec3(9.f, 3.f, -10.f)), 0.f, 1e-5f)
        << "without a follow target the pipeline starts from where the object is";
    EXPECT_NEAR(glm::distance(Rendered(), Vec3(9.f, 3.f, -10.f)), 0.f, 1e-5f);

    // Something else moves the rendering camera: the next frame puts it back.
    main->Owner().SetPosition({0.f, 100.f, 0.f});
    StepFrames(world, 1);
    EXPECT_NEAR(glm::distance(Rendered(), Vec3(9.f, 3.f, -10.f)), 0.f, 1e-5f);

    // Following a target that stands still, the asked-for world pose stays
    // the same while the rig moves under it: the camera must still be
    // rewritten, or it would ride along with the rig.
    SceneObject& target = world.CreateObject("Target");
    v.follow = &target;
    v.followOffset = {0.f, 2.f, -6.f};
    StepFrames(world, 1);
    rig.SetPosition({-20.f, 4.f, 0.f});
    StepFrames(world, 1);
    EXPECT_NEAR(glm::distance(o.Position(), Vec3(0.f, 2.f, -6.f)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(Rendered(), Vec3(0.f, 2.f, -6.f)), 0.f, 1e-5f);

    // A follow target that moves moves the camera every frame.
    for (int i = 1; i <= 3; ++i) {
        target.SetPosition({0.f, 0.f, 10.f * static_cast<float>(i)});
        StepFrames(world, 1);
        EXPECT_NEAR(glm::distance(Rendered(), Vec3(0.f, 2.f, 10.f * static_cast<float>(i) - 6.f)), 0.f, 1e-4f);
    }
}

// Frames a target from a fixed offset, keeping nothing between frames; it
// says it poses alone only when told to, so two worlds can run the same
// script with and without the waiting.
class FramesTarget : public CameraExtension {
public:
    Ref<SceneObject> target;
    Vec3 offset{0.f, 0.f, -5.f};
    bool alone = true;
    int runs = 0;
    bool PosesAlone() const override { return alone && target; }
    void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
        if (stage != CameraStage::Aim || !target) return;
        ++runs;
        state.rawPosition = target->Position() + offset;
        state.rawOrientation = LookRotation(-offset);
        state.focus = target->Position();
        state.hasFocus = true;
    }
};

TEST_F(CameraSystemTest, ACameraThatPosesAloneWaitsUnseenUntilItIsLiveOrBlendedFrom) {
    struct Case {
        const char* name;
        bool alone;
        bool child;  // something hangs from the camera's object and would see it move
        bool waits;
    };
    const Case cases[] = {
        {"posing alone: left alone while unseen", true, false, true},
        {"an extension that may keep state: run every frame", false, false, false},
        {"a child on the camera: run every frame", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& target = w.CreateObject("Target");
        w.CreateObject("Plain").AddComponent<VirtualCamera>().SetPriority(10);
        SceneObject& o = w.CreateObject("Framing");
        o.SetPosition({1.f, 2.f, 3.f});
        VirtualCamera& v = o.AddComponent<VirtualCamera>();
        FramesTarget& ext = o.AddComponent<FramesTarget>();
        ext.target = &target;
        ext.alone = c.alone;
        if (c.child) w.CreateObject("Child", &o);
        for (int i = 1; i <= 5; ++i) {
            target.SetPosition({0.f, 0.f, 10.f * static_cast<float>(i)});
            w.Frame(1.f / 60.f);
        }
        EXPECT_EQ(ext.runs, c.waits ? 0 : 5);
        if (c.waits) {
            EXPECT_EQ(o.Position(), Vec3(1.f, 2.f, 3.f)) << "its object is left where it was";
        }
        // Raised: worked out on the frame it goes live, from where the target is now.
        target.SetPosition({0.f, 0.f, 70.f});
        v.SetPriority(20);
        w.Frame(1.f / 60.f);
        EXPECT_EQ(CameraSystem::Of(w).LiveCamera(), &v);
        EXPECT_EQ(v.State().rawPosition, Vec3(0.f, 0.f, 65.f));
        EXPECT_EQ(o.Position(), Vec3(0.f, 0.f, 65.f));
    }
}

TEST_F(CameraSystemTest, WaitingCamerasGiveTheSameFramesBlendsAndInterruptedBlendsBitForBit) {
    // Two worlds, one script: in the first both framing cameras wait while
    // unseen, in the second they run every frame. What reaches the rendering
    // camera must not differ by a bit on any frame.
    struct Rig {
        World w;
        SceneObject* target = nullptr;
        VirtualCamera* a = nullptr;
        VirtualCamera* b = nullptr;
        Camera* main = nullptr;
        explicit Rig(bool wait) {
            main = &w.CreateObject("Main").AddComponent<Camera>();
            target = &w.CreateObject("Target");
            for (VirtualCamera** cam : {&a, &b}) {
                SceneObject& o = w.CreateObject("Framing");
                *cam = &o.AddComponent<VirtualCamera>();
                FramesTarget& ext = o.AddComponent<FramesTarget>();
                ext.target = target;
                ext.alone = wait;
                ext.offset = cam == &a ? Vec3(-8.f, 4.f, -12.f) : Vec3(10.f, 6.f, 20.f);
            }
            CameraSystem::Of(w).defaultBlendTime = 0.5f;
            a->SetPriority(10);
        }
        void Frame(int i) {
            target->SetPosition({std::sin(0.1f * static_cast<float>(i)) * 5.f, 0.f, 3.f * static_cast<float>(i)});
            // b goes live, a takes over again half way through the blend, then b again for good.
            if (i == 20) b->SetPriority(20);
            if (i == 35) a->SetPriority(30);
            if (i == 80) b->SetPriority(40);
            w.Frame(1.f / 60.f);
        }
    };
    Rig waiting(true), running(false);
    for (int i = 0; i < 140; ++i) {
        waiting.Frame(i);
        running.Frame(i);
        SCOPED_TRACE(i);
        const CameraState& x = CameraSystem::Of(waiting.w).Output();
        const CameraState& y = CameraSystem::Of(running.w).Output();
        ASSERT_EQ(std::memcmp(&x.rawPosition, &y.rawPosition, sizeof x.rawPosition), 0);
        ASSERT_EQ(std::memcmp(&x.rawOrientation, &y.rawOrientation, sizeof x.rawOrientation), 0);
        ASSERT_EQ(std::memcmp(&x.focus, &y.focus, sizeof x.focus), 0);
        const Vec3 p = waiting.main->Owner().Position(), q = running.main->Owner().Position();
        ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0);
    }
    // And the waiting did happen: fewer runs in the first world.
    EXPECT_LT(waiting.a->Owner().GetComponent<FramesTarget>()->runs + waiting.b->Owner().GetComponent<FramesTarget>()->runs,
              running.a->Owner().GetComponent<FramesTarget>()->runs + running.b->Owner().GetComponent<FramesTarget>()->runs);
}

}  // namespace
