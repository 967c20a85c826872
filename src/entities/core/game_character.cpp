/*
 * Adds mp, the ultimate charge and the hurt stagger to GameEntity by extending its overridable
 * steps. Each frame UpdateEntity regenerates mp and charges the ultimate, and damage dealt or
 * received adds charge too. Both values change only through their setters, which clamp them and
 * raise the events. A hurt that cancels actions takes movement and action control away for its
 * duration, and death gives control back early.
 */
#include "entities/core/game_character.h"

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/entity_movement_controller.h"
#include "entities/motion/entity_targeting_controller.h"

namespace kestrelfall {

ENGINE_TYPE(GameCharacter, GameEntity) {
    type.Field("actionController", &GameCharacter::actionController);
    type.Field("targetingController", &GameCharacter::targetingController);
    type.Field("autoRegenMp", &GameCharacter::autoRegenMp);
    type.Field("resetRegenMpOnHurt", &GameCharacter::resetRegenMpOnHurt);
    type.Field("autoChargeUltimate", &GameCharacter::autoChargeUltimate);
    type.Field("disableUltimateCharge", &GameCharacter::disableUltimateCharge);

    type.Method("SetMp", &GameCharacter::setMp);
    type.Method("SetUltimateCharge", &GameCharacter::setUltimateCharge);
    type.Method("DisableMovementControl", &GameCharacter::DisableMovementControl);
    type.Method("EnableMovementControl", &GameCharacter::EnableMovementControl);
    type.Method("DisableActionControl", &GameCharacter::DisableActionControl);
    type.Method("EnableActionControl", &GameCharacter::EnableActionControl);
}

void GameCharacter::Initialize(int level, EntityDefinition* newDefinition, const EntityStats* overrideStats,
                               const GameEntityInitializationStats* initialStats, const EquipmentList& equipments) {
    // The base goes first because mpMax and ultimateChargeMax read the stats that it sets up.
    GameEntity::Initialize(level, newDefinition, overrideStats, initialStats, equipments);
    // Null for plain entity stats or none at all; mp then starts full and the charge at 0.
    const auto* initial = dynamic_cast<const GameCharacterInitializationStats*>(initialStats);
    setMp(initial && initial->mp ? *initial->mp : mpMax());
    setUltimateCharge(initial ? initial->ultimateCharge.value_or(0.0f) : 0.0f);
    if (actionController) actionController->Initialize(*this);
}

void GameCharacter::ResetStats() {
    GameEntity::ResetStats();
    setUltimateCharge(0.0f);
    setMp(mpMax());
    ResetRegenMp();
}

void GameCharacter::UpdateEntity() {
    GameEntity::UpdateEntity();
    if (autoRegenMp) UpdateRegenMp(engine::Clock::deltaTime());
    if (autoChargeUltimate) ChargeUltimate(engine::Clock::deltaTime());
}

void GameCharacter::OnEntityStatsChanged(EntityStatsEntry& entry) {
    // Setting the old value again clamps it to the new maximum: 80 mp become 50 when the maximum
    // falls to 50, and stay 50 when it rises again. The base call comes last, so that its
    // listeners see the clamped values.
    if (entry.name == EntityStatsName::UltimateChargeMax) setUltimateCharge(_ultimateCharge);
    if (entry.name == EntityStatsName::MpMax) setMp(_mp);
    GameEntity::OnEntityStatsChanged(entry);
}

// Mp

void GameCharacter::setMp(float value) {
    if (!canModifyStats()) return;
    const float previous = std::exchange(_mp, engine::Clamp(value, 0.0f, mpMax()));
    if (_mp != previous) MpChangedEvent.Raise();
}

// The cost is not checked here: spending 30 of 20 mp leaves 0, so compare it with mp beforehand.
void GameCharacter::SubstractMp(float value) {
    setMp(_mp - value);
    ResetRegenMp();
}

void GameCharacter::UpdateRegenMp(float deltaTime) {
    if (_mp >= mpMax()) return;
    if (_mpRegeneration.Advance(deltaTime, mpRegenActivationDelay(), mpRegenInterval())) setMp(_mp + mpRegenAmount());
}

// The ultimate

void GameCharacter::setUltimateCharge(float value) {
    if (!canModifyStats()) return;
    const float maximum = ultimateChargeMax();
    const float charge = engine::Clamp(value, 0.0f, maximum);
    const float previous = std::exchange(_ultimateCharge, charge);
    if (charge == previous) return;

    UltimateChargeChangedEvent.Raise();
    // Exact comparison works because Clamp returns the maximum itself. With a maximum of 100, 95 +
    // 10 becomes 100 and completes the charge; a later drop from 100 to 0 reverts it.
    if (charge == maximum) {
        OnUltimateChargeCompleted();
    } else if (previous == maximum) {
        OnUltimateChargeReverted();
    }
}

bool GameCharacter::CanChargeUltimate() const {
    return !disableUltimateCharge && (!actionController || actionController->canControl);
}

void GameCharacter::ChargeUltimate(float deltaTime) {
    if (!isUltimateChargeCompleted()) GainUltimateCharge(ultimateChargRate() * deltaTime);
}

void GameCharacter::GainUltimateCharge(float amount) {
    if (CanChargeUltimate()) setUltimateCharge(_ultimateCharge + amount);
}

void GameCharacter::OnUltimateUnleashed() {
    // Emptying a full charge raises the changed and reverted events before the unleashed one.
    setUltimateCharge(0.0f);
    UltimateUnleashedEvent.Raise();
}

void GameCharacter::OnDealDamage(GameEntity& target, float rawDamage, float finalDamage) {
    GameEntity::OnDealDamage(target, rawDamage, finalDamage);
    GainUltimateCharge(damageDealtToUltimateChargeMultiplier() * finalDamage);
}

// Hurts and control

void GameCharacter::OnHurt(GameEntity* attacker, float damage, int damageLevel, engine::Vec3 force) {
    GameEntity::OnHurt(attacker, damage, damageLevel, force);
    if (resetRegenMpOnHurt) ResetRegenMp();
    // Gained before the stagger starts, because CanChargeUltimate refuses while the action
    // controller has no control. Hits taken during a stagger add nothing for the same reason.
    GainUltimateCharge(damageReceivedToUltimateChargeMultiplier() * damage);
    if (ShouldDamageCancelAction(damageLevel)) Start(ProcessHurt());
}

/// Each hurt has a routine of its own and the first to end gives control back, so hits cannot chain a stagger.
engine::Routine GameCharacter::ProcessHurt() {
    _isProcessingHurt = true;
    DisableMovementControl();
    DisableActionControl();
    // Hurt stored this duration before it called OnHurt. With hurts of 0.5 s landing at 0 s and
    // 0.3 s, control returns at 0.5 s and not at 0.8 s.
    co_await engine::Seconds(currentHurtDuration());
    EndProcessingHurt();
}

void GameCharacter::EndProcessingHurt() {
    _isProcessingHurt = false;
    EnableMovementControl();
    EnableActionControl();
}

void GameCharacter::OnKilled(GameEntity* attacker) {
    GameEntity::OnKilled(attacker);
    // The routine may not finish once the node is switched off, and the character would then
    // respawn without control. The check leaves alone any control that was taken away for another
    // reason.
    if (_isProcessingHurt) EndProcessingHurt();
}

void GameCharacter::DisableMovementControl() {
    if (!movementController) return;
    movementController->canControl = false;
    movementController->StopMovement();
}

void GameCharacter::EnableMovementControl() {
    // A flag and not a count: one call undoes every earlier disable, whoever asked for it.
    if (movementController) movementController->canControl = true;
}

void GameCharacter::DisableActionControl() {
    if (!actionController) return;
    actionController->CancelActions();  // First, because an action that ends hands control back.
    actionController->canControl = false;
}

void GameCharacter::EnableActionControl() {
    if (actionController) actionController->canControl = true;
}

}  // namespace kestrelfall
