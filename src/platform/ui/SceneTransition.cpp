#include "platform/ui/SceneTransition.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"

namespace engine {

namespace {
// Above every view, toast and card of the game.
constexpr int kCoverSortOrder = 30000;
}  // namespace

SceneTransition& SceneTransition::Instance(World& world) {
    if (SceneTransition* found = s_Instance.Get(); found && &found->Owner().GetWorld() == &world) return *found;
    SceneObject& root = UIBuild::Canvas(world, "SceneTransition", kCoverSortOrder);
    world.MakePersistent(root);
    UIImage& cover = UIBuild::Image(root, "Cover", Place::Fill(), {}, Vec4(0.f));
    cover.raycastTarget = true;  // nothing under a fading screen can be pressed
    SceneTransition& fade = root.AddComponent<SceneTransition>();
    fade.m_Cover = cover;
    fade.SetCoverage(0.f);
    s_Instance = fade;
    return fade;
}

SceneTransition* SceneTransition::Find() { return s_Instance.Get(); }

void SceneTransition::OnDestroy() {
    if (s_Instance.Get() == this) s_Instance.Reset();
}

bool SceneTransition::Fade(std::string scene, float seconds, Vec4 color) {
    if (IsBusy()) return false;
    m_Scene = std::move(scene);
    m_Duration = std::max(seconds, 0.f);
    m_Color = color;
    m_Phase = Phase::Covering;
    SetCoverage(0.f);
    return true;
}

void SceneTransition::SetCoverage(float amount) {
    m_Coverage = std::clamp(amount, 0.f, 1.f);
    if (UIImage* cover = m_Cover.Get()) {
        cover->color = Vec4(m_Color.x, m_Color.y, m_Color.z, m_Color.w * m_Coverage);
        // A clear cover is switched off, so it neither draws nor takes the pointer.
        cover->Owner().SetActive(m_Coverage > 0.f);
    }
}

void SceneTransition::OnUpdate() {
    const float dt = GetWorld().GetTime().unscaledDeltaTime;
    switch (m_Phase) {
        case Phase::Idle: return;
        case Phase::Covering: {
            SetCoverage(m_Duration > 0.f ? m_Coverage + dt / m_Duration : 1.f);
            if (m_Coverage < 1.f) return;
            // Callbacks may queue more (they run too) or start nothing new:
            // the helper is still busy.
            for (std::size_t i = 0; i < m_BeforeLoad.size(); ++i) {
                auto fn = m_BeforeLoad[i];
                if (fn) fn();
            }
            if (m_Scene.empty()) {
                m_BeforeLoad.clear();
                m_Phase = Phase::Idle;  // stays covered: nothing comes after
                return;
            }
            GetWorld().LoadScene(m_Scene);
            m_Phase = Phase::Uncovering;
            return;
        }
        case Phase::Uncovering: {
            const float half = m_Duration * 0.5f;
            SetCoverage(half > 0.f ? m_Coverage - dt / half : 0.f);
            if (m_Coverage > 0.f) return;
            m_BeforeLoad.clear();
            m_Phase = Phase::Idle;
            return;
        }
    }
}

}  // namespace engine
