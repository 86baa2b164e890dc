/*
 * Handles the moments when a routine's frame is allocated or freed, when it suspends, and when an
 * exception ends it. Each awaitable records in the promise what it waits for, when that is due and
 * the current frame, for the RoutineRunner to act on. Suspending therefore needs a current World.
 * Awaiting another Routine launches it as a child of the waiting one.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/World.h"

namespace engine {

namespace {
// Frames up to kLargestPooled bytes, in classes kFrameClass bytes apart; a
// freed frame goes on its class's list and the next frame of that class takes
// it. Larger frames (rare: a routine with big locals) use the heap directly.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kLargestPooled = 2048;
constexpr std::size_t kClasses = kLargestPooled / kFrameClass;

// The link is stored inside the freed frame itself, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_FreeFrames[kClasses] = {};

// Rounds up to a class: 1 to 64 bytes give 0, 65 gives 1, and 2048 gives 31, the last list.
std::size_t ClassOf(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (size == 0 || size > kLargestPooled) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (FreeFrame* f = t_FreeFrames[c]) {
        t_FreeFrames[c] = f->next;
        return f;
    }
    // Allocates the full class size, 128 bytes for a 65-byte frame, so a later frame of the same
    // class fits.
    return ::operator new((c + 1) * kFrameClass);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (size == 0 || size > kLargestPooled) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = ClassOf(size);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_FreeFrames[c];
    t_FreeFrames[c] = f;
}

// The exception ends here: once this returns, the coroutine goes to its final suspend point, as
// after a normal end.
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
    // Only a pointer is kept: the awaitable lives in the suspended coroutine's frame, so the
    // predicate lasts as long as the wait.
    h.promise().predicate = &predicate;
}

bool Routine::await_suspend(Handle parent) {
    RoutineRunner& runner = World::Current().Routines();
    const RoutineId parentId = parent.promise().id;
    const std::size_t parentIndex = runner.IndexOf(parentId);
    const bool known = parentIndex < runner.m_Routines.size();
    const Component* owner = known ? runner.m_Routines[parentIndex].owner : nullptr;
    const bool stopOnDisable = known && runner.m_Routines[parentIndex].stopOnDisable;
    // Marked before Launch, because the child runs to its first wait inside that call.
    MarkWait(parent, WaitKind::Child, 0.0);
    const RoutineId child = runner.Launch(std::move(*this), owner, stopOnDisable, parentId);
    // Looked up afresh by id, since positions in the list can shift while the child runs.
    const std::size_t childIndex = runner.IndexOf(child);
    if (childIndex >= runner.m_Routines.size() || runner.m_Routines[childIndex].done) {
        parent.promise().wait = WaitKind::None;
        return false;  // the child ran to its end at once: carry on without suspending
    }
    return true;
}

}  // namespace engine
