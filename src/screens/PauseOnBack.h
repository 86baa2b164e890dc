#pragma once
// During a run, the back key (Escape, Android's back, pad B, the remote's
// back) pauses the game, as the pause button does.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tarnwick {

class PauseOnBack : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription m_Cancel;
};

}  // namespace Tarnwick
