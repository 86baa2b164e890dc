#pragma once
// Shows the run's score on the DisplayScore of the same object: the run
// controller announces every change, whether the HUD is on screen or not.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tarnwick {

class ScoreFeed : public engine::Component {
public:
    bool coins = false;  // show the run's coins instead of its score

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Subscription m_ScoreSub;
};

}  // namespace Tarnwick
