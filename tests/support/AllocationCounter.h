#pragma once
// Counts heap allocations made on this thread between Begin and End. Linking
// this file replaces the global operator new for the whole test program.

#include <cstddef>

namespace testsupport {
class AllocationCounter {
public:
    AllocationCounter();  // starts counting
    ~AllocationCounter();
    std::size_t Count() const;
};
}  // namespace testsupport
