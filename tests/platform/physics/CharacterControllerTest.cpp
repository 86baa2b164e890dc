/*
 * Drives a capsule mover against simple shapes and checks where it ends up, which collision flags
 * it collected and whether it counts as grounded. Most tests build a fresh TestScene per case, set
 * a velocity on the runner's driver and step the world, so gravity and movement go through one
 * Move call per frame. Others disable the driver or add a bare controller and call Move
 * themselves, which gives exact displacements. The runner's position is at its feet on the
 * capsule's axis, so its front, back and flanks lie kRadius away, and expected wall contacts are
 * offset by that much.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsTestScene.h"

namespace {

using engine::CollisionFlags;
using engine::Vec3;
using physicstest::Has;
using physicstest::kRadius;
using physicstest::TestScene;

// Labels a case in failure output. The frame time is printed as a rounded fraction, so 1.f / 60
// reads as "1/60" rather than a long decimal.
std::string Describe(float speed, float dt, float thickness, float gap) {
    return "speed " + std::to_string(speed) + " dt 1/" + std::to_string(std::lround(1.f / dt)) + " thickness " +
           std::to_string(thickness) + " gap " + std::to_string(gap);
}

// The core promise: at every run speed and frame time the runner meets, a
// wall two units thick or more stops it, however little of the wall a single
// frame's displacement would have touched.
TEST(CharacterControllerTest, NeverTunnelsThroughWallsAhead) {
    const float speeds[] = {110.f, 165.f, 220.f};
    const float frameTimes[] = {1.f / 60, 1.f / 30, 1.f / 20, 1.f / 10, 1.f / 3};
    const float thicknesses[] = {2.f, 2.5f, 4.f};
    const float gaps[] = {10.f, 37.3f, 71.9f};
    for (float speed : speeds) {
        for (float dt : frameTimes) {
            for (float thickness : thicknesses) {
                for (float gap : gaps) {
                    SCOPED_TRACE(Describe(speed, dt, thickness, gap));
                    TestScene s;
                    s.Ground();
                    // The runner starts at z = 0 with its front at kRadius, so gap is the free
                    // distance the front can travel before contact.
                    const float wallFront = kRadius + gap;
                    s.Box("Wall", Vec3(0.f, 10.f, wallFront + thickness * 0.5f), Vec3(60.f, 20.f, thickness));
                    auto& runner = s.Runner(Vec3(0.f));
                    runner.velocity = Vec3(0.f, 0.f, speed);
                    // Enough frames to reach the wall and then push against it for several more.
                    // At 220 and 1/3 s a step is 73.3 units, so a gap of 10 gives ceil(230 / 73.3)
                    // + 2 = 6 frames. The very first step would put the whole capsule behind a
                    // 2-unit wall if only its end position were tested.
                    const int frames = static_cast<int>(std::ceil((gap + 3.f * speed * dt) / (speed * dt))) + 2;
                    s.Frames(frames, dt);
                    // The driver records this maximum after every move, so going too far in one
                    // frame is caught even if a later frame pushes the runner back.
                    EXPECT_LE(runner.maxFrontZ, wallFront + 0.02f);
                    EXPECT_NEAR(runner.Owner().Position().z + kRadius, wallFront, 0.05f);
                    // The wall is 20 high, far above the step offset of 1.5, so stepping must not
                    // carry the runner up its face.
                    EXPECT_LT(runner.maxFootY, 0.5f) << "a wall must not lift the runner";
                    EXPECT_TRUE(Has(runner.seen, CollisionFlags::Sides));
                    EXPECT_TRUE(runner.mover->IsGrounded());
                }
            }
        }
    }
}

TEST(CharacterControllerTest, NeverTunnelsSidewaysOrDownward) {
    struct Case {
        const char* name;
        Vec3 velocity;
        float dt;
    };
    // The diagonal cases use 155 per axis, which makes about 219 along the diagonal.
    const Case cases[] = {
        {"left 220 at 1/60", {-220.f, 0.f, 0.f}, 1.f / 60},
        {"left 220 at 1/3", {-220.f, 0.f, 0.f}, 1.f / 3},
        {"right 150 at 1/10", {150.f, 0.f, 0.f}, 1.f / 10},
        {"diagonal 220 at 1/3", {-155.f, 0.f, 155.f}, 1.f / 3},
        {"diagonal 220 at 1/30", {-155.f, 0.f, 155.f}, 1.f / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene s;
        s.Ground();
        // Side walls two units thick, 13 units off the runner's flanks.
        s.Box("Left wall", Vec3(-16.5f, 10.f, 600.f), Vec3(2.f, 20.f, 1400.f));
        s.Box("Right wall", Vec3(16.5f, 10.f, 600.f), Vec3(2.f, 20.f, 1400.f));
        auto& runner = s.Runner(Vec3(0.f));
        runner.velocity = c.velocity;
        for (int i = 0; i < 20; ++i) {
            s.world.Frame(c.dt);
            const float x = runner.Owner().Position().x;
            // The walls are centred at 16.5 and 2 thick, so their inner faces are at 15.5.
            // Checking after each frame, with an assert, stops at the first frame that breaks
            // through.
            ASSERT_GE(x - kRadius, -15.5f - 0.02f) << "frame " << i;
            ASSERT_LE(x + kRadius, 15.5f + 0.02f) << "frame " << i;
        }
        EXPECT_TRUE(Has(runner.seen, CollisionFlags::Sides));
    }
    // Falling onto a slab two units thick: lands on it from any fall speed.
    const float fallSpeeds[] = {-89.f, -220.f};
    const float frameTimes[] = {1.f / 60, 1.f / 10, 1.f / 3};
    for (float vy : fallSpeeds) {
        for (float dt : frameTimes) {
            SCOPED_TRACE("fall " + std::to_string(vy) + " dt " + std::to_string(dt));
            TestScene s;
            s.Ground();
            // Top at 22, underside at 20. The ground at y = 0 lies below, so a runner that slips
            // through comes to rest at a clearly different height.
            s.Box("Slab", Vec3(0.f, 21.f, 0.f), Vec3(30.f, 2.f, 30.f));
            auto& runner = s.Runner(Vec3(0.f, 80.f, 0.f));
            runner.SetEnabled(false);  // fall at a constant speed instead
            // The drop to the slab is 58 units, so moves covering 60 plus two spare ones always
            // get there. At -220 and 1/3 s one move is 73.3 units and would end at y = 6.7, with
            // the 9-unit capsule wholly below the slab.
            const int moves = static_cast<int>(std::ceil(60.f / (-vy * dt))) + 2;
            for (int i = 0; i < moves; ++i) runner.mover->Move(Vec3(0.f, vy * dt, 0.f));
            EXPECT_NEAR(runner.Owner().Position().y, 22.f, 0.05f);
            EXPECT_TRUE(runner.mover->IsGrounded());
        }
    }
}

// A ramp lifts the runner at full forward speed onto the roof behind it,
// and the feet follow the slope on the way.
TEST(CharacterControllerTest, ClimbsRampsOntoRoofs) {
    struct Case {
        float speed;
        float dt;
    };
    const Case cases[] = {{110.f, 1.f / 60}, {220.f, 1.f / 60}, {143.f, 1.f / 30}, {220.f, 1.f / 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.speed, c.dt, 0.f, 0.f));
        TestScene s;
        s.Ground();
        s.Ramp(50.f, 30.f, 10.f);
        // Starts at z = 80, where the ramp ends, with its top at 10, level with the ramp's upper
        // edge.
        s.Box("Roof", Vec3(0.f, 5.f, 80.f + 200.f), Vec3(20.f, 10.f, 400.f));
        auto& runner = s.Runner(Vec3(0.f));
        runner.velocity = Vec3(0.f, 0.f, c.speed);
        // The round bottom touches a slope beside its lowest point, so the feet hover above the
        // surface under the axis. For a rise of 10 over 30 this is 2.5 / 0.949 - 2.5, about 0.135.
        const float slopeOffset = kRadius / std::cos(std::atan2(10.f, 30.f)) - kRadius;
        float time = 0.f;
        // The time limit ends the loop if the runner gets stuck; even the slowest case needs only
        // about 2.3 s to cover 250 units.
        while (runner.Owner().Position().z < 250.f && time < 5.f) {
            s.world.Frame(c.dt);
            time += c.dt;
            const Vec3 p = runner.Owner().Position();
            // Stays 3 units clear of both ramp ends, where the round bottom rests on an edge
            // instead of the slope. The 1/3 s case is left out because one step of 73.3 units is
            // longer than the ramp. At z = 65 the expected height is 15 / 3 + 0.135.
            if (p.z > 53.f && p.z < 77.f && c.dt < 0.1f) {
                EXPECT_NEAR(p.y, (p.z - 50.f) / 3.f + slopeOffset, 0.3f) << "z " << p.z;
            }
        }
        const Vec3 p = runner.Owner().Position();
        EXPECT_NEAR(p.y, 10.f, 0.1f);
        EXPECT_TRUE(runner.mover->IsGrounded());
        // Neither the ramp, at about 18 degrees, nor the front face of the roof behind it may
        // count as a wall.
        EXPECT_FALSE(Has(runner.seen, CollisionFlags::Sides));
        // The ramp costs no forward speed.
        EXPECT_GE(p.z, c.speed * time * 0.99f);
    }
}

TEST(CharacterControllerTest, SlopesSteeperThanTheLimitAreWalls) {
    TestScene s;
    s.Ground();
    // A rise of 20 over 10, against a slope limit of 45 degrees set by the scene.
    s.Ramp(30.f, 10.f, 20.f);  // about 63 degrees
    auto& runner = s.Runner(Vec3(0.f));
    runner.velocity = Vec3(0.f, 0.f, 150.f);
    s.Frames(60, 1.f / 60);
    EXPECT_LT(runner.Owner().Position().y, 2.f);
    EXPECT_LT(runner.Owner().Position().z, 32.f);
    EXPECT_TRUE(Has(runner.seen, CollisionFlags::Sides));
}

// Jumping onto a train roof, running along it and off its end.
TEST(CharacterControllerTest, LandsOnRoofsAndRunsOffTheirEnds) {
    const float frameTimes[] = {1.f / 60, 1.f / 30};
    for (float dt : frameTimes) {
        SCOPED_TRACE(dt);
        TestScene s;
        s.Ground();
        // Spans z = 60 to 160 with its top at 12.
        s.Box("Train", Vec3(0.f, 6.f, 110.f), Vec3(20.f, 12.f, 100.f));
        auto& runner = s.Runner(Vec3(0.f, 0.f, 0.f));
        runner.velocity = Vec3(0.f, 0.f, 150.f);
        s.Frames(3, dt);
        // From v * v = 2 * g * h: a jump about 20 high under the driver's gravity of 200, well
        // above the 12-unit roof. The driver takes it on its next grounded frame, hence the few
        // frames of running first.
        runner.jumpSpeed = std::sqrt(2.f * 20.f * 200.f);
        bool onRoof = false;
        // Dropping 12 units takes about 0.35 s, or 52 units of travel, so a runner leaving the
        // roof at 160 is back on the ground before 260.
        while (runner.Owner().Position().z < 260.f) {
            s.world.Frame(dt);
            const Vec3 p = runner.Owner().Position();
            if (runner.mover->IsGrounded() && p.z > 60.f && p.z < 160.f) {
                EXPECT_NEAR(p.y, 12.f, 0.1f);
                onRoof = true;
            }
        }
        // Guards against passing without a landing, since the height check in the loop runs only
        // when the runner is grounded over the roof.
        EXPECT_TRUE(onRoof);
        EXPECT_FALSE(Has(runner.seen, CollisionFlags::Sides)) << "cleared the front of the train";
        EXPECT_NEAR(runner.Owner().Position().y, 0.f, 0.1f);
        EXPECT_TRUE(runner.mover->IsGrounded());
    }
}

TEST(CharacterControllerTest, StepsOntoLowLedgesOnly) {
    struct Case {
        float ledge;
        bool stepsUp;
    };
    // The step offset is 1.5, so 1.45 lies just inside the limit and 2 is the first ledge that
    // must block.
    const Case cases[] = {{0.4f, true}, {1.2f, true}, {1.45f, true}, {2.f, false}, {4.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ledge);
        TestScene s;
        s.Ground();
        s.Box("Ledge", Vec3(0.f, c.ledge * 0.5f, 80.f), Vec3(20.f, c.ledge, 100.f));
        auto& runner = s.Runner(Vec3(0.f), 1.5f);
        runner.velocity = Vec3(0.f, 0.f, 110.f);
        // 0.75 s at 110 is 82.5 units: past the ledge's front at z = 30, but well before its end
        // at 130.
        s.Frames(45, 1.f / 60);
        const Vec3 p = runner.Owner().Position();
        if (c.stepsUp) {
            EXPECT_NEAR(p.y, c.ledge, 0.05f);
            EXPECT_GT(p.z, 60.f);
            EXPECT_TRUE(runner.mover->IsGrounded());
        } else {
            EXPECT_LT(p.y, 0.1f);
            EXPECT_NEAR(p.z + kRadius, 30.f, 0.05f);
        }
    }
}

TEST(CharacterControllerTest, SlidesAlongWallsAndStopsUnderCeilings) {
    {
        TestScene s;
        s.Ground();
        s.Box("Wall", Vec3(0.f, 10.f, 31.f), Vec3(400.f, 20.f, 2.f));
        auto& runner = s.Runner(Vec3(0.f));
        runner.velocity = Vec3(60.f, 0.f, 150.f);
        // One second of running: the wall's face at z = 30 is reached after about 11 frames, and
        // the rest is spent sliding. Sideways travel must still be the full 60 units.
        s.Frames(60, 1.f / 60);
        const Vec3 p = runner.Owner().Position();
        EXPECT_NEAR(p.z + kRadius, 30.f, 0.05f);
        EXPECT_NEAR(p.x, 60.f, 0.5f) << "the blocked direction costs the free one nothing";
    }
    {
        TestScene s;
        s.Ground();
        s.Box("Ceiling", Vec3(0.f, 13.f, 0.f), Vec3(40.f, 2.f, 40.f));  // underside at 12
        auto& runner = s.Runner(Vec3(0.f));
        // Lets the runner settle on the ground first, because the driver holds a jump back until
        // it is grounded.
        s.Frames(2, 1.f / 60);
        runner.jumpSpeed = 89.f;
        s.Frames(20, 1.f / 60);
        EXPECT_TRUE(Has(runner.seen, CollisionFlags::Above));
        // With the ceiling at 12 and a capsule 9 high, the feet can rise 3 units at most;
        // unhindered, this jump would reach nearly 20.
        EXPECT_LE(runner.maxFootY, 12.f - physicstest::kHeight + 0.02f);
    }
}

TEST(CharacterControllerTest, GroundedFollowsTheLastMove) {
    TestScene s;
    s.Ground();
    auto& obj = s.world.CreateObject("Mover");
    obj.SetPosition(Vec3(0.f, 0.5f, 0.f));
    auto& mover = obj.AddComponent<engine::CharacterController>();
    mover.height = 9.f;
    mover.radius = 2.5f;
    mover.center = Vec3(0.f, 4.5f, 0.f);
    EXPECT_FALSE(mover.IsGrounded());
    // Ends at y = 0.2, still clear of the ground. The next move asks for 0.5 more and is cut short
    // at y = 0.
    EXPECT_EQ(mover.Move(Vec3(0.f, -0.3f, 0.f)), CollisionFlags::None);
    EXPECT_FALSE(mover.IsGrounded());
    EXPECT_EQ(mover.Move(Vec3(0.f, -0.5f, 0.f)), CollisionFlags::Below);
    EXPECT_TRUE(mover.IsGrounded());
    EXPECT_NEAR(obj.Position().y, 0.f, 1e-3f);
    // Standing still on the ground, within the skin, still counts.
    EXPECT_EQ(mover.Move(Vec3(1.f, 0.f, 0.f)), CollisionFlags::Below);
    mover.Move(Vec3(0.f, 3.f, 0.f));
    EXPECT_FALSE(mover.IsGrounded());
}

// Disabled, the mover neither moves nor blocks, and its object may be
// placed anywhere; enabled again, it collides from where it was put.
TEST(CharacterControllerTest, DisabledMoverIsPlacedFreely) {
    TestScene s;
    s.Ground();
    s.Box("Wall", Vec3(0.f, 10.f, 21.f), Vec3(60.f, 20.f, 2.f));
    auto& runner = s.Runner(Vec3(0.f));
    auto& mover = *runner.mover;
    // Keeps the driver out of it, so only the explicit Move calls below can move the capsule.
    runner.SetEnabled(false);
    engine::Collider* hits[4];
    auto& physics = engine::PhysicsWorld::Of(s.world);
    // The probe sits at mid-height of the capsule, 3.5 units clear of the ground and far from the
    // wall, so the mover's own shape is the single hit.
    EXPECT_EQ(physics.OverlapSphere(Vec3(0.f, 4.5f, 0.f), 1.f, engine::AllLayers, hits), 1);
    mover.SetEnabled(false);
    EXPECT_EQ(physics.OverlapSphere(Vec3(0.f, 4.5f, 0.f), 1.f, engine::AllLayers, hits), 0);
    EXPECT_EQ(mover.Move(Vec3(0.f, 0.f, 50.f)), CollisionFlags::None);
    EXPECT_EQ(runner.Owner().Position(), Vec3(0.f));
    runner.Owner().SetPosition(Vec3(0.f, 0.f, 40.f));
    mover.SetEnabled(true);
    // From z = 40, behind the wall, this would end at z = 10 on its other side. The wall's back
    // face at 22 has to stop it, which shows that collision is working again from the new place.
    mover.Move(Vec3(0.f, -0.1f, -30.f));
    EXPECT_NEAR(runner.Owner().Position().z - kRadius, 22.f, 0.05f);
}

TEST(CharacterControllerTest, FollowsRotatedAndMirroredBoxes) {
    // A wall that is long in X once turned by 90 degrees about Y, then
    // mirrored by a negative X scale: it must block at the mirrored place.
    TestScene s;
    s.Ground();
    auto& obj = s.world.CreateObject("Turned");
    obj.SetPosition(Vec3(0.f, 0.f, 50.f));
    obj.SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)));
    obj.SetLocalScale(Vec3(-1.f, 1.f, 1.f));
    auto& box = obj.AddComponent<engine::BoxCollider>();
    // The offset of 10 along local X is what tells the two cases apart: the wall lies at z = 50 +
    // 10 = 60 when mirrored and would lie at 40 if the negative scale were ignored.
    box.center = Vec3(10.f, 10.f, 0.f);
    box.size = Vec3(2.f, 20.f, 60.f);
    const engine::Bounds b = box.Bounds();
    // Turned, the local X axis points along world -Z; mirrored, along +Z.
    EXPECT_NEAR(b.center.z, 60.f, 1e-3f);
    EXPECT_NEAR(b.size.x, 60.f, 1e-3f);
    EXPECT_NEAR(b.size.z, 2.f, 1e-3f);
    auto& runner = s.Runner(Vec3(0.f));
    runner.velocity = Vec3(0.f, 0.f, 220.f);
    s.Frames(30, 1.f / 30);
    // The box is 2 thick along world Z after the turn, so its front face is 60 - 1 = 59.
    EXPECT_NEAR(runner.Owner().Position().z + kRadius, 59.f, 0.05f);
}

}  // namespace
