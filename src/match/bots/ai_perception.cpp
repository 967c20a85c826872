/*
 * Works out for a bot which enemies and teammates are near, how strong their sides are, and which
 * enemy matters most. The roster is split into enemies and teammates at Initialize and again
 * whenever a character is registered; UpdateTargetInfos then filters those lists by distance and
 * keeps the results. AIEnemyObservation mostly asks about these kept results, so whom it knows of
 * is as old as the last pass, though it measures distances at the call.
 * GetAllEnemiesCanAttackOwner goes through the team's enemies afresh instead.
 */
#include "match/bots/ai_perception.h"

#include <algorithm>

#include "entities/core/game_character.h"
#include "entities/motion/entity_target_detector.h"
#include "entities/motion/entity_targeting_controller.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_movement_controller.h"
#include "match/bots/ai_team.h"
#include "match/bots/environment_query_system.h"
#include "match/bots/vector3_helper.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

constexpr float kLeastAlertRange = 16.0f;

bool IsWithin(const engine::Component& from, const engine::Component& to, float distance) {
    return Vector3Helper::IsWithinDistance(&from.node(), &to.node(), distance);
}

float DesiredRangeOf(const GameEntity* entity) {
    // An entity without AI data gets 0, so it cannot lengthen the range in IsEnemyNearEnough.
    const AICharacterData* data = entity ? AICharacterData::Of(*entity) : nullptr;
    return data ? static_cast<float>(data->desiredAttackingRange) : 0.0f;
}

}  // namespace

ENGINE_TYPE(AITargetDetector, AIComponent) {
    type.Field("autoFindHighPriorityEnemy", &AITargetDetector::autoFindHighPriorityEnemy);
    type.Field("autoCalculateTeamPower", &AITargetDetector::autoCalculateTeamPower);
    type.Field("ignoreTargetInNarrowPath", &AITargetDetector::ignoreTargetInNarrowPath);
}

GameEntity* AITargetDetector::nearestEnemy() const { return _nearestEnemy.get(); }
GameEntity* AITargetDetector::highestPriorityEnemy() const { return _highestPriorityEnemy.get(); }

void AITargetDetector::Initialize() {
    _navMeshAgentRadius = owner->aiMovementController->GetNavMeshAgentRadius();
    GameCore::PlayersManager()->PlayerCharacterRegisteredEvent.AddUnique(this,
                                                                         &AITargetDetector::SetupDetectableTargets);
    SetupDetectableTargets();
}

void AITargetDetector::SetupDetectableTargets() {
    const GameEntity& self = owner->gameChar();
    for (const auto& character : GameCore::PlayersManager()->GetAllCharacters()) {
        if (!character || character == &self) continue;
        // Anyone from another team goes to the enemies, so with three teams that list holds two of
        // them; CalculateTeamPower tells them apart again.
        Entities& side = character->teamId == self.teamId ? _teammates : _enemies;
        // The event runs this over the whole roster again, and a second entry for a teammate would
        // count its power twice.
        if (std::ranges::find(side, character) == side.end()) side.push_back(character);
    }
}

void AITargetDetector::UpdateTargetInfos() {
    // Enemies come first: the power sums start from the nearest enemy, and both optional steps
    // read the detected list.
    DetectEnemies();
    DetectTeammates();
    if (autoCalculateTeamPower) CalculateTeamPower();
    if (autoFindHighPriorityEnemy) FindHighPriorityEnemy();
}

bool AITargetDetector::IsValidEnemy(const GameEntity* enemy) const {
    if (!enemy || !enemy->node().activeInHierarchy()) return false;
    const auto* map = ignoreTargetInNarrowPath ? EnvironmentQuerySystem::instance() : nullptr;
    // With ignoreTargetInNarrowPath off, or with no map, being active is enough.
    return !map || !map->IsCharacterInUnpassableNarrowPath(*enemy, _navMeshAgentRadius);
}

void AITargetDetector::DetectEnemies() {
    const float range = owner->aiBasicData().enemyDetectionRange;
    _detectedEnemies.clear();
    for (const auto& enemy : _enemies) {
        // IsValidEnemy has to stand first, as it turns away the null that the distance test would
        // dereference.
        if (IsValidEnemy(enemy.get()) && IsWithin(*owner, *enemy, range)) _detectedEnemies.push_back(enemy);
    }
    _nearestEnemy = FindNearest(_detectedEnemies, *owner, IsActive<GameEntity>);
    _nearestEnemySqrDistance = _nearestEnemy ? SqrDistance(*owner, *_nearestEnemy) : engine::kInfinity;
}

void AITargetDetector::DetectTeammates() {
    const float range = owner->aiBasicData().teammateDetectionRange;
    _detectedTeammates.clear();
    for (const auto& teammate : _teammates) {
        if (IsActive(teammate) && IsWithin(*owner, *teammate, range)) _detectedTeammates.push_back(teammate);
    }
}

GameEntity* AITargetDetector::GetNearestTeammate() const {
    return FindNearest(_detectedTeammates, *owner, IsActive<GameEntity>);
}

float AITargetDetector::GetPowerValue(const GameEntity* entity) {
    const auto* character = dynamic_cast<const GameCharacter*>(entity);
    const AICharacterData* data = character ? AICharacterData::Of(*character) : nullptr;
    return data ? data->powerCalculation.PowerOf(*character) : 0.0f;
}

engine::Node* AITargetDetector::GetNearestTargetOf(const GameEntity& entity) {
    const auto* character = dynamic_cast<const GameCharacter*>(&entity);
    const EntityTargetingController* targeting = character ? character->targetingController.get() : nullptr;
    return targeting && targeting->targetDetector ? targeting->targetDetector->nearestTarget() : nullptr;
}

void AITargetDetector::CalculateTeamPower() {
    // Cleared before the early return, so that the sums of a past fight do not outlast it.
    _ownTeamPower = _highestEnemyTeamPower = 0.0f;
    if (!_nearestEnemy) return;

    const float range = owner->aiBasicData().teamPowerCalculationRange;
    for (const auto& teammate : _teammates) {
        // The distance is taken from the nearest enemy, not from the bot, and over the whole
        // roster: a teammate outside the bot's own detection range still counts if it stands close
        // to that enemy.
        if (IsActive(teammate) && IsWithin(*teammate, *_nearestEnemy, range)) {
            _ownTeamPower += GetPowerValue(teammate.get());
        }
    }
    // The bot is not among its own teammates, so its power is added here, whatever its distance.
    _ownTeamPower += GetPowerValue(&owner->gameChar());

    for (const auto& enemy : _detectedEnemies) {
        float teamPower = 0.0f;
        // The strongest single team counts, not the teams together. Powers of 30 and 20 in one
        // team and 40 in another give sums of 50, 50 and 40, so the result is 50.
        for (const auto& ally : _detectedEnemies) {
            if (ally->teamId == enemy->teamId) teamPower += GetPowerValue(ally.get());
        }
        _highestEnemyTeamPower = std::max(_highestEnemyTeamPower, teamPower);
    }
}

void AITargetDetector::FindHighPriorityEnemy() {
    const auto best = std::ranges::min_element(_detectedEnemies, {}, [this](const engine::Ref<GameEntity>& enemy) {
        const AICharacterData* data = AICharacterData::Of(*enemy);
        // The smallest pair wins: the priority is negated to put the highest first, and the
        // squared distance settles ties. Of (-2, 90), (-2, 40) and (0, 5) the second is taken,
        // although the third is nearer.
        return std::pair(data ? -data->attackedPriority : 0, SqrDistance(*owner, *enemy));
    });
    _highestPriorityEnemy = best == _detectedEnemies.end() ? nullptr : best->get();
}

ENGINE_TYPE(AIEnemyObservation, AIComponent) {}

bool AIEnemyObservation::HasDetectedEnemy() const { return owner->aiTargetDetector->nearestEnemy() != nullptr; }

bool AIEnemyObservation::IsOwnTeamPowerWeak() const {
    const AITargetDetector& detector = *owner->aiTargetDetector;
    // The threshold itself counts as weak: at 10, an enemy team of 50 against an own side of 40 is
    // enough.
    return owner->aiBasicData().teamPowerDifferenceToFlee <= detector.highestEnemyTeamPower() - detector.ownTeamPower();
}

bool AIEnemyObservation::IsEnemyNearEnough() const {
    float range = std::max(kLeastAlertRange, DesiredRangeOf(&owner->gameChar()));
    for (const auto& enemy : owner->aiTargetDetector->detectedEnemies()) {
        // A distant enemy's reach widens the range for the nearest one too: with 6 for the bot and
        // 20 and 9 for the enemies, the nearest counts within 20.
        range = std::max(range, DesiredRangeOf(enemy.get()));
    }
    return IsNearestEnemyWithin(range);
}

float AIEnemyObservation::GetNearestTargetAttackRange() const {
    return DesiredRangeOf(owner->aiTargetDetector->nearestEnemy());
}

bool AIEnemyObservation::CanAttackCurrentTarget() const {
    // Goes by the nearest enemy, which need not be the target that the battle task has picked.
    return IsNearestEnemyWithin(DesiredRangeOf(&owner->gameChar()));
}

bool AIEnemyObservation::IsNearestEnemyWithin(float distance) const {
    const GameEntity* enemy = owner->aiTargetDetector->nearestEnemy();
    return enemy && IsWithin(*owner, *enemy, distance);
}

const std::vector<GameEntity*>& AIEnemyObservation::GetAllEnemiesCanAttackOwner() {
    const GameEntity& self = owner->gameChar();
    _attackers.clear();
    for (const auto& enemy : owner->team->enemies) {
        if (!IsActive(enemy) || AITargetDetector::GetNearestTargetOf(*enemy) != &self.node()) continue;
        if (IsWithin(*enemy, self, DesiredRangeOf(enemy.get()))) _attackers.push_back(enemy.get());
    }
    return _attackers;
}

}  // namespace kestrelfall
