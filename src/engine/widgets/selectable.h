#pragma once

#include <optional>

#include "engine/widgets/pointer_events.h"
#include "engine/widgets/widget.h"

namespace engine {

/// The base of the controls. A press selects it before anything else happens; one finger works it at a time.
/// Its feedback applies to all that is drawn on and below its node.
class Selectable : public WidgetPart, public PressHandler {
public:
    bool interactable = true;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    float pressedScale = 0.96f;                  ///< Of the picture only: the touch area stays.
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};  ///< For its own flag only, so that a locked view does not flicker.

    /// Running, and neither it nor a `CanvasGroup` on or above its node says no.
    bool IsInteractable() const;
    bool isPressed() const { return _pointerId && IsInteractable(); }

    /// The control that was last pressed, until a press lands elsewhere; may be null.
    static Selectable* selected();
    static void SetSelected(Selectable* control);
    void Select() { SetSelected(this); }

    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void Influence(CanvasPlacement& placement) const override;

protected:
    bool IsHeldBy(const PointerEvent& event) const { return _pointerId == event.pointerId && IsInteractable(); }
    /// For controls that would look wrong if they shrank and darkened.
    void DisablePressFeedback();

    virtual void OnClick() {}
    /// `selected()` already answers its successor.
    virtual void OnDeselected() {}

private:
    std::optional<int> _pointerId;
};

}  // namespace engine
