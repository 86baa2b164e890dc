#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "track/SegmentBudget.h"
#include "track/SegmentLoader.h"

using namespace Tarnwick;

namespace {
// `count` copies of `node` after the track, each within every per-node limit.
std::string Segment(const std::string& node, int count) {
    std::string text = R"({"name": "Heavy", "length": 300, "nodes": [{"kind": "track"})";
    for (int i = 0; i < count; ++i) text += ", " + node;
    return text + "]}";
}
}  // namespace

// Files within the shape limits can still ask for more than a frame can
// build: such a segment is refused, naming its file and the counts.
class SegmentBudget : public testsupport::DataFolderTest {};

TEST_F(SegmentBudget, SegmentsThatWouldLayTooMuchAreRefusedNamingTheFile) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"fifty lines of 200 coins", Segment(R"({"z": 150, "components": [{"type": "CoinLine", "length": 200, "coinSpacing": 1}]})", 50),
         "up to 10000 coins; a segment may lay at most 1000"},
        {"many jump arcs", Segment(R"({"z": 150, "components": [{"type": "CoinJumpCurve", "coinSpacing": 2}]})", 10),
         "up to 1500 coins"},
        {"a coin on every node", Segment(R"({"z": 150, "components": [{"type": "CoinPlaceholder"}]})", 1400),
         "up to 1400 coins"},
        {"a pickup on every node", Segment(R"({"z": 150, "components": [{"type": "Items"}]})", 1400),
         "up to 2802 objects"},
    };
    const std::filesystem::path folder = Root() / "segments";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentData data;
        std::string error;
        EXPECT_FALSE(ParseSegment(c.text, "heavy.json", data, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "heavy.json") << c.text;
        engine::LogCapture log;
        EXPECT_TRUE(LoadSegmentLibrary(folder).empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Segment file 'heavy.json' skipped"), 1);
    }
    // At the bound exactly, the segment loads.
    SegmentData data;
    std::string error;
    EXPECT_TRUE(ParseSegment(Segment(R"({"z": 150, "components": [{"type": "CoinLine", "length": 200, "coinSpacing": 2}]})", 10),
                             "heavy.json", data, error))
        << error;
    EXPECT_EQ(CountSpawns(data.root).coins, 1000);
}

// The authored segments sit well inside the bounds, so the bounds refuse
// only what no designer would write.
TEST_F(SegmentBudget, TheBuiltInLibraryHasRoomToSpare) {
    long long coins = 0, objects = 0;
    for (const auto& s : LoadSegmentLibrary(DefaultSegmentsDir())) {
        const SegmentSpawns n = CountSpawns(s->root);
        coins = std::max(coins, n.coins);
        objects = std::max(objects, n.objects);
    }
    EXPECT_GT(coins, 0);
    EXPECT_LE(coins * 2, kMaxSegmentCoins) << "the densest authored segment lays " << coins << " coins";
    EXPECT_LE(objects * 2, kMaxSegmentObjects) << "the fullest authored segment builds " << objects << " objects";
}
