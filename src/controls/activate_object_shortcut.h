#pragma once

#include "engine/input/keys.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// A developer's key that switches a node on and off.
class ActivateObjectShortcut : public engine::Component {
public:
    engine::Key key = engine::Key::None;
    bool needHoldShift = false;
    engine::Ref<engine::Node> targetObj;

    void OnFrame() override;
};

}  // namespace kestrelfall
