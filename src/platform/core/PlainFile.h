#pragma once
// Opening a file named on the command line for writing, without the traps
// of a plain fopen: a FIFO with no reader would block the start for ever,
// and a device or a folder is no place for a record.

#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

// The file, created or emptied, open for writing; null with `error` set
// ("is not a regular file", or the system's reason) otherwise.
std::FILE* OpenPlainFileForWriting(const std::filesystem::path& file, std::string& error);

}  // namespace engine
