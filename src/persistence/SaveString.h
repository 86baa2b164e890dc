#pragma once
// The common library's one-text record: {"value":"<text>"}.

#include <string>
#include <utility>

#include "platform/core/JsonRecordFwd.h"

namespace VoskGames {

struct SaveString {
    std::string value;

    SaveString() = default;
    explicit SaveString(std::string text) : value(std::move(text)) {}
};

}  // namespace VoskGames

PIBBET_JSON_DECLARE(VoskGames::SaveString);
