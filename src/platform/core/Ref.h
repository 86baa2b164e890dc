#pragma once
// Object: the base of scene objects and components; carries the name and the
// liveness token that Ref<T> watches.
// Ref<T>: a handle that reads as empty once its target has been destroyed
// (at the end of the frame in which Destroy was called). No raw pointer to an
// object or component should outlive a frame; keep a Ref instead.

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // True from the Destroy call on (the target is still reachable until the
    // end of the frame, but inactive).
    bool IsDestroying() const { return m_Destroying; }

private:
    template <class T>
    friend class Ref;
    friend class World;
    std::string m_Name;
    std::shared_ptr<char> m_Life;  // expires when the object is freed
    bool m_Destroying = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        if (U* p = other.Get()) Assign(p);
    }

    T* Get() const { return m_Life.expired() ? nullptr : m_Ptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "call through an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        m_Ptr = nullptr;
        m_Life.reset();
    }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Assign(T* target) {
        m_Ptr = target;
        if (target) m_Life = static_cast<const Object*>(target)->m_Life;
    }
    T* m_Ptr = nullptr;
    std::weak_ptr<char> m_Life;
};

}  // namespace engine
