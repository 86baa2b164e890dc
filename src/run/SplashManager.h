#pragma once
// The splash scene's manager: fixes the screen orientation, asks once for
// privacy consent with an age selector, hands the answer to the advertising
// and analytics services, and after a 5 s wait (in real seconds, with the
// start-up work that can wait for it done meanwhile) fades over 1 s into
// the scene "Game".
//
//   hidden views -> (one frame) -> logo and loading, or privacy view
//   privacy view -> agree -> logo and loading -> 5 s -> fade -> "Game"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "run/VoskAndroid.h"

namespace Tarnwick {

class UIView;

class SplashManager : public engine::Component {
public:
    static engine::Ref<SplashManager> Get;

    static constexpr int kMinAge = 7, kMaxAge = 100, kDefaultAge = 16;
    // Above this age the player may consent to personalised adverts inside
    // the economic area; above the child-protection age nobody is a child.
    static constexpr int kConsentAge = 16, kChildProtectionAge = 13;
    static constexpr float kWaitSeconds = 5.f, kFadeSeconds = 1.f;

    engine::Ref<UIView> ViewLogo;
    engine::Ref<UIView> ViewPrivacy;
    // The age as decimal text whenever it changes (bound to the age label).
    engine::Event<const std::string&> UpdateAgeText;
    int age = kDefaultAge;

    // Start-up work that can wait for the first frame (segments, fonts):
    // run during the wait, one job a frame, in order. The fade waits for the
    // last one.
    std::vector<std::function<void()>> preload;
    // Addresses of the two links (the game's own pages).
    std::string privacyPolicyUrl;
    std::string termsServiceUrl;

    struct Consent {
        bool user = false;             // personalised adverts and analytics
        bool childProtection = false;  // true: not a child
    };
    // The answer for an age in a region (Unknown counts as outside the area).
    static Consent ConsentFor(int age, Privacy::Region region);

    void PrivacyViewOnClickStepper(int increment);
    void PrivacyViewOnClickAgree();
    void PrivacyViewOnClickPrivacyPolicy();
    void PrivacyViewOnClickTermsService();

    // Where the splash is: "hidden", "privacy", "loading" or "fading".
    const char* StageName() const;
    // The name of the visible view, "none" while both are hidden.
    std::string VisibleViewName() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    enum class Stage { Hidden, Privacy, Loading, Fading };
    engine::Routine Loading();
    engine::Routine GameLoading();
    void StartGameLoading();

    Stage m_Stage = Stage::Hidden;
};

}  // namespace Tarnwick
