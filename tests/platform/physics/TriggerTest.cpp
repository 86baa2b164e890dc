#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::Vec3;
using physicstest::TestScene;

class Recorder : public engine::Component {
public:
    std::vector<std::string> heard;  // names of the other objects, in order
    bool disableSelf = false;
    bool destroySelf = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override {
        heard.push_back(other.Owner().Name());
        if (disableSelf) Owner().SetActive(false);
        if (destroySelf) GetWorld().Destroy(Owner());
    }
};

struct Coin {
    engine::SceneObject* object;
    Recorder* recorder;
};

Coin MakeCoin(TestScene& s, const char* name, Vec3 position, Vec3 size = Vec3(2.f)) {
    auto& box = s.Box(name, position, size, engine::Layers::Coin);
    box.isTrigger = true;
    return {&box.Owner(), &box.Owner().AddComponent<Recorder>()};
}

// A detecting box placed by hand walks into, stays in, leaves and re-enters
// a trigger: one contact per entry, heard by both objects.
TEST(TriggerTest, BeginsOncePerEntryOnBothObjects) {
    TestScene s;
    Coin coin = MakeCoin(s, "Coin", Vec3(0.f, 0.f, 10.f));
    auto& probe = s.world.CreateObject("Probe");
    auto& box = probe.AddComponent<engine::BoxCollider>();
    box.size = Vec3(2.f);
    box.SetDetectTriggers(true);
    auto& probeEars = probe.AddComponent<Recorder>();

    struct Stage {
        float z;
        int frames;
        std::size_t heardAfter;
    };
    const Stage stages[] = {{0.f, 3, 0}, {9.f, 3, 1}, {10.5f, 5, 1}, {20.f, 3, 1}, {11.f, 3, 2}, {11.f, 10, 2}};
    for (const Stage& st : stages) {
        SCOPED_TRACE(st.z);
        probe.SetPosition(Vec3(0.f, 0.f, st.z));
        s.Frames(st.frames, 1.f / 60);
        EXPECT_EQ(coin.recorder->heard.size(), st.heardAfter);
        EXPECT_EQ(probeEars.heard.size(), st.heardAfter);
    }
    EXPECT_EQ(coin.recorder->heard.front(), "Probe");
    EXPECT_EQ(probeEars.heard.front(), "Coin");
}

TEST(TriggerTest, OnlyDetectingCollidersStartContacts) {
    TestScene s;
    Coin a = MakeCoin(s, "A", Vec3(0.f));
    Coin b = MakeCoin(s, "B", Vec3(0.5f, 0.f, 0.f));  // two triggers overlapping each other
    auto& plain = s.Box("Plain", Vec3(0.f, 0.5f, 0.f), Vec3(1.f));
    auto& plainEars = plain.Owner().AddComponent<Recorder>();
    s.Frames(5, 1.f / 60);
    EXPECT_TRUE(a.recorder->heard.empty());
    EXPECT_TRUE(b.recorder->heard.empty());
    EXPECT_TRUE(plainEars.heard.empty());
    // Switched on, it starts contacts with both at the next step.
    plain.SetDetectTriggers(true);
    s.Frames(2, 1.f / 60);
    EXPECT_EQ(plainEars.heard, (std::vector<std::string>{"A", "B"}));
}

// Handlers may switch off or destroy objects while contacts are delivered.
TEST(TriggerTest, HandlersMayDisableOrDestroyObjects) {
    TestScene s;
    s.Ground();
    Coin keep = MakeCoin(s, "Disabled", Vec3(0.f, 4.f, 0.f));
    keep.recorder->disableSelf = true;
    Coin gone = MakeCoin(s, "Destroyed", Vec3(1.f, 4.f, 0.f));
    gone.recorder->destroySelf = true;
    auto& runner = s.Runner(Vec3(0.f));
    auto& ears = runner.Owner().AddComponent<Recorder>();
    s.Frames(3, 1.f / 60);
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"Disabled", "Destroyed"}));
    EXPECT_FALSE(keep.object->ActiveSelf());
    EXPECT_EQ(s.world.FindObject("Destroyed"), nullptr);
    // Re-enabled where it is touched again: a new contact.
    keep.object->SetActive(true);
    keep.recorder->disableSelf = false;
    s.Frames(3, 1.f / 60);
    EXPECT_EQ(ears.heard.size(), 3u);
    EXPECT_EQ(keep.recorder->heard.size(), 2u);
}

// A fast runner passes a thin coin between two physics steps: the contact
// still begins, exactly once, and the trigger does not block the runner.
TEST(TriggerTest, SweptThinTriggersBeginOnce) {
    const float speeds[] = {110.f, 220.f};
    const float frameTimes[] = {1.f / 60, 1.f / 30, 1.f / 10, 1.f / 3};
    for (float speed : speeds) {
        for (float dt : frameTimes) {
            SCOPED_TRACE(std::to_string(speed) + " at dt " + std::to_string(dt));
            TestScene s;
            s.Ground();
            Coin coin = MakeCoin(s, "Coin", Vec3(0.f, 4.f, 40.f), Vec3(1.f, 1.f, 0.2f));
            auto& runner = s.Runner(Vec3(0.f));
            auto& ears = runner.Owner().AddComponent<Recorder>();
            runner.velocity = Vec3(0.f, 0.f, speed);
            while (runner.Owner().Position().z < 120.f) s.world.Frame(dt);
            s.Frames(2, dt);
            EXPECT_EQ(coin.recorder->heard, std::vector<std::string>{"Runner"});
            EXPECT_EQ(ears.heard, std::vector<std::string>{"Coin"});
            EXPECT_FALSE(physicstest::Has(runner.seen, engine::CollisionFlags::Sides));
        }
    }
}

}  // namespace
