#pragma once
// The advertising stand-in's full-screen card, drawn with the game's own
// interface: a "sponsor" message from the game itself. An interstitial can
// be closed after 3 seconds; a rewarded card counts 5 seconds down and then
// completes (closing it early skips it: no reward). The game's time stands
// still while a card is up. The card lives in the persistent scene, so an
// interstitial shown while a scene loads stays up over the new one.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/services/Advertising.h"

namespace engine {
class EventSystem;
class ModalScope;
class SceneObject;
class UIImage;
class UITextLabel;
class World;
}  // namespace engine

namespace Tarnwick {

class UIButton;
class UIView;

class SponsorCard : public engine::Component {
public:
    static constexpr float kInterstitialCloseAfter = 3.f;  // real seconds
    static constexpr float kRewardedLength = 5.f;

    // Builds the card in the persistent scene and makes it the advertising
    // stand-in's presenter.
    static SponsorCard& Install(engine::World& world);
    static engine::Ref<SponsorCard> Get;

    void Present(engine::Advertising::Format format, std::function<void(bool)> finished);
    bool IsUp() const { return static_cast<bool>(m_Finished); }
    void Close();  // the close / skip button

    engine::Ref<UIView> view;
    engine::Ref<engine::UITextLabel> title;
    engine::Ref<engine::UITextLabel> body;
    engine::Ref<engine::UITextLabel> countdown;
    engine::Ref<UIButton> closeButton;
    engine::Ref<UIButton> continueButton;  // an interstitial's main action once it may close
    engine::Ref<engine::UIImage> picture;           // what the card offers, in its box
    engine::Ref<engine::SceneObject> countdownPill;  // behind the countdown, gone with it
    engine::Ref<engine::SceneObject> closeTimer;     // the ring in the close button's place
    engine::Ref<engine::UIImage> closeTimerFill;
    engine::Ref<engine::UITextLabel> closeTimerSeconds;

protected:
    void OnUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Finish(bool completed);
    void BindCancel();
    engine::Advertising::Format m_Format = engine::Advertising::Format::Interstitial;
    std::function<void(bool)> m_Finished;
    float m_Elapsed = 0.f;
    int m_ShownSeconds = -1;  // the countdown's text is set only when its number changes
    float m_TimeScaleBefore = 1.f;
    engine::Subscription m_Cancel;
    engine::Ref<engine::EventSystem> m_BoundTo;
    engine::Ref<engine::ModalScope> m_Modal;
};

}  // namespace Tarnwick
