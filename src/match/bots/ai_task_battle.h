#pragma once

#include "match/bots/ai_tasks.h"

namespace kestrelfall {

class SafePoint;

enum class AIBattleState { None, Chasing, StayingDistance, MovingArc, Flee };

/// Fights: picks a target, and chases it, backs away from it, circles it or flees.
class AITask_Battle : public AITask {
public:
    static constexpr float SwitchStateMaxCooldownTime = 0.5f;

    AIBattleState currentState() const { return _currentState; }
    /// Refused for half a second after the last change. A change drops the path.
    void SetCurrentState(AIBattleState state);

    engine::Node* currentAttackingTarget() const { return _currentAttackingTarget.get(); }
    void SetAttackingTarget(engine::Node* target);
    /// These two keep the target when there is no enemy.
    void SetNearestEnemyAsTarget();
    void SetHighPriorityEnemyAsTarget();

    // All false without a target.
    bool IsTargetInNormalAttackRange() const { return IsTargetWithin(_normalAttackRange); }
    bool IsTargetInUltimateRange() const { return IsTargetWithin(_ultimateRange); }
    bool IsTargetInDesiredAttackRange() const { return IsTargetWithin(_desiredAttackingRange); }
    bool IsTargetAcrossDesiredAttackZone() const;

    /// A tap would hit the target. Also true when there is neither a target nor anything to aim at.
    bool IsAutoAimingCurrentTarget() const;
    /// Nearly dead, or a shooter with nothing to spend; but never while the nearest enemy is about to fall.
    bool IsOwnStatusBad() const;
    bool ShouldAttackHighPriorityTarget() const;
    bool ShouldStayDistanceFromTarget() const { return _stayDistanceFromTarget; }

    void SetPathToAttackingTarget();
    void SetPathToRunFromAttackingTarget();
    void SetPathMovingInArc();
    void MoveToSafestPoint();
    /// Far from the enemies and near the team. Null on a map without any.
    SafePoint* GetSafestPoint() const;

    void Initialize() override;
    void OnQuit() override;
    void OnFrame() override { _switchStateCooldown.CountFrame(); }

private:
    bool IsTargetWithin(float range) const;
    /// Asks for the state, and answers whether there is a target to plan a path for.
    bool BeginManoeuvre(AIBattleState state);

    engine::Ref<engine::Node> _currentAttackingTarget;
    float _normalAttackRange = 0.0f;
    float _ultimateRange = 0.0f;
    float _desiredAttackingRange = 0.0f;
    float _currentArcDirection = 1.0f;
    bool _stayDistanceFromTarget = false;
    AIBattleState _currentState = AIBattleState::None;
    Cooldown _switchStateCooldown;
};

}  // namespace kestrelfall
