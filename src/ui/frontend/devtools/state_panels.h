#pragma once

#include <string_view>

#include "engine/core/enum.h"
#include "engine/core/ref.h"
#include "engine/scene/node.h"

namespace kestrelfall {

/// One panel for each state of a launcher view: the children of `panels` named after the state's members. A state
/// without a panel shows none.
struct StatePanelLookup {
    engine::Ref<engine::Node> panels;

    engine::Node* Find(std::string_view state) const;
    /// Activates the state's panel and deactivates all the others.
    void Show(std::string_view state) const;

    template <class State>
    engine::Node* Find(State state) const {
        return Find(engine::EnumName(state));
    }
    template <class State>
    void Show(State state) const {
        Show(engine::EnumName(state));
    }
};

}  // namespace kestrelfall
