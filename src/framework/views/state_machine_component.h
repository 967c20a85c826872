#pragma once

#include <string_view>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// One look of a `StateMachineComponent`, named by its node.
class StateComponent : public engine::Component {
public:
    bool toggleActive = false;  ///< Entering activates its node, and leaving deactivates it.
    engine::BoundEvent<> enterEvent;
    engine::BoundEvent<> exitEvent;

    void OnEnter();
    void OnExit();
};

/// Switches a part of a screen between looks. It starts in none.
class StateMachineComponent : public engine::Component {
public:
    std::vector<engine::Ref<StateComponent>> states;  ///< If the data lists none, those on its node's children.

    StateComponent* currentState() const { return _currentState.get(); }
    StateComponent* FindState(std::string_view name) const;

    /// An unknown name logs a warning and changes nothing.
    void ChangeState(std::string_view stateName);
    void ChangeState(StateComponent* state);
    /// To the state that is named after the member, or "True" or "False".
    template <class Value>
        requires std::is_enum_v<Value> || std::is_same_v<Value, bool>
    void ChangeState(Value value) {
        if constexpr (std::is_enum_v<Value>) {
            ChangeState(engine::EnumName(value));
        } else {
            ChangeState(value ? "True" : "False");
        }
    }

    /// Leaves the current state.
    void Close();

private:
    engine::Ref<StateComponent> _currentState;
};

}  // namespace kestrelfall
