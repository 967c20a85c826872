/*
 * Builds one entity from the ids in its fields and hands it to the match. `Initialize` loads the
 * definition, places a copy where this node stands, gives it its identity and then starts its
 * initialisation. A `GameCharacter` is afterwards reported to the roster, if the scenes have one,
 * and its controller is set up for the player or the AI.
 */
#include "entities/core/game_entity_spawner.h"

#include "content/resources/game_entity_resources.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_factory.h"
#include "entities/core/player_roster.h"
#include "entities/motion/player_controller.h"

namespace kestrelfall {

ENGINE_TYPE(GameEntitySpawner, engine::Component) {
    type.Field("characterId", &GameEntitySpawner::characterId);
    type.Field("playerId", &GameEntitySpawner::playerId);
    type.Field("displayName", &GameEntitySpawner::displayName);
    type.Field("equipments", &GameEntitySpawner::equipments);
    type.Field("isPlayerControllable", &GameEntitySpawner::isPlayerControllable);
    type.Field("shouldOverrideTeam", &GameEntitySpawner::shouldOverrideTeam);
    type.Field("overriddenTeam", &GameEntitySpawner::overriddenTeam);
    type.Field("isAIControl", &GameEntitySpawner::isAIControl);
    type.Field("initializeOnStart", &GameEntitySpawner::initializeOnStart);
    type.Method("Initialize", &GameEntitySpawner::Initialize);
}

void GameEntitySpawner::OnFirstFrame() {
    if (initializeOnStart) Initialize();
}

void GameEntitySpawner::Initialize() {
    // Sets the flag and tests its old value in one step, so `OnFirstFrame` does nothing after an
    // earlier explicit call.
    if (std::exchange(_isInitialized, true)) return;
    EntityDefinition* definition = GameEntityResources::LoadEntityDefinition(characterId);
    // Tested before anything is instantiated, so a missing definition leaves no half-made entity
    // in the scene.
    if (!definition) return;
    _entity = GameEntityFactory::InstantiateEntity(characterId, node().position(), node().rotation());
    if (!_entity) return;

    // Team, id and name are set first, so that they are in place when the initialisation runs.
    if (shouldOverrideTeam) _entity->SetTeam(overriddenTeam);
    _entity->SetEntityId(playerId);
    _entity->SetDisplayName(displayName);
    _entity->StartInitialize(definition, equipments);
    if (auto* character = _entity.As<GameCharacter>()) HandOver(*character);
}

void GameEntitySpawner::HandOver(GameCharacter& character) const {
    if (auto* roster = engine::FindInScenes<PlayerRoster>()) {
        roster->RegisterPlayerCharacter(character, playerId);
        if (isPlayerControllable) roster->SetPlayerControlledCharacter(&character);
    }
    if (auto* controller = character.node().Get<PlayerController>()) {
        // AI control needs polling as well, so it is on if either flag is set and off if neither
        // is.
        controller->canPollInput = isPlayerControllable || isAIControl;
        if (isAIControl) controller->ActivateAIController();
    }
}

}  // namespace kestrelfall
