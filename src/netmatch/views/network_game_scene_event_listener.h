#pragma once

#include "netschema/listener_bases.h"

namespace kestrelfall {

/// Stands in the network scene and sets the match up once that has loaded: the map on every peer, and on the server
/// the game mode and the characters too.
class NetworkGameSceneEventListener : public NetworkGlobalListenerBase {
public:
    /// Without a session-info token there is no match to set up.
    void SceneLoadLocalDone(const std::string& scene, const engine::TokenPtr& token) override;
    void SceneLoadRemoteDone(engine::NetworkConnection& connection, const engine::TokenPtr&) override;
};

}  // namespace kestrelfall
