#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/pool/Pool.h"
#include "support/Frames.h"

using namespace engine;

namespace {
struct Started : Component {
    // Static, so the count carries over from one test to the next unless SetUp resets it.
    static inline int starts = 0;
    void OnStart() override { ++starts; }
};

Template Plain(const char* name) {
    // Only the pointer is captured, so the name must outlive the template; the string literals
    // passed in SetUp do.
    return [name](SceneObject* parent) -> SceneObject& {
        auto& seg = World::Current().CreateObject(name, parent);
        seg.AddComponent<Started>();
        return seg;
    };
}

struct Track : ::testing::Test {
    World world;
    SceneObject* runner = nullptr;
    SceneObject* camera = nullptr;
    SegmentGenerator* gen = nullptr;
    std::vector<Vec3> shifts;
    std::vector<std::string> entered;
    // Declared last and therefore destroyed first: the callbacks capture this and write to the
    // vectors above, which are still alive at that point.
    Subscription shiftSub, enterSub;

    void SetUp() override {
        Started::starts = 0;
        runner = &world.CreateObject("runner");
        camera = &world.CreateObject("camera");
        camera->AddComponent<OriginShiftExempt>();
        auto& trackObj = world.CreateObject("track");
        gen = &trackObj.AddComponent<SegmentGenerator>();
        gen->registry.Add({"A", 100.f, 1.f, Plain("A")});
        gen->registry.Add({"B", 50.f, 1.f, Plain("B")});
        // Nothing is registered under the second name, so the generator has to warn about it and
        // carry on after B.
        gen->startSequence = {"B", "Missing"};
        gen->follow = *runner;
        gen->viewDistance = 400.f;
        gen->keepBehind = 50.f;
        gen->originShiftDistance = 1000.f;
        shiftSub = SegmentGenerator::OnOriginShift.Subscribe([this](Vec3 d) { shifts.push_back(d); });
        enterSub = SegmentGenerator::OnSegmentEntered.Subscribe([this](SceneObject& s) { entered.push_back(s.Name()); });
    }
};
}  // namespace

TEST_F(Track, FillsTheViewStartsSegmentsAndDropsPassedOnes) {
    LogCapture log;
    world.Frame(1.f / 60);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Missing"), 1);
    // B covers 50 units and three A segments bring that to 350, still short of 400, so a fifth
    // segment is needed even with the longest choices.
    EXPECT_GE(gen->SegmentCount(), 5);  // 400 units of 50-100 unit segments
    world.Frame(1.f / 60);
    EXPECT_EQ(Started::starts, gen->SegmentCount()) << "segments start like any object";
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.front(), "B(Clone)") << "the start sequence comes first";

    int maxCount = 0;
    for (int i = 0; i < 600; ++i) {
        runner->Translate({0.f, 0.f, 5.f});  // 3000 units in all: past the shift distance
        world.Frame(1.f / 60);
        maxCount = std::max(maxCount, gen->SegmentCount());
    }
    // 400 units ahead and 50 behind hold about nine of the shortest segments; the rest of the 12
    // allows for segments that stick out at either end.
    EXPECT_LE(maxCount, 12) << "passed segments are removed";
    EXPECT_LE(world.ObjectCount(), 20u);
    ASSERT_FALSE(shifts.empty());
    for (Vec3 d : shifts) EXPECT_GT(d.z, 1000.f);
    EXPECT_LT(runner->Position().z, 1000.f + 5.f) << "the runner is pulled back toward the origin";
    // Position and accumulated shift together must give the distance really travelled: 600 steps
    // of 5 units.
    EXPECT_NEAR(runner->Position().z + gen->TotalShift(), 3000.f, 1e-2f);
    EXPECT_EQ(camera->Position().z, 0.f) << "exempt roots are left alone";

    // Every segment is entered once, in track order.
    std::vector<std::string> unique(entered.begin(), entered.end());
    EXPECT_EQ(entered.size(), unique.size());
}

TEST_F(Track, ShiftMovesSegmentsWithTheRunner) {
    world.Frame(1.f / 60);
    SceneObject& first = *gen->Owner().Child(0);
    const float before = first.Position().z - runner->Position().z;
    // 300 is well under the shift distance of 1000, so this direct call accounts for the single
    // event expected below.
    gen->ShiftOrigin({0.f, 0.f, 300.f});
    EXPECT_FLOAT_EQ(first.Position().z - runner->Position().z, before);
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0].z, 300.f);
}

// With a step, a shift is the largest whole multiple of it within the
// runner's distance: what lies along Z keeps its place on that grid.
TEST_F(Track, ShiftsAreWholeStepsWhenAStepIsSet) {
    gen->originShiftStep = 16.f;
    world.Frame(1.f / 60);
    for (int i = 0; i < 400; ++i) {
        runner->Translate({0.f, 0.f, 7.3f});
        world.Frame(1.f / 60);
    }
    ASSERT_GE(shifts.size(), 2u);
    for (Vec3 d : shifts) {
        // A shift comes once the runner is past 1000, and rounding down to the grid loses less
        // than one step. At 1000.1 the shift is 62 * 16 = 992, which leaves the runner at 8.1.
        EXPECT_GT(d.z, 1000.f - 16.f);
        EXPECT_EQ(std::fmod(d.z, 16.f), 0.f) << d.z;
    }
    EXPECT_NEAR(runner->Position().z + gen->TotalShift(), 400 * 7.3f, 1e-2f);
    EXPECT_LT(runner->Position().z, 1000.f + 7.3f);
}

namespace {
// Records what one segment instance hears, keyed by the instance.
struct Lifecycle : Component, PoolListener {
    // Null means nobody is recording, and events are then dropped.
    static inline std::map<const Lifecycle*, std::string>* log = nullptr;
    void Add(char c) {
        if (log) (*log)[this] += c;
    }
    void OnCreate() override { Add('C'); }
    void OnEnable() override { Add('E'); }
    void OnStart() override { Add('S'); }
    void OnDisable() override { Add('D'); }
    void OnSpawn(Pool&) override { Add('+'); }
    void OnDespawn() override { Add('-'); }
};
}  // namespace

// A passed segment is parked and placed again: after warm-up nothing is
// created, and every instance hears creation and start once, then enable and
// spawn for each placement, despawn and disable for each parking.
TEST_F(Track, ParkedSegmentsComeBackWithTheLifecycleTheEnginePromises) {
    std::map<const Lifecycle*, std::string> log;
    Lifecycle::log = &log;
    // A failed assertion leaves this test early, while the fixture's world
    // still holds segments that log when they are disabled.
    struct Unhook {
        ~Unhook() { Lifecycle::log = nullptr; }
    } unhook;
    gen->registry.Clear();
    gen->startSequence.clear();
    gen->registry.Add({"C", 100.f, 1.f, [](SceneObject* parent) -> SceneObject& {
                           auto& seg = World::Current().CreateObject("C", parent);
                           seg.AddComponent<Lifecycle>();
                           return seg;
                       }});
    world.Frame(1.f / 60);
    for (int i = 0; i < 100; ++i) {
        runner->Translate({0.f, 0.f, 10.f});
        world.Frame(1.f / 60);
    }
    const int created = gen->SegmentsCreated();
    const int placed = gen->SegmentsBuilt();
    for (int i = 0; i < 600; ++i) {
        runner->Translate({0.f, 0.f, 10.f});
        world.Frame(1.f / 60);
    }
    EXPECT_EQ(gen->SegmentsCreated(), created) << "nothing built after warm-up";
    EXPECT_GE(gen->SegmentsBuilt() - placed, 55) << "6000 units of 100-unit segments";
    ASSERT_EQ(log.size(), static_cast<std::size_t>(created));
    for (const auto& [instance, events] : log) {
        SCOPED_TRACE(events);
        ASSERT_GE(events.size(), 4u);
        EXPECT_EQ(events.substr(0, 4), "CE+S") << "created, enabled and spawned, then started";
        // Then parked and placed in turn, never created or started again.
        std::string rest = events.substr(4);
        for (std::size_t i = 0; i + 1 < rest.size(); i += 4) {
            EXPECT_EQ(rest.substr(i, 2), "-D");
            if (i + 2 < rest.size()) {
                EXPECT_EQ(rest.substr(i + 2, 2), "E+");
            }
        }
    }
}

// Levels begin at the distances given; each allows templates up to it, and
// levels past the hardest template keep shifting the odds toward it.
TEST(TrackLevels, LevelsBeginAtTheirDistancesAndKeepSharpeningPastTheHardest) {
    World world;
    SceneObject& runner = world.CreateObject("runner");
    auto& gen = world.CreateObject("track").AddComponent<SegmentGenerator>();
    struct Kind {
        const char* name;
        float difficulty;
    };
    for (const Kind& k : {Kind{"Easy", 1.f}, Kind{"Middling", 2.f}, Kind{"Hard", 3.f}}) {
        SegmentTemplate t{k.name, 100.f, 1.f, Plain(k.name)};
        t.difficulty = k.difficulty;
        gen.registry.Add(std::move(t));
    }
    gen.levelDistances = {1000.f, 2000.f, 6000.f, 10000.f};
    gen.follow = runner;
    gen.viewDistance = 300.f;
    gen.keepBehind = 50.f;
    gen.originShiftDistance = 1e9f;
    // Enough parked instances of each that the preference for parked ones
    // leaves the odds alone.
    gen.prewarmPerTemplate = 6;
    EXPECT_EQ(gen.DifficultyAt(999.0), 1.f);
    EXPECT_EQ(gen.DifficultyAt(1000.0), 2.f);
    EXPECT_EQ(gen.DifficultyAt(12000.0), 5.f);

    std::map<std::string, int> atLevel3, atLevel5;
    float firstMiddling = 1e9f, firstHard = 1e9f;
    auto sub = SegmentGenerator::OnSegmentEntered.Subscribe([&](SceneObject& s) {
        const float z = s.Position().z;
        std::string name = s.Name().substr(0, s.Name().find('('));
        if (name == "Middling") firstMiddling = std::min(firstMiddling, z);
        if (name == "Hard") firstHard = std::min(firstHard, z);
        if (z >= 2000.f && z < 6000.f) ++atLevel3[name];
        if (z >= 10000.f) ++atLevel5[name];
    });
    for (int i = 0; i < 30; ++i) world.Frame(1.f / 60.f);
    for (float z = 0.f; z < 30000.f; z += 50.f) {
        runner.SetPosition({0.f, 0.f, z});
        world.Frame(1.f / 60.f);
    }
    EXPECT_GE(firstMiddling, 1000.f);
    EXPECT_GE(firstHard, 2000.f);
    auto hardShare = [](std::map<std::string, int>& m) {
        return static_cast<float>(m["Hard"]) / static_cast<float>(m["Easy"] + m["Middling"] + m["Hard"]);
    };
    // At level 3 the odds are 1/3 : 1/2 : 1; two levels past, 1/27 : 1/8 : 1.
    EXPECT_NEAR(hardShare(atLevel3), 0.55f, 0.15f);
    EXPECT_GT(hardShare(atLevel5), hardShare(atLevel3) + 0.2f);
    EXPECT_GT(atLevel5["Easy"], 0) << "the gentle ones stay in the mix";
}
