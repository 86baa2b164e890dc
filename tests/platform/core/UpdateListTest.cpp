#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_Calls;
using Calls = std::vector<std::string>;

struct Named : Component {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
    void Note(const char* what) { g_Calls.push_back(name + "." + what); }
};
struct Everything : Named {
    using Named::Named;
    void OnFixedUpdate() override { Note("fixed"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
};
struct UpdateOnly : Named {
    using Named::Named;
    void OnUpdate() override { Note("update"); }
};
struct LateOnly : Named {
    using Named::Named;
    void OnLateUpdate() override { Note("late"); }
};
struct Quiet : Component {};

// A frame of exactly one fixed step.
void OneStepFrame(World& world) {
    world.GetTime().fixedDeltaTime = 0.25;
    world.Frame(0.25f);
}
}  // namespace

TEST(UpdateLists, EachCallbackReachesOnlyTypesThatHaveItInActivationOrder) {
    World world;
    world.GetTime().maxDeltaTime = 1.f;
    world.CreateObject("a").AddComponent<Everything>("a");
    world.CreateObject("q").AddComponent<Quiet>();
    world.CreateObject("u").AddComponent<UpdateOnly>("u");
    world.CreateObject("l").AddComponent<LateOnly>("l");
    OneStepFrame(world);  // starts everything; the fixed step comes before the starts
    g_Calls.clear();
    OneStepFrame(world);
    EXPECT_EQ(g_Calls, (Calls{"a.fixed", "a.update", "u.update", "a.late", "l.late"}));

    const World::ListedCounts listed = world.Listed();
    EXPECT_EQ(listed.fixedUpdate, 1u);
    EXPECT_EQ(listed.update, 2u);
    EXPECT_EQ(listed.lateUpdate, 2u);

    // Known types are never listed for what they lack, not even once.
    world.CreateObject("q2").AddComponent<Quiet>();
    world.CreateObject("u2").AddComponent<UpdateOnly>("u2");
    EXPECT_EQ(world.Listed().fixedUpdate, 1u);
    EXPECT_EQ(world.Listed().update, 3u);
    EXPECT_EQ(world.Listed().lateUpdate, 2u);
}

namespace {
// Acts on `target` from inside its own OnUpdate; listed before the target.
struct Actor : Named {
    using Named::Named;
    std::function<void()> action;
    void OnUpdate() override {
        Note("update");
        if (action) std::exchange(action, nullptr)();
    }
    void OnLateUpdate() override { Note("late"); }
};
}  // namespace

// Changes made by one component's OnUpdate to a component later in the lists:
// what the rest of that frame still delivers.
TEST(UpdateLists, ChangesFromInsideAFrameTakeEffectAsBefore) {
    struct Case {
        const char* what;
        void (*act)(World&, Everything& target, SceneObject& spare);
        Calls frame;
    };
    const Case cases[] = {
        {"disable the target", [](World&, Everything& t, SceneObject&) { t.SetEnabled(false); },
         {"actor.update", "actor.late"}},
        {"destroy the target", [](World& w, Everything& t, SceneObject&) { w.Destroy(t.Owner()); },
         {"actor.update", "actor.late"}},
        // Re-listed at the end: it missed this update pass but not the late one.
        {"disable and enable the target",
         [](World&, Everything& t, SceneObject&) {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         {"actor.update", "actor.late", "target.late"}},
        // A new component waits for its start in the next frame.
        {"add a component", [](World&, Everything&, SceneObject& s) { s.AddComponent<Everything>("new"); },
         {"actor.update", "target.update", "actor.late", "target.late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.GetTime().maxDeltaTime = 1.f;
        auto& actor = world.CreateObject("actor").AddComponent<Actor>("actor");
        auto& target = world.CreateObject("target").AddComponent<Everything>("target");
        auto& spare = world.CreateObject("spare");
        OneStepFrame(world);
        actor.action = [&] { c.act(world, target, spare); };
        world.GetTime().fixedDeltaTime = 10.0;  // no fixed step in the frame under test
        g_Calls.clear();
        world.Frame(0.25f);
        EXPECT_EQ(g_Calls, c.frame);
    }
}
