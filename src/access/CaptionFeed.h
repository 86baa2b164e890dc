#pragma once
// Shows on screen what the meaningful sounds say, for players who cannot
// hear them: a train coming (and in which lane), a stumble, a power-up about
// to end. Captions stack at the bottom of the screen, newest at the bottom,
// and each goes after kSeconds. Watches the run's own state rather than the
// sounds, so a caption shows even with the sound off. Off when the player
// turns sound captions off.

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
class UITextLabel;
}

namespace Tarnwick {

class CaptionFeed : public engine::Component {
public:
    static constexpr float kSeconds = 2.5f;
    static constexpr float kPowerUpWarning = 2.f;  // seconds before a power-up ends
    static constexpr std::size_t kLines = 3;

    std::array<engine::Ref<engine::UITextLabel>, kLines> lines;
    std::array<engine::Ref<engine::SceneObject>, kLines> backs;
    // "ASSIST" in the bottom left corner while the run is an assist run.
    engine::Ref<engine::SceneObject> assistMark;

    void Say(std::string text);
    // The captions on show, oldest first (tests and the summary).
    std::string Shown() const;
    int SaidCount() const { return m_Said; }

protected:
    void OnUpdate() override;

private:
    void Layout();
    struct Line {
        std::string text;
        float left = 0.f;
    };
    std::array<Line, kLines> m_Lines{};
    int m_Stumbles = -1;
    std::size_t m_Trains = 0;
    std::array<bool, 5> m_Warned{};
    int m_Said = 0;
};

}  // namespace Tarnwick
