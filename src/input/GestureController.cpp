/*
 * Keeps a map from pointer id to gesture: a press adds the entry, drags add samples to it, and the
 * release takes it out and judges it. Path length, duration and straightness are held against
 * thresholds, so a swipe can be announced during the drag and again at the release, a tap at the
 * release only. The swipe distance is worked out at start and again when the access settings
 * change.
 */
#include "input/GestureController.h"

#include <sstream>

#include "input/PointerInputManager.h"
#include "preferences/AccessSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/UITextLabel.h"

GestureController::GestureController() {
    // Five fingers at most in practice; room for more, so a press never allocates.
    activeGestures.reserve(16);
}

GestureController::~GestureController() = default;

void GestureController::OnCreate() {
    if (!inputManager) {
        engine::Log::Warning("GestureController has no input manager; it will see no pointers");
        return;
    }
    m_PressedSub = inputManager->Pressed.Subscribe([this](const PointerInput& in, double t) { OnPressed(in, t); });
    m_DraggedSub = inputManager->Dragged.Subscribe([this](const PointerInput& in, double t) { OnDragged(in, t); });
    m_ReleasedSub = inputManager->Released.Subscribe([this](const PointerInput& in, double t) { OnReleased(in, t); });
}

void GestureController::OnStart() {
    ApplySwipeDistance();
    m_AccessSub = Tarnwick::Access::Changed().Subscribe([this] { ApplySwipeDistance(); });
}

// On a screen 1080 pixels wide, a sensitivity of 1 asks for 108 pixels and 0.5 for 54.
void GestureController::ApplySwipeDistance() {
    // Pixels mean different things on different screens; a tenth of the
    // width feels the same everywhere. The player may ask for half to twice that.
    minSwipeDistance = static_cast<float>(engine::Application::ScreenWidth()) * kSwipeShare *
                       Tarnwick::Access::Get().swipeSensitivity;
}

void GestureController::OnDestroy() {
    // The handlers capture `this`, so none may stay subscribed once the component is gone.
    m_AccessSub.Reset();
    m_PressedSub.Reset();
    m_DraggedSub.Reset();
    m_ReleasedSub.Reset();
}

void GestureController::OnPressed(const PointerInput& input, double time) {
    // A second press with the same id keeps the first gesture, with its start point and time, and
    // raises no event.
    if (activeGestures.count(input.InputId) != 0) {
        engine::Log::Error("GestureController: pointer ", input.InputId, " pressed again while its gesture is active");
        return;
    }
    auto [it, inserted] = activeGestures.emplace(input.InputId, ActiveGesture(input.InputId, input.Position, time));
    UpdateLabel(it->second);
    Pressed.Invoke(SwipeInput(it->second));
}

void GestureController::OnDragged(const PointerInput& input, double time) {
    auto it = activeGestures.find(input.InputId);
    if (it == activeGestures.end()) return;
    ActiveGesture& gesture = it->second;
    gesture.SubmitPoint(input.Position, time);
    // Raised for every sample that qualifies, so a listener that wants one command per gesture has
    // to remember that it acted. `gesture` refers into the map and is read again below, so the
    // entry must stay in place while listeners run.
    if (IsValidSwipe(gesture)) PotentiallySwiped.Invoke(SwipeInput(gesture));
    UpdateLabel(gesture);
}

void GestureController::OnReleased(const PointerInput& input, double time) {
    auto it = activeGestures.find(input.InputId);
    if (it == activeGestures.end()) return;
    // Copied before the erase, which would leave a reference dangling. Listeners below then find
    // the pointer already gone from the map.
    ActiveGesture gesture = it->second;
    activeGestures.erase(it);
    gesture.SubmitPoint(input.Position, time);
    if (IsValidSwipe(gesture)) Swiped.Invoke(SwipeInput(gesture));
    if (IsValidTap(gesture)) Tapped.Invoke(TapInput(gesture));
    UpdateLabel(gesture);
    // Raised for every tracked release, swipe, tap or neither, and after those events, so
    // listeners can clear their per-gesture state here.
    OnReleasedEvent.Invoke();
}

// Time counts from the press, not from the first move: a finger that rests 0.6 s and then flicks
// is no swipe at the default limit of 0.5 s.
bool GestureController::IsValidSwipe(const ActiveGesture& g) const {
    return g.TravelDistance >= minSwipeDistance && (g.EndTime - g.StartTime) <= maxSwipeDuration &&
           g.SwipeDirectionSameness >= swipeDirectionSamenessThreshold;
}

bool GestureController::IsValidTap(const ActiveGesture& g) const {
    return g.TravelDistance <= maxTapDrift && (g.EndTime - g.StartTime) <= maxTapDuration;
}

namespace {
std::ostream& operator<<(std::ostream& out, engine::Vec2 v) { return out << '(' << v.x << ", " << v.y << ')'; }
}  // namespace

void GestureController::UpdateLabel(const ActiveGesture& g) {
    if (!label) return;
    std::ostringstream text;
    text << "ID: " << g.InputId << '\n'
         << "Start Position: " << g.StartPosition << '\n'
         << "Position: " << g.EndPosition << '\n'
         << "Duration: " << (g.EndTime - g.StartTime) << '\n'
         << "Sameness: " << g.SwipeDirectionSameness << '\n'
         << "Travel distance: " << g.TravelDistance << '\n'
         << "Samples: " << g.Samples << '\n'
         << "Realtime since startup: " << engine::Time::RealTime() << '\n'
         << "Starting Timestamp: " << g.StartTime << '\n'
         << "Ending Timestamp: " << g.EndTime << '\n';
    label->SetText(text.str());
}
