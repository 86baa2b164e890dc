/*
 * Sends the global new forms through two malloc-based helpers and the delete forms through free,
 * and counts the allocations made while an AllocationCounter is alive. The counter object holds no
 * data: it raises and lowers a thread-local depth, the helpers add to a thread-local tally while
 * that depth is above 0, and Count reads the tally. Create, read and destroy a counter on one
 * thread, because another thread has its own depth and tally.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int t_Depth = 0;
thread_local std::size_t t_Count = 0;

void* Allocate(std::size_t size) {
    if (t_Depth > 0) ++t_Count;
    // malloc(0) may return null, which the next line would take for a failure; new must give a
    // real pointer even for size 0.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (t_Depth > 0) ++t_Count;
    if (size == 0) size = 1;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment, so the size is rounded up: 100 bytes at
    // alignment 64 become 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// The non-throwing forms too: a library that allocates with them (the
// software GL driver's shader compiler does) and frees with the plain form
// must meet the same allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The nothrow contract is null instead of an exception. A failed attempt is still counted, as
    // the tally rises before malloc is tried.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& tag) noexcept {
    return operator new(size, a, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
// One body serves every delete form, since free releases both malloc and aligned_alloc memory and
// ignores null. A helper that switched to another allocator would need all of them changed
// together.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace testsupport {
AllocationCounter::AllocationCounter() {
    ++t_Depth;
    // The tally restarts here and is not cleared on destruction.
    t_Count = 0;
}
AllocationCounter::~AllocationCounter() { --t_Depth; }
std::size_t AllocationCounter::Count() const { return t_Count; }
}  // namespace testsupport
