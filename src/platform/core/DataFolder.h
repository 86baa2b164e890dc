#pragma once
// The application's persistent data folder: --data-dir DIR, else
// $XDG_DATA_HOME/pibbet, else ~/.local/share/pibbet.

#include <filesystem>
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
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);
}  // namespace engine::DataFolder
