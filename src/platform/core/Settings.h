#pragma once
// The key-value settings store: int, float and string values in one JSON file
// ("settings.json") in the data folder. Saved atomically. A missing file is an
// empty store. An entry of another kind is skipped with one warning naming
// its key and written back unchanged by later saves. A file that is not a
// JSON object is moved aside ("settings.json.damaged", the last three kept)
// with one warning, and the store starts empty; one that could not be read
// is left alone until a value is set, deleted or cleared, and then replaced.
// Never throws to its callers.

#include <string>
#include <string_view>

namespace engine::Settings {
int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.f);
std::string GetString(std::string_view key, std::string_view defaultValue = {});
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Writes the store if it changed since the last save. False on failure.
bool Save();
// Reads the store from the data folder's file (called at start-up; later
// calls reload and drop unsaved changes).
void Load();
// Replaces the store with the content of `text` as Load does with the file's
// (tests and fuzzing), without moving anything aside. False, with an empty
// store and one warning, when the text is not a JSON object.
bool LoadFromText(std::string_view text);
// The store's file name inside the data folder.
inline constexpr std::string_view FileName = "settings.json";
}  // namespace engine::Settings
