/*
 * Registers the button's type, with its click event as a field.
 */
#include "engine/widgets/button.h"

namespace engine {

ENGINE_TYPE(Button, Selectable) { type.Field("onClick", &Button::onClick); }

}  // namespace engine
