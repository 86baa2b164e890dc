#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

// Guarantees of the runner:
// - a routine resumes at most once per pass and never in the frame in which
//   it suspended;
// - stopping a routine that is executing right now (it stopped itself, or
//   disabled its owner) takes effect as soon as it suspends, never by
//   destroying a running frame;
// - stopping a routine stops the children it is waiting for.

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine stopped by an error: ", e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown error");
    }
}

static void MarkWait(Routine::Handle h, WaitKind kind, double wakeAt) {
    auto& p = h.promise();
    p.wait = kind;
    p.wakeAt = wakeAt;
    p.frame = World::Current().GetTime().frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { MarkWait(h, WaitKind::NextFrame, 0.0); }

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    MarkWait(h, WaitKind::GameTime, World::Current().GetTime().time + seconds);
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    MarkWait(h, WaitKind::RealTime, World::Current().GetTime().realTime + seconds);
}

void WallClock::await_suspend(Routine::Handle h) const noexcept {
    MarkWait(h, WaitKind::WallClock, World::Current().GetTime().realTime + seconds);
    h.promise().token = token;
}

void Until::await_suspend(Routine::Handle h) const noexcept {
    MarkWait(h, WaitKind::Until, 0.0);
    h.promise().predicate = &predicate;
}

bool Routine::await_suspend(Handle parent) {
    World& world = World::Current();
    const RoutineId parentId = parent.promise().id;
    const std::size_t parentIndex = world.IndexOfRoutine(parentId);
    const Component* owner = parentIndex < world.m_Routines.size() ? world.m_Routines[parentIndex].owner : nullptr;
    const bool stopOnDisable = parentIndex < world.m_Routines.size() && world.m_Routines[parentIndex].stopOnDisable;
    MarkWait(parent, WaitKind::Child, 0.0);
    const RoutineId child = world.Launch(std::move(*this), owner, stopOnDisable, parentId);
    const std::size_t childIndex = world.IndexOfRoutine(child);
    if (childIndex >= world.m_Routines.size() || world.m_Routines[childIndex].done) {
        parent.promise().wait = WaitKind::None;
        return false;  // the child ran to its end at once: carry on without suspending
    }
    return true;
}

RoutineId World::StartGlobalRoutine(Routine routine) { return Launch(std::move(routine), nullptr, false); }

RoutineId World::Launch(Routine routine, const Component* owner, bool stopOnDisable, RoutineId parent) {
    if (!routine.Valid()) return 0;
    RoutineEntry entry;
    entry.handle = routine.Release();
    entry.owner = owner;
    entry.id = m_NextRoutine++;
    entry.parent = parent;
    entry.stopOnDisable = stopOnDisable;
    entry.handle.promise().id = entry.id;
    m_Routines.push_back(entry);
    const RoutineId id = entry.id;
    Resume(m_Routines.size() - 1);
    return id;
}

std::size_t World::IndexOfRoutine(RoutineId id) const {
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        if (m_Routines[i].id == id) return i;
    }
    return m_Routines.size();
}

bool World::IsRunning(RoutineId id) const {
    return std::find(m_RunningStack.begin(), m_RunningStack.end(), id) != m_RunningStack.end();
}

void World::FinishEntry(std::size_t index) {
    RoutineEntry& e = m_Routines[index];
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.done = true;
}

void World::Resume(std::size_t index) {
    const RoutineId id = m_Routines[index].id;
    Routine::Handle h = m_Routines[index].handle;
    h.promise().wait = WaitKind::None;
    m_RunningStack.push_back(id);
    h.resume();
    m_RunningStack.pop_back();
    // The list may have grown (never shrunk) while the routine ran.
    RoutineEntry& e = m_Routines[index];
    if (e.stopRequested || h.done()) {
        const bool finished = h.done() && !e.stopRequested;
        const RoutineId parent = e.parent;
        FinishEntry(index);
        if (finished && parent != 0) {
            const std::size_t p = IndexOfRoutine(parent);
            if (p < m_Routines.size() && !m_Routines[p].done && m_Routines[p].handle &&
                m_Routines[p].handle.promise().wait == WaitKind::Child && !IsRunning(parent)) {
                Resume(p);
            }
        }
    }
}

void World::StopRoutine(RoutineId id) {
    const std::size_t index = IndexOfRoutine(id);
    if (index >= m_Routines.size() || m_Routines[index].done) return;
    // Children first: they hold a parent that is about to go.
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        if (m_Routines[i].parent == id && !m_Routines[i].done) StopRoutine(m_Routines[i].id);
    }
    if (IsRunning(id)) {
        m_Routines[index].stopRequested = true;
    } else {
        FinishEntry(index);
    }
}

void World::StopRoutinesOf(const Component* owner, bool onlyStopOnDisable) {
    if (!owner) return;
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        const RoutineEntry& e = m_Routines[i];
        if (e.done || e.owner != owner) continue;
        if (onlyStopOnDisable && !e.stopOnDisable) continue;
        StopRoutine(e.id);
    }
}

void World::StopAllGlobalRoutines() {
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        if (!m_Routines[i].done && m_Routines[i].owner == nullptr) StopRoutine(m_Routines[i].id);
    }
}

std::size_t World::RoutineCount() const {
    std::size_t n = 0;
    for (const auto& e : m_Routines) n += e.done ? 0 : 1;
    return n;
}

void World::RunRoutines(bool wallClockOnly) {
    const std::uint64_t frame = m_Time.frameCount;
    const std::size_t n = m_Routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = m_Routines[i];
        if (e.done || !e.handle || IsRunning(e.id)) continue;
        auto& p = e.handle.promise();
        if (p.frame >= frame && p.wait != WaitKind::WallClock) continue;
        bool ready = false;
        if (wallClockOnly) {
            if (p.wait != WaitKind::WallClock) continue;
            if (p.token.IsCancelled()) {
                StopRoutine(e.id);
                continue;
            }
            ready = m_Time.realTime >= p.wakeAt;
        } else {
            switch (p.wait) {
                case WaitKind::NextFrame: ready = true; break;
                case WaitKind::GameTime: ready = m_Time.time >= p.wakeAt; break;
                case WaitKind::RealTime: ready = m_Time.realTime >= p.wakeAt; break;
                case WaitKind::Until: ready = p.predicate && (*p.predicate)(); break;
                case WaitKind::None:
                case WaitKind::WallClock:
                case WaitKind::Child: ready = false; break;
            }
        }
        if (ready) Resume(i);
    }
    CompactRoutines();
}

void World::CompactRoutines() {
    if (!m_RunningStack.empty()) return;
    std::erase_if(m_Routines, [](const RoutineEntry& e) { return e.done; });
}

}  // namespace engine
