#include "platform/core/Ref.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Log.h"

namespace engine {

namespace {
std::uint32_t g_Capacity = 0;
std::uint32_t g_FreeHead = 0;  // slot index + 1 of the most recently freed slot; 0: none

// Most scenes stay far below this; a table that has to grow doubles.
constexpr std::uint32_t kInitialSlots = 8192;

void Grow() {
    const std::uint32_t capacity = g_Capacity == 0 ? kInitialSlots : g_Capacity * 2;
    auto* slots = new detail::ObjectSlot[capacity];
    if (detail::g_ObjectSlots) {
        std::copy(detail::g_ObjectSlots, detail::g_ObjectSlots + detail::g_ObjectSlotCount, slots);
        delete[] detail::g_ObjectSlots;
    }
    detail::g_ObjectSlots = slots;
    g_Capacity = capacity;
}
}  // namespace

Object::Object() {
    std::uint32_t index;
    if (g_FreeHead != 0) {
        // The most recently freed slot first: it is likely still in the cache.
        index = g_FreeHead - 1;
        g_FreeHead = detail::g_ObjectSlots[index].nextFree;
    } else {
        if (detail::g_ObjectSlotCount == g_Capacity) Grow();
        index = detail::g_ObjectSlotCount++;
    }
    detail::ObjectSlot& slot = detail::g_ObjectSlots[index];
    slot.object = this;
    m_Slot = index;
    m_Generation = slot.generation;
}

Object::~Object() {
    detail::ObjectSlot& slot = detail::g_ObjectSlots[m_Slot];
    slot.object = nullptr;
    // 0 is the empty Ref's generation; a slot reused four billion times skips it.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = g_FreeHead;
    g_FreeHead = m_Slot + 1;
}

namespace detail {

void CallThroughEmptyRef(std::string_view type) {
    assert(false && "call through an empty Ref");
    std::string message = "Call through an empty Ref<" + std::string(type) + ">";
    // Once per type: a fault in a per-frame callback would otherwise repeat
    // sixty times a second.
    static std::unordered_set<std::string> reported;
    if (reported.insert(std::string(type)).second) Log::Error(message, "; the callback was cut short");
    throw EmptyRefError(std::move(message));
}

}  // namespace detail

}  // namespace engine
