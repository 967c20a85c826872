#pragma once

#include <map>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

/// The running components that have one per-frame hook. Joining and leaving take constant time, also during a pass.
class HookList {
public:
    HookList(void (Component::*hook)(), int Component::* slot) : _hook(hook), _slot(slot) {}

    void Add(Component& component);
    void Remove(Component& component);

    /// Calls those that were listed when the pass began and still are.
    void Run();

private:
    struct Group {
        std::vector<Component*> members;  ///< Null where one has left.
        std::size_t due = 0;
    };

    Group& GroupOf(const Component& component) { return _groups[component._traits >> Component::kOrderShift]; }
    void CloseGaps(Group& group);

    void (Component::*_hook)();
    int Component::* _slot;
    std::map<unsigned, Group> _groups;  ///< By frame order.
};

}  // namespace engine
