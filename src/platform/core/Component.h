#pragma once
// Base of every behaviour. The engine calls, in our own names:
//   OnCreate      once, when the owner is first active in the hierarchy
//   OnEnable      each time the component becomes enabled and active
//   OnDisable     each time it stops being enabled and active (also before destroy)
//   OnStart       once, before its first OnUpdate (never if disabled before that)
//   OnUpdate, OnLateUpdate every frame; OnFixedUpdate every physics step
//   OnTriggerEnter when a trigger contact begins
//   OnDestroy     once, at the end of the frame of its destruction (if created)
//
// The World calls OnUpdate, OnLateUpdate and OnFixedUpdate only on components
// whose type overrides them: the base versions mark their type as not having
// the callback, and from then on neither that component nor any later one of
// the type is listed for it. So an override must never call the base version
// (`Component::OnUpdate()`); there is nothing in it to call.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {

namespace detail {
// Per component type: the per-frame callbacks its instances turned out not to
// have: bit 0 OnFixedUpdate, bit 1 OnUpdate, bit 2 OnLateUpdate.
template <class T>
inline std::uint8_t g_EmptyCallbacks = 0;
}  // namespace detail

class Collider;
class SceneObject;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *m_Owner; }
    World& GetWorld() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return m_Live; }
    bool HasStarted() const { return m_Started; }

    // Routines stop when this component is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    // Tasks stop only when this component is destroyed: for sequences with
    // wall-clock waits that must finish even if the object is switched off.
    RoutineId StartTask(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Cancelled when this component is destroyed.
    CancelToken LifetimeToken() const { return m_Lifetime.Token(); }

    // Bits an engine area gives the few types its hot walks look for (the
    // interface's layout and hit tests), so finding them on an object takes
    // no cast. Each area defines its own bits; subclasses keep their base's.
    std::uint16_t Marks() const { return m_Marks; }

    // Stands for the component's exact type once AddComponent attached it
    // (one address per type); null before, when only a cast can tell.
    const void* ExactType() const { return m_EmptyCallbacks == &m_OwnEmptyCallbacks ? nullptr : m_EmptyCallbacks; }

protected:
    void AddMarks(std::uint16_t marks) { m_Marks = static_cast<std::uint16_t>(m_Marks | marks); }
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { MarkEmpty(1u << 1); }
    virtual void OnLateUpdate() { MarkEmpty(1u << 2); }
    virtual void OnFixedUpdate() { MarkEmpty(1u << 0); }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDestroy() {}

public:
    // For engine modules that deliver contacts (physics triggers).
    void DispatchTriggerEnter(Collider& other) {
        detail::Shielded([&] { OnTriggerEnter(other); });
    }

private:
    friend class World;
    friend class SceneObject;
    void MarkEmpty(std::uint8_t bit) { *m_EmptyCallbacks |= bit; }

    SceneObject* m_Owner = nullptr;
    CancelSource m_Lifetime;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Started = false;
    bool m_Live = false;  // enabled and active in hierarchy, OnEnable delivered
    bool m_InStartQueue = false;
    std::uint8_t m_OwnEmptyCallbacks = 0;
    std::uint16_t m_Marks = 0;
    std::uint8_t* m_EmptyCallbacks = &m_OwnEmptyCallbacks;  // the type's flags once attached
    int m_ListSlots[3] = {-1, -1, -1};                      // index in each World update list
};

namespace detail {
// What dynamic_cast<T*> made of components of one exact type: where their T
// part sits from their Component part, or that they have none. The layout of
// a complete object is fixed by its type, so the first cast answers for
// every later component of that type.
struct CastMemoEntry {
    const void* type;
    std::ptrdiff_t offset;
};
inline constexpr std::ptrdiff_t kNoSuchBase = PTRDIFF_MIN;
template <class T>
struct CastMemo {
    static constexpr std::size_t kCapacity = 24;  // more types than that asked for one T: cast as before
    CastMemoEntry entries[kCapacity];
    std::size_t count = 0;
};
// Components are created, found and destroyed on the game's thread only.
template <class T>
inline CastMemo<T> g_CastMemo;
}  // namespace detail

// dynamic_cast<T*>(c) without the cast's walk through the type's bases after
// the first time a component of c's exact type was asked for a T.
template <class T>
T* ComponentCast(Component* c) {
    const void* type = c->ExactType();
    if (!type) return dynamic_cast<T*>(c);
    if constexpr (std::is_base_of_v<Component, T>) {
        if (type == &detail::g_EmptyCallbacks<T>) return static_cast<T*>(c);
    }
    detail::CastMemo<T>& memo = detail::g_CastMemo<T>;
    for (std::size_t i = 0; i < memo.count; ++i) {
        if (memo.entries[i].type != type) continue;
        const std::ptrdiff_t offset = memo.entries[i].offset;
        if (offset == detail::kNoSuchBase) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    T* cast = dynamic_cast<T*>(c);
    if (memo.count < memo.kCapacity) {
        const std::ptrdiff_t offset =
            cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : detail::kNoSuchBase;
        memo.entries[memo.count++] = {type, offset};
    }
    return cast;
}

}  // namespace engine
