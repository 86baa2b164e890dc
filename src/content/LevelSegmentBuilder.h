#pragma once
// One per segment. Over the segment's first frames it chooses the variants,
// mirrors, moves lane-offset objects, chooses the variants again, then lets
// the trains and the coin spawners that survived fill the segment.
//
// Segments are reused: when the generator parks a segment the builder
// returns its coins to the pool and puts back what the run changed (hidden
// pickups, bushes run through, moved objects) as it was authored; when the
// segment is placed again the whole build runs anew.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/pool/Pool.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Tarnwick {

class CoinJumpCurve;
class CoinLine;
class CoinPlaceholder;
class Mirror;
class MovingTrain;
class RandomizeOffset;
class Randomizer;

class LevelSegmentBuilder : public engine::Component, public engine::PoolListener {
public:
    // The shared pool "GlobalPool", looked up again when the cached one is gone.
    static engine::Pool* GlobalPool();
    static engine::Ref<engine::Pool> _GlobalPool;

    bool IsBuilt() const { return m_Built; }
    // Steps of build routines run since start (benchmarks and tests tell build frames by it).
    static int BuildSteps() { return s_BuildSteps; }
    int Builds() const { return m_Builds; }

    void OnSpawn(engine::Pool& pool) override;
    void OnDespawn() override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void StartBuild();
    // One frame's step of the build; true once it is done.
    bool Step();
    static void StepBuilds(engine::World& world);
    void Fill();
    void Snapshot();
    void Restore();

    // Held by Ref: anything in the segment may be destroyed while it is out
    // (a revival's blast), and a parked segment must not reach a freed object.
    struct ObjectState {
        engine::Ref<engine::SceneObject> object;
        engine::Vec3 localPosition;
        bool active;
    };
    struct ColliderState {
        engine::Ref<engine::Collider> collider;
        bool enabled;
        bool trigger;
    };
    std::vector<ObjectState> m_Objects;
    std::vector<ColliderState> m_Colliders;
    // The variant groups chosen in the first step are chosen again in the
    // second, a frame later: held by Ref, as a group may be gone by then.
    std::vector<engine::Ref<Randomizer>> m_Chosen;
    // Every part of each kind a build works on, active or not, in the order
    // a walk of the segment finds them: taken once at the snapshot (the
    // segment's parts never change after it is made), so a build filters
    // them instead of walking the whole segment with a cast per component
    // for each kind.
    std::vector<engine::Ref<Randomizer>> m_AllRandomizers;
    std::vector<engine::Ref<Mirror>> m_AllMirrors;
    std::vector<engine::Ref<RandomizeOffset>> m_AllOffsets;
    std::vector<engine::Ref<MovingTrain>> m_AllTrains;
    std::vector<engine::Ref<CoinPlaceholder>> m_AllPlaceholders;
    std::vector<engine::Ref<CoinLine>> m_AllLines;
    std::vector<engine::Ref<CoinJumpCurve>> m_AllCurves;
    // Scratch lists of one step: filled, used and emptied within the step, so
    // no raw pointer into the segment outlives the frame.
    std::vector<Randomizer*> m_Randomizers;
    std::vector<Mirror*> m_Mirrors;
    std::vector<RandomizeOffset*> m_Offsets;
    std::vector<MovingTrain*> m_Trains;
    std::vector<CoinPlaceholder*> m_Placeholders;
    std::vector<CoinLine*> m_Lines;
    std::vector<CoinJumpCurve*> m_Curves;
    std::vector<engine::PoolDespawner*> m_Spawned;
    static inline int s_BuildSteps = 0;
    int m_Arming = 0;
    int m_Wait = 0;
    int m_Step = 0;
    std::uint64_t m_StartFrame = 0;
    bool m_Queued = false;
    bool m_BuildStarted = false;
    bool m_Built = false;
    int m_Builds = 0;
};

}  // namespace Tarnwick
