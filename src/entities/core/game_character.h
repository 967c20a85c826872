/*
 * Declares a character's mp, ultimate charge and control switches. Maxima and rates are read from
 * the entity's stats at each call, while the current values, the regeneration progress and the
 * hurt flag are stored here. Changes go through setMp and setUltimateCharge, which the Force
 * variants use as well. The protected overrides hook into GameEntity's steps and call the base
 * version in turn.
 */
#pragma once

#include "entities/core/game_entity.h"

namespace kestrelfall {

class CharacterActionController;
class EntityTargetingController;

// Values left empty fall back in GameCharacter::Initialize: mp to its maximum, the charge to 0.
struct GameCharacterInitializationStats : GameEntityInitializationStats {
    std::optional<float> mp;
    std::optional<float> ultimateCharge;

    GameCharacterInitializationStats() = default;
    // Widens plain entity stats by taking over their hp. Null is accepted and leaves everything at
    // its default.
    explicit GameCharacterInitializationStats(const GameEntityInitializationStats* entityStats) {
        if (entityStats) hp = entityStats->hp;
    }
};

/// The entity that a player or a bot drives: it adds mp to pay for abilities, a charge that fills towards the
/// ultimate, and a short loss of control after a hit that exceeds its tolerance.
class GameCharacter : public GameEntity {
public:
    engine::Event<> MpChangedEvent;
    engine::Event<> UltimateChargeChangedEvent;
    engine::Event<> UltimateChargeCompletedEvent;
    engine::Event<> UltimateChargeRevertedEvent;  ///< A full charge is full no more.
    engine::Event<> UltimateUnleashedEvent;

    engine::Ref<CharacterActionController> actionController;     ///< May be absent.
    engine::Ref<EntityTargetingController> targetingController;  ///< May be absent.
    bool autoRegenMp = true;
    bool resetRegenMpOnHurt = true;
    bool autoChargeUltimate = true;
    bool disableUltimateCharge = false;

    // Mp

    float mp() const { return _mp; }
    /// Ignored unless `canModifyStats`.
    void setMp(float value);
    // Hands setMp itself on, so the clamp and the change event apply here too.
    void ForceSetMp(float value) { ForceSetValue(&GameCharacter::setMp, value); }
    /// Spends mp, which also restarts the wait before it regenerates.
    void SubstractMp(float value);
    float mpMax() const { return MaximumStat(EntityStatsName::MpMax); }
    // Rounded up, so that 0.2 mp reads as 1 and 0 means truly empty.
    float mpRounded() const { return std::ceil(_mp); }
    float mpMaxRounded() const { return std::ceil(mpMax()); }
    float mpRatio() const { return Ratio(_mp, mpMax()); }
    float mpRegenAmount() const { return Stat(EntityStatsName::MpRegenAmount, 1.0f); }
    float mpRegenInterval() const { return Stat(EntityStatsName::MpRegenInterval, 0.0f); }
    float mpRegenActivationDelay() const { return Stat(EntityStatsName::MpRegenActivationDelay, 0.0f); }
    // Starts from a fresh Regeneration, so all progress towards the next gain is lost.
    void ResetRegenMp() { _mpRegeneration = {}; }
    void UpdateRegenMp(float deltaTime);

    // The ultimate

    float ultimateCharge() const { return _ultimateCharge; }
    /// Ignored unless `canModifyStats`.
    void setUltimateCharge(float value);
    void ForceSetUltimateCharge(float value) { ForceSetValue(&GameCharacter::setUltimateCharge, value); }
    float ultimateChargeMax() const { return MaximumStat(EntityStatsName::UltimateChargeMax); }
    float ultimateChargeRatio() const { return Ratio(_ultimateCharge, ultimateChargeMax()); }
    bool isUltimateChargeCompleted() const { return _ultimateCharge >= ultimateChargeMax(); }
    /// Charge per second.
    float ultimateChargRate() const { return Stat(EntityStatsName::UltimateChargeRate, 1.0f); }
    float damageDealtToUltimateChargeMultiplier() const {
        return Stat(EntityStatsName::DamageDealtToUltimateChargeMultiplier, 1.0f);
    }
    float damageReceivedToUltimateChargeMultiplier() const {
        return Stat(EntityStatsName::DamageReceivedToUltimateChargeMultiplier, 1.0f);
    }
    virtual bool CanChargeUltimate() const;
    void ChargeUltimate(float deltaTime);
    void OnUltimateUnleashed();
    // This and the next method only raise their events; setUltimateCharge calls them when the
    // charge reaches or leaves the maximum.
    void OnUltimateChargeCompleted() { UltimateChargeCompletedEvent.Raise(); }
    void OnUltimateChargeReverted() { UltimateChargeRevertedEvent.Raise(); }

    // Control

    void DisableMovementControl();
    void EnableMovementControl();
    void DisableActionControl();
    void EnableActionControl();
    bool isProcessingHurt() const { return _isProcessingHurt; }
    // Runs at the end of each hurt routine and on a death during a stagger. Overlapping hurts
    // therefore call it more than once, and an override must bear that.
    virtual void EndProcessingHurt();

    void ResetStats() override;
    void OnDealDamage(GameEntity& target, float rawDamage, float finalDamage) override;

protected:
    // Reached through StartInitialize, which sets the initialised flag beforehand and raises
    // InitializedEvent afterwards.
    void Initialize(int level, EntityDefinition* definition, const EntityStats* overrideStats,
                    const GameEntityInitializationStats* initialStats, const EquipmentList& equipments) override;
    void UpdateEntity() override;
    void OnEntityStatsChanged(EntityStatsEntry& entry) override;
    void OnHurt(GameEntity* attacker, float damage, int damageLevel, engine::Vec3 force) override;
    void OnKilled(GameEntity* attacker) override;

private:
    engine::Routine ProcessHurt();
    void GainUltimateCharge(float amount);

    // Written only in setMp, which keeps it between 0 and the maximum of that moment.
    float _mp = 0.0f;
    float _ultimateCharge = 0.0f;
    Regeneration _mpRegeneration;
    // Lets OnKilled tell a stagger from control that was taken away for other reasons.
    bool _isProcessingHurt = false;
};

}  // namespace kestrelfall
