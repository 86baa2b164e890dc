#pragma once
// Procedural low-poly art, built in code from a small bright palette. Each
// builder adds children with mesh renderers under the object it is given, in
// that object's local space; it adds no colliders (physics is the caller's).
//
// Units and axes: X right, Y up, Z forward along the track. Lanes lie at
// X = -20, 0, +20 (a lane is about 14 wide); the runner is about 9 tall.

#include <cstdint>

namespace engine {
class SceneObject;
class SignalAnimator;
}  // namespace engine

namespace Tarnwick::Art {

inline constexpr float kLaneSpacing = 20.f;
inline constexpr float kLaneWidth = 14.f;
inline constexpr float kTrackHalfWidth = 38.f;  // inner faces of the side walls

// Ground, three lane beds with rails and sleepers, side walls with lamps and
// the grass beyond them, from local Z = 0 to `length`.
void BuildTrackSegment(engine::SceneObject& segment, float length);

// The blocky runner under the capsule visual (whose origin is the capsule's
// centre, feet 4.5 below it, facing +Z). Returns the animator that turns the
// runner's signals ("velZForward", "onGround", "jumping", "velYUp",
// "velYDown", "crouch", "dead", ...) into run, jump, fall, roll and crash poses.
engine::SignalAnimator& BuildRunner(engine::SceneObject& capsuleVisual);

// A soft dark blob lying on the ground at the object's origin, about 7 across.
void BuildDropShadow(engine::SceneObject& shadow);

// A far city skyline, about 2000 wide and up to 125 tall, standing from local
// Z = 0 backwards; it reads as far away from about 900 ahead of the camera on.
// Kept out of the bend so it stays on the horizon; its bases reach well below
// the ground so the bent track never opens a gap under it.
void BuildSkyline(engine::SceneObject& background);

// A lane barrier centred on the origin. Low: jump over it (about 6 tall).
// High: roll under it (a board from 6 to 12 on two posts).
void BuildBarrier(engine::SceneObject& barrier, bool high);

// A train car 16 wide and 20 tall, its base centred on the origin, running
// from local Z = -length/2 to +length/2, its front facing -Z (toward the runner).
void BuildTrain(engine::SceneObject& train, float length);

// A ramp in a lane rising along +Z from 0 at local Z = 0 to `height` at `length`.
void BuildRamp(engine::SceneObject& ramp, float length = 60.f, float height = 20.f);

void BuildBush(engine::SceneObject& bush);

// A spinning gold coin about 5 across, centred on the origin.
void BuildCoin(engine::SceneObject& coin);

// A floating, spinning power-up: itemType follows ItemType (Jet 0, Sneaker 1,
// MysteryBox 2, Magnet 3, X2_Multiple 4, HoverBoard 5); unknown types get the
// mystery box.
void BuildPickup(engine::SceneObject& pickup, int itemType);

// The palette, 0xRRGGBB.
namespace Palette {
inline constexpr std::uint32_t Gravel = 0xb59f83, LaneBed = 0x7d6f62, Sleeper = 0x7a4a2e, Rail = 0xe9eef2,
                               Wall = 0xeae3d2, WallStripe = 0xff8a1f, Grass = 0x79d25a, Lamp = 0xfff3b0,
                               Pole = 0x5b6573;
inline constexpr std::uint32_t Hoodie = 0xff3d7f, Jeans = 0x2f55d4, Cap = 0x1fd17a, Backpack = 0xffc21a,
                               Skin = 0xf3c08d, Shoe = 0xff6a2b, Hair = 0x4a2f1d;
inline constexpr std::uint32_t TrainA = 0x19b8c9, TrainB = 0xffcf33, TrainStripe = 0xe8383d, Window = 0x1f3a60,
                               TrainRoof = 0xd9dee4, Bogie = 0x2f343b, Headlight = 0xfffbe0;
inline constexpr std::uint32_t BarrierRed = 0xf0373f, BarrierWhite = 0xffffff, BarrierPost = 0x707a86,
                               Ramp = 0xffa43a, RampSide = 0xcc6f1a, Bush = 0x35b34a, BushDark = 0x23913b;
inline constexpr std::uint32_t Coin = 0xffd21f, CoinRim = 0xf0a500, Shadow = 0x1a1410;
}  // namespace Palette

}  // namespace Tarnwick::Art
