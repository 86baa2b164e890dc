// What comes from outside the program (scripts, command lines, files in the
// data folder) never crashes it, hangs it or takes unbounded memory: each
// case ends with a one-line message and a known exit status. README's
// hostile-input table lists the same cases.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/core/Script.h"
#include "platform/core/DataFolderFixture.h"
#include "app/ProgramRun.h"
#include "run/RunFixture.h"

using namespace Tarnwick::App;

namespace {
using Outcome = testsupport::ProgramOutcome;

using testsupport::RunProgram;

// Counts line breaks, so an unterminated last line adds nothing: "a\nb" gives 1 and an empty text
// gives 0.
int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n' ? 1 : 0;
    return n;
}

// Reserving the full length first spares the string from growing again and again over 100000
// appends.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}
}  // namespace

// Each input has to be refused before a frame runs: status 2, one line on standard error and no
// summary on standard output.
TEST(HostileInput, BadScriptsEndWithOneLineNamingTheEventAndField) {
    struct Case {
        const char* name;
        // Gets a path where nothing exists and puts the case's input there, or leaves it bare for
        // the missing file. It returns void because ASSERT_EQ, used by the FIFO case, can only
        // leave a void function.
        std::function<void(const std::filesystem::path&)> make;
        // Matched as a part of the error text. Event numbers count from 0, so "script event 1" is
        // the second event.
        const char* message;
    };
    using testsupport::WriteAll;
    // The returned maker holds its own copy of the text, since the parameter is gone by the time
    // the loop calls it.
    auto text = [](std::string t) { return [t](const std::filesystem::path& p) { WriteAll(p, t); }; };
    // The two bulky texts stay under 4 MiB (4194304 bytes), so the size limit does not hide the
    // one they are meant to reach: about 2000000 bytes of brackets, and 1 + 100000 * 40 + 2 =
    // 4000003 bytes of events. The final 0 follows the last comma and is element 100001.
    const Case cases[] = {
        {"command is a number", text(R"([{"t":1,"type":"command","command":5}])"),
         R"(script event 0 "command" must be a text, not a whole number)"},
        {"command is null", text(R"([{"t":1,"type":"command","command":"left"},{"t":2,"type":"command","command":null}])"),
         R"(script event 1 "command" must be a text, not null)"},
        {"command is missing", text(R"([{"t":1,"type":"command"}])"), R"(script event 0 needs a text "command")"},
        {"command is not one of the four", text(R"([{"t":1,"type":"command","command":"fly"}])"),
         R"(must be one of left, right, up, down, not "fly")"},
        {"misspelt field", text(R"([{"t":1,"type":"command","comand":"left"}])"), R"(unknown field "comand")"},
        {"pointer x is a text", text(R"([{"t":1,"type":"pointer_down","x":"10","y":3}])"),
         R"(script event 0 "x" must be a number, not a text)"},
        {"pointer id has a fraction", text(R"([{"t":1,"type":"pointer_down","x":1,"y":3,"id":0.5}])"),
         R"("id" must be a whole number)"},
        {"pointer x beyond a float", text(R"([{"t":1,"type":"pointer_down","x":1e300,"y":3}])"), R"("x" is out of range)"},
        {"unknown key", text(R"([{"t":1,"type":"key_down","key":"Hyper"}])"), R"("key" must be a key name, not "Hyper")"},
        {"pad button is an array", text(R"([{"t":1,"type":"pad_down","button":["A"]}])"),
         R"("button" must be a text, not an array)"},
        {"time is a text", text(R"([{"t":"1","type":"command","command":"up"}])"), R"("t" must be a number)"},
        {"type with a newline", text("[{\"t\":1,\"type\":\"a\\nb\"}]"), R"(unknown type "a\nb")"},
        {"event is a number", text("[1]"), "script event 0 must be an object"},
        {"a million levels deep",
         text(R"([{"t":1,"type":"command","command":)" + std::string(1000000, '[') + std::string(1000000, ']') + "}]"),
         "nests arrays or objects more than 16 deep"},
        {"too many events", text("[" + Repeat(R"({"t":1,"type":"command","command":"up"},)", 100000) + "0]"),
         "more than 100000 events"},
        {"larger than the cap",
         [](const std::filesystem::path& p) {
             WriteAll(p, "[]");
             // Only an existing file can be resized, hence the write before. 5u << 20 is 5242880
             // bytes, past the limit, and the added part reads as zeros without the test building
             // it in memory.
             std::filesystem::resize_file(p, 5u << 20);
         },
         "larger than 4 MiB"},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }, "it is a folder"},
        {"missing", [](const std::filesystem::path&) {}, "no such file"},
    };
    const auto data = testsupport::FreshDataFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto script = data / "script.json";
        // Clears what the case before left, be it a file, a FIFO or a folder. mkfifo fails on a
        // path already taken, and the missing case relies on finding nothing there.
        std::filesystem::remove_all(script);
        c.make(script);
        const Outcome o = RunProgram({"--headless", "--frames", "1", "--data-dir", data.string(), "--script", script.string()});
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // The type with a newline tests this hardest: its JSON escape stands for a real line
        // break, which the message must print as a backslash and an n.
        EXPECT_EQ(Lines(o.err), 1) << o.err;
        EXPECT_EQ(o.out.find("summary"), std::string::npos) << "nothing ran";
    }
    // A device is neither read to its end nor waited on.
    const Outcome zero = RunProgram({"--headless", "--frames", "1", "--data-dir", data.string(), "--script", "/dev/zero"});
    // The device has its own run because the table's makers only create things at the script path
    // in the data folder.
    EXPECT_EQ(zero.code, 2);
    EXPECT_NE(zero.err.find("it is not a regular file"), std::string::npos) << zero.err;
    std::filesystem::remove_all(data);
}
