#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

/// Deactivates its node a while after it was enabled.
class AutoDisable : public engine::Component {
public:
    float duration = 1.0f;  ///< Scaled seconds; 0 for never.

    void OnEnable() override { _disableCountdown = duration; }
    void OnFrame() override;

private:
    float _disableCountdown = 0.0f;
};

}  // namespace kestrelfall
