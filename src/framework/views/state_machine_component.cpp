/*
 * Moves between states so that the old one is left before the new one is entered. Changes by name
 * look the state up and end in the overload that takes a pointer, which does the actual switch.
 * The states themselves only toggle their node and raise their events.
 */
#include "framework/views/state_machine_component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(StateComponent, engine::Component) {
    type.Field("toggleActive", &StateComponent::toggleActive);
    type.Field("enterEvent", &StateComponent::enterEvent);
    type.Field("exitEvent", &StateComponent::exitEvent);
}

ENGINE_TYPE(StateMachineComponent, engine::Component) {
    type.Field("states", &StateMachineComponent::states);
    type.Method("ChangeState",
                [](StateMachineComponent& machine, const std::string& name) { machine.ChangeState(name); });
    type.Method("Close", &StateMachineComponent::Close);
    type.AfterRead([](StateMachineComponent& machine) {
        // A list in the data wins. Otherwise only direct children are taken, in their order, and
        // those without a `StateComponent` are passed over.
        if (!machine.states.empty()) return;
        for (engine::Node& child : machine.node().children()) {
            if (auto* state = child.Get<StateComponent>()) machine.states.emplace_back(state);
        }
    });
}

void StateComponent::OnEnter() {
    // The node is switched before the event on both ways, so listeners find it active on entering
    // and inactive on leaving.
    if (toggleActive) node().SetActive(true);
    enterEvent.Raise();
}

void StateComponent::OnExit() {
    if (toggleActive) node().SetActive(false);
    exitEvent.Raise();
}

// Empty entries are skipped, and of two states with the same name the first is found.
StateComponent* StateMachineComponent::FindState(std::string_view name) const {
    const auto found = std::ranges::find_if(states, [&](auto& state) { return state && state->node().name == name; });
    return found == states.end() ? nullptr : found->get();
}

void StateMachineComponent::ChangeState(std::string_view stateName) {
    StateComponent* state = FindState(stateName);
    if (!state) engine::log::Warning("State not existed: {}", stateName);
    // A null state is ignored there, so the current one stays.
    ChangeState(state);
}

void StateMachineComponent::ChangeState(StateComponent* state) {
    // Entering the current state again raises no events; call `Close` first to replay it.
    if (!state || _currentState == state) return;
    Close();
    // Set before `OnEnter`, so that listeners of `enterEvent` already see the new state in
    // `currentState()`.
    _currentState = state;
    state->OnEnter();
}

void StateMachineComponent::Close() {
    if (_currentState) _currentState->OnExit();
    _currentState = nullptr;
}

}  // namespace kestrelfall
