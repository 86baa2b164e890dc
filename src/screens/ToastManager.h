#pragma once
// Short messages for the player, one at a time in the order they were sent,
// in a dedicated animated view. Every screen reports refusals and results
// here. A toast stays up for a time in real seconds, so pausing does not
// hold it.

#include <deque>
#include <string>

#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/UIEvents.h"

namespace engine {
class UITextLabel;
}

namespace Tarnwick {

class UIView;

class ToastManager : public engine::Component, public engine::UIEventHandler {
public:
    struct Toast {
        std::string message;
        float time = 2.f;  // seconds fully shown
    };

    static engine::Ref<ToastManager> Get;
    engine::Ref<engine::UITextLabel> textToast;
    engine::Ref<UIView> View;
    std::deque<Toast> toastQueue;
    engine::SoundEvent chime{"ToastChime", 0.5f};  // as each toast comes up

    // Shown for 50 ms a character, between 2 and 7 whole seconds.
    void ShowMessage(const std::string& message);
    void ShowMessage(const std::string& message, float time);
    static float TimeFor(const std::string& message);
    // What every screen calls: through the toaster when the scene has one, else
    // a log line, so a message is never lost without a trace (scenes and tests
    // without a toast view still show what the player would have read).
    static void Show(const std::string& message);
    bool IsShowing() const { return m_Running; }

    void OnPointerDown(const engine::PointerEventData&) override {}

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Routine Display();
    engine::RoutineId m_Routine = 0;
    bool m_Running = false;
};

}  // namespace Tarnwick
