/*
 * Runs world variables as components of a real World and checks their value, their events and the
 * file they leave on disk. A typical test builds a variable with Make, runs one Frame so that it
 * restores its saved value and reports the load condition, then clears the recorded events and
 * acts. Variables enter a static registry that bulk saves, resets and broadcasts walk, so the
 * fixture empties it before and after each test. Shared assets, item events and the time-based
 * Compute::Lerp are covered at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/Compute.h"
#include "persistence/ItemEvent.h"
#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/Frames.h"

namespace {
using engine::LogCapture;
using Tarnwick::SaveFloat;
using Tarnwick::Storage;
using Tarnwick::WorldFloat;
using Tarnwick::WorldFloatSO;
using Tarnwick::WorldVariable;
using testsupport::ReadAll;

// The defaults describe a variable at 10 within 0 to 100 that neither saves nor broadcasts. Tests
// name only what they change, and designated initializers must follow the order of these fields.
struct Settings {
    std::string name = "coins";
    double current = 10.0;
    double min = 0.0;
    double max = 100.0;
    bool save = false;
    bool broadcast = false;
    bool saveManually = false;
};

class WorldFloatTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The registry is static, so entries could otherwise carry over from one test to the next
        // and be reached by its bulk calls.
        WorldVariable::CleatTempChildren();
        m_World = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first, so its variables are gone before the registry is emptied and the
        // data folder is torn down.
        m_World.reset();
        WorldVariable::CleatTempChildren();
        DataFolderTest::TearDown();
    }

    // A started variable, with its events written into `events` by name.
    WorldFloat& Make(const Settings& s, std::vector<std::string>* events = nullptr) {
        auto& object = m_World->CreateObject(s.name);
        object.SetActive(false);  // configure before it enables
        auto& v = object.AddComponent<WorldFloat>();
        v.variableName = s.name;
        v.currentValue = s.current;
        v.minValue = s.min;
        v.maxValue = s.max;
        v.save = s.save;
        v.broadcastValue = s.broadcast;
        v.saveManually = s.saveManually;
        // The listeners keep a raw pointer to the caller's vector, while the variable lives on
        // until its world goes. Nothing may raise this variable's events once that vector is out
        // of scope.
        if (events) {
            m_Subscriptions.push_back(
                v.onValueChanged.Subscribe([events](const Tarnwick::ImpactData&) { events->push_back("changed"); }));
            m_Subscriptions.push_back(
                v.onMinValue.Subscribe([events](const Tarnwick::ImpactData&) { events->push_back("min"); }));
            m_Subscriptions.push_back(
                v.onMaxValue.Subscribe([events](const Tarnwick::ImpactData&) { events->push_back("max"); }));
            // The value is cut to an int to keep the expected text short: a condition met at 100
            // is recorded as "true 100".
            m_Subscriptions.push_back(v.onLoadConditionTrue.Subscribe(
                [events](float f) { events->push_back("true " + std::to_string(int(f))); }));
            m_Subscriptions.push_back(v.onLoadConditionFalse.Subscribe(
                [events](float f) { events->push_back("false " + std::to_string(int(f))); }));
        }
        // Enabling happens here, with all settings in place. The restore from disk and the
        // load-condition event come with the next Frame, so a test can still change fields in
        // between.
        object.SetActive(true);
        return v;
    }
    void Frame() { m_World->Frame(testsupport::kFrame); }
    std::filesystem::path File(const std::string& key) const { return Root() / "Pibbet" / "Pibbet" / key; }
    // What a fresh start of the game would read.
    double Saved(const std::string& key) const { return Storage::Load(SaveFloat(-999.0), "Pibbet", key).value; }

    std::unique_ptr<engine::World> m_World;
    std::vector<engine::Subscription> m_Subscriptions;
};

using Events = std::vector<std::string>;

// The answer tells whether the step was accepted, not whether the number changed. A zero step from
// 10 is accepted and raises "changed"; the same step at the minimum is refused in silence. A start
// of -3 with a step of -1 is refused as well, yet the value is still lifted to 0. On an accepted
// step "changed" comes before "min" or "max".
TEST_F(WorldFloatTest, IncrementBoundsAndEventOrder) {
    struct Case {
        const char* why;
        float start, delta;
        float expected;
        bool result;
        Events events;
    };
    const Case cases[] = {
        {"inside the bounds", 10.f, 5.f, 15.f, true, {"changed"}},
        {"down to the minimum", 1.f, -5.f, 0.f, true, {"changed", "min"}},
        {"exactly the minimum", 5.f, -5.f, 0.f, true, {"changed", "min"}},
        {"already at the minimum", 0.f, -1.f, 0.f, false, {}},
        {"already below the minimum", -3.f, -1.f, 0.f, false, {}},
        {"exactly the maximum", 95.f, 5.f, 100.f, true, {"changed", "max"}},
        {"past the maximum", 99.f, 50.f, 100.f, true, {"changed", "max"}},
        {"already at the maximum", 100.f, 1.f, 100.f, false, {}},
        {"zero step at the minimum", 0.f, 0.f, 0.f, false, {}},
        {"zero step inside", 10.f, 0.f, 10.f, true, {"changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Events events;
        auto& v = Make({.name = "v", .current = 50.f}, &events);
        Frame();
        // Written straight into the field, which does not clamp; otherwise the start at -3 could
        // not be set up.
        v.currentValue = c.start;
        // Drops the load-condition event of the first frame, so only the increment's own events
        // are compared.
        events.clear();
        EXPECT_EQ(v.IncrementValue(nullptr, c.delta, {0.f, 1.f}), c.result);
        EXPECT_EQ(v.currentValue, c.expected);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(WorldFloatTest, TheSharedImpactRecordDescribesTheLastIncrement) {
    auto& v = Make({.name = "hp"});
    v.worldEffect = "spark";
    v.Owner().SetPosition({3.f, 4.f, 5.f});
    auto& attacker = m_World->CreateObject("attacker");
    const Tarnwick::ImpactData* seen = nullptr;
    auto listening = v.onValueChanged.Subscribe([&](const Tarnwick::ImpactData& i) { seen = &i; });
    v.IncrementValue(&attacker, -2.f, {1.f, 0.f});
    // The listener is handed the one shared record, not a copy. A pointer kept after the event
    // shows whatever the latest increment wrote, so a listener that needs the data later must copy
    // it.
    ASSERT_EQ(seen, &WorldFloat::impact());
    EXPECT_EQ(seen->effectName, "spark");
    EXPECT_EQ(seen->amount, -2.f);
    // The owner stands at (3, 4, 5); the record is flat and drops the third coordinate.
    EXPECT_EQ(seen->position, engine::Vec2(3.f, 4.f));
    EXPECT_EQ(seen->direction, engine::Vec2(1.f, 0.f));
    EXPECT_EQ(seen->target.Get(), &v.Owner());
    EXPECT_EQ(seen->attacker.Get(), &attacker);
    // The earlier step of -2 and its attacker must not show through in a basic impact.
    const auto& basic = v.BasicImpact(nullptr, {0.f, -1.f});
    EXPECT_EQ(basic.amount, 0.f);
    EXPECT_FALSE(basic.attacker);
}

TEST_F(WorldFloatTest, RefusedIncrementsStillLetCommitsThrough) {
    Events events;
    auto& v = Make({.name = "v", .current = 10.f}, &events);
    // Blocks both direct steps and additions to the pending delta, but not the calls that commit
    // or set a value.
    v.CantIncrement(true);
    events.clear();
    EXPECT_FALSE(v.IncrementValue(nullptr, 5.f, {}));
    v.IncreaseTempValue(5.f);
    EXPECT_EQ(v.GetValue(), 10.f);
    EXPECT_TRUE(events.empty());

    v.tempValue = 3.f;  // pending from before the refusal
    // Commits 10 + 3 = 13, zeroes the delta and writes the file, although this variable has save
    // off.
    v.SaveTempValue();
    EXPECT_EQ(v.currentValue, 13.f);
    EXPECT_EQ(v.tempValue, 0.f);
    EXPECT_EQ(Saved("v"), 13.f);
    v.SetValue(500.f);
    EXPECT_EQ(v.currentValue, 100.f);
    // Clamped before it is written: -4 becomes 0 both in memory and in the file.
    v.SetValueAndSave(-4.f);
    EXPECT_EQ(Saved("v"), 0.f);
}

TEST_F(WorldFloatTest, PendingDeltaIsShownButNeverSaved) {
    auto& v = Make({.name = "keys", .current = 4.f, .save = true});
    Frame();
    v.IncreaseTempValue(5.f);
    v.SaveManually();
    // The shown value is the committed one plus the pending delta, 4 + 5 = 9, while the file holds
    // only the 4.
    EXPECT_EQ(v.GetValue(), 9.f);
    EXPECT_EQ(Saved("keys"), 4.f);

    // A restart reads the committed value and drops the delta.
    m_World = std::make_unique<engine::World>();
    // Starts from 0, so a 4 after the frame can only have come from the file.
    auto& again = Make({.name = "keys", .current = 0.f, .save = true});
    // Set before the first frame; the restore clears it, or the shown value would be 6.
    again.tempValue = 2.f;
    Frame();
    EXPECT_EQ(again.currentValue, 4.f);
    EXPECT_EQ(again.GetValue(), 4.f);
    EXPECT_EQ(again.refreshValue, 4.f);
}

TEST_F(WorldFloatTest, WhichOperationsWrite) {
    struct Case {
        const char* why;
        Settings settings;
        void (*op)(WorldFloat&);
        bool writes;
    };
    // Save writes only with save on and saveManually off. The calls that name saving outright
    // write whatever the settings are, and SetValue and Increment change memory alone. Each case
    // has its own key because earlier variables stay registered, and the bulk SaveData reaches
    // them too.
    const Case cases[] = {
        {"Save with save", {.name = "a", .save = true}, [](WorldFloat& v) { v.Save(); }, true},
        {"Save without save", {.name = "b"}, [](WorldFloat& v) { v.Save(); }, false},
        {"Save when saving manually", {.name = "c", .save = true, .saveManually = true},
         [](WorldFloat& v) { v.Save(); }, false},
        {"SaveManually without save", {.name = "d"}, [](WorldFloat& v) { v.SaveManually(); }, true},
        {"SaveTempValue without save", {.name = "e"}, [](WorldFloat& v) { v.SaveTempValue(); }, true},
        {"SetValueAndSave without save", {.name = "f"}, [](WorldFloat& v) { v.SetValueAndSave(3.f); }, true},
        {"SetValue", {.name = "g", .save = true}, [](WorldFloat& v) { v.SetValue(3.f); }, false},
        {"Increment", {.name = "h", .save = true}, [](WorldFloat& v) { v.Increment(3.f); }, false},
        {"bulk SaveData", {.name = "i", .save = true}, [](WorldFloat&) { WorldVariable::SaveData(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto& v = Make(c.settings);
        Frame();
        // Clears any file that exists by now, so one found afterwards was written by the operation
        // itself.
        std::filesystem::remove(File(c.settings.name));
        c.op(v);
        EXPECT_EQ(std::filesystem::exists(File(c.settings.name)), c.writes);
        if (c.writes) {
            EXPECT_EQ(Saved(c.settings.name), v.currentValue);
        }
    }
}

TEST_F(WorldFloatTest, StartRestoresTheSavedValueAndReportsTheLoadCondition) {
    Storage::Save(SaveFloat(250.f), "Pibbet", "over");
    Storage::Save(SaveFloat(0.f), "Pibbet", "zero");
    testsupport::WriteAll(File("broken"), "{\"value\":");
    struct Case {
        const char* name;
        bool save;
        float expected;
        const char* event;
        int logLines;
    };
    // The event carries the value after clamping, so the saved 250 is reported as 100. The
    // condition is true for 100 and 10 and false for 0. A file that is missing or does not parse
    // leaves the scene's 10 in place; only the second of these logs a line.
    const Case cases[] = {
        {"over", true, 100.f, "true 100", 1},  // held at the bound, with a line naming the file
        {"zero", true, 0.f, "false 0", 0},
        {"missing", true, 10.f, "true 10", 0},  // the scene's value stays
        {"broken", true, 10.f, "true 10", 1},
        {"over", false, 10.f, "true 10", 0},    // not restored without save
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        // Opened before the variable starts, so it catches the lines the restore writes.
        LogCapture log;
        auto& v = Make({.name = c.name, .current = 10.f, .save = c.save}, &events);
        Frame();
        EXPECT_EQ(v.currentValue, c.expected);
        // The list is compared whole: restoring raises the load condition alone, without "changed"
        // or "max", even when the value was held at a bound.
        EXPECT_EQ(events, Events{c.event});
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.logLines);
    }
}

// A save file holds whatever was put in it. Every value comes back within
// its variable's bounds (one warning naming the file when it was not), and
// every whole number up to the counters' cap of 1e9 comes back exactly.
TEST_F(WorldFloatTest, RestoredValuesAreHeldWithinTheBoundsAndWholeNumbersStayExact) {
    struct Case {
        const char* name;
        const char* file;
        double expected;
        bool warned;
    };
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; kept as a float it would
    // come back as 16777216. The bounds here are 0 and 1e9, so 1e30 and 1e300 come back as 1e9,
    // and both -0.5 and the lowest float as 0.
    const Case cases[] = {
        {"huge", R"({"value":1e30})", 1e9, true},
        {"lowest float", R"({"value":-3.4e38})", 0.0, true},
        {"past a double's floats", R"({"value":1e300})", 1e9, true},
        {"one past a float's whole numbers", R"({"value":16777217})", 16777217.0, false},
        {"the cap", R"({"value":1000000000})", 1e9, false},
        {"just under the cap", R"({"value":999999999})", 999999999.0, false},
        {"a hair below the floor", R"({"value":-0.5})", 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteAll(File("Coins"), c.file);
        // Each case is a fresh start: the variable of the previous one leaves the registry and
        // goes away with its world.
        WorldVariable::CleatTempChildren();
        m_World = std::make_unique<engine::World>();
        LogCapture log;
        auto& v = Make({.name = "Coins", .current = 0.0, .max = 1e9, .save = true});
        Frame();
        EXPECT_EQ(v.currentValue, c.expected);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Pibbet/Pibbet/Coins"), c.warned ? 1 : 0);
        // Together with the count above, this shows that the warning naming the file is the only
        // line logged.
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.warned ? 1 : 0);
        // What is saved again reads back as the same number.
        v.SaveManually();
        EXPECT_EQ(Saved("Coins"), c.expected);
    }
    // Counting up one coin at a time past 2^24 loses none of them.
    auto& v = Make({.name = "Big", .current = 16777215.0, .max = 1e9});
    Frame();
    // 16777215 + 4 = 16777219. A float would stick at 16777216, since adding 1 there rounds back
    // to the same number.
    for (int i = 0; i < 4; ++i) v.Increment(1.0);
    v.SaveManually();
    EXPECT_EQ(Saved("Big"), 16777219.0);
    EXPECT_EQ(ReadAll(File("Big")), R"({"value":16777219.0})");
}

TEST_F(WorldFloatTest, BroadcastCopiesIntoSameNamedVariablesWithoutClampingEventsOrSaving) {
    Events second;
    auto& a = Make({.name = "coins", .current = 1.f, .max = 1000.f, .broadcast = true});
    auto& b = Make({.name = "coins", .current = 2.f, .max = 10.f}, &second);
    auto& other = Make({.name = "keys", .current = 3.f});
    Frame();
    second.clear();
    // 500 lies within the sender's maximum of 1000 but far above the receiver's 10. The receiver
    // takes it as it is, because a broadcast bypasses its bounds and its events.
    a.SetValue(500.f);
    EXPECT_EQ(b.currentValue, 500.f);
    EXPECT_EQ(other.currentValue, 3.f);
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(std::filesystem::exists(File("coins")));
    // Only the broadcasting one pushes.
    b.SetValue(7.f);
    EXPECT_EQ(a.currentValue, 500.f);
}

// A counting variable: shows which registry entries the bulk operations reach.
class Probe : public WorldVariable {
public:
    // The vector is held by reference and must outlive every call that reaches the probe.
    explicit Probe(std::vector<std::string>& calls, std::string name) : m_Calls(calls), m_Name(std::move(name)) {}
    void Save() override { m_Calls.push_back(m_Name + ".save"); }
    void ClearTempValue() override { m_Calls.push_back(m_Name + ".clear"); }
    void Reset() override { m_Calls.push_back(m_Name + ".reset"); }
    void InternalSet(double) override { m_Calls.push_back(m_Name + ".set"); }
    // The same for all probes, so that a broadcast from a variable named "coins" reaches each of
    // them; m_Name only labels the recorded calls.
    std::string Name() const override { return "coins"; }

private:
    std::vector<std::string>& m_Calls;
    std::string m_Name;
};

TEST_F(WorldFloatTest, RegistryNeverReachesDestroyedVariables) {
    std::vector<std::string> calls;
    auto& first = m_World->CreateObject("first");
    first.AddComponent<Probe>(calls, "first");
    auto& doomed = m_World->CreateObject("doomed");
    doomed.AddComponent<Probe>(calls, "doomed");
    auto& last = m_World->CreateObject("last");
    last.AddComponent<Probe>(calls, "last");
    auto& source = Make({.name = "coins", .broadcast = true});
    // Disabling keeps the entry; enabling again adds no duplicate.
    last.SetActive(false);
    last.SetActive(true);
    // Three probes and the source. A duplicate entry for the re-enabled one would make five and
    // double its calls in every bulk operation.
    EXPECT_EQ(WorldVariable::variables().size(), 4u);

    m_World->Destroy(doomed);
    // Lets a frame pass after the destruction before the registry is walked.
    Frame();
    calls.clear();
    WorldVariable::SaveData();
    WorldVariable::ResetAndClear();
    source.SetValue(5.f);
    // Entries are visited in the order they were created. ResetAndClear finishes one variable,
    // clearing and then resetting it, before it turns to the next. The last two calls come from
    // the source's broadcast; the source itself is no probe and records nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first.save", "last.save", "first.clear", "first.reset", "last.clear",
                                               "last.reset", "first.set", "last.set"}));

    // The probes are still alive here, but once out of the registry the bulk calls no longer find
    // them.
    WorldVariable::CleatTempChildren();
    calls.clear();
    WorldVariable::SaveData();
    EXPECT_TRUE(calls.empty());
}

TEST_F(WorldFloatTest, SharedAssetMirrorsWhileItsVariableLives) {
    WorldFloatSO asset;
    asset.value = 77.f;
    EXPECT_EQ(asset.GetValue(), 77.f);
    asset.SetValue(5.f);  // unlinked: nothing happens
    EXPECT_EQ(asset.value, 77.f);

    auto& object = m_World->CreateObject("coins");
    // Kept inactive until the asset is attached, because the link is made when the component is
    // enabled.
    object.SetActive(false);
    auto& v = object.AddComponent<WorldFloat>();
    v.isSharedAsset = true;
    v.soReference = &asset;
    v.currentValue = 20.f;
    object.SetActive(true);
    // Linked by activation alone, before any frame has run.
    EXPECT_EQ(asset.reference.Get(), &v);
    Frame();
    EXPECT_EQ(asset.value, 20.f);  // pushed before the first frame
    v.tempValue = 3.f;
    // A linked asset answers for its variable, pending delta included: 20 + 3.
    EXPECT_EQ(asset.GetValue(), 23.f);
    // Goes through the variable and its bounds, so both sides end at 100 rather than 1000.
    asset.SetValue(1000.f);
    EXPECT_EQ(v.currentValue, 100.f);
    EXPECT_EQ(asset.value, 100.f);
    asset.IncrementValue(-30.f);
    EXPECT_EQ(v.currentValue, 70.f);
    asset.SaveManually();
    // No variableName was set, so the record is stored under the default, "name".
    EXPECT_EQ(Saved("name"), 70.f);

    m_World->Destroy(object);
    Frame();
    EXPECT_FALSE(asset.IsLinked());
    // With its variable gone the asset falls back to its own copy, the last value mirrored into
    // it.
    EXPECT_EQ(asset.GetValue(), 70.f);
    asset.Save();  // and nothing breaks
}

TEST_F(WorldFloatTest, ItemEventsCarryTheAmountAndTheAnswer) {
    auto& v = Make({.name = "v", .current = 99.f});
    bool answer = false;
    // The handler writes its answer through the success pointer, so the bool must outlive the
    // call.
    Tarnwick::ItemEvent e{.number = 1.f, .text = "", .success = &answer};
    v.Increment(e);
    EXPECT_TRUE(answer);
    v.Increment(e);  // already at the maximum
    EXPECT_FALSE(answer);
    // Leaves success unset: the sender wants no answer, and the step still applies, 100 - 10 = 90.
    Tarnwick::ItemEvent silent{.number = -10.f};
    v.Increment(silent);
    EXPECT_EQ(v.currentValue, 90.f);
    v.IncreaseTempValue(Tarnwick::ItemEvent{.number = 2.f});
    EXPECT_EQ(v.GetValue(), 92.f);
}

TEST_F(WorldFloatTest, RefreshValueRestoresTheLastSavedValue) {
    auto& v = Make({.name = "v", .current = 5.f});
    // Saving also records 5 as the refresh value, which SetRefreshValue copies back over the 40.
    v.SaveManually();
    v.SetValue(40.f);
    v.SetRefreshValue();
    EXPECT_EQ(v.currentValue, 5.f);
    v.SetValue(40.f);
    // Takes the current 40 as the new refresh value without a save.
    v.UpdateRefreshValue();
    v.SetValue(1.f);
    v.SetRefreshValue();
    EXPECT_EQ(v.currentValue, 40.f);
    v.SetTrue();
    EXPECT_EQ(v.currentValue, 1.f);
    // Puts the 0 of SetFalse out of bounds, to show that the clamp is not applied there.
    v.minValue = 5.f;
    v.SetFalse();  // not clamped
    EXPECT_EQ(v.currentValue, 0.f);
    EXPECT_FALSE(v.IsTrue());
    v.DeleteSavedData();
    EXPECT_FALSE(std::filesystem::exists(File("v")));
}

TEST_F(WorldFloatTest, ComputeLerpFollowsTheFrameTime) {
    struct Case {
        const char* why;
        float duration, counter;
        float expectedCounter;
        float expectedX;
    };
    const float dt = 0.25f;
    // The counter is advanced by the frame time and held between 0 and the duration; the position
    // then follows counter / duration. From 0.5 with no duration, one second is used: 0.75, so x =
    // 7.5. From 5 with a duration of 2 the counter falls back to 2 and x reaches 10. From -1 it
    // would be -0.75 and is held at 0.
    const Case cases[] = {
        {"a quarter of one second", 1.f, 0.f, 0.25f, 2.5f},
        {"zero duration runs over a second", 0.f, 0.5f, 0.75f, 7.5f},
        {"negative duration too", -2.f, 0.f, 0.25f, 2.5f},
        {"past the duration", 2.f, 5.f, 2.f, 10.f},
        {"negative counter", 1.f, -1.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::World world;
        // Lerp takes no time argument; it reads the frame time this call sets, so the frame must
        // run first.
        world.Frame(dt);
        float counter = c.counter;
        // The counter is passed by reference and updated, so a caller keeps it from frame to
        // frame.
        const engine::Vec3 p = Tarnwick::Compute::Lerp({0.f, 2.f, 0.f}, {10.f, 2.f, -4.f}, c.duration, counter);
        EXPECT_FLOAT_EQ(counter, c.expectedCounter);
        EXPECT_FLOAT_EQ(p.x, c.expectedX);
        EXPECT_FLOAT_EQ(p.y, 2.f);
    }
}

}  // namespace
