/*
 * Feeds segment descriptions to the loader, as text through ParseSegment and as folders of real
 * files through LoadSegmentLibrary, and checks what is accepted, what is refused and how the
 * refusal is worded. Error messages are mostly compared by fragment, so their wording may grow
 * around the checked part. The made-up folders are written under the system's temporary path,
 * loaded while a LogCapture collects the warnings, and removed again. The last test loads the
 * built-in segments instead and checks their number and their spread of difficulty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <cstdio>

#include "platform/core/Log.h"
#include "track/SegmentLoader.h"

using namespace Tarnwick;

namespace {
// Both arguments are pasted in as raw JSON: `nodes` directly behind the track node and `extra`
// among the top-level keys, so each has to begin with a comma unless it is empty. With both empty
// the result is a valid segment named T, which the library test below uses twice to get a clash of
// names.
std::string Segment(const std::string& nodes, const std::string& extra = "") {
    return R"({"name": "T", "length": 300)" + extra + R"(, "nodes": [{"kind": "track"})" + nodes + "]}";
}
}  // namespace

// Every file the library may meet that cannot be used is refused with a
// reason that says what is wrong.
TEST(SegmentLoader, RefusesBadFilesWithAReason) {
    // Twenty wraps around the innermost group give 21 nested groups, well past the 12 the message
    // allows. The JSON itself is complete, so depth is what gets it refused.
    std::string deep = R"({"kind": "group"})";
    for (int i = 0; i < 20; ++i) deep = R"({"kind": "group", "children": [)" + deep + "]}";
    // These brackets are never closed, yet the expected reason is the depth: the loader has to
    // stop at the nesting limit, before it could reach the end and report a syntax error.
    const std::string brackets(100000, '[');
    struct Case {
        std::string text;
        const char* reason;
    };
    // Each reason is a fragment of the message. Where it holds a value, as in "'length' is 99999",
    // the case also checks that the offending value is quoted back to the author.
    const Case cases[] = {
        {"not json at all", "not valid JSON"},
        {"[1, 2]", "one JSON object"},
        {R"({"name": "T", "length": "long", "nodes": []})", "'length' must be a number"},
        {R"({"name": "T", "length": 300})", "'nodes' must be an array"},
        {Segment(R"(, {"kind": "spaceship", "z": 100})"), "unknown node kind 'spaceship'"},
        {Segment(R"(, {"z": 100, "components": [{"type": "CoinLine", "coinSpacing": 0}]})"), "spacing must be above 0"},
        {Segment(R"(, {"z": 100, "components": [{"type": "CoinJumpCurve", "coinSpacing": -3}]})"), "spacing must be above 0"},
        {Segment(R"(, {"z": 150, "components": [{"type": "MovingTrain"}]})"), "needs a train as its first child"},
        {Segment(R"(, {"kind": "train", "z": 150, "length": 99999})"), "'length' is 99999"},
        {Segment(R"(, {"kind": "lowBarrier", "x": 5000, "z": 150})"), "'x' is 5000"},
        {Segment(R"(, {"kind": "lowBarrier", "lane": "middle", "z": 150})"), "'lane' must be"},
        {Segment(R"(, {"kind": "lowBarrier", "z": 10})"), "kept clear at each end"},
        {Segment(R"(, {"kind": "platform", "z": 150, "height": 12})"), "8.8, 10, 29 or 35"},
        {Segment(R"(, {"components": [{"type": "Teleporter"}]})"), "unknown component type 'Teleporter'"},
        {Segment(R"(, {"components": [{"type": "Items", "item": "Rocket"}]})"), "unknown pickup type 'Rocket'"},
        {Segment(R"(, {"kind": "bush", "z": 150, "active": "yes"})"), "'active' must be true or false"},
        {Segment(", " + deep), "nested more than 12 deep"},
        {brackets, "nested more than 12 deep"},
        {R"({"name": "T", "length": 300, "nodes": [{"kind": "bush", "z": 150}]})", "no 'track' node"},
        // Text from the file is quoted as one printable line.
        {R"({"name": "T\u001b[31m\n", "length": 300, "nodes": []})", "none of them a control character"},
        {Segment(R"(, {"kind": "\u001b[2J\nspace", "z": 100})"), "unknown node kind '?[2J?space'"},
        {Segment(R"(, {"name": "A\u001b[2J\nB", "kind": "bush", "z": 150})"), "a node's 'name' must be"},
        {Segment(R"(, {"kind": "lowBarrier", "lane": "\u001b[2J", "z": 150})"), "not '?[2J'"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 160 characters because one case is 100000 brackets long.
        SCOPED_TRACE(c.text.substr(0, 160));
        // A fresh result and error for each case, so no message found below can stem from the case
        // before.
        SegmentData data;
        std::string error;
        EXPECT_FALSE(ParseSegment(c.text, "bad.json", data, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A file with several faults names every one of them, each with where it
// is, so its author mends them in one go; a JSON syntax error says where.
TEST(SegmentLoader, NamesEveryFaultOfAFileAndWhereTheSyntaxBreaks) {
    // The helper puts the track at nodes[0], so the spaceship is nodes[1] in the messages and the
    // bush is nodes[4]. The third node listed holds two faulty components, which checks that
    // reading goes on within a node as well as from node to node.
    const std::string text = Segment(R"(,
        {"kind": "spaceship", "z": 100},
        {"kind": "lowBarrier", "lane": "middle", "z": 150},
        {"z": 160, "components": [{"type": "CoinLine", "coinSpacing": 0}, {"type": "Teleporter"}]},
        {"kind": "bush", "z": 10})");
    SegmentData data;
    std::string error;
    ASSERT_FALSE(ParseSegment(text, "many.json", data, error));
    for (const char* fault : {"nodes[1]: unknown node kind 'spaceship'", "nodes[2]: 'lane' must be",
                              "nodes[3].components[0]: CoinLine coin spacing must be above 0",
                              "nodes[3].components[1]: unknown component type 'Teleporter'",
                              "nodes[4]: bush from z 7 to 13 reaches into the 40 units kept clear"}) {
        EXPECT_NE(error.find(fault), std::string::npos) << fault << "\n in: " << error;
    }

    struct Case {
        const char* text;
        const char* where;
    };
    const Case syntax[] = {
        {"{ oops", "line 1, column 3"},
        {"{\n  \"name\": \"T\",\n  \"length\": 300,\n  \"nodes\": [\n    {\"kind\": \"track\"}\n    {\"kind\": \"bush\"}\n  ]\n}",
         "line 6, column 5"},
        {"{\"name\": \"T\",\n\"length\": 300,\n", "line 3, column 1"},
    };
    for (const Case& c : syntax) {
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(ParseSegment(c.text, "bad.json", data, error));
        // rfind from position 0 matches only at the very start. `error` still holds the text of
        // the call before, so this also checks that a new parse replaces the message and does not
        // add to it.
        EXPECT_EQ(error.rfind("not valid JSON at ", 0), 0u) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(SegmentLoader, ReadsNodesComponentsAndDefaults) {
    // The difficulty goes in through the second argument while the weight is left out, so one text
    // covers a value that is read and a value that falls back to its default. The unknown key in
    // the last node must not make the parse fail.
    const std::string text = Segment(R"(,
        {"name": "Pair", "components": [{"type": "Mirror"}], "children": [
            {"kind": "lowBarrier", "lane": "left", "z": 120},
            {"name": "Row", "lane": "right", "z": 60, "y": 20,
             "components": [{"type": "CoinLine", "length": 90}, {"type": "RandomizeOffset", "mid": false}]}]},
        {"name": "Oncoming", "lane": "mid", "z": 200, "components": [{"type": "MovingTrain", "speed": 1.5}],
         "children": [{"kind": "train", "length": 80}]},
        {"name": "Box", "z": 150, "components": [{"type": "Items", "item": "MysteryBox"}], "unknownKey": 3})",
                                     R"(, "difficulty": 3)");
    SegmentData data;
    std::string error;
    ASSERT_TRUE(ParseSegment(text, "dir/pair.json", data, error)) << error;
    EXPECT_EQ(data.name, "T");
    EXPECT_EQ(data.difficulty, 3.f);
    EXPECT_EQ(data.weight, 1.f);
    // The track from the helper comes first, followed by the three nodes above, so Pair is child
    // 1, Oncoming child 2 and Box child 3.
    ASSERT_EQ(data.root.children.size(), 4u);
    const SegmentNode& pair = data.root.children[1];
    EXPECT_TRUE(pair.mirror);
    ASSERT_EQ(pair.children.size(), 2u);
    EXPECT_EQ(pair.children[0].kind, NodeKind::LowBarrier);
    // The left lane becomes x -20, y was not given and stays 0, and z is taken as written.
    EXPECT_EQ(pair.children[0].position, engine::Vec3(-20.f, 0.f, 120.f));
    const SegmentNode& row = pair.children[1];
    ASSERT_TRUE(row.coinLine);
    EXPECT_EQ(row.coinLine->length, 90.f);
    EXPECT_EQ(row.coinLine->coinSpacing, 15.f) << "missing fields keep their defaults";
    ASSERT_TRUE(row.randomizeOffset);
    // Only `mid` was written in the file: it turns false while `left` keeps its default of true.
    EXPECT_FALSE(row.randomizeOffset->mid);
    EXPECT_TRUE(row.randomizeOffset->left);
    ASSERT_TRUE(data.root.children[2].movingTrain);
    EXPECT_EQ(data.root.children[2].movingTrain->speed, 1.5f);
    EXPECT_EQ(data.root.children[2].children[0].size.z, 80.f);
    EXPECT_EQ(data.root.children[3].items, ItemType::MysteryBox);
}

// A library folder with a bad file: one line names the file and its problem,
// the good files load, and a folder without a usable segment loads nothing.
TEST(SegmentLoader, LibrarySkipsBadFilesWithOneLineEach) {
    const auto dir = std::filesystem::temp_directory_path() / ("pibbet-segments-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A run that stopped halfway may have left this folder behind, and its files would change the
    // counts below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // This file and c-same-name.json hold the same text and so the same segment name. The one that
    // sorts first is kept and the later one is refused.
    std::ofstream(dir / "a-good.json") << Segment("");
    std::ofstream(dir / "b-broken.json") << "{ oops";
    std::ofstream(dir / "c-same-name.json") << Segment("");
    std::ofstream(dir / "notes.txt") << "not a segment";
    // A directory with a .json ending passes a check by name alone, so the loader has to look at
    // what the entry is.
    std::filesystem::create_directories(dir / "folder.json");
    engine::LogCapture log;
    const auto library = LoadSegmentLibrary(dir);
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library[0]->file, "a-good.json");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Segment file 'b-broken.json' skipped: not valid JSON"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'c-same-name.json' skipped"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'folder.json' skipped: is not a regular file"), 1);
    // Three lines in total also shows that notes.txt is passed over without a warning and that the
    // good file logs nothing.
    EXPECT_EQ(log.Lines().size(), 3u);

    // This leaves only the broken file and the text file, so the folder exists but has no segment
    // to offer.
    std::filesystem::remove(dir / "a-good.json");
    std::filesystem::remove(dir / "c-same-name.json");
    std::filesystem::remove(dir / "folder.json");
    EXPECT_TRUE(LoadSegmentLibrary(dir).empty());
    EXPECT_TRUE(LoadSegmentLibrary(dir / "missing").empty());
    std::filesystem::remove_all(dir);
}

// A library large enough to be parsed side by side keeps what reading the
// files in turn keeps: file-name order, the first file of a name, and one
// warning per refused file, in that order too.
TEST(SegmentLoader, LargeLibraryKeepsFileOrderAndTheFirstOfEachName) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pibbet-segments-many-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto named = [](const std::string& name) {
        return R"({"name": ")" + name + R"(", "length": 300, "nodes": [{"kind": "track"}]})";
    };
    for (int i = 0; i < 40; ++i) {
        char file[32];
        // Two digits with a leading zero make the order of the names equal to the order of the
        // numbers; without it "10.json" would sort before "2.json".
        std::snprintf(file, sizeof file, "%02d.json", i);
        if (i % 7 == 3) {
            std::ofstream(dir / file) << "{ broken";
        } else {
            // Every fifth takes the name of the file before it.
            std::ofstream(dir / file) << named("S" + std::to_string(i % 5 == 4 ? i - 1 : i));
        }
    }
    engine::LogCapture log;
    std::vector<RefusedSegmentFile> why;
    const auto library = LoadSegmentLibrary(dir, &why);
    std::vector<std::string> files, refusedFiles;
    for (const auto& s : library) files.push_back(s->file);
    for (const auto& r : why) refusedFiles.push_back(r.file);
    std::vector<std::string> logged;
    // Keeps the start of the warning up to the file name and drops the reason, so the lines can be
    // compared with the refused files by name and order.
    for (const auto& line : log.Lines()) logged.push_back(line.text.substr(0, line.text.find("' skipped")));
    std::vector<std::string> expectedLogged;
    for (const auto& f : refusedFiles) expectedLogged.push_back("Segment file '" + f);
    // Removed before the expectations, since nothing below reads the files any more.
    std::filesystem::remove_all(dir);

    // Files 3, 10, 17... are broken; 4, 9, 14... repeat the name before them,
    // unless the file before was broken and so named nothing (24 after 23).
    std::vector<std::string> expectedKept, expectedRefused;
    for (int i = 0; i < 40; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "%02d.json", i);
        const bool broken = i % 7 == 3;
        // File 9 takes the name S8 that file 8 already holds, so it is refused. File 4 takes S3,
        // but file 3 is broken and never claimed it, so 4 is kept, and 39 after 38 likewise. File
        // 24 is broken itself. That makes 6 broken files, 5 repeats and 29 kept.
        const bool repeats = !broken && i % 5 == 4 && (i - 1) % 7 != 3;
        (broken || repeats ? expectedRefused : expectedKept).push_back(file);
    }
    EXPECT_EQ(files, expectedKept);
    EXPECT_EQ(refusedFiles, expectedRefused);
    EXPECT_EQ(logged, expectedLogged);
}

// The built-in library: every file loads, there are at least 30 segments,
// and every difficulty from gentle to dense is there.
TEST(SegmentLoader, BuiltInLibraryLoadsWhole) {
    engine::LogCapture log;
    const auto library = LoadSegmentLibrary(DefaultSegmentsDir());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_GE(library.size(), 30u);
    int perDifficulty[6] = {};
    // The cast drops a fraction, so a difficulty of 2.5 would count towards 2. Slot 0 is counted
    // but not checked below.
    for (const auto& s : library) ++perDifficulty[static_cast<int>(s->difficulty)];
    for (int d = 1; d <= 5; ++d) EXPECT_GE(perDifficulty[d], 3) << "difficulty " << d;
}
