#pragma once

#include <string_view>

#include "content/resources/entity_model_definition.h"
#include "engine/core/bound_event.h"
#include "entities/presentation/entity_model.h"

namespace kestrelfall {

/// Gives an entity the model of the skin that it wears, and connects the two.
class EntityModelBinder : public engine::Component {
public:
    engine::Event<EntityModel&> EntityModelSetEvent;

    engine::Ref<EntityModel> defaultModel;        ///< A model that the entity already carries; then none is loaded.
    engine::Ref<EntityModel> defaultModelPrefab;  ///< A template to use in place of the skin's.
    bool cullAnimationForNonOwnerEntity = true;   ///< Their bones rest while they are off screen.

    engine::Ref<GameEntity> entity;
    engine::Ref<EntityModel> selectedEntityModel;

    void Initialize(GameEntity& owner);

    /// The in-game model of the equipped skin, or else of the default skin; null when there is neither.
    EntityModel* LoadEntityModelPrefab() const;
    void InstantiateEntityModel(const EntityModel& prefab);
    static engine::Node* LoadModelPrefabObject(const EntityModelDefinition& modelDefinition, std::string_view skinId,
                                               EntityModelType modelType);

    /// Tells the listener of each model from now on, and at once of one that is bound already.
    template <class Listener>
    void Follow(Listener* listener, void (Listener::*onModelSet)(EntityModel&)) {
        EntityModelSetEvent.AddUnique(listener, onModelSet);
        if (selectedEntityModel) (listener->*onModelSet)(*selectedEntityModel);
    }

protected:
    virtual void OnEntityModelSet();
};

using SerializedEvent_Renderer = engine::BoundEvent<engine::Renderer*>;

/// Hands the main renderer of each new model to whatever the designer has bound.
class EntityModelBinderEventListener : public engine::Component {
public:
    engine::Ref<EntityModelBinder> entityModelBinder;
    SerializedEvent_Renderer entityModelRendererSetEvent;

    void OnCreate() override;

private:
    void OnEntityModelSet(EntityModel& model);
};

}  // namespace kestrelfall
