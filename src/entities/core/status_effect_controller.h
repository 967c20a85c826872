#pragma once

#include <vector>

#include "entities/core/game_entity.h"
#include "entities/core/status_effect_resources.h"

namespace kestrelfall {

/// A running effect, as it is told to a peer that joins late.
struct StatusEffectInitializationStats {
    StatusEffectType effectType = StatusEffectType::Undefined;
    float startTime = 0.0f;  ///< Match time.
    float duration = 0.0f;
};

/// The animation states that an effect's coming and going ask for.
struct StatusEffectAnimationInfo {
    StatusEffectType statusEffectType = StatusEffectType::Undefined;
    int animationLayer = 0;
    int animationStateId_EffectAdded = 0;
    int animationStateId_EffectRemoved = 0;
};

/// An entity's timed conditions: at most one live effect of each type, which a request that ends later extends.
class StatusEffectController : public engine::Component {
public:
    engine::Event<StatusEffectObject&> EffectAddedEvent;    ///< Also when one was extended.
    engine::Event<StatusEffectObject&> EffectRemovedEvent;  ///< Before the object goes back to its pool.

    engine::Ref<GameEntity> owner;
    std::vector<StatusEffectType> immunityList;
    StatusEffectSize effectSize = StatusEffectSize::Standard;
    engine::Vec3 positionOffsetTop{};
    engine::Vec3 positionOffsetCenter{};
    engine::Vec3 positionOffsetBottom{};
    bool disableApplyStatusEffect = false;  ///< Set on copies that only mirror their owner's effects.

    /// Oldest first.
    const std::vector<engine::Ref<StatusEffectObject>>& createdEffectObjects() const { return _createdEffectObjects; }

    /// From the current match time on.
    void TryAdd(StatusEffectType effectType, float duration);
    void TryAdd(StatusEffectType effectType, float startTime, float duration);
    bool CanApplyStatusEffect(StatusEffectType effectType) const;
    bool IsImmune(StatusEffectType effectType) const;
    /// Without any check: for mirroring what the owner has decided.
    void Add(StatusEffectType effectType, float startTime, float duration);

    bool HasEffect(StatusEffectType effectType) const { return GetEffectObject(effectType) != nullptr; }
    StatusEffectObject* GetEffectObject(StatusEffectType effectType) const;

    void Remove(StatusEffectType effectType) { Remove(GetEffectObject(effectType)); }
    void Remove(StatusEffectObject* effectObject);
    void ClearAll();

    /// The entity calls this each frame while the game is in progress.
    virtual void UpdateController();

private:
    StatusEffectObject* CreateStatusEffectObject(StatusEffectType effectType);
    engine::Vec3 GetPositionOffset(EntityPositionAnchor anchor) const;
    void ForgetDestroyedEffects();

    std::vector<engine::Ref<StatusEffectObject>> _createdEffectObjects;
};

}  // namespace kestrelfall
