#pragma once
// What the runner wears and shows while stunned or powered up. Each builder
// adds children under the object it is given, in that object's local space,
// whose origin is the runner's feet (facing +Z); no colliders.

namespace engine {
class ParticleBurst;
class SceneObject;
}  // namespace engine

namespace Tarnwick::Art {

// Spinning stars in a ring, to float above the runner's head while stunned.
void BuildStunnedMarker(engine::SceneObject& marker);
// Two tanks on the back with flickering flames below them.
void BuildWornJetpack(engine::SceneObject& jetpack);
// Glowing green soles and springs at the feet.
void BuildWornSneakers(engine::SceneObject& sneakers);
// A board under the feet with blue jets at both ends.
void BuildWornHoverboard(engine::SceneObject& board);
// The magnet's field: a faint turning sphere of sparks of `radius` around the
// object's origin, and a horseshoe held up above the runner.
void BuildMagnetField(engine::SceneObject& field, float radius);
// A turning "2x" sign above the runner's head.
void BuildMultiplierSign(engine::SceneObject& sign);
// A warm burst of sparks for the revival blast.
void SetupBlastBurst(engine::ParticleBurst& burst);

}  // namespace Tarnwick::Art
