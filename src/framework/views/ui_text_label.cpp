/*
 * Registers the label reference as a field, so that data can fill it.
 */
#include "framework/views/ui_text_label.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(UITextLabel, engine::Component) { type.Field("_label", &UITextLabel::_label); }

}  // namespace kestrelfall
