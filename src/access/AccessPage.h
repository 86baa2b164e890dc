#pragma once
// The second page of the settings: controls, motion, seeing, hearing, pace,
// display and sound, in four tabs that fit a portrait phone and a landscape
// TV alike. Every row is a button: Enter, the pad's A or a click changes it
// (a value steps to the next choice and wraps round; a key row listens for
// the next key or button, Escape keeps the old one, Backspace clears it).
// Each change is stored and applied at once through the access settings.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "preferences/AccessSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
class UITextLabel;
struct DeviceEvent;
}  // namespace engine

namespace Tarnwick {

class UIView;

class AccessPage : public engine::Component {
public:
    static inline engine::Ref<AccessPage> Get;

    struct Row {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::UITextLabel> label;
        std::function<std::string(const AccessValues&)> text;
        std::function<void(AccessValues&)> step;  // empty: a key or pad row that listens
        int listenMove = -1, listenSlot = -1;               // slot -1: the pad's button
    };

    engine::Ref<UIView> view;
    std::vector<engine::Ref<engine::SceneObject>> pages;  // one per tab
    std::vector<Row> rows;
    std::function<void()> onBack;  // back to the first settings page

    void ShowTab(int tab);
    int Tab() const { return m_Tab; }
    void Activate(std::size_t row);  // what a click on the row does
    bool Listening() const { return m_ListenRow >= 0; }
    void Refresh();
    void Back();

    void Open();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnDevice(const engine::DeviceEvent& e);
    void StopListening();
    int m_Tab = 0;
    int m_ListenRow = -1;
    std::uint64_t m_ListenFrame = 0;
    std::uint32_t m_Listener = 0;
    engine::Subscription m_Changed;
    engine::Subscription m_Cancel;
};

}  // namespace Tarnwick
