#pragma once
// The far city changes as the run goes on: every `districtLength` of track
// the skyline sinks below the horizon and the next district rises in its
// place, so minute five does not look like minute one; while no city stands
// the near scene (walls, fields, trees, houses) takes the new district's
// colours. Districts are the children handed to it, the first one standing
// at the start.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick::Art {

class SkylineDistricts : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> districts;
    float districtLength = 10000.f;  // world units of track per district (about a minute of running)
    float changeTime = 4.f;          // seconds to sink one district and raise the next
    float sinkDepth = 260.f;         // world units below the horizon a hidden district waits

    // The district standing (or rising) now.
    int Current() const { return m_Current; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Place(int index, float depth, bool active);
    int m_Current = 0;
    int m_Leaving = -1;
    float m_Change = 0.f;  // 0..1 through the change
};

}  // namespace Tarnwick::Art
