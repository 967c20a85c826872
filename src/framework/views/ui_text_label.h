#pragma once

#include "framework/helpers/ui_text.h"

namespace kestrelfall {

/// Leads code that has spawned a label to the text in it.
class UITextLabel : public engine::Component {
public:
    UIFormattedText& label() const { return *_label; }

private:
    ENGINE_FRIEND(UITextLabel);

    engine::Ref<UIFormattedText> _label;
};

}  // namespace kestrelfall
