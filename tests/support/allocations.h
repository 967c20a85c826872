#pragma once

#include <cstddef>

namespace support {

/// Counts this thread's heap allocations from its construction on.
class AllocationCounter {
public:
    AllocationCounter();
    std::size_t count() const;

private:
    std::size_t _before;
};

}  // namespace support
