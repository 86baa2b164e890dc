#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/backend/sdl/OpenAlAudio.h"

// Opening the sound device prints nothing but the game's own lines: on a
// machine without a sound card the sound library's layers below used to
// print eight lines of their own first. (The driver list is read once per
// process, so this case means most when it runs alone, as CTest runs it.)
TEST(OpenAlChatter, OpeningTheDevicePrintsOnlyOurOwnLines) {
    const std::string drivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
    ::unsetenv("ALSOFT_DRIVERS");
    ::unsetenv("ALSOFT_LOGLEVEL");
    testing::internal::CaptureStderr();
    auto audio = engine::MakeOpenAlAudio();
    const std::string err = testing::internal::GetCapturedStderr();
    audio.reset();
    if (!drivers.empty()) ::setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);

    std::istringstream lines(err);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(line.rfind("warning: ", 0) == 0 || line.rfind("info: ", 0) == 0) << line;
    }
    EXPECT_LE(count, 1) << err;
}
