#pragma once
// The interface's component marks (Component::Marks): the layout, drawing
// and hit-testing walks visit every interface object each time, so they tell
// the types they need by these bits instead of casting every component.

#include <cstdint>

namespace engine::UIMarks {
inline constexpr std::uint16_t Canvas = 1u << 0;
inline constexpr std::uint16_t Rect = 1u << 1;
inline constexpr std::uint16_t Group = 1u << 2;
inline constexpr std::uint16_t Raycaster = 1u << 3;
inline constexpr std::uint16_t Stack = 1u << 4;
inline constexpr std::uint16_t Graphic = 1u << 5;
}  // namespace engine::UIMarks
