/*
 * Calls one hook on the listed components in ascending frame order; each component holds its own
 * slot, so leaving nulls an entry without a search, and the next pass closes the gap.
 */
#include "engine/scene/hook_list.h"

#include "engine/scene/world.h"

namespace engine {

void HookList::Add(Component& component) {
    auto& members = GroupOf(component).members;
    component.*_slot = static_cast<int>(members.size());
    members.push_back(&component);
}

void HookList::Remove(Component& component) {
    // Marks the component as unlisted first, so a second removal does nothing.
    const int slot = std::exchange(component.*_slot, Component::kUnlisted);
    if (slot != Component::kUnlisted) GroupOf(component).members[slot] = nullptr;
}

void HookList::CloseGaps(Group& group) {
    if (std::erase(group.members, nullptr) == 0) return;
    int slot = 0;
    // Order is kept: in A, null, C, the slot of C goes from 2 to 1.
    for (Component* member : group.members) member->*_slot = slot++;
}

void HookList::Run() {
    for (auto& [order, group] : _groups) {
        CloseGaps(group);
        // Components that join during the pass land at or beyond `due` and wait for the next one;
        // a group created meanwhile has a `due` of 0.
        group.due = group.members.size();
    }
    for (auto& [order, group] : _groups) {
        for (std::size_t slot = 0; slot < group.due; ++slot) {
            if (Component* member = group.members[slot]) World::Call(*member, _hook);
        }
    }
}

}  // namespace engine
