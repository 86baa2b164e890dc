#pragma once
// Tags and layers the content and the code agree on.

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// The tag table. "Untagged" is the default tag of a new object.
namespace Tags {
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view Bush = "Bush";
inline constexpr std::string_view Ramp = "Ramp";
inline constexpr std::string_view Respawn = "Respawn";
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view EditorOnly = "EditorOnly";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view GameController = "GameController";
inline constexpr std::string_view Trap = "Trap";
inline constexpr std::string_view HitMovingTrain = "HitMovingTrain";
inline constexpr std::string_view Ground = "Ground";
inline constexpr std::array<std::string_view, 12> All = {
    Untagged, Bush, Ramp, Respawn, Finish, EditorOnly, MainCamera, Player, GameController, Trap, HitMovingTrain, Ground};
bool IsKnown(std::string_view tag);
}  // namespace Tags

// 32 layers; a mask has bit i set for layer i.
using LayerMask = std::uint32_t;
inline constexpr int LayerCount = 32;
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
// Game layers.
inline constexpr int Ground = 8;
inline constexpr int Obstacle = 9;
inline constexpr int Coin = 10;
inline constexpr int Pickup = 11;
inline constexpr int Player = 12;
inline constexpr int Train = 13;
inline constexpr int Trigger = 14;
inline constexpr int Background = 15;

// Name of layer `index`, or "" when unnamed.
std::string_view Name(int index);
// Index of a named layer, or -1.
int IndexOf(std::string_view name);
inline constexpr LayerMask Bit(int layer) { return LayerMask{1} << layer; }
// Mask of several named layers; unknown names are ignored.
LayerMask Mask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace engine
