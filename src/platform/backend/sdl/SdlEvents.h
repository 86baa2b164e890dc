#pragma once
// The window owns the one SDL event loop. Other SDL-side modules (input) get
// every event through a sink instead of polling themselves, so no event is
// lost to whichever module happened to poll first. No SDL types here: the
// sink receives a `const SDL_Event*` as an opaque pointer.

namespace engine::sdl {

using EventSink = void (*)(const void* sdlEvent, void* user);

// Sinks are called in the order they were added, for every event, before the
// window handles it itself. Adding the same (sink, user) pair twice is a no-op.
void AddEventSink(EventSink sink, void* user);
// Safe from inside a sink: a sink removed during a dispatch gets no more
// calls, not even for the event being handed out.
void RemoveEventSink(EventSink sink, void* user);

// Hands one event to every sink, in order; sinks added meanwhile get the
// next one. The window's loop calls this for each event it polls; it
// allocates nothing.
void DispatchEvent(const void* sdlEvent);

}  // namespace engine::sdl
