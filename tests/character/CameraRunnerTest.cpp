// The runner cameras: the gameplay camera extension, the shake service and
// the plain follow camera, on the real game scene.

#include <gtest/gtest.h>

#include <cmath>

#include "character/CameraFollow.h"
#include "character/CameraShake.h"
#include "character/InfiniteRunnerCamera.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/render/RenderSystem.h"
#include "run/RunFixture.h"

using namespace Tarnwick;
using engine::CameraStage;
using engine::CameraState;
using engine::Vec3;

namespace {
struct CameraRunnerTest : testsupport::RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        engine::VirtualCamera& cam = *Game().VirtualCameraGameplay;
        ext = cam.Owner().GetComponent<InfiniteRunnerCamera>();
        // The extension is fitted only if the scene has not done so, so the camera does not carry
        // two of them.
        if (!ext) ext = &SetupGameplayCamera(cam);
    }
    engine::VirtualCamera& Gameplay() { return *Game().VirtualCameraGameplay; }
    // The position without the shake, which offPath in a later test reads from positionCorrection.
    Vec3 CameraPosition() { return Gameplay().State().rawPosition; }
    // Runs the extension alone on a state, as the camera system would, `frames` times.
    void Drive(CameraState& state, int frames) {
        // Passing the extension's own m_ApplyAfter makes the call count; at the other stages
        // tested below it leaves the state alone. One call stands for one frame of dt seconds.
        for (int i = 0; i < frames; ++i) ext->PostPipelineStageCallback(Gameplay(), ext->m_ApplyAfter, state, dt);
    }

    // Belongs to the camera's object, not to the fixture.
    InfiniteRunnerCamera* ext = nullptr;
};

TEST_F(CameraRunnerTest, HeightHoldsInTheAirAndFollowsOnLandingOrWhileRolling) {
    const Vec3 off = ext->m_Offset;
    struct Case {
        const char* name;
        float startY;    // runner height, grounded, before
        float y;         // runner height afterwards
        bool grounded;   // afterwards
        bool rolling;    // afterwards
        float expectY;   // camera height reached after two seconds, minus the offset
    };
    const Case cases[] = {
        {"jump: airborne above the ground keeps the height", 0.f, 15.f, false, false, 0.f},
        {"falling below the last ground keeps the height", 20.f, 5.f, false, false, 20.f},
        {"landing on a roof raises the camera", 0.f, 20.f, true, false, 20.f},
        {"rolling in the air follows the runner down", 20.f, 8.f, false, true, 8.f},
        {"rolling on the ground keeps the ground height", 0.f, 0.f, true, true, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One extension serves all the cases, so the values it keeps between calls are cleared, or
        // a case would start from the camera path of the one before.
        ext->yPos = ext->xPos = 0.f;
        CameraState state;
        // The camera starts where it belongs for startY, so the first call must not move it. That
        // call also shows the extension the runner standing on this ground, the height that the
        // airborne cases then have to keep.
        state.rawPosition = {0.f, c.startY + off.y, 0.f};
        RunnerObject().SetPosition({0.f, c.startY, 0.f});
        Runner().IsGrounded = true;
        Runner().InRoll = false;
        Drive(state, 1);
        EXPECT_NEAR(state.rawPosition.y, c.startY + off.y, 1e-4f);

        RunnerObject().SetPosition({0.f, c.y, 0.f});
        Runner().IsGrounded = c.grounded;
        Runner().InRoll = c.rolling;
        float last = state.rawPosition.y;
        // In the falling case the runner drops from 20 to 5, but the goal stays 20 plus the
        // offset. In the rolling case it moves down to 8 plus the offset.
        const float goal = c.expectY + off.y;
        for (int i = 0; i < 120; ++i) {
            // Comparing distances to the goal covers cameras that rise and cameras that sink with
            // one check: the distance may shrink or stay, but not grow beyond rounding.
            Drive(state, 1);
            // Smooth: never past the goal, never back.
            EXPECT_LE(std::abs(state.rawPosition.y - goal), std::abs(last - goal) + 1e-4f);
            last = state.rawPosition.y;
        }
        EXPECT_NEAR(state.rawPosition.y, goal, 0.05f);
    }
    Runner().InRoll = false;
}

TEST_F(CameraRunnerTest, LaneChangesLagAndDistanceBehindIsRigid) {
    // A sideways step small enough to stay within the lag the view allows.
    CameraState state;
    // Starts settled behind a runner at the origin, so the movement measured below comes from the
    // step alone.
    state.rawPosition = ext->m_Offset;
    RunnerObject().SetPosition({0.f, 0.f, 0.f});
    Runner().IsGrounded = true;
    ext->xPos = 0.f;
    Drive(state, 1);
    // Sideways and forward in the same frame, so that the two axes can be told apart: z must
    // arrive at once while x lags.
    RunnerObject().SetPosition({5.f, 0.f, 300.f});
    Drive(state, 1);
    EXPECT_FLOAT_EQ(state.rawPosition.z, 300.f + ext->m_Offset.z);
    EXPECT_LT(state.rawPosition.x, 1.f);  // the first frame barely moves
    Drive(state, 17);                     // 0.3 s: one smoothing time
    EXPECT_GT(state.rawPosition.x, 1.f);
    EXPECT_LT(state.rawPosition.x, 4.5f);
    // With the 18 frames before, this makes 108 frames or 1.8 s, six smoothing times, enough for x
    // to settle.
    Drive(state, 90);
    EXPECT_NEAR(state.rawPosition.x, 5.f, 0.05f);
}

TEST_F(CameraRunnerTest, RunnerStaysInThePictureAtEveryLaneChangeSpeed) {
    struct Case {
        int width, height;
        float dodgeTime;  // the runner's lateral smoothing time, seconds
    };
    // A shorter dodge time is a faster lane change. At 0.005 s it is well below one frame of 1/60
    // s, so the runner nearly jumps across, the hardest case for a camera that lags.
    const Case cases[] = {
        {540, 960, 0.3f}, {540, 960, 0.08f}, {540, 960, 0.02f}, {540, 960, 0.005f},
        {1280, 720, 0.08f}, {1280, 720, 0.005f},
    };
    StartRun();
    StepSeconds(1.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " dodge time " << c.dodgeTime);
        engine::Application::SetScreenSize(c.width, c.height);
        Runner().DodgeTime = c.dodgeTime;
        float widest = 0.f;
        // Across the track and back, each command as soon as the last lane is reached.
        for (int command : {-1, -1, 1, 1, 1, 1, -1, -1}) {
            (command < 0 ? Runner().MoveLeft : Runner().MoveRight) = true;
            // 40 frames are about 0.67 s per command. A command beyond an outer lane leaves the
            // runner there, so the sequence covers the whole width both ways and ends in the left
            // lane, where the next case begins.
            for (int i = 0; i < 40; ++i) {
                Step(1);
                // The view has to be computed for the size set above, because the aspect ratio
                // decides how far to the side a point lands.
                const engine::ViewData view = engine::RenderSystem::ComputeView(c.width, c.height);
                const Vec3 p = RunnerObject().Position();
                // The runner's body: about 7 wide with its arms out, 9 tall.
                for (Vec3 corner : {p + Vec3(-3.5f, 0.f, 0.f), p + Vec3(3.5f, 9.f, 0.f)}) {
                    const engine::Vec4 clip = view.viewProjection * engine::Vec4(corner, 1.f);
                    // Checked before the division: a point behind the camera has a negative w and
                    // could still divide to a position that looks inside the picture.
                    ASSERT_GT(clip.w, 0.f);
                    widest = std::max(widest, std::abs(clip.x / clip.w));
                    // The picture runs from -1 to 1 after the division, so 0.95 leaves a margin of
                    // 2.5% of the width at each side.
                    ASSERT_LT(std::abs(clip.x / clip.w), 0.95f) << "frame " << i << " runner x " << p.x;
                    ASSERT_LT(std::abs(clip.y / clip.w), 0.95f) << "frame " << i;
                }
            }
        }
        // The test would prove nothing if the runner never left the middle.
        EXPECT_GT(widest, 0.3f);
    }
    engine::Application::SetScreenSize(540, 960);
}

TEST_F(CameraRunnerTest, OnAWideScreenTheRunnerIsFramedAsLargeAsInPortrait) {
    StartRun();
    StepSeconds(1.5f);
    // Sets the size, gives the camera two frames to take it up, then measures from feet to head.
    // The picture is 2 high in these units, hence the half: feet at -0.4 and head at -0.1 give a
    // share of 0.15.
    auto runnerShare = [&](int width, int height) {
        engine::Application::SetScreenSize(width, height);
        Step(2);
        const engine::ViewData view = engine::RenderSystem::ComputeView(width, height);
        const Vec3 p = RunnerObject().Position();
        const engine::Vec4 feet = view.viewProjection * engine::Vec4(p, 1.f);
        const engine::Vec4 head = view.viewProjection * engine::Vec4(p + Vec3(0.f, 9.f, 0.f), 1.f);
        return (head.y / head.w - feet.y / feet.w) * 0.5f;  // of the picture's height
    };
    const float portrait = runnerShare(540, 960);
    const float landscape = runnerShare(1280, 720);
    engine::Application::SetScreenSize(540, 960);
    EXPECT_GT(portrait, 0.12f);
    // A wide screen shows more of the world to the sides, not a smaller runner.
    EXPECT_GT(landscape, portrait * 1.2f);
}

TEST_F(CameraRunnerTest, OnlyTheChosenStageIsTouched) {
    // The runner stands far from the camera state below, so a stage that did act would visibly
    // move it.
    RunnerObject().SetPosition({20.f, 0.f, 100.f});
    for (CameraStage stage : {CameraStage::Body, CameraStage::Noise, CameraStage::Finalize}) {
        CameraState state;
        state.rawPosition = {1.f, 2.f, 3.f};
        ext->PostPipelineStageCallback(Gameplay(), stage, state, dt);
        EXPECT_EQ(state.rawPosition, Vec3(1.f, 2.f, 3.f));
    }
}

TEST_F(CameraRunnerTest, InARunTheCameraIgnoresJumpsAndFollowsLanes) {
    StartRun();
    StepSeconds(1.5f);  // the blend from the menu camera is over
    ASSERT_EQ(engine::CameraSystem::Of(world).LiveCamera(), &Gameplay());
    // Taken once the blend is over; during it the live picture would still be on its way from the
    // menu camera.
    const float height = CameraPosition().y;
    Runner().MoveUp = true;
    float apex = 0.f;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        apex = std::max(apex, RunnerObject().Position().y);
        EXPECT_NEAR(CameraPosition().y, height, 1e-3f);
        EXPECT_NEAR(CameraPosition().z, RunnerObject().Position().z + ext->m_Offset.z, 1e-3f);
    }
    // Without a real jump the steady height checked above would prove nothing.
    EXPECT_GT(apex, 15.f);

    Runner().MoveRight = true;
    StepSeconds(2.f);
    // The right lane lies at x 20; the camera has to end over it too, not somewhere between the
    // lanes.
    EXPECT_NEAR(RunnerObject().Position().x, 20.f, 0.5f);
    EXPECT_NEAR(CameraPosition().x, 20.f + ext->m_Offset.x, 0.5f);
}

TEST_F(CameraRunnerTest, ShakeHoldsThenFadesWithinASecond) {
    ASSERT_TRUE(CameraShake::Get);
    CameraShake& shake = *CameraShake::Get;
    StartRun();
    StepSeconds(1.5f);
    struct Case {
        float intensity;
        float seconds;
    };
    const Case cases[] = {{1.f, 1.f}, {2.5f, 0.5f}, {0.4f, 2.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "intensity " << c.intensity << " for " << c.seconds << " s");
        shake.ShakeIntensity = c.intensity;
        shake.ShakeCamera(c.seconds);
        // Asked for after ShakeCamera, since a shake works on the camera that is live when it
        // begins.
        engine::CameraNoise* noise = shake.Noise();
        ASSERT_NE(noise, nullptr);
        // One frame short of the full time, so that rounding in the summed frame times cannot let
        // the fade begin inside this loop: 0.5 s is 30 frames, of which 29 are checked.
        const int hold = static_cast<int>(c.seconds / dt) - 1;
        for (int i = 0; i < hold; ++i) {
            Step(1);
            ASSERT_FLOAT_EQ(noise->m_AmplitudeGain, c.intensity) << "frame " << i;
        }
        // The fade starts as the timer runs out (give or take the rounding of
        // the summed frame times), falls every frame and is gone within a second.
        Step(4);
        float last = noise->m_AmplitudeGain;
        EXPECT_LT(last, c.intensity);
        // The four steps above end about three frames into the fade. These 62 bring it to about 65
        // frames, just over the 60 of a one-second fade.
        for (int i = 0; i < 62; ++i) {
            Step(1);
            // Equal values are allowed because the gain rests at 0 for the last frames.
            EXPECT_LE(noise->m_AmplitudeGain, last);
            last = noise->m_AmplitudeGain;
        }
        EXPECT_EQ(noise->m_AmplitudeGain, 0.f);
        EXPECT_FALSE(shake.IsShaking());
    }
}

TEST_F(CameraRunnerTest, StopShakeFadesAtOnceAndTheCameraMovesOnlyWhileShaking) {
    CameraShake& shake = *CameraShake::Get;
    StartRun();
    StepSeconds(1.5f);
    // How far the shake has pushed the rendered camera off its path, in any direction.
    auto offPath = [&] {
        const engine::CameraState& out = engine::CameraSystem::Of(world).Output();
        return glm::length(out.positionCorrection);
    };
    EXPECT_EQ(offPath(), 0.f);
    shake.ShakeCamera(5.f);
    StepSeconds(0.5f);
    EXPECT_GT(offPath(), 0.f);
    shake.StopShake();
    // The shake counts as over at once, although its amplitude still needs up to a second to fade.
    EXPECT_FALSE(shake.IsShaking());
    StepSeconds(1.1f);
    EXPECT_EQ(shake.Noise()->m_AmplitudeGain, 0.f);
    // One more frame, so that the camera output is computed with the amplitude already at 0.
    Step(1);
    EXPECT_EQ(offPath(), 0.f);
}

TEST_F(CameraRunnerTest, AShakeFadesTheCameraItRaisedAfterTheLiveCameraChanges) {
    CameraShake& shake = *CameraShake::Get;
    StartRun();
    StepSeconds(1.5f);
    engine::CameraNoise* gameplayNoise = Gameplay().Noise();
    engine::CameraNoise* tunnelNoise = Game().VirtualCameraGameplayTunnel->Noise();
    ASSERT_NE(gameplayNoise, nullptr);
    ASSERT_NE(tunnelNoise, nullptr);
    struct Case {
        const char* name;
        bool shakeAgain;  // a second shake once the tunnel camera is live
    };
    const Case cases[] = {{"the shake runs out", false}, {"a second shake on the new camera", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases begin on the gameplay camera with the blend finished, so the first shake is
        // sure to raise that camera's noise and not the tunnel's.
        Game().SetGameplayCamera();
        StepSeconds(1.5f);
        // A crash right before a tunnel: the tunnel camera takes over mid-shake.
        shake.ShakeCamera(1.f);
        StepSeconds(0.5f);
        Game().SetTunnelCamera();
        Step(1);
        if (c.shakeAgain) {
            shake.ShakeCamera(3.f);
            // The new shake must raise the camera that is live now. The gameplay camera is left
            // fading, and has to be brought to 0 although the service has moved on to another one.
            EXPECT_EQ(tunnelNoise->m_AmplitudeGain, shake.ShakeIntensity);
        }
        // The first shake has about 0.5 s left here and then fades for 1 s, so it is gone after
        // 1.5 s. The second one lasts 3 s and is still at full strength.
        StepSeconds(1.6f);  // past the first shake's end and its one-second fade
        EXPECT_EQ(gameplayNoise->m_AmplitudeGain, 0.f) << "the shaken camera must not keep shaking";
        EXPECT_EQ(tunnelNoise->m_AmplitudeGain, c.shakeAgain ? shake.ShakeIntensity : 0.f);
        // For the second shake 1.6 + 2.6 = 4.2 s have then passed, more than its 3 s and the
        // one-second fade.
        StepSeconds(c.shakeAgain ? 2.6f : 0.1f);
        EXPECT_EQ(tunnelNoise->m_AmplitudeGain, 0.f);
        Game().SetGameplayCamera();
        StepSeconds(1.5f);
        // Back on the camera that was shaken first, no rest of the shake may show.
        EXPECT_EQ(glm::length(engine::CameraSystem::Of(world).Output().positionCorrection), 0.f);
    }
}

TEST_F(CameraRunnerTest, AnOriginShiftNeverJumpsThePictureEvenMidBlend) {
    // ToTunnelAndBack turns round while the first blend is running. ToGameplayAndBack lets the
    // tunnel camera settle first and then interrupts the blend away from it.
    enum class Switch { None, ToTunnel, ToTunnelAndBack, ToGameplayAndBack };
    struct Case {
        const char* name;
        Switch switches;
    };
    const Case cases[] = {
        {"gameplay camera live", Switch::None},
        {"blending to the tunnel camera", Switch::ToTunnel},
        {"interrupted blend back to the gameplay camera", Switch::ToTunnelAndBack},
        {"interrupted blend back to the tunnel camera", Switch::ToGameplayAndBack},
    };
    StartRun();
    StepSeconds(1.5f);
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    engine::CameraSystem& system = engine::CameraSystem::Of(world);
    // The picture as the player sees it: the rendered camera relative to the runner.
    auto relative = [&] { return system.Output().FinalPosition() - RunnerObject().Position(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().SetGameplayCamera();
        StepSeconds(1.5f);
        switch (c.switches) {
            case Switch::None: break;
            case Switch::ToTunnel: Game().SetTunnelCamera(); break;
            case Switch::ToTunnelAndBack:
                Game().SetTunnelCamera();
                // 20 frames are a third of a second, too short for the blend to finish, so the
                // next switch starts from a picture between two cameras.
                Step(20);
                Game().SetGameplayCamera();
                break;
            case Switch::ToGameplayAndBack:
                Game().SetTunnelCamera();
                StepSeconds(1.5f);
                Game().SetGameplayCamera();
                Step(20);
                Game().SetTunnelCamera();
                break;
        }
        Step(10);
        // Ensures that the shift falls inside a blend where the case calls for one; a blend that
        // had already ended would make it the same as the first case.
        ASSERT_EQ(system.IsBlending(), c.switches != Switch::None);
        Step(1);
        const Vec3 before = relative();
        Step(1);
        // The change in one ordinary frame is the yardstick, because during a blend the camera
        // moves relative to the runner even without a shift.
        const float usualChange = glm::length(relative() - before);
        const Vec3 last = relative();
        // The shift must be large. A camera or blend source left behind would then be off by more
        // than 100, far above the 0.5 allowed below.
        ASSERT_GT(RunnerObject().Position().z, 100.f);
        // Shifting by the runner's own z brings it back to about 0; after the next step it has
        // advanced by one frame's run.
        generator->ShiftOrigin({0.f, 0.f, RunnerObject().Position().z});
        Step(1);
        EXPECT_LT(RunnerObject().Position().z, 10.f);
        EXPECT_LT(glm::length(relative() - last), usualChange + 0.5f);
        // The shift must not cut a running blend short either.
        EXPECT_EQ(system.IsBlending(), c.switches != Switch::None);
    }
}

TEST_F(CameraRunnerTest, SpaceShakesOnlyInDevelopmentBuilds) {
    CameraShake& shake = *CameraShake::Get;
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "development" : "release");
        // Configure takes a whole Info, so the current one is read and only the build flag
        // changed.
        engine::Application::Info info = engine::Application::Get();
        info.developmentBuild = dev;
        engine::Application::Configure(info);
        auto& input = engine::InputSystem::Of(world);
        input.Queue(engine::DeviceEvent::KeyEvent(true, engine::Key::Space, world.GetTime().realTime));
        Step(1);
        // The release comes one frame after the press, so the key is down for a full frame and the
        // second round again begins with a fresh press.
        input.Queue(engine::DeviceEvent::KeyEvent(false, engine::Key::Space, world.GetTime().realTime));
        Step(1);
        EXPECT_EQ(shake.IsShaking(), dev);
        shake.StopShake();
        // Lets the fade run out, so the next round starts from a still camera.
        StepSeconds(1.1f);
    }
    engine::Application::Info info = engine::Application::Get();
    // The build flag is shared by the whole process and is left at release for the tests that
    // follow.
    info.developmentBuild = false;
    engine::Application::Configure(info);
}

TEST_F(CameraRunnerTest, FollowCameraKeepsItsOffsetSmoothsHeightAndFollowsTheOrigin) {
    engine::SceneObject& target = world.CreateObject("Target");
    target.SetPosition({0.f, 0.f, 0.f});
    engine::SceneObject& camObj = world.CreateObject("Follow Camera");
    camObj.AddComponent<engine::OriginShiftExempt>();
    camObj.SetPosition({0.f, 30.f, -50.f});
    CameraFollow& follow = camObj.AddComponent<CameraFollow>();
    follow.target = target;
    Step(1);
    // The offset is not set by hand: the first frame takes it from where the camera stands
    // relative to its target.
    EXPECT_EQ(follow.offset, Vec3(0.f, 30.f, -50.f));

    target.SetPosition({20.f, 40.f, 500.f});  // nothing under it: follow its own height
    Step(1);
    EXPECT_FLOAT_EQ(camObj.Position().x, 20.f);
    // x and z follow without lag: 500 - 50 = 450 in the same frame.
    EXPECT_FLOAT_EQ(camObj.Position().z, 450.f);
    const float firstStep = camObj.Position().y - 30.f;
    // The height goal is 40 + 30 = 70, so 40 remain. A frame covers dt * speedFollow of what
    // remains, which makes the camera slow down as it gets closer.
    EXPECT_NEAR(firstStep, 40.f * dt * follow.speedFollow, 1e-3f);
    StepSeconds(2.f);
    EXPECT_NEAR(camObj.Position().y, 70.f, 0.1f);

    // A shift moves the camera back by the shift.
    const Vec3 before = camObj.Position();
    // The event is raised directly and the generator moves nothing, so the camera has to be
    // listening for it. No step follows: the move must be complete when Invoke returns.
    engine::SegmentGenerator::OnOriginShift.Invoke(Vec3(0.f, 0.f, 2000.f));
    EXPECT_EQ(camObj.Position(), before - Vec3(0.f, 0.f, 2000.f));
}

}  // namespace
