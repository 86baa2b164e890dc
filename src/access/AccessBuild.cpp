/*
 * Builds the second settings page and the sound captions out of interface parts, and leaves the
 * logic to the components it attaches. Builder appends each row to the page with one closure that
 * words its current value and one that changes it; a click only sends the row's index to the page.
 * Tabs must be opened in the order of their buttons, because a button shows a page by its number.
 * The arrow links of a tab are made when the next one opens, so the last tab needs a Link of its
 * own before the page is shown, filled and hidden.
 */
#include "access/AccessBuild.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "access/AccessApplier.h"
#include "access/AccessPage.h"
#include "access/CaptionFeed.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/World.h"
#include "platform/input/Devices.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

using engine::Place;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

namespace {

// Rows hang from the top edge with a pitch of 68: row 0 lies at y -170, row 3 at -170 - 3 * 68 =
// -374.
constexpr float kRowHeight = 60.f, kRowGap = 8.f, kTop = 170.f;

std::string OnOff(bool on) { return on ? "On" : "Off"; }
// Rounded, not cut: a share reached by adding 0.1 in floats can end a hair low, and 0.69999 must
// still read 70%.
std::string Percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.f))) + "%"; }

// Indexed by the same move number as the keys and pad arrays of AccessValues, so the order here
// has to follow theirs.
const char* kMoveTitles[] = {"Left", "Right", "Jump", "Roll", "Pause"};

std::string KeyText(const std::string& key) { return key.empty() ? "-" : key; }

// A pad button as a player reads it: "dpadLeft" is "D-pad left", "start" "Start".
std::string PadText(const std::string& button) {
    // An unbound move shows a dash. Leaving here also keeps the words[0] below from reading an
    // empty string.
    if (button.empty()) return "-";
    std::string words;
    for (std::size_t i = 0; i < button.size(); ++i) {
        const char c = button[i];
        // A capital inside the name starts a new word and is lowered: "leftShoulder" becomes "left
        // shoulder", and the last step makes it "Left shoulder".
        if (i > 0 && c >= 'A' && c <= 'Z') {
            words += ' ';
            words += static_cast<char>(c - 'A' + 'a');
        } else {
            words += c;
        }
    }
    // A search limited to position 0 matches only a leading "dpad"; substr(4) keeps the space that
    // the loop put before the direction.
    if (words.rfind("dpad", 0) == 0) words = "D-pad" + words.substr(4);
    if (words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
    return words;
}

// The next pad button after `current`, wrapping round.
std::string NextButton(const std::string& current) {
    constexpr int count = static_cast<int>(engine::GamepadButton::Count);
    // Stays -1 for an empty or unknown name, so the step below gives (-1 + 1) % count = 0, the
    // first button. The last button wraps to 0 as well.
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (engine::GamepadButtonName(static_cast<engine::GamepadButton>(i)) == current) at = i;
    }
    return std::string(engine::GamepadButtonName(static_cast<engine::GamepadButton>((at + 1) % count)));
}

// Adds one step and starts again at lo once past hi. The small tolerance keeps hi reachable
// despite float error: with 0 to 1 by 0.1, a sum of 1.0000001 is still kept as the top, and the
// next click gives 1.1 and so 0.
float StepFloat(float v, float lo, float hi, float step) {
    const float next = v + step;
    return next > hi + 1e-3f ? lo : next;
}

// Lays out one tab at a time. Tab must come before the first Row, which builds under current, and
// Link must follow the last Row.
struct Builder {
    AccessPage& page;
    SceneObject* current = nullptr;
    int index = 0;  // row within the tab
    // The rows of the tab being built, as lines of one or two buttons; their
    // neighbours are named, so the arrows walk the list and never jump to a
    // tab above that happens to be nearer.
    std::vector<std::vector<UIButton*>> lines;
    // The button above the rows being built: up from the first line leads to it, and down from it
    // leads to the first row. Null leaves both links unset.
    UIButton* tabButton = nullptr;

    // Names the neighbours of every button in the finished tab, then empties the lines so that the
    // next tab's rows are not joined to these.
    void Link() {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            for (std::size_t c = 0; c < lines[k].size(); ++c) {
                UIButton& b = *lines[k][c];
                if (c > 0) b.selectOnLeft = *lines[k][c - 1];
                if (c + 1 < lines[k].size()) b.selectOnRight = *lines[k][c + 1];
                // The column is held to the width of the other line: from column 1 of a pair to a
                // line of one button, min(1, 0) gives column 0.
                if (k > 0) b.selectOnUp = *lines[k - 1][std::min(c, lines[k - 1].size() - 1)];
                else if (tabButton) b.selectOnUp = *tabButton;
                if (k + 1 < lines.size()) b.selectOnDown = *lines[k + 1][std::min(c, lines[k + 1].size() - 1)];
            }
        }
        if (tabButton && !lines.empty()) tabButton->selectOnDown = *lines[0][0];
        lines.clear();
    }

    // Adds one button and its entry in the page. A null step marks a key row, which listens for a
    // key and stores it under listenMove and listenSlot. With newLine false the next button shares
    // this height, and x, measured from the centre, sets the two apart.
    void Row(std::string name, float width, float x, std::function<std::string(const AccessValues&)> text,
             std::function<void(AccessValues&)> step, int listenMove = -1, int listenSlot = -1, bool newLine = true) {
        const float y = -kTop - static_cast<float>(index) * (kRowHeight + kRowGap);
        UIButton& b = UIKit::Button(*current, std::move(name), Place::At({0.5f, 1.f}, {x, y}, {width, kRowHeight}), "",
                                    UIKit::Palette::Navy, UIKit::Palette::NavyEdge);
        engine::UITextLabel* label = b.Owner().Find("Label")->GetComponent<engine::UITextLabel>();
        if (label) label->fontSize = UIKit::kBody;
        // The index counts the rows of all tabs, unlike the member index. The click keeps this
        // number and not a pointer, since the vector may move its rows as it grows.
        const std::size_t at = page.rows.size();
        page.rows.push_back({b.Owner(), label, std::move(text), std::move(step), listenMove, listenSlot});
        b.BindClick([p = engine::Ref<AccessPage>(page), at] {
            if (p) p->Activate(at);
        });
        if (lines.size() <= static_cast<std::size_t>(index)) lines.emplace_back();
        lines.back().push_back(&b);
        if (newLine) ++index;
    }

    // Closes the tab before it and opens a new one. Link has to run before tabButton changes, or
    // the old rows would be tied to the new button; on the first call there are no lines to link.
    SceneObject& Tab(SceneObject& root, const char* name, UIButton* button) {
        Link();
        tabButton = button;
        SceneObject& tab = engine::UIBuild::Rect(root, name, Place::Fill());
        // The page carries the mark under its own tab, so the tab shown is
        // the one marked whichever way it was chosen.
        if (button) {
            const engine::RectTransform* at = button->Owner().GetComponent<engine::RectTransform>();
            const Vec2 p = at ? at->anchoredPosition : Vec2(0.f);
            // Takes the button's x and lies 40 lower: for a button at -112 that is -152, still
            // above the first row at -170.
            engine::UIImage& mark = engine::UIBuild::Image(tab, "ActiveTab", Place::At({0.5f, 1.f}, {p.x, p.y - 40.f}, {84.f, 7.f}),
                                                           {}, UIKit::Palette::Orange);
            mark.raycastTarget = false;
        }
        // The place in this list is the number that ShowTab takes.
        page.pages.push_back(tab);
        current = &tab;
        index = 0;
        return tab;
    }
};

}  // namespace

// Returns the page filled but hidden, until its Open is called. The page keeps onBack and runs it
// when the player leaves.
AccessPage& BuildAccessPage(engine::World& world, SceneObject& ui, int sortOrder, std::function<void()> onBack) {
    UIView& view = UIKit::View(world, "AccessView", sortOrder, &ui);
    SceneObject& root = view.Owner();
    const bool tv = engine::Application::Get().tvDevice;
    engine::UIBuild::Image(root, "Veil", Place::Fill(), {}, Vec4(0.02f, 0.03f, 0.08f, 0.8f)).raycastTarget = true;
    // One panel under the title, the tabs and the rows, as the other dialogs have.
    UIKit::Panel(root, "Panel", Place{{0.5f, 0.f}, {0.5f, 1.f}, Vec2(0.5f), Vec2(0.f), {580.f, -48.f}});
    // The page's logic and the applier live beside the view, always active:
    // the view is off while hidden, and the pause keys work in every screen.
    SceneObject& logic = world.CreateObject("AccessSettings", &ui);
    AccessPage& page = logic.AddComponent<AccessPage>();
    page.view = view;
    page.onBack = std::move(onBack);
    logic.AddComponent<AccessApplier>();

    UIKit::Title(root, "Title", Place::At({0.5f, 1.f}, {0.f, -50.f}, {420.f, 64.f}), "More settings", 48.f);
    // Inside the safe margin a TV may crop (5 % of each edge).
    const Vec2 margin = tv ? Vec2(64.f, 36.f) : Vec2(20.f, 20.f);
    UIButton& back = UIKit::IconButton(root, "BackButton", Place::At({0.f, 1.f}, {margin.x, -margin.y}, {76.f, 76.f}),
                                       "arrow_left");
    back.BindClick([p = engine::Ref<AccessPage>(page)] {
        if (p) p->Back();
    });

    // The tabs along the top.
    const char* tabs[] = {"Keys", "Pad", "View", "Play"};
    // The three arrays share one index, and the Tab calls below must keep the same order: button i
    // shows page i.
    const char* tabNames[] = {"KeysTab", "PadTab", "ViewTab", "PlayTab"};
    UIButton* tabButtons[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Centres at -192, -64, 64 and 192; with a width of 122 this leaves 6 between neighbours.
        UIButton& t = UIKit::Button(root, tabNames[i],
                                    Place::At({0.5f, 1.f}, {(static_cast<float>(i) - 1.5f) * 128.f, -112.f}, {122.f, 52.f}),
                                    tabs[i], UIKit::Palette::Teal, Vec4(0.1f, 0.5f, 0.48f, 1.f));
        if (auto* l = t.Owner().Find("Label")->GetComponent<engine::UITextLabel>()) l->fontSize = UIKit::kSmall;
        tabButtons[i] = &t;
        t.BindClick([p = engine::Ref<AccessPage>(page), i] {
            if (p) p->ShowTab(i);
        });
        if (i == 0) {
            // The first tab is where the selection goes when the page opens.
            view.SetSelectedObject = t.Owner();
            // The back button's neighbours are named: the nearest control to
            // its right could otherwise be one of the screen left behind.
            back.selectOnRight = t;
            back.selectOnDown = t;
        }
    }

    Builder b{page, nullptr, 0, {}, nullptr};
    // Keys: two per move, side by side.
    b.Tab(root, "KeysPage", tabButtons[0]);
    // Two buttons 240 wide at -125 and 125 leave a gap of 10 and span 490 together, the width of
    // the single rows on the other tabs.
    for (int m = 0; m < 5; ++m) {
        for (int s = 0; s < kKeysPerMove; ++s) {
            const std::string title = kMoveTitles[m];
            // The closures outlive these loops, so they take the move, slot and title by value.
            // Only the last slot ends the line.
            b.Row("Key" + title + std::to_string(s + 1), 240.f, s == 0 ? -125.f : 125.f,
                  [m, s, title](const AccessValues& v) {
                      return title + " " + std::to_string(s + 1) + ": " + KeyText(v.keys[m][s]);
                  },
                  nullptr, m, s, s == kKeysPerMove - 1);
        }
    }
    // Pad buttons, swipe distance, tap zones.
    b.Tab(root, "PadPage", tabButtons[1]);
    for (int m = 0; m < 5; ++m) {
        const std::string title = kMoveTitles[m];
        b.Row("Pad" + title, 490.f, 0.f, [m, title](const AccessValues& v) { return "Pad " + title + ": " + PadText(v.pad[m]); },
              [m](AccessValues& v) { v.pad[m] = NextButton(v.pad[m]); });
    }
    b.Row("SwipeDistance", 490.f, 0.f,
          [](const AccessValues& v) { return "Swipe distance: " + Percent(v.swipeSensitivity); },
          [](AccessValues& v) {
              v.swipeSensitivity = StepFloat(v.swipeSensitivity, Access::kMinSwipe, Access::kMaxSwipe, 0.25f);
          });
    b.Row("TapZones", 490.f, 0.f, [](const AccessValues& v) { return "Tap zones: " + OnOff(v.tapZones); },
          [](AccessValues& v) { v.tapZones = !v.tapZones; });
    // Motion, seeing, hearing.
    b.Tab(root, "ViewPage", tabButtons[2]);
    b.Row("ReduceMotion", 490.f, 0.f, [](const AccessValues& v) { return "Reduce motion: " + OnOff(v.reduceMotion); },
          [](AccessValues& v) { v.reduceMotion = !v.reduceMotion; });
    b.Row("Palette", 490.f, 0.f,
          [](const AccessValues& v) {
              // Indexed by the palette's number, so it needs one name, in the enum's order, for
              // each value below Count.
              static const char* names[] = {"Standard", "Red-green safe", "Blue-yellow safe"};
              return std::string("Colours: ") + names[static_cast<int>(v.palette)];
          },
          [](AccessValues& v) {
              v.palette = static_cast<ColourPalette>((static_cast<int>(v.palette) + 1) %
                                                             static_cast<int>(ColourPalette::Count));
          });
    // Clicks go 100, 125, 150 and back to 100; a stored value above 150 also returns to 100.
    b.Row("InterfaceScale", 490.f, 0.f,
          [](const AccessValues& v) { return "Interface scale: " + std::to_string(v.interfaceScale) + "%"; },
          [](AccessValues& v) { v.interfaceScale = v.interfaceScale >= 150 ? 100 : v.interfaceScale + 25; });
    b.Row("HighContrastHud", 490.f, 0.f,
          [](const AccessValues& v) { return "High-contrast HUD: " + OnOff(v.highContrastHud); },
          [](AccessValues& v) { v.highContrastHud = !v.highContrastHud; });
    b.Row("Captions", 490.f, 0.f, [](const AccessValues& v) { return "Sound captions: " + OnOff(v.captions); },
          [](AccessValues& v) { v.captions = !v.captions; });
    // Pace, display and sound.
    b.Tab(root, "PlayPage", tabButtons[3]);
    b.Row("Assist", 490.f, 0.f, [](const AccessValues& v) { return "Assist mode: " + OnOff(v.assist); },
          [](AccessValues& v) { v.assist = !v.assist; });
    b.Row("AssistSpeed", 490.f, 0.f,
          [](const AccessValues& v) { return "Assist top speed: " + Percent(v.assistShare); },
          [](AccessValues& v) {
              v.assistShare = StepFloat(v.assistShare, Access::kMinAssist, Access::kMaxAssist, 0.1f);
          });
    // A TV's picture is the whole set and its display timing the set's own.
    if (!tv) {
        b.Row("Fullscreen", 490.f, 0.f, [](const AccessValues& v) { return "Fullscreen: " + OnOff(v.fullscreen); },
              [](AccessValues& v) { v.fullscreen = !v.fullscreen; });
        b.Row("Vsync", 490.f, 0.f, [](const AccessValues& v) { return "Vsync: " + OnOff(v.vsync); },
              [](AccessValues& v) { v.vsync = !v.vsync; });
    }
    // Takes the next free line: y -306 on a TV, where the two rows above are left out, and -442
    // elsewhere.
    b.Row("MasterVolume", 490.f, 0.f,
          [](const AccessValues& v) { return "Master volume: " + Percent(v.masterVolume); },
          [](AccessValues& v) { v.masterVolume = StepFloat(v.masterVolume, 0.f, 1.f, 0.1f); });

    b.Link();
    // Switches off all pages but the first, which were all built one over the other. Refresh then
    // writes the texts, as each row's button was made with an empty one.
    page.ShowTab(0);
    page.Refresh();
    view.HideImmediately();
    return page;
}

// Builds the caption lines and the assist mark switched off and hands them to the feed on the same
// object.
void BuildCaptions(engine::World& world, SceneObject& ui) {
    UIView& view = UIKit::View(world, "CaptionView", 45, &ui);
    view.IgnoreSelectableSearch = true;
    SceneObject& root = view.Owner();
    CaptionFeed& feed = root.AddComponent<CaptionFeed>();
    for (std::size_t i = 0; i < CaptionFeed::kLines; ++i) {
        const float y = 250.f + static_cast<float>(CaptionFeed::kLines - 1 - i) * 52.f;
        engine::UIImage& back = UIKit::Panel(root, "Caption" + std::to_string(i), Place::At({0.5f, 0.f}, {0.f, y}, {420.f, 46.f}),
                                             Vec4(0.f, 0.f, 0.f, 0.82f));
        back.raycastTarget = false;
        engine::UITextLabel& label =
            engine::UIBuild::Label(back.Owner(), "Text", Place::Fill({12.f, 0.f, 12.f, 0.f}), "", UIKit::kBody,
                                   engine::FontFace::Bold, Vec4(1.f, 0.93f, 0.4f, 1.f));
        feed.lines[i] = label;
        // The text is a child of its backing, so switching the backing switches both.
        feed.backs[i] = back.Owner();
        back.Owner().SetActive(false);
    }
    engine::UIImage& mark = UIKit::Panel(root, "AssistMark", Place::At({0.f, 0.f}, {20.f, 20.f}, {140.f, 44.f}),
                                         UIKit::Palette::Teal);
    mark.raycastTarget = false;
    engine::UIBuild::Label(mark.Owner(), "Text", Place::Fill(), "ASSIST", UIKit::kSmall, engine::FontFace::Bold,
                           UIKit::Palette::Navy);
    mark.Owner().SetActive(false);
    feed.assistMark = mark.Owner();
    // Always on: the feed itself keeps quiet while captions are off.
    root.SetActive(true);
    view.Show(true);
}

}  // namespace Tarnwick
