/*
 * Keeps timers in an unsorted list and scans it for the earliest due one each time RunDue needs
 * the next. Cancelling leaves the entry in place and RunDue removes it later, so callbacks may add
 * or cancel timers while the queue is running.
 */
#include "platform/core/TimerQueue.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

TimerQueue::TimerId TimerQueue::After(float seconds, std::function<void()> fn, CancelToken token) {
    const TimerId id = m_NextId++;
    double now = 0.0;
    // Without a World the clock counts as 0, so the deadline is just the delay.
    if (World* w = World::CurrentOrNull()) now = w->GetTime().realTime;
    m_Timers.push_back({now + std::max(0.f, seconds), m_Order++, id, std::move(fn), std::move(token)});
    return id;
}

void TimerQueue::Cancel(TimerId id) {
    for (auto& t : m_Timers) {
        if (t.id == id) t.fn = nullptr;
    }
}

std::size_t TimerQueue::Pending() const {
    std::size_t n = 0;
    for (const auto& t : m_Timers) n += (t.fn && !t.token.IsCancelled()) ? 1 : 0;
    return n;
}

void TimerQueue::RunDue(double now) {
    // Due timers run in deadline order (ties: in the order they were set).
    // Timers added by a continuation wait for the next frame even when due.
    const std::uint64_t orderLimit = m_Order;
    for (;;) {
        std::size_t best = m_Timers.size();
        for (std::size_t i = 0; i < m_Timers.size(); ++i) {
            const Timer& t = m_Timers[i];
            // Orders only grow, so this leaves timers added during the run alone; a zero-delay
            // timer that sets itself again cannot loop forever.
            if (t.order >= orderLimit) continue;
            if (!t.fn || t.token.IsCancelled()) {
                best = i;  // drop it
                break;
            }
            if (t.due > now) continue;
            if (best == m_Timers.size() || t.due < m_Timers[best].due ||
                (t.due == m_Timers[best].due && t.order < m_Timers[best].order)) {
                best = i;
            }
        }
        if (best == m_Timers.size()) return;
        // Moved out and erased before the call, because the callback may add timers and so move
        // the vector's storage.
        std::function<void()> fn = std::move(m_Timers[best].fn);
        const bool cancelled = m_Timers[best].token.IsCancelled();
        m_Timers.erase(m_Timers.begin() + static_cast<std::ptrdiff_t>(best));
        if (fn && !cancelled) {
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Error("Timer continuation failed: ", e.what());
            }
        }
    }
}

}  // namespace engine
