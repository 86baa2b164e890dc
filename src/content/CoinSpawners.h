#pragma once
// The coin spawners the segment builder activates once a segment's variants
// are chosen: a single coin, a straight row, and an arc that follows the
// runner's own jump at the run speed of the moment. All take coins from the
// shared pool "GlobalPool"; a spawner inactive in the hierarchy (inside a
// hidden variant) spawns nothing.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class GameController;

// Each spawner makes room among its children for the coins it lays, once:
// at creation and again (a no-op by then) when the segment builder first
// builds the segment, since a spawner in a variant not chosen yet is created
// only when first chosen, in play.
class CoinPlaceholder : public engine::Component {
public:
    void OnActivate();
    void ReserveCoins();

protected:
    void OnCreate() override;
};

class CoinLine : public engine::Component {
public:
    float length = 100.f;      // world units along the line's forward
    float coinSpacing = 15.f;  // must be > 0
    std::vector<engine::SceneObject*> activeCoins;  // not used

    void OnActivate();
    void ReserveCoins();

protected:
    void OnCreate() override;
};

class CoinJumpCurve : public engine::Component {
public:
    float speed = 100.f;  // forward speed of the authoring preview only
    float curveOffset = 0.f;
    float coinSpacing = 15.f;
    float beginRatio = 0.f, endRatio = 1.f;
    bool superSneakers = false;
    engine::Ref<GameController> game;
    int previewSteps = 10;
    bool Initialiseret = false;  // not used
    int activation = 0;

    void OnActivate();
    void ReserveCoins();
    // The runner's jump length at forward speed v.
    float JumpLength(float v) const;
    // The arc point for ratio r (0 take-off, 1 landing) at speed v; without a
    // speed, at the current run speed.
    engine::Vec3 PointAt(float r, float v) const;
    engine::Vec3 PointAt(float r) const;
    // Preview polyline of `previewSteps` segments at speed v (authoring tools).
    void PreviewPoints(float v, std::vector<engine::Vec3>& out) const;

protected:
    void OnCreate() override;

private:
    float JumpHeight() const;
    float Gravity() const;
};

// Spawns one "Coin" from the shared pool under `parent` at `localPosition`
// and starts its spinner; null without the pool.
engine::SceneObject* SpawnCoin(engine::SceneObject& parent, engine::Vec3 localPosition);

}  // namespace Tarnwick
