/*
 * Plays tweens and sequences kept in a pool of nodes, which Tween handles reach by index and
 * generation. Update runs in the World's Tween stage and passes each root to UpdateRoot, which
 * uses up the delay, calls Start, moves the node with Goto and calls Finish at the end. For a
 * sequence, Goto hands the position to GotoInner, which drives the children through Goto again.
 * Killing only marks and queues a node; Update releases it after the callbacks have returned, so
 * node references stay valid inside them.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

namespace {
// A negative count means endless and becomes the largest int, so Goto can use one comparison for
// both cases.
int LoopCount(const TweenNode& n) { return n.loops < 0 ? std::numeric_limits<int>::max() : std::max(1, n.loops); }

// Length of one pass of a child inside a sequence; endless children count once.
float Span(const TweenNode& n) {
    if (n.callbackOnly) return 0.f;
    return n.delay + n.duration * static_cast<float>(n.loops < 0 ? 1 : std::max(1, n.loops));
}

// A tween that was given no target counts as alive; only one whose target reference has gone empty
// is dead.
bool TargetAlive(const TweenNode& n) { return !n.hasTarget || static_cast<bool>(n.target); }
}  // namespace

// --- Handle ------------------------------------------------------------------

TweenNode* Tween::Resolve() const {
    // Release raises the generation, so an old handle to a reused slot gives null instead of
    // reaching the slot's new user.
    if (!m_System || m_Index >= m_System->m_Nodes.size()) return nullptr;
    TweenNode& n = m_System->m_Nodes[m_Index];
    return n.used && n.generation == m_Generation ? &n : nullptr;
}

bool Tween::IsActive() const {
    const TweenNode* n = Resolve();
    return n && !n->killed;
}
bool Tween::IsPlaying() const {
    const TweenNode* n = Resolve();
    return n && !n->killed && !n->paused && !n->complete;
}
// A finished tween with autoKill on reads as complete only until Update releases its node; after
// that the handle is stale and this is false.
bool Tween::IsComplete() const {
    const TweenNode* n = Resolve();
    return n && n->complete;
}
float Tween::Duration() const {
    const TweenNode* n = Resolve();
    return n ? n->duration : 0.f;
}
float Tween::Elapsed() const {
    const TweenNode* n = Resolve();
    return n ? n->elapsed : 0.f;
}

// Setters on a dead handle do nothing but still return the handle, so call chains need no checks.
// The body is one macro argument and must not hold a comma outside parentheses.
#define PIBBET_TWEEN_SET(body)            \
    if (TweenNode* n = Resolve(); n && !n->killed) { \
        body;                             \
    }                                     \
    return *this

Tween& Tween::SetEase(Ease ease) { PIBBET_TWEEN_SET(n->ease = ease); }
Tween& Tween::SetLoops(int loops, LoopType type) {
    PIBBET_TWEEN_SET(n->loops = loops == 0 ? 1 : loops; n->loopType = type);
}
Tween& Tween::SetDelay(float seconds) { PIBBET_TWEEN_SET(n->delay = std::max(0.f, seconds)); }
Tween& Tween::SetRealTime(bool realTime) { PIBBET_TWEEN_SET(n->realTime = realTime); }
Tween& Tween::SetAutoKill(bool autoKill) { PIBBET_TWEEN_SET(n->autoKill = autoKill); }
// The target ties the tween to an object's life: once the object is gone, UpdateRoot kills the
// tween without callbacks. It is also what KillTweensOf searches by.
Tween& Tween::SetTarget(const Object& target) {
    PIBBET_TWEEN_SET(n->target = Ref<Object>(const_cast<Object*>(&target)); n->hasTarget = true);
}
Tween& Tween::OnStart(std::function<void()> fn) { PIBBET_TWEEN_SET(n->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { PIBBET_TWEEN_SET(n->onUpdate = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { PIBBET_TWEEN_SET(n->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { PIBBET_TWEEN_SET(n->onKill = std::move(fn)); }
#undef PIBBET_TWEEN_SET

void Tween::Kill(bool complete) {
    if (TweenNode* n = Resolve()) m_System->KillNode(*n, complete, true);
}

void Tween::Complete() {
    TweenNode* n = Resolve();
    if (!n || n->killed || n->complete || n->inSequence) return;
    // Start has to run before Goto, because it captures the values that apply works from. Its
    // onStart callback may kill the tween, hence the check after it.
    if (!n->started) m_System->Start(*n);
    if (n->killed) return;
    m_System->Goto(*n, n->loops < 0 ? n->duration : n->duration * static_cast<float>(LoopCount(*n)));
    m_System->Finish(*n);
}

// Of the code that moves tweens only UpdateRoot tests this flag, so a child keeps following its
// sequence even when paused.
void Tween::Pause() {
    if (TweenNode* n = Resolve()) n->paused = true;
}
void Tween::Play() {
    if (TweenNode* n = Resolve()) n->paused = false;
}
// The start value is applied at once and the delay runs again. The node stays started, so neither
// capture nor onStart is repeated.
void Tween::Restart() {
    TweenNode* n = Resolve();
    if (!n || n->killed || n->inSequence || !n->started) return;
    m_System->Goto(*n, 0.f);
    n->complete = false;
    n->paused = false;
    n->delayElapsed = 0.f;
}

Tween& Tween::Append(Tween tween) {
    if (TweenNode* n = Resolve(); n && n->sequence) m_System->AddChild(*n, tween, n->duration, false);
    return *this;
}
Tween& Tween::Prepend(Tween tween) {
    if (TweenNode* n = Resolve(); n && n->sequence) m_System->AddChild(*n, tween, 0.f, true);
    return *this;
}
// Starts the tween together with the one placed last. After appending 2 s and then 1 s, a joined 4
// s tween starts at 2 and the sequence grows from 3 s to 6 s.
Tween& Tween::Join(Tween tween) {
    if (TweenNode* n = Resolve(); n && n->sequence) m_System->AddChild(*n, tween, n->lastAppend, false);
    return *this;
}
Tween& Tween::Insert(float at, Tween tween) {
    if (TweenNode* n = Resolve(); n && n->sequence) m_System->AddChild(*n, tween, std::max(0.f, at), false);
    return *this;
}
Tween& Tween::AppendInterval(float seconds) {
    // An interval has no node of its own; the longer duration alone makes the next Append start
    // later.
    if (TweenNode* n = Resolve(); n && n->sequence && !n->killed) n->duration += std::max(0.f, seconds);
    return *this;
}
Tween& Tween::PrependInterval(float seconds) {
    TweenNode* n = Resolve();
    if (!n || !n->sequence || n->killed) return *this;
    seconds = std::max(0.f, seconds);
    for (auto& c : n->children) c.at += seconds;
    n->lastAppend += seconds;
    n->duration += seconds;
    return *this;
}
Tween& Tween::AppendCallback(std::function<void()> fn) {
    TweenNode* n = Resolve();
    if (!n || !n->sequence) return *this;
    const float at = n->duration;
    return InsertCallback(at, std::move(fn));
}
// A callback is a node without length that keeps fn in onComplete. The sequence is looked up again
// by index after Allocate, which may have added to the node pool.
Tween& Tween::InsertCallback(float at, std::function<void()> fn) {
    TweenNode* n = Resolve();
    if (!n || !n->sequence || n->killed) return *this;
    TweenSystem* system = m_System;
    const std::uint32_t seqIndex = m_Index;
    Tween cb = system->Allocate(false);
    TweenNode& c = system->NodeAt(cb.m_Index);
    c.callbackOnly = true;
    c.onComplete = std::move(fn);
    system->AddChild(system->NodeAt(seqIndex), cb, std::max(0.f, at), false);
    return *this;
}

// --- System ------------------------------------------------------------------

TweenSystem::TweenSystem(World& world) : m_World(world) {
    m_Roots.reserve(256);
    m_Added.reserve(64);
    m_Dead.reserve(64);
    m_Free.reserve(256);
    // The hook captures this, so the destructor has to remove it before the system goes away.
    m_Hook = m_World.AddHook(FrameStage::Tween, [this] {
        const TimeState& t = m_World.GetTime();
        Update(t.deltaTime, t.unscaledDeltaTime);
    });
}

TweenSystem::~TweenSystem() { m_World.RemoveHook(m_Hook); }

TweenSystem& TweenSystem::Of(World& world) {
    if (TweenSystem* existing = world.Service<TweenSystem>()) return *existing;
    return world.AddService<TweenSystem>(world);
}

TweenSystem* TweenSystem::Find(const World& world) { return world.Service<TweenSystem>(); }

// A released slot is used again before the pool grows. During an update the index goes to m_Added,
// so the list being walked stays unchanged and the new tween first moves in the next update.
// Children start out in these lists as well, and Update takes them out.
Tween TweenSystem::Allocate(bool sequence) {
    std::uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_Nodes.size());
        m_Nodes.emplace_back();
    }
    TweenNode& n = m_Nodes[index];
    n.used = true;
    n.self = index;
    n.sequence = sequence;
    (m_Updating ? m_Added : m_Roots).push_back(index);
    return Tween(this, index, n.generation);
}

Tween TweenSystem::Create(float duration, Capture capture, Apply apply) {
    Tween t = Allocate(false);
    TweenNode& n = m_Nodes[t.m_Index];
    // Infinite, NaN and negative durations become 0, which makes Goto apply the end value straight
    // away.
    n.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    n.capture = std::move(capture);
    n.apply = std::move(apply);
    return t;
}

Tween TweenSystem::CreateSequence() { return Allocate(true); }

void TweenSystem::AddChild(TweenNode& seq, Tween child, float at, bool shiftOthers) {
    TweenNode* c = child.Resolve();
    if (!c || c->killed || c->inSequence || c == &seq || seq.killed) {
        Log::Warning("Tween: only a live tween that is in no sequence can be put into a sequence");
        return;
    }
    if (seq.started) Log::Warning("Tween: a tween added to a sequence that already plays may be skipped");
    c->inSequence = true;
    // The length is measured once, here. Set a child's delay and loops before adding it, since
    // later changes do not alter the sequence's duration.
    const float span = Span(*c);
    if (shiftOthers) {
        for (auto& other : seq.children) other.at += span;
        seq.lastAppend += span;
        seq.duration += span;
        seq.children.insert(seq.children.begin(), {c->self, 0.f});
        return;
    }
    // Keeps the children sorted by start time. A new child goes after those with the same time, so
    // they run forward in the order they were added.
    auto pos = std::upper_bound(seq.children.begin(), seq.children.end(), at,
                                [](float value, const TweenNode::Child& ch) { return value < ch.at; });
    seq.children.insert(pos, {c->self, at});
    // Callbacks leave lastAppend alone, so a Join after AppendCallback still lines up with the
    // last real tween.
    if (!c->callbackOnly) seq.lastAppend = at;
    seq.duration = std::max(seq.duration, at + span);
}

void TweenSystem::Start(TweenNode& n) {
    // Set before the callbacks, so an onStart that calls Complete does not start the tween a
    // second time.
    n.started = true;
    if (n.capture && TargetAlive(n)) n.capture(n.values);
    if (n.onStart && TargetAlive(n)) n.onStart();
}

// Turns a position over all loops into a loop number and a place in that loop. With d = 2 and 3
// loops, position 5 is loop 2 at 1. Position 6 would be loop 3, so it is held at the end of loop
// 2.
void TweenSystem::Goto(TweenNode& n, float position) {
    const float d = n.duration;
    int loop = 0;
    float p = 0.f;
    if (d > 0.f) {
        const int loops = LoopCount(n);
        const float whole = std::floor(position / d);
        // Compared as floats before the cast, because converting a float too large for an int is
        // undefined.
        loop = whole >= static_cast<float>(loops) ? loops : static_cast<int>(whole);
        p = position - static_cast<float>(loop) * d;
        if (loop >= loops) {
            loop = loops - 1;
            p = d;
        }
    }
    const bool yoyo = n.loopType == LoopType::Yoyo;
    // Odd loops of a yoyo run backwards: with d = 2, position 2.5 is 0.5 into loop 1 and gives q =
    // 1.5.
    const bool reversed = yoyo && (loop % 2 == 1);
    const float q = reversed ? d - p : p;
    if (n.sequence) {
        if (loop != n.loop) {
            // Close the loop we were in, in its own direction, then (restart)
            // rewind every child, so each loop plays the same values.
            const bool wasReversed = yoyo && (n.loop % 2 == 1);
            GotoInner(n, wasReversed ? 0.f : d, wasReversed);
            if (!yoyo) GotoInner(n, 0.f, true);
            n.loop = loop;
        }
        GotoInner(n, q, q < n.inner);
    } else {
        const float t = d > 0.f ? q / d : 1.f;
        if (n.apply && TargetAlive(n)) n.apply(n.values, Evaluate(n.ease, t));
        n.loop = loop;
    }
    n.elapsed = position;
}

// Moves the children to q, first to last when going forward and last to first when going back.
// Where several children drive the same value, the later one wins forward and the earliest one
// wins on a rewind.
void TweenSystem::GotoInner(TweenNode& n, float q, bool backward) {
    const std::size_t count = n.children.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Index access: a callback may add tweens, which never moves our nodes
        // but may grow this list's storage.
        const std::size_t i = backward ? count - 1 - k : k;
        const TweenNode::Child entry = n.children[i];
        TweenNode& c = m_Nodes[entry.node];
        if (c.killed || n.killed) continue;
        const float local = q - entry.at;
        if (c.callbackOnly) {
            // The fired flag lets a callback at 1.5 run once when q passes it, not on each later
            // step. Going back below 1.5 arms it again without calling it.
            if (!backward && !c.fired && local >= 0.f) {
                c.fired = true;
                if (c.onComplete) c.onComplete();
            } else if (backward && local < 0.f) {
                c.fired = false;
            }
            continue;
        }
        const float span = c.duration * static_cast<float>(c.loops < 0 ? 1 : std::max(1, c.loops));
        const float lp = local - c.delay;
        if (!backward) {
            if (lp < 0.f) continue;
            if (!c.started) Start(c);
            // A step that jumps past the child's end is cut to its span, so a short tween still
            // reaches its final value on a slow frame.
            Goto(c, std::min(lp, span));
            if (lp >= span && !c.complete) {
                c.complete = true;
                if (c.onComplete && TargetAlive(c)) c.onComplete();
            }
        } else {
            // A child that has not started has captured nothing, so there is no value to put back.
            if (!c.started) continue;
            Goto(c, std::clamp(lp, 0.f, span));
            // Clearing the flag lets onComplete run again in the next loop.
            if (lp < span) c.complete = false;
        }
    }
    // Goto compares the next position with this one to choose the direction.
    n.inner = q;
}

// onComplete may kill the tween itself, hence the second test. With autoKill off the node keeps
// its slot, so the tween can be restarted until someone kills it.
void TweenSystem::Finish(TweenNode& n) {
    n.complete = true;
    if (n.onComplete && TargetAlive(n)) n.onComplete();
    if (n.autoKill && !n.killed) KillNode(n, false, true);
}

// Optionally jumps to the end first, then marks the node and its children. Start, Goto and
// onComplete can each run callbacks that kill this same node, so killed is tested again after
// them.
void TweenSystem::KillNode(TweenNode& n, bool complete, bool callbacks) {
    if (n.killed) return;
    if (complete && !n.complete && TargetAlive(n)) {
        if (!n.started) Start(n);
        if (n.killed) return;
        Goto(n, n.loops < 0 ? n.duration : n.duration * static_cast<float>(LoopCount(n)));
        n.complete = true;
        if (callbacks && n.onComplete) n.onComplete();
        if (n.killed) return;
    }
    // Set before onKill runs, so a Kill from inside it returns at once and the node is queued in
    // m_Dead only once.
    n.killed = true;
    for (const auto& child : n.children) KillNode(m_Nodes[child.node], false, false);
    m_Dead.push_back(n.self);
    if (callbacks && n.onKill && TargetAlive(n)) n.onKill();
}

void TweenSystem::UpdateRoot(TweenNode& n, float dt) {
    if (n.killed || n.paused || n.inSequence || n.complete) return;
    if (!TargetAlive(n)) {
        KillNode(n, false, false);
        return;
    }
    if (n.delayElapsed < n.delay) {
        n.delayElapsed += dt;
        if (n.delayElapsed < n.delay) return;
        // Time left over from the delay goes into the motion: with a delay of 0.5, 0.4 already
        // waited and a step of 0.2, the tween moves by 0.1.
        dt = n.delayElapsed - n.delay;
        n.delayElapsed = n.delay;
    }
    if (!n.started) {
        Start(n);
        if (n.killed) return;
    }
    // An endless tween without duration is not treated as endless; its total is 0, so it finishes
    // on its first step.
    const bool endless = n.loops < 0 && n.duration > 0.f;
    const float total = endless ? std::numeric_limits<float>::infinity()
                                : n.duration * static_cast<float>(LoopCount(n));
    float position = n.elapsed + dt;
    const bool done = position >= total;
    if (done) position = total;
    Goto(n, position);
    if (n.killed) return;
    if (n.onUpdate) n.onUpdate();
    if (done && !n.killed) Finish(n);
}

void TweenSystem::Update(float scaledDt, float unscaledDt) {
    m_Updating = true;
    // Each root's own realTime flag picks its time step; children simply follow their sequence.
    const std::size_t count = m_Roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenNode& n = m_Nodes[m_Roots[i]];
        UpdateRoot(n, n.realTime ? unscaledDt : scaledDt);
    }
    m_Updating = false;
    m_Roots.insert(m_Roots.end(), m_Added.begin(), m_Added.end());
    m_Added.clear();
    std::erase_if(m_Roots, [this](std::uint32_t i) { return m_Nodes[i].killed || m_Nodes[i].inSequence; });
    // Nodes die only here, after every callback of this update has returned.
    // A sequence's children go with the sequence, never before it.
    for (std::size_t i = 0; i < m_Dead.size(); ++i) {
        if (!m_Nodes[m_Dead[i]].inSequence) Release(m_Dead[i]);
    }
    m_Dead.clear();
}

void TweenSystem::Release(std::uint32_t index) {
    TweenNode& n = m_Nodes[index];
    // A slot already given back is left alone, so an index cannot enter m_Free twice.
    if (!n.used) return;
    for (const auto& child : n.children) {
        if (m_Nodes[child.node].used) Release(child.node);
    }
    const std::uint32_t generation = n.generation + 1;
    std::vector<TweenNode::Child> children = std::move(n.children);
    children.clear();
    // Resetting the node also drops its stored callbacks and whatever they captured.
    n = TweenNode{};
    n.generation = generation;
    n.children = std::move(children);  // keeps its storage for the next user
    m_Free.push_back(index);
}

void TweenSystem::KillAll(bool complete) {
    for (std::uint32_t i : m_Roots) KillNode(m_Nodes[i], complete, true);
    for (std::uint32_t i : m_Added) KillNode(m_Nodes[i], complete, true);
}

// Searches only the root lists, so a child that Update has already taken out of them is not found
// by its own target. The loops go by index because callbacks run by a kill may add tweens to these
// lists.
int TweenSystem::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    auto visit = [&](std::uint32_t i) {
        TweenNode& n = m_Nodes[i];
        if (!n.killed && n.hasTarget && n.target.Get() == &target) {
            KillNode(n, complete, true);
            ++killed;
        }
    };
    for (std::size_t i = 0; i < m_Roots.size(); ++i) visit(m_Roots[i]);
    for (std::size_t i = 0; i < m_Added.size(); ++i) visit(m_Added[i]);
    return killed;
}

// Counts live roots, including paused ones and finished ones whose autoKill is off; a sequence
// counts as one.
std::size_t TweenSystem::PlayingCount() const {
    std::size_t n = 0;
    for (std::uint32_t i : m_Roots) n += !m_Nodes[i].killed && !m_Nodes[i].inSequence ? 1 : 0;
    for (std::uint32_t i : m_Added) n += !m_Nodes[i].killed && !m_Nodes[i].inSequence ? 1 : 0;
    return n;
}

}  // namespace engine
