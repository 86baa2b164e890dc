/*
 * Keeps a registry of renderers and bursts and turns it into one flat, sorted list of batches and
 * instances per build. Renderers and bursts add and remove themselves; BuildDrawList then culls
 * the renderers, files what is left into groups keyed by mesh and shared shading, sorts within and
 * between groups, and copies the result into m_List. Groups, their index map and the per-material
 * and per-mesh caches live on between builds, and only the groups' contents are emptied. Renderers
 * remember their registry slot and their group index, so neither slots nor groups may be
 * renumbered.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"

namespace engine {

RenderSystem& RenderSystem::Of(World& world) {
    if (RenderSystem* existing = world.Service<RenderSystem>()) return *existing;
    RenderSystem& made = world.AddService<RenderSystem>();
    made.m_World = &world;
    return made;
}

RenderSystem* RenderSystem::Find(World& world) { return world.Service<RenderSystem>(); }

void RenderSystem::Add(MeshRenderer& r) {
    // A slot of -1 means not registered, so a second Add changes nothing and a renderer never
    // holds two slots.
    if (r.m_Slot != static_cast<std::size_t>(-1)) return;
    if (!m_FreeSlots.empty()) {
        r.m_Slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        m_Renderers[r.m_Slot] = &r;
    } else {
        // A run's pooled segments and coins bring several thousand parts on
        // over its first minutes: room for them from the first, so a new
        // high in the middle of play allocates nothing.
        if (m_Renderers.capacity() == 0) m_Renderers.reserve(16384);
        r.m_Slot = m_Renderers.size();
        m_Renderers.push_back(&r);
        // Room for every slot to be free, so Remove never allocates.
        if (m_FreeSlots.capacity() < m_Renderers.capacity()) m_FreeSlots.reserve(m_Renderers.capacity());
    }
}

void RenderSystem::Remove(MeshRenderer& r) {
    // The -1 of an unregistered renderer is larger than any size, so it fails the first test; the
    // pointer test keeps a renderer from freeing a slot that another one holds.
    if (r.m_Slot >= m_Renderers.size() || m_Renderers[r.m_Slot] != &r) return;
    // The slot is emptied, not erased: erasing would shift the later renderers away from the
    // m_Slot they remember.
    m_Renderers[r.m_Slot] = nullptr;
    m_FreeSlots.push_back(r.m_Slot);
    r.m_Slot = static_cast<std::size_t>(-1);
}

void RenderSystem::Add(ParticleBurst& b) {
    if (std::find(m_Bursts.begin(), m_Bursts.end(), &b) == m_Bursts.end()) m_Bursts.push_back(&b);
}

void RenderSystem::Remove(ParticleBurst& b) { std::erase(m_Bursts, &b); }

// Each null slot stands in m_FreeSlots exactly once, so the difference is the number of live
// renderers.
std::size_t RenderSystem::RendererCount() const { return m_Renderers.size() - m_FreeSlots.size(); }

// Scans the lower ids for the first material with equal bend, transparent and blob, and remembers
// its id. If 3 and 7 agree and nothing below 3 does, both give 3. The remembered answer relies on
// those three fields staying as they were at the first lookup. The recursion ends because it only
// goes to smaller ids.
MaterialId RenderSystem::ShadingOf(MaterialId material) {
    if (material >= m_Shading.size()) m_Shading.resize(material + 1, 0);
    if (material == 0 || m_Shading[material] != 0) return m_Shading[material];
    const Material& m = Materials::Find(material);
    auto sameShading = [&m](const Material& o) {
        return o.bend == m.bend && o.transparent == m.transparent && o.blob == m.blob;
    };
    MaterialId shading = material;
    for (MaterialId other = 0; other < material; ++other) {
        if (sameShading(Materials::Find(other))) {
            shading = ShadingOf(other);
            break;
        }
    }
    m_Shading[material] = shading;
    return shading;
}

std::size_t RenderSystem::GroupIndexFor(MeshId mesh, MaterialId material) {
    material = ShadingOf(material);
    // The material fills the upper 32 bits and the mesh the lower: material 2 with mesh 5 gives
    // 0x0000000200000005.
    const std::uint64_t key = (static_cast<std::uint64_t>(material) << 32) | mesh;
    auto it = m_GroupIndex.find(key);
    if (it != m_GroupIndex.end()) return it->second;
    // The size before the push is the new group's index. Callers may keep that index, as groups
    // are never removed, but not a reference, which the push can invalidate.
    m_GroupIndex.emplace(key, m_Groups.size());
    m_Groups.push_back({mesh, material, Materials::Find(material).transparent, {}, {}, {}, 0.f});
    return m_Groups.size() - 1;
}

RenderSystem::Group& RenderSystem::GroupFor(MeshId mesh, MaterialId material) {
    return m_Groups[GroupIndexFor(mesh, material)];
}

float RenderSystem::MeshRadius(MeshId mesh) {
    if (mesh >= m_MeshRadius.size()) m_MeshRadius.resize(mesh + 1, -1.f);
    // Negative marks a mesh not measured yet; a measured length cannot be negative, so later calls
    // skip the bounds.
    if (m_MeshRadius[mesh] < 0.f) {
        Vec3 lo, hi;
        Meshes::Get(mesh).Bounds(lo, hi);
        m_MeshRadius[mesh] = std::max(glm::length(lo), glm::length(hi));
    }
    return m_MeshRadius[mesh];
}

ViewData RenderSystem::ComputeView(int width, int height) {
    ViewData v;
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    v.width = std::max(width, 1);
    v.height = std::max(height, 1);
    Quat rotation = IdentityQuat();
    if (const Camera* cam = Camera::main.Get()) {
        v.cameraPosition = cam->Owner().Position();
        rotation = cam->Owner().Rotation();
        v.fieldOfView = cam->fieldOfView;
        v.nearClip = cam->nearClip;
        v.farClip = cam->farClip;
    } else if (World* world = World::CurrentOrNull(); world && CameraSystem::Find(*world) &&
                                                      CameraSystem::Find(*world)->LiveCamera()) {
        // No camera object in the scene: look through the live virtual camera.
        const CameraState& out = CameraSystem::Find(*world)->Output();
        // Only pose and field of view come from the virtual camera; the clip planes keep
        // ViewData's defaults.
        v.cameraPosition = out.FinalPosition();
        rotation = out.FinalOrientation();
        v.fieldOfView = out.fieldOfView;
    }
    v.cameraForward = rotation * Vec3(0, 0, 1);
    // Camera space with +Z ahead, mirrored so the camera looks down -Z as the
    // projection expects.
    const Mat4 cameraToWorld = glm::translate(Mat4(1.f), v.cameraPosition) * glm::mat4_cast(rotation);
    // The inverse puts a point 10 units ahead at z = +10, and the scale, applied last, turns that
    // into -10.
    v.view = glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
    v.projection = glm::perspective(glm::radians(v.fieldOfView),
                                    static_cast<float>(v.width) / static_cast<float>(v.height), v.nearClip, v.farClip);
    v.viewProjection = v.projection * v.view;
    return v;
}

// The returned reference is to m_List, which the next call overwrites.
const DrawList& RenderSystem::BuildDrawList(int width, int height) {
    m_List.view = ComputeView(width, height);
    m_List.environment = environment;
    m_List.bend = CurvedWorldController::Applied();
    m_Stats = {};
    for (Group& g : m_Groups) {
        g.instances.clear();
        g.ahead.clear();
    }

    const Vec3 cam = m_List.view.cameraPosition;
    const Vec3 fwd = m_List.view.cameraForward;
    const float farClip = m_List.view.farClip;
    for (MeshRenderer* r : m_Renderers) {
        if (!r) continue;
        const Mat4 model = r->Owner().LocalToWorld() * r->localMatrix;
        // Cheap culling against a sphere around the mesh: behind the camera
        // or past the far plane. The bend only lowers distant things, so it
        // never brings a culled object back into view.
        const Vec3 centre(model[3]);
        // The first three columns' lengths are the scales along the axes. The largest counts:
        // scales of 1, 3 and 2 turn a radius of 2 into 6.
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const float radius = MeshRadius(r->mesh) * scale;
        const float ahead = glm::dot(centre - cam, fwd);
        // Distances are measured along the view direction only, so objects off to the side stay
        // in. With radius 5 and a far plane at 2500, -6 and 2506 are culled while -4 and 2504 are
        // kept.
        if (ahead < -radius || ahead - radius > farClip) {
            ++m_Stats.culled;
            continue;
        }
        // The map lookup is needed only when the remembered index is out of range or the mesh or
        // material has changed since.
        if (r->m_Group >= m_Groups.size() || r->m_GroupMesh != r->mesh || r->m_GroupMaterial != r->material) {
            r->m_Group = GroupIndexFor(r->mesh, r->material);
            r->m_GroupMesh = r->mesh;
            r->m_GroupMaterial = r->material;
        }
        Group& g = m_Groups[r->m_Group];
        // Colour, unlit and fog come from the renderer's own material, because the group's
        // material may be a different one that merely shares its shading.
        const Material& drawn = Materials::Find(r->material);
        g.instances.push_back({model, drawn.color * r->tint, Vec2(drawn.unlit, drawn.fog)});
        g.ahead.push_back(ahead);
    }
    for (ParticleBurst* b : m_Bursts) {
        if (!b->IsPlaying()) continue;
        Group& g = GroupFor(b->mesh, b->material);
        // The group may already hold instances from renderers or other bursts; starting here keeps
        // their tints from being multiplied a second time.
        const std::size_t before = g.instances.size();
        b->AppendInstances(g.instances);
        const Material& drawn = Materials::Find(b->material);
        for (std::size_t i = before; i < g.instances.size(); ++i) {
            g.instances[i].tint *= drawn.color;
            g.instances[i].shade = Vec2(drawn.unlit, drawn.fog);
            // One entry per instance, in step with g.instances, since the sort below reads both by
            // the same index.
            g.ahead.push_back(glm::dot(Vec3(g.instances[i].model[3]) - cam, fwd));
        }
    }

    // The software renderer's time goes mostly into shading pixels, so opaque
    // geometry goes nearest first: what lies behind fails the depth test
    // before it is shaded. Transparent groups come last, in their own order,
    // so they blend over everything.
    m_Order.clear();
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        Group& g = m_Groups[i];
        // Skipping empty groups also guarantees that g.order.front() below exists.
        if (g.instances.empty()) continue;
        m_Order.push_back(i);
        g.order.resize(g.instances.size());
        for (std::uint32_t k = 0; k < g.order.size(); ++k) g.order[k] = k;
        if (!g.transparent) {
            // Sorts indices, so the matrices stay where they are: distances of 30, 10 and 20 give
            // the order 1, 2, 0 and a nearest of 10.
            std::sort(g.order.begin(), g.order.end(),
                      [&g](std::uint32_t a, std::uint32_t b) { return g.ahead[a] < g.ahead[b]; });
        }
        g.nearest = g.ahead[g.order.front()];
    }
    auto before = [this](std::size_t a, std::size_t b) {
        const Group& ga = m_Groups[a];
        const Group& gb = m_Groups[b];
        // When just one of the two is transparent, a goes first exactly if b is that one. Two
        // transparent groups never precede each other, so the stable sort leaves them in the order
        // they were created.
        if (ga.transparent != gb.transparent) return gb.transparent;
        return !ga.transparent && ga.nearest < gb.nearest;
    };
    // A few dozen groups: an insertion sort, stable like std::stable_sort but
    // without its buffer, so a drawn frame allocates nothing.
    for (std::size_t i = 1; i < m_Order.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(m_Order[j], m_Order[j - 1]); --j) std::swap(m_Order[j], m_Order[j - 1]);
    }

    m_List.batches.clear();
    m_List.instances.clear();
    for (std::size_t i : m_Order) {
        const Group& g = m_Groups[i];
        // firstInstance is the count copied so far, so it must be read before this group's
        // instances are pushed: groups of 3 and 2 start at 0 and 3.
        DrawBatch batch{g.mesh, g.material, static_cast<std::uint32_t>(m_List.instances.size()),
                        static_cast<std::uint32_t>(g.instances.size())};
        for (std::uint32_t k : g.order) m_List.instances.push_back(g.instances[k]);
        m_List.batches.push_back(batch);
        m_Stats.triangles += Meshes::Get(g.mesh).TriangleCount() * g.instances.size();
    }
    m_Stats.drawCalls = static_cast<int>(m_List.batches.size());
    m_Stats.instances = m_List.instances.size();
    BuildInterface();
    return m_List;
}

}  // namespace engine
