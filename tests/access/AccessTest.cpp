#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "access/AccessPage.h"
#include "access/CaptionFeed.h"
#include "character/CameraShake.h"
#include "character/Character.h"
#include "input/MoveInput.h"
#include "input/SwipeController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraNoise.h"
#include "platform/core/Application.h"
#include "platform/core/DisplaySettings.h"
#include "platform/core/Settings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "preferences/AccessSettings.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "screens/DisplayScore.h"
#include "screens/LabelNumber.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITextLabel.h"
#include "platform/core/Log.h"
#include "uikit/UIView.h"

namespace {

using Tarnwick::AccessValues;
using engine::Key;
namespace Access = Tarnwick::Access;

struct AccessRun : testsupport::RunFixture {
    void Press(Key key) {
        engine::InputSystem& input = engine::InputSystem::Of(world);
        const double t = world.GetTime().time;
        input.Queue(engine::DeviceEvent::KeyEvent(true, key, t));
        world.Frame(dt);
        input.Queue(engine::DeviceEvent::KeyEvent(false, key, t));
        world.Frame(dt);
    }
    // Every value off its default, as a player who went through the whole page would leave it.
    static AccessValues Changed() {
        AccessValues v = Access::Defaults();
        v.keys[0] = {"J", ""};
        v.pad[2] = "A";
        v.swipeSensitivity = 1.5f;
        v.tapZones = true;
        v.reduceMotion = true;
        v.palette = Tarnwick::ColourPalette::BlueYellow;
        v.interfaceScale = 125;
        v.highContrastHud = true;
        v.captions = true;
        v.assist = true;
        v.assistShare = 0.6f;
        v.fullscreen = true;
        v.vsync = false;
        v.masterVolume = 0.3f;
        return v;
    }
};

void ExpectSame(const AccessValues& a, const AccessValues& b) {
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.pad, b.pad);
    EXPECT_FLOAT_EQ(a.swipeSensitivity, b.swipeSensitivity);
    EXPECT_EQ(a.tapZones, b.tapZones);
    EXPECT_EQ(a.reduceMotion, b.reduceMotion);
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.interfaceScale, b.interfaceScale);
    EXPECT_EQ(a.highContrastHud, b.highContrastHud);
    EXPECT_EQ(a.captions, b.captions);
    EXPECT_EQ(a.assist, b.assist);
    EXPECT_FLOAT_EQ(a.assistShare, b.assistShare);
    EXPECT_EQ(a.fullscreen, b.fullscreen);
    EXPECT_EQ(a.vsync, b.vsync);
    EXPECT_FLOAT_EQ(a.masterVolume, b.masterVolume);
}

}  // namespace

// Turning high contrast on and off in a run leaves each HUD digit showing
// exactly the glyph of its value: the glyphs show by their vertices, which a
// label colour given and taken back must not undo.
TEST_F(AccessRun, HighContrastKeepsOneGlyphShownPerHudDigit) {
    StartRun();
    StepSeconds(2.f);  // the HUD shown (drawn, its glyphs coloured as a frame colours them)
    engine::SceneObject* hud = world.FindObject("GameplayView");
    ASSERT_NE(hud, nullptr);
    engine::SceneObject* row = hud->Find("Score");
    ASSERT_NE(row, nullptr);
    Tarnwick::DisplayScore* score = row->GetComponent<Tarnwick::DisplayScore>();
    ASSERT_NE(score, nullptr);
    // The glyphs drawn for each digit: laid out and coloured as a frame draws them.
    auto drawn = [&] {
        engine::UIGeometry g;
        engine::UISystem::Of(world).BuildGeometry(g);
        std::string shown;
        for (const auto& digit : score->Digits) {
            std::string glyphs;
            for (std::size_t k = 0; k < 10; ++k) {
                const engine::UITextLabel& label = *digit->Digits[k];
                if (label.Owner().ActiveSelf() && label.CharacterCount() == 1 && (label.CharacterColor(0) >> 24) != 0)
                    glyphs += static_cast<char>('0' + k);
            }
            shown += glyphs.size() == 1 ? glyphs : "[" + glyphs + "]";
        }
        return shown;
    };
    // The run goes on and its score with it: what is drawn is what the row shows.
    ASSERT_EQ(drawn(), score->Shown());
    AccessValues v = Access::Get();
    v.highContrastHud = true;
    Access::Set(v);
    for (int i = 0; i < 30; ++i) {
        Step(1);
        ASSERT_EQ(drawn(), score->Shown()) << "high contrast on, frame " << i;
    }
    v.highContrastHud = false;
    Access::Set(v);
    for (int i = 0; i < 30; ++i) {
        Step(1);
        ASSERT_EQ(drawn(), score->Shown()) << "high contrast off again, frame " << i;
    }
}

// Every setting survives a restart: stored under its own key, read back the same.
TEST_F(AccessRun, EverySettingIsStoredUnderItsOwnKeyAndReadBackAfterARestart) {
    const AccessValues changed = Changed();
    Access::Set(changed);
    for (std::string_view key : {Access::kSwipeSensitivity, Access::kTapZones, engine::Display::kReduceMotion, Access::kPalette,
                                 Access::kInterfaceScale, Access::kHighContrastHud, Access::kCaptions, Access::kAssist,
                                 Access::kAssistShare, engine::Display::kFullscreen, engine::Display::kVsync, Access::kMasterVolume}) {
        EXPECT_TRUE(engine::Settings::HasKey(key)) << key;
    }
    EXPECT_EQ(engine::Settings::GetString("key_left_1"), "J");
    EXPECT_EQ(engine::Settings::GetString("pad_jump"), "A");
    // A restart: the file is read again, the copy rebuilt from it.
    engine::Settings::Load();
    Access::Load();
    ExpectSame(Access::Get(), changed);
}

// The display values are the engine's: a change made in the window (F11)
// shows in the player's settings and tells their listeners, and one made on
// the settings page reaches the window's listeners; each side hears it once.
TEST_F(AccessRun, DisplayChangesShowOnBothSidesOnce) {
    int accessChanges = 0, displayChanges = 0;
    auto a = Access::Changed().Subscribe([&] { ++accessChanges; });
    auto d = engine::Display::Changed().Subscribe([&] { ++displayChanges; });
    engine::DisplayValues window = engine::Display::Get();
    window.fullscreen = !window.fullscreen;
    engine::Display::Set(window);
    EXPECT_EQ(Access::Get().fullscreen, window.fullscreen);
    EXPECT_EQ(accessChanges, 1);
    EXPECT_EQ(displayChanges, 1);

    AccessValues page = Access::Get();
    page.vsync = !page.vsync;
    page.reduceMotion = !page.reduceMotion;
    page.captions = !page.captions;
    Access::Set(page);
    EXPECT_EQ(engine::Display::Get().vsync, page.vsync);
    EXPECT_EQ(engine::Display::Get().reduceMotion, page.reduceMotion);
    EXPECT_EQ(accessChanges, 2);
    EXPECT_EQ(displayChanges, 2);
    engine::Settings::Load();
    Access::Load();
    ExpectSame(Access::Get(), page);
}

// Hand-edited or damaged values fall back one by one, each with one warning.
TEST_F(AccessRun, ValuesOutOfRangeFallBackToTheirDefaultsWithAWarning) {
    struct Case {
        std::string_view key;
        float value;
    };
    const Case cases[] = {{Access::kSwipeSensitivity, 5.f}, {Access::kAssistShare, 0.1f}, {Access::kMasterVolume, -1.f}};
    for (const Case& c : cases) engine::Settings::SetFloat(c.key, c.value);
    engine::Settings::SetInt(Access::kInterfaceScale, 300);
    engine::Settings::SetInt(Access::kPalette, 9);
    engine::LogCapture log;
    Access::Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
    ExpectSame(Access::Get(), Access::Defaults());
}

// The reduce-motion default follows the desktop only while the player has not chosen.
TEST(AccessDesktop, ReduceMotionFollowsTheDesktopOnlyAtTheFirstStart) {
    EXPECT_EQ(engine::Display::ReduceMotionFromAnimations("false\n"), 1);
    EXPECT_EQ(engine::Display::ReduceMotionFromAnimations("true\n"), 0);
    EXPECT_EQ(engine::Display::ReduceMotionFromAnimations("No such schema"), -1);
    ASSERT_TRUE(engine::Settings::LoadFromText("{}"));
    engine::Display::SeedReduceMotion(-1);
    EXPECT_FALSE(engine::Settings::HasKey(engine::Display::kReduceMotion));
    engine::Display::SeedReduceMotion(1);
    EXPECT_EQ(engine::Settings::GetInt(engine::Display::kReduceMotion), 1);
    engine::Settings::SetInt(engine::Display::kReduceMotion, 0);  // the player's own choice
    engine::Display::SeedReduceMotion(1);
    EXPECT_EQ(engine::Settings::GetInt(engine::Display::kReduceMotion), 0);
    engine::Settings::DeleteAll();
}

// A remapped key steers at once; the key it replaced no longer does.
TEST_F(AccessRun, ARemappedKeySteersAtOnceAndTheOldOneNoLonger) {
    StartRun();
    AccessValues v = Access::Get();
    v.keys[static_cast<int>(Tarnwick::Move::Left)] = {"J", ""};
    Access::Set(v);
    Press(Key::A);  // was the second left key
    StepSeconds(0.5f);
    EXPECT_EQ(Runner().m_Side, Tarnwick::SIDE::Mid);
    Press(Key::J);
    StepSeconds(0.5f);
    EXPECT_EQ(Runner().m_Side, Tarnwick::SIDE::Left);
    // Unknown names never reach the bindings.
    v.keys[1] = {"NoSuchKey", "D"};
    EXPECT_EQ(Tarnwick::MoveInput::DescriptionFor(v).find("NoSuchKey"), std::string::npos);
}

// The pause keys pause a run and resume it.
TEST_F(AccessRun, ThePauseKeyPausesAndResumes) {
    StartRun();
    Press(Key::P);
    EXPECT_FALSE(Game().InGame);
    EXPECT_EQ(Tarnwick::GameUIManager::Get->VisibleViewName(), "PauseView");
    Press(Key::P);
    EXPECT_TRUE(Game().InGame);
}

// Tap zones: thirds change lane, the middle's halves jump and roll.
TEST(AccessTapZones, EachZoneOfTheScreenAsksForItsMove) {
    using Z = Tarnwick::SwipeController::TapZone;
    const engine::Vec2 screen(540.f, 960.f);
    struct Case {
        engine::Vec2 at;
        Z zone;
    };
    const Case cases[] = {{{10.f, 480.f}, Z::Left},  {{179.f, 900.f}, Z::Left}, {{361.f, 10.f}, Z::Right},
                          {{270.f, 700.f}, Z::Up},   {{270.f, 480.f}, Z::Up},   {{270.f, 479.f}, Z::Down}};
    for (const Case& c : cases) EXPECT_EQ(Tarnwick::SwipeController::TapZoneAt(c.at, screen), c.zone) << c.at.x << "," << c.at.y;
    EXPECT_EQ(Tarnwick::SwipeController::TapZoneAt({1.f, 1.f}, {0.f, 0.f}), Z::None);
}

// Reduce motion: a crash leaves the camera still (no shake noise at any frame).
TEST_F(AccessRun, ReduceMotionLeavesTheCameraStillThroughACrash) {
    AccessValues v = Access::Get();
    v.reduceMotion = true;
    Access::Set(v);
    StartRun();
    Game().EndGame();  // the end of a run shakes the camera
    float loudest = 0.f;
    for (int i = 0; i < 120; ++i) {
        world.Frame(dt);
        if (Tarnwick::CameraShake::Get) {
            if (const engine::CameraNoise* noise = Tarnwick::CameraShake::Get->Noise()) {
                loudest = std::max(loudest, noise->m_AmplitudeGain);
            }
            EXPECT_FALSE(Tarnwick::CameraShake::Get->IsShaking());
        }
    }
    EXPECT_EQ(loudest, 0.f);
}

// The assist cap holds through the whole ramp and never goes below the start speed.
TEST_F(AccessRun, TheAssistCapHoldsThroughTheSpeedRampAndMarksTheRun) {
    Tarnwick::GameController& game = Game();
    const float start = game.speed.min, top = game.speed.max;
    for (float share : {0.5f, 0.9f}) {
        AccessValues v = Access::Get();
        v.assist = true;
        v.assistShare = share;
        Access::Set(v);
        const float cap = std::max(start, top * share);
        float highest = 0.f;
        for (float t = 0.f; t <= game.speed.rampUpDuration + 10.f; t += 0.5f) {
            const float s = game.Speed(t);
            EXPECT_LE(s, cap + 1e-4f);
            EXPECT_GE(s, start - 1e-4f);
            highest = std::max(highest, s);
        }
        EXPECT_NEAR(highest, cap, 1e-3f);
    }
    StartRun();
    StepSeconds(1.f);
    EXPECT_TRUE(game.assistRun);
    // Marked on screen for the rest of the run.
    EXPECT_TRUE(world.FindObject("AssistMark")->ActiveInHierarchy());
}

// At 150 % the HUD's controls stay inside the window in both orientations.
TEST_F(AccessRun, TheLargestInterfaceScaleKeepsEveryHudControlOnScreen) {
    AccessValues v = Access::Get();
    v.interfaceScale = 150;
    Access::Set(v);
    StartRun();
    for (engine::Vec2 screen : {engine::Vec2(540.f, 960.f), engine::Vec2(1280.f, 720.f)}) {
        engine::Application::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Step(2);
        engine::SceneObject* hud = world.FindObject("GameplayView");
        ASSERT_NE(hud, nullptr);
        EXPECT_FLOAT_EQ(hud->GetComponent<engine::Canvas>()->userScale, 1.5f);
        std::vector<engine::Selectable*> controls;
        hud->GetComponentsInChildren(controls);
        ASSERT_FALSE(controls.empty());
        for (engine::Selectable* s : controls) {
            const engine::UIRect r = s->Rect()->ScreenRect();
            EXPECT_GE(r.x, 0.f) << s->Owner().Name();
            EXPECT_GE(r.y, 0.f) << s->Owner().Name();
            EXPECT_LE(r.x + r.width, screen.x) << s->Owner().Name();
            EXPECT_LE(r.y + r.height, screen.y) << s->Owner().Name();
        }
    }
    engine::Application::SetScreenSize(engine::Application::kPortraitWidth, engine::Application::kPortraitHeight);
}

// Captions stay for their time, and a burst of them keeps the newest.
TEST_F(AccessRun, CaptionsShowForTheirTimeAndTheOldestMakeRoom) {
    StartRun();
    Tarnwick::CaptionFeed* feed = world.FindObject("CaptionView")->GetComponent<Tarnwick::CaptionFeed>();
    ASSERT_NE(feed, nullptr);
    feed->Say("Train horn: left lane");
    EXPECT_EQ(feed->Shown(), "Train horn: left lane");
    StepSeconds(Tarnwick::CaptionFeed::kSeconds + 0.1f);
    EXPECT_EQ(feed->Shown(), "");
    for (int i = 0; i < 5; ++i) feed->Say(std::to_string(i));
    EXPECT_EQ(feed->Shown(), "2|3|4");  // the oldest make room
}

// The whole page with the keyboard alone: Enter on every row of every tab
// changes every setting from its default.
TEST_F(AccessRun, EverySettingChangesWithTheKeyboardAlone) {
    world.Frame(dt);
    Tarnwick::GameUIManager::Get->MainMenuViewOnClickSettings();
    StepSeconds(0.5f);
    // To the page's button: it is the panel's top right control.
    engine::EventSystem* es = engine::EventSystem::current.Get();
    ASSERT_NE(es, nullptr);
    for (int i = 0; i < 4 && (!es->CurrentSelected() || es->CurrentSelected()->Name() != "MoreSettingsButton"); ++i) {
        Press(Key::Up);
        Press(Key::Right);
    }
    ASSERT_TRUE(es->CurrentSelected() && es->CurrentSelected()->Name() == "MoreSettingsButton");
    Press(Key::Enter);
    StepSeconds(0.5f);
    Tarnwick::AccessPage& page = *Tarnwick::AccessPage::Get;
    ASSERT_TRUE(page.view->IsShown());
    for (int tab = 0; tab < 4; ++tab) {
        // Up to the back button in the top corner, down onto the first tab, right to this one.
        for (int i = 0; i < 10; ++i) Press(Key::Up);
        for (int i = 0; i < 4; ++i) Press(Key::Left);
        Press(Key::Down);
        for (int i = 0; i < tab; ++i) Press(Key::Right);
        Press(Key::Enter);
        ASSERT_EQ(page.Tab(), tab) << (es->CurrentSelected() ? es->CurrentSelected()->Name() : "none");
        engine::SceneObject* last = nullptr;
        for (int row = 0; row < 12; ++row) {
            Press(Key::Down);
            engine::SceneObject* at = es->CurrentSelected();
            if (at == last) break;  // the bottom row
            last = at;
            const auto it = std::find_if(page.rows.begin(), page.rows.end(),
                                         [&](const auto& r) { return r.object.Get() == at; });
            if (it == page.rows.end()) break;
            Press(Key::Enter);
            if (!it->step) Press(Key::K);  // a key row listens: K it is
            // The second key of the same move, to its right.
            if (!it->step) {
                Press(Key::Right);
                Press(Key::Enter);
                Press(Key::L);
                Press(Key::Left);
            }
        }
    }
    const AccessValues& v = Access::Get();
    const AccessValues& d = Access::Defaults();
    EXPECT_NE(v.keys, d.keys);
    EXPECT_NE(v.pad, d.pad);
    EXPECT_NE(v.swipeSensitivity, d.swipeSensitivity);
    EXPECT_NE(v.tapZones, d.tapZones);
    EXPECT_NE(v.reduceMotion, d.reduceMotion);
    EXPECT_NE(v.palette, d.palette);
    EXPECT_NE(v.interfaceScale, d.interfaceScale);
    EXPECT_NE(v.highContrastHud, d.highContrastHud);
    EXPECT_NE(v.captions, d.captions);
    EXPECT_NE(v.assist, d.assist);
    EXPECT_NE(v.assistShare, d.assistShare);
    EXPECT_NE(v.fullscreen, d.fullscreen);
    EXPECT_NE(v.vsync, d.vsync);
    EXPECT_NE(v.masterVolume, d.masterVolume);
    // Escape leaves the page for the first settings page.
    Press(Key::Escape);
    EXPECT_FALSE(page.view->IsShown());
    EXPECT_EQ(Tarnwick::GameUIManager::Get->VisibleViewName(), "OptionsView");
}
