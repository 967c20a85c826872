/*
 * Matches a state's name with the child node of the same name, to return that node or to make it
 * the visible one.
 */
#include "ui/frontend/devtools/state_panels.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(StatePanelLookup) { ENGINE_FIELDS(panels); }

engine::Node* StatePanelLookup::Find(std::string_view state) const {
    if (!panels) return nullptr;
    // If two children share the name, the first is returned, whereas `Show` activates both.
    for (engine::Node& panel : panels->children()) {
        if (panel.name == state) return &panel;
    }
    return nullptr;
}

void StatePanelLookup::Show(std::string_view state) const {
    if (!panels) return;
    for (engine::Node& panel : panels->children()) panel.SetActive(panel.name == state);
}

}  // namespace kestrelfall
