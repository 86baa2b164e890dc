#pragma once
// The tag names the game gives its scene objects. The engine's table is the
// one the content is checked against; these are its names under the game's.

#include <string_view>

#include "platform/core/Tags.h"

namespace Tarnwick {

struct TagName {
    static constexpr std::string_view Untagged = engine::Tags::Untagged;
    static constexpr std::string_view Bush = engine::Tags::Bush;
    static constexpr std::string_view Ramp = engine::Tags::Ramp;
    static constexpr std::string_view Respawn = engine::Tags::Respawn;
    static constexpr std::string_view Finish = engine::Tags::Finish;
    static constexpr std::string_view EditorOnly = engine::Tags::EditorOnly;
    static constexpr std::string_view MainCamera = engine::Tags::MainCamera;
    static constexpr std::string_view Player = engine::Tags::Player;
    static constexpr std::string_view GameController = engine::Tags::GameController;
    static constexpr std::string_view Trap = engine::Tags::Trap;
    static constexpr std::string_view HitMovingTrain = engine::Tags::HitMovingTrain;
    static constexpr std::string_view Ground = engine::Tags::Ground;
};

}  // namespace Tarnwick
