/*
 * Queues messages and lets one routine show them in turn. ShowMessage adds to the queue and starts
 * Display only when none is running; Display takes toasts from the front, shows the view, waits
 * and hides it until the queue is empty. The static Show reaches the current instance through Get.
 */
#include "screens/ToastManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UITextLabel.h"
#include "uikit/UIView.h"

namespace Tarnwick {

engine::Ref<ToastManager> ToastManager::Get;

void ToastManager::OnCreate() {
    Get = this;
    View = Owner().GetComponent<UIView>();
    if (UIView* v = View.Get()) {
        // Only the canvas goes off, so the display routine keeps running.
        v->DisableGOOnHide = false;
        v->Hide(true);
    }
}

void ToastManager::OnDestroy() {
    // A newer instance may already have taken over Get in OnCreate, so only the current holder
    // clears it.
    if (Get.Get() == this) Get.Reset();
}

float ToastManager::TimeFor(const std::string& message) {
    // A message of 90 bytes gives 4500 ms, cut down to 4 s; one of 10 bytes is raised to 2 s.
    const float ms = std::clamp(50.f * static_cast<float>(message.size()), 2000.f, 7000.f);
    return std::floor(ms / 1000.f);
}

void ToastManager::ShowMessage(const std::string& message) { ShowMessage(message, TimeFor(message)); }

void ToastManager::Show(const std::string& message) {
    if (ToastManager* toasts = Get.Get()) toasts->ShowMessage(message);
    else engine::Log::Info("Toast: ", message);
}

void ToastManager::ShowMessage(const std::string& message, float time) {
    toastQueue.push_back({message, time});
    if (m_Running) return;
    Owner().SetActive(true);
    m_Running = true;
    m_Routine = StartTask(Display());
}

engine::Routine ToastManager::Display() {
    for (;;) {
        if (toastQueue.empty()) {
            m_Routine = 0;
            m_Running = false;
            co_await engine::NextFrame{};
            co_return;
        }
        engine::Log::Info("Queue Count: ", toastQueue.size());
        // Copied, because pop_front destroys the element while the time is still needed after a
        // wait.
        const Toast toast = toastQueue.front();
        toastQueue.pop_front();
        if (engine::UITextLabel* label = textToast.Get()) label->SetText(toast.message);
        UIView* view = View.Get();
        // Without a view the toast is dropped and the loop moves on, so the queue still drains.
        if (!view) continue;
        view->Show(false);
        chime.Play();
        co_await engine::Until([this] { return View && View->VisibilityState == VisibilityState::Visible; });
        co_await engine::RealSeconds{toast.time};
        if (!View) continue;
        View->Hide(false);
        co_await engine::NextFrame{};
        co_await engine::Until([this] { return !View || View->VisibilityState == VisibilityState::NotVisible; });
    }
}

}  // namespace Tarnwick
