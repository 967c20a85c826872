#pragma once

#include "content/stats/value_curve.h"
#include "engine/core/enum.h"
#include "match/bots/ai_component.h"
#include "match/bots/ai_task_battle.h"

namespace kestrelfall {

class AbilityAction;

/// Decides when a bot uses its skill. This plain one never does.
///
/// The curves of its variants are read at a level of ten times the mp ratio, rounded down, so a full bar is at time 9.
/// Those without "Time" in their names hold uses a second.
class AISkillBehaviour : public AIComponent {
public:
    float skillMaxCooldownTime = 0.0f;  ///< Seconds after a use before the next.

    virtual void Initialize() {}
    virtual void AutoUseSkill() { TryUseSkill(); }
    /// In this pass.
    virtual float GetChanceToUseSkill() { return 0.0f; }
    /// Once a pass, after the buttons have been released.
    virtual void CheckDeactivateSkill() {}

    void OnFrame() override { _skillCooldown.CountFrame(); }

protected:
    /// Rolls against the chance, and answers whether it pressed the button.
    bool TryUseSkill();

    float GetValuePerUpdateOnMpRatio(const ValueCurve& curve) const;
    float GetRandomValueBetweenCurvesOnMpRatio(const ValueCurve& min, const ValueCurve& max) const;

    static bool IsGameJustStarted();
    /// In a zone or close to one, where a burst of speed would only carry it out.
    bool IsAtZone() const;
    bool IsHeadingForZone() const;
    bool IsInBattle() const;
    bool IsInBattle(AIBattleState state) const;
    bool IsClosingIn() const { return IsInBattle(AIBattleState::Chasing) || IsInBattle(AIBattleState::MovingArc); }

private:
    int mpLevel() const;

    Cooldown _skillCooldown;
};

class AISkillBehaviour_Dash : public AISkillBehaviour {
public:
    bool dashToCapture = false;
    ValueCurve dashToCaptureCurve;
    bool dashInChasingEnemy = false;
    ValueCurve dashInChasingEnemyCurve;
    bool dashToFlee = false;
    ValueCurve dashToFleeCurve;
    bool onGameStartDashToCapture = false;
    ValueCurve onGameStartDashToCaptureCurve;

    float GetChanceToUseSkill() override;
};

enum class ToggleOffType { None, MpRatio, Time };
ENGINE_ENUM(ToggleOffType, None, MpRatio, Time)

/// For a skill that one press switches on and another off. Whatever rule gives the chance also proposes when to stop.
class AISkillBehaviour_ToggleSkill : public AISkillBehaviour {
public:
    ToggleOffType toggleOffType = ToggleOffType::None;
    float minActivateDuration = 0.0f;  ///< Seconds; keep it above two passes, or the two presses run together.

    bool toggleSkillActivating() const { return _toggleSkillActivating; }

    void Initialize() override;
    void AutoUseSkill() override;
    void CheckDeactivateSkill() override;
    void OnFrame() override;

protected:
    virtual bool ShouldForceDeactivateSkill() { return false; }
    /// The skill has brought the bot to its first zone.
    bool HasWonOpeningRace() const;

    float _pendingToggleOffCountdown = 0.0f;
    float _pendingToggleOffMpRatio = 0.0f;

private:
    bool IsSpent() const;

    engine::Ref<AbilityAction> _skill;
    bool _toggleSkillActivating = false;
    float _activateSkillTime = 0.0f;
    Cooldown _toggleOffCountdown;
    float _toggleOffMpRatio = 0.0f;
};

class AISkillBehaviour_Invisible : public AISkillBehaviour_ToggleSkill {
public:
    bool useInvisibleInBattle = false;
    ValueCurve invisibleInBattleCurve;
    ValueCurve invisibleInBattleToggleTimeMinCurve;
    ValueCurve invisibleInBattleToggleTimeMaxCurve;
    bool InvisibleToFlee = false;
    ValueCurve InvisibleToFleeCurve;
    ValueCurve invisibleInFleeToggleTimeMinCurve;
    ValueCurve invisibleInFleeToggleTimeMaxCurve;
    bool onGameStartInvisibleToCapture = false;
    ValueCurve onGameStartInvisibleToCaptureCurve;
    ValueCurve onGameStartInvisibleToCaptureToggleTimeMinCurve;
    ValueCurve onGameStartInvisibleToCaptureToggleTimeMaxCurve;

    float GetChanceToUseSkill() override;

protected:
    bool ShouldForceDeactivateSkill() override { return HasWonOpeningRace(); }

private:
    float Propose(const ValueCurve& rate, const ValueCurve& leastTime, const ValueCurve& mostTime);
};

class AISkillBehaviour_Ride : public AISkillBehaviour_ToggleSkill {
public:
    bool rideToFlee = false;
    ValueCurve rideToFleeCurve;
    float rideToFleeToggleOffMpRatioMin = 0.0f;
    float rideToFleeToggleOffMpRatioMax = 0.0f;
    bool onGameStartRideToCapture = false;
    ValueCurve onGameStartRideToCaptureCurve;
    float onGameStartRideToCaptureToggleOffMpRatioMin = 0.0f;
    float onGameStartRideToCaptureToggleOffMpRatioMax = 0.0f;

    float GetChanceToUseSkill() override;

protected:
    bool ShouldForceDeactivateSkill() override { return HasWonOpeningRace(); }

private:
    float Propose(const ValueCurve& rate, float leastMpRatio, float mostMpRatio);
};

class AISkillBehaviour_Shield : public AISkillBehaviour_ToggleSkill {
public:
    bool useShieldInBattle = false;
    ValueCurve shieldInBattleCurve;
    ValueCurve shieldInBattleToggleTimeMinCurve;
    ValueCurve shieldInBattleToggleTimeMaxCurve;
    bool forceUseShieldOnEnemyUltimate = true;

    float GetChanceToUseSkill() override;

protected:
    bool ShouldForceDeactivateSkill() override { return !IsAimedByFacingEnemy(); }

private:
    bool IsAimedByEnemyUltimate() const;
    bool IsAimedByFacingEnemy() const;
};

}  // namespace kestrelfall
