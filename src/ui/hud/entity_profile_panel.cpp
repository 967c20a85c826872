/*
 * Takes a copy of an entity's name, definition and team, and shows it in a panel of the matching
 * side. `Of` makes the copy, `EntityProfilePanelInitializer` chooses and instantiates the
 * template, and the panel fills in the name and looks up the portrait by definition id.
 */
#include "ui/hud/entity_profile_panel.h"

#include "content/resources/entity_definition.h"
#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "entities/core/game_entity.h"
#include "ui/hud/game_entity_asset_extensions.h"

namespace kestrelfall {

std::optional<EntityProfileData> EntityProfileData::Of(const GameEntity& entity) {
    if (!entity.definition) return std::nullopt;
    // Copies the strings, so the profile can be shown after the entity is gone.
    return EntityProfileData{entity.displayName, entity.definition->entityId, entity.teamId};
}

ENGINE_TYPE(EntityProfilePanel, engine::Component) {
    type.Field("textEntityName", &EntityProfilePanel::textEntityName);
    type.Field("imageEntityProfile", &EntityProfilePanel::imageEntityProfile);
}

void EntityProfilePanel::Initialize(std::string_view entityName, std::string_view entityDefinitionId) {
    if (textEntityName) textEntityName->setText(entityName);
    engine::Sprite* portrait = GameUIResources::LoadEntityInGameProfileImage(entityDefinitionId);
    // Without a portrait the image keeps the sprite it had.
    if (imageEntityProfile && portrait) imageEntityProfile->sprite = portrait;
}

ENGINE_TYPE(EntityProfilePanelInitializer, engine::Component) {
    type.Field("profilePanelPrefabs", &EntityProfilePanelInitializer::profilePanelPrefabs);
}

void EntityProfilePanelInitializer::Initialize(const EntityProfileData& profile) {
    if (!profilePanelPrefabs) return;
    auto* prefab = GameEntityAssetExtensions::SelectByTeam<EntityProfilePanel>(*profilePanelPrefabs, profile.teamId);
    // Checked before the old panel is destroyed: a team without a template leaves the present
    // panel standing, still with its former profile.
    if (!prefab) return;
    // The team may have changed, and with it the template, so the panel is replaced and not
    // refilled.
    if (_profilePanel) _profilePanel->node().Destroy();
    _profilePanel = engine::Instantiate(*prefab, &node());
    _profilePanel->Initialize(profile);
}

}  // namespace kestrelfall
