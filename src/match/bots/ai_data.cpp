/*
 * Registers the bots' tuning data with the engine's type registry and holds the few calculations
 * and lookups on it. Each registered name is a string written beside its member, so renaming the
 * member alone leaves the registered name as it was. A character leads to its data through its
 * definition, a rank through a list that is searched in order.
 */
#include "match/bots/ai_data.h"

#include <algorithm>

#include "content/resources/entity_definition.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/core/registry.h"
#include "entities/core/game_character.h"

namespace kestrelfall {

ENGINE_TYPE(AIBasicData, engine::Asset) {
    type.Field("battleTaskDefaultPriority", &AIBasicData::battleTaskDefaultPriority);
    type.Field("assistTaskDefaultPriority", &AIBasicData::assistTaskDefaultPriority);
    type.Field("defendZoneTaskDefaultPriority", &AIBasicData::defendZoneTaskDefaultPriority);
    type.Field("captureTaskDefaultPriority", &AIBasicData::captureTaskDefaultPriority);
    type.Field("desiredAttackZoneWidth", &AIBasicData::desiredAttackZoneWidth);
    type.Field("radiusToMoveWithinCaptureZone", &AIBasicData::radiusToMoveWithinCaptureZone);
    type.Field("teamPowerDifferenceToFlee", &AIBasicData::teamPowerDifferenceToFlee);
    type.Field("distanceToRecalculatePath", &AIBasicData::distanceToRecalculatePath);
    type.Field("zoneDestinationOffsetRadius", &AIBasicData::zoneDestinationOffsetRadius);
    type.Field("moveWithinCaptureZoneDelay", &AIBasicData::moveWithinCaptureZoneDelay);
    type.Field("enemyDetectionRange", &AIBasicData::enemyDetectionRange);
    type.Field("teammateDetectionRange", &AIBasicData::teammateDetectionRange);
    type.Field("teamPowerCalculationRange", &AIBasicData::teamPowerCalculationRange);
}

// Has no asset base: its values live inside the AICharacterData that contains them.
ENGINE_TYPE(CharacterPowerCalculation) {
    type.Field("basePower", &CharacterPowerCalculation::basePower);
    type.Field("hpRatioPowerFactor", &CharacterPowerCalculation::hpRatioPowerFactor);
    type.Field("mpRatioPowerFactor", &CharacterPowerCalculation::mpRatioPowerFactor);
    type.Field("ultimateChargeRatioPowerFactor", &CharacterPowerCalculation::ultimateChargeRatioPowerFactor);
}

// A weighted sum, so a factor of 0 takes its ratio out of the result. With a base of 1, factors of
// 2, 1 and 1, and ratios of 0.5 for HP, 1 for MP and 0 for the ultimate charge, the power is 1 + 1
// + 1 + 0 = 3.
float CharacterPowerCalculation::PowerOf(const GameCharacter& character) const {
    return basePower + hpRatioPowerFactor * character.hpRatio() + mpRatioPowerFactor * character.mpRatio() +
           ultimateChargeRatioPowerFactor * character.ultimateChargeRatio();
}

ENGINE_TYPE(AICharacterData, BotData) {
    type.Field("aiBehaviour", &AICharacterData::aiBehaviour);
    type.Field("aiBasicData", &AICharacterData::aiBasicData);
    type.Field("desiredAttackingRange", &AICharacterData::desiredAttackingRange);
    type.Field("attackedPriority", &AICharacterData::attackedPriority);
    type.Field("stealZonePriority", &AICharacterData::stealZonePriority);
    type.Field("alwaysStayDistance", &AICharacterData::alwaysStayDistance);
    type.Field("attackHighPriorityTarget", &AICharacterData::attackHighPriorityTarget);
    type.Field("powerCalculation", &AICharacterData::powerCalculation);
}

// An entity without a definition gives null as well, so it can be asked about any entity, not just
// characters.
const AICharacterData* AICharacterData::Of(const GameEntity& entity) {
    return entity.definition ? entity.definition->aiCharacterData.As<AICharacterData>() : nullptr;
}

// The attack delays here are separate from the fields of the same names in AIActionController,
// which draws its cooldowns from its own.
ENGINE_TYPE(AIRankData, engine::Asset) {
    type.Field("normalAttackDelayMin", &AIRankData::normalAttackDelayMin);
    type.Field("normalAttackDelayMax", &AIRankData::normalAttackDelayMax);
    type.Field("teamPowerDifferenceToFlee", &AIRankData::teamPowerDifferenceToFlee);
    type.Field("moveWithinCaptureZoneDelay", &AIRankData::moveWithinCaptureZoneDelay);
    type.Field("keepDistanceFromCloserRangeEnemy", &AIRankData::keepDistanceFromCloserRangeEnemy);
    type.Field("fleeFromFightWhenDisadvantage", &AIRankData::fleeFromFightWhenDisadvantage);
    type.Field("moveInArcInDesiredAttackRange", &AIRankData::moveInArcInDesiredAttackRange);
    type.Field("overrideMovementToCaptureZone", &AIRankData::overrideMovementToCaptureZone);
}

ENGINE_TYPE(AIRankDataEntry) {
    type.Field("rank", &AIRankDataEntry::rank);
    type.Field("data", &AIRankDataEntry::data);
}

ENGINE_TYPE(AIRankDataMap, engine::Asset) { type.Field("aiRankDataLookup", &AIRankDataMap::aiRankDataLookup); }

// Only an exact match counts, with no fallback to a neighbouring rank: a list with ranks 1 and 5
// gives null for 3. If a rank is listed twice, the first entry wins. An entry whose data is not
// set gives null too.
AIRankData* AIRankDataMap::GetRankData(int rank) const {
    const auto entry = std::ranges::find(aiRankDataLookup, rank, &AIRankDataEntry::rank);
    return entry == aiRankDataLookup.end() ? nullptr : entry->data.get();
}

}  // namespace kestrelfall
