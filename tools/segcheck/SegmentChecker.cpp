/*
 * Finds out whether a runner can get through a segment by playing it: the game's own runner,
 * physics and contacts are stepped frame by frame while a breadth-first search tries the commands
 * open to each state. States are kept in slices, one per decision, and those that look alike
 * within a slice are merged. A segment passes when runners from all three start lanes have a state
 * past the end and on the floor in the same slice. CheckOne plays one choice at one speed in a
 * world of its own; CheckAll spreads segments, choices and speeds over forked processes and
 * collects the failures through pipes.
 */
#include "SegmentChecker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include "app/Program.h"
#include "app/SceneBuilders.h"
#include "character/Character.h"
#include "content/Coin.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/Pool.h"
#include "run/GameController.h"
#include "track/TrackSegments.h"

namespace Tarnwick::SegCheck {

using engine::SceneObject;
using engine::Vec3;
namespace Layers = engine::Layers;

namespace {

// Empty until StartUpOnce has run, so it doubles as the flag for that.
std::filesystem::path g_DataFolder;

// The layers whose solid colliders must keep clear of both ends, and which the report may name as
// what stopped the runner.
constexpr engine::LayerMask kHardMask = Layers::Bit(Layers::Obstacle) | Layers::Bit(Layers::Train);
// Frames the segment builder may take before its content stands (it waits a
// frame or six before choosing variants, then fills the segment).
constexpr int kSettleFrames = 10;
// The runner has to be back on the floor within this many units past the end.
constexpr float kFloorHeight = 1.5f;

// The layer decides first and the tag only splits a layer further. A barrier counts as high when
// its underside is above 3 units.
Footprint::Kind KindOf(const engine::Collider& c) {
    const SceneObject& o = c.Owner();
    const int layer = o.Layer();
    const std::string_view tag = o.Tag();
    if (layer == Layers::Coin) return Footprint::Kind::Coin;
    if (layer == Layers::Pickup) return Footprint::Kind::Pickup;
    if (layer == Layers::Trigger) return Footprint::Kind::Trigger;
    if (layer == Layers::Ground) return Footprint::Kind::Floor;
    if (layer == Layers::Train) {
        return tag == engine::Tags::HitMovingTrain ? Footprint::Kind::MovingTrain : Footprint::Kind::Train;
    }
    if (layer == Layers::Obstacle) {
        if (tag == engine::Tags::Ramp) return Footprint::Kind::Ramp;
        if (tag == engine::Tags::Bush) return Footprint::Kind::Bush;
        // A barrier's kind shows in its height: a high one leaves room beneath.
        return c.Bounds().min().y > 3.f ? Footprint::Kind::HighBarrier : Footprint::Kind::LowBarrier;
    }
    return Footprint::Kind::Other;
}

// Everything about the runner that one frame reads and writes.
struct RunnerState {
    Vec3 position{0.f};
    float verticalSpeed = 0.f, XVel = 0.f, NewXPos = 0.f, RollCounter = 0.f, jumpHeight = 0.f;
    float stumbleTime = 0.f, fallTime = 0.f, moverHeight = 9.f;
    Vec3 moverCenter{0.f};
    SIDE side = SIDE::Mid, lastSide = SIDE::Mid;
    bool inJump = false, InRoll = false, isFalling = false, isJumping = false, IsGrounded = true;
};

// One state in a slice. Following `parent` from slice to slice leads back to a start lane, and
// `command` is the one that led into this state.
struct Node {
    RunnerState state;
    std::uint8_t startLanes = 0;  // bit per start lane that can reach this state
    int parent = -1;              // index into the previous slice
    char command = 0;
};

// One world with one runner, reused for all branches of the search by writing a saved state back
// into it. The constructor builds the segment and surveys it, Run searches, and MovingFootprints
// is meant for after Run. The segment is held by reference and has to outlive the harness.
class Harness {
public:
    Harness(const CheckSegment& segment, int choice, float speed, const Options& options)
        : m_Choice(choice), m_Segment(segment), m_Options(options), m_Speed(speed) {
        SceneObject& controller = m_World.CreateObject("GameController");
        m_Game = &controller.AddComponent<GameController>();
        // Equal bounds keep the speed from rising, so the whole search runs at the one speed being
        // checked.
        m_Game->speed.min = m_Game->speed.max = speed;
        auto& coins = m_World.CreateObject("Coins", &controller).AddComponent<WorldFloat>();
        coins.variableName = "CheckedCoins";
        coins.save = false;
        ScenePieces pieces{m_World};
        pieces.game = m_Game;
        pieces.controller = &controller;
        pieces.coins = &coins;
        BuildRunner(pieces);
        m_Runner = pieces.runner;
        m_Mover = m_Runner->Owner().GetComponent<engine::CharacterController>();

        // The coins' pool, so the drawing shows where the coins are.
        SceneObject& poolObj = m_World.CreateObject("GlobalPool");
        AddTrackTemplates(poolObj.AddComponent<engine::Pool>(), 0);

        // Floor before and after, so the runner has somewhere to start and land.
        SceneObject& apron = m_World.CreateObject("Apron");
        apron.SetPosition({0.f, 0.f, -100.f});
        BuildGround(apron, segment.length + 400.f);
        m_Root = &m_World.CreateObject(segment.name);
        segment.build(*m_Root, choice);

        // The segment's colliders have to stand before the survey, which lists them once and is
        // not repeated.
        for (int i = 0; i < kSettleFrames; ++i) m_World.Frame(options.dt);
        Survey();
    }

    // Searches slice by slice until the segment is passed, no branch survives, the runners are too
    // far past the end, or the slice limit is reached. On failure the result tells how far a
    // runner got and what stopped it.
    Result Run() {
        Result result;
        result.segment = m_Segment.name;
        result.choice = m_Segment.describe ? m_Segment.describe(m_Choice) : std::string();
        result.speed = m_Speed;
        // Blocked ends fail the segment at once, without a search.
        if (!m_MarginProblem.empty()) {
            result.problem = m_MarginProblem;
            result.footprints = m_Footprints;
            return result;
        }
        m_Game->InGame = true;
        m_Game->startTime = static_cast<float>(engine::Time::GameTime());
        GameController::GameSpeed = m_Speed;

        // Slice 0 holds the three starts, and slice n holds what survives n decisions. All slices
        // are kept because the path is read back through them.
        std::vector<std::vector<Node>> slices(1);
        for (int lane = 0; lane < 3; ++lane) {
            Node n;
            n.state = Initial(static_cast<SIDE>(lane));
            n.startLanes = static_cast<std::uint8_t>(1u << lane);
            slices[0].push_back(n);
        }
        float furthest = 0.f;
        std::string blocker;
        const float endZ = m_Segment.length;
        // An upper limit that ends the loop in any case. At length 300, speed 100, 0.02 seconds a
        // frame and 5 frames a decision, one decision covers 10 units, which allows about 72
        // slices.
        const int maxSlices = static_cast<int>((endZ + 400.f) / (m_Speed * m_Options.dt * m_Options.framesPerDecision)) + 2;
        for (int slice = 0; slice < maxSlices; ++slice) {
            // This refers into `slices`, and the push_back further down may move its elements, so
            // `now` must not be used after that point.
            const std::vector<Node>& now = slices.back();
            std::vector<Node> next;
            std::map<std::uint64_t, int> seen;
            // Stepping the world for one branch moves the trains too. They are put back to these
            // positions before each branch, so every command of a slice meets them in the same
            // place.
            SnapshotMovers();
            for (int i = 0; i < static_cast<int>(now.size()); ++i) {
                for (char command : Commands(now[i].state)) {
                    Restore(now[i].state);
                    RestoreMovers();
                    std::string hit;
                    const bool alive = Advance(command, hit);
                    const RunnerState after = Capture();
                    // Branches that just died count here as well, so the report shows the furthest
                    // point touched and not the last one survived.
                    if (after.position.z > furthest) furthest = after.position.z;
                    // Name what stopped the furthest runners; a named solid over "something".
                    if (!alive && after.position.z >= furthest - 2.f &&
                        (blocker.empty() || blocker.rfind("something", 0) == 0)) {
                        blocker = hit;
                    }
                    if (!alive) continue;
                    // A state like one already found in this slice adds no new node, only its
                    // start lanes. If the left start (bit 1) and the right start (bit 4) end up
                    // alike, the node carries 5 and one search goes on for both, along the path of
                    // whichever came first.
                    const std::uint64_t key = Key(after);
                    auto [it, fresh] = seen.emplace(key, static_cast<int>(next.size()));
                    if (fresh) {
                        next.push_back({after, now[i].startLanes, i, command});
                    } else {
                        next[static_cast<std::size_t>(it->second)].startLanes |= now[i].startLanes;
                    }
                }
            }
            RecordMeetings(now.empty() ? 0.f : now.front().state.position.z);
            // Leaves the last slice with survivors at the back of `slices`, which the report below
            // reads.
            if (next.empty()) break;
            slices.push_back(std::move(next));
            // Done when every start lane has a state past the end, back on the floor.
            std::uint8_t through = 0;
            int best = -1;
            bool bestFromMiddle = false;
            for (int i = 0; i < static_cast<int>(slices.back().size()); ++i) {
                const Node& n = slices.back()[static_cast<std::size_t>(i)];
                if (n.state.position.z >= endZ && n.state.IsGrounded && n.state.position.y < kFloorHeight) {
                    through |= n.startLanes;
                    // Draw the way from the middle lane where there is one.
                    const bool fromMiddle = (n.startLanes & 2u) != 0;
                    if (best < 0 || (fromMiddle && !bestFromMiddle)) {
                        best = i;
                        bestFromMiddle = fromMiddle;
                    }
                }
            }
            // 7 is the bits of all three start lanes together. Different states may supply them,
            // but they have to do so in the same slice.
            if (through == 7) {
                result.passed = true;
                result.path = PathTo(slices, best);
                break;
            }
            // Past the end and still airborne or on a roof: allow a little
            // further, then report where the runner came down short.
            if (slices.back().front().state.position.z > endZ + m_Options.endMargin) break;
        }
        result.footprints = m_Footprints;
        result.stuckZ = furthest;
        if (!result.passed) {
            const std::vector<Node>& last = slices.back();
            // The start lanes that still had a live state in the last slice; the missing ones go
            // into the report. If 5 is left, left and right are still running and the text says
            // "from the middle lane".
            std::uint8_t reached = 0;
            for (const Node& n : last) reached |= n.startLanes;
            std::ostringstream why;
            why.setf(std::ios::fixed);
            why.precision(1);
            // Having reached the end, the runner wasn't blocked inside the segment; it failed to
            // come down in time or not from every lane.
            if (furthest >= endZ) {
                why << "no way back onto the floor by " << endZ + m_Options.endMargin;
            } else {
                why << "stuck at z=" << furthest;
                if (!blocker.empty()) why << " against " << blocker;
            }
            if (reached != 0 && reached != 7) {
                why << " (from the ";
                const char* names[] = {"left", "middle", "right"};
                bool first = true;
                for (int lane = 0; lane < 3; ++lane) {
                    if (reached & (1u << lane)) continue;
                    why << (first ? "" : " and ") << names[lane];
                    first = false;
                }
                why << " lane)";
            }
            result.problem = why.str();
            // A failed check still gets a path: that of the first state in the last slice, to show
            // how far the way leads.
            if (!last.empty()) result.path = PathTo(slices, 0);
        }
        return result;
    }

private:
    // Footprints for the drawing, the end margins, and the objects that move.
    void Survey() {
        std::vector<engine::Collider*> colliders;
        m_Root->GetComponentsInChildren(colliders);
        std::ostringstream margin;
        margin.setf(std::ios::fixed);
        margin.precision(1);
        for (engine::Collider* c : colliders) {
            if (!c->IsActiveAndEnabled()) continue;
            // Recorded before coins and pickups are switched off. RestoreColliders puts back the
            // flags of the collider alone, so their objects stay inactive for the whole search.
            m_Colliders.emplace_back(c, c->Enabled(), c->isTrigger);
            const engine::Bounds b = c->Bounds();
            Footprint f;
            f.kind = KindOf(*c);
            f.min = b.min();
            f.max = b.max();
            f.name = c->Owner().Name();
            if (f.kind == Footprint::Kind::Coin || f.kind == Footprint::Kind::Pickup) {
                m_Footprints.push_back(f);
                // Collecting changes nothing the search needs, and a coin
                // taken in one branch would be missing in the next.
                c->Owner().SetActive(false);
                continue;
            }
            if (f.kind == Footprint::Kind::MovingTrain) {
                m_Movers.push_back(&c->Owner());
                // The huge starting gap makes the first real distance replace it. Entries are
                // added together with m_Movers, so the same index means the same train in both
                // lists.
                m_Meetings.push_back({f, 1e9f});
                continue;
            }
            m_Footprints.push_back(f);
            // Moving trains, coins and pickups have left the loop by now, so the end margins
            // concern solids that stand still.
            const bool hard = c->Layer() >= 0 && (kHardMask & Layers::Bit(c->Layer())) && !c->isTrigger;
            // An empty stream means nothing was found yet, so only the first offender is reported.
            // With a margin of 40 and a length of 300, a solid is refused if it begins before 40
            // or ends after 260.
            if (hard && margin.tellp() == 0 &&
                (f.min.z < m_Options.endMargin || f.max.z > m_Segment.length - m_Options.endMargin)) {
                margin << "\"" << f.name << "\" (z " << f.min.z << " to " << f.max.z << ") lies within "
                       << m_Options.endMargin << " of an end; both ends must be free so any segment can follow";
            }
        }
        m_MarginProblem = margin.str();
    }

    // Starts from the runner as it is, which supplies the fields not set here, such as the jump
    // height, and puts it at rest on the floor at z 0. Lanes 0, 1 and 2 become minus one, zero and
    // plus one times the lane width.
    RunnerState Initial(SIDE lane) {
        RunnerState s = Capture();
        s.position = {static_cast<float>(static_cast<int>(lane) - 1) * m_Runner->XValue, 0.f, 0.f};
        s.side = s.lastSide = lane;
        s.NewXPos = s.position.x;
        s.XVel = s.verticalSpeed = s.RollCounter = s.fallTime = 0.f;
        s.inJump = s.InRoll = s.isFalling = s.isJumping = false;
        s.IsGrounded = true;
        s.moverHeight = m_Runner->originalHeight();
        s.moverCenter = {0.f, s.moverHeight * 0.5f, 0.f};
        return s;
    }

    // Capture and Restore have to cover the same fields. A runner value that affects movement and
    // is missing from either would leak from one branch of the search into the next.
    RunnerState Capture() const {
        const Character& r = *m_Runner;
        RunnerState s;
        s.position = r.Owner().Position();
        s.verticalSpeed = r.verticalSpeed;
        s.XVel = r.XVel;
        s.NewXPos = r.NewXPos;
        s.RollCounter = r.RollCounter;
        s.jumpHeight = r.jumpHeight;
        s.stumbleTime = r.stumbleTime;
        s.fallTime = r.fallTime;
        s.moverHeight = m_Mover->height;
        s.moverCenter = m_Mover->center;
        s.side = r.m_Side;
        s.lastSide = r.LastSide;
        s.inJump = r.inJump;
        s.InRoll = r.InRoll;
        s.isFalling = r.isFalling;
        s.isJumping = r.isJumping;
        s.IsGrounded = r.IsGrounded;
        return s;
    }

    void Restore(const RunnerState& s) {
        Character& r = *m_Runner;
        r.verticalSpeed = s.verticalSpeed;
        r.XVel = s.XVel;
        r.NewXPos = s.NewXPos;
        r.RollCounter = s.RollCounter;
        r.jumpHeight = s.jumpHeight;
        r.stumbleTime = s.stumbleTime;
        r.fallTime = s.fallTime;
        r.m_Side = s.side;
        r.LastSide = s.lastSide;
        r.inJump = s.inJump;
        r.InRoll = s.InRoll;
        r.isFalling = s.isFalling;
        r.isJumping = s.isJumping;
        r.IsGrounded = s.IsGrounded;
        // A command left over from the branch before would otherwise act in the first frame of
        // this one.
        r.MoveLeft = r.MoveRight = r.MoveUp = r.MoveDown = false;
        // A stumble or crash in the branch tried before ends the run and pauses
        // contacts; every branch starts running, with contacts on.
        r.isDead = false;
        r.ResetStallWatch();
        r.StopAllRoutines();
        r.CheckCollisions = true;
        m_Game->InGame = true;
        m_Game->GameEnd = false;
        m_Mover->height = s.moverHeight;
        m_Mover->center = s.moverCenter;
        r.Owner().SetPosition(s.position);
        // The position was written directly, so physics has to take it over before the move below
        // looks for the ground there.
        engine::PhysicsWorld::Of(m_World).SyncTransforms();
        // The mover remembers whether it stood on something after its last
        // move, which belongs to another branch: a still move finds it anew.
        m_Mover->Move(Vec3(0.f));
    }

    void SnapshotMovers() {
        m_MoverPositions.clear();
        for (SceneObject* o : m_Movers) m_MoverPositions.push_back(o->Position());
    }
    void RestoreMovers() {
        for (std::size_t i = 0; i < m_Movers.size(); ++i) m_Movers[i]->SetPosition(m_MoverPositions[i]);
    }

    // Where each moving train is when the runner is closest to its front: that is the picture.
    void RecordMeetings(float runnerZ) {
        for (std::size_t i = 0; i < m_Movers.size(); ++i) {
            const engine::Collider* c = m_Movers[i]->GetComponent<engine::Collider>();
            if (!c) continue;
            const engine::Bounds b = c->Bounds();
            const float gap = std::abs(b.min().z - runnerZ);
            if (gap < m_Meetings[i].second) {
                m_Meetings[i].first.min = b.min();
                m_Meetings[i].first.max = b.max();
                m_Meetings[i].second = gap;
            }
        }
    }

    // The commands worth trying: a lane change once the last one has about
    // settled (changing back mid-way rarely opens a way the settled runner
    // misses, and it doubles the states), a jump from the ground, a roll
    // unless one is running on the ground already.
    static std::vector<char> Commands(const RunnerState& s) {
        // 0 means no command and is always offered, so doing nothing is tried first.
        std::vector<char> out{0};
        // Within 3 units of the target counts as settled. Until then no further lane change is
        // offered, but jumps and rolls still are.
        const bool settled = std::abs(s.position.x - s.NewXPos) < 3.f;
        if (settled && s.side != SIDE::Left) out.push_back('L');
        if (settled && s.side != SIDE::Right) out.push_back('R');
        if (s.IsGrounded) out.push_back('U');
        if (!s.InRoll || !s.IsGrounded) out.push_back('D');
        return out;
    }

    // One decision: the command in the first frame, then plain frames. The
    // runner's own contact pass decides what hurts: a stumble or a crash is
    // a hard contact. Being held back by a solid is one too.
    bool Advance(char command, std::string& hit) {
        Character& r = *m_Runner;
        const float zBefore = r.Owner().Position().z;
        // Both counters run on from branch to branch, so a contact shows as a rise above the value
        // at the start of this decision.
        const int stumbles = r.StumbleCount(), crashes = r.CrashCount();
        bool alive = true;
        for (int f = 0; f < m_Options.framesPerDecision && alive; ++f) {
            if (f == 0) {
                // Set in the first frame alone; the later frames of the decision give no new
                // command.
                r.MoveLeft = command == 'L';
                r.MoveRight = command == 'R';
                r.MoveUp = command == 'U';
                r.MoveDown = command == 'D';
            }
            m_World.Frame(m_Options.dt);
            // Tested before the stumble, so a frame that brings both is reported as a crash.
            if (r.CrashCount() > crashes || r.isDead) {
                Touching(hit);
                hit += " (crash)";
                alive = false;
            } else if (r.StumbleCount() > stumbles) {
                Touching(hit);
                hit += " (stumble)";
                alive = false;
            }
        }
        const float expected = m_Speed * m_Options.dt * static_cast<float>(m_Options.framesPerDecision);
        // Catches a runner pressed against a solid without a counted contact. If a decision should
        // cover 10 units, less than 8 counts as held back.
        if (alive && r.Owner().Position().z - zBefore < expected * 0.8f) {
            Touching(hit);
            hit += " (held back)";
            alive = false;
        }
        // A contact may have cleared what it touched (a bush gives way).
        if (!alive) RestoreColliders();
        return alive;
    }

    // Needed after a fatal contact, or an obstacle cleared in one branch would be missing in all
    // later ones. `enabled` is written only where it differs.
    void RestoreColliders() {
        for (auto& [c, enabled, trigger] : m_Colliders) {
            c->isTrigger = trigger;
            if (c->Enabled() != enabled) c->SetEnabled(enabled);
        }
    }

    // Names the solid the runner's capsule touches, for the report: an
    // obstacle, a train, or a deck's face (not the floor or a roof it stands on).
    void Touching(std::string& hit) {
        const Vec3 p = m_Runner->Owner().Position();
        const Vec3 centre = p + m_Mover->center;
        // A little larger than the capsule, one unit to the sides and half a unit up and down,
        // because the runner usually stops beside a solid and doesn't overlap it.
        const Vec3 half{m_Mover->radius + 1.f, m_Mover->height * 0.5f + 0.5f, m_Mover->radius + 1.f};
        std::array<engine::Collider*, 16> found{};
        const int n = engine::PhysicsWorld::Of(m_World).OverlapBox(centre, half, engine::IdentityQuat(),
                                                                   kHardMask | Layers::Bit(Layers::Ground), found,
                                                                   engine::QueryTriggers::Ignore);
        hit = "something";
        for (int i = 0; i < n; ++i) {
            const engine::Collider& c = *found[static_cast<std::size_t>(i)];
            // Whatever ends within half a unit above the feet is something the runner stands on,
            // not what stopped it.
            if (c.Bounds().max().y <= p.y + 0.5f) continue;
            hit = "\"" + c.Owner().Name() + "\"";
            if (c.Layer() != Layers::Ground) break;  // an obstacle says more than a deck
        }
    }

    // Lane, lateral position, height, vertical motion and roll: states that
    // agree on these behave alike from here on.
    static std::uint64_t Key(const RunnerState& s) {
        // Rounds to steps and shifts by 128 so that negative values fit into 8 bits: x -20 in
        // steps of 4 becomes 123. Values outside the range are clamped, which keeps them out of
        // the neighbouring bits.
        auto q = [](float v, float step) { return static_cast<std::uint64_t>(std::clamp(std::lround(v / step) + 128, 0L, 255L)); };
        // Vertical speed is reduced to rising, falling or in between, and the roll below to none,
        // its earlier part or the rest. Finer steps would keep more states apart and make the
        // search longer.
        const int rising = s.verticalSpeed > 20.f ? 2 : (s.verticalSpeed < -20.f ? 0 : 1);
        const int roll = s.InRoll ? (s.RollCounter > 0.75f ? 2 : 1) : 0;
        // The distance run isn't part of the key: states are compared only within a slice, where
        // all have run for the same number of decisions.
        std::uint64_t k = static_cast<std::uint64_t>(s.side);
        k = k << 8 | q(s.position.x, 4.f);
        k = k << 8 | q(s.position.y, 3.f);
        k = k << 2 | static_cast<std::uint64_t>(rising);
        k = k << 2 | static_cast<std::uint64_t>(roll);
        k = k << 1 | (s.IsGrounded ? 1u : 0u);
        return k;
    }

    // Walks from a node in the last slice back through the parents to its start, then turns the
    // list round so that it runs forwards.
    static std::vector<PathPoint> PathTo(const std::vector<std::vector<Node>>& slices, int index) {
        std::vector<PathPoint> path;
        for (int s = static_cast<int>(slices.size()) - 1; s >= 0 && index >= 0; --s) {
            const Node& n = slices[static_cast<std::size_t>(s)][static_cast<std::size_t>(index)];
            path.push_back({n.state.position, n.command, n.state.InRoll});
            index = n.parent;
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

public:
    // Before Run these are the places found in the survey; the search then replaces them with
    // where each train was met.
    std::vector<Footprint> MovingFootprints() const {
        std::vector<Footprint> out;
        for (const auto& m : m_Meetings) out.push_back(m.first);
        return out;
    }

private:
    int m_Choice;
    // Not a copy, so a temporary must not be passed to the constructor.
    const CheckSegment& m_Segment;
    Options m_Options;
    float m_Speed;
    engine::World m_World;
    GameController* m_Game = nullptr;
    Character* m_Runner = nullptr;
    engine::CharacterController* m_Mover = nullptr;
    SceneObject* m_Root = nullptr;
    std::vector<Footprint> m_Footprints;
    std::vector<SceneObject*> m_Movers;
    std::vector<Vec3> m_MoverPositions;
    // Each surveyed collider with its enabled and trigger flags as they were before the search, in
    // that order.
    std::vector<std::tuple<engine::Collider*, bool, bool>> m_Colliders;
    // For each entry of m_Movers, its box at the closest meeting so far and the distance then.
    std::vector<std::pair<Footprint, float>> m_Meetings;
    std::string m_MarginProblem;
};

}  // namespace

// Starts the application once per process, on a folder named after the process id so that checkers
// running side by side don't share files.
void StartUpOnce() {
    if (!g_DataFolder.empty()) return;
    g_DataFolder = std::filesystem::temp_directory_path() / ("pibbet-segcheck-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_DataFolder);
    App::StartUp(g_DataFolder, 1);
    // Every checked world starts a run controller and says so; the checker's own lines are the report.
    engine::Log::SetQuiet(true);
}

void CleanUp() {
    // Nothing was started, or it has been cleaned up already.
    if (g_DataFolder.empty()) return;
    std::error_code ec;
    // The error code form doesn't throw, so a folder that can't be removed doesn't fail the check.
    // Clearing the name lets a later StartUpOnce start anew.
    std::filesystem::remove_all(g_DataFolder, ec);
    g_DataFolder.clear();
}

// `choice` is handed on unchecked and has to be below the segment's number of choices. The harness
// and its world end with this call, so two checks in one process don't overlap.
Result CheckOne(const CheckSegment& segment, int choice, float speed, const Options& options) {
    StartUpOnce();
    Harness harness(segment, choice, speed, options);
    Result r = harness.Run();
    // Added after Run, which is what determines where the moving trains are drawn.
    for (Footprint& f : harness.MovingFootprints()) r.footprints.push_back(f);
    return r;
}

// Gives a line such as "segcheck: Heavy (Row at x 20) speed 110: stuck at z=150.0"; the brackets
// are left out when there was no choice to name.
std::string ReportLine(const Result& r) {
    std::ostringstream line;
    line << "segcheck: " << r.segment;
    if (!r.choice.empty()) line << " (" << r.choice << ")";
    line << " speed " << static_cast<int>(std::lround(r.speed)) << ": " << r.problem;
    return line.str();
}

// Returns failures alone. A segment that can't be built counts as one failure without being
// played, and `checked` receives the number of runs planned, not counting those.
std::vector<Result> CheckAll(const std::vector<CheckSegment>& segments, const Options& options, int* checked) {
    struct Job {
        std::size_t segment;
        int choice;
        float speed;
    };
    std::vector<Job> jobs;
    std::vector<Result> refused;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (!segments[s].problem.empty() || segments[s].choices < 1) {
            Result r;
            r.segment = segments[s].name;
            r.problem = segments[s].problem.empty() ? "nothing to build" : segments[s].problem;
            refused.push_back(std::move(r));
            continue;
        }
        for (int c = 0; c < segments[s].choices; ++c) {
            // The small allowance keeps rounding from dropping the top speed: 100 to 120 in steps
            // of 10 gives 100, 110 and 120. The step has to be above 0 for the loop to end.
            for (float v = options.minSpeed; v <= options.maxSpeed + 1e-3f; v += options.speedStep) {
                jobs.push_back({s, c, v});
            }
        }
    }
    if (checked) *checked = static_cast<int>(jobs.size());
    std::vector<Result> failures = std::move(refused);
    // There are never more workers than jobs. The inner 1 keeps the upper bound from falling below
    // the lower one when there are no jobs, as clamp requires.
    const int workers = std::clamp(options.jobs, 1, static_cast<int>(std::max<std::size_t>(jobs.size(), 1)));
    // Runs in this process without forking, and here the results keep their full detail, including
    // path and footprints.
    if (workers == 1) {
        for (const Job& j : jobs) {
            Result r = CheckOne(segments[j.segment], j.choice, j.speed, options);
            if (!r.passed) failures.push_back(std::move(r));
        }
        return failures;
    }
    // Workers are processes: the game's single instances are process-wide,
    // so one world per process at a time. Each reports its failures as lines.
    StartUpOnce();
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            std::string out;
            // Each worker takes every workers-th job, starting at its own number: of three, worker
            // 1 takes jobs 1, 4 and 7. Neighbouring jobs, often the same segment at another speed,
            // are shared out that way.
            for (std::size_t i = static_cast<std::size_t>(w); i < jobs.size(); i += static_cast<std::size_t>(workers)) {
                const Job& j = jobs[i];
                const Result r = CheckOne(segments[j.segment], j.choice, j.speed, options);
                if (r.passed) continue;
                // The job's index stands for segment, choice and speed, which the parent looks up
                // in its own list. The problem comes last because the reader takes everything
                // after the second tab as its text.
                out += std::to_string(i) + "\t" + std::to_string(r.stuckZ) + "\t" + r.problem + "\n";
            }
            std::size_t done = 0;
            while (done < out.size()) {
                // A pipe may accept only part of the text at once, so writing goes on from where
                // it stopped.
                const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            break;
        }
        children.emplace_back(pid, fds[0]);
    }
    for (auto [pid, fd] : children) {
        std::string text;
        char buf[4096];
        // Reads until the worker closes its end, and only then waits for it. The other way round,
        // a worker with more text than the pipe holds would block in write and never exit.
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A worker that crashed before writing sends no failures and would look like success, so
        // its end is a failure of its own.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Result r;
            r.segment = "(worker)";
            r.problem = "a checker process ended abnormally";
            failures.push_back(r);
        }
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            const auto a = l.find('\t'), b = l.find('\t', a + 1);
            // Skips a line that lacks its two tabs, such as one cut off when a worker ended early.
            if (a == std::string::npos || b == std::string::npos) continue;
            const Job& j = jobs[std::stoul(l.substr(0, a))];
            Result r;
            r.segment = segments[j.segment].name;
            // Worked out again from the job, since the worker sends no description.
            r.choice = segments[j.segment].describe ? segments[j.segment].describe(j.choice) : std::string();
            r.speed = j.speed;
            r.stuckZ = std::stof(l.substr(a + 1, b - a - 1));
            r.problem = l.substr(b + 1);
            failures.push_back(std::move(r));
        }
    }
    // The lines arrive worker by worker; sorting makes the report's order independent of how many
    // workers there were.
    std::sort(failures.begin(), failures.end(), [](const Result& x, const Result& y) {
        return std::tie(x.segment, x.choice, x.speed) < std::tie(y.segment, y.choice, y.speed);
    });
    return failures;
}

}  // namespace Tarnwick::SegCheck
