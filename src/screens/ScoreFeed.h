#pragma once
// Shows the run's score on the DisplayScore of the same object: the run
// controller announces every change, whether the HUD is on screen or not.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace Tarnwick {

class DisplayScore;

class ScoreFeed : public engine::Component {
public:
    bool coins = false;  // show the run's coins instead of its score

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Subscription m_ScoreSub;
    engine::Ref<DisplayScore> m_Digits;  // found at the first change, not at every one
};

}  // namespace Tarnwick
