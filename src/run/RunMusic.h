#pragma once
// Music that follows the game: the menu theme while the main menu shows, the
// in-game theme's intensity with the run speed (the drive layer past
// `driveSpeed`, the peak layer at the top speed), and a cue when the game-over
// screen comes up: the fanfare for a new best score, else the sting.
// The run itself starts and stops the in-game theme.

#include "platform/core/Component.h"

namespace Tarnwick {

class RunMusic : public engine::Component {
public:
    float driveSpeed = 165.f;      // world units per second where the drive layer starts
    float driveRampSpeed = 10.f;   // speed over which it comes fully in
    float topSpeedMargin = 0.5f;   // within this of the top speed the peak layer plays

    // What the intensity is at `speed` with `topSpeed` the end of the ramp.
    float IntensityAt(float speed, float topSpeed) const;

protected:
    void OnUpdate() override;

private:
    bool m_MenuShown = false;
    bool m_GameOverShown = false;
    bool m_InRun = false;  // the run was in play last frame
    int m_BestAtRunStart = 0;
    float m_RunStart = 0.f;  // the run's start time when its best was taken
    bool m_Started = false;
};

}  // namespace Tarnwick
