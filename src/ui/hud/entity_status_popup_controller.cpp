/*
 * Shows a damage number for each hurt event that the entity manager raises. `OnFirstFrame`
 * subscribes, and `SpawnDamagePopup` then takes a popup from the spawner, writes the rounded
 * damage into its label and places it at the entity's anchor.
 */
#include "ui/hud/entity_status_popup_controller.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"
#include "entities/core/game_entity_manager.h"
#include "framework/services/prefab_spawner.h"
#include "match/core/game_core.h"

namespace kestrelfall {

ENGINE_TYPE(EntityPopupLabel, engine::Component) {
    type.Field("positionAnchor", &EntityPopupLabel::positionAnchor);
    type.Field("textLabel", &EntityPopupLabel::textLabel);
}

void EntityPopupLabel::setContent(std::string content) {
    // The text is stored even without a label, so `content` returns it either way.
    _content = std::move(content);
    if (textLabel) textLabel->setText(_content);
}

ENGINE_TYPE(EntityStatusPopupController, engine::Component) {
    using Self = EntityStatusPopupController;
    type.Field("spawnerDamagePopup", &Self::spawnerDamagePopup);
    type.Field("shouldRandomizeDamagePopupPosition", &Self::shouldRandomizeDamagePopupPosition);
    type.Field("damagePopupRandomPositionOffset", &Self::damagePopupRandomPositionOffset);
}

void EntityStatusPopupController::OnFirstFrame() {
    GameEntityManager* entities = GameCore::EntityManager();
    if (!entities) return;
    entities->EntityHurtEvent.Add(this, [this](GameEntity& entity, GameEntity*, float damage, int, engine::Vec3) {
        SpawnDamagePopup(entity, damage);
    });
}

void EntityStatusPopupController::SpawnDamagePopup(const GameEntity& entity, float damage) const {
    engine::Node* popup = spawnerDamagePopup ? spawnerDamagePopup->Spawn() : nullptr;
    auto* label = popup ? popup->Get<EntityPopupLabel>() : nullptr;
    if (!label) return;

    // Rounded for display only: 12.7 reads as 13, and a hit of 0.3 still shows a 0.
    label->setContent(std::to_string(engine::RoundToInt(damage)));
    // The popup's own label names the anchor, so the template decides where on the entity it
    // appears.
    engine::Vec3 position = entity.GetAnchorPosition(label->positionAnchor);
    // The switch is part of the loop condition: when it is off, no axis moves and no random number
    // is drawn. When it is on, each axis draws its own factor.
    for (int axis = 0; axis < 3 && shouldRandomizeDamagePopupPosition; ++axis) {
        position[axis] +=
            damagePopupRandomPositionOffset[axis] * static_cast<float>(engine::Random::cosmetic().Range(-1, 1));
    }
    // Set once, so nothing here makes the popup follow an entity that moves on.
    popup->setPosition(position);
}

}  // namespace kestrelfall
