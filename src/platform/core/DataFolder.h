#pragma once
// The application's persistent data folder: --data-dir DIR, else
// $XDG_DATA_HOME/pibbet, else ~/.local/share/pibbet.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::DataFolder {
// Resolves the folder (without creating it) from the environment.
std::filesystem::path Default();
void Set(std::filesystem::path path);
const std::filesystem::path& Path();
// Creates the folder if needed; false (and one log line) on failure.
bool Ensure();

// Replaces `file` with `bytes` atomically: a temporary file in the same folder
// is written, flushed and synced, then renamed over the target, so a crash
// leaves either the old or the new content. Creates parent folders. Never
// throws; false (and one log line) on failure, with the old file untouched.
// The temporary is unique to the write (".<name>.<pid>-<n>.saving", created
// with O_EXCL and O_NOFOLLOW), so concurrent writers of one file never share
// one and no link at any name is followed; a link at `file` itself is
// replaced by the new file, its target left alone.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// Called after every file WriteFileAtomic has replaced. Where the folder is a
// copy in memory of storage elsewhere (a browser's database), the platform
// copies it out from here; elsewhere nothing is set.
void SetWrittenHook(void (*hook)());

// Removes temporaries that a killed or crashed save left in the data folder:
// those whose writer is no longer running, or older than an hour. Called at
// start-up; returns how many went (and logs one info line if any).
int RemoveStaleTemporaries();

// Moves a damaged `file` aside to "<name>.damaged", so whatever a person could
// still recover from it is not lost to the next save; the copies moved aside
// before become "<name>.damaged.1" and ".2", and older ones go. True with the
// new name (relative to the data folder) in `shown`; false with the reason.
bool MoveAside(const std::filesystem::path& file, std::string& shown);

// Writes that failed since the program started (each already logged).
int FailedWrites();

enum class ReadStatus { Ok, Missing, Failed };
// The reason ReadFile gives for a file above its cap.
inline constexpr std::string_view kTooLarge = "it is too large";
// Reads a whole regular file of at most `maxBytes` into `out`. Missing: nothing
// is there. Failed: something is there but it is not a readable file of an
// acceptable size (a folder, a FIFO or device, no permission, too large); `reason` says why in
// a few words. Logs nothing, so each caller can word its own single line.
// With Links::Refuse a symbolic link at `file` itself fails ("it is a
// symbolic link"), as saves never write through one: the data folder's own
// files are read that way, so a link planted at a save's name cannot feed it
// another file's content.
enum class Links { Follow, Refuse };
ReadStatus ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& reason,
                    Links links = Links::Follow);
}  // namespace engine::DataFolder
