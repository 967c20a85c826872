/*
 * Fires a projectile weapon at once in Execute, later from animation events, or both, and works
 * out where each shot starts, where it goes and how it is dated. Execute stores the input's date
 * beside the clock's reading, from which the later shots derive their own dates. Fire looks for a
 * current target first, then for the player's aim, and otherwise uses the weapon's forward
 * direction. If so configured, the character's look direction is locked along the same lines until
 * the action ends. The horizontal variant replaces only the direction to a target.
 */
#include "entities/abilities/ability_action_projectile.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/motion/aiming_controller.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {
namespace {

// The deflections of the stick that aim at the near and the far end of the weapon's range.
constexpr float kAimInputRangeMin = 0.35f;
constexpr float kAimInputRangeMax = 1.0f;

}  // namespace

using engine::Node;
using engine::Vec3;

ENGINE_TYPE(AbilityAction_Projectile, AbilityAction_Skill) {
    using Action = AbilityAction_Projectile;
    type.Field("projectileWeapon", &Action::projectileWeapon);
    type.Field("aimingController", &Action::aimingController);
    type.Field("minFireInterval", &Action::minFireInterval);
    type.Field("lockLookDirectionWhenFire", &Action::lockLookDirectionWhenFire);
    type.Field("shouldBlockFireWhileExecuting", &Action::shouldBlockFireWhileExecuting);
    type.Field("triggerProjectileWeaponOnExecute", &Action::triggerProjectileWeaponOnExecute);
    type.Field("shouldCancelFireDirectionY", &Action::shouldCancelFireDirectionY);
    type.Method("TriggerProjectileWeapon", &Action::TriggerProjectileWeapon);
    type.Method("TriggerProjectileWeaponWithCustomId", &Action::TriggerProjectileWeaponWithCustomId);
}

ENGINE_TYPE(AbilityAction_HorizontalProjectile, AbilityAction_Projectile) {
    type.Field("positionAnchor", &AbilityAction_HorizontalProjectile::positionAnchor);
    type.Field("verticalDisplacementTolerance", &AbilityAction_HorizontalProjectile::verticalDisplacementTolerance);
}

void AbilityAction_Projectile::OnAbilityDefinitionLoaded() {
    AbilityAction::OnAbilityDefinitionLoaded();
    const auto* definition = abilityDefinition.As<AbilityDefinition_Projectile>();
    if (!definition) return;
    minFireInterval = definition->minFireInterval;
    if (!projectileWeapon) return;
    projectileWeapon->overrideProjectileStats = true;
    projectileWeapon->projectileStats = definition->projectileStats;
    projectileWeapon->overrideProjectileDamageStats = true;
    projectileWeapon->projectileDamageStats = definition->projectileDamageStats;
}

bool AbilityAction_Projectile::CanExecute() const {
    if (shouldBlockFireWhileExecuting && isStarted()) return false;
    // Compares the input's date, not the current clock. With an interval of 0.3 and the last shot
    // at 10.0, an input dated 10.2 is refused and one dated 10.4 passes this test.
    if (projectileWeapon && execution().executionTime - projectileWeapon->lastFireTime() < minFireInterval)
        return false;
    return AbilityAction::CanExecute();
}

void AbilityAction_Projectile::Execute() {
    // Both pairs are taken at the same moment, since FireFromAnimation adds the clock's progress
    // from the second pair to the dates in the first.
    _executionFrameOnExecute = execution().executionFrame;
    _executionTimeOnExecute = execution().executionTime;
    _currentFrameOnExecute = currentFrame();
    _currentTimeOnExecute = currentTime();

    if (triggerProjectileWeaponOnExecute) Fire(_executionFrameOnExecute, _executionTimeOnExecute, std::nullopt);
    TriggerAnimation();
    SetActionAsStarted(false);
    // Has to follow SetActionAsStarted, because the lock is taken only while the action is
    // started.
    UpdateLookDirectionWhenFire();
}

/// The shot is dated on the input's timeline, so that the controlling client and the server agree on it.
void AbilityAction_Projectile::FireFromAnimation(std::optional<int> customFireId) {
    if (!isStarted()) return;
    // An input dated frame 100 that is executed at clock frame 106 and fires at clock frame 118
    // gives a shot dated 100 + 12 = 112.
    Fire(_executionFrameOnExecute + (currentFrame() - _currentFrameOnExecute),
         _executionTimeOnExecute + (currentTime() - _currentTimeOnExecute), customFireId);
    UpdateLookDirectionWhenFire();
}

void AbilityAction_Projectile::Fire(int fireFrame, float fireTime, std::optional<int> customFireId) {
    if (!projectileWeapon) return;
    Vec3 position = projectileWeapon->node().position();
    Vec3 direction = projectileWeapon->node().forward();

    if (const Node* target = GetCurrentTarget()) {
        // Online the shot flies in the shooter's past, so that is where the server must aim it too.
        const auto positionAt = execution().pastPositionGetter;
        // Without a getter for past positions, the target's present position is used.
        const Vec3 seenAt = positionAt ? positionAt(*target, fireFrame) : target->position();
        // The look direction is updated only after this shot, so the start is moved to where the
        // weapon will be after the turn. Otherwise the shot would leave from a place that the
        // weapon is about to quit.
        if (lockLookDirectionWhenFire) position = AfterFacing(seenAt, position);
        direction = CalculateFireDirectionToTarget(*target, seenAt, position);
    } else if (isAimingPreviously()) {
        direction = aimingController ? CalculateAimPoint().aimDirection() : previousAimingDirection();
    }
    projectileWeapon->TryFire(position, direction, fireFrame, fireTime, customFireId);
}

Vec3 AbilityAction_Projectile::AfterFacing(Vec3 targetPosition, Vec3 point) const {
    // About the vertical, which the shortest rotation need not be for a target straight behind.
    const Vec3 pivot = body().position();
    // For a character at the origin that faces +z and a target along +x, the turn takes a muzzle
    // at (0, 1, 1) to (1, 1, 0). Its height stays the same, even if the target stands higher or
    // lower.
    const float turn = engine::SignedAngle(body().forward(), engine::Flattened(targetPosition - pivot), engine::kUp);
    return pivot + engine::AngleAxis(turn, engine::kUp) * (point - pivot);
}

Vec3 AbilityAction_Projectile::CalculateFireDirectionToTarget(const Node&, Vec3 targetPosition,
                                                              Vec3 firePosition) const {
    const Vec3 direction = targetPosition - firePosition;
    return shouldCancelFireDirectionY ? engine::Flattened(direction) : direction;
}

AimPointInfo AbilityAction_Projectile::CalculateAimPoint() const {
    if (!aimingController || !projectileWeapon || !entity) return {};
    const Vec3 muzzle = projectileWeapon->GetFiringPointsCenter();
    // The muzzle's height above the entity's bottom: 3.2 over a bottom at 2.0 gives an offset of
    // 1.2 straight up.
    const Vec3 groundOffset = engine::kUp * (muzzle.y - entity->bottom().y);
    return aimingController->CalculateAimPoint(projectileWeapon->node(), muzzle,
                                               projectileWeapon->CalculateFiringRange(), groundOffset,
                                               previousAimingDirection(), kAimInputRangeMin, kAimInputRangeMax);
}

void AbilityAction_Projectile::UpdateLookDirectionWhenFire() {
    // Only an action that is still going to end may take the lock, or nothing would release it.
    if (!lockLookDirectionWhenFire || !movementController || !isStarted()) return;
    const Node* target = GetCurrentTarget();
    // Chooses in the same order as Fire, so that the character looks the way the shot goes.
    movementController->LockLookDirection(target                 ? LevelDirectionTo(*target)
                                          : isAimingPreviously() ? previousAimingDirection()
                                                                 : body().forward());
}

void AbilityAction_Projectile::OnActionEnded() {
    AbilityAction::OnActionEnded();
    // The flag is read again here, so it must not be switched off during an action, or the lock
    // taken at the shot would stay.
    if (lockLookDirectionWhenFire && movementController) movementController->UnlockLookDirection();
}

Vec3 AbilityAction_HorizontalProjectile::CalculateFireDirectionToTarget(const Node& target, Vec3 targetPosition,
                                                                        Vec3 firePosition) const {
    // A target without a GameEntity has no anchors, so the height of its node stands in.
    const auto heightOf = [this](const Node& node) {
        const auto* standing = node.Get<GameEntity>();
        return standing ? standing->GetAnchorPosition(positionAnchor).y : node.position().y;
    };
    // May already be level through shouldCancelFireDirectionY, and then the comparison of heights
    // changes nothing.
    const Vec3 direction =
        AbilityAction_Projectile::CalculateFireDirectionToTarget(target, targetPosition, firePosition);
    // At the default tolerance of 0.1, anchors at 2.0 and 2.05 count as level, while 2.0 and 2.5
    // do not.
    const bool isLevel = std::abs(heightOf(target) - heightOf(body())) <= verticalDisplacementTolerance;
    return isLevel ? engine::Flattened(direction) : direction;
}

}  // namespace kestrelfall
