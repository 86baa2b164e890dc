/*
 * Runs an object pool through a real world: a template builds coins, the pool hands them out and
 * takes them back, and each test checks parents, counts and hook order after each move. A recorder
 * on a child of each coin appends the hooks it receives to one global list, which tests compare
 * whole. That list and its on/off switch outlive a test, so setup resets both before building a
 * new world, pool and segment. Frames are stepped where a result needs one, such as start hooks,
 * prewarming and the end of destroyed objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/pool/Pool.h"
#include "support/AllocationCounter.h"
#include "support/Frames.h"

using namespace engine;

namespace {
std::vector<std::string> events;
// Turned off where allocations are counted or thousands of coins are made, since each recorded
// string could allocate and would be blamed on the pool.
bool recording = true;

// Component hooks and pool hooks land in the same list, so a test can check how the two kinds
// interleave.
struct Recorder : Component, PoolListener {
    void OnCreate() override { if (recording) events.push_back("create"); }
    void OnEnable() override { if (recording) events.push_back("enable"); }
    void OnDisable() override { if (recording) events.push_back("disable"); }
    void OnStart() override { if (recording) events.push_back("start"); }
    void OnSpawn(Pool& pool) override { if (recording) events.push_back("spawn:" + pool.Name()); }
    void OnDespawn() override { if (recording) events.push_back("despawn"); }
};

// The recorder sits on a child while the root is what the pool receives, so a recorded spawn or
// despawn also shows that listeners below the root are reached. The builder uses the current
// world, which must be the fixture's.
Template Coin() {
    return [](SceneObject* parent) -> SceneObject& {
        auto& coin = World::Current().CreateObject("Coin", parent);
        World::Current().CreateObject("Pivot", &coin).AddComponent<Recorder>();
        return coin;
    };
}

struct PoolFixture : ::testing::Test {
    World world;
    Pool* pool = nullptr;
    SceneObject* segment = nullptr;
    void SetUp() override {
        events.clear();
        recording = true;
        // The object's name is the pool's name: Find looks it up and the spawn event repeats it.
        pool = &world.CreateObject("GlobalPool").AddComponent<Pool>();
        segment = &world.CreateObject("Segment");
    }
};
}  // namespace

TEST_F(PoolFixture, ReusesInstancesAndTellsListenersInLifecycleOrder) {
    pool->AddTemplate("Coin", Coin());
    ASSERT_EQ(Pool::Find("GlobalPool"), pool);
    EXPECT_EQ(Pool::Find("Elsewhere"), nullptr);

    SceneObject* a = pool->Spawn("Coin", segment, {0.f, 2.f, 30.f});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), segment);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->Position(), Vec3(0.f, 2.f, 30.f));
    world.Frame(1.f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"create", "enable", "spawn:GlobalPool", "start"}));

    events.clear();
    EXPECT_TRUE(pool->Despawn(*a));
    EXPECT_FALSE(pool->Despawn(*a)) << "a parked instance is not despawned twice";
    EXPECT_EQ(a->Parent(), &pool->Owner());
    EXPECT_FALSE(a->ActiveInHierarchy());
    SceneObject* b = pool->Spawn("Coin", nullptr, {5.f, 0.f, 0.f});
    EXPECT_EQ(b, a) << "the parked instance comes back";
    EXPECT_EQ(b->Parent(), nullptr);
    // No frame has run since the despawn, so these hooks ran inside the two calls. Despawn is
    // heard before the coin is disabled, spawn after it is enabled, and reuse brings no second
    // create.
    EXPECT_EQ(events, (std::vector<std::string>{"despawn", "disable", "enable", "spawn:GlobalPool"}));
    EXPECT_EQ(pool->CreatedCount("Coin"), 1);

    EXPECT_EQ(pool->Spawn("Nothing", segment), nullptr);
    EXPECT_FALSE(pool->Despawn(*segment)) << "objects the pool did not make are left alone";
}

TEST_F(PoolFixture, PrewarmsOverFramesGrowsWithOneLineAndThenCyclesWithoutAllocating) {
    // Ten coins at four a frame: 4 after the first frame, then 8, then 10, and the last frame has
    // nothing left to build.
    pool->prewarmPerFrame = 4;
    pool->AddTemplate("Coin", Coin(), 10);
    world.Frame(1.f / 60);
    EXPECT_EQ(pool->CreatedCount("Coin"), 4);
    testsupport::StepFrames(world, 3);
    EXPECT_EQ(pool->CreatedCount("Coin"), 10);
    EXPECT_TRUE(events.empty()) << "parked instances have not been created yet";

    LogCapture log;
    std::vector<SceneObject*> out;
    // Ten are parked, so spawns 11, 12 and 13 each have to build one.
    for (int i = 0; i < 13; ++i) out.push_back(pool->Spawn("Coin", segment));
    EXPECT_EQ(pool->CreatedCount("Coin"), 13);
    EXPECT_EQ(log.Count("ran out of 'Coin'"), 1) << "growth is reported the first time only";

    pool->DespawnAll();
    EXPECT_EQ(pool->SpawnedCount("Coin"), 0);
    EXPECT_EQ(pool->ParkedCount("Coin"), 13);
    EXPECT_EQ(segment->ChildCount(), 0u);

    recording = false;
    testsupport::AllocationCounter counter;
    for (int round = 0; round < 20; ++round) {
        // Slots are overwritten rather than pushed, so the vector itself cannot allocate while the
        // counter runs.
        for (int i = 0; i < 13; ++i) out[static_cast<std::size_t>(i)] = pool->Spawn("Coin", segment);
        for (SceneObject* o : out) pool->Despawn(*o);
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(pool->TotalBuilt(), 13);
}

TEST_F(PoolFixture, InstancesDestroyedElsewhereAreForgottenAndOrphansAreDestroyed) {
    pool->AddTemplate("Coin", Coin());
    SceneObject* a = pool->Spawn("Coin", segment);
    // The raw pointer dangles once the coin is freed; the Ref turns false instead and can still be
    // tested.
    Ref<SceneObject> aRef(a);
    world.Destroy(*segment);  // the coin goes with the segment it lay in
    world.Frame(1.f / 60);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(pool->CreatedCount("Coin"), 0);
    SceneObject* b = pool->Spawn("Coin", nullptr);
    ASSERT_NE(b, nullptr);

    // With its pool gone, a despawned instance is destroyed rather than parked.
    Ref<SceneObject> bRef(b);
    // This coin has no parent, so it outlives the pool. The fixture's pool pointer dangles after
    // the next frame, which is why the coin is returned through its own despawner.
    world.Destroy(pool->Owner());
    world.Frame(1.f / 60);
    ASSERT_TRUE(bRef);
    b->GetComponent<PoolDespawner>()->Despawn();
    world.Frame(1.f / 60);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(Pool::Find("GlobalPool"), nullptr);
}

// With createOnPrewarm the creation hooks run while the instance is parked,
// so the first spawn mid-run finds it created already.
TEST_F(PoolFixture, CreateOnPrewarmRunsCreationWhileParked) {
    pool->createOnPrewarm = true;
    pool->AddTemplate("Coin", Coin(), 2);
    world.Frame(1.f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"create", "enable", "disable", "create", "enable", "disable"}));
    events.clear();
    pool->Spawn("Coin", segment);
    EXPECT_EQ(events, (std::vector<std::string>{"enable", "spawn:GlobalPool"}));
}

// Instances freed from anywhere (parked ones with the pool's own children,
// spawned ones with their segment, any order) leave the template's lists
// whole: counts stay right, what is parked is handed out again and nothing
// freed is ever handed out.
TEST_F(PoolFixture, InstancesFreedInAnyOrderLeaveTheListsWhole) {
    recording = false;
    pool->AddTemplate("Coin", Coin(), 8);
    // Builds all eight at once, without waiting for frames.
    pool->Prewarm("Coin", 8);
    std::vector<SceneObject*> parked;
    // Copied first, because destroying and spawning change the child list.
    for (SceneObject* child : pool->Owner().Children()) parked.push_back(child);
    ASSERT_EQ(parked.size(), 8u);
    // Freed while parked: the first, a middle one and the last of the list.
    world.Destroy(*parked[0]);
    world.Destroy(*parked[3]);
    world.Destroy(*parked[7]);
    EXPECT_EQ(pool->ParkedCount("Coin"), 5) << "one being destroyed is no longer counted";
    // Spawned the same frame: none of the three is handed out.
    std::vector<Ref<SceneObject>> out;
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = pool->Spawn("Coin", segment);
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->IsDestroying());
        out.emplace_back(*o);
    }
    world.Frame(1.f / 60);
    EXPECT_EQ(pool->CreatedCount("Coin"), 5);
    EXPECT_EQ(pool->SpawnedCount("Coin"), 5);
    EXPECT_EQ(pool->ParkedCount("Coin"), 0);
    EXPECT_EQ(pool->TotalBuilt(), 8);

    // Two spawned ones go with their segment, one is despawned first.
    pool->Despawn(*out[2]);
    // The despawned coin has moved under the pool, so the segment takes the other four with it: 5
    // created become 1.
    world.Destroy(*segment);
    world.Frame(1.f / 60);
    EXPECT_EQ(pool->CreatedCount("Coin"), 1);
    EXPECT_EQ(pool->ParkedCount("Coin"), 1);
    SceneObject* again = pool->Spawn("Coin", nullptr);
    EXPECT_EQ(again, out[2].Get()) << "the parked survivor comes back before anything is built";
    EXPECT_NE(pool->Spawn("Coin", nullptr), nullptr);
    // Total built never drops when coins are freed: eight from the prewarm, plus one because the
    // second spawn found nothing parked.
    EXPECT_EQ(pool->TotalBuilt(), 9);
    EXPECT_EQ(pool->SpawnedCount("Coin"), 2);
}

// Tens of thousands out at once, then all back: the lists hold every one.
TEST_F(PoolFixture, ManyThousandsOutAtOnceComeBackWhole) {
    recording = false;
    pool->AddTemplate("Coin", Coin());
    const int n = 20000;
    for (int i = 0; i < n; ++i) ASSERT_NE(pool->Spawn("Coin", segment), nullptr);
    EXPECT_EQ(pool->SpawnedCount("Coin"), n);
    pool->DespawnAll();
    EXPECT_EQ(pool->ParkedCount("Coin"), n);
    // The second round is served wholly from parked coins, so the total stays at n.
    for (int i = 0; i < n; ++i) pool->Spawn("Coin", segment);
    EXPECT_EQ(pool->TotalBuilt(), n);
}
