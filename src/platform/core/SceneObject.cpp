#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, Scene& scene, std::string name) : m_World(&world), m_Scene(&scene) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() {
    // The slot is set to null, not erased, so the list keeps its length and order and holds no
    // dangling pointer.
    if (m_MoveListed) std::replace(m_World->m_WatchedMoves.begin(), m_World->m_WatchedMoves.end(), this, static_cast<SceneObject*>(nullptr));
}

// --- Hierarchy -------------------------------------------------------------

// From the back: the child leaving is most often the one added last (a
// pooled coin going back), so a parent of thousands finds it at once.
static void EraseOne(std::vector<SceneObject*>& list, SceneObject* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend()) list.erase(std::next(it).base());
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // With A above B, A.SetParent(B) would close a loop, and every walk up the parents would then
    // run forever.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("SetParent would make '", Name(), "' its own ancestor; ignored");
        return;
    }
    // The world pose is read before any link changes, because these getters work through m_Parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    if (m_Parent) {
        EraseOne(m_Parent->m_Children, this);
    } else {
        // A root has no parent list to leave, so it is removed from its scene's list. Detaching
        // from a parent later adds it to the roots of the scene it is already in.
        EraseOne(m_Scene->m_Roots, this);
    }
    m_Parent = parent;
    if (parent) {
        parent->m_Children.push_back(this);
        if (parent->m_Scene != m_Scene) {
            // The whole subtree moves to the parent's scene.
            std::vector<SceneObject*> stack{this};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                o->m_Scene = parent->m_Scene;
                for (SceneObject* c : o->m_Children) stack.push_back(c);
            }
        }
    } else {
        m_Scene->m_Roots.push_back(this);
    }

    if (worldPositionStays) {
        if (parent) {
            const Quat parentRot = parent->Rotation();
            const Vec3 parentScale = parent->LossyScale();
            m_LocalPosition = parent->InverseTransformPoint(worldPos);
            // World rotation is parent times local, so the parent's inverse goes on the left.
            m_LocalRotation = glm::inverse(parentRot) * worldRot;
            // Scale is divided axis by axis: a world scale of 6 under a parent scale of 2 gives a
            // local 3. An axis where the parent scale is 0 gets 0, which avoids dividing by zero.
            m_LocalScale = Vec3(parentScale.x != 0.f ? worldScale.x / parentScale.x : 0.f,
                                parentScale.y != 0.f ? worldScale.y / parentScale.y : 0.f,
                                parentScale.z != 0.f ? worldScale.z / parentScale.z : 0.f);
        } else {
            m_LocalPosition = worldPos;
            m_LocalRotation = worldRot;
            m_LocalScale = worldScale;
        }
    }
    // Needed even when the local values were kept, since they now combine with a different parent.
    MarkTransformDirty();
    // An object without a parent counts as having an active one, so only its own flags decide.
    if (m_Awakened) RefreshActivation(parent ? parent->m_ActiveInHierarchy : true);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const auto slash = path.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = path.substr(0, slash);
        for (SceneObject* c : m_Children) {
            if (c->Name() == head) {
                // Siblings can share a name, so a dead end under one of them moves on to the next.
                if (SceneObject* found = c->Find(path.substr(slash + 1))) return found;
            }
        }
        return nullptr;
    }
    // Direct children are checked before any deeper search. The last part of a path arrives here
    // too, so it can match at any depth below the part before it.
    for (SceneObject* c : m_Children) {
        if (c->Name() == path) return c;
    }
    for (SceneObject* c : m_Children) {
        if (SceneObject* found = c->Find(path)) return found;
    }
    return nullptr;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    // The walk starts at the parent, so an object is not its own child; SetParent tests for that
    // case separately.
    for (const SceneObject* o = m_Parent; o; o = o->m_Parent) {
        if (o == &ancestor) return true;
    }
    return false;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return *o;
}

// --- Activation ------------------------------------------------------------

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    if (m_Awakened) RefreshActivation(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
}

void SceneObject::RefreshActivation(bool parentActive) {
    const bool now = m_Awakened && m_ActiveSelf && parentActive && !IsDestroying();
    // Without a change here the descendants keep their state, so the whole branch is skipped.
    if (now == m_ActiveInHierarchy) return;
    // Set before any callback runs, so a callback sees the new state and a nested SetActive
    // compares against it.
    m_ActiveInHierarchy = now;
    if (now) {
        // Index loops: a callback may add components or children.
        for (std::size_t i = 0; i < m_Components.size() && m_ActiveInHierarchy; ++i) {
            Component* c = m_Components[i].get();
            if (c->IsDestroying()) continue;
            if (!c->m_Created) {
                // Marked before the call so that a nested activation from inside OnCreate cannot
                // run it a second time.
                c->m_Created = true;
                detail::Shielded([c] { c->OnCreate(); });
            }
            // Everything is tested again because OnCreate may have deactivated the object,
            // disabled the component or already made it live.
            if (m_ActiveInHierarchy && c->m_Enabled && !c->m_Live) m_World->ActivateComponent(*c);
        }
    } else {
        for (std::size_t i = 0; i < m_Components.size(); ++i) {
            Component* c = m_Components[i].get();
            if (c->m_Live) m_World->DeactivateComponent(*c);
        }
    }
    for (std::size_t i = 0; i < m_Children.size(); ++i) {
        SceneObject* child = m_Children[i];
        // Once awakened, a child stays so. Children of an inactive object are not reached by this
        // loop until that object becomes active.
        child->m_Awakened = child->m_Awakened || m_Awakened;
        // Passes the member, not the local result, since a component callback may have switched
        // this object meanwhile.
        child->RefreshActivation(m_ActiveInHierarchy);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The raw pointer stays good after the move, even if OnCreate adds components and the vector
    // grows, because the component itself does not move.
    Component* c = component.get();
    c->m_Owner = this;
    m_Components.push_back(std::move(component));
    // On an inactive object the component just waits; RefreshActivation creates it when the object
    // becomes active.
    if (m_ActiveInHierarchy) {
        c->m_Created = true;
        detail::Shielded([c] { c->OnCreate(); });
        if (m_ActiveInHierarchy && c->m_Enabled && !c->m_Live && !c->IsDestroying()) m_World->ActivateComponent(*c);
    }
}

// --- Tag and layer ---------------------------------------------------------

void SceneObject::SetTag(std::string_view tag) {
    // An unknown tag is only reported; it is still stored below.
    if (!Tags::IsKnown(tag)) Log::Warning("Unknown tag '", tag, "' on '", Name(), "'");
    m_Tag = std::string(tag);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        Log::Warning("Layer ", layer, " out of range on '", Name(), "'; kept ", m_Layer);
        return;
    }
    m_Layer = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (SceneObject* c : m_Children) c->SetLayerRecursively(layer);
}

// --- Transform -------------------------------------------------------------

void SceneObject::MarkTransformDirty() {
    // A dirty object's descendants are always dirty too (a child's cache is
    // only rebuilt through its parent's), so a second move before anyone read
    // the transform stops here. The version still changed on the first move,
    // which is all that watchers compare.
    ++m_TransformVersion;
    // Comes before the dirty check, so an object that was already dirty when its watch was set
    // still gets listed on its next move. The flag prevents duplicate entries.
    if (m_MoveWatch && !m_MoveListed) {
        m_MoveListed = true;
        m_World->m_WatchedMoves.push_back(this);
    }
    if (m_WorldDirty) return;
    m_WorldDirty = true;
    for (SceneObject* c : m_Children) c->MarkTransformDirty();
}

// The local matrix is translate * rotate * scale. Its columns are written
// straight from the rotation's, and the parent's matrix multiplies only what
// can be non-zero: the same values the full 4x4 products give, except that a
// zero may come out with the other sign, for far less work. Position()
// below repeats the last column's sums, so it must change with this.
void SceneObject::UpdateWorldCache() const {
    if (!m_WorldDirty) return;
    const glm::mat3 r = glm::mat3_cast(m_LocalRotation);
    const Vec3 x = r[0] * m_LocalScale.x;
    const Vec3 y = r[1] * m_LocalScale.y;
    const Vec3 z = r[2] * m_LocalScale.z;
    // What building it from the identity leaves of the position: any
    // negative zero made positive.
    const Vec3 t = m_LocalPosition + Vec3(0.f);
    if (m_Parent) {
        const Mat4& p = m_Parent->LocalToWorld();  // brings the parent's cache up to date
        m_LocalToWorld[0] = p[0] * x.x + p[1] * x.y + p[2] * x.z;
        m_LocalToWorld[1] = p[0] * y.x + p[1] * y.y + p[2] * y.z;
        m_LocalToWorld[2] = p[0] * z.x + p[1] * z.y + p[2] * z.z;
        m_LocalToWorld[3] = p[0] * t.x + p[1] * t.y + p[2] * t.z + p[3];
        m_WorldRotation = m_Parent->m_WorldRotation * m_LocalRotation;
        m_WorldScale = m_Parent->m_WorldScale * m_LocalScale;
    } else {
        m_LocalToWorld[0] = Vec4(x, 0.f);
        m_LocalToWorld[1] = Vec4(y, 0.f);
        m_LocalToWorld[2] = Vec4(z, 0.f);
        m_LocalToWorld[3] = Vec4(t, 1.f);
        m_WorldRotation = m_LocalRotation;
        m_WorldScale = m_LocalScale;
    }
    m_InverseValid = false;
    m_WorldDirty = false;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    m_LocalPosition = p;
    MarkTransformDirty();
}
void SceneObject::SetLocalRotation(Quat q) {
    // Normalising stops rounding errors from building up when a rotation is repeatedly read,
    // multiplied and set again.
    m_LocalRotation = glm::normalize(q);
    MarkTransformDirty();
}
void SceneObject::SetLocalScale(Vec3 s) {
    m_LocalScale = s;
    MarkTransformDirty();
}

const Mat4& SceneObject::LocalToWorld() const {
    UpdateWorldCache();
    // The reference points into the cache, so its contents change when the cache is rebuilt after
    // a move; copy the matrix to keep a pose.
    return m_LocalToWorld;
}

Mat4 SceneObject::WorldToLocal() const {
    UpdateWorldCache();
    if (!m_InverseValid) {
        m_WorldToLocal = glm::inverse(m_LocalToWorld);
        m_InverseValid = true;
    }
    return m_WorldToLocal;
}

Vec3 SceneObject::MovedPosition() const {
    // Objects that move every frame are asked where they are far more often
    // than for their whole matrix, so the position is worked out alone, with
    // the same sums in the same order as the cache's last column: cached and
    // uncached answers are bit for bit the same.
    const Mat4& parent = m_Parent->LocalToWorld();
    const Vec3 t = m_LocalPosition + Vec3(0.f);
    return Vec3(parent[0]) * t.x + Vec3(parent[1]) * t.y + Vec3(parent[2]) * t.z + Vec3(parent[3]);
}

// Like the position, the rotation and scale are products down the chain
// that need no matrix: the same ones the cache makes.
Quat SceneObject::MovedRotation() const { return m_Parent->Rotation() * m_LocalRotation; }

Vec3 SceneObject::LossyScale() const {
    if (!m_Parent) return m_LocalScale;
    if (!m_WorldDirty) return m_WorldScale;
    return m_Parent->LossyScale() * m_LocalScale;
}

void SceneObject::SetPosition(Vec3 world) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 becomes a local x of 2.
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    MarkTransformDirty();
}

void SceneObject::SetRotation(Quat world) {
    m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->Rotation()) * world) : glm::normalize(world);
    MarkTransformDirty();
}

void SceneObject::SetPositionAndRotation(Vec3 world, Quat rotation) {
    // Both local values come from the parent alone: one move to announce.
    m_LocalRotation =
        m_Parent ? glm::normalize(glm::inverse(m_Parent->Rotation()) * rotation) : glm::normalize(rotation);
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    MarkTransformDirty();
}

// Only the rotation is applied, so scale does not stretch the axis.
Vec3 SceneObject::Forward() const { return Rotation() * Vec3(0.f, 0.f, 1.f); }
Vec3 SceneObject::Up() const { return Rotation() * Vec3(0.f, 1.f, 0.f); }
Vec3 SceneObject::Right() const { return Rotation() * Vec3(1.f, 0.f, 0.f); }

// The 1 in the fourth component makes the translation count.
Vec3 SceneObject::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.f)); }
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.f)); }
Vec3 SceneObject::TransformDirection(Vec3 local) const { return Rotation() * local; }
Vec3 SceneObject::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

}  // namespace engine
