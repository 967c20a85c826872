/*
 * Joins entities placed in a map to network entities made while the game runs. On the server the
 * placeholder instantiates a network entity, with a token that carries the key of the placed
 * object. NetworkSceneEntity waits until it is initialised and both map and game mode are loaded,
 * finds the object by that key, makes it its child and hands over to the view on it. The capture
 * zone's view then keeps the zone and the replicated state alike.
 */
#include "netmatch/views/network_scene_entity.h"

#include "content/resources/entity_definition.h"
#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "engine/scene/node.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_controller.h"
#include "netmatch/scene_object.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/views/network_entity_event_listener.h"

namespace kestrelfall {

ENGINE_TYPE(NetworkSceneEntityPlaceholder, engine::Component) {
    using Self = NetworkSceneEntityPlaceholder;
    type.Field("networkEntityPrefab", &Self::networkEntityPrefab);
    type.Field("gameEntity", &Self::gameEntity);
    type.Field("sceneObject", &Self::sceneObject);
    type.Field("deactivateEntityInitially", &Self::deactivateEntityInitially);
    type.Field("autoDestroy", &Self::autoDestroy);
}

void NetworkSceneEntityPlaceholder::OnFirstFrame() {
    GameMapManager* maps = GameCore::MapManager();
    if (!maps) return;
    maps->MapLoadedEvent.Add(this, &NetworkSceneEntityPlaceholder::Initialize);
    // The map may have been loaded before this subscription, in which case the event alone would
    // come too late. Initialize runs its body once, so both ways may lead to it.
    if (maps->isMapLoaded()) Initialize();
}

void NetworkSceneEntityPlaceholder::Initialize() {
    if (std::exchange(_isInitialized, true)) return;
    const GameManager* game = GameCore::GameManager();
    const bool isOffline = game && game->isGameModeLoaded() && game->gameModeController()->isOfflineMode;
    const bool isServer = !isOffline && engine::network().isServer();

    // The entity is detached before the placeholder may be destroyed below, so it no longer hangs
    // on that node. If deactivated here, it stays so until ConnectSceneEntity activates it.
    if (gameEntity && gameEntity->node().parent() == &node()) {
        if (deactivateEntityInitially && !isOffline) gameEntity->node().SetActive(false);
        gameEntity->node().SetParent(nullptr);
    }
    // This comes before CreateNetworkEntity, which fills the token from the entity. A client does
    // not initialise it here.
    if (gameEntity && !gameEntity->isInitialized() && (isOffline || isServer)) gameEntity->StartInitialize();
    if (isServer) CreateNetworkEntity();
    if (autoDestroy) node().Destroy();
}

void NetworkSceneEntityPlaceholder::CreateNetworkEntity() const {
    if (!networkEntityPrefab || !sceneObject) return;
    auto token = std::make_shared<NetworkGameEntitySetupToken>();
    if (gameEntity) *token = {*gameEntity, gameEntity->definition ? gameEntity->definition->entityId : ""};
    // Set last, because the assignment above replaces the whole token and would wipe the key.
    token->sceneObjectId = sceneObject->key();
    engine::network().Instantiate(*networkEntityPrefab, token);
}

ENGINE_TYPE(NetworkSceneEntity, NetworkObjectView) {
    type.Field("networkEventListener", &NetworkSceneEntity::networkEventListener);
}

void NetworkSceneEntity::OnFirstFrame() {
    NetworkObjectView::OnFirstFrame();
    // Initialisation, map and game mode may become ready in any order, so each of them triggers a
    // try, and the last one to arrive makes the connection.
    constexpr auto tryConnect = &NetworkSceneEntity::TryConnectSceneEntity;
    if (GameManager* game = GameCore::GameManager()) game->GameModeLoadedEvent.Add(this, tryConnect);
    if (GameMapManager* maps = GameCore::MapManager()) maps->MapLoadedEvent.Add(this, tryConnect);
    TryConnectSceneEntity();
}

void NetworkSceneEntity::OnInitialized() {
    NetworkObjectView::OnInitialized();
    TryConnectSceneEntity();
}

void NetworkSceneEntity::TryConnectSceneEntity() {
    const GameManager* game = GameCore::GameManager();
    const GameMapManager* maps = GameCore::MapManager();
    if (isInitialized() && maps && maps->isMapLoaded() && game && game->isGameModeLoaded()) ConnectSceneEntity();
}

void NetworkSceneEntity::ConnectSceneEntity() {
    // The attachment is tested first, so that a call made too early does not use up the single
    // connection. After that the flag stays set, and later events do nothing.
    if (!isAttached() || std::exchange(_isConnected, true)) return;
    const auto* token = attachToken<NetworkGameEntitySetupToken>();
    engine::Node* placed = token ? SceneObjectManager::FindSceneObject(token->sceneObjectId) : nullptr;
    if (!placed) return;
    placed->SetParent(&node());
    placed->SetActive(true);

    _networkEntityView = placed->Get<NetworkEntityView>();
    if (!_networkEntityView) return;
    // The view gets its event listener before StartInitialize, so that it is in place when
    // initialisation begins.
    _networkEntityView->SetNetworkEventListener(networkEventListener.get());
    // From here on the entity calls that view in place of this one, for the detach too.
    entity()->AddListener(*_networkEntityView);
    entity()->RemoveListener(*this);
    // Started by hand, because the entity was already attached when this view became its listener.
    _networkEntityView->StartInitialize();
}

ENGINE_TYPE(NetworkCaptureZoneView, NetworkEntityView) {
    type.Field("captureZone", &NetworkCaptureZoneView::captureZone);
}

void NetworkCaptureZoneView::Initialize() {
    NetworkEntityView::Initialize();
    auto* replicated = stateAs<INetworkCaptureZoneState>();
    if (!captureZone || !replicated) return;
    CaptureZone& zone = *captureZone;
    // Only the owner works out the capture; elsewhere the zone changes through the mirrored
    // values.
    zone.canUpdate = isOwner();

    const auto mirror = [&](auto& property, engine::Event<>& changed, auto get, auto set) {
        // Holds a reference that is tested on each call, so a value that arrives after the zone is
        // gone is dropped. The setter is copied, so that nothing depends on this method's locals.
        const auto apply = [target = captureZone, set](auto value) {
            if (target) (*target.*set)(value);
        };
        Mirror(property, changed, [&zone, get] { return (zone.*get)(); }, apply);
    };
    mirror(replicated->captureProgress, zone.CaptureProgressUpdatedEvent, &CaptureZone::captureProgress,
           &CaptureZone::setCaptureProgress);
    mirror(replicated->controlTeam, zone.ControlTeamChangedEvent, &CaptureZone::controlTeam,
           &CaptureZone::setControlTeam);
    mirror(replicated->dominantTeam, zone.DominantTeamChangedEvent, &CaptureZone::dominantTeam,
           &CaptureZone::setDominantTeam);
}

// Drops this view from the three events handed to Mirror in Initialize. A property that is added
// there needs its event removed here too.
void NetworkCaptureZoneView::Detached() {
    NetworkEntityView::Detached();
    if (!captureZone) return;
    captureZone->CaptureProgressUpdatedEvent.RemoveAll(this);
    captureZone->ControlTeamChangedEvent.RemoveAll(this);
    captureZone->DominantTeamChangedEvent.RemoveAll(this);
}

}  // namespace kestrelfall
