#include "art/Art.h"

#include <cmath>
#include <string>
#include <span>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "art/ArtParts.h"
#include "art/SkylineDistricts.h"
#include "art/Spinner.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace Tarnwick::Art {

using engine::MaterialId;
using engine::MeshKind;
using engine::SceneObject;
using engine::Vec3;

// Hangs one mesh under the parent. The box and wedge meshes are one unit across, so the scale is
// the piece's size; meshes already built in real units, such as TrackMesh and TrainWindows, are
// passed a size of 1. The size counts along the piece's own axes, before `euler` turns it.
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
// Doubles the count until a slice is no longer than kBendSliceLength, with 1024 as the cap. A
// piece five slice lengths long gets 8 slices, one of exactly four gets 4, and a zero or negative
// length gets 1. Powers of two keep the number of different meshes small: at most eleven for boxes
// and eleven for wedges.
int SlicesFor(float length) {
    int slices = 1;
    while (static_cast<float>(slices) * kBendSliceLength < length && slices < 1024) slices *= 2;
    return slices;
}

// A quad a-b-c-d turned so it faces `normal` (counter-clockwise from outside).
void AddQuad(engine::MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // The cross product shows which way a-b-c winds; when it points against `normal`, swapping b
    // and d turns the quad over. The wedge's bottom passes as given, while its slope gives (0, -s,
    // s) against (0, 1, -1) and is swapped. The normal is also stored in the vertices, so it has
    // to have length 1.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0.f) std::swap(b, d);
    // The mesh may already hold other quads, so the indices count from its present end.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({a, normal, {0.f, 0.f}});
    mesh.vertices.push_back({b, normal, {1.f, 0.f}});
    mesh.vertices.push_back({c, normal, {1.f, 1.f}});
    mesh.vertices.push_back({d, normal, {0.f, 1.f}});
    // Two triangles, a-b-c and a-c-d.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

void AddLongBox(engine::MeshData& mesh, Vec3 centre, Vec3 size) {
    engine::MeshBuilder::AddSlicedBox(mesh, centre, size, SlicesFor(size.z));
}

engine::MeshId LongBox(float length) {
    const int slices = SlicesFor(length);
    if (slices == 1) return engine::MeshOf(MeshKind::Box);
    const std::string name = "art.longbox." + std::to_string(slices);
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    engine::MeshBuilder::AddSlicedBox(mesh, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, slices);
    return engine::Meshes::Register(std::move(mesh), name);
}

// The wedge counterpart of LongBox: a unit wedge cut along Z, cached by slice count, with the
// built-in wedge for short lengths.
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
        // On the unit wedge the slope is y = z, so z0 and z1 serve as heights too: with two slices
        // the first rises from -0.5 to 0 and the second from 0 to 0.5.
        AddQuad(mesh, {-0.5f, z0, z0}, {0.5f, z0, z0}, {0.5f, z1, z1}, {-0.5f, z1, z1}, slopeNormal);
        for (float x : {-0.5f, 0.5f}) {
            // `x * 2` makes the outward normal -1 or 1 from -0.5 or 0.5. In the first slice the
            // last corner falls on the first one and the quad is really a triangle; AddQuad's
            // winding test still works, as it uses the first three corners.
            AddQuad(mesh, {x, -0.5f, z0}, {x, -0.5f, z1}, {x, z1, z1}, {x, z0, z0}, {x * 2.f, 0.f, 0.f});
        }
    }
    // The tall end at +Z is closed once, outside the loop. The low end has no height and needs no
    // face.
    AddQuad(mesh, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.f, 0.f, 1.f});
    return engine::Meshes::Register(std::move(mesh), name);
}

MaterialId Lit(std::uint32_t hex) { return engine::Materials::Color(hex); }

// The higher `unlit` is, the less the light changes the colour: lamps and flames use 1, while the
// train body uses 0.45 to keep some shading.
MaterialId Glow(std::uint32_t hex, float unlit) {
    engine::Material m;
    m.color = engine::Materials::FromHex(hex);
    m.unlit = unlit;
    return engine::Materials::Get(m);
}

namespace {
constexpr float kSleeperSpacing = 5.f;

// Sleepers and rails of all three lanes in a few meshes that every segment
// shares, whatever its length, so a new segment builds no mesh and the
// segments in view draw their track in a handful of instanced draws.
//
// Rails: one unit-long mesh per slice count, stretched along Z to the
// segment's length (the slices stay no longer than the bend needs).
engine::MeshId RailsMesh(float length) {
    const int slices = SlicesFor(length);
    const std::string name = "track.rails." + std::to_string(slices);
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    mesh.vertices.reserve(static_cast<std::size_t>(6 * (slices * 16 + 8)));
    mesh.indices.reserve(static_cast<std::size_t>(6 * (slices * 24 + 12)));
    for (int lane = -1; lane <= 1; ++lane) {
        const float x = static_cast<float>(lane) * kLaneSpacing;
        for (float side : {-3.5f, 3.5f}) engine::MeshBuilder::AddSlicedBox(mesh, {x + side, 0.95f, 0.f}, {0.6f, 0.7f, 1.f}, slices);
    }
    return engine::Meshes::Register(std::move(mesh), name);
}

// Sleepers: a run of `count` sleepers across the three lanes from Z = 0. A
// segment lays its sleepers as runs of powers of two, so a few meshes cover
// every length.
engine::MeshId SleepersMesh(int count) {
    const std::string name = "track.sleepers." + std::to_string(count);
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    mesh.vertices.reserve(static_cast<std::size_t>(3 * count * 24));
    mesh.indices.reserve(static_cast<std::size_t>(3 * count * 36));
    for (int lane = -1; lane <= 1; ++lane) {
        const float x = static_cast<float>(lane) * kLaneSpacing;
        for (int i = 0; i < count; ++i) {
            engine::MeshBuilder::AddBox(mesh, {x, 0.4f, kSleeperSpacing * (static_cast<float>(i) + 0.5f)}, {11.f, 0.4f, 1.8f});
        }
    }
    return engine::Meshes::Register(std::move(mesh), name);
}

void AddTrack(SceneObject& track, float length) {
    int count = 0;  // one every kSleeperSpacing, the first half a spacing in
    for (float z = kSleeperSpacing * 0.5f; z < length; z += kSleeperSpacing) ++count;
    const MaterialId sleeper = Lit(Palette::Sleeper);
    int laid = 0;
    for (int run = 1 << 30; run > 0; run >>= 1) {
        if ((count & run) == 0) continue;
        Part(track, "Sleepers", SleepersMesh(run), sleeper, {0.f, 0.f, kSleeperSpacing * static_cast<float>(laid)}, Vec3(1.f));
        laid += run;
    }
    Part(track, "Rails", RailsMesh(length), Lit(Palette::Rail), {0.f, 0.f, length * 0.5f}, {1.f, 1.f, length});
}

// One block of scenery, kSceneryBlock long, in three meshes of one colour
// each (a draw call apiece for all the segments in view): leaves and the
// hedge along each wall; trunks and roofs; house walls and the seams
// between the wall's panels. The two sides are laid out apart so the blocks
// do not read as a mirror.
constexpr int kSceneryKinds = 3;
engine::MeshId SceneryMesh(int kind) {
    const std::string name = "art.scenery." + std::to_string(kind);
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    struct Tree {
        float x, z, height;
    };
    const Tree trees[] = {{54.f, 8.f, 1.f}, {63.f, 42.f, 1.3f}, {51.f, 78.f, 0.9f},
                          {-57.f, 24.f, 1.2f}, {-50.f, 61.f, 0.85f}, {-66.f, 92.f, 1.1f}};
    struct House {
        float x, z, width, height, depth;
    };
    const House houses[] = {{92.f, 28.f, 18.f, 13.f, 16.f}, {-96.f, 70.f, 22.f, 16.f, 18.f}, {118.f, 74.f, 16.f, 20.f, 14.f}};
    switch (kind) {
        case 0:
            // Stepped low-poly crowns.
            for (const Tree& t : trees) {
                engine::MeshBuilder::AddBox(mesh, {t.x, 9.f * t.height, t.z}, Vec3(8.f * t.height));
                engine::MeshBuilder::AddBox(mesh, {t.x, 14.f * t.height, t.z}, Vec3(5.f, 3.5f, 5.f) * t.height);
            }
            for (float side : {-1.f, 1.f}) AddLongBox(mesh, {side * 45.5f, 1.2f, kSceneryBlock * 0.5f}, {3.f, 2.4f, kSceneryBlock});
            break;
        case 1:
            for (const Tree& t : trees) engine::MeshBuilder::AddBox(mesh, {t.x, 3.f * t.height, t.z}, {1.8f, 6.f * t.height, 1.8f});
            // Two stepped slabs make a roof.
            for (const House& h : houses) {
                engine::MeshBuilder::AddBox(mesh, {h.x, h.height + 1.5f, h.z}, {h.width + 2.f, 3.f, h.depth + 2.f});
                engine::MeshBuilder::AddBox(mesh, {h.x, h.height + 4.f, h.z}, {h.width * 0.6f, 2.f, h.depth * 0.6f});
            }
            break;
        default:
            for (const House& h : houses) engine::MeshBuilder::AddBox(mesh, {h.x, h.height * 0.5f, h.z}, {h.width, h.height, h.depth});
            for (float side : {-1.f, 1.f}) {
                for (float z = 6.25f; z < kSceneryBlock; z += 12.5f) {
                    engine::MeshBuilder::AddBox(mesh, {side * (kTrackHalfWidth - 0.05f), 6.f, z}, {0.3f, 11.6f, 0.7f});
                }
            }
            break;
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
    AddTrack(track, length);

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
    // The scenery in whole blocks; a last part block is left bare rather
    // than cut, so every block is the same mesh.
    const MaterialId scenery[] = {Lit(Palette::Leaves), Lit(Palette::Roof), Lit(Palette::HouseWall)};
    for (float z = 0.f; z + kSceneryBlock <= length + 0.01f; z += kSceneryBlock) {
        SceneObject& block = Group(track, "Scenery", {0.f, 0.f, z});
        for (int kind = 0; kind < kSceneryKinds; ++kind) {
            Part(block, "Scenery Part", SceneryMesh(kind), scenery[kind], Vec3(0.f), Vec3(1.f));
        }
    }
}

void BuildDropShadow(SceneObject& shadow) {
    engine::Material m;
    m.color = engine::Materials::FromHex(Palette::Shadow, 0.5f);
    m.transparent = true;
    m.blob = true;
    m.unlit = 1.f;
    // Lifted by 0.08, so the quad does not flicker against the surface it lies on.
    Part(shadow, "Blob", MeshKind::Quad, engine::Materials::Get(m), {0.f, 0.08f, 0.f}, {7.f, 1.f, 7.f});
}

namespace {
struct District {
    const char* name;
    std::uint32_t front[5];
    std::uint32_t back[3];
    float frontHeight, frontRise;  // base and random extra height of the near row
    float backHeight, backRise;
    float width, widthRise;
    std::uint32_t crown;
    // Must not be 0: the shifts and xors would then give 0 for ever.
    std::uint32_t seed;
};
// Downtown glass, an old town of sandstone and terracotta, a harbour of teal towers.
constexpr District kDistricts[] = {
    {"Downtown", {0x86a9d6, 0x9bb8de, 0x7796c7, 0xa9c2e3, 0x8fa0d0}, {0xb3c9e8, 0xbfd2ec, 0xa8bfe2}, 30.f, 60.f, 65.f, 60.f,
     30.f, 50.f, 0xfff2b8, 0x2545F491u},
    {"Old Town", {0xd9a77a, 0xc98b6b, 0xe3bf94, 0xb97f62, 0xd4b08c}, {0xe8cdb5, 0xdfc2a8, 0xeed8c4}, 18.f, 35.f, 35.f, 40.f,
     40.f, 60.f, 0xffd08a, 0x9E3779B9u},
    {"Harbour", {0x6fb5b0, 0x5aa39e, 0x88c7bd, 0x4f9a9f, 0x7ab8c8}, {0xa9d6d2, 0xb8dfe0, 0x9fcfd6}, 50.f, 110.f, 80.f, 70.f,
     22.f, 30.f, 0xc8fff4, 0x85EBCA6Bu},
};

// Fills two rows of buildings from x = -1000 to about 1000, the nearer one with its front at z = 0
// and the other with its front at z = 160.
void BuildDistrict(SceneObject& city, const District& d) {
    auto material = [](std::uint32_t hex, float fog) {
        engine::Material m;
        m.color = engine::Materials::FromHex(hex);
        m.fog = fog;
        m.unlit = 0.35f;
        // The city does not take part in the track's bend. That is why the buildings reach down to
        // kBase: the track can dip below 0 while they stay put.
        m.bend = false;
        return engine::Materials::Get(m);
    };
    engine::Material crown;
    crown.color = engine::Materials::FromHex(d.crown);
    crown.fog = 0.4f;
    crown.unlit = 1.f;
    crown.bend = false;
    const MaterialId glowMaterial = engine::Materials::Get(crown);
    // A fixed sequence, so every run sees the same city.
    std::uint32_t state = d.seed;
    // An xorshift step; the low 16 bits divided by 65535 give a number from 0 to 1, with both ends
    // possible.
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
            // The draws follow a fixed order: width, height, depth, colour, crown (near row only),
            // gap. One more or one fewer call shifts the numbers for the buildings after it, the
            // back row included, and so changes the city.
            const float width = d.width + next() * d.widthRise;
            const float height = row == 0 ? d.frontHeight + next() * d.frontRise : d.backHeight + next() * d.backRise;
            const float depth = 40.f + next() * 60.f;
            // Half the depth puts the building's front on the row's line whatever its depth. Near
            // buildings are at most 100 deep, which leaves 60 or more before the back row.
            const float z = row == 0 ? depth * 0.5f : 160.f + depth * 0.5f;
            // next() can return exactly 1, so the factors stay just under the array sizes: 4.99
            // gives an index of 4 at most and 2.99 one of 2.
            const std::uint32_t hex = row == 0 ? d.front[static_cast<int>(next() * 4.99f)] : d.back[static_cast<int>(next() * 2.99f)];
            // The height counts from 0 and the part below it is added: a height of 60 makes a box
            // 380 tall centred at -130, with its top at 60.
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
}  // namespace

// Builds the three districts on the same spot and hands them to SkylineDistricts in the order of
// kDistricts.
void BuildSkyline(SceneObject& background) {
    SceneObject& city = Group(background, "Skyline", Vec3(0.f));
    SkylineDistricts& districts = city.AddComponent<SkylineDistricts>();
    for (const District& d : kDistricts) {
        SceneObject& part = Group(city, d.name, Vec3(0.f));
        BuildDistrict(part, d);
        districts.districts.push_back(part);
    }
}

// Both kinds share the posts, feet and striped board and differ in their heights: the low board
// fills 1 to 6, the high one 6.5 to 12.
void BuildBarrier(SceneObject& barrier, bool high) {
    SceneObject& art = Group(barrier, high ? "High Barrier Art" : "Low Barrier Art", Vec3(0.f));
    // Low: a solid striped board down to a plinth, nothing to roll under.
    // High: the same stripes up on two legs over a dark opening.
    const float boardBottom = high ? 6.5f : 1.f;
    const float boardTop = high ? 12.f : 6.f;
    const float postTop = high ? 13.f : 6.5f;
    const float postX = high ? 6.3f : 5.9f;
    const MaterialId post = Lit(Palette::BarrierPost);
    for (float side : {-1.f, 1.f}) {
        Part(art, "Post", MeshKind::Box, post, {side * postX, postTop * 0.5f, 0.f}, {0.9f, postTop, 0.9f});
        Part(art, "Foot", MeshKind::Box, post, {side * postX, 0.3f, 0.f}, {1.6f, 0.6f, 4.f});
    }
    constexpr int kStripes = 6;
    // The space between the inner faces of the posts, which are 0.9 wide: 11.7 for a high barrier
    // and 10.9 for a low one.
    const float width = 2.f * postX - 0.9f;
    for (int i = 0; i < kStripes; ++i) {
        // Centre of stripe i. Even stripes are red, so the board begins with red at -X and ends
        // with white. It sits 0.3 toward the runner, which puts its face in front of the posts.
        const float x = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / kStripes;
        Part(art, "Board", MeshKind::Box, Lit(i % 2 ? Palette::BarrierWhite : Palette::BarrierRed),
             {x, (boardBottom + boardTop) * 0.5f, -0.3f}, {width / kStripes, boardTop - boardBottom, 0.8f});
    }
    if (high) {
        Part(art, "Top Bar", MeshKind::Box, post, {0.f, postTop - 0.3f, 0.f}, {2.f * postX + 0.9f, 0.6f, 0.9f});
        Part(art, "Lamp", MeshKind::Box, Glow(0xffb000, 0.9f), {0.f, postTop + 0.4f, 0.f}, {1.2f, 0.8f, 1.2f});
        // A dark strip from 6 to 6.5 along the underside of the board.
        Part(art, "Board Edge", MeshKind::Box, Lit(Palette::BarrierGap), {0.f, boardBottom - 0.25f, -0.3f},
             {width, 0.5f, 0.9f});
        // The opening under the board reads dark from behind the runner.
        engine::Material gap;
        gap.color = engine::Materials::FromHex(Palette::BarrierGap, 0.55f);
        gap.transparent = true;
        gap.unlit = 1.f;
        Part(art, "Gap", MeshKind::Box, engine::Materials::Get(gap), {0.f, boardBottom * 0.5f, 0.1f},
             {width, boardBottom - 0.5f, 0.2f});
    } else {
        // Fills 0 to 1 in height, right up to the board's lower edge.
        Part(art, "Plinth", MeshKind::Box, post, {0.f, 0.5f, -0.3f}, {width + 0.4f, 1.f, 1.2f});
    }
}

namespace {
// The windows of one side of a car as one mesh, so a train is a few draws.
engine::MeshId TrainWindows(float length) {
    // Built in real units, so the length is in the name, rounded to tenths. The mesh holds both
    // sides and is centred on the car.
    const std::string name = "art.train.windows." + std::to_string(static_cast<int>(std::lround(length * 10.f)));
    if (engine::MeshId found = engine::Meshes::Find(name, ~0u); found != ~0u) return found;
    engine::MeshData mesh;
    const float half = length * 0.5f;
    for (float side : {-1.f, 1.f}) {
        // One window every 8, from 8 behind the front, stopping short of the back. A car of 60
        // gets starts at -22, -14, -6, 2, 10 and 18, six a side.
        for (float z = -half + 8.f; z + 3.f < half - 4.f; z += 8.f) {
            // The glass reaches x = 8.2 while the body ends at 8, so it stands out and does not
            // flicker against the side.
            engine::MeshBuilder::AddBox(mesh, {side * 8.05f, 13.f, z + 2.f}, {0.3f, 4.6f, 5.f});
        }
    }
    return engine::Meshes::Register(std::move(mesh), name);
}

// The car that parked and moving trains share, centred on its object with the front at -Z, where
// the runner comes from. Heights stack up: the body from 2.5 to 19.5, the roof from there to 20.3.
void TrainBody(SceneObject& art, float length, int livery, bool lightsOn) {
    // From 0 up, an odd livery is yellow and an even one is not. A negative one leaves the choice
    // to the length: 50 gives 5, which is odd and so yellow, and 60 gives 6, the other colour.
    const bool yellow = livery >= 0 ? livery % 2 == 1 : (static_cast<int>(std::lround(length)) / 10) % 2 == 1;
    // A little of its own light, so the livery stays saturated on faces turned from the sun.
    const MaterialId body = Glow(yellow ? Palette::TrainB : Palette::TrainA, 0.45f);
    const engine::MeshId along = LongBox(length);
    const float half = length * 0.5f;
    Part(art, "Body", along, body, {0.f, 11.f, 0.f}, {16.f, 17.f, length});
    Part(art, "Skirt", along, Lit(Palette::Bogie), {0.f, 3.2f, 0.f}, {15.f, 1.6f, length - 1.f});
    Part(art, "Roof", along, Lit(Palette::TrainRoof), {0.f, 19.9f, 0.f}, {14.5f, 0.8f, length - 1.f});
    // 0.3 wider than the body, so it shows on both sides; it ends just short of the body's ends,
    // and Front Stripe continues it across the nose.
    Part(art, "Stripe", along, Lit(yellow ? Palette::TrainStripe : Palette::BarrierWhite), {0.f, 7.f, 0.f},
         {16.3f, 1.6f, length - 0.2f});
    Part(art, "Windows", TrainWindows(length), Glow(Palette::Window, 0.85f), Vec3(0.f), Vec3(1.f));
    // The front faces the runner: a lit windscreen in a dark frame, and two headlights.
    Part(art, "Windscreen Frame", MeshKind::Box, Lit(Palette::Bogie), {0.f, 14.5f, -half - 0.1f}, {11.f, 5.6f, 0.3f});
    // Frame, windscreen and cab light have the same thickness and step forward from -0.1 to -0.2
    // and -0.25, so each one shows in front of the last.
    Part(art, "Windscreen", MeshKind::Box, Glow(Palette::Windscreen, 0.5f), {0.f, 14.5f, -half - 0.2f}, {10.f, 4.6f, 0.3f});
    Part(art, "Cab Light", MeshKind::Box, Glow(Palette::Window, 0.9f), {0.f, 13.1f, -half - 0.25f}, {6.f, 1.2f, 0.3f});
    const MaterialId headlight = lightsOn ? Glow(Palette::Headlight, 1.f) : Lit(Palette::Headlight);
    for (float side : {-1.f, 1.f}) {
        Part(art, "Headlight", MeshKind::Box, headlight, {side * 5.f, 5.2f, -half - 0.2f}, {2.8f, 2.f, 0.4f});
    }
    Part(art, "Front Stripe", MeshKind::Box, Lit(Palette::TrainStripe), {0.f, 7.f, -half - 0.05f}, {16.f, 1.6f, 0.3f});
    for (float end : {-1.f, 1.f}) {
        // Under a car of 60 the bogies are centred at -21 and 21, which leaves 3.5 free at either
        // end.
        Part(art, "Bogie", MeshKind::Box, Lit(Palette::Bogie), {0.f, 1.3f, end * (half - 9.f)}, {12.f, 2.6f, 11.f});
    }
}
}  // namespace

void BuildTrain(SceneObject& train, float length, int livery) {
    SceneObject& art = Group(train, "Train Art", Vec3(0.f));
    TrainBody(art, length, livery, false);
}

// The parked train's body with its headlights glowing, plus the light they throw.
void BuildMovingTrain(SceneObject& train, float length, int livery) {
    SceneObject& art = Group(train, "Moving Train Art", Vec3(0.f));
    TrainBody(art, length, livery, true);
    const float half = length * 0.5f;
    // Lights on: beams ahead of the headlights and a warm glow on the track under the front.
    engine::Material glow;
    glow.color = engine::Materials::FromHex(Palette::TrainGlow, 0.95f);
    glow.transparent = true;
    glow.blob = true;
    glow.unlit = 1.f;
    // Reaches from 20 ahead of the front to 6 under it. At 1.5 it clears the rails, whose top is
    // at 1.3.
    Part(art, "Front Glow", MeshKind::Quad, engine::Materials::Get(glow), {0.f, 1.5f, -half - 7.f}, {24.f, 1.f, 26.f});
    engine::Material beam;
    beam.color = engine::Materials::FromHex(Palette::Headlight, 0.3f);
    beam.transparent = true;
    beam.unlit = 1.f;
    for (float side : {-1.f, 1.f}) {
        Part(art, "Beam", MeshKind::Box, engine::Materials::Get(beam), {side * 5.f, 5.2f, -half - 3.f}, {3.4f, 2.4f, 6.f});
    }
    Part(art, "Roof Lamp", MeshKind::Box, Glow(0xff5a3a, 1.f), {0.f, 20.6f, -half + 1.5f}, {2.4f, 0.8f, 1.6f});
}

// Starts at the ramp's object with no height and climbs to `height` at z = `length`.
void BuildRamp(SceneObject& ramp, float length, float height) {
    SceneObject& art = Group(ramp, "Ramp Art", Vec3(0.f));
    const engine::MeshId wedge = LongWedge(length);
    // The slope glows a little so it reads as the way up even facing away from the sun.
    Part(art, "Slope", wedge, Glow(Palette::Ramp, 0.35f), {0.f, height * 0.5f, length * 0.5f}, {12.5f, height, length});
    for (float side : {-1.f, 1.f}) {
        // The sides are wedges too, 0.8 taller than the slope but starting from the same ground,
        // so their lip grows from nothing at the foot to 0.8 at the top.
        Part(art, "Side", wedge, Lit(Palette::RampSide), {side * 6.6f, height * 0.5f + 0.4f, length * 0.5f},
             {0.9f, height + 0.8f, length});
    }
    // Dark treads across the slope, so its angle reads from behind.
    const float angle = glm::degrees(std::atan2(height, length));
    const MaterialId tread = Lit(Palette::RampSide);
    // Gives treads at 0.2, 0.4, 0.6 and 0.8 of the way; the limit of 0.95 keeps rounding from
    // adding one at the very top. On a ramp 40 long and 20 high the first lies at z = 8 and y =
    // 4.15, tilted by about 26.6 degrees.
    for (float t = 0.2f; t < 0.95f; t += 0.2f) {
        Part(art, "Tread", MeshKind::Box, tread, {0.f, height * t + 0.15f, length * t}, {12.f, 0.3f, 1.2f},
             {-angle, 0.f, 0.f});
    }
    Part(art, "Back", MeshKind::Box, Lit(Palette::RampSide), {0.f, height * 0.5f, length + 0.3f}, {12.5f, height, 0.6f});
}

void BuildBush(SceneObject& bush) {
    SceneObject& art = Group(bush, "Bush Art", Vec3(0.f));
    // Half its height above 0, so the ball rests on the ground; the others overlap it to break up
    // the outline.
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::Bush), {0.f, 3.5f, 0.f}, {9.f, 7.f, 8.f});
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::BushDark), {-3.8f, 2.6f, 0.5f}, {6.f, 5.f, 6.f});
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::BushDark), {3.8f, 2.8f, -0.4f}, {6.5f, 5.5f, 6.f});
    Part(art, "Leaves", MeshKind::Sphere, Lit(Palette::Bush), {0.5f, 6.2f, 0.8f}, {5.f, 4.f, 5.f});
}

namespace {
// Strokes of a glyph as boxes on the XY plane at `z`, in a 4 x 6 cell of size `unit`.
struct Stroke {
    // x and y are the stroke's centre, counted from the middle of the glyph.
    float x, y, w, h, tilt;  // cell units; tilt in degrees about Z
};
void Glyph(SceneObject& parent, std::span<const Stroke> strokes, Vec3 origin, float unit, float depth,
           MaterialId material) {
    for (const Stroke& s : strokes) {
        // The unit scales both place and size, the depth stays as given. At 0.62 the top bar of
        // the 2 lies 1.61 above the origin and is 1.86 wide.
        Part(parent, "Glyph", MeshKind::Box, material, origin + Vec3(s.x * unit, s.y * unit, 0.f),
             {s.w * unit, s.h * unit, depth}, {0.f, 0.f, s.tilt});
    }
}
// From the top: bar, right side, bar, left side, bar. +X is to the right for a viewer looking
// along +Z.
constexpr Stroke kTwo[] = {
    {0.f, 2.6f, 3.f, 1.f, 0.f},   {1.2f, 1.5f, 1.f, 2.2f, 0.f}, {0.f, 0.f, 3.f, 1.f, 0.f},
    {-1.2f, -1.5f, 1.f, 2.2f, 0.f}, {0.f, -2.6f, 3.f, 1.f, 0.f},
};
// Two bars crossed at 40 degrees either way, centred one cell unit down so the sign sits low
// beside the 2.
constexpr Stroke kTimes[] = {{0.f, -1.f, 1.f, 3.6f, 40.f}, {0.f, -1.f, 1.f, 3.6f, -40.f}};
constexpr Stroke kQuestion[] = {
    {0.f, 2.6f, 3.f, 0.8f, 0.f}, {1.2f, 1.6f, 0.8f, 2.f, 0.f}, {0.4f, 0.6f, 2.f, 0.8f, 0.f},
    {0.f, -0.6f, 0.8f, 1.6f, 0.f}, {0.f, -2.5f, 0.9f, 0.9f, 0.f},
};
}  // namespace

// The art turns on a child object, so the coin's own object keeps its rotation.
void BuildCoin(SceneObject& coin) {
    SceneObject& spin = Group(coin, "Coin Art", Vec3(0.f));
    Spinner& spinner = spin.AddComponent<Spinner>();
    spinner.degreesPerSecond = 200.f;
    // Adds an angle that depends on Z, so the coins of a row are not all turned alike and the spin
    // runs along the row as a wave.
    spinner.degreesPerUnitZ = kCoinWavePhase;
    Part(spin, "Rim", MeshKind::Cylinder, Glow(Palette::CoinRim, 0.35f), Vec3(0.f), {5.f, 0.6f, 5.f}, {90.f, 0.f, 0.f});
    // The cylinder stands along Y, so the 90 degrees turn its flat side to the runner. The face is
    // narrower than the rim but thicker, 0.9 against 0.6, so it stands out 0.15 on both sides.
    Part(spin, "Face", MeshKind::Cylinder, Glow(Palette::Coin, 0.5f), Vec3(0.f), {3.8f, 0.9f, 3.8f}, {90.f, 0.f, 0.f});
}

// Builds a spinning, bobbing model for the item number. The numbers are plain ints, so the cases
// have to stay in step with the item types; 2 has no case and gets the mystery box, as does any
// other number not listed.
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
        Part(spin, "Halo", MeshKind::Sphere, engine::Materials::Get(halo), Vec3(0.f), Vec3(8.f));
    }
    switch (itemType) {
        case 0: {  // jetpack: a backpack with two tubes and their flames
            Part(spin, "Pack", MeshKind::Box, Lit(0x9aa3ad), {0.f, 0.4f, 0.f}, {4.f, 4.6f, 2.f});
            Part(spin, "Strap", MeshKind::Box, Lit(0x3a414b), {0.f, 0.4f, -1.05f}, {3.f, 3.6f, 0.3f});
            for (float side : {-1.f, 1.f}) {
                Part(spin, "Tube", MeshKind::Cylinder, Lit(0xe8383d), {side * 1.3f, 0.6f, 1.7f}, {1.8f, 5.6f, 1.8f});
                Part(spin, "Cap", MeshKind::Sphere, Lit(0xe8383d), {side * 1.3f, 3.4f, 1.7f}, {1.8f, 1.2f, 1.8f});
                Part(spin, "Nozzle", MeshKind::Cylinder, Lit(0x3a414b), {side * 1.3f, -2.5f, 1.7f}, {1.2f, 0.8f, 1.2f});
                // The pieces overlap down the tube so no gap shows: tube from 3.4 to -2.2, nozzle
                // from -2.1 to -2.9, flame from -2.6 to -4.4.
                Part(spin, "Flame", MeshKind::Sphere, Glow(0xffa21f, 1.f), {side * 1.3f, -3.5f, 1.7f}, {1.1f, 1.8f, 1.1f});
            }
            break;
        }
        case 1: {  // super sneakers: one shoe, sole, heel, toe and laces
            const MaterialId upper = Lit(0x1fd17a);
            // Side on to the runner when it first comes into view.
            SceneObject& shoe = Group(spin, "Shoe", Vec3(0.f));
            shoe.SetLocalRotation(engine::QuatFromEulerDegrees({0.f, 90.f, 0.f}));
            // From here to the end of the case `spin` means the shoe, so the pieces below take its
            // quarter turn; outside this case it is still the turning group.
            SceneObject& spin = shoe;
            Part(spin, "Sole", MeshKind::Box, Lit(0xffffff), {0.f, -1.6f, 0.3f}, {2.8f, 0.9f, 7.f});
            Part(spin, "Heel", MeshKind::Box, upper, {0.f, 0.6f, -1.9f}, {2.8f, 3.6f, 2.6f});
            Part(spin, "Toe", MeshKind::Box, upper, {0.f, -0.5f, 1.8f}, {2.8f, 1.4f, 3.6f});
            Part(spin, "Tongue", MeshKind::Box, Lit(0xffffff), {0.f, 0.6f, 0.2f}, {2.2f, 1.6f, 1.4f}, {-30.f, 0.f, 0.f});
            Part(spin, "Laces", MeshKind::Box, Lit(0xffd21f), {0.f, 0.1f, 1.0f}, {2.9f, 0.4f, 1.6f});
            Part(spin, "Wing", MeshKind::Box, Glow(0xffffff, 0.6f), {1.6f, 1.2f, -2.2f}, {0.3f, 1.2f, 2.6f}, {20.f, 0.f, 0.f});
            break;
        }
        case 3: {  // coin magnet: a red horseshoe with white tips
            const MaterialId red = Lit(0xe8383d);
            Part(spin, "Arm", MeshKind::Box, red, {-1.9f, 0.8f, 0.f}, {1.6f, 3.6f, 1.6f});
            Part(spin, "Arm", MeshKind::Box, red, {1.9f, 0.8f, 0.f}, {1.6f, 3.6f, 1.6f});
            // The bend as three tilted pieces, so the bottom is round.
            Part(spin, "Bend", MeshKind::Box, red, {0.f, -1.9f, 0.f}, {2.4f, 1.6f, 1.6f});
            Part(spin, "Bend", MeshKind::Box, red, {-1.55f, -1.4f, 0.f}, {1.7f, 1.6f, 1.6f}, {0.f, 0.f, -45.f});
            Part(spin, "Bend", MeshKind::Box, red, {1.55f, -1.4f, 0.f}, {1.7f, 1.6f, 1.6f}, {0.f, 0.f, 45.f});
            for (float side : {-1.f, 1.f}) {
                Part(spin, "Tip", MeshKind::Box, Lit(0xf4f6f8), {side * 1.9f, 3.3f, 0.f}, {1.7f, 1.4f, 1.7f});
            }
            break;
        }
        case 4: {  // double coins: a big coin marked "2x" on both faces
            Part(spin, "Rim", MeshKind::Cylinder, Glow(Palette::CoinRim, 0.35f), Vec3(0.f), {7.f, 0.8f, 7.f}, {90.f, 0.f, 0.f});
            Part(spin, "Face", MeshKind::Cylinder, Glow(Palette::Coin, 0.5f), Vec3(0.f), {5.8f, 1.1f, 5.8f}, {90.f, 0.f, 0.f});
            const MaterialId ink = Glow(0xe0202a, 0.7f);
            for (float face : {-1.f, 1.f}) {
                // Mirrored on the back so it reads the right way round from both sides.
                SceneObject& side = Group(spin, "Marks", {0.f, 0.f, face * 0.6f});
                // Only the far marks are turned round. At 0.6 from the middle and 0.2 deep they
                // begin inside the coin's face, which ends at 0.55, and stand out from it.
                if (face > 0.f) side.SetLocalRotation(engine::QuatFromEulerDegrees({0.f, 180.f, 0.f}));
                Glyph(side, kTwo, {-1.15f, 0.1f, 0.f}, 0.62f, 0.2f, ink);
                Glyph(side, kTimes, {1.45f, 0.1f, 0.f}, 0.62f, 0.2f, ink);
            }
            break;
        }
        case 5: {  // hoverboard: a long rounded board on two glowing jets, deck tipped toward the runner
            SceneObject& board = Group(spin, "Board Tilt", Vec3(0.f));
            board.SetLocalRotation(engine::QuatFromEulerDegrees({-35.f, 0.f, 0.f}));
            const MaterialId deck = Lit(0xff3d7f);
            Part(board, "Board", MeshKind::Box, deck, Vec3(0.f), {6.f, 0.6f, 3.4f});
            for (float end : {-1.f, 1.f}) {
                // A disc at either end, as wide as the board, rounds it off: 3 + 1.7 on each side
                // makes 9.4 overall.
                Part(board, "Nose", MeshKind::Cylinder, deck, {end * 3.f, 0.f, 0.f}, {3.4f, 0.6f, 3.4f});
                Part(board, "Jet", MeshKind::Cylinder, Glow(0x4fd6ff, 1.f), {end * 2.4f, -0.6f, 0.f}, {1.8f, 0.6f, 1.8f});
            }
            Part(board, "Stripe", MeshKind::Box, Lit(0xffffff), {0.f, 0.32f, 0.f}, {8.f, 0.1f, 0.8f});
            break;
        }
        default: {  // mystery box: a box with a "?" on every side
            Part(spin, "Box", MeshKind::Box, Lit(0x8b4dff), Vec3(0.f), Vec3(4.8f));
            for (float x : {-1.f, 1.f}) {
                for (float y : {-1.f, 1.f}) {
                    Part(spin, "Edge", MeshKind::Box, Glow(0xffd21f, 0.5f), {x * 2.35f, y * 2.35f, 0.f}, {0.5f, 0.5f, 5.f});
                }
            }
            for (float turn : {0.f, 90.f, 180.f, 270.f}) {
                SceneObject& face = Group(spin, "Face", Vec3(0.f));
                face.SetLocalRotation(engine::QuatFromEulerDegrees({0.f, turn, 0.f}));
                // The same glyph each time, just outside the box's face at 2.4; the group's
                // quarter turns carry it to the four upright sides.
                Glyph(face, kQuestion, {0.f, 0.f, -2.45f}, 0.6f, 0.2f, Glow(0xffffff, 0.6f));
            }
            break;
        }
    }
}

// Centred on its object along Z and standing on y = 0. The top slab lies on the block, so the
// visible surface is 0.4 above `height`.
void BuildPlatform(SceneObject& platform, float width, float height, float length) {
    SceneObject& art = Group(platform, "Platform Art", Vec3(0.f));
    const engine::MeshId along = LongBox(length);
    Part(art, "Block", along, Lit(Palette::Platform), {0.f, height * 0.5f, 0.f}, {width, height, length});
    Part(art, "Top", along, Lit(Palette::PlatformTop), {0.f, height + 0.2f, 0.f}, {width, 0.4f, length});
    for (float side : {-1.f, 1.f}) {
        // Set in by half its own width, so its outer side is flush with the block's.
        Part(art, "Edge", along, Lit(Palette::WallStripe), {side * (width * 0.5f - 0.4f), height + 0.5f, 0.f},
             {0.8f, 0.3f, length});
    }
    Part(art, "Front Edge", MeshKind::Box, Lit(Palette::WallStripe), {0.f, height - 0.6f, -length * 0.5f - 0.1f},
         {width, 1.2f, 0.3f});
}

// Covers z from 0 to `length`, with the portals standing just outside both ends.
void BuildTunnel(SceneObject& tunnel, float length) {
    SceneObject& art = Group(tunnel, "Tunnel Art", Vec3(0.f));
    const engine::MeshId along = LongBox(length);
    const float mid = length * 0.5f;
    constexpr float kHeight = 32.f;
    // Just inside the track's own side walls and their stripe, so the two never fight for a pixel.
    constexpr float kInner = kTrackHalfWidth - 1.f;
    const MaterialId wall = Lit(Palette::TunnelWall);
    for (float side : {-1.f, 1.f}) {
        // The extra 0.2 of height pushes the wall 0.1 into the roof and 0.1 below the ground's
        // top, so no line of light shows at the seams.
        Part(art, "Wall", along, wall, {side * (kInner + 5.f), kHeight * 0.5f, mid}, {10.f, kHeight + 0.2f, length});
        Part(art, "Light Strip", along, Glow(Palette::Lamp, 0.9f), {side * (kInner + 0.1f), kHeight - 6.f, mid},
             {0.4f, 0.8f, length - 2.f});
    }
    // The added 20 is the two walls' thickness of 10, so the roof ends flush with their outer
    // faces.
    Part(art, "Roof", along, wall, {0.f, kHeight + 3.f, mid}, {2.f * kInner + 20.f, 6.f, length});
    // Inside, the track lies in shade: a dark veil over the floor, drawn after
    // the opaque pieces so what is on the track still shows through it.
    engine::Material shade;
    shade.color = engine::Materials::FromHex(Palette::TunnelShade, 0.5f);
    shade.transparent = true;
    shade.unlit = 1.f;
    // Fills 0.2 to 1.4 in height, from the lane bed to just over the rails.
    Part(art, "Shade", along, engine::Materials::Get(shade), {0.f, 0.8f, mid}, {2.f * kInner, 1.2f, length - 1.f});
    for (float z = 10.f; z < length; z += 20.f) {
        Part(art, "Ceiling Lamp", MeshKind::Box, Glow(Palette::Lamp, 1.f), {0.f, kHeight - 0.2f, z}, {6.f, 0.4f, 2.f});
    }
    // A portal at each end, lighter than the inside, with a striped lintel.
    for (float end : {0.f, length}) {
        // -1 at the entrance and 1 at the exit: it moves the portal 1 outward, so its thickness of
        // 2 begins where the tunnel ends, and puts the stripes on its outer face.
        const float face = end == 0.f ? -1.f : 1.f;
        SceneObject& portal = Group(art, "Portal", {0.f, 0.f, end + face * 1.f});
        for (float side : {-1.f, 1.f}) {
            // The pillar's inner face is at kInner, level with the wall's, so it does not narrow
            // the way in.
            Part(portal, "Pillar", MeshKind::Box, Lit(Palette::TunnelPortal), {side * (kInner + 6.f), (kHeight + 10.f) * 0.5f, 0.f},
                 {12.f, kHeight + 10.f, 2.f});
        }
        Part(portal, "Lintel", MeshKind::Box, Lit(Palette::TunnelPortal), {0.f, kHeight + 5.f, 0.f},
             {2.f * kInner + 24.f, 10.f, 2.f});
        constexpr int kStripes = 10;
        for (int i = 0; i < kStripes; ++i) {
            // Centre of stripe i, with ten equal stripes across the opening from -kInner to
            // kInner.
            const float x = -kInner + 2.f * kInner * (static_cast<float>(i) + 0.5f) / kStripes;
            Part(portal, "Stripe", MeshKind::Box, Lit(i % 2 ? 0x2a2d33 : Palette::Backpack), {x, kHeight + 1.2f, face * 1.05f},
                 {2.f * kInner / kStripes, 2.f, 0.2f});
        }
    }
}

// Builds a truss on either side from 0 to `length`, in bays of 20, with beams across the top.
void BuildBridge(SceneObject& bridge, float length) {
    SceneObject& art = Group(bridge, "Bridge Art", Vec3(0.f));
    const engine::MeshId along = LongBox(length);
    const float mid = length * 0.5f;
    // The top well above the camera, so the beams overhead recede one after another.
    constexpr float kTop = 36.f;
    const float x = kTrackHalfWidth + 3.f;
    const MaterialId steel = Lit(Palette::BridgeSteel);
    const MaterialId dark = Lit(Palette::BridgeDark);
    for (float side : {-1.f, 1.f}) {
        Part(art, "Bottom Chord", along, steel, {side * x, 13.5f, mid}, {2.4f, 2.4f, length});
        Part(art, "Top Chord", along, steel, {side * x, kTop, mid}, {2.4f, 2.4f, length});
        // The extra 0.01 keeps the post at the far end when the length is a multiple of 20: 100
        // gives six posts, at 0 to 100.
        for (float z = 0.f; z <= length + 0.01f; z += 20.f) {
            Part(art, "Post", MeshKind::Box, steel, {side * x, (13.5f + kTop) * 0.5f, z}, {2.f, kTop - 13.5f, 2.f});
        }
        // A brace spans one bay of 20 and the 22.5 between the chords, so it is about 30.1 long.
        const float diagonal = std::sqrt(20.f * 20.f + (kTop - 13.5f) * (kTop - 13.5f));
        // The box stands upright before it is turned, so the angle is taken from the vertical:
        // about 41.6 degrees.
        const float tilt = glm::degrees(std::atan2(20.f, kTop - 13.5f));
        for (float z = 10.f; z < length; z += 20.f) {
            // Braces sit mid-bay, so z / 20 cuts down to the bay's number: 10, 30 and 50 give 0, 1
            // and 2. Even bays lean forward, odd ones back, which makes the zigzag.
            const bool rising = static_cast<int>(z / 20.f) % 2 == 0;
            Part(art, "Brace", MeshKind::Box, steel, {side * x, (13.5f + kTop) * 0.5f, z}, {1.4f, diagonal, 1.4f},
                 {rising ? tilt : -tilt, 0.f, 0.f});
        }
    }
    // Beams across the top frame the track; their shadows stripe it.
    engine::Material shadow;
    shadow.color = engine::Materials::FromHex(Palette::TunnelShade, 0.35f);
    shadow.transparent = true;
    shadow.unlit = 1.f;
    const MaterialId shade = engine::Materials::Get(shadow);
    // The shadow lies 36 * 0.47, about 17, ahead of its beam, so the last one falls past the
    // bridge's end, on the track that follows.
    for (float z = 0.f; z <= length + 0.01f; z += 20.f) {
        Part(art, "Cross Beam", MeshKind::Box, dark, {0.f, kTop + 0.6f, z}, {2.f * x + 2.4f, 1.8f, 1.8f});
        // Where the sun (high, from behind and to the right) drops the beam's shadow.
        Part(art, "Beam Shadow", MeshKind::Box, shade, {0.f, 1.5f, z + kTop * 0.47f}, {2.f * kTrackHalfWidth, 0.2f, 3.f});
    }
}

}  // namespace Tarnwick::Art
