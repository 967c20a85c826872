/*
 * Binds a model to its entity, storing the reference before it raises the event; a null entity is
 * turned away first, because the event passes the entity by reference.
 */
#include "entities/presentation/entity_model.h"

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/graphics/renderer.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EntityModel, engine::Component) {
    type.Field("animator", &EntityModel::animator);
    type.Field("mainRenderer", &EntityModel::mainRenderer);
}

void EntityModel::Initialize(GameEntity* boundEntity) {
    if (!boundEntity) return;
    entity = boundEntity;
    OnInitialized();
}

void EntityModel::OnInitialized() { InitializedEvent.Raise(*entity); }

}  // namespace kestrelfall
