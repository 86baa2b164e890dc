// The screens the UI manager routes between, built with the interface kit:
// main menu, settings (with the data reset's confirmation), quit
// confirmation, pause, revive offer, game over, new-best banner, reward,
// shop and skins. Every control's handler is bound
// here. Each view is a canvas under "UI" named after its field, and its
// controls carry plain names, so scripts click "MainMenuView/PlayButton".

#include "access/AccessBuild.h"
#include "access/AccessPage.h"
#include "app/InterfaceNames.h"
#include "app/SceneBuilders.h"
#include "character/CameraMenuFraming.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Canvas.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/pool/Pool.h"
#include "platform/services/Advertising.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "platform/ui/UIToggle.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "screens/AdsDisplayer.h"
#include "screens/SaveMe.h"
#include "screens/ToastManager.h"
#include "screens/UIGameOverHelper.h"
#include "screens/ViewReward.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

namespace {
// Sort order shared by the views made through Screen and by the access page. The banner takes a
// higher order of its own, since it is laid out to show at the same time as the game-over panel.
constexpr int kScreensSortOrder = 10;
constexpr int kBannerSortOrder = 40;

// A handler of the UI manager, looked up when clicked (the manager is the
// scene's single instance).
template <class Fn>
auto Ui(Fn fn) {
    // Only the member pointer is captured, so building a screen never ties a button to one manager
    // object. A click that finds no manager does nothing. `fn` has to be a GameUIManager method
    // that takes no arguments.
    return [fn] {
        if (GameUIManager* ui = GameUIManager::Get.Get()) (ui->*fn)();
    };
}

// Puts a full view under `ui` at the common screen order. The new-best banner skips this helper
// because it needs its own order.
UIView& Screen(engine::World& world, SceneObject& ui, const char* name) {
    UIView& view = UIKit::View(world, name, kScreensSortOrder, &ui);
    return view;
}

// A dark veil over the scene behind a dialog, so the panel reads clearly.
void Veil(SceneObject& parent, float alpha = 0.55f) {
    // Stretches over the whole parent and takes pointer hits, so a click beside the panel does not
    // reach what lies behind. Callers add it before their panel, which keeps the panel's own
    // controls on top of it.
    engine::UIImage& veil = engine::UIBuild::Image(parent, "Veil", Place::Fill(), {}, Vec4(0.02f, 0.03f, 0.08f, alpha));
    veil.raycastTarget = true;
}

UIButton& BackButton(SceneObject& parent, void (GameUIManager::*handler)()) {
    // Sits in the parent's top left corner, 20 units in from both edges. The handler goes through
    // Ui, so it too is looked up at the click.
    UIButton& back = UIKit::IconButton(parent, "BackButton", Place::At({0.f, 1.f}, {20.f, -20.f}, {84.f, 84.f}),
                                       "arrow_left");
    back.BindClick(Ui(handler));
    return back;
}

engine::UITextLabel& Text(SceneObject& parent, const char* name, const Place& place, std::string text, float size,
                          Vec4 color = Palette::White, engine::FontFace face = engine::FontFace::Bold) {
    return engine::UIBuild::Label(parent, name, place, std::move(text), size, face, color);
}

// A counter with an icon at its left: "[coin] 1234".
engine::UITextLabel& Counter(SceneObject& parent, const char* name, const Place& place, const char* icon, Vec4 tint) {
    // Returns the number's label and not the row, so a caller who wants the row has to go through
    // the label's parent. The layout follows from the height: at 52 the icon is 40 square and
    // spans 8 to 48 from the left, and the number's box starts at 56.
    SceneObject& row = engine::UIBuild::Rect(parent, name, place);
    // The pill is only a backdrop, so it lets pointer hits through.
    UIKit::Panel(row, "Back", Place::Fill(), Vec4(0.06f, 0.08f, 0.18f, 0.75f)).raycastTarget = false;
    UIKit::Icon(row, "Icon", Place::At({0.f, 0.5f}, {8.f, 0.f}, {place.size.y - 12.f, place.size.y - 12.f}), icon, tint);
    engine::UITextLabel& value = Text(row, "Value", Place::Fill({place.size.y + 4.f, 0.f, 14.f, 0.f}), "0", UIKit::kBody);
    value.alignment = engine::UITextLabel::HAlign::Right;
    return value;
}

// A label that mirrors a world variable's value.
class VariableLabel : public engine::Component {
public:
    engine::Ref<WorldFloat> variable;
    engine::Ref<engine::UITextLabel> label;

protected:
    void OnUpdate() override {
        // Polls the variable on each update instead of being told of changes. With either
        // reference empty the label keeps the text it was built with.
        if (!variable || !label) return;
        // The cast drops the fraction, so 12.9 shows as 12.
        const int v = static_cast<int>(variable->GetValue());
        // The text is set only when the whole number changes, which spares the label needless
        // rebuilding while the value stands still.
        if (v == m_Shown) return;
        m_Shown = v;
        label->SetText(std::to_string(v));
    }

private:
    // No total of zero or more equals -1, so the first update writes the label even when the value
    // is 0.
    int m_Shown = -1;
};

// A counter with a word after its icon, for two counters of one kind side
// by side: "[coin] THIS RUN 12", "[coin] TOTAL 1234".
engine::UITextLabel& CaptionedCounter(SceneObject& parent, const char* name, const Place& place, const char* icon,
                                      Vec4 tint, const char* caption) {
    // Counter makes the row, and the word is then added to that same row, found as the parent of
    // the number's object. Word and number share nearly the same box, one aligned left and one
    // right, so the row must be wide enough for both. At 260 by 56 the box runs from about 58 to
    // 246.
    engine::UITextLabel& value = Counter(parent, name, place, icon, tint);
    engine::UITextLabel& word = Text(value.Owner().Parent() ? *value.Owner().Parent() : parent, "Caption",
                                     Place::Fill({place.size.y + 2.f, 0.f, 14.f, 0.f}), caption, UIKit::kSmall,
                                     Vec4(0.8f, 0.84f, 0.95f, 1.f));
    word.alignment = engine::UITextLabel::HAlign::Left;
    return value;
}

// Attaches the mirror to the label's own object, so it goes away together with the label. A null
// `variable` leaves the label's text as it is.
void BindVariable(engine::UITextLabel& label, WorldFloat* variable) {
    auto& mirror = label.Owner().AddComponent<VariableLabel>();
    mirror.variable = variable;
    mirror.label = label;
}

// Reads scene.game without a check, so the run controller has to be built first. The heights
// worked out here are also handed to the menu camera, so moving the title, the best score or Play
// moves the runner's frame with them.
void BuildMainMenu(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    const bool tv = engine::Application::Get().tvDevice;
    UIView& view = Screen(scene.world, ui, "MainMenuView");
    SceneObject& root = view.Owner();
    manager.mainMenuView = view;

    // A TV gets wider margins, as its picture may be cropped at the edges.
    const Vec2 margin = tv ? Vec2(64.f, 36.f) : Vec2(20.f, 20.f);
    UIButton& quit = UIKit::IconButton(root, "QuitButton", Place::At({0.f, 1.f}, {margin.x, -margin.y}, {84.f, 84.f}),
                                       "close");
    quit.BindClick(Ui(&GameUIManager::MainMenuViewOnClickBack));
    UIButton& settings = UIKit::IconButton(
        root, "SettingsButton", Place::At({1.f, 1.f}, {-margin.x, -margin.y}, {84.f, 84.f}), "gear");
    settings.BindClick(Ui(&GameUIManager::MainMenuViewOnClickSettings));

    // The two counters are 156 wide with centres at -84 and 84, so they span -162 to -6 and 6 to
    // 162 and leave a gap of 12 at the middle.
    engine::UITextLabel& coins =
        Counter(root, "Coins", Place::At({0.5f, 1.f}, {-84.f, -margin.y - 16.f}, {156.f, 52.f}), "coin", Palette::Gold);
    BindVariable(coins, scene.coins);
    engine::UITextLabel& keys =
        Counter(root, "Keys", Place::At({0.5f, 1.f}, {84.f, -margin.y - 16.f}, {156.f, 52.f}), "key", Palette::Teal);
    BindVariable(keys, scene.game->Keys.Get());

    // Heading at the top, controls at the bottom, and the band between them
    // left free for the runner: the menu camera frames it there. On a TV the
    // shop and skins buttons flank Play in one row, as a landscape screen has
    // width to spare and little height.
    const float titleY = tv ? 112.f : 150.f;
    // Distance of the best score from the top edge: 254 on a phone and 216 on a TV. The camera's
    // band below starts from the same value.
    const float bestY = titleY + 104.f;
    UIKit::Title(root, "Title", Place::At({0.5f, 1.f}, {0.f, -titleY}, {520.f, 110.f}), "PIBBET", 96.f);
    engine::SceneObject& bestRow =
        engine::UIBuild::Rect(root, "Best", Place::At({0.5f, 1.f}, {0.f, -bestY}, {360.f, 40.f}));
    // The caption's box ends at the middle of the 360 wide row, aligned right, and the number's
    // begins at 196, aligned left. The pair therefore stays centred with a gap of 16 however many
    // digits there are.
    engine::UITextLabel& caption = UIKit::Title(bestRow, "Caption", Place::Fill({0.f, 0.f, 180.f, 0.f}), "BEST", UIKit::kBody);
    caption.color = Palette::Gold;
    caption.alignment = engine::UITextLabel::HAlign::Right;
    engine::UITextLabel& best = UIKit::Title(bestRow, "Value", Place::Fill({196.f, 0.f, 0.f, 0.f}), "0", UIKit::kBody);
    best.alignment = engine::UITextLabel::HAlign::Left;
    BindVariable(best, scene.game->BestScore.Get());

    // Captions sit under the icon buttons, inside the TV's safe margin.
    const float captionY = tv ? 36.f : 24.f;
    const float rowY = captionY + 30.f;
    // On a phone the row starts at 54 and its 96 high buttons end at 150, so Play at 174 clears
    // them by 24. On a TV Play shares the row's height of 66.
    const float playY = tv ? rowY : rowY + 120.f;
    const float playHeight = tv ? 100.f : 110.f;
    UIButton& play = UIKit::Button(root, "PlayButton", Place::At({0.5f, 0.f}, {0.f, playY}, {320.f, playHeight}), "PLAY");
    play.BindClick(Ui(&GameUIManager::MainMenuViewOnClickStartGame));
    // Relies on UIKit::Button giving its object a child named "Label"; the check covers only the
    // text component on it.
    if (engine::UITextLabel* label = play.Owner().Find("Label")->GetComponent<engine::UITextLabel>()) {
        label->fontSize = 52.f;
    }
    // The control that keyboard, remote or gamepad focus begins on when the view opens.
    view.SetSelectedObject = play.Owner();
    // The framing is optional: without a menu camera, or without the component on it, the step is
    // skipped. The cameras must therefore exist before the screens for the band to be set.
    if (auto* framing = scene.game->VirtualCameraMenu ? scene.game->VirtualCameraMenu->Owner().GetComponent<CameraMenuFraming>() : nullptr) {
        framing->canvas = root.GetComponent<engine::Canvas>();
        constexpr float kGap = 12.f;
        // Both edges are measured inward from their own side of the canvas, to the far edge of the
        // nearest control plus the gap. On a phone that gives 254 + 40 + 12 = 306 from the top and
        // 174 + 110 + 12 = 296 from the bottom; on a TV 268 and 178.
        framing->bandTop = bestY + 40.f + kGap;
        framing->bandBottom = playY + playHeight + kGap;
    }

    // Shop, skins and the free reward: under Play on a phone, beside it on a TV.
    struct Entry {
        const char* name;
        const char* icon;
        const char* caption;
        // Null marks an entry whose click is bound by another builder.
        void (GameUIManager::*handler)();
    };
    const Entry row[] = {
        {"ShopButton", "shop", "Shop", &GameUIManager::MainMenuViewOnClickShop},
        {"SkinsButton", "skins", "Skins", &GameUIManager::MainMenuViewOnClickSkins},
        // The free keys come through the daily reward's own button behaviour.
        {"FreeRewardButton", "video", "Free", nullptr},
    };
    // On a phone the spacing of 130 equals the caption width, so neighbouring captions touch but
    // do not overlap. On a TV, Play reaches from -160 to 160 and the nearest buttons start at 252
    // on either side. Order and count must match `row`.
    const float rowX[3] = {tv ? -430.f : -130.f, tv ? -300.f : 0.f, tv ? 300.f : 130.f};
    for (int i = 0; i < 3; ++i) {
        const float x = rowX[i];
        UIButton& b = UIKit::IconButton(root, row[i].name, Place::At({0.5f, 0.f}, {x, rowY}, {96.f, 96.f}), row[i].icon,
                                        i == 2 ? Palette::Teal : Palette::Navy,
                                        i == 2 ? Vec4(0.1f, 0.5f, 0.48f, 1.f) : Palette::NavyEdge);
        // BuildDailyRewardButton binds the free button itself, so it gets no handler from the UI
        // manager here.
        if (row[i].handler) b.BindClick(Ui(row[i].handler));
        else BuildDailyRewardButton(b);
        // The caption hangs off the root and not the button, 28 high and just below it: on a phone
        // it spans 22 to 50 while the button starts at 54.
        UIKit::Title(root, "Caption", Place::At({0.5f, 0.f}, {x, captionY - 2.f}, {130.f, 28.f}), row[i].caption,
                     UIKit::kSmall);
    }
}

// Builds the panel first and the reset question after it, under the same root, so the question
// lies on top. The reset button only asks; the data goes when "ResetYesButton" is clicked.
void BuildSettings(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    UIView& view = Screen(scene.world, ui, "OptionsView");
    SceneObject& root = view.Owner();
    manager.optionsView = view;
    Veil(root);
    engine::UIImage& panel = UIKit::Panel(root, "Panel", Place::Center({480.f, 640.f}));
    SceneObject& p = panel.Owner();
    UIKit::Title(p, "Title", Place::At({0.5f, 1.f}, {0.f, -60.f}, {300.f, 70.f}), "Settings", 52.f);
    BackButton(p, &GameUIManager::SettingsViewOnClickBack);

    engine::UIToggle& music = UIKit::Toggle(p, "MusicToggle", Place::At({0.5f, 1.f}, {0.f, -150.f}, {420.f, 72.f}), "Music");
    // Ui cannot serve here because a toggle passes its new state along, so the manager is looked
    // up by hand, again at the moment of the change.
    music.BindValueChanged([](bool on) {
        if (GameUIManager* m = GameUIManager::Get.Get()) m->SoundMusicToggle(on);
    });
    engine::UIToggle& effects =
        UIKit::Toggle(p, "SoundEffectsToggle", Place::At({0.5f, 1.f}, {0.f, -234.f}, {420.f, 72.f}), "Sound effects");
    effects.BindValueChanged([](bool on) {
        if (GameUIManager* m = GameUIManager::Get.Get()) m->SoundEffectsToggle(on);
    });
    engine::UIToggle& fps = UIKit::Toggle(p, "Fps60Toggle", Place::At({0.5f, 1.f}, {0.f, -318.f}, {420.f, 72.f}), "60 FPS");
    fps.BindValueChanged([](bool on) {
        if (GameUIManager* m = GameUIManager::Get.Get()) m->Toggle60Fps(on);
    });
    // The second page: controls, motion, seeing, hearing, pace and display.
    UIButton& more = UIKit::IconButton(p, "MoreSettingsButton", Place::At({1.f, 1.f}, {-20.f, -20.f}, {84.f, 84.f}),
                                       "gear");
    // Both the manager and the page are checked before anything is hidden. Hiding first and then
    // finding no page would leave the player with no view at all.
    more.BindClick([] {
        GameUIManager* m = GameUIManager::Get.Get();
        AccessPage* page = AccessPage::Get.Get();
        if (!m || !page) return;
        m->HideAllViews();
        page->Open();
    });
    // The pause view has sound toggles of its own, kept in separate manager fields, so both pairs
    // have to be considered when a sound setting changes.
    manager.toggleMusic = music;
    manager.toggleSoundEffects = effects;
    manager.toggle60Fps = fps;
    view.SetSelectedObject = music.Owner();

    UIButton& reset = UIKit::Button(p, "ResetDataButton", Place::At({0.5f, 0.f}, {0.f, 150.f}, {300.f, 80.f}),
                                    "Reset data", Palette::Red, Vec4(0.6f, 0.12f, 0.1f, 1.f));
    reset.BindClick(Ui(&GameUIManager::SettingsViewAskResetData));
    UIButton& privacy = UIKit::Button(p, "PrivacyButton", Place::At({0.5f, 0.f}, {-105.f, 52.f}, {196.f, 72.f}),
                                      "Privacy", Palette::Navy, Palette::NavyEdge);
    privacy.BindClick(Ui(&GameUIManager::SettingsViewOnClickPrivacy));
    UIButton& terms = UIKit::Button(p, "TermsButton", Place::At({0.5f, 0.f}, {105.f, 52.f}, {196.f, 72.f}), "Terms",
                                    Palette::Navy, Palette::NavyEdge);
    terms.BindClick(Ui(&GameUIManager::SettingsViewOnClickTerms));
    Text(p, "Version", Place::At({0.5f, 0.f}, {0.f, 14.f}, {300.f, 24.f}), "Version " + engine::Application::Version(),
         UIKit::kSmall, Vec4(0.7f, 0.74f, 0.86f, 1.f), engine::FontFace::Regular);
    // These two buttons are narrower than the usual ones, so their labels drop to body size.
    for (UIButton* b : {&privacy, &terms}) {
        if (auto* l = b->Owner().Find("Label")->GetComponent<engine::UITextLabel>()) l->fontSize = UIKit::kBody;
    }

    // The confirmation covers the panel until answered.
    SceneObject& confirm = engine::UIBuild::Rect(root, "ResetConfirm", Place::Fill());
    Veil(confirm, 0.6f);
    engine::UIImage& box = UIKit::Panel(confirm, "Box", Place::Center({460.f, 320.f}), Vec4(0.13f, 0.16f, 0.3f, 1.f));
    UIKit::Title(box.Owner(), "Title", Place::At({0.5f, 1.f}, {0.f, -28.f}, {420.f, 56.f}), "Reset data?", 44.f);
    Text(box.Owner(), "Question", Place::At({0.5f, 1.f}, {0.f, -96.f}, {420.f, 80.f}),
         "Coins, keys and the best score\nare gone for good.", UIKit::kBody,
         Vec4(0.85f, 0.88f, 0.96f, 1.f), engine::FontFace::Regular);
    UIButton& yes = UIKit::Button(box.Owner(), "ResetYesButton", Place::At({0.5f, 0.f}, {-100.f, 40.f}, {180.f, 80.f}),
                                  "Reset", Palette::Red, Vec4(0.6f, 0.12f, 0.1f, 1.f));
    yes.BindClick(Ui(&GameUIManager::SettingsViewResetData));
    UIButton& no = UIKit::Button(box.Owner(), "ResetNoButton", Place::At({0.5f, 0.f}, {100.f, 40.f}, {180.f, 80.f}),
                                 "Keep");
    no.BindClick(Ui(&GameUIManager::SettingsViewCancelResetData));
    // Built switched off, so opening the settings does not raise the question. The manager
    // receives the object below and its handlers answer the buttons.
    confirm.SetActive(false);
    // While the question is up, the selection and the arrows stay on it,
    // starting on the harmless answer.
    confirm.AddComponent<engine::ModalScope>().firstSelected = no.Owner();
    manager.resetConfirmation = confirm;
}

// Focus starts on "Stay", so a stray confirm press does not end the game.
void BuildQuit(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    UIView& view = Screen(scene.world, ui, "QuitGameView");
    manager.quitGameView = view;
    Veil(view.Owner());
    engine::UIImage& panel = UIKit::Panel(view.Owner(), "Panel", Place::Center({460.f, 340.f}));
    UIKit::Title(panel.Owner(), "Title", Place::At({0.5f, 1.f}, {0.f, -70.f}, {420.f, 70.f}), "Leave Pibbet?", 48.f);
    Text(panel.Owner(), "Body", Place::At({0.5f, 1.f}, {0.f, -140.f}, {400.f, 40.f}), "Your coins are saved.",
         UIKit::kBody, Vec4(0.8f, 0.84f, 0.95f, 1.f), engine::FontFace::Regular);
    UIButton& yes = UIKit::Button(panel.Owner(), "YesButton", Place::At({0.5f, 0.f}, {-105.f, 70.f}, {190.f, 88.f}),
                                  "Quit", Palette::Navy, Palette::NavyEdge);
    yes.BindClick(Ui(&GameUIManager::QuitGameViewOnClickYes));
    UIButton& no = UIKit::Button(panel.Owner(), "NoButton", Place::At({0.5f, 0.f}, {105.f, 70.f}, {190.f, 88.f}), "Stay");
    no.BindClick(Ui(&GameUIManager::QuitGameViewOnClickNo));
    view.SetSelectedObject = no.Owner();
}

// The pause menu repeats the two sound switches as icons, and they call the same manager methods
// as the ones in the settings.
void BuildPause(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    UIView& view = Screen(scene.world, ui, "PauseView");
    manager.pauseView = view;
    Veil(view.Owner());
    engine::UIImage& panel = UIKit::Panel(view.Owner(), "Panel", Place::Center({440.f, 520.f}));
    SceneObject& p = panel.Owner();
    UIKit::Title(p, "Title", Place::At({0.5f, 1.f}, {0.f, -70.f}, {400.f, 80.f}), "Paused");
    UIButton& resume = UIKit::Button(p, "ResumeButton", Place::At({0.5f, 1.f}, {0.f, -200.f}, {340.f, 120.f}), "RESUME");
    resume.BindClick(Ui(&GameUIManager::PauseViewOnClickResume));
    if (auto* l = resume.Owner().Find("Label")->GetComponent<engine::UITextLabel>()) l->fontSize = 48.f;
    view.SetSelectedObject = resume.Owner();
    UIButton& home = UIKit::IconButton(p, "HomeButton", Place::At({0.5f, 0.f}, {-120.f, 60.f}, {96.f, 96.f}), "home");
    home.BindClick(Ui(&GameUIManager::PauseViewOnClickExitGame));
    engine::UIToggle& music =
        UIKit::IconToggle(p, "MusicToggle", Place::At({0.5f, 0.f}, {0.f, 60.f}, {96.f, 96.f}), "music", "music_off");
    music.BindValueChanged([](bool on) {
        if (GameUIManager* m = GameUIManager::Get.Get()) m->SoundMusicToggle(on);
    });
    engine::UIToggle& effects =
        UIKit::IconToggle(p, "SoundEffectsToggle", Place::At({0.5f, 0.f}, {120.f, 60.f}, {96.f, 96.f}), "sound", "sound_off");
    effects.BindValueChanged([](bool on) {
        if (GameUIManager* m = GameUIManager::Get.Get()) m->SoundEffectsToggle(on);
    });
    manager.pauseToggleMusic = music;
    manager.pauseToggleSoundEffects = effects;
}

// A clock face drawn from the kit's shapes: a white disc, a navy rim and two hands.
SceneObject& ClockFace(SceneObject& parent, const Place& place) {
    // All parts are children of one object, so whoever holds the returned clock can scale or turn
    // the face and hands together.
    SceneObject& clock = engine::UIBuild::Rect(parent, "Clock", place);
    UIKit::Icon(clock, "Rim", Place::Fill(), "circle", Palette::NavyEdge);
    UIKit::Icon(clock, "Face", Place::Fill({6.f, 6.f, 6.f, 6.f}), "circle", Palette::White);
    // The hands are placed by their centres, in shares of the radius. At 96 wide the radius is 48:
    // the hour hand is 24 long, centred 10.56 above the middle, so it runs from -1.44 to 22.56.
    // The minute hand starts at the same -1.44 to the left, so the two cross at the centre.
    const float r = place.size.x * 0.5f;
    engine::UIBuild::Image(clock, "Hour", Place::At({0.5f, 0.5f}, {0.f, r * 0.22f}, {6.f, r * 0.5f}), {},
                           Palette::Navy).raycastTarget = false;
    engine::UIBuild::Image(clock, "Minute", Place::At({0.5f, 0.5f}, {r * 0.28f, 0.f}, {r * 0.62f, 5.f}), {},
                           Palette::Red).raycastTarget = false;
    return clock;
}

// Builds the controls first, then adds SaveMe and hands them over, and binds the three buttons
// last because their handlers need that component. Needs scene.game for the key count.
void BuildSaveMe(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    UIView& view = Screen(scene.world, ui, "SaveMeView");
    manager.saveMeView = view;
    Veil(view.Owner(), 0.45f);
    engine::UIImage& panel = UIKit::Panel(view.Owner(), "Panel", Place::Center({460.f, 660.f}));
    SceneObject& p = panel.Owner();
    UIKit::Title(p, "Title", Place::At({0.5f, 1.f}, {0.f, -50.f}, {400.f, 80.f}), "Save me!");
    UIButton& close = UIKit::IconButton(p, "CloseButton", Place::At({1.f, 1.f}, {-14.f, -14.f}, {76.f, 76.f}), "close");

    // The radial timer round the pulsing clock.
    SceneObject& dial = engine::UIBuild::Rect(p, "Timer", Place::At({0.5f, 1.f}, {0.f, -140.f}, {176.f, 176.f}));
    UIKit::Icon(dial, "Track", Place::Fill(), "ring", Vec4(1.f, 1.f, 1.f, 0.15f));
    // Lies exactly over the faint track ring, so as the radial fill shrinks the track still shows
    // the full circle.
    engine::UIImage& fill = UIKit::Icon(dial, "Fill", Place::Fill(), "ring", Palette::Orange);
    fill.fillMethod = engine::UIImage::Fill::Radial;
    fill.preserveAspect = true;
    SceneObject& clock = ClockFace(dial, Place::Center({96.f, 96.f}));

    UIButton& keys = UIKit::Button(p, "UseKeysButton", Place::At({0.5f, 0.f}, {0.f, 176.f}, {360.f, 96.f}), "");
    // The icon and price are placed in the "Content" child that UIKit::Button provides, which has
    // to exist because it is used unchecked.
    SceneObject& keysContent = *keys.Owner().Find("Content");
    UIKit::Icon(keysContent, "KeyIcon", Place::At({0.5f, 0.5f}, {-60.f, 0.f}, {56.f, 56.f}), "key", Palette::White);
    engine::UITextLabel& price = Text(keysContent, "Price", Place::At({0.5f, 0.5f}, {30.f, 0.f}, {140.f, 60.f}), "1", 44.f);
    price.alignment = engine::UITextLabel::HAlign::Left;
    UIButton& video = UIKit::Button(p, "WatchVideoButton", Place::At({0.5f, 0.f}, {0.f, 64.f}, {360.f, 88.f}),
                                    "Free revive", Palette::Teal, Vec4(0.1f, 0.5f, 0.48f, 1.f));
    UIKit::Icon(*video.Owner().Find("Content"), "VideoIcon", Place::At({0.f, 0.5f}, {28.f, 0.f}, {44.f, 44.f}), "video");
    // Unlike the main menu's key counter this one is not bound to the variable; the label is
    // handed to SaveMe along with the key variable itself.
    engine::UITextLabel& held =
        Counter(p, "KeysHeld", Place::At({0.5f, 1.f}, {0.f, -326.f}, {150.f, 44.f}), "key", Palette::Teal);
    view.SetSelectedObject = keys.Owner();

    SaveMe& offer = view.Owner().AddComponent<SaveMe>();
    offer.ClockImage = clock;
    offer.labelKeysNeed = price;
    offer.labelCurrentKeys = held;
    offer.wait = fill;
    offer.View = view;
    offer.KeysWorldFloat = scene.game->Keys;
    offer.keysButton = keys;
    offer.videoButton = video;
    // The handlers hold a Ref and test it on each click, so a button that outlives the offer does
    // nothing.
    keys.BindClick([o = engine::Ref<SaveMe>(offer)] {
        if (o) o->OnClickKeyUse();
    });
    video.BindClick([o = engine::Ref<SaveMe>(offer)] {
        if (o) o->OnClickAd();
    });
    close.BindClick([o = engine::Ref<SaveMe>(offer)] {
        if (o) o->OnClickClose();
    });
}

// Two kinds of numbers meet here: the total mirrors the coin variable through BindVariable, while
// score, run coins and bonus amount are handed to UIGameOverHelper. They show "0" until something
// sets them.
void BuildGameOver(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    UIView& view = Screen(scene.world, ui, "GameOverView");
    manager.gameoverView = view;
    Veil(view.Owner(), 0.5f);
    engine::UIImage& panel = UIKit::Panel(view.Owner(), "Panel", Place::Center({480.f, 640.f}));
    SceneObject& p = panel.Owner();
    UIKit::Title(p, "Title", Place::At({0.5f, 1.f}, {0.f, -62.f}, {440.f, 80.f}), "Game Over");
    Text(p, "ScoreCaption", Place::At({0.5f, 1.f}, {0.f, -150.f}, {300.f, 30.f}), "SCORE", UIKit::kSmall, Palette::Gold);
    engine::UITextLabel& score = UIKit::Title(p, "Score", Place::At({0.5f, 1.f}, {0.f, -180.f}, {420.f, 80.f}), "0", 72.f);

    // The run's coins; the bank total they count into is the other pill, "TOTAL".
    engine::UITextLabel& collected = CaptionedCounter(
        p, "Collected", Place::At({0.5f, 1.f}, {0.f, -272.f}, {260.f, 56.f}), "coin", Palette::Gold, "THIS RUN");

    // The coin box: 500 more coins for a video, said in words.
    SceneObject& box = engine::UIBuild::Rect(p, "CoinBox", Place::At({0.5f, 1.f}, {0.f, -370.f}, {400.f, 96.f}));
    UIKit::Panel(box, "Back", Place::Fill(), Vec4(0.06f, 0.08f, 0.18f, 0.8f)).raycastTarget = false;
    UIKit::Icon(box, "Coins", Place::At({0.f, 0.5f}, {14.f, 0.f}, {64.f, 64.f}), "coin", Palette::Gold);
    Text(box, "Caption", Place::At({0.f, 1.f}, {90.f, -8.f}, {150.f, 26.f}), "VIDEO BONUS", UIKit::kSmall,
         Vec4(0.8f, 0.84f, 0.95f, 1.f))
        .alignment = engine::UITextLabel::HAlign::Left;
    engine::UITextLabel& coinbox = Text(box, "Amount", Place::At({0.f, 0.f}, {90.f, 8.f}, {130.f, 52.f}), "0", 40.f,
                                        Palette::Gold);
    coinbox.alignment = engine::UITextLabel::HAlign::Left;
    UIButton& more = UIKit::Button(box, "MoreCoinsButton", Place::At({1.f, 0.5f}, {-10.f, 0.f}, {160.f, 76.f}), "Watch",
                                   Palette::Teal, Vec4(0.1f, 0.5f, 0.48f, 1.f));
    UIKit::Icon(*more.Owner().Find("Content"), "VideoIcon", Place::At({0.f, 0.5f}, {10.f, 0.f}, {44.f, 44.f}), "video");
    if (auto* l = more.Owner().Find("Label")->GetComponent<engine::UITextLabel>()) {
        l->fontSize = UIKit::kBody;
        // Right alignment keeps the word clear of the video icon, which takes up 10 to 54 from the
        // left of a 160 wide button.
        l->alignment = engine::UITextLabel::HAlign::Right;
    }

    // Restart spans -70 to 190 and home -224 to -120, so both fit the panel's half width of 240
    // with 50 between them.
    UIButton& restart = UIKit::Button(p, "RestartButton", Place::At({0.5f, 0.f}, {60.f, 64.f}, {260.f, 104.f}), "AGAIN");
    restart.BindClick(Ui(&GameUIManager::GameoverViewOnClickRestart));
    UIButton& home = UIKit::IconButton(p, "HomeButton", Place::At({0.5f, 0.f}, {-172.f, 64.f}, {104.f, 104.f}), "home");
    home.BindClick(Ui(&GameUIManager::GameoverViewOnClickHome));
    view.SetSelectedObject = restart.Owner();

    // The coin total, which the run's coins count into.
    const bool tv = engine::Application::Get().tvDevice;
    // Belongs to the view and not the panel, so it stands outside the box: below it on a phone, at
    // the top left on a TV where height is short.
    engine::UITextLabel& total = CaptionedCounter(
        view.Owner(), "Total",
        tv ? Place::At({0.f, 1.f}, {64.f, -80.f}, {240.f, 56.f}) : Place::At({0.5f, 0.f}, {0.f, 64.f}, {240.f, 56.f}), "coin",
        Palette::Gold, "TOTAL");
    BindVariable(total, scene.coins);

    // The helper needs the labels made above, and the video button needs the helper, which is why
    // that button is bound last.
    UIGameOverHelper& helper = view.Owner().AddComponent<UIGameOverHelper>();
    helper.scoreLabel = score;
    helper.coinboxLabel = coinbox;
    helper.collectedCoinLabel = collected;
    helper.CoinsRef = scene.coins;
    helper.View = view;
    more.BindClick([h = engine::Ref<UIGameOverHelper>(helper)] {
        if (h) h->OnClickMoreCoinsAds();
    });
}

void BuildHighScore(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    // Calls UIKit::View directly to get the banner's higher sort order.
    UIView& view = UIKit::View(scene.world, "HighScoreView", kBannerSortOrder, &ui);
    manager.highscoreView = view;
    // Above the game-over panel in portrait; beside it on a wide screen.
    const bool tv = engine::Application::Get().tvDevice;
    // On a TV the banner hangs 80 below the top at the right, level with the coin total at the
    // left.
    const Place at = tv ? Place::At({1.f, 1.f}, {-64.f, -80.f}, {320.f, 126.f})
                        : Place::At({0.5f, 1.f}, {0.f, -20.f}, {440.f, 126.f});
    engine::UIImage& banner = UIKit::Panel(view.Owner(), "Banner", at, Palette::Orange);
    // The banner lies over another view, so it must not catch clicks meant for that view's
    // buttons.
    banner.raycastTarget = false;
    UIKit::Title(banner.Owner(), "Caption", Place::At({0.5f, 1.f}, {0.f, -12.f}, {300.f, 48.f}), "NEW BEST!", 40.f);
    engine::UITextLabel& value =
        UIKit::Title(banner.Owner(), "HighScoreValue", Place::At({0.5f, 0.f}, {0.f, 12.f}, {300.f, 62.f}), "0", 56.f);
    // This label goes to the game controller and not to the UI manager, so the controller must
    // already exist.
    scene.game->LabelHighScoreValue = value;
}

}  // namespace

// Builds the views and stores them in the manager's fields, then gives the manager the functions
// it calls for ads, rewards and the pool. scene.game has to be set beforehand, as several builders
// use it unchecked, and scene.coins too if the coin counters are to follow the total.
void BuildScreens(ScenePieces& scene, SceneObject& ui, GameUIManager& manager) {
    BuildMainMenu(scene, ui, manager);
    BuildSettings(scene, ui, manager);
    BuildQuit(scene, ui, manager);
    UIView& shop = Screen(scene.world, ui, "ShopView");
    // The upgrade levels come before the shop view that deals in them; keep this order.
    BuildUpgradeLevels(scene);
    BuildShopView(scene, shop, Ui(&GameUIManager::ShopViewOnClickBack));
    manager.shopView = shop;
    UIView& skins = Screen(scene.world, ui, "SkinsView");
    BuildSkinsView(scene, skins, Ui(&GameUIManager::SkinsViewOnClickBack));
    manager.skinsView = skins;
    BuildGameOver(scene, ui, manager);
    BuildSaveMe(scene, ui, manager);
    BuildPause(scene, ui, manager);
    BuildHighScore(scene, ui, manager);
    // Closing the access page reopens the settings through the same handler as the main menu's
    // gear, which mirrors the settings button that opened the page.
    BuildAccessPage(scene.world, ui, kScreensSortOrder, [] {
        if (GameUIManager* m = GameUIManager::Get.Get()) m->MainMenuViewOnClickSettings();
    });
    BuildCaptions(scene.world, ui);
    UIView& reward = Screen(scene.world, ui, "RewardView");
    // The first callback switches to the reward view and the second returns to the main menu; both
    // have the same type, so swapping them would still compile.
    BuildRewardView(scene, reward, Ui(&GameUIManager::ShowRewardView), Ui(&GameUIManager::ShowMainMenu));
    manager.rewardView = reward;

    // Asked afresh on each call, because an ad can become available or run out while the game is
    // running.
    manager.rewardedVideoAvailable = [] { return engine::Advertising::IsRewardedVideoAvailable(); };
    // `done` is passed straight on to the advertising service, which reports the outcome as a flag
    // and a string.
    manager.showRewardedVideo = [](std::function<void(bool, const std::string&)> done) {
        engine::Advertising::ShowRewardedVideo(std::move(done));
    };
    manager.displayInterstitial = [] {
        // With no displayer in the scene the request is simply dropped.
        if (AdsDisplayer* ads = AdsDisplayer::Get.Get()) ads->ShowInterstitial();
    };
    manager.grantReward = [](int amount) {
        // The empty function means nothing further happens once the celebration has finished.
        // Without a reward view the call has no effect.
        if (ViewReward* view = ViewReward::Get.Get()) view->Reward(amount, [] {});
    };
    manager.despawnPool = [] {
        // The pool is found by name on each call, so it may be created after the screens, but
        // renaming it would silently turn this into a no-op.
        if (engine::Pool* pool = engine::Pool::Find("GlobalPool")) pool->DespawnAll();
    };
}

}  // namespace Tarnwick
