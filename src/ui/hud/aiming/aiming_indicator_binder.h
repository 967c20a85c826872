#pragma once

#include "ui/hud/aiming/aiming_indicator.h"

namespace kestrelfall {

/// Gives an ability a copy of a shared indicator, placed and sized for it.
class AimingIndicatorBinder : public engine::Component {
public:
    engine::Ref<AimingIndicator> indicatorPrefab;
    engine::Ref<AbilityAction> abilityAction;
    EntityPositionAnchor positionAnchor = EntityPositionAnchor::Bottom;
    engine::Vec3 relativePositionOffset;

    /// Null before the first frame.
    AimingIndicator* aimingIndicator() const { return _aimingIndicator.get(); }

    void OnFirstFrame() override;

protected:
    virtual void OnIndicatorInitialized() {}

    engine::Ref<AimingIndicator> _aimingIndicator;
};

class AimingIndicatorBinder_Circle : public AimingIndicatorBinder {
public:
    float radius = 2.0f;

private:
    void OnIndicatorInitialized() override;
};

class AimingIndicatorBinder_Line : public AimingIndicatorBinder {
public:
    float width = 1.0f;
    float length = 5.0f;

private:
    void OnIndicatorInitialized() override;
};

}  // namespace kestrelfall
