#include "input/SwipeController.h"

#include "preferences/AccessSettings.h"
#include "platform/core/Application.h"

#include "character/Character.h"
#include "input/GestureController.h"

namespace Tarnwick {

void SwipeController::OnEnable() {
    if (!gestureController) return;
    GestureController& g = *gestureController;
    m_PotentiallySwiped = g.PotentiallySwiped.Subscribe([this](const SwipeInput& s) { OnDragged(s); });
    m_Swiped = g.Swiped.Subscribe([this](const SwipeInput& s) { OnSwiped(s); });
    m_Pressed = g.Pressed.Subscribe([this](const SwipeInput& s) { OnPressed(s); });
    m_Tapped = g.Tapped.Subscribe([this](const TapInput& t) { OnTap(t); });
    m_Released = g.OnReleasedEvent.Subscribe([this] { OnReleased(); });
}

void SwipeController::OnDisable() {
    m_PotentiallySwiped.Reset();
    m_Swiped.Reset();
    m_Pressed.Reset();
    m_Tapped.Reset();
    m_Released.Reset();
}

void SwipeController::OnDragged(const SwipeInput& input) {
    if (DidSwipe) return;
    Character* runner = character ? character.Get() : Character::main.Get();
    if (!runner) return;
    const engine::Vec2 d = input.SwipeDirection;
    // The half-planes overlap; testing horizontal first means anything more
    // than 30 degrees off vertical changes lane, which is what players mean.
    if (-d.x > 0.5f) {
        runner->MoveLeft = true;
    } else if (d.x > 0.5f) {
        runner->MoveRight = true;
    } else if (d.y > 0.5f) {
        runner->MoveUp = true;
    } else if (-d.y > 0.5f) {
        runner->MoveDown = true;
    } else {
        return;  // no direction yet: a later sample of this gesture may still count
    }
    DidSwipe = true;
}

// A finished swipe, a press and a tap ask nothing of the runner: the request
// already went out while the finger was moving.
void SwipeController::OnSwiped(const SwipeInput&) {}

// With tap zones on, the press itself is the command, so a player who cannot
// swipe (or tap quickly) steers by where the finger lands: the left or right
// third changes lane, the upper or lower half of the middle jumps or rolls.
void SwipeController::OnPressed(const SwipeInput& input) {
    if (!Access::Get().tapZones) return;
    Character* runner = character ? character.Get() : Character::main.Get();
    if (!runner) return;
    switch (TapZoneAt(input.StartPosition, engine::Vec2(static_cast<float>(engine::Application::ScreenWidth()),
                                                        static_cast<float>(engine::Application::ScreenHeight())))) {
        case TapZone::Left: runner->MoveLeft = true; break;
        case TapZone::Right: runner->MoveRight = true; break;
        case TapZone::Up: runner->MoveUp = true; break;
        case TapZone::Down: runner->MoveDown = true; break;
        case TapZone::None: return;
    }
    DidSwipe = true;  // the drag that may follow asks nothing more
}

SwipeController::TapZone SwipeController::TapZoneAt(engine::Vec2 p, engine::Vec2 screen) {
    if (screen.x <= 0.f || screen.y <= 0.f) return TapZone::None;
    const float third = screen.x / 3.f;
    if (p.x < third) return TapZone::Left;
    if (p.x >= 2.f * third) return TapZone::Right;
    return p.y >= screen.y * 0.5f ? TapZone::Up : TapZone::Down;  // y grows upwards
}
void SwipeController::OnTap(const TapInput&) {}

void SwipeController::OnReleased() { DidSwipe = false; }

}  // namespace Tarnwick
