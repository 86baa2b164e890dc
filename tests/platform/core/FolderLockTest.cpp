#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/core/DataFolderFixture.h"
#include "platform/core/FolderLock.h"

namespace {
using engine::FolderLock;

class FolderLockTest : public testsupport::DataFolderTest {};

// One holder at a time; the next one is told who holds it; releasing (or
// the holder's process ending, however it ends) lets the next one in.
TEST_F(FolderLockTest, OneHolderAtATimeAndAnEndedProcessHoldsNothing) {
    const auto folder = Root() / "data";
    std::string why;
    FolderLock first;
    ASSERT_EQ(first.Acquire(folder, why), FolderLock::Result::Held) << why;
    FolderLock second;
    EXPECT_EQ(second.Acquire(folder, why), FolderLock::Result::InUse);
    EXPECT_EQ(why, "process " + std::to_string(::getpid()));
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Acquire(folder, why), FolderLock::Result::Held) << why;
    second.Release();

    // A child takes the lock, says so through a pipe, and is killed
    // without releasing it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock held;
        std::string childWhy;
        const char said = held.Acquire(folder, childWhy) == FolderLock::Result::Held ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(said, 'y');
    FolderLock waiting;
    EXPECT_EQ(waiting.Acquire(folder, why), FolderLock::Result::InUse);
    EXPECT_EQ(why, "process " + std::to_string(child));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(waiting.Acquire(folder, why), FolderLock::Result::Held) << why;
}

// A link planted at the lock file's name is not written through.
TEST_F(FolderLockTest, ALinkAtTheLockFileIsNotFollowed) {
    const auto folder = Root() / "data";
    const auto outside = Root() / "outside.txt";
    testsupport::WriteAll(outside, "keep me");
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(outside, folder / FolderLock::kFileName);
    FolderLock lock;
    std::string why;
    EXPECT_EQ(lock.Acquire(folder, why), FolderLock::Result::Failed);
    EXPECT_EQ(testsupport::ReadAll(outside), "keep me");
}
}  // namespace
