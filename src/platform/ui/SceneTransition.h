#pragma once
// The scene fade helper: covers the screen with a colour over a time in
// real seconds (unaffected by the time scale, so a paused game can leave),
// runs the callbacks queued for the moment the screen is fully covered,
// loads the next scene (or none), and uncovers the new scene again. It lives
// in the persistent scene, so it outlives the scene it leaves.
//
//   SceneTransition& fade = SceneTransition::Instance(world);
//   if (!fade.IsBusy()) {
//       fade.BeforeLoad([] { ... });
//       fade.Fade("Game", 1.f, {0, 0, 0, 1});
//   }

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {

class UIImage;
class World;

class SceneTransition : public Component {
public:
    // The world's helper, made in the persistent scene on first use.
    static SceneTransition& Instance(World& world);
    static SceneTransition* Find();

    // A fade is running (from its start until the new scene is uncovered).
    bool IsBusy() const { return m_Phase != Phase::Idle; }
    // Run once, in the order added, when the screen is fully covered; the
    // list is emptied when the fade completes.
    void BeforeLoad(std::function<void()> fn) { m_BeforeLoad.push_back(std::move(fn)); }
    std::size_t PendingCallbacks() const { return m_BeforeLoad.size(); }
    // Covers the screen in `seconds`, then loads `scene` (empty: none, the
    // screen stays covered) and uncovers it in half that time. Ignored while
    // busy; false then.
    bool Fade(std::string scene, float seconds, Vec4 color);
    // How much of the screen the cover hides now (0 clear, 1 covered).
    float Coverage() const { return m_Coverage; }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    enum class Phase { Idle, Covering, Uncovering };
    void SetCoverage(float amount);

    Ref<UIImage> m_Cover;
    std::vector<std::function<void()>> m_BeforeLoad;
    std::string m_Scene;
    Phase m_Phase = Phase::Idle;
    float m_Duration = 1.f;
    float m_Coverage = 0.f;
    Vec4 m_Color{0.f, 0.f, 0.f, 1.f};
    static inline Ref<SceneTransition> s_Instance;
};

}  // namespace engine
