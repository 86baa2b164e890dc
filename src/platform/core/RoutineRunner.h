#pragma once
// The runner behind every routine of a World: starts them, resumes those whose
// wait is over, stops them with their owner, and keeps parent routines waiting
// for their children.
//
// Guarantees:
// - a routine resumes at most once per pass and never in the frame in which
//   it suspended;
// - stopping a routine that is executing right now (it stopped itself, or
//   disabled its owner) takes effect as soon as it suspends, never by
//   destroying a running frame;
// - stopping a routine stops the children it is waiting for.

#include <cstddef>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class Component;
struct TimeState;

class RoutineRunner {
public:
    explicit RoutineRunner(const TimeState& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts `routine` at once (it runs to its first wait). `owner` null: a
    // global routine. Returns 0 for an empty routine.
    RoutineId Launch(Routine routine, const Component* owner, bool stopOnDisable, RoutineId parent = 0);
    void Stop(RoutineId id);
    // Every routine of `owner`, or only those that stop on disable.
    void StopOwnedBy(const Component* owner, bool onlyStopOnDisable);
    void StopAllGlobal();
    std::size_t Count() const;

    // One pass over the waiting routines: everything but wall-clock waits
    // (the routine stage of the frame), or wall-clock waits only (end of frame).
    void Run(bool wallClockOnly);

    // Frees every coroutine frame without resuming (World tear-down, before
    // the objects the frames may point at go).
    void DestroyAll();

private:
    friend class Routine;
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;  // null for global routines
        RoutineId id = 0;
        RoutineId parent = 0;
        bool stopOnDisable = false;
        bool stopRequested = false;
        bool done = false;
    };
    void Resume(std::size_t index);
    bool IsRunning(RoutineId id) const;
    void Finish(std::size_t index);
    void Compact();
    std::size_t IndexOf(RoutineId id) const;

    const TimeState& m_Time;
    std::vector<Entry> m_Routines;
    RoutineId m_NextId = 1;
    std::vector<RoutineId> m_RunningStack;  // routines executing right now, innermost last
};

}  // namespace engine
