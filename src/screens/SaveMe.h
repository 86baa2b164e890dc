#pragma once
// The revive offer after a crash: keys at a price that doubles with every
// key revive in the run, or a rewarded video, while a radial timer runs
// down (game time, only while the offer is fully shown) and the clock icon
// pulses. When the timer is nearly empty, or the offer is closed, the
// game-over screen follows. The price lives here, not on disk: the scene is
// loaded afresh for every run, which brings it back to its start value.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

#include <string>

namespace engine {
class SceneObject;
class UIImage;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class UIButton;
class UIView;
class WorldFloat;

class SaveMe : public engine::Component {
public:
    static constexpr float kDrainPerSecond = 0.175f;  // of the full timer, per second of game time
    static constexpr float kEndFill = 0.05f;

    engine::Ref<engine::SceneObject> ClockImage;
    int currentKeysNeed = 1;
    engine::Ref<engine::UITextLabel> labelKeysNeed;
    engine::Ref<engine::UITextLabel> labelCurrentKeys;  // the keys held (shown, never changed here)
    engine::Ref<engine::UIImage> wait;                  // the radial timer
    engine::Ref<UIView> View;
    engine::Ref<WorldFloat> KeysWorldFloat;
    engine::Ref<UIButton> keysButton;   // shown short when the keys do not pay the price
    engine::Ref<UIButton> videoButton;  // selected first when they do not

    void OnClickKeyUse();
    void OnClickAd();
    void RewardedAdCompletedHandler(bool completed, const std::string& advertiser);
    void OnClickClose();

    float Fill() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnShowStart();
    engine::Subscription m_ShowStart;
    engine::Subscription m_Back;
    engine::Tween m_Pulse;
    bool m_Ending = false;
};

}  // namespace Tarnwick
