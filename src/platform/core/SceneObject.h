#pragma once
// A node of the scene: name, tag, layer, activation, a transform in a
// parent/child hierarchy, and the components it owns.
//
// Transforms: local position, rotation and scale are stored; world values are
// derived on demand and cached until the object or an ancestor moves.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Tags.h"

namespace engine {

class Scene;
class World;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    World& GetWorld() const { return *m_World; }
    Scene& GetScene() const { return *m_Scene; }

    // --- Hierarchy ---------------------------------------------------------
    SceneObject* Parent() const { return m_Parent; }
    std::span<SceneObject* const> Children() const { return m_Children; }
    std::size_t ChildCount() const { return m_Children.size(); }
    SceneObject* Child(std::size_t i) const { return m_Children[i]; }
    // Reparent; with worldPositionStays the world pose is kept, otherwise the
    // local values are kept. A null parent makes this a root of its scene.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    // Room for `count` children without growing the list (pooled objects
    // parented here and there during play).
    void ReserveChildren(std::size_t count) { m_Children.reserve(count); }
    // First descendant with this name ("a/b" walks a path of direct children).
    SceneObject* Find(std::string_view path) const;
    bool IsChildOf(const SceneObject& ancestor) const;
    SceneObject& Root();

    // --- Activation --------------------------------------------------------
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // --- Tag and layer -----------------------------------------------------
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    // --- Transform ---------------------------------------------------------
    Vec3 LocalPosition() const { return m_LocalPosition; }
    Quat LocalRotation() const { return m_LocalRotation; }
    Vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    // Asked of many objects every frame: a root's or an unmoved object's
    // answer is read inline, a moved one's is worked out (see the .cpp).
    Vec3 Position() const {
        if (!m_Parent) return m_LocalPosition;
        if (!m_WorldDirty) return Vec3(m_LocalToWorld[3]);
        return MovedPosition();
    }
    Quat Rotation() const {
        if (!m_Parent) return m_LocalRotation;
        if (!m_WorldDirty) return m_WorldRotation;
        return MovedRotation();
    }
    Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 world, Quat rotation);
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

    Vec3 Forward() const;  // +Z of this object in world space
    Vec3 Up() const;       // +Y
    Vec3 Right() const;    // +X

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;  // rotation only
    Vec3 InverseTransformDirection(Vec3 world) const;
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    // Changes whenever the world transform of this object changes; lets
    // physics and rendering skip objects that did not move.
    std::uint32_t TransformVersion() const { return m_TransformVersion; }
    // The watcher's note on this object (the physics world keeps its first
    // collider here). While it is set, every transform change (its own or an
    // ancestor's) lists this object in its World's WatchedMoves.
    void* MoveWatch() const { return m_MoveWatch; }
    void SetMoveWatch(void* note) { m_MoveWatch = note; }

    // --- Components --------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        static_cast<Component&>(ref).m_EmptyCallbacks = &detail::g_EmptyCallbacks<T>;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : m_Children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        for (const auto& c : m_Components) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        }
        for (SceneObject* child : m_Children) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_Parent) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> Components() const { return m_Components; }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    SceneObject(World& world, Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    void MarkTransformDirty();
    void UpdateWorldCache() const;
    Vec3 MovedPosition() const;
    Quat MovedRotation() const;
    void RefreshActivation(bool parentActive);

    World* m_World;
    Scene* m_Scene;
    SceneObject* m_Parent = nullptr;
    std::vector<SceneObject*> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;

    std::string m_Tag{Tags::Untagged};
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;  // set once the object joins the live scene
    bool m_Awakened = false;           // creation hooks may run
    std::size_t m_OwnerIndex = 0;      // slot in the World's object list

    Vec3 m_LocalPosition{0.f};
    Quat m_LocalRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 m_LocalScale{1.f};
    // World values, rebuilt together from the parent's when dirty. The
    // rotation and scale are the same products a walk up the parents makes,
    // so cached and walked results are bit for bit the same.
    mutable Mat4 m_LocalToWorld{1.f};
    mutable Quat m_WorldRotation{1.f, 0.f, 0.f, 0.f};
    mutable Vec3 m_WorldScale{1.f};
    mutable Mat4 m_WorldToLocal{1.f};    // inverse of m_LocalToWorld, on first use
    mutable bool m_InverseValid = false;
    mutable bool m_WorldDirty = true;
    std::uint32_t m_TransformVersion = 1;
    void* m_MoveWatch = nullptr;
    bool m_MoveListed = false;  // in the World's WatchedMoves
};

}  // namespace engine
