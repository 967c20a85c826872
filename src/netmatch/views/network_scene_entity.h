#pragma once

#include "netmatch/views/network_entity_view.h"

// What is placed in a map exists on every peer before the network knows of it. On the server its placeholder makes a
// network entity for it; on every peer that entity then finds the placed object by its key, and adopts it.
namespace kestrelfall {

class CaptureZone;
class SceneObject;

/// Acts once, when the map has loaded. Offline it only initialises the entity.
class NetworkSceneEntityPlaceholder : public engine::Component {
public:
    engine::Ref<engine::NetworkEntity> networkEntityPrefab;  ///< A template with a `NetworkSceneEntity`.
    engine::Ref<GameEntity> gameEntity;                      ///< A capture zone has none.
    engine::Ref<SceneObject> sceneObject;
    bool deactivateEntityInitially = false;  ///< Online, an entity that is a child of this node, until it is adopted.
    bool autoDestroy = true;                 ///< This node, afterwards.

    void Initialize();
    bool isInitialized() const { return _isInitialized; }

    void OnFirstFrame() override;

private:
    void CreateNetworkEntity() const;

    bool _isInitialized = false;
};

/// Hands its entity over to the placed object's own view, as soon as this peer has the map and the game mode.
class NetworkSceneEntity : public NetworkObjectView {
public:
    engine::Ref<NetworkEntityEventListener> networkEventListener;

    /// The attempt has been made; there is only one.
    bool isConnected() const { return _isConnected; }
    /// Null unless it succeeded.
    NetworkEntityView* networkEntityView() const { return _networkEntityView.get(); }

    void TryConnectSceneEntity();
    void ConnectSceneEntity();

    void OnFirstFrame() override;

protected:
    void OnInitialized() override;

private:
    bool _isConnected = false;
    engine::Ref<NetworkEntityView> _networkEntityView;
};

/// Only the server's zone is captured; the others show its progress and its teams.
class NetworkCaptureZoneView : public NetworkEntityView {
public:
    engine::Ref<CaptureZone> captureZone;

    void Detached() override;

protected:
    void Initialize() override;
};

}  // namespace kestrelfall
