/*
 * Keeps track of which control is selected and which pointer is holding each control. A press
 * claims the control for one pointer, and only that pointer's release can end the hold and cause a
 * click. The selection is a single one shared by all controls, and disabling a control gives up
 * both.
 */
#include "engine/widgets/selectable.h"

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/canvas_mesh.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"

namespace engine {
namespace {

Global<Ref<Selectable>> selection;

}  // namespace

ENGINE_TYPE(Selectable, WidgetPart) {
    type.Field("interactable", &Selectable::interactable);
    type.Field("pressedTint", &Selectable::pressedTint);
    type.Field("pressedScale", &Selectable::pressedScale);
    type.Field("disabledTint", &Selectable::disabledTint);
    type.Method("Select", &Selectable::Select);
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the control's own node. One enabled group that refuses is enough, whatever the
    // groups above it say.
    for (const Node* above = &node(); above; above = above->parent()) {
        const CanvasGroup* group = above->Get<CanvasGroup>();
        if (group && group->enabled() && !group->interactable) return false;
    }
    return true;
}

Selectable* Selectable::selected() { return selection->get(); }

void Selectable::SetSelected(Selectable* control) {
    // Stored before the old control is told, so its handler already sees the new selection.
    // Selecting the same control again tells nobody.
    Selectable* previous = std::exchange(*selection, control).get();
    if (previous && previous != control) previous->OnDeselected();
}

void Selectable::OnDisable() {
    _pointerId.reset();
    if (selected() == this) SetSelected(nullptr);
    WidgetPart::OnDisable();
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    if (!_pointerId && IsInteractable()) _pointerId = event.pointerId;
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    if (_pointerId != event.pointerId) return;
    // Let go before the click, so `isPressed()` is already false inside `OnClick`. Interactability
    // is asked again because it may have changed during the press.
    _pointerId.reset();
    if (event.isClick && IsInteractable()) OnClick();
}

void Selectable::Influence(CanvasPlacement& placement) const {
    if (!interactable) placement.tint = placement.tint * disabledTint;
    // A pressed control is interactable, so the two tints are not combined.
    if (!isPressed()) return;
    placement.tint = placement.tint * pressedTint;
    Mat4 shrink(pressedScale);
    // Keeps the centre in place while scaling: at 0.96 a centre at 100 goes to 96, and the shift
    // of 4 brings it back.
    shrink[3] = Vec4(widget().rect().center() * (1.0f - pressedScale), 0.0f, 1.0f);
    placement.toCanvas *= shrink;
}

void Selectable::DisablePressFeedback() {
    pressedTint = {};
    pressedScale = 1.0f;
}

}  // namespace engine
