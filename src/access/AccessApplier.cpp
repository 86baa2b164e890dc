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
#include "screens/DisplayScore.h"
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
    // A heavy black outline and full white text: readable over any part of the world.
    constexpr float kOutlineWidth = 4.f;  // canvas units, the least a label gets
    const engine::Vec4 black(0.f, 0.f, 0.f, 1.f), white(1.f);

    // Gathered at every change, switched-off objects included (the whole HUD
    // while the menu shows, a power-up badge put away): a label made since the
    // last change is recorded with its own look before it first takes this one.
    std::erase_if(m_Labels, [](const LabelLook& look) { return !look.label; });
    std::vector<engine::UITextLabel*> labels;
    hud->GetComponentsInChildren(labels, true);
    for (engine::UITextLabel* l : labels) {
        // A digit row's glyphs tell the digit shown by their colours, so the
        // row outlines them itself, its later digits too.
        if (l->Owner().GetComponentInParent<DisplayScore>()) continue;
        const bool known = std::any_of(m_Labels.begin(), m_Labels.end(),
                                       [l](const LabelLook& look) { return look.label.Get() == l; });
        if (!known) m_Labels.push_back({l, l->outlineWidth, l->outlineColor, l->color});
    }
    for (const LabelLook& look : m_Labels) {
        engine::UITextLabel* l = look.label.Get();
        l->outlineWidth = on ? std::max(look.outlineWidth, kOutlineWidth) : look.outlineWidth;
        l->outlineColor = on ? black : look.outlineColor;
        l->color = on ? white : look.color;
    }

    std::vector<DisplayScore*> rows;
    hud->GetComponentsInChildren(rows, true);
    for (DisplayScore* row : rows) {
        if (on) row->OverrideOutline(kOutlineWidth, black);
        else row->RestoreOutline();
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
