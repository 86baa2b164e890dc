#pragma once
// The game's file store: one record per file, below the data folder in
// "Pibbet"/<folder>/<key>. Records are plain structs declared with
// PIBBET_JSON_RECORD (platform/core/JsonRecord.h) in their .cpp.
//
// Nothing here fails toward the caller. A save that cannot be written is
// logged and leaves the old file; a load that finds no usable file returns
// the caller's default (a copy of it: records are values here, so "the very
// object passed in" and "an equal new one" cannot be told apart, but a file
// lacking members still loads those members at the record's construction
// defaults, not at the default's values).

#include <string>
#include <string_view>

#include "persistence/StoreCore.h"

namespace Tarnwick {

class Storage {
public:
    static constexpr std::string_view RootName = "Pibbet";

    // Scramble file texts on save and unscramble on load. Nothing sets it:
    // files hold plain JSON.
    static inline bool encrypt = false;

    static std::string path() { return VoskGames::detail::StorePath(RootName); }
    // How log lines name the file of a record.
    static std::string Describe(std::string_view folder, std::string_view key) {
        return VoskGames::detail::Describe(RootName, folder, key);
    }

    template <class T>
    static void Save(const T& data, std::string_view folder, std::string_view key) {
        VoskGames::detail::SaveText(RootName, encrypt, engine::Json::ToString(data), folder, key);
    }

    template <class T>
    static T Load(T defaultValue, std::string_view folder, std::string_view key) {
        return VoskGames::detail::Load(RootName, encrypt, std::move(defaultValue), folder, key);
    }

    // Load from the text a file would hold (the fuzzers use it).
    template <class T>
    static T LoadFromText(std::string_view fileText, T defaultValue, std::string_view folder, std::string_view key) {
        return VoskGames::detail::Decode(RootName, encrypt, fileText, std::move(defaultValue), folder, key);
    }

    // True when the file was there and is gone now.
    static bool Delete(std::string_view folder, std::string_view key) {
        return VoskGames::detail::Delete(RootName, folder, key);
    }
    // Leaves the folder existing and empty; always true.
    static bool DeleteAll(std::string_view folder) { return VoskGames::detail::DeleteAll(RootName, folder); }

    static std::string EncryptDecrypt(std::string_view data) { return VoskGames::detail::Scramble(encrypt, data); }
};

}  // namespace Tarnwick

namespace VoskGames {

// The common library's store, kept by the advertising integration. Same
// design as the game's, without the delete operations.
class Storage {
public:
    static constexpr std::string_view RootName = "VoskGames";

    static inline bool encrypt = false;

    static std::string path() { return detail::StorePath(RootName); }

    template <class T>
    static void Save(const T& data, std::string_view folder, std::string_view key) {
        detail::SaveText(RootName, encrypt, engine::Json::ToString(data), folder, key);
    }

    template <class T>
    static T Load(T defaultValue, std::string_view folder, std::string_view key) {
        return detail::Load(RootName, encrypt, std::move(defaultValue), folder, key);
    }

    template <class T>
    static T LoadFromText(std::string_view fileText, T defaultValue, std::string_view folder, std::string_view key) {
        return detail::Decode(RootName, encrypt, fileText, std::move(defaultValue), folder, key);
    }

    static std::string EncryptDecrypt(std::string_view data) { return detail::Scramble(encrypt, data); }
};

}  // namespace VoskGames
