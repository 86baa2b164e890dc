#pragma once
// Procedural low-poly art, built in code from a small bright palette. Each
// builder adds children with mesh renderers under the object it is given, in
// that object's local space; it adds no colliders (physics is the caller's).
//
// Units and axes: X right, Y up, Z forward along the track. Lanes lie at
// X = -20, 0, +20 (a lane is about 14 wide); the runner is about 9 tall.

#include <cstdint>
#include <string_view>

namespace engine {
class SceneObject;
class SignalAnimator;
}  // namespace engine

namespace Tarnwick::Art {

struct RunnerLook;

inline constexpr float kLaneSpacing = 20.f;
inline constexpr float kLaneWidth = 14.f;
inline constexpr float kTrackHalfWidth = 38.f;  // inner faces of the side walls

// Ground, three lane beds with rails and sleepers, panelled side walls with
// lamps, and beyond them grass with a hedge, trees and houses, from local
// Z = 0 to `length`. The scenery beyond the walls comes in blocks of one
// shared mesh per colour, so every segment's draws batch together.
inline constexpr float kSceneryBlock = 100.f;
void BuildTrackSegment(engine::SceneObject& segment, float length);

// The blocky runner under the capsule visual (whose origin is the capsule's
// centre, feet 4.5 below it, facing +Z). Returns the animator that turns the
// runner's signals ("velZForward", "onGround", "jumping", "velYUp",
// "velYDown", "crouch", "dead", ...) into run, jump, fall, roll and crash poses.
engine::SignalAnimator& BuildRunner(engine::SceneObject& capsuleVisual);
// The same runner wearing `look`, as a child of `parent` named `name`.
engine::SignalAnimator& BuildRunner(engine::SceneObject& parent, const RunnerLook& look, std::string_view name);

// A soft dark blob lying on the ground at the object's origin, about 7 across.
void BuildDropShadow(engine::SceneObject& shadow);

// A far city skyline, about 2000 wide and up to 125 tall, standing from local
// Z = 0 backwards; it reads as far away from about 900 ahead of the camera on.
// Kept out of the bend so it stays on the horizon; its bases reach well below
// the ground so the bent track never opens a gap under it.
void BuildSkyline(engine::SceneObject& background);

// A lane barrier centred on the origin, striped red and white. Low: a solid
// board to jump (about 6 tall). High: a board from 6.5 to 12 on two legs over
// a dark opening, to roll under.
void BuildBarrier(engine::SceneObject& barrier, bool high);

// A standing train car 16 wide and 20 tall, its base centred on the origin,
// running from local Z = -length/2 to +length/2, its front facing -Z (toward
// the runner); lit windows, headlights off. `livery` 0 blue, 1 yellow, -1 by length.
void BuildTrain(engine::SceneObject& train, float length, int livery = -1);
// The same car driving toward the runner: headlights on, beams and a warm glow under its front.
void BuildMovingTrain(engine::SceneObject& train, float length, int livery = -1);

// A ramp in a lane rising along +Z from 0 at local Z = 0 to `height` at `length`;
// a lit yellow slope with darker sides and back.
void BuildRamp(engine::SceneObject& ramp, float length = 60.f, float height = 20.f);

// A round green bush about 10 wide and 8 tall standing on the origin.
void BuildBush(engine::SceneObject& bush);

// A gold coin about 5 across, centred on the origin. It spins itself (no other
// spinner needed), its phase set by its distance along the track, so a row
// of coins turns in a wave.
inline constexpr float kCoinWavePhase = 3.f;  // degrees of spin per unit of track distance
void BuildCoin(engine::SceneObject& coin);

// A floating, spinning power-up: itemType follows ItemType (Jet 0, Sneaker 1,
// MysteryBox 2, Magnet 3, X2_Multiple 4, HoverBoard 5); unknown types get the
// mystery box. Jetpack: a backpack with two tubes; sneakers: a shoe; magnet: a
// red horseshoe with white tips; multiplier: a "2x" coin; mystery box: a box
// with a "?"; hoverboard: a board. About 8 across.
void BuildPickup(engine::SceneObject& pickup, int itemType);

// A platform block to run on: `width` across, its top at `height`, from local
// Z = -length/2 to +length/2 (as a train), its base centred on the origin.
void BuildPlatform(engine::SceneObject& platform, float width, float height, float length);

// A tunnel over the whole track from local Z = 0 to `length`: walls, a roof
// 32 up, a portal at each end and shade over the track inside. Pieces stand
// outside X = +-37 and above Y = 32, except the shade (transparent, on the floor).
void BuildTunnel(engine::SceneObject& tunnel, float length);

// A steel truss bridge over the track from local Z = 0 to `length`: trusses
// beside the side walls from 12 up to 36, beams across the top every 20.
void BuildBridge(engine::SceneObject& bridge, float length);

// The palette, 0xRRGGBB.
namespace Palette {
inline constexpr std::uint32_t Gravel = 0xb59f83, LaneBed = 0x7d6f62, Sleeper = 0x7a4a2e, Rail = 0xe9eef2,
                               Wall = 0xeae3d2, WallStripe = 0xff8a1f, Grass = 0x79d25a, Lamp = 0xfff3b0,
                               Pole = 0x5b6573;
inline constexpr std::uint32_t Hoodie = 0xff3d7f, Jeans = 0x2f55d4, Cap = 0x1fd17a, Backpack = 0xffc21a,
                               Skin = 0xf3c08d, Shoe = 0xff6a2b, Hair = 0x4a2f1d;
inline constexpr std::uint32_t TrainA = 0x1f5fe6, TrainB = 0xffd820, TrainStripe = 0xe8383d, Window = 0xffe7a0,
                               Windscreen = 0x27466f,
                               TrainRoof = 0xd9dee4, Bogie = 0x2f343b, Headlight = 0xfffbe0, TrainGlow = 0xffa040;
inline constexpr std::uint32_t BarrierRed = 0xf0373f, BarrierWhite = 0xffffff, BarrierPost = 0x707a86,
                               BarrierGap = 0x15121a, Ramp = 0xffd23a, RampSide = 0xb8731c, Bush = 0x35b34a,
                               BushDark = 0x23913b;
inline constexpr std::uint32_t Platform = 0x9aa0a8, PlatformTop = 0xc9ccd1, TunnelWall = 0x4b4f58,
                               TunnelPortal = 0x8d8a84, TunnelShade = 0x0b0d14, BridgeSteel = 0x3d6e8f,
                               BridgeDark = 0x2b3440;
inline constexpr std::uint32_t Coin = 0xffd21f, CoinRim = 0xf0a500, Shadow = 0x1a1410;
// Beyond the walls: leaves and hedges, trunks and roofs, house walls and the
// seams of the wall panels.
inline constexpr std::uint32_t Leaves = 0x4fb548, Roof = 0xb5533a, HouseWall = 0xf7efe0;
}  // namespace Palette

}  // namespace Tarnwick::Art
