#include "input/SwipeController.h"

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
void SwipeController::OnPressed(const SwipeInput&) {}
void SwipeController::OnTap(const TapInput&) {}

void SwipeController::OnReleased() { DidSwipe = false; }

}  // namespace Tarnwick
