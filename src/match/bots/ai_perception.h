#pragma once

#include <vector>

#include "match/bots/ai_component.h"

namespace kestrelfall {

class GameEntity;

/// Who is near a bot, and which side is the stronger. It looks once a pass; everything else reads what it saw.
class AITargetDetector : public AIComponent {
public:
    using Entities = std::vector<engine::Ref<GameEntity>>;

    bool autoFindHighPriorityEnemy = false;
    bool autoCalculateTeamPower = true;
    bool ignoreTargetInNarrowPath = false;  ///< Overlooks enemies in a passage that this bot does not fit.

    void Initialize();
    void UpdateTargetInfos();

    // All of the roster, near or far, dead or alive.
    const Entities& enemies() const { return _enemies; }
    const Entities& teammates() const { return _teammates; }

    const Entities& detectedEnemies() const { return _detectedEnemies; }
    const Entities& detectedTeammates() const { return _detectedTeammates; }
    GameEntity* nearestEnemy() const;
    float nearestEnemySqrDistance() const { return _nearestEnemySqrDistance; }
    GameEntity* highestPriorityEnemy() const;
    GameEntity* GetNearestTeammate() const;

    // Both 0 without a nearest enemy.
    float ownTeamPower() const { return _ownTeamPower; }
    float highestEnemyTeamPower() const { return _highestEnemyTeamPower; }

    bool IsValidEnemy(const GameEntity* enemy) const;
    static float GetPowerValue(const GameEntity* character);
    /// Whom the character's own abilities would aim at; null for nobody.
    static engine::Node* GetNearestTargetOf(const GameEntity& character);

private:
    void SetupDetectableTargets();
    void DetectEnemies();
    void DetectTeammates();
    void CalculateTeamPower();
    void FindHighPriorityEnemy();

    float _navMeshAgentRadius = 0.0f;
    Entities _enemies;
    Entities _teammates;
    Entities _detectedEnemies;
    Entities _detectedTeammates;
    engine::Ref<GameEntity> _nearestEnemy;
    engine::Ref<GameEntity> _highestPriorityEnemy;
    float _nearestEnemySqrDistance = engine::kInfinity;
    float _ownTeamPower = 0.0f;
    float _highestEnemyTeamPower = 0.0f;
};

/// The questions that the tree and the skill policies ask about enemies.
class AIEnemyObservation : public AIComponent {
public:
    bool HasDetectedEnemy() const;
    bool IsOwnTeamPowerWeak() const;
    /// The nearest is within 16, or within the longest desired range of this bot and the detected enemies.
    bool IsEnemyNearEnough() const;
    /// 0 without a nearest enemy.
    float GetNearestTargetAttackRange() const;
    bool CanAttackCurrentTarget() const;

    /// Those who aim at this bot from within their own desired range. The list is good until the next call.
    const std::vector<GameEntity*>& GetAllEnemiesCanAttackOwner();
    bool MayAttackedByEnemy() { return !GetAllEnemiesCanAttackOwner().empty(); }

private:
    bool IsNearestEnemyWithin(float distance) const;

    std::vector<GameEntity*> _attackers;
};

}  // namespace kestrelfall
