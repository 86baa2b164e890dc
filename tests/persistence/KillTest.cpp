// Saves a world variable in a tight loop in a child process and kills the
// child with SIGKILL at random points, over and over. After every kill the
// file must load and hold the last value the child reported as saved, or
// the one it was saving when it died: never a torn file, never an older value.
//
// Two such children saving the same file at once (two instances of the game
// on one data folder) must not spoil each other's saves either: every read
// taken meanwhile sees the old value or one of theirs, never a torn file.
//
// PIBBET_KILL_ROUNDS sets the number of kills (scripts/long-kill-test.sh runs
// thousands); the suite keeps it small.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <random>

#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
using Tarnwick::SaveFloat;
using Tarnwick::Storage;

int Rounds() {
    if (const char* text = std::getenv("PIBBET_KILL_ROUNDS")) {
        const int n = std::atoi(text);
        if (n > 0) return n;
    }
    return 50;
}

// The child: commits start+1, start+2, ... and reports each after its save.
[[noreturn]] void SaveForever(int reportFd, std::int32_t start) {
    engine::Log::SetQuiet(true);
    engine::World world;
    auto& object = world.CreateObject("coins");
    auto& coins = object.AddComponent<Tarnwick::WorldFloat>();
    coins.variableName = "coins";
    coins.maxValue = 1e9f;
    for (std::int32_t i = start + 1;; ++i) {
        coins.SetValueAndSave(static_cast<float>(i));
        if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(1);
    }
}

bool ReadReport(int fd, std::int32_t& value) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

class KillTest : public testsupport::DataFolderTest {};

TEST_F(KillTest, KilledSavesLeaveTheOldOrTheNewValue) {
    std::mt19937 random(20240611u);
    std::int32_t committed = 0;  // the value the file holds between rounds
    const int rounds = Rounds();
    int sawNewer = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(fds[1], committed);
        }
        ::close(fds[1]);

        // Let it finish a random number of saves, then kill it somewhere in
        // the next one after a random spin.
        const int saves = std::uniform_int_distribution<int>(1, 40)(random);
        std::int32_t reported = committed;
        for (int i = 0; i < saves; ++i) ASSERT_TRUE(ReadReport(fds[0], reported));
        const int spin = std::uniform_int_distribution<int>(0, 200000)(random);
        volatile unsigned sink = 0;
        for (int i = 0; i < spin; ++i) sink = sink + static_cast<unsigned>(i);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        while (ReadReport(fds[0], reported)) {
        }
        ::close(fds[0]);

        engine::LogCapture log;
        const float loaded = Storage::Load(SaveFloat(-1.f), "Pibbet", "coins").value;
        ASSERT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines()[0].text;
        const auto value = static_cast<std::int32_t>(loaded);
        ASSERT_TRUE(value == reported || value == reported + 1)
            << "round " << round << ": file holds " << loaded << ", last reported save " << reported;
        sawNewer += value == reported + 1 ? 1 : 0;
        committed = value;
    }
    RecordProperty("killsAfterRename", sawNewer);
}

pid_t StartWriter(std::int32_t start, int& reportFd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        SaveForever(fds[1], start);
    }
    ::close(fds[1]);
    reportFd = fds[0];
    return child;
}

TEST_F(KillTest, TwoWritersOfOneFileNeverTearIt) {
    constexpr std::int32_t kFirstA = 1000000;
    constexpr std::int32_t kFirstB = 2000000;
    constexpr std::int32_t kSpan = 900000;
    const int rounds = std::max(3, Rounds() / 10);
    std::int32_t committed = 0;
    Storage::Save(SaveFloat(0.f), "Pibbet", "coins");
    for (int round = 0; round < rounds; ++round) {
        int reportA = -1;
        int reportB = -1;
        const pid_t a = StartWriter(kFirstA + round * 1000, reportA);
        const pid_t b = StartWriter(kFirstB + round * 1000, reportB);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        // Both are under way before the reads start.
        std::int32_t reported = 0;
        ASSERT_TRUE(ReadReport(reportA, reported));
        ASSERT_TRUE(ReadReport(reportB, reported));
        for (int read = 0; read < 400; ++read) {
            engine::LogCapture log;
            const float loaded = Storage::Load(SaveFloat(-1.f), "Pibbet", "coins").value;
            ASSERT_TRUE(log.Lines().empty()) << "round " << round << " read " << read << ": " << log.Lines()[0].text;
            const auto value = static_cast<std::int32_t>(loaded);
            const bool fromA = value > kFirstA && value < kFirstA + kSpan;
            const bool fromB = value > kFirstB && value < kFirstB + kSpan;
            ASSERT_TRUE(value == committed || fromA || fromB) << "round " << round << ": file holds " << loaded;
        }
        for (const pid_t child : {a, b}) {
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        ::close(reportA);
        ::close(reportB);
        engine::LogCapture log;
        committed = static_cast<std::int32_t>(Storage::Load(SaveFloat(-1.f), "Pibbet", "coins").value);
        ASSERT_TRUE(log.Lines().empty()) << "round " << round << " after the kills: " << log.Lines()[0].text;
    }
}

}  // namespace
