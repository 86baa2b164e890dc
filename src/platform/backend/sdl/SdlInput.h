#pragma once
// SDL input: fingers, mouse, keyboard and game controllers, converted into
// the game's screen coordinates (pixels of the drawable, origin bottom left,
// y up) and queued into the World's input system. Receives every SDL event
// through the window's event sink; never polls itself.

#include <array>

namespace engine {
class World;
}

namespace engine::sdl {

class SdlInput {
public:
    // Creates the service for `world` (once) and starts listening.
    static SdlInput& Install(World& world);

    explicit SdlInput(World& world);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // `sdlEvent` is a const SDL_Event*.
    void HandleEvent(const void* sdlEvent);

private:
    World& m_World;
    std::array<void*, 4> m_Controllers{};  // open SDL_GameController handles
    std::array<int, 4> m_ControllerIds{};  // their joystick instance ids
    float m_StickX = 0.f, m_StickY = 0.f;
};

}  // namespace engine::sdl
