#pragma once
// The file store both stores are made of: one JSON record per file at
// <data folder>/<root>/<folder>/<key>. Saves are atomic, loads never fail
// toward the caller, and every file that exists but cannot be used costs
// exactly one log line.

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/JsonRecordFwd.h"

namespace VoskGames::detail {

// <data folder>/<root>
std::string StorePath(std::string_view root);
// "<root>/<folder>/<key>": how log lines name a record's file.
std::string Describe(std::string_view root, std::string_view folder, std::string_view key);
// Folder and key are joined as path components exactly as passed; a key that
// starts with '/' stays below the store rather than naming a system file.
std::string FilePath(std::string_view root, std::string_view folder, std::string_view key);

// The scrambling transform: every 16-bit unit of the text, as UTF-16, is
// combined by exclusive-or with one constant. Its own inverse on valid text.
std::string Scramble(bool encrypt, std::string_view data);

// `json` is empty when the record could not be written as JSON.
void SaveText(std::string_view root, bool encrypt, const std::string& json, std::string_view folder,
              std::string_view key);
// True with the file's text when there is text to parse. False for a missing
// file (silently) and for one that cannot be read or is empty (logged).
bool LoadText(std::string_view root, std::string_view folder, std::string_view key, std::string& text);
// One log line for a record that does not decode. `inFile`: the text came
// from the record's file, which is then moved aside to "<key>.damaged" (the
// last three kept) so the next save does not destroy what is left of it.
void ReportUnparsable(std::string_view root, std::string_view folder, std::string_view key, bool inFile = false);

bool Delete(std::string_view root, std::string_view folder, std::string_view key);
bool DeleteAll(std::string_view root, std::string_view folder);

// The store's Load, minus the file. Shared by both stores and the fuzzers.
template <class T>
T Decode(std::string_view root, bool encrypt, std::string_view fileText, T defaultValue, std::string_view folder,
         std::string_view key, bool inFile = false) {
    const std::string text = Scramble(encrypt, fileText);
    T loaded{};
    if (engine::Json::FromString(text, loaded)) return loaded;
    ReportUnparsable(root, folder, key, inFile);
    return defaultValue;
}

template <class T>
T Load(std::string_view root, bool encrypt, T defaultValue, std::string_view folder, std::string_view key) {
    std::string text;
    if (!LoadText(root, folder, key, text)) return defaultValue;
    return Decode(root, encrypt, text, std::move(defaultValue), folder, key, /*inFile=*/true);
}

}  // namespace VoskGames::detail
