#pragma once
// The game's read-only files (level segments, the skin catalogue, the type
// faces, the privacy and terms pages) live in one folder, found from where
// the program itself is, so a build tree and an installed copy both run from
// anywhere and neither knows where its sources were:
//
//   PIBBET_DATA_DIR, when set and holding the files (else a warning);
//   <a folder at or up to four above the program>/share/pibbet: the build
//   tree's (made when it is configured) or an installed prefix's
//   (<prefix>/bin/pibbet beside <prefix>/share/pibbet);
//   in a browser, the page's own file system (/share/pibbet).
//
// Saves, settings and logs do not live here: see DataFolder.

#include <filesystem>
#include <string>
#include <vector>

namespace engine::Resources {
// The folder, found once; empty when none was found.
const std::filesystem::path& Folder();
// One log line saying which folder it is, or a warning naming the places
// tried (and one for a PIBBET_DATA_DIR that holds no game files).
void Report();
// Folder() / relative; a relative path of its own when no folder was found,
// so the caller's own "missing" message names what it wanted.
std::filesystem::path Find(const std::filesystem::path& relative);
// The places Folder() looks in, in order, as it would now (for messages).
std::vector<std::filesystem::path> Candidates();
// A folder holds the game's files when it has a segments folder in it.
bool HoldsGameFiles(const std::filesystem::path& folder);
// The running program's own file (/proc/self/exe); empty where unknown.
std::filesystem::path ProgramFile();
// Looks again on the next call (tests change PIBBET_DATA_DIR).
void Forget();
}  // namespace engine::Resources
