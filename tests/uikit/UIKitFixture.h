/*
 * Gives UI tests a small running world that reacts to queued input. Press, Release and Move put a
 * device event in the input queue and return, so nothing reacts until the test steps a frame. Tap,
 * Key and Pad queue the down and the up event together and step one frame themselves.
 */
#pragma once
// A world with one canvas, an event system and helpers to press and release
// a pointer through the input layer, stepped at a fixed frame time.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "support/Frames.h"
#include "uikit/UIKit.h"

namespace uitest {

struct UIKitFixture : ::testing::Test {
    engine::World world;
    engine::SceneObject* canvas = nullptr;

    // The screen size is set before the canvas is made, and one frame runs last, so a derived
    // fixture starts building its own views in a world that has already been stepped.
    explicit UIKitFixture(int width = 540, int height = 960) {
        engine::Application::SetScreenSize(width, height);
        Tarnwick::UIKit::RegisterReticle();
        Tarnwick::UIKit::EnsureEventSystem(world);
        canvas = &engine::UIBuild::Canvas(world, "Canvas");
        Step(1);
    }
    void Step(int frames) { testsupport::StepFrames(world, frames); }
    void StepSeconds(float s) { testsupport::StepSeconds(world, s); }
    // Real time keeps running when a test sets timeScale to 0, so event stamps still advance in a
    // paused world.
    double Now() const { return world.GetTime().realTime; }

    void Press(engine::Vec2 at, engine::DeviceKind device = engine::DeviceKind::Touchscreen) {
        engine::InputSystem::Of(world).Queue(
            engine::DeviceEvent::Pointer(engine::DeviceEvent::Type::PointerDown, device, Now(), 0, at));
    }
    void Release(engine::Vec2 at, engine::DeviceKind device = engine::DeviceKind::Touchscreen) {
        engine::InputSystem::Of(world).Queue(
            engine::DeviceEvent::Pointer(engine::DeviceEvent::Type::PointerUp, device, Now(), 0, at));
    }
    void Move(engine::Vec2 at, engine::DeviceKind device) {
        engine::InputSystem::Of(world).Queue(
            engine::DeviceEvent::Pointer(engine::DeviceEvent::Type::PointerMove, device, Now(), 0, at));
    }
    // Press and release within one frame, as a tap.
    void Tap(engine::Vec2 at) {
        // Both events carry the same time stamp, because no frame passes between them.
        Press(at);
        Release(at);
        Step(1);
    }
    void Key(engine::Key key) {
        engine::InputSystem::Of(world).Queue(engine::DeviceEvent::KeyEvent(true, key, Now()));
        engine::InputSystem::Of(world).Queue(engine::DeviceEvent::KeyEvent(false, key, Now()));
        Step(1);
    }
    void Pad(engine::GamepadButton button) {
        engine::InputSystem::Of(world).Queue(engine::DeviceEvent::PadButton(true, button, Now()));
        engine::InputSystem::Of(world).Queue(engine::DeviceEvent::PadButton(false, button, Now()));
        Step(1);
    }
    // The object must have a RectTransform, since the pointer is used unchecked.
    static engine::Vec2 Center(engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenCenter(); }
    engine::SceneObject* Selected() const {
        return engine::EventSystem::current ? engine::EventSystem::current->CurrentSelected() : nullptr;
    }
};

}  // namespace uitest
