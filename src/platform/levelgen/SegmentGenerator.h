#pragma once
// The endless track: keeps enough segments ahead of the followed object to
// fill the view, removes the ones it has passed, and keeps coordinates small
// with a floating origin.
//
// Segments are built from templates of a registry and placed end to end along
// +Z as children of the generator's object. Their components start the way any
// object's do (creation hook at once, before-first-frame hook on the next frame).
//
// Floating origin: when the followed object is more than `originShiftDistance`
// from the origin along Z, every root object of the active scene (except those
// marked with OriginShiftExempt) is moved back by Delta, then OnOriginShift is
// raised with Delta. Delta is the followed object's Z, or with an
// `originShiftStep` the largest whole multiple of the step within it.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace engine {

struct SegmentTemplate {
    std::string name;    // becomes the segment object's name, with "(Clone)"
    float length = 200;  // world units along +Z
    float weight = 1;    // relative chance among the random picks
    Template build;      // builds the segment with its start at local Z = 0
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
    float startZ = 0.f;                      // local Z where the first segment begins
    float viewDistance = 1400.f;             // world units of track kept ahead
    float keepBehind = 150.f;                // a segment is removed once its end is this far behind
    float originShiftDistance = 2000.f;      // world units from the origin along Z
    // World units; when above 0 every shift is a whole multiple of it, so
    // grids the game lays along Z (meters, say) line up before and after.
    float originShiftStep = 0.f;

    int SegmentCount() const { return static_cast<int>(m_Segments.size()); }
    // Segments built and removed since the generator started.
    int SegmentsBuilt() const { return m_Built; }
    int SegmentsRemoved() const { return m_Removed; }
    // Total distance the world has been moved back since the generator started.
    float TotalShift() const { return m_TotalShift; }
    // Places segments until the view is filled (also runs every frame).
    void Fill();
    // Moves the world back by `delta` now (tests, tools).
    void ShiftOrigin(Vec3 delta);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    struct Live {
        Ref<SceneObject> object;
        float startZ;  // in generator-local units
        float length;
        bool entered = false;
    };
    const SegmentTemplate* NextTemplate();
    void Spawn(const SegmentTemplate& tmpl);

    std::vector<Live> m_Segments;
    float m_NextZ = 0.f;
    std::size_t m_StartIndex = 0;
    float m_TotalShift = 0.f;
    int m_Built = 0;
    int m_Removed = 0;
};

}  // namespace engine
