/*
 * Evaluates rule sets, and watches a group of entities for the death of the last one.
 */
#include "match/modes/game_match_rules.h"

#include <algorithm>

#include "entities/core/game_entity.h"

namespace kestrelfall {

// An empty set holds, since all_of is true for no elements.
bool GameMatchRuleSet::Validate() const { return std::ranges::all_of(_rules, &GameMatchRule::Validate); }

GameMatchRule_EntityDefense::GameMatchRule_EntityDefense(std::vector<engine::Ref<GameEntity>> entities)
    : _entities(std::move(entities)) {
    for (const auto& entity : _entities) {
        if (entity) entity->DeathEvent.Add(this, &GameMatchRule_EntityDefense::OnEntityKilled);
    }
}

void GameMatchRule_EntityDefense::OnEntityKilled() {
    // Recounted at each death; an empty reference counts as fallen.
    _isAllEntitiesDestroyed =
        std::ranges::none_of(_entities, [](const auto& entity) { return entity && !entity->isDestroyed(); });
}

}  // namespace kestrelfall
