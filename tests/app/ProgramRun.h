#pragma once
// Running the whole program from a test: its exit status, what it printed,
// and the fields of its one summary line.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/core/Script.h"

namespace testsupport {

// The summary line ("summary k=v k=v ..."), the last one printed, or "".
inline std::string SummaryLine(const std::string& out) {
    const auto at = out.rfind("summary ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The summary's fields by name; empty when there is no summary.
inline std::map<std::string, std::string> SummaryFields(const std::string& out) {
    std::map<std::string, std::string> fields;
    std::istringstream line(SummaryLine(out));
    std::string pair;
    while (line >> pair) {
        if (const auto eq = pair.find('='); eq != std::string::npos) fields[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return fields;
}

struct ProgramOutcome {
    int code = -1;
    std::string out;
    std::string err;
    std::string Summary() const { return SummaryLine(out); }
};

// `pibbet <args>` through the program's own entry point, command line included.
// Script events registered by the run are cleared, so the next run starts clean.
inline ProgramOutcome RunProgram(const std::vector<std::string>& args) {
    ProgramOutcome o;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    o.code = Tarnwick::App::Main(args);
    o.err = testing::internal::GetCapturedStderr();
    o.out = testing::internal::GetCapturedStdout();
    engine::Script::Clear();
    return o;
}

}  // namespace testsupport
