/*
 * Shows a toggle's state as a colour, a sprite or a text, or passes it on as events. ToggleChange
 * reads the state and calls Show, which the subclasses fill in, both on the first frame and at
 * each bound change. ToggleEventExtension stands apart: it takes the state as an argument and
 * raises nothing on the first frame by itself.
 */
#include "framework/helpers/toggle_components.h"

#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "framework/helpers/own_component.h"

namespace kestrelfall {

ENGINE_TYPE(ToggleChange, engine::Component) {
    type.Field("toggle", &ToggleChange::toggle);
    type.Method("OnToggleValueChanged", &ToggleChange::OnToggleValueChanged);
}

// The state is read from the toggle and not passed in, so the first frame can use the same call.
// Without a toggle nothing is shown.
void ToggleChange::OnToggleValueChanged() {
    if (SetOrOwn(toggle, *this)) Show(toggle->isOn());
}

ENGINE_TYPE(ToggleChangeColor, ToggleChange) {
    type.Field("targetGraphic", &ToggleChangeColor::targetGraphic);
    type.Field("colorOn", &ToggleChangeColor::colorOn);
    type.Field("colorOff", &ToggleChangeColor::colorOff);
}

// `targetGraphic` must be set, as only `toggle` is looked up on the node.
void ToggleChangeColor::Show(bool isOn) { targetGraphic->color = isOn ? colorOn : colorOff; }

ENGINE_TYPE(ToggleChangeSprite, ToggleChange) {
    type.Field("targetGraphic", &ToggleChangeSprite::targetGraphic);
    type.Field("spriteOn", &ToggleChangeSprite::spriteOn);
    type.Field("spriteOff", &ToggleChangeSprite::spriteOff);
}

void ToggleChangeSprite::Show(bool isOn) { targetGraphic->sprite = isOn ? spriteOn : spriteOff; }

ENGINE_TYPE(ToggleChangeText, ToggleChange) {
    type.Field("targetText", &ToggleChangeText::targetText);
    type.Field("textOn", &ToggleChangeText::textOn);
    type.Field("textOff", &ToggleChangeText::textOff);
}

void ToggleChangeText::Show(bool isOn) { targetText->setText(isOn ? textOn : textOff); }

ENGINE_TYPE(ToggleEventExtension, engine::Component) {
    type.Field("valueOnEvent", &ToggleEventExtension::valueOnEvent);
    type.Field("valueOffEvent", &ToggleEventExtension::valueOffEvent);
    type.Method("OnToggleValueChanged", &ToggleEventExtension::OnToggleValueChanged);
}

}  // namespace kestrelfall
