/*
 * Binds a tree of named conditions and actions to one agent's functions, then runs it at
 * intervals. On the first frame a `Binder` looks up each name while the tree is turned into
 * `BoundBranch` objects, so an unknown name throws then and not during a pass. `OnFrame` counts
 * down and runs the root, and each branch runs its children in turn within the same pass.
 */
#include "engine/behaviour/behaviour_tree.h"

#include <fmt/core.h>
#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// Turns the names in one tree into one agent's leaves.
struct Binder {
    const BehaviourTree& tree;
    BehaviourLeaves leaves;

    std::function<int()> Condition(std::string_view name) const { return Find(leaves.conditions, "condition", name); }
    std::function<void()> Action(std::string_view name) const { return Find(leaves.actions, "action", name); }

    template <class Leaf>
    Leaf Find(const OrderedMap<std::string_view, Leaf>& known, std::string_view kind, std::string_view name) const {
        // Hands out a copy, so that the branches can outlive the `Binder`.
        if (const Leaf* leaf = known.Find(name)) return *leaf;
        throw DataError(fmt::format("{}: the agent has no {} \"{}\"", tree.path(), kind, name));
    }
};

// Gives at least one piece, and an empty one where a separator has nothing beside it. The pieces
// are views into `text`.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + separator.size())) {
        pieces.push_back(text::Trim(text.substr(0, end)));
    }
    pieces.push_back(text::Trim(text));
    return pieces;
}

/// Reads no more conditions than it needs, since reading one may have an effect.
class Expression {
public:
    // Splitting at `||` first makes `&&` bind tighter: "a && !b || c" becomes {a, not b} or {c}.
    // Brackets would be taken as part of a name, and a `!` must touch its name, as what follows it
    // is not trimmed again.
    Expression(std::string_view source, const Binder& binder) {
        if (source.empty()) return;
        for (const std::string_view alternative : SplitAt(source, "||")) {
            std::vector<Term>& terms = _alternatives.emplace_back();
            for (const std::string_view term : SplitAt(alternative, "&&")) {
                const bool isNegated = term.starts_with('!');
                terms.push_back({binder.Condition(term.substr(isNegated ? 1 : 0)), isNegated});
            }
        }
    }

    // An expression without alternatives holds. Both searches stop as soon as the answer is
    // settled: in "a && b", b is not read when a gives 0.
    bool Holds() const {
        const auto allHold = [](const std::vector<Term>& terms) { return std::ranges::all_of(terms, &Term::Holds); };
        return _alternatives.empty() || std::ranges::any_of(_alternatives, allHold);
    }

private:
    struct Term {
        std::function<int()> read;
        bool isNegated;

        bool Holds() const { return (read() != 0) != isNegated; }
    };

    std::vector<std::vector<Term>> _alternatives;
};

}  // namespace

class BehaviourTreeOwner::BoundBranch {
public:
    // Binds everything below it as well, so a bad name throws even in a branch that would never be
    // taken.
    BoundBranch(const BehaviourBranch& branch, const Binder& binder) : _condition(branch.condition, binder) {
        if (!branch.priority.empty()) _priority = binder.Condition(branch.priority);
        if (!branch.call.empty()) _call = binder.Action(branch.call);
        for (const BehaviourBranch& step : branch.steps) _steps.emplace_back(step, binder);
        for (const BehaviourBranch& option : branch.oneOf) _options.emplace_back(option, binder);
        for (const BehaviourBranch& step : branch.otherwise) _otherwise.emplace_back(step, binder);
    }

    /// Answers whether it was taken.
    bool Run() {
        // The answer is false even when `_otherwise` has run, so a parent choosing among options
        // goes on to the next one.
        if (!_condition.Holds()) {
            for (BoundBranch& step : _otherwise) step.Run();
            return false;
        }
        if (_call) _call();
        // The answers are ignored: a step that is not taken does not hold up those after it.
        for (BoundBranch& step : _steps) step.Run();
        RunOneOption();
        return true;
    }

private:
    // Priorities are negated so that an ascending sort puts the highest first, and the index
    // settles ties in the written order. For 1, 5 and 5 the pairs are (-1, 0), (-5, 1) and (-5,
    // 2), tried as options 1, 2, 0. Each priority is read before any option runs, even for options
    // whose condition then fails.
    void RunOneOption() {
        _ranking.clear();
        for (const BoundBranch& option : _options) {
            _ranking.emplace_back(option._priority ? -option._priority() : 0, _ranking.size());
        }
        std::ranges::sort(_ranking);
        for (const auto& [rank, index] : _ranking) {
            if (_options[index].Run()) return;
        }
    }

    Expression _condition;
    std::function<int()> _priority;
    std::function<void()> _call;
    std::vector<BoundBranch> _steps;
    std::vector<BoundBranch> _options;
    std::vector<BoundBranch> _otherwise;
    std::vector<std::pair<int, std::size_t>> _ranking;  ///< Kept, so that a pass allocates nothing.
};

ENGINE_TYPE(BehaviourBranch) {
    type.Field("if", &BehaviourBranch::condition);
    type.Field("priority", &BehaviourBranch::priority);
    type.Field("call", &BehaviourBranch::call);
    type.Field("do", &BehaviourBranch::steps);
    type.Field("oneOf", &BehaviourBranch::oneOf);
    type.Field("else", &BehaviourBranch::otherwise);
    type.Shorthand([](BehaviourBranch& branch, const Json& json) {
        // A bare string is a branch with nothing but that call; other JSON leaves the branch as it
        // was.
        if (json.isString()) branch.call = json.AsString();
        return json.isString();
    });
}

ENGINE_TYPE(BehaviourTree, Asset) { type.Field("root", &BehaviourTree::root); }

ENGINE_TYPE(BehaviourTreeOwner, Component) {
    type.Field("tree", &BehaviourTreeOwner::tree);
    type.Field("updateInterval", &BehaviourTreeOwner::updateInterval);
}

BehaviourTreeOwner::BehaviourTreeOwner() = default;
// Defined here because destroying `_root` needs the complete `BoundBranch`.
BehaviourTreeOwner::~BehaviourTreeOwner() = default;

void BehaviourTreeOwner::OnFirstFrame() {
    auto* agent = node().Get<BehaviourAgent>();
    if (!tree || !agent)
        throw DataError(fmt::format("{}: a BehaviourTreeOwner needs a tree and an agent", node().path()));
    // The `Binder` lasts for this statement only. The branches keep the functions and nothing of
    // the tree, so later changes to the tree do not reach them.
    _root = std::make_unique<BoundBranch>(tree->root, Binder{*tree, agent->MakeLeaves()});
}

void BehaviourTreeOwner::OnFrame() {
    // To the nearest frame, so that rounding cannot make an interval of whole frames one frame longer.
    _untilNextPass -= Clock::deltaTime();
    if (!_root || _untilNextPass >= 0.5f * Clock::deltaTime()) return;
    // Set afresh, with no remainder carried over. With an interval of 0.1 and frames of 0.03 the
    // count goes 0.07, 0.04, 0.01, and the pass runs at the third frame, since 0.01 is below
    // 0.015.
    _untilNextPass = updateInterval;
    _root->Run();
}

}  // namespace engine
