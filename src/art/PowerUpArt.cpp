/*
 * Builds the effects shown on the runner out of simple meshes. Each Build function hangs its parts
 * under a group inside the object it is given, and where something has to turn or bob, a Spinner
 * on the group moves the parts together. The parts are placed once and not touched again here, so
 * later motion comes from those spinners. SetupBlastBurst differs: it builds no parts and only
 * fills in the settings of a particle burst.
 */
#include "art/PowerUpArt.h"

#include <cmath>

#include "art/ArtParts.h"
#include "art/Spinner.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleBurst.h"

namespace Tarnwick::Art {

using engine::MeshKind;
using engine::SceneObject;
using engine::Vec3;

namespace {
// Fully unlit and see-through, so the colour is the same in any light and alpha alone decides how
// much shows behind it.
engine::MaterialId Faint(std::uint32_t hex, float alpha) {
    engine::Material m;
    m.color = engine::Materials::FromHex(hex, alpha);
    m.unlit = 1.f;
    m.transparent = true;
    return engine::Materials::Get(m);
}

// With the default bobHeight of 0 the object only turns. The spinner sits on the group rather than
// on a part, so parts placed off centre circle the group's origin.
Spinner& Spin(SceneObject& object, float degreesPerSecond, float bobHeight = 0.f, float bobPerSecond = 1.f) {
    Spinner& s = object.AddComponent<Spinner>();
    s.degreesPerSecond = degreesPerSecond;
    s.bobHeight = bobHeight;
    s.bobPerSecond = bobPerSecond;
    return s;
}
}  // namespace

void BuildStunnedMarker(SceneObject& marker) {
    SceneObject& ring = Group(marker, "Stars", Vec3(0.f));
    Spin(ring, 240.f, 0.3f, 1.5f);
    constexpr int kStars = 5;
    for (int i = 0; i < kStars; ++i) {
        // Spaces the stars evenly over a full turn in radians: i = 1 gives 1.257 (72 degrees),
        // which puts that star at about x 0.80, z 2.47 on the circle of radius 2.6.
        const float a = 6.2831853f * static_cast<float>(i) / kStars;
        const Vec3 at{2.6f * std::cos(a), 0.f, 2.6f * std::sin(a)};
        // Two crossed boxes read as a star from the chase camera.
        Part(ring, "Star", MeshKind::Box, Glow(0xfff14a, 0.9f), at, {1.1f, 1.1f, 0.4f}, {0.f, 0.f, 45.f});
        Part(ring, "Star", MeshKind::Box, Glow(0xfff14a, 0.9f), at, {1.1f, 1.1f, 0.4f});
    }
}

void BuildWornJetpack(SceneObject& jetpack) {
    // The runner faces +Z, so the negative z puts the pack behind the back; the tanks, nozzles and
    // flames are placed relative to this point.
    SceneObject& pack = Group(jetpack, "Jetpack", {0.f, 5.6f, -2.3f});
    Part(pack, "Frame", MeshKind::Box, Lit(0x9aa3ad), {0.f, 0.f, 0.3f}, {3.4f, 3.6f, 0.6f});
    for (float side : {-1.f, 1.f}) {
        Part(pack, "Tank", MeshKind::Cylinder, Lit(0xe8383d), {side * 1.1f, 0.2f, -0.5f}, {1.8f, 4.4f, 1.8f});
        Part(pack, "Nozzle", MeshKind::Cylinder, Lit(0x5b6573), {side * 1.1f, -2.3f, -0.5f}, {1.2f, 0.6f, 1.2f});
        // Each flame has its own group, so it spins and bobs about its own centre while the tanks
        // and nozzles stay still.
        SceneObject& flame = Group(pack, "Flame", {side * 1.1f, -3.6f, -0.5f});
        Spin(flame, 900.f, 0.35f, 9.f);
        Part(flame, "Flame Core", MeshKind::Cylinder, Glow(0xfff3b0, 1.f), Vec3(0.f), {0.9f, 2.4f, 0.9f});
        Part(flame, "Flame Outer", MeshKind::Cylinder, Faint(0xff8a1f, 0.75f), {0.f, -0.6f, 0.f}, {1.6f, 3.4f, 1.6f});
    }
}

void BuildWornSneakers(SceneObject& sneakers) {
    for (float side : {-1.f, 1.f}) {
        Part(sneakers, "Glow Sole", MeshKind::Box, Glow(0x3dff8a, 0.9f), {side * 0.9f, 0.15f, 0.3f}, {1.7f, 0.3f, 2.5f});
    }
    SceneObject& ring = Group(sneakers, "Spark Ring", {0.f, 0.4f, 0.f});
    Spin(ring, 300.f);
    for (int i = 0; i < 6; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 6.f;
        Part(ring, "Spark", MeshKind::Box, Glow(0x9dffc4, 1.f), {2.4f * std::cos(a), 0.f, 2.4f * std::sin(a)},
             Vec3(0.45f));
    }
}

void BuildWornHoverboard(SceneObject& board) {
    // The deck rides just under the soles, wider than the stance so it reads
    // from the chase camera; the jets glow on the track below it.
    SceneObject& deck = Group(board, "Hoverboard", {0.f, 0.35f, 0.f});
    Part(deck, "Deck", MeshKind::Box, Lit(0xff3d7f), Vec3(0.f), {4.4f, 0.5f, 9.f});
    // The deck's top is at 0.25 and the stripe spans 0.245 to 0.295, so it sinks in slightly and
    // its upper face stands clear. Level faces would flicker against each other.
    Part(deck, "Stripe", MeshKind::Box, Lit(0xffffff), {0.f, 0.27f, 0.f}, {1.2f, 0.05f, 8.2f});
    for (float side : {-1.f, 1.f}) {
        Part(deck, "Rail", MeshKind::Box, Lit(0xffd21f), {side * 2.3f, 0.f, 0.f}, {0.3f, 0.6f, 9.f});
    }
    for (float end : {-1.f, 1.f}) {
        Part(deck, "Jet", MeshKind::Cylinder, Glow(0x4fd6ff, 1.f), {0.f, -0.4f, end * 3.1f}, {2.f, 0.3f, 2.f});
    }
}

void BuildMagnetField(SceneObject& field, float radius) {
    SceneObject& sparks = Group(field, "Field", Vec3(0.f));
    Spin(sparks, 120.f);
    // The mesh is scaled by the diameter, so the shell's surface lies at `radius`, where the
    // sparks are.
    Part(sparks, "Field Shell", MeshKind::Sphere, Faint(0x8fd3ff, 0.10f), Vec3(0.f), Vec3(2.f * radius));
    constexpr int kSparks = 16;
    for (int i = 0; i < kSparks; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSparks;
        // Even sparks sit above the centre and odd ones below, which spreads them over the sphere
        // instead of in one flat ring.
        const float y = (i % 2 == 0 ? 0.25f : -0.15f) * radius;
        // The radius of the sphere's cross-section at height y, which keeps the spark on the
        // surface: y = 0.25 * radius gives about 0.968 * radius. `radius` must be above zero,
        // because y is divided by it.
        const float r = radius * std::sqrt(1.f - (y / radius) * (y / radius));
        Part(sparks, "Spark", MeshKind::Box, Glow(0xbfe8ff, 1.f), {r * std::cos(a), y, r * std::sin(a)}, Vec3(0.8f));
    }
}

void BuildMultiplierSign(SceneObject& sign) {
    SceneObject& turn = Group(sign, "Sign", Vec3(0.f));
    Spin(turn, 90.f, 0.4f, 0.8f);
    // The cylinder stands along Y, so a quarter turn about X points its flat faces along Z, where
    // the digits go.
    Part(turn, "Coin", MeshKind::Cylinder, Glow(0xffd21f, 0.6f), Vec3(0.f), {4.2f, 0.6f, 4.2f}, {90.f, 0.f, 0.f});
    // "2x" in blocks on both faces of the coin, each laid out to read from
    // its own side (seen from +Z the coin's +X is on the viewer's left).
    for (float face : {-1.f, 1.f}) {
        // The coin is 0.6 thick, so its faces are at 0.3 from the centre; blocks 0.2 deep centred
        // at 0.4 span 0.3 to 0.5 and rest on the face.
        const float z = face * 0.4f;
        // Mirrors the x of each block for the far side: the "2" is centred on -0.8 on the face
        // toward -Z and on +0.8 on the other. A new block needs the same factor or it reads
        // backwards on one face.
        const float m = -face;  // +1 on the face toward -Z
        const auto ink = Lit(0xe8383d);
        Part(turn, "Two Top", MeshKind::Box, ink, {m * -0.8f, 0.9f, z}, {1.2f, 0.35f, 0.2f});
        Part(turn, "Two Right", MeshKind::Box, ink, {m * -0.3f, 0.5f, z}, {0.35f, 0.8f, 0.2f});
        Part(turn, "Two Middle", MeshKind::Box, ink, {m * -0.8f, 0.05f, z}, {1.2f, 0.35f, 0.2f});
        Part(turn, "Two Left", MeshKind::Box, ink, {m * -1.3f, -0.4f, z}, {0.35f, 0.8f, 0.2f});
        Part(turn, "Two Bottom", MeshKind::Box, ink, {m * -0.8f, -0.85f, z}, {1.2f, 0.35f, 0.2f});
        // The two strokes cross at equal and opposite angles, so the X looks the same mirrored and
        // its angles need no factor m.
        Part(turn, "X", MeshKind::Box, ink, {m * 0.9f, -0.3f, z}, {0.3f, 1.3f, 0.2f}, {0.f, 0.f, 40.f});
        Part(turn, "X", MeshKind::Box, ink, {m * 0.9f, -0.3f, z}, {0.3f, 1.3f, 0.2f}, {0.f, 0.f, -40.f});
    }
}

// Only sets fields and starts nothing here; the caller decides when the burst plays.
void SetupBlastBurst(engine::ParticleBurst& burst) {
    engine::Material m;
    m.color = engine::Materials::FromHex(0xffb12e);
    m.unlit = 0.9f;
    burst.material = engine::Materials::Get(m);
    burst.count = 48;
    burst.speed = 90.f;
    burst.upBias = 0.3f;
    burst.lifetime = 0.9f;
    burst.gravity = 40.f;
    burst.size = 2.5f;
    // The blast plays while the run waits for its restart on the wall clock.
    burst.useUnscaledTime = true;
}

}  // namespace Tarnwick::Art
