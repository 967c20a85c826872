/*
 * Fills the panel above an entity, and creates that panel when the time comes. The initializer
 * waits until its entity is in play, picks the template for the entity's side, instantiates it and
 * passes the entity on. The panel controller in turn waits for the entity to be initialised before
 * `Bind` fills in the name, the portrait and the meters. The game's events may call either part
 * repeatedly, so the steps have to bear repetition.
 */
#include "ui/hud/entity_overhead_ui_panel.h"

#include "content/resources/entity_definition.h"
#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"
#include "ui/hud/game_entity_asset_extensions.h"
#include "ui/hud/hud_gates.h"
#include "ui/hud/meter_binding.h"
#include "ui/hud/overhead_spacer.h"

namespace kestrelfall {

ENGINE_TYPE(EntityOverheadUIPanelController, engine::Component) {
    using Self = EntityOverheadUIPanelController;
    type.Field("entity", &Self::entity);
    type.Field("hpMeter", &Self::hpMeter);
    type.Field("mpMeter", &Self::mpMeter);
    type.Field("textDisplayName", &Self::textDisplayName);
    type.Field("imagePortrait", &Self::imagePortrait);
    type.Field("enableMpInsufficientNotification", &Self::enableMpInsufficientNotification);
    type.Field("mpInsufficientEvent", &Self::mpInsufficientEvent);
    type.Field("localPlayerEvent", &Self::localPlayerEvent);
}

void EntityOverheadUIPanelController::Initialize(GameEntity* newEntity) {
    if (!newEntity) return;
    // Unsubscribes from the former entity first; otherwise its late initialisation would bind this
    // panel again.
    if (entity) entity->InitializedEvent.Remove(this, &EntityOverheadUIPanelController::Bind);
    entity = newEntity;
    entity->InitializedEvent.AddUnique(this, &EntityOverheadUIPanelController::Bind);
    if (entity->isInitialized()) Bind();
}

// Can run more than once for the same entity, since `OnFirstFrame` passes the stored entity to
// `Initialize` again. Listeners of `localPlayerEvent` should expect repeats.
void EntityOverheadUIPanelController::Bind() {
    if (textDisplayName) textDisplayName->setText(entity->displayName);
    if (imagePortrait) {
        engine::Sprite* portrait =
            entity->definition ? GameUIResources::LoadEntityInGameProfileImage(entity->definition->entityId) : nullptr;
        if (portrait) imagePortrait->sprite = portrait;
        // A spacer whose badge holds something other than this portrait keeps its badge.
        auto* spacer = node().Get<OverheadSpacer>();
        // A badge without a face would be an empty frame: the name keeps its room instead.
        if (spacer && spacer->badge && imagePortrait->node().IsInside(*spacer->badge) && !portrait) {
            spacer->badge = nullptr;
        }
    }
    if (hpMeter) {
        // The meter gets sources to read from, not numbers, so it needs no further call from here
        // when the HP changes.
        hpMeter->Initialize(MeterSource(*entity, &GameEntity::hpRounded),
                            MeterSource(*entity, &GameEntity::hpMaxRounded));
    }
    if (hud::IsLocalPlayer(*entity)) localPlayerEvent.Raise();

    const auto* character = entity.As<GameCharacter>();
    // Without an MP meter the method ends here, so the ability event is not subscribed either and
    // `mpInsufficientEvent` stays silent.
    if (!character || !mpMeter) return;
    mpMeter->Initialize(MeterSource(*character, &GameCharacter::mpRounded),
                        MeterSource(*character, &GameCharacter::mpMaxRounded));
    if (CharacterActionController* actions = character->actionController.get()) {
        actions->ActionTryExecuteEvent.AddUnique(this, &EntityOverheadUIPanelController::OnActionTryExecute);
    }
}

void EntityOverheadUIPanelController::OnActionTryExecute(AbilityAction& action) {
    if (enableMpInsufficientNotification && !action.HasSufficientMpToExecute()) mpInsufficientEvent.Raise();
}

ENGINE_TYPE(EntityOverheadUIPanelInitializer, engine::Component) {
    type.Field("uiPanelPrefabs", &EntityOverheadUIPanelInitializer::uiPanelPrefabs);
    type.Field("entity", &EntityOverheadUIPanelInitializer::entity);
}

void EntityOverheadUIPanelInitializer::OnFirstFrame() {
    // An entity set beforehand wins over the one found among the parents.
    if (!entity) entity = node().GetInParents<GameEntity>();
    // Tries at once, then again on each event that may bring the entity into play.
    hud::WhenMaybeInPlay(entity.get(), this, &EntityOverheadUIPanelInitializer::TrySetupUIPanel);
}

void EntityOverheadUIPanelInitializer::TrySetupUIPanel() {
    if (hud::IsInPlay(entity.get())) SetupUIPanel();
}

// Does not check whether the entity is in play; `TrySetupUIPanel` does that.
void EntityOverheadUIPanelInitializer::SetupUIPanel() {
    // Keeps repeated attempts to one panel. If no template is found below, `_uiPanel` stays unset
    // and a later attempt can still succeed.
    if (_uiPanel || !entity) return;
    const auto* prefab = GameEntityAssetExtensions::SelectByTeam(uiPanelPrefabs, entity->teamId);
    if (!prefab) return;
    _uiPanel = engine::Instantiate(*prefab, &node());
    _uiPanel->Initialize(entity.get());
}

}  // namespace kestrelfall
