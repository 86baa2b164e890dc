/*
 * Keeps the object trees of one active and one persistent scene and drives them through frames. A
 * flat list owns the objects, while raw parent, child and root pointers shape the trees.
 * Activating a component enters it in the callback lists that Frame walks. Destroy disables at
 * once but leaves the freeing to the end of the frame, where LoadScene requests are also served.
 * Callbacks may change the lists being walked, so removals leave null slots or marks that are
 * tidied afterwards. A depth counter holds back activation while a template or scene is being
 * built.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/Log.h"

namespace engine {

namespace {
World* g_Current = nullptr;
}

World::World() {
    // Worlds nest: the newest one becomes current, and its destructor hands the role back to the
    // one remembered here.
    m_Previous = g_Current;
    g_Current = this;
    m_Persistent.m_Name = "Persistent";
    m_Persistent.m_Persistent = true;
    m_ActiveOwned = std::make_unique<Scene>();
    m_ActiveOwned->m_Name = "Untitled";
    m_Active = m_ActiveOwned.get();
    // Steady-state frames must not allocate: size the hot lists up front.
    for (CallbackList& list : m_Lists) list.items.reserve(4096);
    m_StartQueue.reserve(1024);
    m_PendingDestroy.reserve(256);
    m_WalkScratch.reserve(256);
    m_Timers.m_Timers.reserve(64);
}

void World::ClearWatchedMoves() {
    for (SceneObject* o : m_WatchedMoves) {
        // Entries can be null. The flag is lowered along with the list, so the two keep agreeing
        // on which objects are listed.
        if (o) o->m_MoveListed = false;
    }
    m_WatchedMoves.clear();
}

World::~World() {
    // Tear down as a scene unload would, so OnDisable/OnDestroy run and
    // routines release their frames while the objects still exist.
    m_Routines.DestroyAll();
    while (!m_Active->m_Roots.empty()) DestroyImmediate(*m_Active->m_Roots.back(), true);
    while (!m_Persistent.m_Roots.empty()) DestroyImmediate(*m_Persistent.m_Roots.back(), true);
    m_Objects.clear();
    // Services go in reverse of their order in the list, so a later one can still use an earlier
    // one while it is torn down.
    while (!m_ServiceOrder.empty()) {
        OwnedService last = std::move(m_ServiceOrder.back());
        m_ServiceOrder.pop_back();
        // The slot is emptied before the object dies, so a lookup from its destructor finds null
        // and not a half-destroyed service. The comparison leaves the slot alone if it holds
        // another object by now.
        if (m_ServiceSlots[last.key] == last.object.get()) m_ServiceSlots[last.key] = nullptr;
        last.object.reset();
    }
    // Done last, because the OnDestroy handlers and service destructors above may still ask for
    // the current World.
    if (g_Current == this) g_Current = m_Previous;
}

std::size_t World::NextServiceKey() {
    // The counter is shared by the whole process, not kept per World, so a key stands for the same
    // slot number in whichever World uses it.
    static std::size_t next = 0;
    return next++;
}

World& World::Current() {
    // Having a World is a precondition here; code that may run without one has CurrentOrNull.
    assert(g_Current && "no World exists");
    return *g_Current;
}

World* World::CurrentOrNull() { return g_Current; }

// --- Objects ---------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    // A child joins its parent's scene, so a child of a persistent object is persistent too.
    // Without a parent the object becomes a root of the active scene.
    Scene& scene = parent ? parent->GetScene() : *m_Active;
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, scene, std::move(name)));
    SceneObject& obj = *owned;
    // The object remembers its slot in the owning list, which lets DestroyImmediate free it
    // without a search.
    obj.m_OwnerIndex = m_Objects.size();
    m_Objects.push_back(std::move(owned));
    ++m_ObjectCount;
    if (parent) {
        obj.m_Parent = parent;
        parent->m_Children.push_back(&obj);
    } else {
        scene.m_Roots.push_back(&obj);
    }
    // While something is being built, or under a parent that is still dormant, the object stays
    // dormant too; the Awaken call on the outer tree reaches it later.
    if (m_BuildDepth == 0 && (!parent || parent->m_Awakened)) Awaken(obj);
    return obj;
}

SceneObject& World::Instantiate(const Template& tmpl, SceneObject* parent) {
    // The depth counts nested builds. A template that instantiates another goes 0, 1, 2, 1, 0, and
    // activation waits for the final 0, so creation hooks see the finished tree.
    ++m_BuildDepth;
    SceneObject* root = nullptr;
    try {
        root = &tmpl(parent);
    } catch (const std::exception& e) {
        --m_BuildDepth;
        Log::Error("Template failed: ", e.what());
        return CreateObject("Broken template", parent);
    }
    --m_BuildDepth;
    if (m_BuildDepth == 0 && (!root->m_Parent || root->m_Parent->m_Awakened)) Awaken(*root);
    return *root;
}

void World::Awaken(SceneObject& object) {
    // Set before the hooks run, so that a child which a hook adds to this object is awakened at
    // once by CreateObject.
    object.m_Awakened = true;
    SceneObject* parent = object.m_Parent;
    // A root has no parent to be inactive under, so it is treated as if its parent were active.
    object.RefreshActivation(parent ? parent->m_ActiveInHierarchy : true);
    // Inactive subtrees still count as awakened so a later SetActive(true)
    // delivers their creation hooks.
    std::vector<SceneObject*> stack(object.m_Children.begin(), object.m_Children.end());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Awakened = true;
        stack.insert(stack.end(), o->m_Children.begin(), o->m_Children.end());
    }
}

void World::Destroy(SceneObject& object) {
    if (object.IsDestroying()) return;
    // The subtree is marked first and deactivated as one unit, so OnDisable
    // handlers never see a half-destroyed tree. The walk reuses one buffer:
    // passing segments are destroyed every few seconds of a run.
    auto& stack = m_WalkScratch;
    // The shared buffer is finished with before RefreshActivation runs any handler, so an
    // OnDisable that calls Destroy can reuse it. Keep handler calls out of this loop.
    stack.clear();
    stack.push_back(&object);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Destroying = true;
        for (auto& c : o->m_Components) c->m_Destroying = true;
        stack.insert(stack.end(), o->m_Children.begin(), o->m_Children.end());
    }
    if (object.m_ActiveInHierarchy) object.RefreshActivation(false);
    // The memory stays valid until RunPendingDestroys. The queue holds a Ref because the object
    // may be freed earlier, for instance along with its parent.
    m_PendingDestroy.emplace_back(object);
}

void World::Destroy(Component& component) {
    if (component.IsDestroying()) return;
    component.m_Destroying = true;
    // OnDisable runs now, while OnDestroy and the removal from the owner's list wait for
    // RunPendingDestroys.
    if (component.m_Live) DeactivateComponent(component);
    m_PendingComponentDestroy.emplace_back(component);
}

// Unlike Destroy, this frees the subtree before it returns, so the caller's references into it are
// dead afterwards.
void World::DestroyNow(SceneObject& object) {
    if (object.m_ActiveInHierarchy) {
        object.m_Destroying = true;
        object.RefreshActivation(false);
    }
    DestroyImmediate(object, true);
}

void World::DestroyImmediate(SceneObject& object, bool detach) {
    // Children first, so a parent's OnDestroy still sees a consistent (if
    // shrinking) hierarchy and never a freed child.
    while (!object.m_Children.empty()) DestroyImmediate(*object.m_Children.back(), true);

    object.m_Destroying = true;
    // Components are disabled in a first pass and destroyed in a second, so no OnDestroy here runs
    // beside a sibling that is still live. Both passes go by index because a handler may grow the
    // list.
    for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
        Component* c = object.m_Components[i].get();
        c->m_Destroying = true;
        if (c->m_Live) DeactivateComponent(*c);
    }
    object.m_ActiveInHierarchy = false;
    for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
        Component* c = object.m_Components[i].get();
        m_Routines.StopOwnedBy(c, false);
        c->m_Lifetime.Cancel();
        // A component that was never created gets no OnDestroy, and clearing the flag before the
        // call keeps it from running twice.
        if (c->m_Created) {
            c->m_Created = false;
            detail::Shielded([&] { c->OnDestroy(); });
        }
    }
    // The loop over children above ends only because its recursive calls detach; without that, the
    // child list would never shrink.
    if (detach) {
        if (object.m_Parent) {
            auto& siblings = object.m_Parent->m_Children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        } else {
            auto& roots = object.m_Scene->m_Roots;
            roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
        }
    }
    // Free the object: swap it with the last slot of the owning list.
    const std::size_t index = object.m_OwnerIndex;
    assert(index < m_Objects.size() && m_Objects[index].get() == &object);
    // With five objects, freeing index 1 moves the object at index 4 into slot 1 and sets its
    // index to 1; then the last slot is dropped. The list's order is therefore not creation order.
    if (index + 1 != m_Objects.size()) {
        std::swap(m_Objects[index], m_Objects.back());
        m_Objects[index]->m_OwnerIndex = index;
    }
    // This deletes the object, so nothing after it may touch the reference.
    m_Objects.pop_back();
    --m_ObjectCount;
}

void World::RunPendingDestroys() {
    // Handlers may destroy more; keep going until nothing is left.
    while (!m_PendingDestroy.empty() || !m_PendingComponentDestroy.empty()) {
        while (!m_PendingComponentDestroy.empty()) {
            Ref<Component> ref = m_PendingComponentDestroy.back();
            m_PendingComponentDestroy.pop_back();
            Component* c = ref.Get();
            // The component may already have gone with its owner since it was queued.
            if (!c) continue;
            SceneObject& owner = c->Owner();
            m_Routines.StopOwnedBy(c, false);
            c->m_Lifetime.Cancel();
            if (c->m_Created) {
                c->m_Created = false;
                detail::Shielded([&] { c->OnDestroy(); });
            }
            // The slot is searched for after OnDestroy, since the handler may have changed the
            // owner's component list.
            auto& list = owner.m_Components;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
            }
        }
        while (!m_PendingDestroy.empty()) {
            Ref<SceneObject> ref = m_PendingDestroy.back();
            m_PendingDestroy.pop_back();
            if (SceneObject* o = ref.Get()) DestroyImmediate(*o, true);
        }
    }
}

SceneObject* World::FindObject(std::string_view name) const {
    // The active scene is searched before the persistent one, and the first match wins. Roots
    // being destroyed are passed over with their subtrees; inactive roots are not.
    for (const Scene* scene : {static_cast<const Scene*>(m_Active), static_cast<const Scene*>(&m_Persistent)}) {
        for (SceneObject* root : scene->m_Roots) {
            if (root->IsDestroying()) continue;
            if (root->Name() == name) return root;
            if (SceneObject* found = root->Find(name)) return found;
        }
    }
    return nullptr;
}

// --- Component lifecycle ---------------------------------------------------

void World::ActivateComponent(Component& c) {
    c.m_Live = true;
    for (int k = 0; k < UpdateListCount; ++k) {
        // Bit k set means the type has nothing to run in list k. With a mask of 5 (bits 0 and 2)
        // the component takes a slot in list 1 alone.
        if (*c.m_EmptyCallbacks & (1u << k)) continue;
        auto& items = m_Lists[k].items;
        c.m_ListSlots[k] = static_cast<int>(items.size());
        items.push_back(&c);
    }
    if (!c.m_Started) QueueStart(c);
    // OnEnable comes last, when the list slots and the start entry exist, so a handler that
    // disables its own component finds them and can undo them.
    detail::Shielded([&] { c.OnEnable(); });
}

void World::Unlist(Component& c, int list) {
    const int slot = c.m_ListSlots[list];
    auto& items = m_Lists[list].items;
    // The slot is trusted only if it still points back to this component. After the first call it
    // is -1, so unlisting twice does not count a null twice.
    if (slot >= 0 && static_cast<std::size_t>(slot) < items.size() && items[static_cast<std::size_t>(slot)] == &c) {
        // Nulling keeps the other slots in place for a RunList that may be under way; CompactLists
        // closes the gap later.
        items[static_cast<std::size_t>(slot)] = nullptr;
        ++m_Lists[list].nulls;
    }
    c.m_ListSlots[list] = -1;
}

void World::DeactivateComponent(Component& c) {
    c.m_Live = false;
    for (int k = 0; k < UpdateListCount; ++k) Unlist(c, k);
    m_Routines.StopOwnedBy(&c, true);
    detail::Shielded([&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
    // A component switched off and on again before its start keeps its one entry and is not queued
    // twice.
    if (c.m_InStartQueue) return;
    c.m_InStartQueue = true;
    m_StartQueue.emplace_back(c);
}

// --- Scenes ----------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) { m_SceneBuilders[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return m_SceneBuilders.count(std::string(name)) != 0; }

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '", name, "' is not registered; staying in '", m_Active->m_Name, "'");
        return;
    }
    // A second request in the same frame overwrites the first, so the last one wins. An unknown
    // name leaves an earlier request standing.
    m_PendingScene = std::string(name);
    m_HasPendingScene = true;
}

void World::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '", name, "' is not registered; staying in '", m_Active->m_Name, "'");
        return;
    }
    // The name is copied because its text may belong to an object that the unload frees.
    DoLoadScene(std::string(name));
}

void World::DoLoadScene(const std::string& name) {
    RunPendingDestroys();
    // Unload: every live component of the old scene is disabled before any is
    // destroyed, as a unit.
    for (SceneObject* root : m_Active->m_Roots) {
        root->m_Destroying = true;
        if (root->m_ActiveInHierarchy) root->RefreshActivation(false);
    }
    while (!m_Active->m_Roots.empty()) DestroyImmediate(*m_Active->m_Roots.back(), true);
    // Handlers run by the unload may have queued persistent objects or their components; these go
    // before the new scene is built.
    RunPendingDestroys();

    m_ActiveOwned = std::make_unique<Scene>();
    m_ActiveOwned->m_Name = name;
    m_Active = m_ActiveOwned.get();

    // Objects made by the builder stay dormant until the whole scene stands, so a creation hook
    // can find objects built after its own.
    ++m_BuildDepth;
    try {
        m_SceneBuilders.at(name)(*this);
    } catch (const std::exception& e) {
        Log::Error("Building scene '", name, "' failed: ", e.what());
    }
    --m_BuildDepth;
    if (m_BuildDepth == 0) {
        // Copy: creation hooks may add roots.
        std::vector<SceneObject*> roots(m_Active->m_Roots.begin(), m_Active->m_Roots.end());
        for (SceneObject* root : roots) {
            if (!root->m_Awakened) Awaken(*root);
        }
    }
}

void World::MakePersistent(SceneObject& object) {
    SceneObject& root = object.Root();
    // The whole tree moves, not just the given object, and a tree that is already persistent is
    // left as it is. No component is disabled or re-enabled by the move.
    if (root.m_Scene == &m_Persistent) return;
    auto& roots = root.m_Scene->m_Roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    m_Persistent.m_Roots.push_back(&root);
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Scene = &m_Persistent;
        stack.insert(stack.end(), o->m_Children.begin(), o->m_Children.end());
    }
}

// --- Hooks -----------------------------------------------------------------

HookId World::AddHook(FrameStage stage, std::function<void()> fn, int order) {
    const HookId id = m_NextHook++;
    Hook hook{id, stage, order, std::move(fn)};
    // A hook added while a stage runs first takes part in a later stage or frame, once the
    // outermost RunHooks has merged it.
    if (m_HookDepth > 0) {
        // Never reshuffle the list under a running hook; merged after the stage.
        m_AddedHooks.push_back(std::move(hook));
        return id;
    }
    InsertHook(std::move(hook));
    return id;
}

void World::InsertHook(Hook hook) {
    // The upper bound places a new hook after those of equal stage and order, so ties run in the
    // order they were added.
    auto at = std::upper_bound(m_Hooks.begin(), m_Hooks.end(), hook, [](const Hook& a, const Hook& b) {
        if (a.stage != b.stage) return a.stage < b.stage;
        return a.order < b.order;
    });
    m_Hooks.insert(at, std::move(hook));
    IndexHooks();
}

void World::IndexHooks() {
    // The list is sorted by stage: each stage's hooks are one range.
    std::size_t i = 0;
    for (int s = 0; s < kStages; ++s) {
        // Hooks in stages 0, 0 and 2 give starts 0, 2, 2 and then 3 for the next stage. Stage 1
        // spans 2 to 2, so it is empty.
        m_StageStart[s] = i;
        while (i < m_Hooks.size() && static_cast<int>(m_Hooks[i].stage) == s) ++i;
    }
    m_StageStart[kStages] = m_Hooks.size();
}

void World::RemoveHook(HookId id) {
    for (auto& h : m_AddedHooks) {
        if (h.id == id) h.removed = true;
    }
    for (auto& h : m_Hooks) {
        if (h.id == id) h.removed = m_HooksRemoved = true;
    }
    // Inside a running hook the entry is only marked, because erasing it could destroy the very
    // function being executed. RunHooks erases it later.
    if (m_HookDepth == 0) {
        m_HooksRemoved = false;
        std::erase_if(m_Hooks, [](const Hook& h) { return h.removed; });
        IndexHooks();
    }
}

void World::RunHooks(FrameStage stage) {
    ++m_HookDepth;
    // The list is never reshuffled while a hook runs (additions wait,
    // removals only mark), so the stage's range stays as it was indexed.
    const int s = static_cast<int>(stage);
    for (std::size_t i = m_StageStart[s], end = m_StageStart[s + 1]; i < end; ++i) {
        Hook& h = m_Hooks[i];
        if (!h.removed) detail::Shielded(h.fn);
    }
    --m_HookDepth;
    if (m_HookDepth == 0) {
        if (m_HooksRemoved) {
            m_HooksRemoved = false;
            std::erase_if(m_Hooks, [](const Hook& h) { return h.removed; });
            IndexHooks();
        }
        if (!m_AddedHooks.empty()) {
            auto added = std::move(m_AddedHooks);
            m_AddedHooks.clear();
            for (auto& h : added) {
                // A hook that was added and removed within the same stage is dropped here without
                // ever having run.
                if (!h.removed) InsertHook(std::move(h));
            }
        }
    }
}

// --- The frame -------------------------------------------------------------

void World::Frame(float unscaledDt) {
    TimeState& t = m_Time;
    // With the default limit of a third of a second, a two-second stall advances both clocks by a
    // third at most. Real time therefore falls behind the wall clock after a stall.
    const float dt = std::clamp(unscaledDt, 0.f, t.maxDeltaTime);
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.realTime += dt;
    ++t.frameCount;

    // 1. Input.
    RunHooks(FrameStage::Input);

    // 2. Fixed steps.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // At the default step of 0.02, a scaled frame of 0.05 runs two steps and carries about 0.01
    // over. At time scale 0 nothing is added to the accumulator, though updates still run.
    while (t.fixedAccumulator >= t.fixedDeltaTime && steps < t.maxFixedSteps) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunList<FixedUpdateList, &Component::OnFixedUpdate>();
        RunHooks(FrameStage::FixedStep);
        t.inFixedStep = false;
        ++steps;
    }
    if (steps == t.maxFixedSteps) t.fixedAccumulator = 0.0;  // a long stall never snowballs

    // 3. Start, then update.
    for (std::size_t i = 0; i < m_StartQueue.size(); ++i) {
        Component* c = m_StartQueue[i].Get();
        if (!c) continue;
        // Cleared even if the component is not live, so that enabling it later can queue it again.
        c->m_InStartQueue = false;
        if (c->m_Live && !c->m_Started) {
            c->m_Started = true;
            detail::Shielded([&] { c->OnStart(); });
        }
    }
    m_StartQueue.clear();
    RunList<UpdateList, &Component::OnUpdate>();

    // 4. Routines.
    m_Routines.Run(false);

    // 5. Tweens.
    RunHooks(FrameStage::Tween);

    // 6. Late update, camera.
    RunList<LateUpdateList, &Component::OnLateUpdate>();
    RunHooks(FrameStage::LateUpdate);

    // 7. Render.
    RunHooks(FrameStage::Render);

    // 8. Destroys, scene load, wall-clock continuations.
    RunPendingDestroys();
    if (m_HasPendingScene) {
        m_HasPendingScene = false;
        DoLoadScene(m_PendingScene);
    }
    // Timers run after the scene change, so their functions meet the new scene.
    m_Timers.RunDue(t.realTime);
    m_Routines.Run(true);
    RunHooks(FrameStage::EndOfFrame);
    // A second round frees what the scene load, timers, routines and end-of-frame hooks have
    // queued.
    RunPendingDestroys();

    CompactLists();
}

template <int List, void (Component::*Callback)()>
void World::RunList() {
    // Components listed meanwhile wait for the next pass; one that is
    // delisted meanwhile reads as a null slot.
    auto& items = m_Lists[List].items;
    // The count is fixed before the loop, and slots are read by index because a callback may grow
    // the list and move its storage.
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        // Unstarted components are skipped. As fixed steps come before the start pass, a new
        // component gets its first OnFixedUpdate in a later frame than its OnStart.
        if (!c || !c->m_Live || !c->m_Started) continue;
        detail::Shielded([c] { (c->*Callback)(); });
        // The base callback ran: the type has none, so stop calling it.
        if (*c->m_EmptyCallbacks & (1u << List)) Unlist(*c, List);
    }
}

World::ListedCounts World::Listed() const {
    std::size_t n[UpdateListCount] = {};
    // Null slots still count in the size until the lists are compacted: 10 slots with 3 nulls are
    // 7 listed components.
    for (int k = 0; k < UpdateListCount; ++k) n[k] = m_Lists[k].items.size() - m_Lists[k].nulls;
    return {n[FixedUpdateList], n[UpdateList], n[LateUpdateList]};
}

void World::CompactLists() {
    for (int k = 0; k < UpdateListCount; ++k) {
        CallbackList& list = m_Lists[k];
        if (list.nulls == 0) continue;
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.items.size(); ++r) {
            if (Component* c = list.items[r]) {
                // Survivors keep their order and learn their new slot: A, null, B becomes A, B
                // with B at slot 1. A stale slot number would make Unlist miss the component.
                c->m_ListSlots[k] = static_cast<int>(w);
                list.items[w++] = c;
            }
        }
        list.items.resize(w);
        list.nulls = 0;
    }
}

}  // namespace engine
