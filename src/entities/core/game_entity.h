#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "content/playerdata/item_entry.h"
#include "content/stats/entity_stats.h"
#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "engine/scene/layers.h"
#include "entities/core/regeneration.h"
#include "entities/core/targetable.h"

namespace engine {
class Collider;
class Renderer;
}  // namespace engine

namespace kestrelfall {

class EntityAnimationController;
class EntityDefinition;
class EntityEquipmentController;
class EntityModelBinder;
class EntityMovementController;
class StatusEffectController;

enum class GameEntityDestructionMethod {
    Destroy,     ///< The node goes back to its pool, or is destroyed.
    Deactivate,  ///< The node is switched off and kept, so that it can respawn.
    Custom,      ///< The node is left alone.
};
ENGINE_ENUM(GameEntityDestructionMethod, Destroy, Deactivate, Custom)

enum class EntityPositionAnchor { Bottom, Center, Top };
ENGINE_ENUM(EntityPositionAnchor, Bottom, Center, Top)

/// Starting values for an entity that joins in the middle of its life. What is absent starts fresh.
struct GameEntityInitializationStats {
    std::optional<float> hp;

    virtual ~GameEntityInitializationStats() = default;
};

/// One attempt to damage an entity.
struct Hit {
    float damage = 0.0f;  ///< Before the attacker's and the target's multipliers.
    engine::Vec3 force{};
    bool canCancelForce = false;  ///< A target whose tolerance reaches `damageLevel` stands its ground.
    bool breakDefense = false;    ///< Ignores the target's damage multiplier.
    int damageLevel = 1;
    std::optional<float> hurtDuration;              ///< Seconds; absent for the target's default.
    std::optional<float> hurtInvulnerableDuration;  ///< Refused this soon after a hurt; absent for the default.
};

/// Anything in a match that has hit points and can be hurt, killed and respawned.
///
/// It knows nothing of the network. A view sets the authority flags, after which only the owner's copy runs the damage
/// rules, and the other copies are told the outcome through `ForceSetHp`, `Hurt`, `Kill` and `Respawn`.
class GameEntity : public engine::Component, public ITargetable {
public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 99;

    /// Entity, attacker (may be null), damage, damage level, force.
    using EntityHurtDelegate = engine::Event<GameEntity&, GameEntity*, float, int, engine::Vec3>;
    /// Entity, attacker (may be null).
    using EntityDeathDelegate = engine::Event<GameEntity&, GameEntity*>;
    /// Attacker, target, raw damage, final damage.
    using EntityDealDamageDelegate = engine::Event<GameEntity&, GameEntity&, float, float>;

    engine::Event<> InitializedEvent;
    engine::Event<> HpChangedEvent;
    EntityHurtDelegate HurtEvent;  ///< Not raised by a lethal hit.
    EntityDeathDelegate DeathEvent;
    EntityDealDamageDelegate DealDamageEvent;
    engine::Event<GameEntity&> RespawnBeginEvent;
    engine::Event<GameEntity&> RespawnedEvent;
    engine::Event<EntityStatsEntry&> EntityStatsChangedEvent;
    engine::Event<> RespawnInvulnerabilityStartedEvent;
    engine::Event<> RespawnInvulnerabilityEndedEvent;

    // Each of these may be absent.
    engine::Ref<engine::Collider> mainCollider;
    engine::Ref<engine::Renderer> mainRenderer;
    engine::Ref<EntityMovementController> movementController;  ///< If unset, the one on this node.
    engine::Ref<EntityAnimationController> animationController;
    engine::Ref<EntityEquipmentController> equipmentController;
    engine::Ref<StatusEffectController> statusEffectController;
    engine::Ref<EntityModelBinder> modelBinder;
    engine::Ref<EntityDefinition> definition;

    std::string displayName;
    int teamId = 0;
    bool initializeOnStart = false;

    engine::Vec3 centerOffset{};  ///< From the node's position to the middle of the body.
    float height = 1.0f;
    float radius = 0.5f;

    bool infiniteHp = false;  ///< Hits hurt, push and count, but take no hp.
    /// Refuses status effects, damage without an attacker, and attackers on `invulnerableObjectLayers`.
    bool isInvulnerable = false;
    engine::LayerMask invulnerableObjectLayers;
    float respawnInvulnerableDuration = 1.0f;  ///< Scaled seconds.
    GameEntityDestructionMethod destructionMethod = GameEntityDestructionMethod::Destroy;
    float defaultHurtDuration = 0.1f;              ///< Seconds.
    float defaultHurtInvulnerableDuration = 0.1f;  ///< Seconds after a hurt in which further hits are refused.
    bool allowDamageFromSameTeam = false;
    bool autoRegenHp = false;
    bool resetRegenHpOnHurt = true;

    // Authority. The defaults are those of an offline game.
    bool isOwner = true;
    bool hasControl = true;
    bool onlyOwnerCanModifyStats = false;
    bool ignoreApplyDamage = false;
    bool ignoreKill = false;  ///< Guards `TryKill` only.
    bool ignoreDamageForce = false;
    std::function<float()> currentTimeGetter;  ///< The clock of hurts and respawns; scaled engine time if empty.

    bool isInvisible = false;
    float respawnReadyTime = 0.0f;
    float respawnTime = 0.0f;
    float lastHurtTime = -1.0f;

    // Identity

    const std::string& id() const { return _id; }
    /// Also tells the entity manager.
    void SetEntityId(std::string id);
    void SetDisplayName(std::string name) { displayName = std::move(name); }
    void SetTeam(int team) { teamId = team; }
    int level() const { return _level; }
    void setLevel(int level) { _level = engine::Clamp(level, kMinLevel, kMaxLevel); }

    // Initialisation

    /// With its own level and definition.
    void StartInitialize();
    void StartInitialize(EntityDefinition* definition);
    void StartInitialize(EntityDefinition* definition, const EquipmentList& equipments);
    /// Without a definition it keeps its own stat table. The final values of `overrideStats` pin its stats.
    void StartInitialize(int level, EntityDefinition* definition, const EntityStats* overrideStats);
    void StartInitialize(int level, EntityDefinition* definition, const EntityStats* overrideStats,
                         const GameEntityInitializationStats* initialStats, const EquipmentList& equipments);
    /// Back to a fresh life. Only permanent stat modifiers stay.
    virtual void ResetStats();
    bool isInitialized() const { return _isInitialized; }
    int initializeFrame() const { return _initializeFrame; }

    // Hit points

    float hp() const { return _hp; }
    /// Ignored unless `canModifyStats`.
    void setHp(float value);
    void ForceSetHp(float value) { ForceSetValue(&GameEntity::setHp, value); }
    bool canModifyStats() const { return !onlyOwnerCanModifyStats || isOwner; }
    float hpMax() const;
    float hpRounded() const { return std::ceil(_hp); }
    float hpMaxRounded() const { return std::ceil(hpMax()); }
    float hpRatio() const { return Ratio(_hp, hpMax()); }
    void ResetRegenHp() { _hpRegeneration = {}; }
    void UpdateRegenHp(float deltaTime);

    // Stats

    EntityStats& entityStats() { return _entityStats; }
    const EntityStats& entityStats() const { return _entityStats; }
    float hpRegenAmount() const { return Stat(EntityStatsName::HpRegenAmount, 1.0f); }
    float hpRegenInterval() const { return Stat(EntityStatsName::HpRegenInterval, 0.0f); }
    float hpRegenActivationDelay() const { return Stat(EntityStatsName::HpRegenActivationDelay, 0.0f); }
    float attackMultiplier() const { return Stat(EntityStatsName::AttackMultiplier, 1.0f); }
    float damageMultiplier() const { return Stat(EntityStatsName::DamageMultiplier, 1.0f); }
    float speedMultiplier() const { return Stat(EntityStatsName::SpeedMultiplier, 1.0f); }
    /// Hits up to this level do not interrupt it.
    int damageTolerance() const { return engine::RoundToInt(Stat(EntityStatsName::DamageTolerance, 0.0f)); }
    /// Hits up to this level do nothing at all.
    int damageThreshold() const { return engine::RoundToInt(Stat(EntityStatsName::DamageThreshold, 0.0f)); }

    // Damage and death. An attacker may be null.

    virtual float CalculateDamage(const GameEntity* attacker, float damage, bool breakDefense, int damageLevel) const;
    /// True if the hit counted. A refusal changes nothing and raises nothing.
    virtual bool ApplyDamage(GameEntity* attacker, const Hit& hit);
    bool ApplyDamage(GameEntity* attacker, float damage) { return ApplyDamage(attacker, Hit{.damage = damage}); }
    /// Plays a hurt without touching hp.
    virtual void Hurt(GameEntity* attacker, float damage, int damageLevel, float hurtDuration, engine::Vec3 force);
    void Hurt(float damage, int damageLevel = 1) { Hurt(nullptr, damage, damageLevel, defaultHurtDuration, {}); }
    void CancelHurt() { lastHurtTime = -1.0f; }
    bool isHurt() const { return _currentHurtDuration >= currentTime() - lastHurtTime; }
    float currentHurtDuration() const { return _currentHurtDuration; }
    bool ShouldDamageCancelAction(int damageLevel) const { return damageTolerance() < damageLevel; }
    void TryKill(GameEntity* attacker = nullptr);
    virtual void Kill(GameEntity* attacker = nullptr);
    /// Killed and not yet respawned.
    bool isDestroyed() const { return _isDestroyed; }
    /// Called on the attacker once its hit has counted.
    virtual void OnDealDamage(GameEntity& target, float rawDamage, float finalDamage);

    // Respawn

    /// Only announces when the respawn is due, in `currentTime`.
    void BeginRespawn(float readyTime);
    float respawnCountdown() const;
    /// These do nothing to a living entity.
    void Respawn();
    void Respawn(engine::Vec3 position, engine::Quat rotation);
    void StartRespawnInvulnerability();
    void EndRespawnInvulnerability();
    bool isUpdatingRespawnInvulnerability() const { return _isUpdatingRespawnInvulnerability; }

    // Time and place

    float currentTime() const;
    void OverrideCurrentTimeGetter(std::function<float()> getter) { currentTimeGetter = std::move(getter); }
    engine::Vec3 center() const;
    engine::Vec3 bottom() const { return center() - engine::kUp * (height * 0.5f); }
    engine::Vec3 top() const { return center() + engine::kUp * (height * 0.5f); }
    engine::Vec3 GetAnchorPosition(EntityPositionAnchor anchor) const;

    bool isTargetable() const override { return _isTargetable && !_isDestroyed && !isInvisible; }
    void setIsTargetable(bool isTargetable) override { _isTargetable = isTargetable; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

protected:
    virtual void Initialize(int level, EntityDefinition* definition, const EntityStats* overrideStats,
                            const GameEntityInitializationStats* initialStats, const EquipmentList& equipments);
    /// Each frame while the game is in progress.
    virtual void UpdateEntity();
    virtual void OnEntityStatsChanged(EntityStatsEntry& entry);
    virtual void OnHurt(GameEntity* attacker, float damage, int damageLevel, engine::Vec3 force);
    virtual void OnKilled(GameEntity* attacker);

    float Stat(EntityStatsName name, float fallback) const { return _entityStats.GetStatsValue(name, fallback); }
    /// A maximum that the table lacks is the stat's limit, or else infinite.
    float MaximumStat(EntityStatsName name) const;
    static float Ratio(float value, float maximum) { return maximum > 0.0f ? value / maximum : 0.0f; }

    /// Calls a guarded setter as though this copy were the owner.
    template <class Entity>
    void ForceSetValue(void (Entity::*setter)(float), float value) {
        const bool wasGuarded = std::exchange(onlyOwnerCanModifyStats, false);
        (static_cast<Entity*>(this)->*setter)(value);
        onlyOwnerCanModifyStats = wasGuarded;
    }

private:
    ENGINE_FRIEND(GameEntity);

    bool Refuses(const GameEntity* attacker, const Hit& hit) const;
    void Suffer(GameEntity* attacker, const Hit& hit, float finalDamage);

    std::string _id;
    int _level = kMinLevel;
    EntityStats _entityStats;
    float _hp = 0.0f;
    Regeneration _hpRegeneration;
    float _currentHurtDuration = 0.0f;
    int _initializeFrame = 0;
    engine::RoutineHandle _respawnInvulnerability;
    bool _isUpdatingRespawnInvulnerability = false;
    bool _isTargetable = true;
    bool _isDestroyed = false;
    bool _isInitialized = false;
};

}  // namespace kestrelfall
