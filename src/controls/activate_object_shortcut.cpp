/*
 * Switches a node between active and inactive each time a key is pressed, and does nothing without
 * a target.
 */
#include "controls/activate_object_shortcut.h"

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(ActivateObjectShortcut, engine::Component) {
    type.Field("key", &ActivateObjectShortcut::key);
    type.Field("needHoldShift", &ActivateObjectShortcut::needHoldShift);
    type.Field("targetObj", &ActivateObjectShortcut::targetObj);
}

void ActivateObjectShortcut::OnFrame() {
    if (!targetObj || !engine::input::WasPressed(key)) return;
    // When Shift is not required it is ignored, so the key works with or without it.
    if (!needHoldShift || engine::input::isShiftHeld()) targetObj->SetActive(!targetObj->activeSelf());
}

}  // namespace kestrelfall
