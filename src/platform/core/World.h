#pragma once
// The engine instance: owns every scene object, runs the frame and the
// scenes, and holds the routine runner (RoutineRunner.h) and the timer queue
// (TimerQueue.h) that the frame drives. One World is current at a time (the
// program makes one; each test makes its own).
//
// The frame, in order:
//   1. Input stage hooks (backends pump events, actions fire)
//   2. fixed steps of FixedDeltaTime as the scaled time asks (at most
//      MaxFixedSteps): OnFixedUpdate, then the FixedStep hooks (physics)
//   3. OnStart for components not yet started, then OnUpdate
//   4. routines waiting for the next frame, game time, real time or a predicate
//   5. Tween hooks
//   6. OnLateUpdate, then LateUpdate hooks (camera system)
//   7. Render hooks
//   8. deferred destroys, a pending scene load, then wall-clock timers and
//      routines whose time has come, then EndOfFrame hooks (the sound mixer)
//      and the destroys they asked for

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TimerQueue.h"

namespace engine {

class World;

enum class FrameStage { Input, FixedStep, Tween, LateUpdate, Render, EndOfFrame, Count };

using HookId = std::uint32_t;

// A factory that builds an object tree under `parent` (null: a scene root)
// and returns its root. Creation hooks run after the whole tree is built, so
// the factory can wire references between its objects first.
using Template = std::function<SceneObject&(SceneObject* parent)>;
using SceneBuilder = std::function<void(World&)>;

class Scene {
public:
    const std::string& Name() const { return m_Name; }
    std::span<SceneObject* const> Roots() const { return m_Roots; }
    bool IsPersistent() const { return m_Persistent; }
    // Room for `count` roots without growing the list (pooled objects laid
    // as roots during play).
    void ReserveRoots(std::size_t count) {
        if (m_Roots.capacity() < count) m_Roots.reserve(count);
    }

private:
    friend class World;
    friend class SceneObject;
    std::string m_Name;
    std::vector<SceneObject*> m_Roots;
    bool m_Persistent = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // --- Objects -----------------------------------------------------------
    // A new object under `parent`, or a root of the active scene.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds `tmpl` under `parent` and starts it as one unit.
    SceneObject& Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; the object (and its subtree) is
    // inactive meanwhile. Destroying a parent destroys its children.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Immediately, outside the frame (tear-down, tests).
    void DestroyNow(SceneObject& object);
    std::size_t ObjectCount() const { return m_ObjectCount; }
    // Live components listed for each per-frame callback: only those whose
    // type has it (a type is found out at its first call of the base version).
    struct ListedCounts {
        std::size_t fixedUpdate = 0, update = 0, lateUpdate = 0;
    };
    ListedCounts Listed() const;
    // First object of the active or persistent scene with this name.
    SceneObject* FindObject(std::string_view name) const;

    // --- Scenes ------------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Loads at the end of the frame: every object outside the persistent
    // scene is destroyed, then the new scene is built. Unknown names log and
    // keep the current scene.
    void LoadScene(std::string_view name);
    // Builds a scene at once (start-up, tests).
    void LoadSceneNow(std::string_view name);
    Scene& ActiveScene() { return *m_Active; }
    Scene& PersistentScene() { return m_Persistent; }
    void MakePersistent(SceneObject& root);

    // --- The frame ---------------------------------------------------------
    // One whole frame of `unscaledDt` seconds of real time.
    void Frame(float unscaledDt);
    HookId AddHook(FrameStage stage, std::function<void()> fn, int order = 0);
    void RemoveHook(HookId id);

    TimeState& GetTime() { return m_Time; }
    const TimeState& GetTime() const { return m_Time; }
    TimerQueue& Timers() { return m_Timers; }

    // --- Routines ----------------------------------------------------------
    // Global routines run until they end or StopAllGlobalRoutines.
    RoutineId StartGlobalRoutine(Routine routine) { return m_Routines.Launch(std::move(routine), nullptr, false); }
    void StopRoutine(RoutineId id) { m_Routines.Stop(id); }
    void StopAllGlobalRoutines() { m_Routines.StopAllGlobal(); }
    std::size_t RoutineCount() const { return m_Routines.Count(); }
    RoutineRunner& Routines() { return m_Routines; }

    // Per-area services (physics world, input system, ...) keyed by type, so
    // the core needs no knowledge of them. Owned by the World and destroyed in
    // the reverse order of their adding; a service reads as absent from the
    // moment its destruction begins. A lookup is one index: areas look their
    // service up several times a frame.
    template <class T>
    T* Service() const {
        const std::size_t key = ServiceKey<T>();
        return key < m_ServiceSlots.size() ? static_cast<T*>(m_ServiceSlots[key]) : nullptr;
    }
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto holder = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        T& ref = *holder;
        const std::size_t key = ServiceKey<T>();
        if (key >= m_ServiceSlots.size()) m_ServiceSlots.resize(key + 1, nullptr);
        m_ServiceSlots[key] = &ref;
        m_ServiceOrder.push_back({key, std::move(holder)});
        return ref;
    }

    // --- Watched moves ------------------------------------------------------
    // Objects someone watches (SceneObject::WatchMoves) are listed here once,
    // from their first transform change until the list is cleared, so the
    // physics world visits what moved instead of every collider it keeps.
    // The physics world is the one reader; it clears the list at every sync.
    std::span<SceneObject* const> WatchedMoves() const { return m_WatchedMoves; }
    void ClearWatchedMoves();
    void ReserveWatchedMoves(std::size_t count) {
        if (m_WatchedMoves.capacity() < count) m_WatchedMoves.reserve(count);
    }

private:
    friend class SceneObject;
    friend class Component;

    // Service types are numbered on first use, the same in every World.
    static std::size_t NextServiceKey();
    template <class T>
    static std::size_t ServiceKey() {
        static const std::size_t key = NextServiceKey();
        return key;
    }

    struct Hook {
        HookId id;
        FrameStage stage;
        int order;
        std::function<void()> fn;
        bool removed = false;
    };
    void InsertHook(Hook hook);
    void IndexHooks();
    static constexpr int kStages = static_cast<int>(FrameStage::Count);

    // Lifecycle plumbing used by SceneObject and Component.
    void Awaken(SceneObject& object);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void QueueStart(Component& c);
    void DestroyImmediate(SceneObject& object, bool detach);
    void Unlist(Component& c, int list);
    template <int List, void (Component::*Callback)()>
    void RunList();
    void CompactLists();

    void RunHooks(FrameStage stage);
    void RunPendingDestroys();
    void DoLoadScene(const std::string& name);

    TimeState m_Time;
    TimerQueue m_Timers;
    Scene m_Persistent;
    std::unique_ptr<Scene> m_ActiveOwned;
    Scene* m_Active = nullptr;
    std::unordered_map<std::string, SceneBuilder> m_SceneBuilders;
    std::string m_PendingScene;
    bool m_HasPendingScene = false;

    std::vector<SceneObject*> m_WatchedMoves;  // null: destroyed while listed
    std::vector<std::unique_ptr<SceneObject>> m_Objects;  // owning, unordered
    std::size_t m_ObjectCount = 0;
    std::vector<Ref<SceneObject>> m_PendingDestroy;
    std::vector<SceneObject*> m_WalkScratch;
    std::vector<Ref<Component>> m_PendingComponentDestroy;
    // Live components listed per callback (only those whose type has it), in
    // activation order; emptied slots are compacted at the end of the frame.
    enum ListKind : std::uint8_t { FixedUpdateList, UpdateList, LateUpdateList, UpdateListCount };
    struct CallbackList {
        std::vector<Component*> items;
        std::size_t nulls = 0;
    };
    CallbackList m_Lists[UpdateListCount];
    std::vector<Ref<Component>> m_StartQueue;
    int m_BuildDepth = 0;  // > 0 while a template or scene builds: creation hooks wait

    std::vector<Hook> m_Hooks;
    std::vector<Hook> m_AddedHooks;
    int m_HookDepth = 0;
    bool m_HooksRemoved = false;  // marked while hooks ran: swept after
    std::size_t m_StageStart[kStages + 1] = {};  // where each stage's hooks begin in m_Hooks
    HookId m_NextHook = 1;

    RoutineRunner m_Routines{m_Time};

    struct OwnedService {
        std::size_t key;
        std::shared_ptr<void> object;
    };
    std::vector<void*> m_ServiceSlots;         // by service key; null: none
    std::vector<OwnedService> m_ServiceOrder;  // destroyed in reverse
    World* m_Previous = nullptr;
};

// Shorthands for game code.
inline SceneObject& Instantiate(const Template& tmpl, SceneObject* parent = nullptr) {
    return World::Current().Instantiate(tmpl, parent);
}
inline void Destroy(SceneObject& object) { World::Current().Destroy(object); }

}  // namespace engine
