#include "access/AccessApplier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/ArtPalette.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "preferences/AccessSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Devices.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "uikit/UIView.h"

namespace Tarnwick {

void AccessApplier::OnCreate() {
    m_Changed = Access::Changed().Subscribe([this] { Apply(); });
}

void AccessApplier::OnStart() { Apply(); }

void AccessApplier::OnDestroy() { m_Changed.Reset(); }

void AccessApplier::Apply() {
    const AccessValues& v = Access::Get();
    ResolvePauseBindings(v);
    // Linear volume to decibels; silent at zero.
    const float db = v.masterVolume <= 0.001f ? engine::AudioMixer::kSilenceDb : 20.f * std::log10(v.masterVolume);
    engine::AudioSystem::Get().Mixer().SetFloat("MasterPrivateVolume", db);
    Art::ApplyColourPalette(v.palette);
    ApplyHighContrast(v.highContrastHud);
    for (const char* name : kScaledViews) {
        if (engine::SceneObject* o = GetWorld().FindObject(name)) {
            if (engine::Canvas* c = o->GetComponent<engine::Canvas>()) c->userScale = static_cast<float>(v.interfaceScale) / 100.f;
        }
    }
}

void AccessApplier::ResolvePauseBindings(const AccessValues& v) {
    static_assert(std::tuple_size_v<decltype(m_PauseKeys)> == kKeysPerMove);
    const auto pause = static_cast<std::size_t>(Move::Pause);
    for (std::size_t i = 0; i < m_PauseKeys.size(); ++i) m_PauseKeys[i] = engine::KeyFromName(v.keys[pause][i]);
    // The pad's start already pauses through the menu button; another button chosen for pause adds to it.
    m_PauseButtonBound = false;
    for (int b = 0; b < static_cast<int>(engine::GamepadButton::Count); ++b) {
        const auto button = static_cast<engine::GamepadButton>(b);
        if (button != engine::GamepadButton::Start && engine::GamepadButtonName(button) == v.pad[pause]) {
            m_PauseButton = button;
            m_PauseButtonBound = true;
            break;
        }
    }
}

void AccessApplier::ApplyHighContrast(bool on) {
    engine::SceneObject* hud = GetWorld().FindObject("GameplayView");
    if (!hud) return;
    if (m_Labels.empty()) {
        std::vector<engine::UITextLabel*> labels;
        hud->GetComponentsInChildren(labels);
        for (engine::UITextLabel* l : labels) m_Labels.push_back({l, l->outlineWidth, l->outlineColor, l->color});
    }
    // A heavy black outline and full white text: readable over any part of the world.
    for (const LabelLook& look : m_Labels) {
        engine::UITextLabel* l = look.label.Get();
        if (!l) continue;
        l->outlineWidth = on ? std::max(look.outlineWidth, 4.f) : look.outlineWidth;
        l->outlineColor = on ? engine::Vec4(0.f, 0.f, 0.f, 1.f) : look.outlineColor;
        l->color = on ? engine::Vec4(1.f, 1.f, 1.f, 1.f) : look.color;
    }
}

void AccessApplier::OnUpdate() {
    const engine::InputSystem* input = engine::InputSystem::Find(GetWorld());
    GameController* game = GameController::Get.Get();
    if (!input || !game) return;
    bool pressed = false;
    for (const engine::Key k : m_PauseKeys) {
        if (k != engine::Key::Unknown && input->GetKeyboard().WasPressedThisFrame(k)) pressed = true;
    }
    if (m_PauseButtonBound && input->GetGamepad().WasPressedThisFrame(m_PauseButton)) pressed = true;
    if (!pressed) return;
    if (game->InGame && !game->GameEnd) game->PauseGame();
    else if (GameUIManager* ui = GameUIManager::Get.Get(); ui && ui->pauseView && ui->VisibleView() == ui->pauseView.Get()) {
        ui->PauseViewOnClickResume();
    }
}

}  // namespace Tarnwick
