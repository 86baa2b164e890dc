#pragma once
// The skin holder: its direct children are the skin models and exactly one
// of them is shown. The selected skin is the index kept in the world variable
// on the same object; while the player browses, the variable's temporary
// value holds the browse offset, so the shown index is the truncated sum.
// The shown model's animator becomes the one the runner drives.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class WorldFloat;

class SkinSelect : public engine::Component {
public:
    // The holder of the scene, for the run summary and the shop.
    static engine::Ref<SkinSelect> Get;

    int SelectedSkinIndex = 0;
    engine::Ref<WorldFloat> currentCharacterWF;
    // Runs once the world variables have restored their saved values, before
    // the saved skin is shown (the shop reconciles its inventory there).
    std::function<void()> onLoaded;

    void RefreshSkin();
    void DisableAllExcept(int indexToKeep);

    // The index on display: saved selection plus browse offset.
    int DisplayedIndex() const;
    // The saved selection alone.
    int SavedIndex() const;
    int SkinCount() const;
    // The catalogue name of the skin at `index` ("" when there is none).
    std::string SkinName(int index) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Routine ShowAfterLoad();
};

// Turns its object about Y while `spinning` (the shop's turntable): it
// sways either side of facing the shop's camera, so the skin is always seen
// from the front and its sides show as it sways; it eases back to facing
// forward when it stops.
class Turntable : public engine::Component {
public:
    bool spinning = false;
    float swingDegrees = 35.f;  // either side of the front
    float swingSeconds = 4.f;   // one sway there and back
    engine::Ref<engine::SceneObject> plate;  // shown while spinning
    float lift = 0.f;  // world units the runner stands higher on the plate

    void SetSpinning(bool on);
    float Angle() const { return m_Angle; }

protected:
    void OnUpdate() override;

private:
    float m_Angle = 0.f;  // degrees
    float m_Time = 0.f;   // seconds of swaying
    float m_TurnedTo = -1.f;  // the angle last given to the object (none yet)
};

}  // namespace Tarnwick
