#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace kestrelfall {

/// Names the key of a control for whichever device the player used last. A touch screen hides it.
class KeyHint : public engine::Component {
public:
    engine::Ref<engine::Node> view;
    engine::Ref<engine::Text> label;
    std::string keyboard;
    std::string gamepad;

    void OnFrame() override;
};

/// Shrinks its node while a named button is held, by a finger, a key or a trigger.
class PressedButtonLook : public engine::Component {
public:
    std::string buttonName;
    float pressedScale = 0.88f;
    float speed = 3.0f;  ///< Scale per unscaled second.

    void OnFrame() override;
};

}  // namespace kestrelfall
