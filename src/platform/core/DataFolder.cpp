#include "platform/core/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace engine::DataFolder {
namespace {
std::filesystem::path g_Path;
bool g_PathSet = false;
int g_FailedWrites = 0;
void (*g_WrittenHook)() = nullptr;

constexpr std::string_view kTemporarySuffix = ".saving";

// ".<name>.<pid>-<serial><random>.saving": the process id tells a later
// start-up whether the writer may still be running; the serial and a random
// part keep names of one process apart and hard to guess.
std::string TemporaryName(const std::string& name) {
    static std::atomic<unsigned> serial{0};
    static const unsigned salt = [] {
        std::random_device device;
        return static_cast<unsigned>(device());
    }();
    char part[64];
    std::snprintf(part, sizeof part, ".%ld-%u%08x", static_cast<long>(::getpid()), serial++, salt);
    return "." + name + part + std::string(kTemporarySuffix);
}

// The writer's process id from a temporary's name; 0 for names of other forms
// (older versions used ".<name>.saving").
long WriterOf(const std::string& name) {
    const std::string stem = name.substr(0, name.size() - kTemporarySuffix.size());
    const auto dot = stem.rfind('.');
    const auto dash = stem.find('-', dot == std::string::npos ? 0 : dot);
    if (dot == std::string::npos || dot == 0 || dash == std::string::npos) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(stem.data() + dot + 1, stem.data() + dash, pid);
    return ec == std::errc() && end == stem.data() + dash ? pid : 0;
}

// No save takes this long, so even a temporary whose writer's id was since
// reused by another process is left over.
constexpr auto kStaleAge = std::chrono::hours(1);

bool IsStale(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    const long pid = WriterOf(entry.path().filename().string());
    if (pid <= 0) return true;
    if (pid == static_cast<long>(::getpid())) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    const auto written = entry.symlink_status(ec).type() == std::filesystem::file_type::regular
                             ? std::filesystem::last_write_time(entry.path(), ec)
                             : std::filesystem::file_time_type::min();
    return ec || std::filesystem::file_time_type::clock::now() - written > kStaleAge;
}

std::string Describe(int error) { return std::strerror(error); }

// Log lines name files below the data folder by their relative path.
std::string DisplayName(const std::filesystem::path& file) {
    if (g_PathSet) {
        const auto relative = file.lexically_relative(g_Path);
        if (!relative.empty() && *relative.begin() != "..") return relative.string();
    }
    return file.filename().string();
}

// Writes all of `bytes`, riding out short writes and signals.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = EIO;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too. A folder
// that cannot be synced (some file systems refuse) does not fail the write:
// the new content is already complete either way.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::filesystem::path Default() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, so a stray setting cannot scatter
    // saves into whatever the working folder happens to be.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "pibbet";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "pibbet";
    return std::filesystem::path("pibbet-data");
}

void Set(std::filesystem::path path) {
    g_Path = std::move(path);
    g_PathSet = true;
}

const std::filesystem::path& Path() {
    if (!g_PathSet) Set(Default());
    return g_Path;
}

bool Ensure() {
    std::error_code ec;
    std::filesystem::create_directories(Path(), ec);
    if (ec || !std::filesystem::is_directory(Path(), ec)) {
        Log::Warning("The data folder ", Path().string(), " cannot be created: ",
                     ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // a failure shows up at open

    // Each write has a temporary of its own, created exclusively: two
    // instances of the game saving the same file never write into one
    // temporary, and whatever is already at the name (a planted link, a
    // leftover) is never opened, so no save can be redirected through it.
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temp = folder / TemporaryName(file.filename().string());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Log::Warning("Cannot save ", DisplayName(file), ": ", Describe(errno));
        ++g_FailedWrites;
        return false;
    }
    int error = 0;
    bool ok = WriteAll(fd, bytes, error);
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Warning("Cannot save ", DisplayName(file), ": ", Describe(error), "; the old file is kept");
        ++g_FailedWrites;
        return false;
    }
    SyncFolder(folder);
    if (g_WrittenHook) g_WrittenHook();
    return true;
}

void SetWrittenHook(void (*hook)()) { g_WrittenHook = hook; }

int RemoveStaleTemporaries() {
    // The data folder holds the settings file and the stores' folders two
    // levels down; links are not followed, so nothing outside is touched.
    constexpr int kDeepest = 4;
    int removed = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(Path(), std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() >= kDeepest) it.disable_recursion_pending();
        const std::string name = it->path().filename().string();
        if (name.size() <= kTemporarySuffix.size() + 1 || name.front() != '.' ||
            !std::string_view(name).ends_with(kTemporarySuffix))
            continue;
        std::error_code typeError;
        const auto type = it->symlink_status(typeError).type();
        if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::symlink) continue;
        if (!IsStale(*it)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0) Log::Info("Removed ", removed, " unfinished save", removed == 1 ? "" : "s", " left by an earlier run");
    return removed;
}

int FailedWrites() { return g_FailedWrites; }

bool MoveAside(const std::filesystem::path& file, std::string& shown) {
    constexpr int kKept = 3;
    const auto aside = [&](int n) {
        std::filesystem::path p = file;
        p += ".damaged";
        if (n > 0) p += "." + std::to_string(n);
        return p;
    };
    std::error_code ec;
    std::filesystem::remove(aside(kKept - 1), ec);
    for (int n = kKept - 2; n >= 0; --n) {
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(aside(n), ec))) {
            ::rename(aside(n).c_str(), aside(n + 1).c_str());
        }
    }
    if (::rename(file.c_str(), aside(0).c_str()) != 0) {
        shown = Describe(errno);
        return false;
    }
    shown = DisplayName(aside(0));
    return true;
}

}  // namespace engine::DataFolder

namespace engine::DataFolder {

ReadStatus ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& reason,
                    Links links) {
    out.clear();
    // Opened without waiting (a FIFO or a device would block the open), then
    // checked on the open descriptor, so what is read is what was checked.
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        reason = noFollow && errno == ELOOP ? "it is a symbolic link" : Describe(errno);
        return ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        reason = kTooLarge;
        ::close(fd);
        return ReadStatus::Failed;
    }
    // Read to the end rather than trusting the size: the file may have
    // changed since the stat, and a growing file must still stop at the cap.
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = Describe(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            reason = kTooLarge;
            ok = false;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        out.clear();
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

}  // namespace engine::DataFolder
