#pragma once
// One instance of the game at a time per data folder. Two instances saving
// into one folder each write back their own older state over the other's
// (purchases made in one vanish), so the second is turned away at start.
//
// The lock is an advisory lock on "<folder>/.pibbet.lock", held as long as
// the FolderLock lives. The system drops it when the process ends however it
// ends (a crash, a kill), so a stale lock file never keeps the game out.

#include <filesystem>
#include <string>

namespace engine {

class FolderLock {
public:
    enum class Result {
        Held,    // this instance holds the folder
        InUse,   // another instance holds it; `why` says which process
        Failed,  // no lock could be made (a read-only folder); `why` says why
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // Makes the folder if needed and takes its lock.
    Result Acquire(const std::filesystem::path& folder, std::string& why);
    void Release();
    bool IsHeld() const { return m_Fd >= 0; }

    static constexpr const char* kFileName = ".pibbet.lock";

private:
    int m_Fd = -1;
};

}  // namespace engine
