#include "platform/core/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

namespace engine {

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::string& why) {
    Release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    // Never through a link: the lock file is ours, and writing the holder's
    // process number into it must not reach a file elsewhere.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            const std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
            const bool digits = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
            why = digits ? "process " + holder : "another process";
            ::close(fd);
            return Result::InUse;
        }
        why = std::strerror(error);
        ::close(fd);
        return Result::Failed;
    }
    // The holder's number, for the message the next instance gives.
    const std::string pid = std::to_string(::getpid());
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    m_Fd = fd;
    return Result::Held;
}

void FolderLock::Release() {
    if (m_Fd < 0) return;
    ::flock(m_Fd, LOCK_UN);
    ::close(m_Fd);
    m_Fd = -1;
}

}  // namespace engine
