// The splash scene: a backdrop, the logo view (title, a loading line, the
// credits) and the privacy view (a short plain text, the age stepper, the two
// links and Agree), with the manager that routes between them. Controls carry
// plain names, so scripts click "PrivacyView/AgreeButton".

#include "app/SplashScene.h"

#include "app/InterfaceNames.h"
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "run/Constants.h"
#include "run/SplashManager.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

namespace {
const Vec4 kSky{0.11f, 0.33f, 0.62f, 1.f};
const Vec4 kSkyLow{0.36f, 0.62f, 0.86f, 1.f};
const Vec4 kMuted{0.78f, 0.83f, 0.95f, 1.f};

// A label with this scene's defaults, white and bold, and without the outline the shop and skins
// titles have.
engine::UITextLabel& Text(SceneObject& parent, const char* name, const Place& place, std::string text, float size,
                          Vec4 color = Palette::White, engine::FontFace face = engine::FontFace::Bold) {
    return engine::UIBuild::Label(parent, name, place, std::move(text), size, face, color);
}

// Keeps a label subscribed to a text event for as long as the label lives.
class TextBinding : public engine::Component {
public:
    engine::Subscription subscription;
};

// Sends the event's texts to the label. The subscription is stored in a TextBinding on the label's
// own object, because as a local it would end with this call. BuildLogo uses it for the credits
// and BuildPrivacy for the age.
void Bind(engine::Event<const std::string&>& event, engine::UITextLabel& label) {
    engine::Ref<engine::UITextLabel> ref = label;
    label.Owner().AddComponent<TextBinding>().subscription = event.Subscribe([ref](const std::string& text) {
        if (ref) ref->SetText(text);
    });
}

// Turns an action on the manager into a click handler. The manager is looked up at the click
// rather than captured while the view is built, so a click with no manager around does nothing.
template <class Fn>
auto Splash(Fn fn) {
    return [fn] {
        if (SplashManager* splash = SplashManager::Get.Get()) fn(*splash);
    };
}

// Sky fading into a lighter horizon over two rows of towers with lit
// windows: the city the run goes through, quiet behind the views. The sky is
// many thin bands, so it fades without a seam.
void BuildBackdrop(engine::World& world, bool tv) {
    SceneObject& canvas = engine::UIBuild::Canvas(world, "SplashBackdrop", -10);
    const float width = tv ? 1280.f : 540.f;
    const float height = tv ? 720.f : 960.f;
    constexpr int kBands = 48;
    for (int i = 0; i < kBands; ++i) {
        // From the top down: deep blue, easing into the pale horizon low down.
        const float t = static_cast<float>(i) / static_cast<float>(kBands - 1);
        const float k = t * t * (3.f - 2.f * t);
        const Vec4 colour = kSky + (kSkyLow - kSky) * k;
        const float bandH = height / static_cast<float>(kBands);
        // Each band reaches a pixel into the next, so no gap ever shows between them.
        engine::UIBuild::Image(canvas, "Sky", Place{{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -bandH * static_cast<float>(i)}, {0.f, bandH + 1.f}},
                               {}, Vec4(colour.r, colour.g, colour.b, 1.f))
            .raycastTarget = false;
    }
    // A low sun behind the city.
    engine::UIBuild::Image(canvas, "Sun", Place::At({0.5f, 0.f}, {tv ? 300.f : 120.f, tv ? 230.f : 290.f}, {150.f, 150.f}),
                           "circle", Vec4(1.f, 0.86f, 0.55f, 0.85f))
        .raycastTarget = false;
    const float street = 72.f;
    // Two rows of towers standing on the street: a paler far row, a darker near one.
    for (int row = 0; row < 2; ++row) {
        const int towers = (tv ? 16 : 7) + row * 3;
        const float w = width / static_cast<float>(towers);
        for (int i = 0; i < towers; ++i) {
            const float h = (row == 0 ? 150.f : 70.f) + static_cast<float>((i * 37 + row * 11) % 5) * 30.f;
            const float shade = row == 0 ? 0.26f : 0.14f + static_cast<float>(i % 3) * 0.02f;
            const float x = w * static_cast<float>(i) + 4.f;
            engine::UIBuild::Image(canvas, "Tower", Place::At({0.f, 0.f}, {x, street}, {w - 8.f, h}), {},
                                   Vec4(shade, shade + 0.08f, shade + 0.26f, 1.f))
                .raycastTarget = false;
            // A few lit windows, in a pattern of their own per tower.
            for (float wy = street + 18.f; wy < street + h - 16.f; wy += 26.f) {
                for (float wx = x + 8.f; wx < x + w - 20.f; wx += 16.f) {
                    const int lit = static_cast<int>(wx * 7.f + wy * 3.f + static_cast<float>(row) * 5.f) % 7;
                    if (lit > 1) continue;
                    engine::UIBuild::Image(canvas, "Window", Place::At({0.f, 0.f}, {wx, wy}, {7.f, 9.f}), {},
                                           Vec4(1.f, 0.85f, 0.45f, row == 0 ? 0.55f : 0.85f))
                        .raycastTarget = false;
                }
            }
        }
    }
    engine::UIBuild::Image(canvas, "Street", Place::At({0.f, 0.f}, {0.f, 0.f}, {width, street}), {},
                           Vec4(0.06f, 0.08f, 0.17f, 1.f))
        .raycastTarget = false;
    engine::UIBuild::Image(canvas, "Line", Place::At({0.f, 0.f}, {0.f, street - 6.f}, {width, 4.f}), {}, Palette::Orange)
        .raycastTarget = false;
}

// The stepper's signs drawn as bars, as large and as heavy as the age beside them.
void StepperSign(UIButton& button, bool plus) {
    SceneObject* content = button.Owner().Find("Content");
    SceneObject& at = content ? *content : button.Owner();
    if (SceneObject* label = at.Find("Label")) label->SetActive(false);
    engine::UIBuild::Image(at, "Bar", Place::Center({40.f, 9.f}), {}, Palette::White).raycastTarget = false;
    if (plus) engine::UIBuild::Image(at, "Upright", Place::Center({9.f, 40.f}), {}, Palette::White).raycastTarget = false;
}

UIView& BuildLogo(engine::World& world, Constants& constants, bool tv) {
    UIView& view = UIKit::View(world, "LogoView", 0);
    SceneObject& root = view.Owner();
    // The wordmark as the menu's title is set, scaled up: white letters in a
    // navy outline over a soft drop shadow, the outline and shadow grown with
    // the size so they read as heavy as the menu's.
    engine::UITextLabel& title =
        UIKit::Title(root, "Title", Place::Center({520.f, 150.f}, {0.f, tv ? 70.f : 120.f}), "PIBBET", 128.f);
    title.outlineWidth = 5.f;
    title.shadowOffset = Vec2(0.f, -8.f);
    title.shadowColor = Vec4(0.02f, 0.04f, 0.12f, 0.45f);
    // The tagline on an orange ribbon with a darker lower edge, as the
    // game's main buttons are drawn.
    SceneObject& ribbon = engine::UIBuild::Rect(root, "Tagline", Place::Center({300.f, 54.f}, {0.f, tv ? -14.f : 26.f}));
    UIKit::Panel(ribbon, "Edge", Place::Fill({0.f, -6.f, 0.f, 6.f}), Palette::OrangeEdge).raycastTarget = false;
    UIKit::Panel(ribbon, "Face", Place::Fill(), Palette::Orange).raycastTarget = false;
    engine::UITextLabel& tagline = Text(ribbon, "Label", Place::Fill(), "RUN THE CITY", UIKit::kBody);
    tagline.outlineWidth = 2.f;
    tagline.outlineColor = Vec4(0.45f, 0.18f, 0.02f, 0.9f);
    Text(root, "Loading", Place::Center({400.f, 32.f}, {0.f, tv ? -66.f : -26.f}), "Loading...", UIKit::kSmall,
         kMuted, engine::FontFace::Regular);
    engine::UITextLabel& credits = Text(root, "Credits", Place::At({0.5f, 0.f}, {0.f, 30.f}, {500.f, 28.f}), "",
                                        UIKit::kSmall, kMuted, engine::FontFace::Regular);
    Bind(constants.SetCredits, credits);
    return view;
}

UIView& BuildPrivacy(engine::World& world, SplashManager& splash, bool tv) {
    UIView& view = UIKit::View(world, "PrivacyView", 10);
    SceneObject& root = view.Owner();
    engine::UIImage& veil =
        engine::UIBuild::Image(root, "Veil", Place::Fill(), {}, Vec4(0.02f, 0.03f, 0.08f, 0.45f));
    veil.raycastTarget = true;
    const Vec2 panelSize = tv ? Vec2(760.f, 620.f) : Vec2(492.f, 780.f);
    SceneObject& p = UIKit::Panel(root, "Panel", Place::Center(panelSize), Vec4(0.106f, 0.129f, 0.251f, 0.97f)).Owner();
    const float top = panelSize.y * 0.5f;

    // A badge on the panel's top edge: this is about the player's data.
    UIKit::Icon(p, "BadgeDisc", Place::Center({72.f, 72.f}, {0.f, top + 4.f}), "circle", Palette::Teal).raycastTarget = false;
    UIKit::Icon(p, "Badge", Place::Center({40.f, 40.f}, {0.f, top + 4.f}), "lock", Palette::White).raycastTarget = false;
    UIKit::Title(p, "Title", Place::Center({460.f, 64.f}, {0.f, top - 66.f}), "WELCOME", 52.f);
    // The text and the age sit in boxes of their own, as the game over's sections do.
    UIKit::Panel(p, "TextBack", Place::Center({panelSize.x - 36.f, tv ? 84.f : 120.f}, {0.f, top - (tv ? 160.f : 190.f)}),
                 Vec4(0.06f, 0.08f, 0.18f, 0.8f))
        .raycastTarget = false;
    engine::UITextLabel& body =
        Text(p, "Text", Place::Center({panelSize.x - 60.f, tv ? 100.f : 170.f}, {0.f, top - (tv ? 160.f : 190.f)}),
             "Pibbet keeps your progress, settings and a play record on this device only. "
             "Tell us your age so the game treats your data the right way.",
             UIKit::kSmall + 2.f, Palette::White, engine::FontFace::Regular);
    body.wrap = true;

    const float ageY = tv ? -10.f : top - 360.f;
    UIKit::Panel(p, "AgeBox", Place::Center({panelSize.x - 36.f, tv ? 172.f : 160.f}, {0.f, ageY + (tv ? 22.f : 20.f)}), Vec4(0.06f, 0.08f, 0.18f, 0.8f))
        .raycastTarget = false;
    Text(p, "AgeCaption", Place::Center({300.f, 32.f}, {0.f, ageY + 78.f}), "YOUR AGE", UIKit::kBody, Palette::Gold);
    UIButton& minus = UIKit::Button(p, "AgeDownButton", Place::Center({96.f, 96.f}, {-140.f, ageY}), "-",
                                    Palette::Navy, Palette::NavyEdge);
    minus.BindClick(Splash([](SplashManager& s) { s.PrivacyViewOnClickStepper(-1); }));
    StepperSign(minus, false);
    UIKit::Panel(p, "AgeBack", Place::Center({150.f, 96.f}, {0.f, ageY}), Vec4(0.04f, 0.05f, 0.13f, 0.95f))
        .raycastTarget = false;
    engine::UITextLabel& ageLabel = Text(p, "Age", Place::Center({150.f, 96.f}, {0.f, ageY}), "16", 56.f);
    Bind(splash.UpdateAgeText, ageLabel);
    UIButton& plus = UIKit::Button(p, "AgeUpButton", Place::Center({96.f, 96.f}, {140.f, ageY}), "+", Palette::Navy,
                                   Palette::NavyEdge);
    plus.BindClick(Splash([](SplashManager& s) { s.PrivacyViewOnClickStepper(1); }));
    StepperSign(plus, true);

    const float linksY = tv ? -120.f : -top + 250.f;
    UIButton& privacy = UIKit::Button(p, "PrivacyButton", Place::Center({210.f, 72.f}, {-115.f, linksY}),
                                      "Privacy", Palette::Navy, Palette::NavyEdge);
    privacy.BindClick(Splash([](SplashManager& s) { s.PrivacyViewOnClickPrivacyPolicy(); }));
    UIButton& terms = UIKit::Button(p, "TermsButton", Place::Center({210.f, 72.f}, {115.f, linksY}), "Terms",
                                    Palette::Navy, Palette::NavyEdge);
    terms.BindClick(Splash([](SplashManager& s) { s.PrivacyViewOnClickTermsService(); }));

    UIButton& agree =
        UIKit::Button(p, "AgreeButton", Place::Center({320.f, 104.f}, {0.f, -top + (tv ? 80.f : 110.f)}), "I AGREE");
    agree.BindClick(Splash([](SplashManager& s) { s.PrivacyViewOnClickAgree(); }));
    view.SetSelectedObject = agree.Owner();
    return view;
}
}  // namespace

void BuildSplashScene(engine::World& world, const SplashOptions& options) {
    const bool tv = engine::Application::Get().tvDevice;
    UIKit::RegisterReticle();
    UIKit::EnsureEventSystem(world);
    BuildBackdrop(world, tv);
    // The manager and the constants come before the views, because BuildLogo subscribes to
    // `constants.SetCredits` and BuildPrivacy to `splash.UpdateAgeText`.
    SceneObject& managerObject = world.CreateObject("SplashManager");
    SplashManager& splash = managerObject.AddComponent<SplashManager>();
    Constants& constants = managerObject.AddComponent<Constants>();
    splash.ViewLogo = BuildLogo(world, constants, tv);
    splash.ViewPrivacy = BuildPrivacy(world, splash, tv);
    // Copied out of the const options, not moved, so the same options can build the scene again.
    splash.preload = options.preload;
    splash.privacyPolicyUrl = options.privacyPolicyUrl;
    splash.termsServiceUrl = options.termsServiceUrl;
}

}  // namespace Tarnwick
