/*
 * Runs the settings page over the rows its builder filled in. A change is made on a copy of the
 * access values and stored whole with Access::Set; the labels follow through the Changed
 * subscription. A key row instead puts the page into a listening state, kept in m_ListenRow, in
 * which the device listener takes the next key and menu navigation is off. Each way out of that
 * state has to turn navigation on again.
 */
#include "access/AccessPage.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Devices.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITextLabel.h"
#include "uikit/UIView.h"

namespace Tarnwick {

void AccessPage::OnCreate() {
    Get = this;
    m_Changed = Access::Changed().Subscribe([this] { Refresh(); });
    m_Listener = engine::InputSystem::Of(GetWorld()).AddListener([this](const engine::DeviceEvent& e) { OnDevice(e); });
}

void AccessPage::OnDestroy() {
    StopListening();
    m_Changed.Reset();
    m_Cancel.Reset();
    if (engine::InputSystem* input = engine::InputSystem::Find(GetWorld())) input->RemoveListener(m_Listener);
    // Cleared only while it still points here, so a newer page that has taken the place keeps it.
    if (Get.Get() == this) Get.Reset();
}

void AccessPage::Open() {
    if (view) {
        view->Owner().SetActive(true);
        view->Show(false);
    }
    ShowTab(0);
    Refresh();
    if (engine::EventSystem* es = engine::EventSystem::current.Get()) {
        // Subscribed only while the page is open, so a cancel on another screen does not reach
        // Back.
        m_Cancel = es->OnCancel.Subscribe([this] { Back(); });
        // The keys work on this page from its first frame, not once its fade is over.
        if (view && view->SetSelectedObject) es->SetSelectedGameObject(view->SetSelectedObject.Get());
    }
}

// While a row listens, the first call only ends the listening; the next one leaves the page.
void AccessPage::Back() {
    if (Listening()) {
        StopListening();
        return;
    }
    m_Cancel.Reset();
    if (view) view->HideImmediately();
    if (onBack) onBack();
}

void AccessPage::ShowTab(int tab) {
    if (pages.empty()) return;
    // Out-of-range numbers go to the nearest tab: with four pages, 9 shows page 3 and -1 shows
    // page 0.
    m_Tab = std::clamp(tab, 0, static_cast<int>(pages.size()) - 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == m_Tab);
    }
}

void AccessPage::Refresh() {
    const AccessValues& v = Access::Get();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        if (!r.label || !r.text) continue;
        r.label->SetText(static_cast<int>(i) == m_ListenRow ? r.text(v) + "  [press a key]" : r.text(v));
    }
}

void AccessPage::Activate(std::size_t index) {
    if (index >= rows.size()) return;
    Row& r = rows[index];
    if (r.step) {
        AccessValues v = Access::Get();
        r.step(v);
        Access::Set(v);
        return;
    }
    // A key row: the next key is the new binding. The key that opened the
    // listening is ignored (it arrives in this same frame).
    m_ListenRow = static_cast<int>(index);
    m_ListenFrame = engine::Time::FrameCount();
    // Off while listening, so that an arrow key can be bound without also moving the selection.
    if (engine::EventSystem* es = engine::EventSystem::current.Get()) es->sendNavigationEvents = false;
    Refresh();
}

void AccessPage::StopListening() {
    // Without this test a call while idle would turn on navigation that something else had turned
    // off.
    if (m_ListenRow < 0) return;
    m_ListenRow = -1;
    if (engine::EventSystem* es = engine::EventSystem::current.Get()) es->sendNavigationEvents = true;
    Refresh();
}

void AccessPage::OnDevice(const engine::DeviceEvent& e) {
    if (m_ListenRow < 0 || e.type != engine::DeviceEvent::Type::KeyDown) return;
    if (engine::Time::FrameCount() == m_ListenFrame) return;
    const Row& r = rows[static_cast<std::size_t>(m_ListenRow)];
    // These keys end the listening and leave the binding as it was, so they cannot be bound here.
    if (e.key == engine::Key::Escape || e.key == engine::Key::Back || e.key == engine::Key::Unknown) {
        StopListening();
        return;
    }
    AccessValues v = Access::Get();
    auto& keys = v.keys;
    // Backspace gives an empty name, which unbinds the slot.
    const std::string name = e.key == engine::Key::Backspace ? std::string() : std::string(engine::KeyName(e.key));
    if (!name.empty()) {
        // One key does one thing: taken from wherever else it was bound.
        for (auto& move : keys) {
            for (auto& k : move) {
                if (k == name) k.clear();
            }
        }
    }
    // Written after the clearing above: pressing the key this slot already holds empties it first
    // and then puts it back.
    keys[static_cast<std::size_t>(r.listenMove)][static_cast<std::size_t>(r.listenSlot)] = name;
    // Ended before Set, so the refresh that follows the change no longer adds the prompt.
    m_ListenRow = -1;
    if (engine::EventSystem* es = engine::EventSystem::current.Get()) es->sendNavigationEvents = true;
    Access::Set(v);
}

void AccessPage::OnUpdate() {
    // The page closed while listening (a data reset, a scene change): give the keys back.
    if (Listening() && view && !view->IsShown()) StopListening();
}

}  // namespace Tarnwick
