/*
 * Adds holding, repeating and key presses to buttons, all checked once a frame. HoldButton calls
 * the virtual OnHold while it is pressed, and RepeatButton extends that with a timed OnRepeat. The
 * key binding raises the button's own onClick, so listeners need no second path.
 */
#include "framework/helpers/buttons.h"

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "framework/helpers/ui_helper.h"

namespace kestrelfall {

ENGINE_TYPE(HoldButton, engine::Button) {}

void HoldButton::OnFrame() {
    if (isPressed()) OnHold();
}

ENGINE_TYPE(RepeatButton, HoldButton) { type.Field("interval", &RepeatButton::interval); }

void RepeatButton::OnHold() {
    HoldButton::OnHold();
    // Counted from the last repeat, also across a release: with an interval of 0.2 and a repeat at
    // 5.0, a new press at 5.1 repeats only after 5.2.
    if (engine::Clock::unscaledTime() - _lastRepeatTime <= interval) return;
    _lastRepeatTime = engine::Clock::unscaledTime();
    OnRepeat();
}

ENGINE_TYPE(ButtonKeyBinding, engine::Component) {
    type.Field("key", &ButtonKeyBinding::key);
    type.Field("shouldRaycastHitButton", &ButtonKeyBinding::shouldRaycastHitButton);
}

void ButtonKeyBinding::OnFrame() {
    if (!engine::input::WasPressed(key)) return;
    auto* button = node().Get<engine::Button>();
    if (!button || !button->IsInteractable()) return;
    const auto* canvas = node().GetInParents<engine::Canvas>();
    // With the raycast asked for, a button that has no canvas above it ignores the key.
    if (shouldRaycastHitButton && !(canvas && UIHelper::IsRaycastHitObject(node(), *canvas))) return;
    button->Select();
    button->onClick.Raise();
}

}  // namespace kestrelfall
