#pragma once

#include <optional>
#include <string>

#include "ui/hud/input/ui_virtual_joystick.h"

namespace kestrelfall {

/// The aim of one ability's button. On the screen that is its joystick. While the ability's key or trigger is held
/// instead, it is the arrow keys, the gamepad's stick or the cursor, made to behave as a dragging thumb does.
class AbilityAimingAdapter : public UIVirtualJoystickAdapter {
public:
    /// Ahead of the player controller's poll.
    static constexpr int kFrameOrder = -10;

    std::string buttonName;
    /// Seconds for which an aim outlives its keys or stick. Two fingers never lift in the same frame, and an aim that
    /// ends before its button cancels the shot.
    float releaseGrace = 0.2f;
    float cursorThreshold = 0.01f;  ///< Screen heights that the mouse must move during a press to take the aim.
    float cursorHeight = 1.0f;      ///< The cursor points at this height above the character's feet, where shots fly.

    void OnFrame() override;
    void OnDisable() override;

protected:
    engine::Vec2 axis() const override;

private:
    struct Press {
        engine::Vec2 cursorAtStart;
        bool followsCursor = false;
        engine::Vec2 aim;
        float aimTime = 0.0f;
    };

    engine::Vec2 ReadDevices(Press& press) const;
    engine::Vec2 AimAtCursor() const;

    std::optional<Press> _press;
};

}  // namespace kestrelfall
