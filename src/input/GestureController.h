#pragma once
// Tracks one gesture per pointer and decides, by thresholds, what it is: a
// swipe (fast, far and straight enough), a tap (short and still), or neither.
// A gesture qualifies as a swipe while the pointer is still down, so
// listeners can act before the release.

#include "input/ActiveGesture.h"
#include "input/PointerInput.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/FlatMap.h"
#include "platform/core/Ref.h"

class PointerInputManager;

namespace engine {
class UITextLabel;
}

class GestureController : public engine::Component {
public:
    GestureController();
    ~GestureController() override;

    engine::Ref<PointerInputManager> inputManager;
    float maxTapDuration = 0.2f;     // seconds
    float maxTapDrift = 5.f;         // pixels
    float maxSwipeDuration = 0.5f;   // seconds
    static constexpr float kSwipeShare = 0.1f;  // of the screen width, at the default sensitivity
    float minSwipeDistance = 10.f;   // pixels; kSwipeShare of the screen width x the player's factor from the first frame on
    float swipeDirectionSamenessThreshold = 0.6f;
    engine::Ref<engine::UITextLabel> label;  // optional diagnostic text

    engine::FlatMap<int, ActiveGesture> activeGestures;

    engine::Event<const SwipeInput&> Pressed;
    engine::Event<const SwipeInput&> PotentiallySwiped;  // a drag sample after which the gesture is a swipe
    engine::Event<const SwipeInput&> Swiped;             // a released swipe
    engine::Event<const TapInput&> Tapped;
    engine::Event<> OnReleasedEvent;

    void OnPressed(const PointerInput& input, double time);
    void OnDragged(const PointerInput& input, double time);
    void OnReleased(const PointerInput& input, double time);

    bool IsValidSwipe(const ActiveGesture& gesture) const;
    bool IsValidTap(const ActiveGesture& gesture) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void ApplySwipeDistance();
    void OnDestroy() override;

private:
    void UpdateLabel(const ActiveGesture& gesture);

    engine::Subscription m_PressedSub;
    engine::Subscription m_DraggedSub;
    engine::Subscription m_ReleasedSub;
    engine::Subscription m_AccessSub;
};
