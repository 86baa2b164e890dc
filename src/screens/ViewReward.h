#pragma once
// The reward view: the menus step aside, a big key grows out of a burst of
// light with a chime, "Congratulations" stays up for at most five seconds
// (any key, touch or click ends it sooner), then the keys fly one by one
// into the key counter, each with a note. The keys are credited and saved
// at the claim; the celebration only shows them arriving. Both
// the free-keys button and the UI manager's reward hand their keys over here.

#include <functional>
#include <vector>

#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"

namespace engine {
class SceneObject;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class UIView;
class WorldFloat;

class ViewReward : public engine::Component {
public:
    static engine::Ref<ViewReward> Get;

    engine::Ref<Tarnwick::UIView> View;
    engine::Ref<engine::SceneObject> RewardCamera;  // optional: a camera of its own
    engine::Ref<engine::SceneObject> LabelCongratulations;
    engine::Ref<engine::SceneObject> CoinGO;
    engine::Ref<engine::SceneObject> KeysGO;  // the key counter the keys fly into
    engine::Ref<engine::SceneObject> ShowRewardAnimationTr;
    engine::Event<> ShowRewardAnimationEvent;
    engine::Ref<WorldFloat> CoinsWFSO;
    engine::Ref<WorldFloat> KeysWFSO;
    bool isRewarding = false;

    engine::Ref<engine::UITextLabel> keysLabel;  // the counter's number
    engine::Ref<engine::UITextLabel> amountLabel;  // "+3"
    std::vector<engine::Ref<engine::SceneObject>> flyingKeys;  // as many as a reward may hold
    engine::Ref<engine::SceneObject> burst;  // rays that spin and fade behind the key
    engine::SoundEvent celebrationSound{"PowerUp", 1.f, 1.f};
    engine::SoundEvent keySound{"Coin", 0.9f, 1.f};
    // Hides the menus while celebrating and brings the main menu back.
    std::function<void()> hideMenus, showMenus;

    void Reward(int rewardValue, std::function<void()> CallBackEnd);
    void Close();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    engine::Routine RewardSequence(int rewardValue, int keysBefore, std::function<void()> callBackEnd);
    bool StillShown() const;
    static bool RunUnderWay();
    bool AnyInput() const;
    float m_Angle = 0.f;
};

}  // namespace Tarnwick
