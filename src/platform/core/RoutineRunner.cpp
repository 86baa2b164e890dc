/*
 * Keeps all routines in one list and drives them by index. Launch adds an entry and resumes it at
 * once, Run resumes the entries whose wait is over, and Resume wakes the parent when a child ends.
 * Ended entries are only marked done; Compact erases them after a pass, when m_RunningStack shows
 * that no routine is executing.
 */
#include "platform/core/RoutineRunner.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace engine {

RoutineRunner::RoutineRunner(const TimeState& time) : m_Time(time) {
    // Steady-state frames must not allocate.
    m_Routines.reserve(1024);
    m_RunningStack.reserve(64);
}

RoutineRunner::~RoutineRunner() { DestroyAll(); }

void RoutineRunner::DestroyAll() {
    for (auto& entry : m_Routines) {
        if (entry.handle) entry.handle.destroy();
        entry.handle = {};
    }
    m_Routines.clear();
}

RoutineId RoutineRunner::Launch(Routine routine, const Component* owner, bool stopOnDisable, RoutineId parent) {
    if (!routine.Valid()) return 0;
    Entry entry;
    entry.handle = routine.Release();
    entry.owner = owner;
    entry.id = m_NextId++;
    entry.parent = parent;
    entry.stopOnDisable = stopOnDisable;
    // Routine::await_suspend reads this id to find the parent's entry, so it must be set before
    // the first resume.
    entry.handle.promise().id = entry.id;
    m_Routines.push_back(entry);
    const RoutineId id = entry.id;
    Resume(m_Routines.size() - 1);
    return id;
}

std::size_t RoutineRunner::IndexOf(RoutineId id) const {
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        if (m_Routines[i].id == id) return i;
    }
    // The list size means not found, so callers compare against it before indexing.
    return m_Routines.size();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    // The stack holds outer routines too, such as a parent whose co_await is just launching a
    // child.
    return std::find(m_RunningStack.begin(), m_RunningStack.end(), id) != m_RunningStack.end();
}

void RoutineRunner::Finish(std::size_t index) {
    Entry& e = m_Routines[index];
    if (e.handle) e.handle.destroy();
    e.handle = {};
    // The entry keeps its slot until Compact, so indexes held further up the call stack stay
    // right.
    e.done = true;
}

void RoutineRunner::Resume(std::size_t index) {
    const RoutineId id = m_Routines[index].id;
    Routine::Handle h = m_Routines[index].handle;
    h.promise().wait = WaitKind::None;
    m_RunningStack.push_back(id);
    h.resume();
    m_RunningStack.pop_back();
    // The list may have grown (never shrunk) while the routine ran.
    Entry& e = m_Routines[index];
    if (e.stopRequested || h.done()) {
        // Worked out before Finish, because h cannot be queried once its frame is destroyed.
        const bool finished = h.done() && !e.stopRequested;
        const RoutineId parent = e.parent;
        Finish(index);
        if (finished && parent != 0) {
            const std::size_t p = IndexOf(parent);
            // A parent still on the running stack is inside its own await_suspend, which returns
            // false to carry on; resuming it here as well would continue it twice.
            if (p < m_Routines.size() && !m_Routines[p].done && m_Routines[p].handle &&
                m_Routines[p].handle.promise().wait == WaitKind::Child && !IsRunning(parent)) {
                Resume(p);
            }
        }
    }
}

void RoutineRunner::Stop(RoutineId id) {
    const std::size_t index = IndexOf(id);
    if (index >= m_Routines.size() || m_Routines[index].done) return;
    // Children first: they hold a parent that is about to go.
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        // If routine 1 waits for 2 and 2 waits for 3, none of them executing, Stop(1) finishes 3,
        // then 2, then 1.
        if (m_Routines[i].parent == id && !m_Routines[i].done) Stop(m_Routines[i].id);
    }
    if (IsRunning(id)) {
        m_Routines[index].stopRequested = true;
    } else {
        Finish(index);
    }
}

void RoutineRunner::StopOwnedBy(const Component* owner, bool onlyStopOnDisable) {
    // A null owner marks global routines, which StopAllGlobal handles.
    if (!owner) return;
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        const Entry& e = m_Routines[i];
        if (e.done || e.owner != owner) continue;
        if (onlyStopOnDisable && !e.stopOnDisable) continue;
        Stop(e.id);
    }
}

void RoutineRunner::StopAllGlobal() {
    for (std::size_t i = 0; i < m_Routines.size(); ++i) {
        if (!m_Routines[i].done && m_Routines[i].owner == nullptr) Stop(m_Routines[i].id);
    }
}

std::size_t RoutineRunner::Count() const {
    std::size_t n = 0;
    for (const auto& e : m_Routines) n += e.done ? 0 : 1;
    return n;
}

void RoutineRunner::Run(bool wallClockOnly) {
    const std::uint64_t frame = m_Time.frameCount;
    // Routines launched during the pass land at or beyond n and wait for a later pass.
    const std::size_t n = m_Routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = m_Routines[i];
        if (e.done || !e.handle || IsRunning(e.id)) continue;
        auto& p = e.handle.promise();
        // A NextFrame wait begun in frame 7 is first considered in frame 8. Wall-clock waits pass
        // this test and depend on their due time alone.
        if (p.frame >= frame && p.wait != WaitKind::WallClock) continue;
        bool ready = false;
        if (wallClockOnly) {
            if (p.wait != WaitKind::WallClock) continue;
            if (p.token.IsCancelled()) {
                Stop(e.id);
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
    Compact();
}

void RoutineRunner::Compact() {
    // Erasing shifts later entries down, which would break the index held by a Resume still on the
    // call stack.
    if (!m_RunningStack.empty()) return;
    std::erase_if(m_Routines, [](const Entry& e) { return e.done; });
}

}  // namespace engine
