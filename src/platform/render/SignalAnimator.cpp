/*
 * Stores named per-frame flags in parallel arrays, where a name's index is its id. Setters raise
 * flags in m_Current, and the late update lets Animate read them, copies them to m_Last and clears
 * them.
 */
#include "platform/render/SignalAnimator.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace engine {

int SignalAnimator::Intern(std::string_view name) {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == name) return static_cast<int>(i);
    }
    m_Names.emplace_back(name);
    // Both flag arrays grow together with m_Names, so an id is valid in all three; names are never
    // removed, so ids stay good.
    m_Current.push_back(0);
    m_Last.push_back(0);
    return static_cast<int>(m_Names.size() - 1);
}

void SignalAnimator::SetSignal(std::string_view name) { m_Current[static_cast<std::size_t>(Intern(name))] = 1; }

bool SignalAnimator::HasSignal(std::string_view name) const {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == name) return m_Current[i] != 0;
    }
    return false;
}

void SignalAnimator::SetSignal(int id) {
    if (id >= 0 && static_cast<std::size_t>(id) < m_Current.size()) m_Current[static_cast<std::size_t>(id)] = 1;
}

bool SignalAnimator::HasSignal(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < m_Current.size() && m_Current[static_cast<std::size_t>(id)] != 0;
}

bool SignalAnimator::HadSignal(std::string_view name) const {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == name) return m_Last[i] != 0;
    }
    return false;
}

void SignalAnimator::OnLateUpdate() {
    // Animate must run before the copy and the clearing: it still sees this frame's flags, and one
    // it raises itself reaches m_Last too.
    Animate(Time::DeltaTime());
    m_Last = m_Current;  // same size: no allocation
    std::fill(m_Current.begin(), m_Current.end(), 0);
}

}  // namespace engine
