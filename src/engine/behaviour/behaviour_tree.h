#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace engine {

/// One branch of a tree. In data, a bare name is a branch that only calls that action.
struct BehaviourBranch {
    /// "if": names of conditions with `!`, `&&` and `||`. The branch is taken when that holds, or is empty.
    std::string condition;
    std::string priority;  ///< The name of a number that ranks it within a "oneOf"; 0 without one.

    // What a branch does when it is taken, in this order.
    std::string call;
    std::vector<BehaviourBranch> steps;  ///< "do": each in turn.
    std::vector<BehaviourBranch> oneOf;  ///< The first that is taken, by falling priority.

    std::vector<BehaviourBranch> otherwise;  ///< "else": each in turn, when it is not taken.
};

/// Decisions as data. Each pass walks from the root and keeps no state: what must last belongs to the agent.
class BehaviourTree : public Asset {
public:
    BehaviourBranch root;
};

/// The names that a tree may use. A condition is a number, and holds unless that is 0.
struct BehaviourLeaves {
    OrderedMap<std::string_view, std::function<int()>> conditions;
    OrderedMap<std::string_view, std::function<void()>> actions;
};

/// What a tree drives: a component on the node of its `BehaviourTreeOwner`.
class BehaviourAgent {
public:
    virtual BehaviourLeaves MakeLeaves() = 0;

protected:
    ~BehaviourAgent() = default;
};

/// Runs a tree while it is enabled. A name that the agent does not know is a `DataError` on the first frame.
class BehaviourTreeOwner : public Component {
public:
    Ref<BehaviourTree> tree;
    float updateInterval = 0.0f;  ///< Scaled seconds between passes; there is at most one a frame.

    BehaviourTreeOwner();
    ~BehaviourTreeOwner() override;

    void OnEnable() override { _untilNextPass = 0.0f; }
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    class BoundBranch;

    std::unique_ptr<BoundBranch> _root;
    float _untilNextPass = 0.0f;
};

}  // namespace engine
