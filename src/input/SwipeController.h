#pragma once
// Turns recognised swipes into the runner's movement requests: at most one
// per gesture, issued as soon as the gesture qualifies while the finger is
// still down, never waiting for the release.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class GestureController;
struct SwipeInput;
struct TapInput;

namespace Tarnwick {

class Character;

class SwipeController : public engine::Component {
public:
    engine::Ref<GestureController> gestureController;
    engine::Ref<Character> character;  // empty: the scene's runner (Character::main)
    bool DidSwipe = false;             // a request went out for the current gesture

    enum class TapZone { None, Left, Right, Up, Down };
    // The tap zone under a screen position (pixels, y up).
    static TapZone TapZoneAt(engine::Vec2 position, engine::Vec2 screen);

    void OnDragged(const SwipeInput& input);
    void OnSwiped(const SwipeInput& input);
    void OnPressed(const SwipeInput& input);
    void OnTap(const TapInput& input);
    void OnReleased();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription m_PotentiallySwiped;
    engine::Subscription m_Swiped;
    engine::Subscription m_Pressed;
    engine::Subscription m_Tapped;
    engine::Subscription m_Released;
};

}  // namespace Tarnwick
