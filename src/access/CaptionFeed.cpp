/*
 * Turns changes in the run's state into short captions. Each frame OnUpdate ages the lines, then
 * compares the stumble count, the active trains and the power-up timers with what it stored the
 * frame before, calling Say on a rise. Those stored values are updated even with captions off, so
 * switching them on brings no backlog. Live lines stay at the front of m_Lines, oldest first, and
 * Layout relies on that order.
 */
#include "access/CaptionFeed.h"

#include "character/CarryItems.h"
#include "character/Character.h"
#include "content/MovingTrain.h"
#include "preferences/AccessSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"

namespace Tarnwick {

namespace {
// Indexed by an item's position in CarryItems::_items; m_Warned has five entries too, so a sixth
// item needs both to grow.
const char* kPowerUpNames[] = {"Hoverboard", "Sneakers", "Jetpack", "Magnet", "Double score"};
}

void CaptionFeed::Say(std::string text) {
    ++m_Said;
    // Live lines are kept at the front; the oldest goes when all are taken.
    if (m_Lines[kLines - 1].left > 0.f) {
        for (std::size_t j = 0; j + 1 < kLines; ++j) m_Lines[j] = std::move(m_Lines[j + 1]);
        // Moving a line leaves its time as it was, so without this reset the search below would
        // find no free slot and drop the new text.
        m_Lines[kLines - 1] = {};
    }
    for (Line& l : m_Lines) {
        if (l.left <= 0.f) {
            l = {std::move(text), kSeconds};
            break;
        }
    }
    Layout();
}

std::string CaptionFeed::Shown() const {
    std::string out;
    for (const Line& l : m_Lines) {
        if (l.left <= 0.f) continue;
        if (!out.empty()) out += "|";
        out += l.text;
    }
    return out;
}

void CaptionFeed::Layout() {
    // Shown lines are packed to the bottom: the newest sits lowest.
    std::size_t shown = 0;
    for (const Line& l : m_Lines) shown += l.left > 0.f ? 1 : 0;
    // With two of three lines live this starts at 1, so slot 0 stays hidden.
    std::size_t slot = kLines - shown;
    for (std::size_t i = 0; i < kLines; ++i) {
        if (backs[i]) backs[i]->SetActive(false);
    }
    for (const Line& l : m_Lines) {
        if (l.left <= 0.f) continue;
        if (lines[slot]) lines[slot]->SetText(l.text);
        if (backs[slot]) backs[slot]->SetActive(true);
        ++slot;
    }
}

void CaptionFeed::OnUpdate() {
    // Unscaled, so captions expire on real time whatever the game's time scale.
    const float dt = engine::Time::UnscaledDeltaTime();
    bool changed = false;
    for (Line& l : m_Lines) {
        if (l.left <= 0.f) continue;
        l.left -= dt;
        if (l.left <= 0.f) changed = true;
    }
    if (changed) {
        // Keep the live ones in order at the front.
        std::size_t w = 0;
        for (std::size_t r = 0; r < kLines; ++r) {
            if (m_Lines[r].left > 0.f) {
                if (w != r) m_Lines[w] = std::move(m_Lines[r]);
                ++w;
            }
        }
        // Clears the leftover times of moved lines, which would otherwise show twice.
        for (; w < kLines; ++w) m_Lines[w] = {};
        Layout();
    }

    const bool on = Access::Get().captions;
    const Character* runner = Character::main.Get();
    const GameController* game = GameController::Get.Get();
    const bool running = game && game->InGame && !game->GameEnd;
    if (engine::SceneObject* mark = assistMark.Get()) {
        const bool marked = game && game->assistRun && (game->InGame || game->GameEnd);
        if (mark->ActiveSelf() != marked) mark->SetActive(marked);
    }

    const int stumbles = runner ? runner->StumbleCount() : 0;
    // The initial -1 makes the first frame only record the count.
    if (m_Stumbles >= 0 && stumbles > m_Stumbles && on) Say("Stumble!");
    m_Stumbles = stumbles;

    const std::size_t trains = MovingTrain::activeTrains.size();
    if (trains > m_Trains && on && running && runner) {
        const MovingTrain* train = MovingTrain::activeTrains.back().Get();
        const float dx = train ? train->Owner().Position().x - runner->Owner().Position().x : 0.f;
        // Sides are relative to the runner: a train at x -20 with the runner at 0 gives -20, the
        // left lane.
        Say(dx < -0.5f ? "Train horn: left lane" : dx > 0.5f ? "Train horn: right lane" : "Train horn: your lane");
    }
    m_Trains = trains;

    if (const CarryItems* carrier = CarryItems::Get.Get()) {
        for (std::size_t i = 0; i < carrier->_items.size(); ++i) {
            const Item* item = carrier->_items[i];
            const bool ending = item && item->IsActive && !item->paused && item->_curTime <= kPowerUpWarning;
            if (ending && !m_Warned[i] && on) Say(std::string(kPowerUpNames[i]) + " ending");
            // Warns once per ending; a timer raised above the limit re-arms it.
            m_Warned[i] = ending;
        }
    }
}

}  // namespace Tarnwick
