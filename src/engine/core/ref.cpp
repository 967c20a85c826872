/*
 * Backs weak references with a table of slots, each holding an object pointer and a generation.
 * The first Handle to an object takes a slot and later ones share it. Expire clears the slot,
 * raises its generation and puts it on a free list, so old handles no longer match, even once
 * another object has the slot.
 */
#include "engine/core/ref.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

// The table needs no constructor and has no destructor, so that objects with static lifetime may be tracked too.
constexpr std::uint32_t kFirstCapacity = 4096;
constinit detail::HandleSlot firstSlots[kFirstCapacity] = {};
constinit std::uint32_t capacity = kFirstCapacity;
constinit std::uint32_t used = 1;
constinit std::uint32_t firstFree = 0;

void Grow() {
    std::allocator<detail::HandleSlot> allocator;
    detail::HandleSlot* larger = allocator.allocate(std::size_t{capacity} * 2);
    std::uninitialized_copy_n(detail::handleSlots, capacity, larger);
    std::uninitialized_value_construct_n(larger + capacity, capacity);
    // The first table is static storage, so it must not go to the allocator.
    if (detail::handleSlots != firstSlots) allocator.deallocate(detail::handleSlots, capacity);
    detail::handleSlots = larger;
    capacity *= 2;
}

// Reuses freed slots before fresh ones. Index 0 means no slot, which is why `used` starts at 1 and
// a 0 ends the free list.
std::uint32_t TakeSlot() {
    if (firstFree != 0) return std::exchange(firstFree, detail::handleSlots[firstFree].nextFree);
    if (used == capacity) Grow();
    return used++;
}

}  // namespace

constinit detail::HandleSlot* detail::handleSlots = firstSlots;

void detail::ThrowEmptyRef() { throw std::logic_error("a reference that it needs is not set, or its target has gone"); }

Handle::Handle(const Tracked* target) {
    if (!target || !target->isAlive()) return;
    if (target->_slot == 0) {
        target->_slot = TakeSlot();
        // Read the table only after TakeSlot, which may have replaced it.
        detail::handleSlots[target->_slot].object = const_cast<Tracked*>(target);
    }
    _index = target->_slot;
    _generation = detail::handleSlots[_index].generation;
}

void Tracked::Expire() {
    const std::uint32_t index = std::exchange(_slot, kExpired);
    if (index == 0 || index == kExpired) return;
    detail::HandleSlot& slot = detail::handleSlots[index];
    slot = {.object = nullptr, .generation = slot.generation + 1, .nextFree = std::exchange(firstFree, index)};
}

}  // namespace engine
