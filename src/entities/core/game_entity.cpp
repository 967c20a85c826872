/*
 * Runs an entity's life: it is initialised from a definition, takes damage, dies and may respawn.
 * StartInitialize wraps the overridable Initialize and then raises InitializedEvent. ApplyDamage
 * asks Refuses, gets the amount from CalculateDamage, then either calls Kill or stores the hp left
 * and goes through Suffer, Hurt and OnHurt. The flag _isDestroyed ties the cycle together: Kill
 * sets it, hits are refused while it stands, and Respawn requires it and clears it through
 * ResetStats.
 */
#include "entities/core/game_entity.h"

#include <algorithm>

#include "content/resources/entity_definition.h"
#include "controls/match_context.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/graphics/renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity_manager.h"
#include "entities/core/status_effect_controller.h"
#include "entities/motion/entity_movement_controller.h"
#include "entities/presentation/entity_animation_controller.h"
#include "entities/presentation/entity_equipment_controller.h"
#include "entities/presentation/entity_model_binder.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {

using engine::Clock;
using engine::Quat;
using engine::Vec3;

ENGINE_TYPE(GameEntity, engine::Component) {
    type.Field("mainCollider", &GameEntity::mainCollider);
    type.Field("mainRenderer", &GameEntity::mainRenderer);
    type.Field("movementController", &GameEntity::movementController);
    type.Field("animationController", &GameEntity::animationController);
    type.Field("equipmentController", &GameEntity::equipmentController);
    type.Field("statusEffectController", &GameEntity::statusEffectController);
    type.Field("modelBinder", &GameEntity::modelBinder);
    // Written through its setter, as a new id has to reach the manager's lookup.
    type.Field("id", &GameEntity::_id, &GameEntity::SetEntityId);
    type.Field("displayName", &GameEntity::displayName);
    type.Field("teamId", &GameEntity::teamId);
    type.Field("level", &GameEntity::_level, &GameEntity::setLevel);
    type.Field("definition", &GameEntity::definition);
    type.Field("entityStats", &GameEntity::_entityStats);
    type.Field("initializeOnStart", &GameEntity::initializeOnStart);
    type.Field("isTargetable", &GameEntity::_isTargetable);
    type.Field("centerOffset", &GameEntity::centerOffset);
    type.Field("height", &GameEntity::height);
    type.Field("radius", &GameEntity::radius);
    type.Field("infiniteHp", &GameEntity::infiniteHp);
    type.Field("isInvulnerable", &GameEntity::isInvulnerable);
    type.Field("invulnerableObjectLayers", &GameEntity::invulnerableObjectLayers);
    type.Field("respawnInvulnerableDuration", &GameEntity::respawnInvulnerableDuration);
    type.Field("destructionMethod", &GameEntity::destructionMethod);
    type.Field("defaultHurtDuration", &GameEntity::defaultHurtDuration);
    type.Field("defaultHurtInvulnerableDuration", &GameEntity::defaultHurtInvulnerableDuration);
    type.Field("allowDamageFromSameTeam", &GameEntity::allowDamageFromSameTeam);
    type.Field("autoRegenHp", &GameEntity::autoRegenHp);
    type.Field("resetRegenHpOnHurt", &GameEntity::resetRegenHpOnHurt);
    type.Field("ignoreApplyDamage", &GameEntity::ignoreApplyDamage);
    type.Field("ignoreKill", &GameEntity::ignoreKill);
    type.Field("ignoreDamageForce", &GameEntity::ignoreDamageForce);

    // A lambda picks one form where a name is overloaded or has optional arguments, which a member
    // pointer cannot carry.
    type.Method("StartInitialize", [](GameEntity& entity) { entity.StartInitialize(); });
    type.Method("ResetStats", &GameEntity::ResetStats);
    type.Method("SetHp", &GameEntity::setHp);
    type.Method("SetTeam", &GameEntity::SetTeam);
    type.Method("CancelHurt", &GameEntity::CancelHurt);
    type.Method("TryKill", [](GameEntity& entity) { entity.TryKill(); });
    type.Method("Kill", [](GameEntity& entity) { entity.Kill(); });
    type.Method("Respawn", [](GameEntity& entity) { entity.Respawn(); });
    type.Method("EndRespawnInvulnerability", &GameEntity::EndRespawnInvulnerability);
}

void GameEntity::OnCreate() {
    if (!movementController) movementController = node().Get<EntityMovementController>();
}

void GameEntity::OnFirstFrame() {
    if (GameEntityManager* manager = GameEntityManager::Find()) manager->RegisterEntity(*this);
    // The entity may have been initialised before its first frame, and a second run would throw
    // away the hp and stats given then.
    if (initializeOnStart && !_isInitialized) StartInitialize();
}

void GameEntity::OnFrame() {
    // Regeneration and status effects stand still while no game is in progress.
    if (match_context::IsGameInProgress()) UpdateEntity();
}

void GameEntity::OnDestroy() {
    if (GameEntityManager* manager = GameEntityManager::Find()) manager->DeregisterEntity(*this);
}

void GameEntity::UpdateEntity() {
    if (autoRegenHp) UpdateRegenHp(Clock::deltaTime());
    if (statusEffectController) statusEffectController->UpdateController();
}

void GameEntity::SetEntityId(std::string id) {
    const std::string previousId = std::exchange(_id, std::move(id));
    // The previous id goes along so that the manager can replace the old entry.
    if (GameEntityManager* manager = GameEntityManager::Find()) manager->UpdateEntityLookup(*this, previousId);
}

// Initialisation

void GameEntity::StartInitialize() { StartInitialize(definition.get()); }

void GameEntity::StartInitialize(EntityDefinition* newDefinition) { StartInitialize(newDefinition, {}); }

void GameEntity::StartInitialize(EntityDefinition* newDefinition, const EquipmentList& equipments) {
    StartInitialize(_level, newDefinition, nullptr, nullptr, equipments);
}

void GameEntity::StartInitialize(int level, EntityDefinition* newDefinition, const EntityStats* overrideStats) {
    StartInitialize(level, newDefinition, overrideStats, nullptr, {});
}

// Every other overload ends here. A repeated call is not refused: it sets up stats and hp afresh
// and raises the event again.
void GameEntity::StartInitialize(int level, EntityDefinition* newDefinition, const EntityStats* overrideStats,
                                 const GameEntityInitializationStats* initialStats, const EquipmentList& equipments) {
    _isInitialized = true;
    Initialize(level, newDefinition, overrideStats, initialStats, equipments);
    InitializedEvent.Raise();
}

void GameEntity::Initialize(int level, EntityDefinition* newDefinition, const EntityStats* overrideStats,
                            const GameEntityInitializationStats* initialStats, const EquipmentList& equipments) {
    _initializeFrame = Clock::frame();
    setLevel(level);
    // Without a definition the current one and its stats stay, and are only initialised again for
    // the level.
    if (newDefinition) {
        definition = newDefinition;
        _entityStats = newDefinition->baseStats;
    }
    // AddUnique keeps a repeated initialisation from subscribing twice.
    _entityStats.StatsEntryUpdatedEvent.AddUnique(this, &GameEntity::OnEntityStatsChanged);
    _entityStats.Initialize(_level, /*clearPermanentModifiers=*/true);
    if (overrideStats) _entityStats.OverrideStats(*overrideStats);

    // The equipment chooses the skin, whose model brings the animator.
    if (movementController) movementController->Initialize(*this);
    if (equipmentController) equipmentController->Initialize(*this, equipments);
    if (modelBinder) modelBinder->Initialize(*this);
    if (animationController) animationController->Initialize(*this);

    // Comes last, because hpMax must already reflect the level, the overrides and whatever the
    // controllers above change in the stats.
    setHp(initialStats && initialStats->hp ? *initialStats->hp : hpMax());
}

void GameEntity::ResetStats() {
    _isDestroyed = false;
    // Permanent modifiers are kept here, unlike in Initialize, so they outlive a respawn.
    _entityStats.Initialize(_level, /*clearPermanentModifiers=*/false);
    setHp(hpMax());
    ResetRegenHp();
}

// Hit points and stats

void GameEntity::setHp(float value) {
    if (!canModifyStats()) return;
    // Only the upper end is capped. Setting 0 does not kill: death goes through Kill, which sets
    // the 0 itself.
    const float previous = std::exchange(_hp, std::min(value, hpMax()));
    if (_hp != previous) HpChangedEvent.Raise();
}

float GameEntity::hpMax() const { return MaximumStat(EntityStatsName::HpMax); }

float GameEntity::MaximumStat(EntityStatsName name) const {
    // The fallback for a missing stat is the limit of that stat, or infinity if it has none, in
    // which case nothing is capped.
    return Stat(name, EntityStatsLimit::statsLimits(name).value_or(engine::kInfinity));
}

void GameEntity::UpdateRegenHp(float deltaTime) {
    if (_hp >= hpMax()) return;
    // A gain past the maximum is cut off by setHp: 95 + 10 out of 100 gives 100.
    if (_hpRegeneration.Advance(deltaTime, hpRegenActivationDelay(), hpRegenInterval())) setHp(_hp + hpRegenAmount());
}

void GameEntity::OnEntityStatsChanged(EntityStatsEntry& entry) {
    // Trims hp to a lowered maximum before the event, so that listeners never see more hp than the
    // new maximum allows.
    if (entry.name == EntityStatsName::HpMax) setHp(_hp);
    EntityStatsChangedEvent.Raise(entry);
}

// Damage and death

float GameEntity::CalculateDamage(const GameEntity* attacker, float damage, bool breakDefense, int damageLevel) const {
    // The threshold blocks its own level too: at 2 it stops damage of level 2 and lets level 3
    // through, even if the hit breaks defense.
    if (damageThreshold() >= damageLevel) return 0.0f;
    if (attacker) damage *= attacker->attackMultiplier();
    // With damage 10, an attack multiplier of 1.5 and a damage multiplier of 0.5 the result is
    // 7.5, or 15 if the hit breaks defense.
    return breakDefense ? damage : damage * damageMultiplier();
}

bool GameEntity::ApplyDamage(GameEntity* attacker, const Hit& hit) {
    if (Refuses(attacker, hit)) return false;
    const float finalDamage = CalculateDamage(attacker, hit.damage, hit.breakDefense, hit.damageLevel);
    if (finalDamage <= 0.0f) return false;

    // With infinite hp the value stays, yet the hit still hurts, pushes and counts as dealt.
    const float remainingHp = infiniteHp ? _hp : _hp - finalDamage;
    if (remainingHp <= 0.0f) {
        Kill(attacker);
    } else {
        setHp(remainingHp);
        Suffer(attacker, hit, finalDamage);
    }
    // Told after a deadly hit as well, when the target's node may already be recycled or inactive.
    // The amount is not cut to the hp that was left: 50 damage against 10 hp reports 50.
    if (attacker) attacker->OnDealDamage(*this, hit.damage, finalDamage);
    return true;
}

bool GameEntity::Refuses(const GameEntity* attacker, const Hit& hit) const {
    if (!match_context::IsGameInProgress() || ignoreApplyDamage || _isDestroyed) return true;
    const float grace = hit.hurtInvulnerableDuration.value_or(defaultHurtInvulnerableDuration);
    // With a grace of 0.5 s and the last hurt at 10.0 s, a hit at 10.25 s is refused and one at
    // 10.5 s goes through. A grace of 0 turns the check off.
    if (grace > 0.0f && currentTime() - lastHurtTime < grace) return true;
    if (attacker && attacker->teamId == teamId && !allowDamageFromSameTeam) return true;
    // An invulnerable entity refuses all damage without an attacker, but damage from an attacker
    // only if that attacker's node is on a listed layer.
    return isInvulnerable && (!attacker || invulnerableObjectLayers.Contains(attacker->node().layer()));
}

void GameEntity::Suffer(GameEntity* attacker, const Hit& hit, float finalDamage) {
    // A tolerance equal to the level is enough: at 2 it withstands level 2 but not level 3. The
    // hit still hurts, but neither stops nor pushes the entity.
    const bool standsFirm = hit.canCancelForce && damageTolerance() >= hit.damageLevel;
    const Vec3 force = standsFirm ? Vec3() : hit.force;
    Hurt(attacker, finalDamage, hit.damageLevel, hit.hurtDuration.value_or(defaultHurtDuration), force);

    if (standsFirm || ignoreDamageForce || !movementController) return;
    // Follows Hurt, because a stagger begun there stops movement too and must not come after the
    // push. A hit without force still stops the entity.
    movementController->StopMovement();
    if (engine::LengthSquared(force) > 0.0f) movementController->AddForce(force);
}

void GameEntity::Hurt(GameEntity* attacker, float damage, int damageLevel, float hurtDuration, Vec3 force) {
    // Both values are stored before OnHurt, since the stagger reads the duration and Refuses
    // counts the grace from lastHurtTime.
    _currentHurtDuration = hurtDuration;
    lastHurtTime = currentTime();
    OnHurt(attacker, damage, damageLevel, force);
}

void GameEntity::OnHurt(GameEntity* attacker, float damage, int damageLevel, Vec3 force) {
    if (resetRegenHpOnHurt) ResetRegenHp();
    HurtEvent.Raise(*this, attacker, damage, damageLevel, force);
}

void GameEntity::OnDealDamage(GameEntity& target, float rawDamage, float finalDamage) {
    DealDamageEvent.Raise(*this, target, rawDamage, finalDamage);
}

void GameEntity::TryKill(GameEntity* attacker) {
    // ignoreKill is tested here and not in Kill, which ApplyDamage calls directly, so it does not
    // hold off a deadly hit.
    if (!ignoreKill) Kill(attacker);
}

void GameEntity::Kill(GameEntity* attacker) {
    // The flag goes up before any event is raised, so a listener that kills again returns here and
    // death is announced once.
    if (std::exchange(_isDestroyed, true)) return;
    setHp(0.0f);
    switch (destructionMethod) {
        case GameEntityDestructionMethod::Destroy: ObjectPool::Recycle(node()); break;
        case GameEntityDestructionMethod::Deactivate: node().SetActive(false); break;
        case GameEntityDestructionMethod::Custom: break;
    }
    if (statusEffectController) statusEffectController->ClearAll();
    // Listeners of DeathEvent run after the node has been recycled or switched off; with Custom it
    // is left as it was.
    OnKilled(attacker);
}

void GameEntity::OnKilled(GameEntity* attacker) {
    // Kill does not ask about invulnerability, so death can fall within the respawn protection.
    // Left running, a 3 s timer would reach into the next life: after a death and respawn at 2 s,
    // the new protection would end 1 s later.
    EndRespawnInvulnerability();
    DeathEvent.Raise(*this, attacker);
}

// Respawn

void GameEntity::BeginRespawn(float readyTime) {
    // Only notes the time, on the clock of currentTime, and announces it; Respawn has to be called
    // separately.
    respawnReadyTime = readyTime;
    RespawnBeginEvent.Raise(*this);
}

float GameEntity::respawnCountdown() const { return std::max(0.0f, respawnReadyTime - currentTime()); }

void GameEntity::Respawn() { Respawn(node().position(), node().rotation()); }

void GameEntity::Respawn(Vec3 position, Quat rotation) {
    if (!_isDestroyed) return;
    respawnTime = currentTime();
    // Stats and pose are restored before the node is switched on, so it comes back alive, with its
    // hp reset and in its new place. Protection also starts before RespawnedEvent, so listeners
    // find it in force.
    ResetStats();
    node().SetPose(position, rotation);
    node().SetActive(true);
    StartRespawnInvulnerability();
    RespawnedEvent.Raise(*this);
}

void GameEntity::StartRespawnInvulnerability() {
    // A start during a running protection is ignored and does not extend it.
    if (std::exchange(_isUpdatingRespawnInvulnerability, true)) return;
    isInvulnerable = true;
    // A timer and not a routine: it must run out even if the node is switched off meanwhile.
    _respawnInvulnerability =
        engine::timers::After(this, respawnInvulnerableDuration, [this] { EndRespawnInvulnerability(); });
    RespawnInvulnerabilityStartedEvent.Raise();
}

void GameEntity::EndRespawnInvulnerability() {
    // The timer, a death or a script may end the protection; the first does, and later calls find
    // the flag down and return.
    if (!std::exchange(_isUpdatingRespawnInvulnerability, false)) return;
    _respawnInvulnerability.Stop();
    isInvulnerable = false;
    RespawnInvulnerabilityEndedEvent.Raise();
}

// Time and place

float GameEntity::currentTime() const { return currentTimeGetter ? currentTimeGetter() : Clock::time(); }

// The offset is added along the world's axes and does not turn with the node.
Vec3 GameEntity::center() const { return node().position() + centerOffset; }

Vec3 GameEntity::GetAnchorPosition(EntityPositionAnchor anchor) const {
    switch (anchor) {
        case EntityPositionAnchor::Bottom: return bottom();
        case EntityPositionAnchor::Center: return center();
        case EntityPositionAnchor::Top: return top();
    }
    // Reached only by a value outside the three anchors.
    return node().position();
}

}  // namespace kestrelfall
