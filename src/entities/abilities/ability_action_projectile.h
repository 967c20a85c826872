#pragma once

#include <optional>

#include "entities/abilities/ability_action_skill.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

class AimingController;
class ProjectileWeapon;

/// Fires a weapon: along the player's aim, else at the automatic target, else straight ahead.
class AbilityAction_Projectile : public AbilityAction_Skill {
public:
    engine::Ref<ProjectileWeapon> projectileWeapon;
    engine::Ref<AimingController> aimingController;  ///< Without one, a shot follows the raw stick.
    float minFireInterval = 0.3f;                    ///< Seconds; the definition overwrites it.
    bool lockLookDirectionWhenFire = false;
    bool shouldBlockFireWhileExecuting = false;
    bool triggerProjectileWeaponOnExecute = true;  ///< Otherwise only animation events fire.
    bool shouldCancelFireDirectionY = false;       ///< Fires level at a target.

    bool CanExecute() const override;
    void Execute() override;
    AimPointInfo CalculateAimPoint() const override;

    /// For animation events; they fire only while the action is started. Where one animation fires several shots, the
    /// id tells them apart on the network.
    void TriggerProjectileWeapon() { FireFromAnimation(std::nullopt); }
    void TriggerProjectileWeaponWithCustomId(int customFireId) { FireFromAnimation(customFireId); }

protected:
    void OnAbilityDefinitionLoaded() override;
    void OnActionEnded() override;
    /// Not normalised.
    virtual engine::Vec3 CalculateFireDirectionToTarget(const engine::Node& target, engine::Vec3 targetPosition,
                                                        engine::Vec3 firePosition) const;

private:
    void FireFromAnimation(std::optional<int> customFireId);
    void Fire(int fireFrame, float fireTime, std::optional<int> customFireId);
    /// Where a point on the character will be once it faces the target.
    engine::Vec3 AfterFacing(engine::Vec3 targetPosition, engine::Vec3 point) const;
    void UpdateLookDirectionWhenFire();

    // The input's date and the clock's reading at `Execute`. Online the two differ by the input's way to the server.
    int _executionFrameOnExecute = 0;
    float _executionTimeOnExecute = 0.0f;
    int _currentFrameOnExecute = 0;
    float _currentTimeOnExecute = 0.0f;
};

/// Fires level at a target on the same floor, and straight at one above or below.
class AbilityAction_HorizontalProjectile : public AbilityAction_Projectile {
public:
    EntityPositionAnchor positionAnchor = EntityPositionAnchor::Bottom;  ///< Whose heights are compared.
    float verticalDisplacementTolerance = 0.1f;

protected:
    engine::Vec3 CalculateFireDirectionToTarget(const engine::Node& target, engine::Vec3 targetPosition,
                                                engine::Vec3 firePosition) const override;
};

}  // namespace kestrelfall
