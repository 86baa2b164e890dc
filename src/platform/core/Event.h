#pragma once
// Multicast callbacks. Subscribe returns a token that unsubscribes when it is
// reset or destroyed, so a listener that subscribes in OnEnable and keeps the
// token as a member cannot be called after it is gone.
//
// Raising is safe against listeners that subscribe or unsubscribe from inside
// a callback: removed slots are skipped and compacted after the outermost raise.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {

class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept : m_Unsubscribe(std::move(o.m_Unsubscribe)) { o.m_Unsubscribe = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Unsubscribe = std::move(o.m_Unsubscribe);
            o.m_Unsubscribe = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (m_Unsubscribe) {
            auto fn = std::move(m_Unsubscribe);
            m_Unsubscribe = nullptr;
            fn();
        }
    }
    bool Active() const { return static_cast<bool>(m_Unsubscribe); }

private:
    template <class...>
    friend class Event;
    explicit Subscription(std::function<void()> unsubscribe) : m_Unsubscribe(std::move(unsubscribe)) {}
    std::function<void()> m_Unsubscribe;
};

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() : m_State(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Callback cb) {
        const std::uint64_t id = ++m_State->nextId;
        // While raising, the slot list must not move under the running callback.
        (m_State->depth > 0 ? m_State->added : m_State->slots).push_back({id, std::move(cb)});
        m_State->dirty = m_State->dirty || m_State->depth > 0;
        std::weak_ptr<State> weak = m_State;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    void Invoke(Args... args) {
        std::shared_ptr<State> keep = m_State;  // a listener may destroy the owner of this event
        ++keep->depth;
        const std::size_t n = keep->slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Shielded: a listener cut short must not leave the event raising for good.
            if (keep->slots[i].cb) detail::Shielded([&] { keep->slots[i].cb(args...); });
        }
        if (--keep->depth == 0 && keep->dirty) keep->Compact();
    }

    bool HasListeners() const {
        for (const auto& s : m_State->slots) {
            if (s.cb) return true;
        }
        return false;
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& s : m_State->slots) n += s.cb ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& s : m_State->slots) s.cb = nullptr;
        for (auto& s : m_State->added) s.cb = nullptr;
        m_State->dirty = true;
        if (m_State->depth == 0) m_State->Compact();
    }

private:
    struct Slot {
        std::uint64_t id;
        Callback cb;
    };
    struct State {
        std::vector<Slot> slots;
        std::vector<Slot> added;
        std::uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;
        void Remove(std::uint64_t id) {
            for (auto& s : slots) {
                if (s.id == id) s.cb = nullptr;
            }
            for (auto& s : added) {
                if (s.id == id) s.cb = nullptr;
            }
            dirty = true;
            if (depth == 0) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return !s.cb; });
            for (auto& s : added) {
                if (s.cb) slots.push_back(std::move(s));
            }
            added.clear();
            dirty = false;
        }
    };
    std::shared_ptr<State> m_State;
};

}  // namespace engine
