/*
 * Builds a small input world for gesture tests: scripted pointer samples enter through the pointer
 * manager, the gesture controller turns them into events, and an optional swipe controller turns
 * those into command flags on a runner. Play loads samples and steps frames, after which a test
 * reads the recorded event names or takes the commands. The script player is static, so the
 * constructor and destructor both clear it.
 */
#pragma once
// A recogniser fed through the headless script, and a runner that only
// collects commands (its object stays switched off, so nothing clears them).

#include <string>
#include <vector>

#include "character/Character.h"
#include "input/GestureController.h"
#include "input/PointerInputManager.h"
#include "input/SwipeController.h"
#include "platform/core/Script.h"
#include "platform/input/ScriptInput.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "support/Frames.h"

namespace inputtest {

inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;

// One scripted pointer event. The strings go into the JSON unescaped, so they must hold no quotes
// or backslashes.
struct Sample {
    double t;
    const char* type;  // "pointer_down", "pointer_move", "pointer_up"
    int id;
    float x, y;
    const char* device = "touch";
};

// Writes the samples as a JSON array with their times unchanged; an empty list gives "[]".
// std::to_string keeps six decimals, so times are rounded to the microsecond.
inline std::string ScriptOf(const std::vector<Sample>& samples) {
    std::string text = "[";
    for (const auto& s : samples) {
        // Only the opening bracket makes the size 1, so the first sample gets no comma before it.
        if (text.size() > 1) text += ",";
        text += "{\"t\":" + std::to_string(s.t) + ",\"type\":\"" + s.type + "\",\"id\":" + std::to_string(s.id) +
                ",\"x\":" + std::to_string(s.x) + ",\"y\":" + std::to_string(s.y) + ",\"device\":\"" + s.device + "\"}";
    }
    return text + "]";
}

// The event handlers capture this, so a rig must stay where it was constructed. The subscriptions
// are declared last and are therefore destroyed before the world and the objects they listen to.
class Rig {
public:
    engine::World world;
    engine::SceneObject* gestureObject = nullptr;
    PointerInputManager* manager = nullptr;
    GestureController* gestures = nullptr;
    Tarnwick::SwipeController* swipes = nullptr;
    Tarnwick::Character* runner = nullptr;
    std::vector<std::string> events;

    explicit Rig(bool withSwipes = false) {
        engine::Application::SetScreenSize(kWidth, kHeight);
        engine::Script::Clear();
        engine::RegisterScriptInput();
        engine::Script::Attach(world);

        auto& runnerObject = world.CreateObject("Runner");
        runnerObject.SetActive(false);
        runner = &runnerObject.AddComponent<Tarnwick::Character>();

        gestureObject = &world.CreateObject("GestureManager");
        // The object stays off until its components refer to each other, and is switched on only
        // once the wiring is complete.
        gestureObject->SetActive(false);
        manager = &gestureObject->AddComponent<PointerInputManager>();
        manager->m_UseMouse = manager->m_UsePen = manager->m_UseTouch = true;
        gestures = &gestureObject->AddComponent<GestureController>();
        gestures->inputManager = *manager;
        if (withSwipes) {
            swipes = &gestureObject->AddComponent<Tarnwick::SwipeController>();
            swipes->gestureController = *gestures;
            swipes->character = *runner;
        }
        gestureObject->SetActive(true);

        m_Subs.push_back(gestures->Pressed.Subscribe([this](const SwipeInput& s) { events.push_back("Pressed:" + std::to_string(s.InputId)); }));
        m_Subs.push_back(gestures->PotentiallySwiped.Subscribe([this](const SwipeInput&) { events.push_back("Potential"); }));
        m_Subs.push_back(gestures->Swiped.Subscribe([this](const SwipeInput&) { events.push_back("Swiped"); }));
        m_Subs.push_back(gestures->Tapped.Subscribe([this](const TapInput&) { events.push_back("Tapped"); }));
        m_Subs.push_back(gestures->OnReleasedEvent.Subscribe([this] { events.push_back("Released"); }));
        world.Frame(testsupport::kFrame);  // the first frame sets the swipe distance
    }
    ~Rig() { engine::Script::Clear(); }

    // Loads the samples (times relative to now) and runs until they have all fired.
    bool Play(const std::vector<Sample>& samples) {
        // Shifts a copy, so the caller's list keeps its relative times and can be played again.
        std::vector<Sample> shifted = samples;
        for (auto& s : shifted) s.t += world.GetTime().realTime;
        std::string error;
        if (!engine::Script::LoadText(ScriptOf(shifted), error)) return false;
        // The cap of 600 frames keeps the wait finite. False is returned only when the script text
        // fails to load.
        for (int i = 0; i < 600 && engine::Script::PendingEvents() > 0; ++i) world.Frame(testsupport::kFrame);
        world.Frame(testsupport::kFrame);
        return true;
    }

    // Commands the runner got, by name, since the last call; clears them.
    std::string TakeCommands() {
        // The letters come in the fixed order L, R, U, D, whatever order the commands arrived in:
        // right and then left reads "LR". The flags hold no count, so a repeated command shows
        // once.
        std::string out;
        if (runner->MoveLeft) out += "L";
        if (runner->MoveRight) out += "R";
        if (runner->MoveUp) out += "U";
        if (runner->MoveDown) out += "D";
        runner->MoveLeft = runner->MoveRight = runner->MoveUp = runner->MoveDown = false;
        return out;
    }

private:
    std::vector<engine::Subscription> m_Subs;
};

}  // namespace inputtest
