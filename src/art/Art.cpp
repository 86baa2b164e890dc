#include "art/Art.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "art/ArtParts.h"
#include "art/Spinner.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace Tarnwick::Art {

using engine::MaterialId;
using engine::MeshKind;
using engine::SceneObject;
using engine::Vec3;

engine::SceneObject& Part(SceneObject& parent, std::string_view name, engine::MeshId mesh, MaterialId material,
                          Vec3 position, Vec3 size, Vec3 euler) {
    SceneObject& o = parent.GetWorld().CreateObject(std::string(name), &parent);
    o.SetLocalPosition(position);
    o.SetLocalScale(size);
    if (euler != Vec3(0.f)) o.SetLocalRotation(engine::QuatFromEulerDegrees(euler));
    o.AddComponent<engine::MeshRenderer>(mesh, material);
    return o;
}

engine::SceneObject& Group(SceneObject& parent, std::string_view name, Vec3 position) {
    SceneObject& o = parent.GetWorld().CreateObject(std::string(name), &parent);
    o.SetLocalPosition(position);
    return o;
}

namespace {
int SlicesFor(float length) {
    int slices = 1;
    while (static_cast<float>(slices) * kBendSliceLength < length && slices < 1024) slices *= 2;
    return slices;
}

// A quad a-b-c-d turned so it faces `normal` (counter-clockwise from outside).
void AddQuad(engine::MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0.f) std::swap(b, d);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({a, normal, {0.f, 0.f}});
    mesh.vertices.push_back({b, normal, {1.f, 0.f}});
    mesh.vertices.push_back({c, normal, {1.f, 1.f}});
    mesh.vertices.push_back({d, normal, {0.f, 1.f}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

void AddLongBox(engine::MeshData& mesh, Vec3 centre, Vec3 size) {
    // Slabs side by side: the caps between them lie inside the solid and are never seen.
    const int slices = SlicesFor(size.z);
    const float step = size.z / static_cast<float>(slices);
    for (int i = 0; i < slices; ++i) {
        const float z = centre.z - size.z * 0.5f + step * (static_cast<float>(i) + 0.5f);
        engine::MeshBuilder::AddBox(mesh, {centre.x, centre.y, z}, {size.x, size.y, step});
    }
}

engine::MeshId LongBox(float length) {
    const int slices = SlicesFor(length);
    if (slices == 1) return engine::MeshOf(MeshKind::Box);
    const std::string name = "art.longbox." + std::to_string(slices);
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    const float step = 1.f / static_cast<float>(slices);
    for (int i = 0; i < slices; ++i) {
        engine::MeshBuilder::AddBox(mesh, {0.f, 0.f, -0.5f + step * (static_cast<float>(i) + 0.5f)}, {1.f, 1.f, step});
    }
    return engine::Meshes::Register(std::move(mesh), name);
}

engine::MeshId LongWedge(float length) {
    const int slices = SlicesFor(length);
    if (slices == 1) return engine::MeshOf(MeshKind::Wedge);
    const std::string name = "art.longwedge." + std::to_string(slices);
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    // Zero height at -Z rising to full height at +Z, as the built-in wedge.
    const Vec3 slopeNormal = glm::normalize(Vec3(0.f, 1.f, -1.f));
    for (int i = 0; i < slices; ++i) {
        const float z0 = -0.5f + static_cast<float>(i) / static_cast<float>(slices);
        const float z1 = -0.5f + static_cast<float>(i + 1) / static_cast<float>(slices);
        AddQuad(mesh, {-0.5f, -0.5f, z0}, {0.5f, -0.5f, z0}, {0.5f, -0.5f, z1}, {-0.5f, -0.5f, z1}, {0.f, -1.f, 0.f});
        AddQuad(mesh, {-0.5f, z0, z0}, {0.5f, z0, z0}, {0.5f, z1, z1}, {-0.5f, z1, z1}, slopeNormal);
        for (float x : {-0.5f, 0.5f}) {
            AddQuad(mesh, {x, -0.5f, z0}, {x, -0.5f, z1}, {x, z1, z1}, {x, z0, z0}, {x * 2.f, 0.f, 0.f});
        }
    }
    AddQuad(mesh, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.f, 0.f, 1.f});
    return engine::Meshes::Register(std::move(mesh), name);
}

MaterialId Lit(std::uint32_t hex) { return engine::Materials::Color(hex); }

MaterialId Glow(std::uint32_t hex, float unlit) {
    engine::Material m;
    m.color = engine::Materials::FromHex(hex);
    m.unlit = unlit;
    return engine::Materials::Get(m);
}

namespace {
constexpr float kSleeperSpacing = 5.f;

// Sleepers and rails of all three lanes as two meshes per segment length, so
// a segment draws its track in two instances instead of a hundred.
engine::MeshId TrackMesh(float length, bool rails) {
    const std::string name = std::string(rails ? "track.rails." : "track.sleepers.") +
                             std::to_string(static_cast<int>(std::lround(length * 10.f)));
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    for (int lane = -1; lane <= 1; ++lane) {
        const float x = static_cast<float>(lane) * kLaneSpacing;
        if (rails) {
            for (float side : {-3.5f, 3.5f}) {
                AddLongBox(mesh, {x + side, 0.95f, length * 0.5f}, {0.6f, 0.7f, length});
            }
        } else {
            for (float z = kSleeperSpacing * 0.5f; z < length; z += kSleeperSpacing) {
                engine::MeshBuilder::AddBox(mesh, {x, 0.4f, z}, {11.f, 0.4f, 1.8f});
            }
        }
    }
    return engine::Meshes::Register(std::move(mesh), name);
}
}  // namespace

void BuildTrackSegment(SceneObject& segment, float length) {
    const float mid = length * 0.5f;
    SceneObject& track = Group(segment, "Track Art", Vec3(0.f));
    const engine::MeshId along = LongBox(length);
    Part(track, "Ground", along, Lit(Palette::Gravel), {0.f, -1.f, mid}, {2.f * kTrackHalfWidth + 4.f, 2.f, length});
    for (int lane = -1; lane <= 1; ++lane) {
        Part(track, "Lane Bed", along, Lit(Palette::LaneBed), {static_cast<float>(lane) * kLaneSpacing, 0.1f, mid},
             {13.f, 0.2f, length});
    }
    Part(track, "Sleepers", TrackMesh(length, false), Lit(Palette::Sleeper), Vec3(0.f), Vec3(1.f));
    Part(track, "Rails", TrackMesh(length, true), Lit(Palette::Rail), Vec3(0.f), Vec3(1.f));

    for (float side : {-1.f, 1.f}) {
        const float wallX = side * (kTrackHalfWidth + 2.f);
        Part(track, "Wall", along, Lit(Palette::Wall), {wallX, 6.f, mid}, {4.f, 12.f, length});
        Part(track, "Wall Stripe", along, Lit(Palette::WallStripe), {wallX, 12.6f, mid}, {4.6f, 1.2f, length});
        Part(track, "Grass", along, Lit(Palette::Grass), {side * 222.f, -0.6f, mid}, {360.f, 1.f, length});
        for (float z = 25.f; z < length; z += 50.f) {
            Part(track, "Lamp Pole", MeshKind::Cylinder, Lit(Palette::Pole), {wallX, 18.f, z}, {0.9f, 11.f, 0.9f});
            Part(track, "Lamp", MeshKind::Box, Glow(Palette::Lamp, 0.8f), {wallX - side * 2.f, 23.5f, z}, {4.5f, 1.f, 2.f});
        }
    }
}

void BuildDropShadow(SceneObject& shadow) {
    engine::Material m;
    m.color = engine::Materials::FromHex(Palette::Shadow, 0.5f);
    m.transparent = true;
    m.blob = true;
    m.unlit = 1.f;
    Part(shadow, "Blob", MeshKind::Quad, engine::Materials::Get(m), {0.f, 0.08f, 0.f}, {7.f, 1.f, 7.f});
}

void BuildSkyline(SceneObject& background) {
    static constexpr std::uint32_t kFront[] = {0x86a9d6, 0x9bb8de, 0x7796c7, 0xa9c2e3, 0x8fa0d0};
    static constexpr std::uint32_t kBack[] = {0xb3c9e8, 0xbfd2ec, 0xa8bfe2};
    auto material = [](std::uint32_t hex, float fog) {
        engine::Material m;
        m.color = engine::Materials::FromHex(hex);
        m.fog = fog;
        m.unlit = 0.35f;
        m.bend = false;
        return engine::Materials::Get(m);
    };
    auto glowMaterial = [] {
        engine::Material m;
        m.color = engine::Materials::FromHex(0xfff2b8);
        m.fog = 0.4f;
        m.unlit = 1.f;
        m.bend = false;
        return engine::Materials::Get(m);
    }();
    SceneObject& city = Group(background, "Skyline", Vec3(0.f));
    // A fixed sequence, so every run sees the same city.
    std::uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFF) / 65535.f;
    };
    constexpr float kBase = -320.f;  // below the lowest the bent track reaches
    for (int row = 0; row < 2; ++row) {
        float x = -1000.f;
        while (x < 1000.f) {
            const float width = 30.f + next() * 50.f;
            const float height = (row == 0 ? 30.f : 65.f) + next() * (row == 0 ? 60.f : 60.f);
            const float depth = 40.f + next() * 60.f;
            const float z = row == 0 ? depth * 0.5f : 160.f + depth * 0.5f;
            const std::uint32_t hex = row == 0 ? kFront[static_cast<int>(next() * 4.99f)] : kBack[static_cast<int>(next() * 2.99f)];
            const float total = height - kBase;
            Part(city, "Building", MeshKind::Box, material(hex, row == 0 ? 0.45f : 0.6f),
                 {x + width * 0.5f, kBase + total * 0.5f, z}, {width, total, depth});
            if (row == 0 && next() > 0.45f) {
                // A lit crown on some of the nearer towers.
                Part(city, "Crown", MeshKind::Box, glowMaterial, {x + width * 0.5f, height + 3.f, z},
                     {width * 0.6f, 6.f, depth * 0.6f});
            }
            x += width + (row == 0 ? 4.f + next() * 20.f : next() * 10.f);
        }
    }
}

void BuildBarrier(SceneObject& barrier, bool high) {
    SceneObject& art = Group(barrier, high ? "High Barrier Art" : "Low Barrier Art", Vec3(0.f));
    const float boardBottom = high ? 6.5f : 2.5f;
    const float boardTop = high ? 12.f : 6.f;
    const float postTop = high ? 13.f : 6.5f;
    const float postX = high ? 6.3f : 5.2f;
    for (float side : {-1.f, 1.f}) {
        Part(art, "Post", MeshKind::Box, Lit(Palette::BarrierPost), {side * postX, postTop * 0.5f, 0.f}, {0.9f, postTop, 0.9f});
        Part(art, "Foot", MeshKind::Box, Lit(Palette::BarrierPost), {side * postX, 0.3f, 0.f}, {1.4f, 0.6f, 4.f});
    }
    constexpr int kStripes = 5;
    const float width = high ? 13.f : 12.f;
    for (int i = 0; i < kStripes; ++i) {
        const float x = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / kStripes;
        Part(art, "Board", MeshKind::Box, Lit(i % 2 ? Palette::BarrierWhite : Palette::BarrierRed),
             {x, (boardBottom + boardTop) * 0.5f, -0.3f}, {width / kStripes, boardTop - boardBottom, 0.8f});
    }
    if (high) {
        Part(art, "Top Bar", MeshKind::Box, Lit(Palette::BarrierPost), {0.f, postTop - 0.3f, 0.f}, {2.f * postX + 0.9f, 0.6f, 0.9f});
        Part(art, "Lamp", MeshKind::Box, Glow(0xffb000, 0.9f), {0.f, postTop + 0.4f, 0.f}, {1.2f, 0.8f, 1.2f});
    }
}

void BuildTrain(SceneObject& train, float length) {
    SceneObject& art = Group(train, "Train Art", Vec3(0.f));
    const bool yellow = (static_cast<int>(std::lround(length)) / 10) % 2 == 1;
    const MaterialId body = Lit(yellow ? Palette::TrainB : Palette::TrainA);
    const MaterialId window = Glow(Palette::Window, 0.3f);
    const float half = length * 0.5f;
    Part(art, "Body", MeshKind::Box, body, {0.f, 11.f, 0.f}, {16.f, 17.f, length});
    Part(art, "Roof", MeshKind::Box, Lit(Palette::TrainRoof), {0.f, 19.9f, 0.f}, {14.5f, 0.8f, length - 1.f});
    Part(art, "Stripe", MeshKind::Box, Lit(Palette::TrainStripe), {0.f, 7.f, 0.f}, {16.3f, 1.6f, length - 0.2f});
    for (float side : {-1.f, 1.f}) {
        for (float z = -half + 7.f; z < half - 5.f; z += 9.f) {
            Part(art, "Window", MeshKind::Box, window, {side * 8.05f, 13.f, z + 2.5f}, {0.3f, 5.f, 5.5f});
        }
    }
    // The front faces the runner: a wide windscreen and two headlights.
    Part(art, "Windscreen", MeshKind::Box, window, {0.f, 13.5f, -half - 0.1f}, {12.f, 6.f, 0.4f});
    for (float side : {-1.f, 1.f}) {
        Part(art, "Headlight", MeshKind::Box, Glow(Palette::Headlight, 1.f), {side * 5.f, 5.f, -half - 0.1f}, {2.4f, 1.6f, 0.4f});
    }
    Part(art, "Front Stripe", MeshKind::Box, Lit(Palette::TrainStripe), {0.f, 7.f, -half - 0.05f}, {16.f, 1.6f, 0.3f});
    for (float end : {-1.f, 1.f}) {
        Part(art, "Bogie", MeshKind::Box, Lit(Palette::Bogie), {0.f, 1.3f, end * (half - 9.f)}, {12.f, 2.6f, 11.f});
    }
}

void BuildRamp(SceneObject& ramp, float length, float height) {
    SceneObject& art = Group(ramp, "Ramp Art", Vec3(0.f));
    Part(art, "Slope", MeshKind::Wedge, Lit(Palette::Ramp), {0.f, height * 0.5f, length * 0.5f}, {12.5f, height, length});
    for (float side : {-1.f, 1.f}) {
        Part(art, "Side", MeshKind::Wedge, Lit(Palette::RampSide), {side * 6.6f, height * 0.5f + 0.4f, length * 0.5f},
             {0.9f, height + 0.8f, length});
    }
}

void BuildBush(SceneObject& bush) {
    SceneObject& art = Group(bush, "Bush Art", Vec3(0.f));
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::Bush), {0.f, 3.5f, 0.f}, {9.f, 7.f, 8.f});
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::BushDark), {-3.8f, 2.6f, 0.5f}, {6.f, 5.f, 6.f});
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::BushDark), {3.8f, 2.8f, -0.4f}, {6.5f, 5.5f, 6.f});
}

void BuildCoin(SceneObject& coin) {
    SceneObject& spin = Group(coin, "Coin Art", Vec3(0.f));
    spin.AddComponent<Spinner>().degreesPerSecond = 200.f;
    Part(spin, "Rim", MeshKind::Cylinder, Glow(Palette::CoinRim, 0.35f), Vec3(0.f), {5.f, 0.6f, 5.f}, {90.f, 0.f, 0.f});
    Part(spin, "Face", MeshKind::Cylinder, Glow(Palette::Coin, 0.5f), Vec3(0.f), {3.8f, 0.9f, 3.8f}, {90.f, 0.f, 0.f});
}

void BuildPickup(SceneObject& pickup, int itemType) {
    SceneObject& spin = Group(pickup, "Pickup Art", Vec3(0.f));
    Spinner& spinner = spin.AddComponent<Spinner>();
    spinner.degreesPerSecond = 90.f;
    spinner.bobHeight = 0.8f;
    spinner.bobPerSecond = 0.8f;
    {
        engine::Material halo;
        halo.color = engine::Materials::FromHex(0xfff6a0, 0.18f);
        halo.unlit = 1.f;
        halo.transparent = true;
        Part(spin, "Halo", MeshKind::Sphere, engine::Materials::Get(halo), Vec3(0.f), Vec3(7.5f));
    }
    switch (itemType) {
        case 0:  // jetpack
            for (float side : {-1.f, 1.f}) {
                Part(spin, "Tank", MeshKind::Cylinder, Lit(0xe8383d), {side * 1.4f, 0.5f, 0.f}, {2.4f, 5.f, 2.4f});
                Part(spin, "Flame", MeshKind::Cylinder, Glow(0xffa21f, 1.f), {side * 1.4f, -2.6f, 0.f}, {1.4f, 1.4f, 1.4f});
            }
            Part(spin, "Frame", MeshKind::Box, Lit(0x9aa3ad), {0.f, 0.8f, 0.6f}, {3.6f, 3.6f, 0.8f});
            break;
        case 1:  // super sneakers
            Part(spin, "Sole", MeshKind::Box, Lit(0xffffff), {0.f, -1.2f, 0.f}, {3.f, 1.f, 6.f});
            Part(spin, "Upper", MeshKind::Box, Lit(0x1fd17a), {0.f, 0.4f, -0.8f}, {3.f, 2.4f, 4.2f});
            Part(spin, "Laces", MeshKind::Box, Lit(0xffd21f), {0.f, 1.1f, 1.4f}, {2.2f, 0.8f, 1.6f});
            break;
        case 3:  // coin magnet
            for (float side : {-1.f, 1.f}) {
                Part(spin, "Arm", MeshKind::Box, Lit(0xe8383d), {side * 1.9f, 0.5f, 0.f}, {1.6f, 4.f, 1.6f});
                Part(spin, "Tip", MeshKind::Box, Lit(0xdfe5ea), {side * 1.9f, 3.1f, 0.f}, {1.7f, 1.2f, 1.7f});
            }
            Part(spin, "Bend", MeshKind::Box, Lit(0xe8383d), {0.f, -1.6f, 0.f}, {5.4f, 1.6f, 1.6f});
            break;
        case 4:  // multiplier
            Part(spin, "Bar", MeshKind::Box, Glow(0xff8a1f, 0.5f), Vec3(0.f), {1.4f, 6.f, 1.4f}, {0.f, 0.f, 45.f});
            Part(spin, "Bar", MeshKind::Box, Glow(0xff8a1f, 0.5f), Vec3(0.f), {1.4f, 6.f, 1.4f}, {0.f, 0.f, -45.f});
            break;
        case 5:  // hoverboard
            Part(spin, "Board", MeshKind::Box, Lit(0xff3d7f), {0.f, 0.f, 0.f}, {3.2f, 0.6f, 8.f});
            for (float end : {-1.f, 1.f}) {
                Part(spin, "Jet", MeshKind::Cylinder, Glow(0x4fd6ff, 1.f), {0.f, -0.6f, end * 2.6f}, {1.6f, 0.6f, 1.6f});
            }
            break;
        default:  // mystery box
            Part(spin, "Box", MeshKind::Box, Lit(0x8b4dff), Vec3(0.f), Vec3(4.6f));
            Part(spin, "Band", MeshKind::Box, Glow(0xffd21f, 0.6f), Vec3(0.f), {4.8f, 1.f, 4.8f});
            Part(spin, "Band", MeshKind::Box, Glow(0xffd21f, 0.6f), Vec3(0.f), {1.f, 4.8f, 4.8f});
            break;
    }
}

}  // namespace Tarnwick::Art
