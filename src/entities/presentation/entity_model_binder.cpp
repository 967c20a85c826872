/*
 * Chooses a model for an entity, binds the two and announces the result. A model already present
 * is preferred, then a set template, then one looked up from the worn skin. Whichever is taken
 * passes through OnEntityModelSet, which initializes it, hands its animator and renderer to the
 * entity and raises the event last. The skin is read from the equipment controller, so gear must
 * be equipped before Initialize for it to count.
 */
#include "entities/presentation/entity_model_binder.h"

#include "content/resources/equipment_definition.h"
#include "content/resources/game_entity_resources.h"
#include "engine/animation/animator.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/node.h"
#include "entities/presentation/entity_animation_controller.h"
#include "entities/presentation/entity_equipment_controller.h"

namespace kestrelfall {

ENGINE_TYPE(EntityModelBinder, engine::Component) {
    type.Field("defaultModel", &EntityModelBinder::defaultModel);
    type.Field("defaultModelPrefab", &EntityModelBinder::defaultModelPrefab);
    type.Field("cullAnimationForNonOwnerEntity", &EntityModelBinder::cullAnimationForNonOwnerEntity);
}

void EntityModelBinder::Initialize(GameEntity& owner) {
    entity = owner;
    if (defaultModel) {
        selectedEntityModel = defaultModel;
        // If neither this branch nor the next finds a model, nothing is selected and no event is
        // raised.
        OnEntityModelSet();
    } else if (const EntityModel* prefab = defaultModelPrefab ? defaultModelPrefab.get() : LoadEntityModelPrefab()) {
        InstantiateEntityModel(*prefab);
    }
}

EntityModel* EntityModelBinder::LoadEntityModelPrefab() const {
    if (!entity || !entity->definition) return nullptr;
    const GameEntityResourcesInfo* info = GameEntityResources::LoadEntityResourcesInfo(entity->definition->entityId);
    if (!info || !info->modelDefinition) return nullptr;

    const EntityModelDefinition& looks = *info->modelDefinition;
    const EntityEquipmentController* equipment = entity->equipmentController.get();
    const auto* skin = equipment ? equipment->GetEquipmentDefinition<EquipmentDefinition_Skin>() : nullptr;
    engine::Node* prefab = LoadModelPrefabObject(looks, skin ? skin->id : "", EntityModelType::InGame);
    // Covers both an entity that wears no skin and a worn skin that yields no in-game model.
    if (!prefab) prefab = LoadModelPrefabObject(looks, looks.defaultSkinId, EntityModelType::InGame);
    return prefab ? prefab->Get<EntityModel>() : nullptr;
}

engine::Node* EntityModelBinder::LoadModelPrefabObject(const EntityModelDefinition& modelDefinition,
                                                       std::string_view skinId, EntityModelType modelType) {
    const EquipmentDefinition_Skin* skin = modelDefinition.LoadSkinDefinition(skinId, true);
    return skin ? skin->LoadModelPrefab(modelType) : nullptr;
}

void EntityModelBinder::InstantiateEntityModel(const EntityModel& prefab) {
    // A model left behind would still be drawn, and its keyframes would fire every ability a second time.
    if (selectedEntityModel && selectedEntityModel != defaultModel) selectedEntityModel->node().DestroyNow();
    selectedEntityModel = engine::Instantiate(prefab, &node());
    OnEntityModelSet();
}

void EntityModelBinder::OnEntityModelSet() {
    // Dereferenced untested, so selectedEntityModel must be set before this is called, as both
    // callers do.
    EntityModel& model = *selectedEntityModel;
    model.Initialize(entity.get());
    if (entity) {
        if (entity->animationController) entity->animationController->setAnimator(model.animator.get());
        entity->mainRenderer = model.mainRenderer;
        // Ownership is looked at once, when the model is bound. The owner's model gets no
        // visibility test from here.
        if (cullAnimationForNonOwnerEntity && model.animator && !entity->isOwner) {
            // The lambda keeps its own reference to the renderer. Without a renderer it reports
            // the model as on screen, so the animation goes on.
            model.animator->isOnScreen = [renderer = model.mainRenderer] { return !renderer || renderer->isVisible(); };
        }
    }
    EntityModelSetEvent.Raise(model);
}

ENGINE_TYPE(EntityModelBinderEventListener, engine::Component) {
    type.Field("entityModelBinder", &EntityModelBinderEventListener::entityModelBinder);
    type.Field("entityModelRendererSetEvent", &EntityModelBinderEventListener::entityModelRendererSetEvent);
}

void EntityModelBinderEventListener::OnCreate() {
    // Follow also reports a model that is bound already, so it does not matter which of the two
    // components is set up first.
    if (entityModelBinder) entityModelBinder->Follow(this, &EntityModelBinderEventListener::OnEntityModelSet);
}

void EntityModelBinderEventListener::OnEntityModelSet(EntityModel& model) {
    // Listeners receive null for a model without a main renderer.
    entityModelRendererSetEvent.Raise(model.mainRenderer.get());
}

}  // namespace kestrelfall
