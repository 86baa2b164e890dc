/*
 * Feeds made-up device events to a World's input system and checks which calls the actions make in
 * return. Apart from two tests of plain parsing and matching, the tests share a fixture whose Send
 * queues one event and runs one frame, since queued events take effect when a frame runs. The
 * usual order is to bind, subscribe, enable and then send. Device state belongs to the input
 * system and outlasts a single action, so tests that loop over cases let go of keys and sticks
 * before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"
#include "support/Frames.h"

namespace {

using engine::ControlKind;
using engine::ControlPath;
using engine::DeviceEvent;
using engine::DeviceKind;
using engine::InputAction;
using engine::InputActionContext;
using engine::InputSystem;
using engine::Key;
using engine::Vec2;
using T = DeviceEvent::Type;

// Keeps performed and canceled calls in one list, in the order they arrive. The handlers hold a
// pointer to this object, so it must stay where it is once attached.
struct Recorder {
    struct Call {
        engine::InputActionPhase phase;
        Vec2 value;
        DeviceKind device;
        double time;
    };
    std::vector<Call> calls;
    engine::Subscription performed, canceled;
    void Attach(InputAction& a) {
        performed = a.performed.Subscribe([this](const InputActionContext& c) { calls.push_back({c.phase, c.ReadVec2(), c.device, c.time}); });
        canceled = a.canceled.Subscribe([this](const InputActionContext& c) { calls.push_back({c.phase, c.ReadVec2(), c.device, c.time}); });
    }
    // Counts the calls of one phase; the total of both is calls.size().
    int Count(engine::InputActionPhase p) const {
        int n = 0;
        for (const auto& c : calls) n += c.phase == p ? 1 : 0;
        return n;
    }
};

TEST(ControlPathTest, ParsesEveryDeviceAndRejectsNonsense) {
    // For texts that must be rejected, device, kind and index are fillers and are never compared.
    struct Case {
        const char* text;
        bool ok;
        DeviceKind device;
        ControlKind kind;
        int index;
    };
    // The index means a touch slot, a key or a pad button, depending on the device. Touch slots
    // run from 0 to 9, so touch10 is refused, as is a touch path without a control after the slot.
    // "touch" and "touchscreen" name the same device.
    const Case cases[] = {
        {"mouse/leftButton", true, DeviceKind::Mouse, ControlKind::Button, 0},
        {"mouse/position", true, DeviceKind::Mouse, ControlKind::Position, 0},
        {"pen/tip", true, DeviceKind::Pen, ControlKind::Button, 0},
        {"pen/twist", true, DeviceKind::Pen, ControlKind::Twist, 0},
        {"touchscreen/touch4/touchId", true, DeviceKind::Touchscreen, ControlKind::TouchId, 4},
        {"touch/touch0/press", true, DeviceKind::Touchscreen, ControlKind::Button, 0},
        {"touchscreen/touch9/radius", true, DeviceKind::Touchscreen, ControlKind::Radius, 9},
        {"keyboard/Left", true, DeviceKind::Keyboard, ControlKind::Button, static_cast<int>(Key::Left)},
        {"keyboard/w", true, DeviceKind::Keyboard, ControlKind::Button, static_cast<int>(Key::W)},
        {"gamepad/leftStick", true, DeviceKind::Gamepad, ControlKind::Stick, 0},
        {"gamepad/start", true, DeviceKind::Gamepad, ControlKind::Button, static_cast<int>(engine::GamepadButton::Start)},
        {"touchscreen/touch10/press", false, {}, {}, 0},
        {"touchscreen/touchx/press", false, {}, {}, 0},
        {"touchscreen/touch1", false, {}, {}, 0},
        {"keyboard/NoSuchKey", false, {}, {}, 0},
        {"mouse", false, {}, {}, 0},
        {"joystick/trigger", false, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ControlPath p;
        // Stops the whole test on a mismatch, since the fields of p mean nothing when the parse
        // result is not the expected one.
        ASSERT_EQ(ControlPath::Parse(c.text, p), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p.device, c.device);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.index, c.index);
    }
}

TEST(BindingMaskTest, AdmitsListedGroupsAndUngroupedBindings) {
    const auto mask = engine::InputBindingMask::ByGroups({"Mouse", "Touch"});
    struct Case {
        const char* groups;
        bool admitted;
    };
    // One listed group is enough, so "Pen;Touch" passes through Touch. Names must match whole, so
    // "Mous" fails. An empty text means no groups and is admitted, but ";;" is not treated as
    // empty and names nothing on the list.
    const Case cases[] = {{"Mouse", true}, {"Pen", false}, {"Pen;Touch", true}, {"", true}, {"Mous", false}, {";;", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        EXPECT_EQ(mask.Admits(c.groups), c.admitted);
    }
}

class InputActionTest : public ::testing::Test {
protected:
    // Has to be declared before input, which is set up from it; members are initialised in the
    // order of their declaration.
    engine::World world;
    InputSystem& input = InputSystem::Of(world);

    // Gives each event a frame of its own, so flags that last one frame and calls made by the
    // event can be checked right after it returns.
    void Send(const DeviceEvent& e) {
        input.Queue(e);
        world.Frame(testsupport::kFrame);
    }
};

TEST_F(InputActionTest, TwoTouchesReachOneActionSeparatelyAndReleasesKeepTheirIds) {
    InputAction action("point");
    for (int slot = 0; slot < 2; ++slot) {
        const std::string s = "touchscreen/touch" + std::to_string(slot);
        ASSERT_NE(action.AddBinding(s + "/press"), nullptr);
    }
    std::vector<std::pair<engine::InputActionPhase, int>> seen;
    // The binding's address tells which touch slot made the call: 0 for the first binding, 1 for
    // the other.
    auto p = action.performed.Subscribe([&](const InputActionContext& c) { seen.emplace_back(c.phase, c.binding == &action.Bindings()[0] ? 0 : 1); });
    auto q = action.canceled.Subscribe([&](const InputActionContext& c) { seen.emplace_back(c.phase, c.binding == &action.Bindings()[0] ? 0 : 1); });
    action.Enable();

    // The finger ids 7 and 3 differ from their slots 0 and 1, so mixing up id and slot would show.
    Send(DeviceEvent::Pointer(T::PointerDown, DeviceKind::Touchscreen, 1.0, 7, {10, 10}));
    Send(DeviceEvent::Pointer(T::PointerDown, DeviceKind::Touchscreen, 1.1, 3, {50, 50}));
    Send(DeviceEvent::Pointer(T::PointerUp, DeviceKind::Touchscreen, 1.2, 7, {10, 10}));
    EXPECT_EQ(input.GetTouchscreen().touches[0].touchId, 7);  // kept after release
    // The freed slot takes the next finger.
    Send(DeviceEvent::Pointer(T::PointerDown, DeviceKind::Touchscreen, 1.3, 9, {20, 20}));
    EXPECT_EQ(input.GetTouchscreen().SlotOf(9), 0);
    EXPECT_EQ(input.GetTouchscreen().SlotOf(3), 1);

    using P = engine::InputActionPhase;
    // Finger 7 performs on slot 0 and finger 3 on slot 1. Lifting 7 cancels slot 0 alone while
    // slot 1 is still held, and finger 9 then performs on slot 0 again. This works only if each
    // binding keeps its own pressed state.
    const std::vector<std::pair<P, int>> expected = {{P::Performed, 0}, {P::Performed, 1}, {P::Canceled, 0}, {P::Performed, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputActionTest, ValueActionsPerformOnChangeAndButtonsOncePerPress) {
    struct Case {
        engine::InputActionType type;
        int performed;
        int canceled;
    };
    // Sequence: Left down, Up down (value changes while held), Up up, Left up.
    const Case cases[] = {{engine::InputActionType::Value, 3, 1}, {engine::InputActionType::Button, 1, 1}};
    // A Value action performs for left, again for left with up, and again when up is let go, then
    // cancels at rest: three and one. A Button action performs on the first press only and ignores
    // changes while held, so it gives one and one.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        InputAction action("move", c.type);
        engine::InputBinding* b = action.AddCompositeBinding("Vector2", "arrows");
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(action.AddPart(*b, "left", "keyboard/Left"));
        ASSERT_TRUE(action.AddPart(*b, "up", "keyboard/Up"));
        Recorder r;
        r.Attach(action);
        action.Enable();
        Send(DeviceEvent::KeyEvent(true, Key::Left, 0.0));
        Send(DeviceEvent::KeyEvent(true, Key::Up, 0.0));
        Send(DeviceEvent::KeyEvent(false, Key::Up, 0.0));
        Send(DeviceEvent::KeyEvent(false, Key::Left, 0.0));
        EXPECT_EQ(r.Count(engine::InputActionPhase::Performed), c.performed);
        EXPECT_EQ(r.Count(engine::InputActionPhase::Canceled), c.canceled);
        ASSERT_FALSE(r.calls.empty());
        // The first call comes when only Left is down, so its value is a pure step to the left.
        EXPECT_EQ(r.calls.front().value, Vec2(-1.f, 0.f));
    }
}

TEST_F(InputActionTest, InitialStateCheckReportsAControlAlreadyHeld) {
    for (bool check : {true, false}) {
        SCOPED_TRACE(check);
        // The key goes down before the action exists, so the action never sees the press itself.
        Send(DeviceEvent::KeyEvent(true, Key::Space, 0.0));
        InputAction action("jump", engine::InputActionType::Value, check);
        action.AddBinding("keyboard/Space");
        Recorder r;
        r.Attach(action);
        action.Enable();
        EXPECT_TRUE(r.calls.empty()) << "nothing is reported from inside Enable";
        // The check for held controls is done in the frame after Enable, not by Enable.
        world.Frame(testsupport::kFrame);
        EXPECT_EQ(r.Count(engine::InputActionPhase::Performed), check ? 1 : 0);
        // Without the check nothing was performed, yet the release still cancels, so a handler may
        // get canceled with no performed before it. The release also leaves the key up for the
        // second pass.
        Send(DeviceEvent::KeyEvent(false, Key::Space, 0.0));
        EXPECT_EQ(r.Count(engine::InputActionPhase::Canceled), 1) << "a held control's release always cancels";
    }
}

TEST_F(InputActionTest, InitialStateCheckNamesTheDeviceThatHoldsASharedBinding) {
    struct Case {
        const char* name;
        DeviceEvent hold, letGo;
        DeviceKind device;
    };
    // One composite fed by two devices, the keyboard's part declared first.
    const Case cases[] = {
        {"the key", DeviceEvent::KeyEvent(true, Key::Up, 0.0), DeviceEvent::KeyEvent(false, Key::Up, 0.0),
         DeviceKind::Keyboard},
        {"the pad", DeviceEvent::PadButton(true, engine::GamepadButton::DpadUp, 0.0),
         DeviceEvent::PadButton(false, engine::GamepadButton::DpadUp, 0.0), DeviceKind::Gamepad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.hold);
        // The last argument turns on the check for controls already held when the action is
        // enabled.
        InputAction action("move", engine::InputActionType::Value, true);
        engine::InputBinding* b = action.AddCompositeBinding("Vector2", "up");
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(action.AddPart(*b, "up", "keyboard/Up"));
        // Both devices feed the same "up" part. In the pad's case, simply naming the first
        // declared part would wrongly report the keyboard.
        ASSERT_TRUE(action.AddPart(*b, "up", "gamepad/dpadUp"));
        Recorder r;
        r.Attach(action);
        action.Enable();
        world.Frame(testsupport::kFrame);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].phase, engine::InputActionPhase::Performed);
        EXPECT_EQ(r.calls[0].device, c.device);
        EXPECT_EQ(r.calls[0].value, Vec2(0.f, 1.f));
        // Disabled before the release, which then only serves to leave nothing held for the next
        // case.
        action.Disable();
        Send(c.letGo);
    }
}

TEST_F(InputActionTest, DigitalStickPushesOncePerPushWithADeadZone) {
    struct Case {
        const char* name;
        std::vector<Vec2> stick;
        std::vector<Vec2> performed;
    };
    // With a dead zone of 0.5, a wobble to 0.45 never starts a push. Once pushed at 0.55, a fall
    // to 0.45 does not end it, so the return to 0.52 is no second push; only the drop to 0.1 lets
    // go. When rolling to (-0.5, 0.7) the larger axis decides, and the direction changes to up
    // without a stop in the middle.
    const Case cases[] = {
        {"small wobble stays silent", {{0.3f, 0.f}, {0.45f, 0.1f}, {0.f, 0.f}}, {}},
        {"a push is one command however it drifts", {{-0.6f, 0.f}, {-0.9f, 0.1f}, {-1.f, -0.2f}, {0.f, 0.f}}, {{-1, 0}}},
        {"near the edge it does not flicker", {{0.55f, 0.f}, {0.45f, 0.f}, {0.52f, 0.f}, {0.1f, 0.f}}, {{1, 0}}},
        {"two pushes, two commands", {{0.f, 0.8f}, {0.f, 0.f}, {0.f, 0.8f}}, {{0, 1}, {0, 1}}},
        {"rolling from left to up is one more command", {{-0.9f, 0.f}, {-0.5f, 0.7f}}, {{-1, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputAction action("move");
        engine::InputBinding* b = action.AddBinding("gamepad/leftStick");
        b->deadZone = 0.5f;
        // Turns the stick's position into a whole step such as (-1, 0), which is why drifting from
        // -0.6 to -1 brings no new call.
        b->digital = true;
        Recorder r;
        r.Attach(action);
        action.Enable();
        for (Vec2 v : c.stick) Send(DeviceEvent::PadStick(v, 0.0));
        std::vector<Vec2> got;
        for (const auto& call : r.calls) {
            // Releases are recorded as well but left out, as the expected lists name pushes only.
            if (call.phase == engine::InputActionPhase::Performed) got.push_back(call.value);
        }
        EXPECT_EQ(got, c.performed);
        action.Disable();
        // Some cases end with the stick still pushed, so it is centred here; the action is already
        // disabled and reports nothing.
        Send(DeviceEvent::PadStick({0.f, 0.f}, 0.0));
    }
}

TEST_F(InputActionTest, MasksAndDeviceListsSilenceBindings) {
    // One action has two bindings in different groups and on different devices, so either kind of
    // filter can silence one and leave the other working.
    auto asset = engine::InputActionAsset::FromJson(R"({"name": "t", "maps": [{"name": "m",
        "actions": [{"name": "a"}],
        "bindings": [{"action": "a", "path": "mouse/leftButton", "groups": "Mouse"},
                     {"action": "a", "path": "keyboard/Space", "groups": "Keys"}]}]})",
                                                    "test");
    ASSERT_NE(asset, nullptr);
    InputAction* a = asset->FindAction("m/a");
    ASSERT_NE(a, nullptr);
    Recorder r;
    r.Attach(*a);
    asset->Enable();

    asset->SetBindingMask(engine::InputBindingMask::ByGroups({"Keys"}));
    Send(DeviceEvent::Pointer(T::PointerDown, DeviceKind::Mouse, 0.0, 0, {1, 1}));
    // The silenced press is let go as well, so the later press of the same button is a real
    // change.
    Send(DeviceEvent::Pointer(T::PointerUp, DeviceKind::Mouse, 0.0, 0, {1, 1}));
    EXPECT_TRUE(r.calls.empty());
    // Space stays down from here on, also while the filters change below.
    Send(DeviceEvent::KeyEvent(true, Key::Space, 0.0));
    EXPECT_EQ(r.calls.size(), 1u);

    asset->SetBindingMask(std::nullopt);
    asset->SetDevices(std::vector<DeviceKind>{DeviceKind::Mouse});
    Send(DeviceEvent::Pointer(T::PointerDown, DeviceKind::Mouse, 0.0, 0, {1, 1}));
    // Exactly one more call, from the mouse: neither lifting the mask nor shutting out the
    // keyboard reports anything for the Space key still held.
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls.back().device, DeviceKind::Mouse);

    // From here on the asset finds no action by name, and the pointer fetched earlier is not used
    // again.
    asset->Dispose();
    EXPECT_EQ(asset->FindAction("m/a"), nullptr);
    EXPECT_FALSE(asset->Enabled());
}

TEST_F(InputActionTest, BadDescriptionsAreLoggedNotThrown) {
    engine::LogCapture log;
    // Text that is not JSON gives no asset at all, while single bad bindings further down only
    // cost themselves. The second argument is the name by which the log refers to the text.
    EXPECT_EQ(engine::InputActionAsset::FromJson("{not json", "broken"), nullptr);
    EXPECT_TRUE(log.Contains("broken"));
    auto partial = engine::InputActionAsset::FromJson(R"({"maps": [{"name": "m", "actions": [{"name": "a"}],
        "bindings": [{"action": "a", "path": "mouse/nothing"}, {"action": "zz", "path": "mouse/leftButton"},
                     {"action": "a", "composite": "NoSuchComposite"}, {"action": "a", "path": "keyboard/A"}]}]})",
                                                      "partial");
    ASSERT_NE(partial, nullptr);
    // Of four bindings only keyboard/A is kept. The unknown control, the unknown action and the
    // unknown composite are each dropped with one warning, which makes the three below. The action
    // is found here without its map's name.
    EXPECT_EQ(partial->FindAction("a")->Bindings().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);

    // A flag of the wrong kind keeps its default instead of throwing out of the loader.
    log.Clear();
    auto oddFlag = engine::InputActionAsset::FromJson(R"({"maps": [{"name": "m",
        "actions": [{"name": "a", "initialStateCheck": "yes"}, {"name": "b", "initialStateCheck": true}]}]})",
                                                      "odd");
    ASSERT_NE(oddFlag, nullptr);
    // The text "yes" is not taken as true; the flag falls back to false, and the warning names
    // both the flag and the action.
    EXPECT_FALSE(oddFlag->FindAction("a")->InitialStateCheck());
    EXPECT_TRUE(oddFlag->FindAction("b")->InitialStateCheck());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "initialStateCheck of a"), 1);
}

TEST_F(InputActionTest, KeyboardFrameFlagsLastOneFrame) {
    Send(DeviceEvent::KeyEvent(true, Key::Enter, 0.0));
    EXPECT_TRUE(input.GetKeyboard().WasPressedThisFrame(Key::Enter));
    EXPECT_TRUE(input.GetKeyboard().AnyKeyThisFrame());
    // The new frame clears the flags of the one before, and a down event for a key already down
    // does not set them again. IsDown follows the key itself and stays true.
    Send(DeviceEvent::KeyEvent(true, Key::Enter, 0.0));  // a repeat is no new press
    EXPECT_FALSE(input.GetKeyboard().AnyKeyThisFrame());
    EXPECT_TRUE(input.GetKeyboard().IsDown(Key::Enter));
    Send(DeviceEvent::KeyEvent(false, Key::Enter, 0.0));
    EXPECT_TRUE(input.GetKeyboard().WasReleasedThisFrame(Key::Enter));
    EXPECT_FALSE(input.GetKeyboard().IsDown(Key::Enter));
}

TEST_F(InputActionTest, AHandlerMayDisableItsOwnActionAndOthersStillRun) {
    InputAction first("first"), second("second");
    first.AddBinding("keyboard/A");
    second.AddBinding("keyboard/A");
    int secondCalls = 0;
    // Disables the action while its own event is still being handed out, which changes the set of
    // enabled actions in the middle of the pass. The second action, bound to the same key, must
    // still get its turn.
    auto s1 = first.performed.Subscribe([&](const InputActionContext&) { first.Disable(); });
    auto s2 = second.performed.Subscribe([&](const InputActionContext&) { ++secondCalls; });
    first.Enable();
    second.Enable();
    Send(DeviceEvent::KeyEvent(true, Key::A, 0.0));
    EXPECT_FALSE(first.Enabled());
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(InputActionTest, ActionsOutlivingTheWorldLetGoQuietly) {
    // Held by pointer so that the test decides when it is destroyed, namely after the world it was
    // enabled in.
    auto action = std::make_unique<InputAction>("late");
    {
        engine::World other;
        action->AddBinding("keyboard/A");
        // The fixture's world exists too, but the action attaches to the newer one: it is the end
        // of other that disables it.
        action->Enable();
        EXPECT_TRUE(action->Enabled());
    }
    // The world's end disables the action from its side, so the action's own destructor has
    // nothing left to detach from.
    EXPECT_FALSE(action->Enabled());
    action.reset();  // must not touch the gone system
}

}  // namespace
