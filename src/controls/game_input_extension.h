#pragma once

#include <string_view>

#include "engine/scene/component.h"

namespace kestrelfall {

/// A device that answers for any name. It is registered with `GameInput` while enabled, if it `ShouldActivate`.
class GameInputExtension : public engine::Component {
public:
    virtual bool ShouldActivate() const { return true; }

    virtual float GetAxis(std::string_view name) const = 0;
    virtual float GetAxisRaw(std::string_view name) const = 0;
    virtual bool GetButtonDown(std::string_view name) const = 0;
    virtual bool GetButton(std::string_view name) const = 0;
    virtual bool GetButtonUp(std::string_view name) const = 0;

    void OnEnable() override;
    void OnDisable() override;
};

/// Keys and gamepad, as the asset "InputMap" names them. It never registers itself.
class StandaloneGameInputExtension : public GameInputExtension {
public:
    /// Registers one for the rest of the process. A desktop client does this when it starts.
    static void Install();

    bool ShouldActivate() const override { return false; }

    float GetAxis(std::string_view name) const override;
    float GetAxisRaw(std::string_view name) const override;
    bool GetButtonDown(std::string_view name) const override;
    bool GetButton(std::string_view name) const override;
    bool GetButtonUp(std::string_view name) const override;
};

}  // namespace kestrelfall
