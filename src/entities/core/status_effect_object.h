#pragma once

#include <memory>

#include "content/stats/combat_stats.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

class StatusEffectController;
class StatusEffectDefinition;

/// One live status effect: a pooled node that hangs on its entity and carries the effect's visuals.
class StatusEffectObject : public engine::Component {
public:
    float startTime = 0.0f;  ///< Match time.
    float duration = 1.0f;   ///< Seconds.
    EntityPositionAnchor positionAnchor = EntityPositionAnchor::Center;
    engine::Ref<StatusEffectDefinition> effectDefinition;
    engine::Ref<StatusEffectController> effectController;

    /// That of its definition.
    StatusEffectType effectType() const;

    virtual void Initialize(StatusEffectController& controller, float startTime, float duration);
    virtual void SetEffectDefinition(StatusEffectDefinition* definition);
    virtual void ReActivate(float newStartTime) { startTime = newStartTime; }
    virtual void UpdateEffect() {}
    virtual void OnAdded() {}
    virtual void OnRemoved() {}

protected:
    GameEntity* owner() const;
};

/// Takes control away. It does so anew in every frame, so that an ability that ends cannot hand control back early.
class StatusEffectObject_Disable : public StatusEffectObject {
public:
    bool disableMovement = true;
    bool disableAction = true;

    void UpdateEffect() override { ToggleEntityControllability(false); }
    void OnAdded() override { ToggleEntityControllability(false); }
    void OnRemoved() override { ToggleEntityControllability(true); }

private:
    void ToggleEntityControllability(bool canControl);
};

class StatusEffectObject_Slow : public StatusEffectObject {
public:
    float speedModifier = 0.5f;  ///< Speed is multiplied by 1 + this, so a slow needs a value below 0.

    void Initialize(StatusEffectController& controller, float startTime, float duration) override;
    void OnAdded() override;
    void OnRemoved() override;

private:
    EntityStatsEntry* speedEntry() const;

    std::shared_ptr<EntityStatModifier> _statModifier;
};

}  // namespace kestrelfall
