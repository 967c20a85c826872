#pragma once

#include "engine/input/keys.h"
#include "engine/widgets/button.h"

namespace kestrelfall {

class HoldButton : public engine::Button {
public:
    engine::Event<engine::Node&> OnHoldEvent;  ///< In every frame in which it is pressed.

    void OnFrame() override;

protected:
    virtual void OnHold() { OnHoldEvent.Raise(node()); }
};

class RepeatButton : public HoldButton {
public:
    engine::Event<engine::Node&> OnRepeatEvent;  ///< When it is pressed, and then at intervals while it is held.

    float interval = 0.2f;  ///< Unscaled seconds.

protected:
    void OnHold() override;
    virtual void OnRepeat() { OnRepeatEvent.Raise(node()); }

private:
    float _lastRepeatTime = 0.0f;
};

/// Lets a key tap the button on its node.
class ButtonKeyBinding : public engine::Component {
public:
    engine::Key key = engine::Key::None;
    bool shouldRaycastHitButton = false;  ///< Not while something covers the button.

    void OnFrame() override;
};

}  // namespace kestrelfall
