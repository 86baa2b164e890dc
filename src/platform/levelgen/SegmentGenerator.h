#pragma once
// The endless track: keeps enough segments ahead of the followed object to
// fill the view, parks the ones it has passed, and keeps coordinates small
// with a floating origin.
//
// Segments are built from templates of a registry and placed end to end along
// +Z as children of the generator's object. A passed segment is not destroyed:
// it is parked in the generator's own pool and placed again later, so after
// warm-up the track creates and destroys nothing. Every component of a
// segment sees the usual sequence: creation and first-frame hooks once, then
// OnEnable and PoolListener::OnSpawn each time the segment is placed,
// PoolListener::OnDespawn and OnDisable each time it is parked.
//
// Choice: templates carry a difficulty; the level allowed rises with the
// distance run (at the distances of `levelDistances`, or by one every
// `difficultyStepDistance` units), and templates close to the level are
// likelier than easier ones. Levels past the hardest template's difficulty
// keep raising the odds of the hardest ones over the easier ones, so the
// track keeps getting denser, with fewer gentle stretches between, after
// every template is in play. A template with a parked
// instance is preferred over one that would need a new instance, so the
// random choice never grows the track's pool once every template is built.
// All choices use the engine's random generator: a seed gives the same track.
//
// Floating origin: when the followed object is more than `originShiftDistance`
// from the origin along Z, every root object of the active scene within the
// view and the kept distance of it (except the generator's own, and those
// marked with OriginShiftExempt) and every placed segment is moved back by Delta, then OnOriginShift is raised with Delta.
// Delta is the followed object's Z, or with an `originShiftStep` the largest
// whole multiple of the step within it. The generator's object never moves,
// so no segment sits under a parent that has travelled the total shift.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace engine {

class Pool;

struct SegmentTemplate {
    std::string name;        // becomes the segment object's name, with "(Clone)"
    float length = 200;      // world units along +Z
    float weight = 1;        // relative chance among the templates of its difficulty; 0: never picked
    Template build;          // builds the segment with its start at local Z = 0
    float difficulty = 1.f;  // 1 gentle ... 5 dense
};

class SegmentRegistry {
public:
    void Add(SegmentTemplate tmpl);
    const SegmentTemplate* Find(std::string_view name) const;
    const std::vector<SegmentTemplate>& All() const { return m_Templates; }
    // Weighted pick with the engine's random generator; null when empty.
    const SegmentTemplate* PickRandom() const;
    void Clear() { m_Templates.clear(); }

private:
    std::vector<SegmentTemplate> m_Templates;
};

// Roots carrying this are not moved by the floating origin (the virtual
// cameras, which the runner moves itself so they do not blend across a shift).
class OriginShiftExempt : public Component {};

class SegmentGenerator : public Component {
public:
    // Raised after the world moved back by Delta.
    static Event<Vec3> OnOriginShift;
    // Raised when the followed object first passes a segment's start.
    static Event<SceneObject&> OnSegmentEntered;
    static Ref<SegmentGenerator> Current;

    SegmentRegistry registry;
    std::vector<std::string> startSequence;  // names built first, in order, before random picks
    Ref<SceneObject> follow;                 // the runner
    float startZ = 0.f;                      // Z where the first segment begins
    float viewDistance = 1400.f;             // world units of track kept ahead
    float keepBehind = 150.f;                // a segment is parked once its end is this far behind
    float originShiftDistance = 2000.f;      // world units from the origin along Z
    // World units; when above 0 every shift is a whole multiple of it, so
    // grids the game lays along Z (meters, say) line up before and after.
    float originShiftStep = 0.f;
    // World units run per difficulty level; 0: every template from the start.
    float difficultyStepDistance = 0.f;
    // World units from the track's start at which the levels after the first
    // begin, ascending; when given, they replace difficultyStepDistance.
    std::vector<float> levelDistances;
    // Each level past the hardest template's difficulty adds this much to the
    // power by which a template's odds fall with every level it lies below.
    float sharpenPerLevel = 1.f;
    float startDifficulty = 1.f;
    int prewarmPerTemplate = 0;  // instances of each template built ahead, a few per frame

    int SegmentCount() const { return static_cast<int>(m_Segments.size()); }
    // Segments placed and parked since the generator started.
    int SegmentsBuilt() const { return m_Built; }
    int SegmentsRemoved() const { return m_Removed; }
    // Segment objects created (placements that found no parked instance).
    int SegmentsCreated() const;
    // Total distance the world has been moved back since the generator started.
    double TotalShift() const { return m_TotalShift; }
    // The difficulty level allowed for a segment starting at distance `z` (world units run).
    float DifficultyAt(double distance) const;
    // Places segments until the view is filled (also runs every frame).
    void Fill();
    // Moves the world back by `delta` now (tests, tools).
    void ShiftOrigin(Vec3 delta);
    // The segment objects on the track, nearest first.
    void PlacedSegments(std::vector<SceneObject*>& out) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    struct Live {
        Ref<SceneObject> object;
        float startZ;  // world units, moved with every shift
        float length;
        bool entered = false;
    };
    const SegmentTemplate* NextTemplate();
    const SegmentTemplate* PickByDifficulty();
    void Spawn(const SegmentTemplate& tmpl);
    Pool& SegmentPool();

    std::vector<Live> m_Segments;
    std::vector<float> m_Weights;
    Ref<Pool> m_Pool;
    float m_NextZ = 0.f;
    std::size_t m_StartIndex = 0;
    double m_TotalShift = 0.0;
    int m_Built = 0;
    int m_Removed = 0;
    bool m_Started = false;
};

}  // namespace engine
