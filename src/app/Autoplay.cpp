#include "app/Autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <span>
#include <vector>

#include "character/Character.h"
#include "content/MovingTrain.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "run/GameController.h"
#include "uikit/UIDump.h"

namespace Tarnwick::App {

using engine::Vec3;
namespace Layers = engine::Layers;

namespace {

constexpr float kLookSeconds = 2.f;      // how far down the lanes the bot looks, in seconds of running
constexpr float kLaneHalfWidth = 6.f;    // of the box looking down a lane (lanes are 20 apart)
constexpr float kStep = 2.f;             // rises the runner takes without a jump (kerbs, a ramp's foot)
constexpr float kStandHeight = 9.5f;     // a standing runner's head, above the feet
constexpr float kRollHeight = 4.f;       // a rolling one's
constexpr float kJumpClear = 1.5f;       // feet above an obstacle's top at both its ends
constexpr float kLaneChangeSeconds = 0.22f;
constexpr float kDangerSeconds = 0.62f;  // a block nearer than this in time needs a way out now
constexpr float kSwipePixels = 140.f;
constexpr int kBufferSize = 256;
constexpr double kMemoryLogSeconds = 300.0;

enum class Kind { Jump, Roll, Block, Ramp, Roof, Cleared };

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Jump: return "a barrier to jump";
        case Kind::Roll: return "a barrier to roll under";
        case Kind::Block: return "a block";
        case Kind::Ramp: return "a ramp";
        case Kind::Roof: return "a train behind a ramp";
        case Kind::Cleared: return "something the jump clears";
    }
    return "something";
}

// One thing in a lane, in the runner's terms.
struct Thing {
    Kind kind = Kind::Block;
    float zmin = 0.f, zmax = 0.f;  // world Z
    float bottom = 0.f, top = 0.f;  // world Y
    float closing = 1.f;            // its approach as a multiple of the run speed (oncoming trains > 1)
    bool late = false;              // to jump, but the runner comes down too late to jump it
    bool barrier = false;           // a barrier or a bush (not a deck's face)
    const std::string* name = nullptr;  // its object's, alive for the frame it was seen in
};

// The runner's way through the air from now: its height t seconds on, and
// when it is down on `ground` again.
struct Flight {
    bool airborne = false;
    float y = 0.f, vy = 0.f, ground = 0.f, gravity = 200.f, landing = 0.f;
    float HeightAt(float t) const { return t >= landing ? ground : y + vy * t - 0.5f * gravity * t * t; }
};

struct LaneView {
    std::vector<Thing> things;  // by their near end
    float coins = 0.f;          // collectable coins ahead, nearer ones weigh more
    float pickups = 0.f;
    float blockTime = 1e9f;     // seconds until the first thing that no jump or roll passes
    const Thing* block = nullptr;
};

enum class Swipe { None, Left, Right, Up, Down };

const char* SwipeName(Swipe s) {
    switch (s) {
        case Swipe::None: return "nothing";
        case Swipe::Left: return "swiped left";
        case Swipe::Right: return "swiped right";
        case Swipe::Up: return "swiped up (jump)";
        case Swipe::Down: return "swiped down (roll)";
    }
    return "nothing";
}

}  // namespace

struct Autoplay::Impl {
    engine::World& world;
    bool quitWhenLost;
    engine::HookId hook = 0;
    std::array<engine::Collider*, kBufferSize> found{};
    // One part of kBufferSize per lane: the three lanes are looked down in
    // one walk of the physics world, each seeing what its own query would.
    std::array<engine::Collider*, kBufferSize * 3> seen{};
    std::array<int, 3> seenCounts{};
    std::array<LaneView, 3> lanes;
    std::vector<engine::SceneObject*> segments;

    // The swipe under way: its frames left and where the finger goes.
    Swipe swipe = Swipe::None;
    int swipeFrame = 0;
    engine::Vec2 start{0.f}, delta{0.f};
    int swipes = 0;

    // For the loss line: the last decision and what was seen then.
    std::string lastSaw, lastDid = "nothing yet";
    double lastDidAt = 0.0;
    std::string loss;
    bool lost = false;
    int crashesSeen = 0;
    int menuFrames = 0;
    double nextMemoryLog = 0.0;

    Impl(engine::World& w, bool quit) : world(w), quitWhenLost(quit) {
        // A lane holds a few dozen things; sized once so looking never allocates.
        for (LaneView& lane : lanes) lane.things.reserve(kBufferSize);
        // Room for the longest note, so noting a decision never allocates.
        lastSaw.reserve(256);
        lastDid.reserve(64);
    }

    // Memory as the run goes on, for long runs (the soak reads these lines).
    void LogMemory() {
        const double t = world.GetTime().time;
        if (t < nextMemoryLog) return;
        nextMemoryLog = t + kMemoryLogSeconds;
        long pages = 0, resident = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(f);
        }
        if (resident <= 0) return;
        const long kib = resident * (::sysconf(_SC_PAGESIZE) / 1024);
        const engine::World::ListedCounts listed = world.Listed();
        engine::Log::Info("Autoplay: ", static_cast<long>(t), " s of game time, resident memory ", kib, " KiB, ",
                          world.ObjectCount(), " objects, ", world.RoutineCount(), " routines, ",
                          listed.update + listed.lateUpdate + listed.fixedUpdate, " per-frame callbacks");
    }

    void Frame() {
        LogMemory();
        if (swipe != Swipe::None) {
            ContinueSwipe();
            return;
        }
        GameController* game = GameController::Get.Get();
        Character* runner = Character::main.Get();
        if (!game || !runner) return;
        if (runner->CrashCount() < crashesSeen) {  // a new run in a new scene
            crashesSeen = 0;
            lost = false;
        }
        if (!game->InGame && !game->GameEnd && !game->IsStarting()) {
            StartFromMenu();
            return;
        }
        if (runner->CrashCount() > crashesSeen || game->GameEnd) {
            crashesSeen = runner->CrashCount();
            if (!lost) Lose(*runner);
            return;
        }
        if (!game->InGame) return;
        const Swipe s = Decide(*runner);
        if (s != Swipe::None) BeginSwipe(s);
    }

    // At the main menu: press its play button as a finger would, once it takes presses.
    void StartFromMenu() {
        if (++menuFrames % 30 != 0) return;
        const std::string views = DumpVisibleViews();
        const auto at = views.find("control MainMenuView/PlayButton ");
        if (at == std::string::npos || views.find("view MainMenuView state=Visible") == std::string::npos) return;
        if (views.compare(views.find("interactable=", at), 14, "interactable=1") != 0) return;
        if (ClickControl("MainMenuView/PlayButton", engine::DeviceKind::Touchscreen, world.GetTime().realTime)) {
            lastDid = "pressed play";
            engine::Log::Info("Autoplay: pressed play on the main menu");
        }
    }

    // --- Touching the screen ---------------------------------------------------
    // Down, a move past the recogniser's distance a frame later (the swipe
    // counts then), the rest of the way and up the frame after.
    void BeginSwipe(Swipe s) {
        swipe = s;
        swipeFrame = 0;
        const float w = static_cast<float>(engine::Application::ScreenWidth());
        const float h = static_cast<float>(engine::Application::ScreenHeight());
        // Below the middle of the screen, clear of the pause button in a corner.
        start = {w * 0.5f, h * 0.4f};
        switch (s) {
            case Swipe::Left: delta = {-kSwipePixels, 0.f}; break;
            case Swipe::Right: delta = {kSwipePixels, 0.f}; break;
            case Swipe::Up: delta = {0.f, kSwipePixels}; break;
            case Swipe::Down: delta = {0.f, -kSwipePixels}; break;
            case Swipe::None: break;
        }
        ++swipes;
        Send(engine::DeviceEvent::Type::PointerDown, start);
    }

    void ContinueSwipe() {
        ++swipeFrame;
        if (swipeFrame == 1) {
            Send(engine::DeviceEvent::Type::PointerMove, start + delta * 0.6f);
        } else {
            Send(engine::DeviceEvent::Type::PointerMove, start + delta);
            Send(engine::DeviceEvent::Type::PointerUp, start + delta);
            swipe = Swipe::None;
        }
    }

    void Send(engine::DeviceEvent::Type type, engine::Vec2 at) {
        engine::DeviceEvent e = engine::DeviceEvent::Pointer(type, engine::DeviceKind::Touchscreen,
                                                             world.GetTime().realTime, 0, at);
        e.pressure = type == engine::DeviceEvent::Type::PointerUp ? 0.f : 1.f;
        engine::InputSystem::Of(world).Queue(e);
    }

    // --- Looking down the lanes --------------------------------------------------
    void Look(const Character& runner, float speed, float feet) {
        const Vec3 p = runner.Owner().Position();
        const float reach = std::max(speed, 60.f) * kLookSeconds;
        auto& physics = engine::PhysicsWorld::Of(world);
        const engine::LayerMask mask = Layers::Bit(Layers::Obstacle) | Layers::Bit(Layers::Train) |
                                       Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Coin) |
                                       Layers::Bit(Layers::Pickup);
        std::array<engine::PhysicsWorld::AlignedBox, 3> boxes;
        for (int lane = 0; lane < 3; ++lane) {
            const float x = static_cast<float>(lane - 1) * runner.XValue;
            boxes[static_cast<std::size_t>(lane)] = {Vec3{x, feet + 30.f, p.z + reach * 0.5f},
                                                     Vec3{kLaneHalfWidth, 40.f, reach * 0.5f + 12.f}};
        }
        physics.OverlapBoxes(boxes, mask, seen, seenCounts, engine::QueryTriggers::Collide);
        for (int lane = 0; lane < 3; ++lane) {
            LaneView& view = lanes[static_cast<std::size_t>(lane)];
            view.things.clear();
            view.coins = view.pickups = 0.f;
            view.blockTime = 1e9f;
            view.block = nullptr;
            const std::size_t part = static_cast<std::size_t>(lane) * kBufferSize;
            const int n = seenCounts[static_cast<std::size_t>(lane)];
            for (int i = 0; i < n; ++i) Classify(*seen[part + static_cast<std::size_t>(i)], view, p, feet, reach);
            std::sort(view.things.begin(), view.things.end(),
                      [](const Thing& a, const Thing& b) { return a.zmin < b.zmin || (a.zmin == b.zmin && a.top < b.top); });
        }
    }

    void Classify(const engine::Collider& c, LaneView& view, Vec3 p, float feet, float reach) {
        if (!c.IsActiveAndEnabled()) return;
        const engine::Bounds b = c.Bounds();
        const Vec3 lo = b.min(), hi = b.max();
        if (hi.z < p.z - 4.f || lo.z > p.z + reach) return;
        const engine::SceneObject& o = c.Owner();
        const int layer = o.Layer();
        const float ahead = std::max(lo.z - p.z, 1.f);
        if (layer == Layers::Coin) {
            if (lo.z > p.z && lo.y < feet + 14.f) view.coins += 60.f / (60.f + ahead);
            return;
        }
        if (layer == Layers::Pickup) {
            if (lo.z > p.z && lo.y < feet + 14.f) view.pickups += 1.f;
            return;
        }
        if (c.isTrigger) return;
        Thing t;
        t.zmin = lo.z;
        t.zmax = hi.z;
        t.bottom = lo.y;
        t.top = hi.y;
        t.name = &o.Name();
        if (layer == Layers::Ground) {
            // Floors and roofs under the feet, bridges and tunnel roofs overhead.
            if (hi.y <= feet + kStep || lo.y >= feet + kStandHeight) return;
            t.kind = hi.y <= feet + 18.f ? Kind::Jump : Kind::Block;
        } else if (layer == Layers::Obstacle) {
            if (o.Tag() == engine::Tags::Ramp) {
                t.kind = Kind::Ramp;
            } else if (lo.y >= feet + kStandHeight || hi.y <= feet + 0.5f) {
                return;
            } else if (lo.y > feet + kRollHeight + 0.5f) {
                t.kind = Kind::Roll;
            } else {
                t.kind = hi.y <= feet + 18.f ? Kind::Jump : Kind::Block;
                t.barrier = true;
            }
        } else if (layer == Layers::Train) {
            if (hi.y <= feet + kStep) return;  // a roof to run on
            t.kind = Kind::Block;
            if (o.Tag() == engine::Tags::HitMovingTrain) {
                const MovingTrain* mover = o.GetComponentInParent<MovingTrain>();
                t.closing = 1.f + (mover ? mover->speed : 1.f);
            }
        } else {
            return;
        }
        view.things.push_back(t);
    }

    // Trains a ramp leads onto are roofs, not blocks; then the first block.
    // `latency`: seconds before a jump or roll swipe could act in this lane
    // (longer in another lane: the lane change's swipe goes first).
    void Judge(LaneView& view, Vec3 p, float speed, float feet, float v0, float latency, const Flight& flight) {
        for (Thing& t : view.things) {
            if (t.kind != Kind::Block || t.closing > 1.f) continue;
            for (const Thing& r : view.things) {
                if (r.kind == Kind::Ramp && r.zmax >= t.zmin - 12.f && r.zmax <= t.zmin + 12.f && r.top >= t.top - 3.f) {
                    t.kind = Kind::Roof;
                    break;
                }
            }
            // On a roof already, the next train of the yard is reached with a jump.
            if (t.kind == Kind::Block && t.top <= feet + 16.f && feet > 5.f) t.kind = Kind::Jump;
        }
        for (Thing& t : view.things) {
            if (t.zmax < p.z - 2.f) continue;
            // In the air: over it on the way, or down in time to jump it, or neither.
            if (flight.airborne && (t.kind == Kind::Jump || t.kind == Kind::Block)) {
                const float ta = (t.zmin - p.z) / (speed * t.closing), tb = (t.zmax - p.z + 5.f) / (speed * t.closing);
                if (flight.HeightAt(std::max(ta, 0.f)) > t.top + 0.5f && flight.HeightAt(std::max(tb, 0.f)) > t.top + 0.5f &&
                    (ta > flight.landing || tb < flight.landing)) {
                    t.kind = Kind::Cleared;
                    continue;
                }
                if (t.kind == Kind::Jump && flight.landing + RiseTime(t, feet, v0) + latency > ta) {
                    t.kind = Kind::Block;
                    t.late = true;
                }
            }
            bool blocks = t.kind == Kind::Block;
            const float gap = t.zmin - p.z - 2.5f;
            if (t.kind == Kind::Jump) {
                blocks = !Jumpable(t, speed, feet, v0) || gap < speed * (RiseTime(t, feet, v0) + latency);
            } else if (t.kind == Kind::Roll) {
                blocks = gap < speed * latency && gap > -2.f;
            }
            if (blocks) {
                const float gap = std::max(t.zmin - p.z, 0.f);
                const float time = gap / (speed * t.closing);
                if (time < view.blockTime) {
                    view.blockTime = time;
                    view.block = &t;
                }
            }
        }
    }

    // Seconds from take-off until the feet clear the top by the margin.
    static float RiseTime(const Thing& t, float feet, float v0) {
        const float h = t.top - feet + kJumpClear;
        const float disc = v0 * v0 - 400.f * std::max(h, 0.f);
        return disc > 0.f ? (v0 - std::sqrt(disc)) / 200.f : 1e3f;
    }

    // A jump from the ground carries the feet over the top at both ends.
    static bool Jumpable(const Thing& t, float speed, float feet, float v0) {
        const float h = t.top - feet + kJumpClear;
        const float disc = v0 * v0 - 2.f * 200.f * h;
        if (h <= 0.f) return true;
        if (disc <= 0.f) return false;
        const float t1 = (v0 - std::sqrt(disc)) / 200.f, t2 = (v0 + std::sqrt(disc)) / 200.f;
        return speed * t2 - (t.zmax - t.zmin) > speed * t1;
    }

    // Whether moving into `lane` now meets nothing at the side: the stretch
    // the runner crosses while it changes lane.
    bool EntryClear(const LaneView& view, Vec3 p, float speed) const {
        const float until = p.z + speed * (kLaneChangeSeconds + 0.08f) + 6.f;
        for (const Thing& t : view.things) {
            if (t.kind == Kind::Ramp || t.kind == Kind::Cleared) continue;
            const float near = t.zmin - (t.closing - 1.f) * speed * kLaneChangeSeconds;
            if (t.zmax >= p.z - 6.f && near <= until) return false;
        }
        return true;
    }

    // --- Deciding ------------------------------------------------------------
    Swipe Decide(const Character& runner) {
        if (runner._haveJet) return SwipeWhileFlying(runner, GameController::GameSpeed);
        const float speed = std::max(GameController::GameSpeed, 1.f);
        const Vec3 p = runner.Owner().Position();
        const float feet = p.y;
        const float v0 = std::sqrt(2.f * (runner._haveSneaker ? runner.JumpHeightSuperSneakers : runner.JumpHeightNormal) *
                                   runner.gravity);
        const int current = static_cast<int>(runner.m_Side);
        // Where the feet will be: on a roof or a deck, the surface goes on; in
        // the air, the ground below is what counts for barriers ahead.
        const float ground = runner.IsGrounded ? feet : std::max(0.f, SupportBelow(p));
        Look(runner, speed, ground);
        Flight flight;
        flight.airborne = !runner.IsGrounded;
        flight.y = feet;
        flight.vy = runner.verticalSpeed;
        flight.ground = ground;
        flight.gravity = runner.gravity;
        if (flight.airborne) {
            const float drop = std::max(feet - ground, 0.f);
            flight.landing = (flight.vy + std::sqrt(flight.vy * flight.vy + 2.f * flight.gravity * drop)) / flight.gravity;
        }
        for (int lane = 0; lane < 3; ++lane)
            Judge(lanes[static_cast<std::size_t>(lane)], p, speed, ground, v0, lane == current ? 0.04f : 0.1f, flight);
        LaneView& here = lanes[static_cast<std::size_t>(current)];

        // The nearest thing in this lane that asks for a jump or a roll.
        const Thing* next = nullptr;
        for (const Thing& t : here.things) {
            if (t.zmax < p.z - 1.f || t.kind == Kind::Ramp || t.kind == Kind::Roof || t.kind == Kind::Cleared) continue;
            if (t.kind == Kind::Block) break;
            next = &t;
            break;
        }

        // A block close ahead: change lane if any lane is better.
        if (here.blockTime < kDangerSeconds + kLaneChangeSeconds) {
            const int target = BestLane(current, p, speed);
            if (target != current) return Note(runner, here, target < current ? Swipe::Left : Swipe::Right);
            // Nowhere to go and coming down too slowly to jump what is ahead:
            // a roll in the air drops the runner at once.
            if (!runner.IsGrounded && !runner.InRoll && here.block && here.block->late && here.block->barrier &&
                ground < 1.f && runner.verticalSpeed < 0.f && feet - ground > 2.f)
                return Note(runner, here, Swipe::Down);
            // Nowhere to go: a jump may still clear a low block.
            if (next == nullptr && runner.IsGrounded && here.block && here.blockTime < 0.35f)
                return Note(runner, here, Swipe::Up);
        }

        if (next) {
            const float gap = next->zmin - p.z - 2.5f;  // from the runner's front
            if (next->kind == Kind::Jump && runner.IsGrounded) {
                const float h = next->top - ground + kJumpClear;
                const float disc = v0 * v0 - 400.f * std::max(h, 0.f);
                if (disc > 0.f) {
                    const float t1 = (v0 - std::sqrt(disc)) / 200.f, t2 = (v0 + std::sqrt(disc)) / 200.f;
                    const float depth = next->zmax - next->zmin + 5.f;
                    // Take off so the obstacle sits in the middle of the part of the
                    // jump that clears it; the swipe lands a frame later.
                    const float lead = speed * world.GetTime().unscaledDeltaTime;
                    const float aim = 0.5f * (speed * t1 + speed * t2 - depth) + lead;
                    if (gap <= aim) return Note(runner, here, Swipe::Up);
                }
            } else if (next->kind == Kind::Roll) {
                const float through = (next->zmax - p.z + 4.f) / speed;
                const bool rollingLongEnough = runner.InRoll && runner.RollCounter > through;
                if (!rollingLongEnough && gap <= speed * 0.3f) return Note(runner, here, Swipe::Down);
            }
        }

        // Nothing pressing: the lane with the most coins, when it is as safe.
        if (here.blockTime > kDangerSeconds + kLaneChangeSeconds + 0.4f || here.block == nullptr) {
            if (!next || next->zmin - p.z > speed * 0.6f) return SwipeForCoinsFrom(runner, current, p, speed);
        } else if (here.blockTime < 1.2f) {
            // A block ahead but not yet close: leave early where that is safe.
            const int target = BestLane(current, p, speed);
            if (target != current && lanes[static_cast<std::size_t>(target)].blockTime > here.blockTime + 0.5f)
                return Note(runner, here, target < current ? Swipe::Left : Swipe::Right);
        }
        return Swipe::None;
    }

    // The Y of the first surface below `p` (roofs, decks, the floor).
    float SupportBelow(Vec3 p) {
        engine::RaycastHit hit;
        const engine::LayerMask mask = Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Train) | Layers::Bit(Layers::Obstacle);
        if (engine::PhysicsWorld::Of(world).Raycast(p + Vec3(0.f, 1.f, 20.f), Vec3(0.f, -1.f, 0.f), 200.f, mask, hit,
                                                    engine::QueryTriggers::Ignore))
            return hit.point.y;
        return 0.f;
    }

    // The lane to be in: reachable (one step at a time, the side clear) and
    // with the latest block; ties go to the nearer lane, then to coins.
    int BestLane(int current, Vec3 p, float speed) const {
        int best = current;
        float bestScore = Score(current, current);
        for (int step : {-1, 1}) {
            const int lane = current + step;
            if (lane < 0 || lane > 2) continue;
            const LaneView& v = lanes[static_cast<std::size_t>(lane)];
            if (!EntryClear(v, p, speed)) continue;
            float s = Score(lane, current);
            // The far lane counts through this one when this one is passable for a while.
            const int far = lane + step;
            if (far >= 0 && far <= 2 && v.blockTime > kLaneChangeSeconds * 2.f + 0.25f &&
                EntryClear(lanes[static_cast<std::size_t>(far)], p + Vec3(0.f, 0.f, speed * kLaneChangeSeconds), speed)) {
                s = std::max(s, Score(far, current) - 0.3f);
            }
            if (s > bestScore + 0.05f) {
                bestScore = s;
                best = lane;
            }
        }
        return best;
    }

    float Score(int lane, int current) const {
        const LaneView& v = lanes[static_cast<std::size_t>(lane)];
        float s = std::min(v.blockTime, 3.f);
        s += 0.02f * v.coins + 0.2f * v.pickups;
        if (lane != current) s -= 0.05f;
        return s;
    }

    Swipe SwipeForCoinsFrom(const Character& runner, int current, Vec3 p, float speed) {
        const LaneView& here = lanes[static_cast<std::size_t>(current)];
        int best = current;
        float bestGain = 0.f;
        for (int step : {-1, 1}) {
            const int lane = current + step;
            if (lane < 0 || lane > 2) continue;
            const LaneView& v = lanes[static_cast<std::size_t>(lane)];
            if (!EntryClear(v, p, speed) || v.blockTime < 1.6f || v.blockTime + 0.2f < here.blockTime) continue;
            // Nothing in that lane that asks for a jump or roll soon.
            bool busy = false;
            for (const Thing& t : v.things) {
                if (t.kind != Kind::Ramp && t.kind != Kind::Roof && t.kind != Kind::Cleared && t.zmax > p.z && t.zmin - p.z < speed * 0.8f) busy = true;
            }
            if (busy) continue;
            const float gain = v.coins + 3.f * v.pickups - here.coins - 3.f * here.pickups;
            if (gain > bestGain + 1.5f) {
                bestGain = gain;
                best = lane;
            }
        }
        if (best == current) return Swipe::None;
        return Note(runner, here, best < current ? Swipe::Left : Swipe::Right);
    }

    // Flying: nothing in the lanes reaches the runner, so coins, but within
    // the lanes that are safe to come down in.
    Swipe SwipeWhileFlying(const Character& runner, float speed) {
        const Vec3 p = runner.Owner().Position();
        if (std::abs(p.x - runner.NewXPos) > 4.f) return Swipe::None;
        auto& physics = engine::PhysicsWorld::Of(world);
        const int current = static_cast<int>(runner.m_Side);
        std::array<float, 3> coins{};
        std::array<engine::PhysicsWorld::AlignedBox, 3> boxes;
        for (int lane = 0; lane < 3; ++lane) {
            const float x = static_cast<float>(lane - 1) * runner.XValue;
            const float reach = std::max(speed, 60.f);
            boxes[static_cast<std::size_t>(lane)] = {Vec3{x, p.y, p.z + reach * 0.5f},
                                                     Vec3{kLaneHalfWidth, 12.f, reach * 0.5f}};
        }
        physics.OverlapBoxes(boxes, Layers::Bit(Layers::Coin), seen, seenCounts, engine::QueryTriggers::Collide);
        for (int lane = 0; lane < 3; ++lane)
            coins[static_cast<std::size_t>(lane)] = static_cast<float>(seenCounts[static_cast<std::size_t>(lane)]);
        // The flight ends some time: the lane to be in then is one whose
        // ground is clear for a while, so coins count only between safe lanes.
        const float ground = SupportBelow(p);
        Look(runner, std::max(speed, 1.f), ground);
        Flight none;
        for (LaneView& v : lanes) Judge(v, p, std::max(speed, 1.f), ground, 0.f, 0.1f, none);
        auto score = [&](int lane) {
            return std::min(lanes[static_cast<std::size_t>(lane)].blockTime, 1.5f) + 0.1f * coins[static_cast<std::size_t>(lane)];
        };
        int best = current;
        for (int lane : {current - 1, current + 1}) {
            if (lane < 0 || lane > 2) continue;
            if (score(lane) > score(best) + 0.25f) best = lane;
        }        if (best == current) return Swipe::None;
        Note(runner, lanes[static_cast<std::size_t>(current)], best < current ? Swipe::Left : Swipe::Right);
        lastDid += " (flying)";
        return best < current ? Swipe::Left : Swipe::Right;
    }

    Swipe Note(const Character& runner, const LaneView& here, Swipe s) {
        char text[200];
        const Vec3 p = runner.Owner().Position();
        const Thing* first = nullptr;
        for (const Thing& t : here.things)
            if (t.zmax >= p.z - 1.f && t.kind != Kind::Ramp) {
                first = &t;
                break;
            }
        if (first) {
            std::snprintf(text, sizeof text, "%s \"%s\" %.0f ahead in the %s lane", KindName(first->kind), first->name->c_str(),
                          static_cast<double>(first->zmin - p.z), SideName(runner.m_Side));
        } else {
            std::snprintf(text, sizeof text, "a clear %s lane", SideName(runner.m_Side));
        }
        lastSaw = text;
        lastDid = SwipeName(s);
        lastDidAt = world.GetTime().time;
        return s;
    }

    // --- Losing ----------------------------------------------------------------
    void Lose(const Character& runner) {
        lost = true;
        const Vec3 p = runner.Owner().Position();
        // What the runner ran into: the nearest solid around it.
        std::string hit = "something";
        const Vec3 half{4.f, 6.f, 6.f};
        const int n = engine::PhysicsWorld::Of(world).OverlapBox(
            p + Vec3(0.f, 4.5f, 2.f), half, engine::IdentityQuat(),
            Layers::Bit(Layers::Obstacle) | Layers::Bit(Layers::Train) | Layers::Bit(Layers::Ground),
            std::span<engine::Collider*>(found), engine::QueryTriggers::Ignore);
        for (int i = 0; i < n; ++i) {
            const engine::Collider& c = *found[static_cast<std::size_t>(i)];
            if (c.Bounds().max().y <= p.y + 0.5f) continue;
            hit = "\"" + c.Owner().Name() + "\"";
            if (c.Layer() != Layers::Ground) break;
        }
        std::string segment = "?";
        if (engine::SegmentGenerator* gen = engine::SegmentGenerator::Current.Get()) {
            segments.clear();
            gen->PlacedSegments(segments);
            float nearest = 1e9f;
            for (engine::SceneObject* s : segments) {
                const float behind = p.z - s->Position().z;
                if (behind >= 0.f && behind < nearest) {
                    nearest = behind;
                    segment = s->Name();
                }
            }
        }
        char line[512];
        std::snprintf(line, sizeof line,
                      "autoplay: lost after %.1f s in segment \"%s\" at speed %.0f, %s lane, %s: ran into %s; it saw %s and %s %.2f s before",
                      world.GetTime().time - (GameController::Get ? GameController::Get->startTime : 0.0), segment.c_str(), static_cast<double>(GameController::GameSpeed),
                      SideName(runner.m_Side), runner.IsGrounded ? (runner.InRoll ? "rolling" : "on its feet") : "in the air",
                      hit.c_str(), lastSaw.empty() ? "nothing in its way" : lastSaw.c_str(), lastDid.c_str(),
                      world.GetTime().time - lastDidAt);
        loss = line;
        engine::Log::Info(loss);
        if (quitWhenLost) engine::Application::Quit();
    }
};

Autoplay::Autoplay(engine::World& world, bool quitWhenLost) : m_Impl(std::make_unique<Impl>(world, quitWhenLost)) {
    // Before the input system dispatches, so a touch is handled in the frame it is made.
    m_Impl->hook = world.AddHook(engine::FrameStage::Input, [d = m_Impl.get()] { d->Frame(); },
                                 engine::InputSystem::kHookOrder - 10);
}

Autoplay::~Autoplay() { m_Impl->world.RemoveHook(m_Impl->hook); }

const std::string& Autoplay::LossLine() const { return m_Impl->loss; }
int Autoplay::Swipes() const { return m_Impl->swipes; }

void Autoplay::Report(std::ostream& out) const {
    if (!m_Impl->loss.empty()) out << m_Impl->loss << "\n";
    out << "autoplay: " << m_Impl->swipes << " swipes\n";
}

}  // namespace Tarnwick::App
