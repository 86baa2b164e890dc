#pragma once
// Object: the base of scene objects and components; carries the name and the
// object's slot in the object table.
// Ref<T>: a handle to an object: a slot index and the slot's generation. It
// reads as empty once its target has been freed (at the end of the frame in
// which Destroy was called). No raw pointer to an object or component should
// outlive a frame; keep a Ref instead.
//
// The table guarantees:
// - creating an object takes a free slot; the table only grows when every slot
//   is taken, so a steady game allocates nothing for it;
// - freeing an object bumps its slot's generation, so every handle to it reads
//   as empty, also after the slot has been reused by a new object;
// - a Ref is two integers: copying one allocates nothing and touches no shared
//   count.
// The table is one per process rather than one per World: a published single
// instance (`Character::main`) that outlives its World then reads as empty
// instead of naming whatever a later World put in the same slot. Like the
// rest of the scene it is used from the main thread only.
//
// Calling through an empty Ref (`->`, `*`) is misuse: debug builds assert; release builds
// log one line per target type and cut the running callback short (the World
// catches it around every component callback, hook and routine), so the frame
// goes on.

#include <cassert>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;

namespace detail {

struct ObjectSlot {
    Object* object = nullptr;      // null while the slot is free
    std::uint32_t generation = 1;  // never 0: an empty Ref carries 0
    std::uint32_t nextFree = 0;
};

// Plain pointers rather than a container: constant-initialised, never freed,
// so objects destroyed while the program exits still find the table.
inline ObjectSlot* g_ObjectSlots = nullptr;
inline std::uint32_t g_ObjectSlotCount = 0;

// A freed slot's generation has moved on, so no handle taken before matches.
inline bool IsLive(std::uint32_t index, std::uint32_t generation) {
    return index < g_ObjectSlotCount && g_ObjectSlots[index].generation == generation;
}

// The type's name as the compiler spells it, for the misuse log line.
template <class T>
constexpr std::string_view TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    const auto start = f.find("T = ");
    if (start == std::string_view::npos) return "object";
    f.remove_prefix(start + 4);
    const auto end = f.find_first_of(";]");
    return f.substr(0, end);
}

// Asserts in debug builds; in release builds logs (once per type) and throws
// EmptyRefError for the World to catch.
[[noreturn]] void CallThroughEmptyRef(std::string_view type);

}  // namespace detail

// What a release build throws when a callback calls through an empty Ref.
class EmptyRefError : public std::exception {
public:
    explicit EmptyRefError(std::string message) : m_Message(std::move(message)) {}
    const char* what() const noexcept override { return m_Message.c_str(); }

private:
    std::string m_Message;
};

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

    // The object's slot in the object table; a later object may reuse it.
    std::uint32_t SlotIndex() const { return m_Slot; }

private:
    template <class T>
    friend class Ref;
    friend class World;
    std::string m_Name;
    std::uint32_t m_Slot = 0;
    std::uint32_t m_Generation = 0;
    bool m_Destroying = false;
};

namespace detail {
// Runs one callback; a release build's call through an empty Ref inside it
// ends that callback only (the line was logged where it was thrown).
template <class F>
inline void Shielded(F&& callback) {
    try {
        callback();
    } catch (const EmptyRefError&) {
    }
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Ptr(other.m_Ptr), m_Index(other.m_Index), m_Generation(other.m_Generation) {}

    T* Get() const { return detail::IsLive(m_Index, m_Generation) ? m_Ptr : nullptr; }
    explicit operator bool() const { return detail::IsLive(m_Index, m_Generation); }
    T* operator->() const {
        if (!detail::IsLive(m_Index, m_Generation)) [[unlikely]] {
            // The name is worked out while compiling: the check stays small
            // enough to inline wherever a handle is called through.
            constexpr std::string_view type = detail::TypeName<T>();
            detail::CallThroughEmptyRef(type);
        }
        return m_Ptr;
    }
    T& operator*() const { return *operator->(); }
    void Reset() { *this = Ref(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <class U>
    friend class Ref;
    void Assign(T* target) {
        if (!target) return;
        const Object* o = static_cast<const Object*>(target);
        m_Ptr = target;
        m_Index = o->m_Slot;
        m_Generation = o->m_Generation;
    }
    // The pointer is kept beside the handle so a Ref to a type that is only
    // declared (a header's forward declaration) still reads without a cast;
    // it is handed out only while the slot's generation still matches.
    T* m_Ptr = nullptr;
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0;  // 0: empty
};

}  // namespace engine
