#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
struct Base : Component {};
struct Derived : Base {
    int updates = 0;
    void OnUpdate() override { ++updates; }
};
}  // namespace

// Trivially copyable: a copy is two integers and a pointer, no shared count.
static_assert(std::is_trivially_copyable_v<Ref<SceneObject>>);
static_assert(std::is_trivially_copyable_v<Ref<Component>>);

TEST(RefTest, CopiesAndConversionsAllocateNothing) {
    World world;
    auto& obj = world.CreateObject("a");
    auto& derived = obj.AddComponent<Derived>();
    const Ref<SceneObject> objRef = obj;
    const Ref<Derived> derivedRef = derived;
    std::vector<Ref<Component>> components;
    std::vector<Ref<SceneObject>> objects;
    components.reserve(64);
    objects.reserve(64);

    testsupport::AllocationCounter counter;
    for (int i = 0; i < 64; ++i) {
        objects.push_back(objRef);
        Ref<Base> base = derivedRef;  // conversion from a derived handle
        components.push_back(base);
    }
    Ref<Component> assigned;
    assigned = components.back();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(assigned.Get(), &derived);
    EXPECT_TRUE(objects.back() == objRef);
    EXPECT_TRUE(assigned == static_cast<const Component*>(&derived));
}

// A freed slot goes to the next object, and every handle to the freed one,
// converted ones included, reads empty rather than naming the newcomer.
TEST(RefTest, StaleHandlesReadEmptyAfterTheirSlotIsReused) {
    World world;
    auto& old = world.CreateObject("old");
    auto& oldComponent = old.AddComponent<Derived>();
    const std::uint32_t objectSlot = old.SlotIndex();
    const std::uint32_t componentSlot = oldComponent.SlotIndex();
    Ref<SceneObject> oldRef = old;
    Ref<Derived> oldComponentRef = oldComponent;
    Ref<Component> oldAsComponent = oldComponentRef;
    world.Destroy(old);
    world.Frame(1.f / 60);

    auto& fresh = world.CreateObject("fresh");
    auto& freshComponent = fresh.AddComponent<Derived>();
    const std::vector<std::uint32_t> reused{fresh.SlotIndex(), freshComponent.SlotIndex()};
    EXPECT_TRUE((reused == std::vector<std::uint32_t>{objectSlot, componentSlot}) ||
                (reused == std::vector<std::uint32_t>{componentSlot, objectSlot}))
        << "the freed slots are taken again";
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(oldRef.Get(), nullptr);
    EXPECT_FALSE(oldComponentRef);
    EXPECT_FALSE(oldAsComponent);
    EXPECT_TRUE(oldRef == nullptr);

    const Ref<SceneObject> freshRef = fresh;
    const Ref<Component> freshComponentRef = Ref<Derived>(freshComponent);
    EXPECT_EQ(freshRef.Get(), &fresh);
    EXPECT_EQ(freshComponentRef.Get(), &freshComponent);
    EXPECT_FALSE(oldRef == freshRef);

    // Copies of a stale handle stay stale; a reset handle is plainly empty.
    Ref<SceneObject> copy = oldRef;
    EXPECT_FALSE(copy);
    copy = freshRef;
    copy.Reset();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(freshRef);
}

// Handles published in statics outlive the World that made their target.
TEST(RefTest, HandleOutlivingItsWorldReadsEmptyInTheNext) {
    Ref<SceneObject> survivor;
    {
        World first;
        survivor = first.CreateObject("first");
    }
    EXPECT_FALSE(survivor);
    World second;
    second.CreateObject("second");
    EXPECT_FALSE(survivor);
}

namespace {
struct Missing : Component {
    void Poke() { ++pokes; }
    int pokes = 0;
};
struct CallsThroughEmpty : Component {
    Ref<Missing> missing;
    int reached = 0;
    int pastTheCall = 0;
    void OnUpdate() override {
        ++reached;
        missing->Poke();
        ++pastTheCall;
    }
};
}  // namespace

// Debug builds stop at the misuse; release builds log one line and end only
// the callback that made it, so the frame and later frames go on.
TEST(RefTest, CallThroughAnEmptyRefAssertsOrCutsTheCallbackShort) {
    World world;
    auto& caller = world.CreateObject("caller").AddComponent<CallsThroughEmpty>();
    auto& after = world.CreateObject("after").AddComponent<Derived>();
    LogCapture log;
    EXPECT_DEBUG_DEATH(world.Frame(1.f / 60), "empty Ref");
#ifdef NDEBUG
    world.Frame(1.f / 60);
    EXPECT_EQ(caller.reached, 2);
    EXPECT_EQ(caller.pastTheCall, 0);
    EXPECT_EQ(after.updates, 2) << "a later component still updates";
    EXPECT_EQ(log.Count(LogLevel::Error, "empty Ref<"), 1) << "one line, not one a frame";
    EXPECT_TRUE(log.Contains("Missing>"));
#else
    (void)caller;
    (void)after;
#endif
}

// A listener cut short leaves the event as it was: the other listeners hear
// it, and later subscriptions join at once instead of waiting forever.
TEST(RefTest, ListenerCallingThroughAnEmptyRefLeavesTheEventUsable) {
    World world;
    Event<int> event;
    Ref<Missing> missing;
    int heard = 0;
    Subscription faulty = event.Subscribe([&](int) { missing->Poke(); });
    Subscription counting = event.Subscribe([&](int v) { heard += v; });
    EXPECT_DEBUG_DEATH(event.Invoke(1), "empty Ref");
#ifdef NDEBUG
    EXPECT_EQ(heard, 1);
    Subscription late = event.Subscribe([&](int v) { heard += 10 * v; });
    faulty.Reset();
    event.Invoke(1);
    EXPECT_EQ(heard, 12);
    EXPECT_EQ(event.ListenerCount(), 2u);
#endif
}
