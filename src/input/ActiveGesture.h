#pragma once
// One pointer's gesture from press to release, and the snapshots of it that
// listeners receive.

#include "platform/core/Math.h"

class ActiveGesture {
public:
    ActiveGesture() = default;
    ActiveGesture(int inputId, engine::Vec2 startPosition, double startTime);

    // Adds a sample. A sample that does not move only advances EndTime.
    void SubmitPoint(engine::Vec2 position, double time);

    int InputId = 0;
    double StartTime = 0.0;  // seconds
    double EndTime = 0.0;
    engine::Vec2 StartPosition{0.f};     // pixels
    engine::Vec2 PreviousPosition{0.f};  // (0, 0) until the first accepted move
    engine::Vec2 EndPosition{0.f};
    int Samples = 1;
    // Dot of the start-to-here direction with the mean direction of all
    // moves: 1 for a straight stroke, low or negative for one that turns back.
    float SwipeDirectionSameness = 1.f;
    float TravelDistance = 0.f;  // pixels along the path
    engine::Vec2 accumulatedNormalized{0.f};
};

struct SwipeInput {
    SwipeInput() = default;
    explicit SwipeInput(const ActiveGesture& gesture);

    int InputId = 0;
    engine::Vec2 StartPosition{0.f};
    engine::Vec2 PreviousPosition{0.f};
    engine::Vec2 EndPosition{0.f};
    engine::Vec2 SwipeDirection{0.f};  // unit vector start to end, or (0, 0)
    float SwipeVelocity = 0.f;         // pixels per second along the path
    float TravelDistance = 0.f;
    double SwipeDuration = 0.0;
    float SwipeSameness = 0.f;
};

struct TapInput {
    TapInput() = default;
    explicit TapInput(const ActiveGesture& gesture);

    engine::Vec2 PressPosition{0.f};
    engine::Vec2 ReleasePosition{0.f};
    double TapDuration = 0.0;
    float TapDrift = 0.f;
    double TimeStamp = 0.0;
};
