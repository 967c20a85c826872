#pragma once

#include <vector>

#include "entities/motion/bot_input_source.h"

namespace engine {
class BehaviourTree;
}

namespace kestrelfall {

class GameCharacter;
class GameEntity;

/// The tuning that all bots share. Distances are world units.
class AIBasicData : public engine::Asset {
public:
    // The tree tries the tasks from the highest down.
    int battleTaskDefaultPriority = 0;
    int assistTaskDefaultPriority = 0;
    int defendZoneTaskDefaultPriority = 0;
    int captureTaskDefaultPriority = 0;

    float desiredAttackZoneWidth = 0.0f;         ///< How far inside its desired range a bot is content to fight.
    float radiusToMoveWithinCaptureZone = 0.0f;  ///< Where a destination outside the staying zone is pulled to.
    float teamPowerDifferenceToFlee = 0.0f;
    float distanceToRecalculatePath = 0.0f;    ///< How far a followed target moves before the path is dropped.
    float zoneDestinationOffsetRadius = 0.0f;  ///< How far from a zone's centre a capturing bot stands.
    float moveWithinCaptureZoneDelay = 0.0f;   ///< Seconds. No behaviour reads it.
    float enemyDetectionRange = 0.0f;
    float teammateDetectionRange = 0.0f;
    float teamPowerCalculationRange = 0.0f;  ///< Teammates count when this near to the nearest enemy.
};

/// What a character is worth in a fight.
struct CharacterPowerCalculation {
    float basePower = 0.0f;
    float hpRatioPowerFactor = 0.0f;
    float mpRatioPowerFactor = 0.0f;
    float ultimateChargeRatioPowerFactor = 0.0f;

    float PowerOf(const GameCharacter& character) const;
};

/// How a bot plays one character, and how other bots see that character.
class AICharacterData : public BotData {
public:
    engine::Ref<engine::BehaviourTree> aiBehaviour;  ///< Only a note: the controller template holds the tree that runs.
    engine::Ref<AIBasicData> aiBasicData;
    int desiredAttackingRange = 0;
    int attackedPriority = 0;   ///< How much enemy bots want to attack it.
    int stealZonePriority = 0;  ///< The team's highest, if above 0, goes for the lesser zones alone.
    bool alwaysStayDistance = false;
    bool attackHighPriorityTarget = false;
    CharacterPowerCalculation powerCalculation;

    /// Null for an entity whose definition has none.
    static const AICharacterData* Of(const GameEntity& entity);
};

/// Tuning by the players' rank. No behaviour reads it.
class AIRankData : public engine::Asset {
public:
    float normalAttackDelayMin = 0.0f;
    float normalAttackDelayMax = 0.0f;
    float teamPowerDifferenceToFlee = 0.0f;
    float moveWithinCaptureZoneDelay = 0.0f;
    bool keepDistanceFromCloserRangeEnemy = false;
    bool fleeFromFightWhenDisadvantage = false;
    bool moveInArcInDesiredAttackRange = false;
    bool overrideMovementToCaptureZone = false;
};

struct AIRankDataEntry {
    int rank = 0;
    engine::Ref<AIRankData> data;
};

class AIRankDataMap : public engine::Asset {
public:
    std::vector<AIRankDataEntry> aiRankDataLookup;

    /// Null for a rank that is not listed.
    AIRankData* GetRankData(int rank) const;
};

}  // namespace kestrelfall
