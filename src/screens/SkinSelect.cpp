/*
 * Shows one skin model out of the holder's children and sways an object for the shop's turntable.
 * Start, the delayed reload and RefreshSkin each pass DisplayedIndex to DisableAllExcept, which
 * switches the models and hands the runner its animator. Turntable works apart from the holder:
 * SetSpinning starts or stops the sway, and OnUpdate turns elapsed time into an angle.
 */
#include "screens/SkinSelect.h"

#include <cmath>

#include "character/Character.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/SignalAnimator.h"
#include "screens/SkinData.h"

namespace Tarnwick {

engine::Ref<SkinSelect> SkinSelect::Get;

void SkinSelect::OnCreate() {
    Get = this;
    currentCharacterWF = Owner().GetComponent<WorldFloat>();
}

void SkinSelect::OnDestroy() {
    // Another holder may have taken Get already, so only this one's own entry is cleared.
    if (Get.Get() == this) Get.Reset();
}

void SkinSelect::OnStart() {
    // Show the saved skin at once, then again once every world variable has
    // restored its saved value in its own start.
    DisableAllExcept(DisplayedIndex());
    StartRoutine(ShowAfterLoad());
}

engine::Routine SkinSelect::ShowAfterLoad() {
    co_await engine::Seconds{0.1f};
    if (onLoaded) onLoaded();
    // The index is read again here because onLoaded may have changed the variable.
    DisableAllExcept(DisplayedIndex());
}

int SkinSelect::DisplayedIndex() const {
    return currentCharacterWF ? static_cast<int>(currentCharacterWF->GetValue()) : 0;
}

int SkinSelect::SavedIndex() const {
    return currentCharacterWF ? static_cast<int>(currentCharacterWF->currentValue) : 0;
}

int SkinSelect::SkinCount() const { return static_cast<int>(Owner().ChildCount()); }

std::string SkinSelect::SkinName(int index) const {
    if (index < 0 || index >= SkinCount()) return {};
    const SkinData* data = Owner().Child(static_cast<std::size_t>(index))->GetComponent<SkinData>();
    return data ? data->Name : std::string();
}

void SkinSelect::RefreshSkin() {
    SelectedSkinIndex = DisplayedIndex();
    DisableAllExcept(SelectedSkinIndex);
}

void SkinSelect::DisableAllExcept(int indexToKeep) {
    const int count = SkinCount();
    // Also taken when there are no children. The variable is set to 0 and this call switches no
    // model.
    if (indexToKeep < 0 || indexToKeep >= count) {
        engine::Log::Warning("Safe Validation Index out of range");
        if (currentCharacterWF) currentCharacterWF->SetValue(0.f);
        return;
    }
    for (int i = 0; i < count; ++i) Owner().Child(static_cast<std::size_t>(i))->SetActive(i == indexToKeep);
    engine::SceneObject* kept = Owner().Child(static_cast<std::size_t>(indexToKeep));
    if (auto* animator = kept->GetComponent<engine::SignalAnimator>()) {
        if (Character* runner = Character::main.Get()) runner->SpriteEngine = animator;
    }
}

void Turntable::SetSpinning(bool on) {
    // A repeated call with true leaves a running sway undisturbed.
    if (on && !spinning) m_Time = 0.f;  // each showing starts from the front
    spinning = on;
    if (plate) plate->SetActive(on);
    Owner().SetLocalPosition(engine::Vec3(0.f, on ? lift : 0.f, 0.f));
}

void Turntable::OnUpdate() {
    const float dt = engine::Time::UnscaledDeltaTime();
    if (spinning) {
        // Time wraps at one full sway. With 35 degrees over 4 seconds, 1 second gives 35 and 3
        // seconds gives -35, kept as 325.
        m_Time = std::fmod(m_Time + dt, swingSeconds);
        m_Angle = swingDegrees * std::sin(m_Time / swingSeconds * 6.2831853f);
        if (m_Angle < 0.f) m_Angle += 360.f;
    } else if (m_Angle != 0.f) {
        // Back to facing forward the short way round.
        const float target = m_Angle > 180.f ? 360.f : 0.f;
        // At 60 frames a second a step is 4 degrees: 325 climbs towards 360 and 35 falls towards
        // 0. Within one step of either, the angle becomes exactly 0.
        const float step = 240.f * dt;
        m_Angle = std::abs(target - m_Angle) <= step ? 0.f : m_Angle + (target > m_Angle ? step : -step);
    }
    // Standing still through a whole run: turned once, not once a frame.
    if (m_Angle == m_TurnedTo) return;
    Owner().SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.f, m_Angle, 0.f)));
    m_TurnedTo = m_Angle;
}

}  // namespace Tarnwick
