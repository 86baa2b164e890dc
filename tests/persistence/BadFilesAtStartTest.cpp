// A data folder full of garbage must not stop a start: each bad file costs
// one log line, the game runs on defaults, and the next saves write files
// that load cleanly.

#include <gtest/gtest.h>

#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "support/Frames.h"

namespace {
using engine::LogCapture;
using engine::LogLevel;
using testsupport::ReadAll;
using testsupport::WriteAll;

// Adds nothing to the shared data folder fixture; the name only groups the test.
class BadFilesAtStart : public testsupport::DataFolderTest {};

TEST_F(BadFilesAtStart, OneLinePerBadFileThenGoodFiles) {
    // Not JSON at all, while coins below is valid JSON whose value has the wrong type. The two
    // fail at different stages of loading.
    WriteAll(Root() / "settings.json", "\x89PNG garbage {{{");
    WriteAll(Root() / "Pibbet" / "Pibbet" / "coins", "{\"value\":\"lots\"}");
    // The one good record, there to show that bad neighbours do not stop it from loading.
    WriteAll(Root() / "Pibbet" / "Pibbet" / "keys", "{\"value\":3.0}");

    // Capture has to begin before Settings::Load, or the line about settings.json would be missed.
    LogCapture log;
    engine::Settings::Load();
    engine::World world;
    // The name is set only after AddComponent returns, so the stored value can arrive no sooner
    // than the frames stepped below.
    auto make = [&](const char* name, float sceneValue) -> Tarnwick::WorldFloat& {
        auto& v = world.CreateObject(name).AddComponent<Tarnwick::WorldFloat>();
        v.variableName = name;
        v.currentValue = sceneValue;
        v.save = true;
        return v;
    };
    auto& coins = make("coins", 0.f);
    auto& keys = make("keys", 1.f);
    testsupport::StepFrames(world, 3);

    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Pibbet/Pibbet/coins"), 1);
    EXPECT_EQ(coins.currentValue, 0.f);  // the scene's value
    // The stored 3 replaces the scene's 1.
    EXPECT_EQ(keys.currentValue, 3.f);
    EXPECT_EQ(engine::Settings::GetInt("playTimes"), 0);

    engine::Settings::SetInt("playTimes", 1);
    EXPECT_TRUE(engine::Settings::Save());
    // 0 + 25 gives the 25.0 expected in the file.
    coins.Increment(25.f);
    coins.SaveManually();
    EXPECT_EQ(ReadAll(Root() / "settings.json"), R"({"playTimes":1})");
    EXPECT_EQ(ReadAll(Root() / "Pibbet" / "Pibbet" / "coins"), R"({"value":25.0})");

    log.Clear();
    engine::Settings::Load();
    // The default of -1 differs from 25, so a fallback could not pass for a good load.
    EXPECT_EQ(Tarnwick::Storage::Load(Tarnwick::SaveFloat(-1.f), "Pibbet", "coins").value, 25.f);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
