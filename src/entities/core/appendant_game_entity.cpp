/*
 * Keeps an entity in step with its owner by listening to the owner's InitializedEvent and
 * RespawnedEvent. Both the setter and the first frame lead to BindToOwner, which also catches up
 * if the owner has been initialised already. Without an owner it stays unbound until one is set.
 */
#include "entities/core/appendant_game_entity.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(AppendantGameEntity, GameEntity) {
    type.Field("ownerEntity", &AppendantGameEntity::_ownerEntity, &AppendantGameEntity::setOwnerEntity);
    type.Field("resetStatsOnOwnerRespawned", &AppendantGameEntity::resetStatsOnOwnerRespawned);
}

void AppendantGameEntity::OnFirstFrame() {
    GameEntity::OnFirstFrame();
    BindToOwner();
}

void AppendantGameEntity::setOwnerEntity(GameEntity* owner) {
    if (_ownerEntity == owner) return;
    if (_ownerEntity) {
        _ownerEntity->InitializedEvent.RemoveAll(this);
        _ownerEntity->RespawnedEvent.RemoveAll(this);
    }
    _ownerEntity = owner;
    BindToOwner();
}

void AppendantGameEntity::BindToOwner() {
    if (!_ownerEntity) return;
    // AddUnique, because an owner set before the first frame is bound twice.
    _ownerEntity->InitializedEvent.AddUnique(this, &AppendantGameEntity::OnOwnerInitialized);
    _ownerEntity->RespawnedEvent.AddUnique(this, &AppendantGameEntity::OnOwnerRespawned);
    if (_ownerEntity->isInitialized()) OnOwnerInitialized();
}

void AppendantGameEntity::OnOwnerInitialized() {
    // The team comes first, so that it is in place when StartInitialize raises this entity's own
    // InitializedEvent.
    teamId = _ownerEntity->teamId;
    StartInitialize();
}

void AppendantGameEntity::OnOwnerRespawned() {
    if (resetStatsOnOwnerRespawned) ResetStats();
}

}  // namespace kestrelfall
