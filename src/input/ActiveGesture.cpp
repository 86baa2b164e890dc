/*
 * Folds a pointer's path into running totals, so distance, duration and straightness are known
 * after any sample without storing the points. SubmitPoint updates the gesture; SwipeInput and
 * TapInput copy values out of it, so later samples do not alter a snapshot already taken.
 */
#include "input/ActiveGesture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float Length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

engine::Vec2 NormalizedOrZero(engine::Vec2 v) {
    const float len = Length(v);
    return len > 1e-5f ? v / len : engine::Vec2{0.f};
}

// Equal up to a relative 1e-6, with a floor of a few denormals: in effect
// only a distance of exactly zero counts as no move.
bool ApproximatelyZero(float d) {
    return std::abs(d) < std::max(1e-6f * std::abs(d), 8.f * std::numeric_limits<float>::denorm_min());
}

}  // namespace

ActiveGesture::ActiveGesture(int inputId, engine::Vec2 startPosition, double startTime)
    : InputId(inputId),
      StartTime(startTime),
      EndTime(startTime),
      StartPosition(startPosition),
      EndPosition(startPosition) {}

void ActiveGesture::SubmitPoint(engine::Vec2 position, double time) {
    const engine::Vec2 move = position - EndPosition;
    const float distance = Length(move);
    // Set before the early return, so a pointer held still goes on lengthening the gesture.
    EndTime = time;
    if (ApproximatelyZero(distance)) return;

    ++Samples;
    const engine::Vec2 startDirection = NormalizedOrZero(position - StartPosition);
    PreviousPosition = EndPosition;
    accumulatedNormalized += move / distance;
    // Samples counts the press too, so Samples - 1 is the number of moves. Two equal moves right
    // and one back sum to (1, 0), a mean of (0.33, 0) and a sameness of about 0.33.
    const engine::Vec2 meanDirection = accumulatedNormalized / static_cast<float>(Samples - 1);
    SwipeDirectionSameness = startDirection.x * meanDirection.x + startDirection.y * meanDirection.y;
    // Overwritten only after PreviousPosition and the move have used the old value.
    EndPosition = position;
    TravelDistance += distance;
}

SwipeInput::SwipeInput(const ActiveGesture& g)
    : InputId(g.InputId),
      StartPosition(g.StartPosition),
      PreviousPosition(g.PreviousPosition),
      EndPosition(g.EndPosition),
      SwipeDirection(NormalizedOrZero(g.EndPosition - g.StartPosition)),
      TravelDistance(g.TravelDistance),
      SwipeDuration(g.EndTime - g.StartTime),
      SwipeSameness(g.SwipeDirectionSameness) {
    // A snapshot taken at the press has no duration yet and reports 0 instead of dividing by zero.
    SwipeVelocity = SwipeDuration > 0.0 ? static_cast<float>(TravelDistance / SwipeDuration) : 0.f;
}

TapInput::TapInput(const ActiveGesture& g)
    : PressPosition(g.StartPosition),
      ReleasePosition(g.EndPosition),
      TapDuration(g.EndTime - g.StartTime),
      TapDrift(g.TravelDistance),
      TimeStamp(g.EndTime) {}
