/*
 * Ties objects of the world to their minimap icons. `Register` asks the manager for an icon,
 * stores it and then calls `OnRegistered`, where subclasses add their own behaviour; `Degister`
 * undoes this in the same order. Entities choose their template once they are in play, the local
 * player also becomes the object that the map follows, and capture zones fill in the badge on
 * their icon and keep its label up to date.
 */
#include "ui/hud/minimap/minimap_object.h"

#include "engine/core/registry.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_object.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/capture_zone_indicator.h"
#include "ui/hud/hud_gates.h"
#include "ui/hud/minimap/minimap_icon.h"
#include "ui/hud/minimap/minimap_manager.h"

namespace kestrelfall {
namespace {

GameMapObject_TeamCaptureZone* ZoneMap() { return GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>(); }

}  // namespace

ENGINE_TYPE(MinimapObject, engine::Component) {
    type.Field("iconPrefab", &MinimapObject::iconPrefab);
    type.Field("sortingOrder", &MinimapObject::sortingOrder);
    type.Field("shouldClampWithinMapBounds", &MinimapObject::shouldClampWithinMapBounds);
    type.Field("syncActivation", &MinimapObject::syncActivation);
    type.Field("syncRotation", &MinimapObject::syncRotation);
    type.Field("registerOnStart", &MinimapObject::registerOnStart);
    type.Method("Register", &MinimapObject::Register);
    type.Method("Degister", &MinimapObject::Degister);
}

MinimapIcon* MinimapObject::icon() const { return _icon.get(); }

void MinimapObject::OnFirstFrame() {
    if (registerOnStart) Register();
}

void MinimapObject::Register() {
    // Null leaves `_icon` alone, since the object may have one from an earlier call. The hook
    // below runs either way, so overrides must cope with a missing icon and with being called
    // again.
    if (MinimapIcon* added = MinimapManager::RegisterMapObject(*this)) _icon = added;
    OnRegistered();
}

void MinimapObject::Degister() {
    MinimapManager::DeregisterMapObject(*this);
    // The icon is back in the pool and may next serve another object, so it must not be kept.
    // `OnDeregistered` therefore finds `icon()` null.
    _icon = nullptr;
    OnDeregistered();
}

// Entities

ENGINE_TYPE(MinimapObject_Entity, MinimapObject) {
    type.Field("iconPrefabs", &MinimapObject_Entity::iconPrefabs);
    type.Field("entity", &MinimapObject_Entity::entity);
}

void MinimapObject_Entity::OnFirstFrame() {
    if (!entity) entity = node().GetInParents<GameEntity>();
    // With `registerOnStart` on and a template already set, this registers that one, and the icon
    // for the entity's side can no longer replace it.
    MinimapObject::OnFirstFrame();
    hud::WhenMaybeInPlay(entity.get(), this, &MinimapObject_Entity::TryInitialize);
}

void MinimapObject_Entity::TryInitialize() {
    // The gate may call before the entity is really in play, so this checks again.
    if (!hud::IsInPlay(entity.get())) return;
    // Chosen from the teams as they are now; a later call changes the template but not an icon
    // that is already on the map.
    iconPrefab = LoadMinimapIconPrefab();
    if (iconPrefab) Register();
}

MinimapIcon* MinimapObject_Entity::LoadMinimapIconPrefab() {
    const int side = GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(entity->teamId);
    return iconPrefabs ? iconPrefabs->GetTeamIconPrefab(side) : nullptr;
}

ENGINE_TYPE(MinimapObject_Player, MinimapObject_Entity) {
    type.Field("mainPlayerSortingOrder", &MinimapObject_Player::mainPlayerSortingOrder);
}

MinimapIcon* MinimapObject_Player::LoadMinimapIconPrefab() {
    const auto* icons = iconPrefabs.As<MinimapIconPrefabs_Player>();
    // Set before `Register` runs, because `OnRegistered` reads it. Without a player's set of
    // templates it stays false, so the local player then gets a team icon and is not followed.
    _isCurrentSessionPlayer = icons && hud::IsLocalPlayer(*entity);
    if (!_isCurrentSessionPlayer) return MinimapObject_Entity::LoadMinimapIconPrefab();
    // Also due before `Register`, which sorts the icons by this value.
    sortingOrder = mainPlayerSortingOrder.value_or(sortingOrder);
    return icons->mainPlayerIconPrefab.get();
}

void MinimapObject_Player::OnRegistered() {
    if (_isCurrentSessionPlayer) MinimapManager::SetOriginMapObject(this);
}

// Zones

ENGINE_TYPE(MinimapObject_CaptureZone, MinimapObject) {
    type.Field("captureZone", &MinimapObject_CaptureZone::captureZone);
}

CaptureZoneIndicator* MinimapObject_CaptureZone::indicator() const {
    // The cast gives null both for no icon and for an icon of another kind.
    const auto* zoneIcon = dynamic_cast<MinimapIcon_CaptureZone*>(icon());
    return zoneIcon ? zoneIcon->captureZoneIndicator.get() : nullptr;
}

void MinimapObject_CaptureZone::OnRegistered() {
    if (!captureZone) captureZone = node().GetInParents<CaptureZone>();
    CaptureZoneIndicator* badge = indicator();
    // Without a badge or a zone there is nothing to label, so no event is subscribed to either.
    if (!badge || !captureZone) return;
    badge->Initialize(*captureZone);
    badge->UpdateControlTeamStyle();
    badge->UpdateDominantTeamStyle();
    hud::WhenMapIsLoaded(this, &MinimapObject_CaptureZone::OnMapLoaded);
}

// Takes back both subscriptions, so that neither event calls an object that has left the minimap.
void MinimapObject_CaptureZone::OnDeregistered() {
    if (GameMapManager* maps = GameCore::MapManager()) maps->MapLoadedEvent.RemoveAll(this);
    if (ZoneMap()) ZoneMap()->CaptureZonesSortedEvent.RemoveAll(this);
}

void MinimapObject_CaptureZone::OnMapLoaded() {
    if (!ZoneMap()) return;
    // `AddUnique` keeps a repeated call from subscribing twice. The label is also set at once, in
    // case the zones were sorted before this subscribed.
    ZoneMap()->CaptureZonesSortedEvent.AddUnique(this, &MinimapObject_CaptureZone::UpdateZoneIndicatorLabel);
    UpdateZoneIndicatorLabel();
}

void MinimapObject_CaptureZone::UpdateZoneIndicatorLabel() {
    if (ZoneMap() && indicator())
        indicator()->SetDisplayLabel(ZoneMap()->GetCaptureZoneDisplayLabel(captureZone.get()));
}

}  // namespace kestrelfall
