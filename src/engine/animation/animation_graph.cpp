/*
 * Turns an animation graph read from data into one whose steps follow indices instead of names.
 * The type entries list what data may hold; after reading, `Prepare` gathers all parameters into
 * one list, then goes through layers, states and transitions to fill in hashes, indices and
 * defaults. What does not fit together throws a `DataError`, to which `Within` adds the place.
 * Parameters and state names must be known before anything that refers to them is prepared.
 */
#include "engine/animation/animation_graph.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/animation/animation_clip.h"
#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"

namespace engine {
namespace {

using Condition = AnimationGraph::Condition;

// Splits at spaces: "speed > 0.5" gives the parameter `speed`, the test `Greater` and the value
// 0.5, while the one word "jump" gives a trigger. Two words, four words, an unknown sign or a
// third word that is no number throw.
bool ReadCondition(Condition& condition, const Json& json) {
    using Test = Condition::Test;
    const OrderedMap<std::string_view, Test> tests{
        {"<", Test::Less}, {">", Test::Greater}, {"==", Test::Equal}, {"!=", Test::NotEqual}};

    const std::vector<std::string_view> words = text::Split(json.AsString(), ' ');
    // Assigning a whole new condition also puts the test back to `Trigger`, which the one-word
    // form relies on.
    condition = {std::string(words.front())};
    if (words.size() == 1) return true;
    const std::optional<float> value = words.size() == 3 ? text::ParseFloat(words[2]) : std::nullopt;
    if (!value || !tests.Contains(words[1])) throw DataError("expected a trigger, or a test like \"speed > 0.5\"");
    condition.test = tests.ValueOr(words[1]);
    condition.value = *value;
    return true;
}

// Gives the position of the first match, or -1; the check for duplicate ids in `PrepareState`
// builds on getting the first.
template <class Range, class Predicate>
int IndexWhere(const Range& range, Predicate isWanted) {
    const auto found = std::find_if(range.begin(), range.end(), isWanted);
    return found == range.end() ? -1 : static_cast<int>(found - range.begin());
}

/// Puts the place in front of whatever `prepare` finds wrong.
template <class Prepare>
void Within(std::string_view group, const std::string& name, Prepare prepare) {
    try {
        prepare();
    } catch (const DataError& error) {
        // Calls nest, so an error in a state reads like `layers.Base: states.Run: there is no
        // parameter "speed"`.
        throw DataError(fmt::format("{}.{}: {}", group, name, error.what()));
    }
}

}  // namespace

ENGINE_TYPE(StateBehaviour) {}

ENGINE_TYPE(AnimationGraph::Condition) { type.Shorthand(ReadCondition); }

// Here and below, the members worked out on loading are not listed, as they are not for the data
// to set.
ENGINE_TYPE(AnimationGraph::Transition) {
    using Transition = AnimationGraph::Transition;
    type.Field("to", &Transition::to);
    type.Field("when", &Transition::when);
    type.Field("exitTime", &Transition::exitTime);
    type.Field("fade", &Transition::fade);
}

ENGINE_TYPE(AnimationGraph::BlendPoint) {
    type.Field("at", &AnimationGraph::BlendPoint::at);
    type.Field("clip", &AnimationGraph::BlendPoint::clip);
}

ENGINE_TYPE(AnimationGraph::State) {
    using State = AnimationGraph::State;
    type.Field("id", &State::id);
    type.Field("clip", &State::clip);
    type.Field("blend", &State::blend);
    type.Field("clips", &State::clips);
    type.Field("speed", &State::speed);
    type.Field("speedParameter", &State::speedParameter);
    type.Field("fade", &State::fade);
    type.Field("tag", &State::tag);
    type.Field("behaviours", &State::behaviours);
    type.Field("transitions", &State::transitions);
}

ENGINE_TYPE(AnimationGraph::Layer) {
    using Layer = AnimationGraph::Layer;
    type.Field("selector", &Layer::selector);
    type.Field("mask", &Layer::mask);
    type.Field("fade", &Layer::fade);
    type.Field("states", &Layer::states);
    type.Field("transitions", &Layer::transitions);
}

ENGINE_TYPE(AnimationGraph, Asset) {
    type.Field("parameters", &AnimationGraph::parameters);
    type.Field("triggers", &AnimationGraph::triggers);
    type.Field("layers", &AnimationGraph::layers);
    type.AfterRead(&AnimationGraph::Prepare);
}

int AnimationGraph::Layer::IndexOfName(AnimationName name) const {
    return IndexWhere(states, [&](const auto& entry) { return entry.second.nameHash == name.hash; });
}

int AnimationGraph::Layer::IndexOfId(int id) const {
    return IndexWhere(states, [&](const auto& entry) { return entry.second.id == id; });
}

int AnimationGraph::IndexOfParameter(AnimationName name) const {
    return IndexWhere(_allParameters, [&](const Parameter& parameter) { return parameter.nameHash == name.hash; });
}

void AnimationGraph::Prepare() {
    for (const auto& [parameter, initial] : parameters) Declare(parameter, initial);
    for (const std::string& trigger : triggers) Declare(trigger, 0.0f);
    // Selectors come after the parameters, so that one listed there keeps its first value, and
    // before any layer is prepared, so that a state may use the selector of a later layer.
    for (auto& [layerName, layer] : layers) {
        if (!layer.selector.empty()) layer.selectorIndex = Declare(layer.selector, 0.0f);
    }
    for (auto& [layerName, layer] : layers) Within("layers", layerName, [&] { PrepareLayer(layer); });
}

void AnimationGraph::PrepareLayer(Layer& layer) {
    if (layer.states.empty()) throw DataError("it has no states");
    // All hashes first, since a transition may lead to a state further down, and `IndexOfName`
    // compares hashes.
    for (auto& [stateName, state] : layer.states) state.nameHash = NameHash(stateName);
    for (auto& [stateName, state] : layer.states) Within("states", stateName, [&] { PrepareState(layer, state); });
    for (Transition& transition : layer.transitions) PrepareTransition(layer, transition);
}

void AnimationGraph::PrepareState(const Layer& layer, State& state) const {
    // `IndexOfId` finds the first holder of an id: when two states have the id 2, the second gets
    // the first one's address back and throws.
    if (state.id && &layer.StateAt(layer.IndexOfId(*state.id)) != &state) {
        throw DataError(fmt::format("another state has the id {}", *state.id));
    }
    if (state.blend.empty() != state.clips.empty()) throw DataError("\"blend\" and \"clips\" go together");
    if (std::ranges::count(state.behaviours, nullptr) > 0) throw DataError("a behaviour is null");

    if (!state.tag.empty()) state.tagHash = NameHash(state.tag);
    if (!state.blend.empty()) state.blendIndex = Require(state.blend);
    if (!state.speedParameter.empty()) state.speedIndex = Require(state.speedParameter);
    // From here on each state has a fade, which the animator's `RequestFor` dereferences without a
    // test.
    if (!state.fade) state.fade = layer.fade;

    // From here on every state is a blend, if only of one clip.
    if (state.clips.empty()) state.clips.emplace_back();
    // The animator's `BlendOf` walks the points upwards and needs them ascending; points at the
    // same place keep their order from the data.
    std::ranges::stable_sort(state.clips, {}, &BlendPoint::at);
    for (BlendPoint& point : state.clips) {
        if (!point.clip) point.clip = state.clip;
    }
    for (Transition& transition : state.transitions) PrepareTransition(layer, transition);
}

void AnimationGraph::PrepareTransition(const Layer& layer, Transition& transition) const {
    transition.destination = layer.IndexOfName(transition.to);
    if (transition.destination < 0) throw DataError(fmt::format("there is no state \"{}\" to go to", transition.to));
    // With neither, it would be due at every step.
    if (transition.when.empty() && !transition.exitTime) throw DataError("a transition needs \"when\" or \"exitTime\"");
    for (Condition& condition : transition.when) condition.parameterIndex = Require(condition.parameter);
}

int AnimationGraph::Declare(const std::string& parameter, float initial) {
    // A name that is already there keeps its index and first value; a new one goes to the end, so
    // indices handed out earlier stay right.
    if (IndexOfParameter(parameter) < 0) _allParameters.push_back({NameHash(parameter), initial});
    return IndexOfParameter(parameter);
}

int AnimationGraph::Require(const std::string& parameter) const {
    const int index = IndexOfParameter(parameter);
    if (index < 0) throw DataError(fmt::format("there is no parameter \"{}\"", parameter));
    return index;
}

}  // namespace engine
