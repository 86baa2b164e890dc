/*
 * Feeds hand-made SDL events to SdlInput and checks the mouse, touch and keyboard state that
 * InputSystem then shows. Each step builds one event, passes it to HandleEvent and runs a world
 * frame before looking at the result. The steps share one World, so later checks build on earlier
 * ones: the ignored motion must leave the first click's position, and the key repeat needs the key
 * already held.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

using namespace engine;

namespace {
// Motion and button events keep their coordinates in different members of the SDL_Event union, so
// the type decides which is filled. Zeroing leaves the source id at 0, an ordinary mouse.
SDL_Event MouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.f;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
}  // namespace

// SDL's top-left origin becomes the game's bottom-left, y-up screen pixels;
// mouse events SDL makes up from touches are not counted twice.
TEST(SdlInput, EventsArriveInScreenCoordinates) {
    World world;
    // The height matters for the flip: a click at y = 200 becomes 960 - 200 = 760.
    Application::SetScreenSize(540, 960);
    sdl::SdlInput input(world);
    const InputSystem& system = InputSystem::Of(world);

    SDL_Event e = MouseEvent(SDL_MOUSEBUTTONDOWN, 100, 200);
    input.HandleEvent(&e);
    world.Frame(1.f / 60);
    EXPECT_TRUE(system.GetMouse().leftButton);
    EXPECT_EQ(system.GetMouse().position, Vec2(100.f, 760.f));

    SDL_Event fromTouch = MouseEvent(SDL_MOUSEMOTION, 500, 10);
    fromTouch.motion.which = SDL_TOUCH_MOUSEID;
    input.HandleEvent(&fromTouch);
    world.Frame(1.f / 60);
    EXPECT_EQ(system.GetMouse().position, Vec2(100.f, 760.f));

    // SDL gives finger positions as fractions of the window: 0.25 * 540 = 135 across, and (1 -
    // 0.25) * 960 = 720 up.
    SDL_Event finger = Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    input.HandleEvent(&finger);
    world.Frame(1.f / 60);
    const int slot = system.GetTouchscreen().SlotOf(7);
    // A negative slot would turn into a huge index in the cast below.
    ASSERT_GE(slot, 0);
    EXPECT_EQ(system.GetTouchscreen().touches[static_cast<std::size_t>(slot)].position, Vec2(135.f, 720.f));

    SDL_Event left = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    input.HandleEvent(&left);
    world.Frame(1.f / 60);
    EXPECT_TRUE(system.GetKeyboard().IsDown(Key::Left));
    EXPECT_TRUE(system.GetKeyboard().WasPressedThisFrame(Key::Left));
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, true);
    input.HandleEvent(&repeat);
    world.Frame(1.f / 60);
    EXPECT_FALSE(system.GetKeyboard().WasPressedThisFrame(Key::Left)) << "key repeats are not new presses";
    SDL_Event up = KeyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT);
    input.HandleEvent(&up);
    world.Frame(1.f / 60);
    EXPECT_FALSE(system.GetKeyboard().IsDown(Key::Left));
}
