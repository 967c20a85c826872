/*
 * Ties a minimap icon to the object it stands for and holds the prefab sets from which icons are
 * picked by team. The icon keeps just a reference to its object.
 */
#include "ui/hud/minimap/minimap_icon.h"

#include "engine/core/registry.h"
#include "ui/hud/capture_zone_indicator.h"
#include "ui/hud/game_entity_asset_extensions.h"
#include "ui/hud/minimap/minimap_object.h"

namespace kestrelfall {

ENGINE_TYPE(MinimapIcon, engine::Component) {
    type.Field("defaultScale", &MinimapIcon::defaultScale);
    type.Field("shouldLockRotation", &MinimapIcon::shouldLockRotation);
    type.Field("lockRotationAngles", &MinimapIcon::lockRotationAngles);
}

void MinimapIcon::Initialize(MinimapObject& minimapObject) { _minimapObject = minimapObject; }

// Null until Initialize has been called.
MinimapObject* MinimapIcon::minimapObject() const { return _minimapObject.get(); }

ENGINE_TYPE(MinimapIcon_CaptureZone, MinimapIcon) {
    type.Field("captureZoneIndicator", &MinimapIcon_CaptureZone::captureZoneIndicator);
}

ENGINE_TYPE(MinimapIconPrefabs_Entity, engine::Asset) {
    type.Field("teamIconPrefabs", &MinimapIconPrefabs_Entity::teamIconPrefabs);
}

MinimapIcon* MinimapIconPrefabs_Entity::GetTeamIconPrefab(int relativeTeam) const {
    // The relative team is itself the index, so the order of the prefabs in the asset decides
    // which team gets which icon.
    return GameEntityAssetExtensions::ElementAt(teamIconPrefabs, relativeTeam);
}

ENGINE_TYPE(MinimapIconPrefabs_Player, MinimapIconPrefabs_Entity) {
    // GetTeamIconPrefab consults the team list alone, so the main player's icon has to be read
    // from this field.
    type.Field("mainPlayerIconPrefab", &MinimapIconPrefabs_Player::mainPlayerIconPrefab);
}

}  // namespace kestrelfall
