#pragma once
// Tweens and sequences. A tween moves a value from where it is when the tween
// starts to an end value over a duration, along an easing curve; a sequence
// plays tweens, intervals and callbacks on one time line. Both are driven by
// the World's TweenSystem in the tween stage of the frame, on game time
// (stands still while paused) or on real time.
//
// Guarantees:
//  - Once created, updating tweens allocates nothing: nodes live in a pool and
//    callbacks are stored when the tween is made.
//  - A tween whose target (SetTarget) has been destroyed dies quietly at its
//    next update: neither its setter nor any of its callbacks runs again. So
//    destroying the target of a running or killed tween is always safe.
//  - A killed tween is dead for its handles at once; its storage is reused
//    only after the next update, so a callback may kill its own tween.
//
//   Tween seq = Tweens::Sequence();
//   seq.Append(Tweens::Scale(obj, {1.2f, 1.2f, 1.f}, 0.2f))
//      .AppendInterval(0.1f)
//      .Join(Tweens::Rotate(obj, {0.f, 0.f, 15.f}, 0.2f))
//      .AppendCallback([] { ... })
//      .SetRealTime(true)
//      .OnComplete([] { ... });

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace engine {

class Object;
class TweenSystem;
struct TweenNode;
class World;

enum class LoopType : std::uint8_t { Restart, Yoyo };

// Start and end values a tween keeps for its setter, filled when it starts.
struct TweenValues {
    Vec4 from{0.f};
    Vec4 to{0.f};
    Vec4 extra{0.f};  // per-kind settings (punch: vibrato, elasticity)
};

class Tween {
public:
    Tween() = default;

    // Exists and has not been killed (a completed tween with auto-kill off
    // stays active).
    bool IsActive() const;
    bool IsPlaying() const;   // active, not paused, not complete
    bool IsComplete() const;  // reached its end
    float Duration() const;   // one loop, without the delay
    float Elapsed() const;    // over all loops, without the delay
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& other) const = default;

    Tween& SetEase(Ease ease);
    // loops < 0: forever. Yoyo plays every second loop backward.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Real time keeps running while the game is paused (time scale 0).
    Tween& SetRealTime(bool realTime = true);
    // Off: a complete tween stays until killed (it can be restarted).
    Tween& SetAutoKill(bool autoKill);
    // The tween dies with its target; KillTweensOf finds it by the target.
    Tween& SetTarget(const Object& target);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    // After completing with auto-kill, or on Kill.
    Tween& OnKill(std::function<void()> fn);

    // complete: jump to the end first (values at their end, OnComplete runs).
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void Restart();

    // Sequences. A tween put into a sequence is played by it and no longer on
    // its own; its own delay counts from its place in the sequence.
    Tween& Append(Tween tween);            // after everything so far
    Tween& Prepend(Tween tween);           // before everything; the rest moves back
    Tween& Join(Tween tween);              // together with the last appended or joined
    Tween& Insert(float at, Tween tween);  // at a time of its own
    Tween& AppendInterval(float seconds);
    Tween& PrependInterval(float seconds);
    Tween& AppendCallback(std::function<void()> fn);
    Tween& InsertCallback(float at, std::function<void()> fn);

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : m_System(system), m_Index(index), m_Generation(generation) {}
    TweenNode* Resolve() const;

    TweenSystem* m_System = nullptr;
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0;
};

using TweenCapture = std::function<void(TweenValues&)>;
using TweenApply = std::function<void(const TweenValues&, float eased)>;

// Pool storage of one tween or sequence; reached through Tween handles.
struct TweenNode {
    struct Child {
        std::uint32_t node;
        float at;
    };
    std::uint32_t generation = 1;
    std::uint32_t self = 0;  // own index in the pool
    bool used = false;
    bool sequence = false;
    bool callbackOnly = false;  // a sequence's callback entry
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    bool inSequence = false;
    bool realTime = false;
    bool autoKill = true;
    bool hasTarget = false;
    bool fired = false;  // callback entries: fired in this loop
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float duration = 0.f;
    float delay = 0.f;
    float delayElapsed = 0.f;
    float elapsed = 0.f;  // over all loops, without the delay
    float inner = 0.f;    // position inside the current loop (sequences)
    int loop = 0;
    Ref<Object> target;
    TweenValues values;
    TweenCapture capture;
    TweenApply apply;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    std::vector<Child> children;  // sorted by `at`, stable
    float lastAppend = 0.f;       // where Join puts the next child
};

// The per-World driver of tweens (a World service with a tween-stage hook).
class TweenSystem {
public:
    using Capture = TweenCapture;
    using Apply = TweenApply;

    explicit TweenSystem(World& world);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static TweenSystem& Of(World& world);
    static TweenSystem* Find(const World& world);

    // A tween of `duration` seconds: `capture` fills the start values when it
    // starts, `apply` sets the value for an eased progress (0 to 1, beyond
    // for overshooting eases).
    Tween Create(float duration, Capture capture, Apply apply);
    Tween CreateSequence();

    // Advances every playing tween; the hook calls it once per frame.
    void Update(float scaledDt, float unscaledDt);
    void KillAll(bool complete = false);
    // Kills the tweens targeting `target`; returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    // Tweens playing on their own (not inside a sequence), not yet killed.
    std::size_t PlayingCount() const;

private:
    friend class Tween;
    TweenNode& NodeAt(std::uint32_t index) { return m_Nodes[index]; }
    Tween Allocate(bool sequence);
    void UpdateRoot(TweenNode& n, float dt);
    void Goto(TweenNode& n, float position);
    void GotoInner(TweenNode& n, float inner, bool backward);
    void Start(TweenNode& n);
    void Finish(TweenNode& n);
    void KillNode(TweenNode& n, bool complete, bool callbacks);
    void AddChild(TweenNode& seq, Tween child, float at, bool shiftOthers);
    float Total(const TweenNode& n) const;
    void Release(std::uint32_t index);

    World& m_World;
    std::uint32_t m_Hook = 0;
    std::deque<TweenNode> m_Nodes;  // stable addresses: callbacks may create tweens mid-update
    std::vector<std::uint32_t> m_Free;
    std::vector<std::uint32_t> m_Roots;
    std::vector<std::uint32_t> m_Added;
    std::vector<std::uint32_t> m_Dead;
    bool m_Updating = false;
};


}  // namespace engine
