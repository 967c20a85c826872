#pragma once

#include "engine/core/bound_event.h"
#include "entities/core/game_entity.h"

namespace engine {
class Widget;
}

namespace kestrelfall {

class AbilityAction;

/// Drawn in the world along an ability's aim, for as long as the player aims it. The events show and hide its looks.
class AimingIndicator : public engine::Component {
public:
    engine::BoundEvent<> ActivatedEvent;
    engine::BoundEvent<> DeactivatedEvent;

    engine::Ref<engine::Node> indicatorTransform;  ///< What is moved; its own node by default.
    EntityPositionAnchor positionAnchor = EntityPositionAnchor::Bottom;
    engine::Vec3 relativePositionOffset;          ///< From the anchor, with +Z along the aim.
    float indicatorPositionUpdateSpeed = 100.0f;  ///< Share of the remaining way made in a second.
    float indicatorRotationUpdateSpeed = 100.0f;

    virtual void Initialize(AbilityAction& action);
    virtual bool IsActivatable() const;
    bool isActivated() const { return _isActivated; }
    void setIsActivated(bool isActivated);

    void OnCreate() override;
    void OnLateFrame() override;
    /// A character that dies while aiming takes its indicator with it, before any late hook could notice.
    void OnDisable() override { setIsActivated(false); }

protected:
    /// By these shares of the way to where it belongs.
    virtual void UpdateIndicatorTransform(float positionShare, float rotationShare);
    virtual void OnActivated() { ActivatedEvent.Raise(); }
    virtual void OnDeactivated() { DeactivatedEvent.Raise(); }

    engine::Ref<AbilityAction> _abilityAction;

private:
    engine::Vec3 _position;
    engine::Quat _rotation = engine::kNoRotation;
    bool _isActivated = false;
};

class AimingIndicator_Circle : public AimingIndicator {
public:
    engine::Ref<engine::Widget> circleTransform;
    float radius = 2.0f;

    void Initialize(AbilityAction& action) override;
    void UpdateCircleTransform(float newRadius);
};

class AimingIndicator_Line : public AimingIndicator {
public:
    engine::Ref<engine::Widget> lineTransform;
    float width = 1.0f;
    float length = 5.0f;

    void Initialize(AbilityAction& action) override;
    void UpdateLineTransform(float newWidth, float newLength);
};

}  // namespace kestrelfall
