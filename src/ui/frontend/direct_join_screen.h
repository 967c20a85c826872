#pragma once

#include <string>

#include "engine/net/connection.h"
#include "framework/views/ui_singletons.h"

namespace engine {
class Text;
enum class LoadMode;
}  // namespace engine

namespace kestrelfall {

class CustomNetworkStartController;
struct NetworkPlayerDisconnectToken;

/// Shows how joining a room by name is going, and why it failed. It stays, hidden, through the match, and a match that
/// breaks off comes back to it, so that the player learns why and can rejoin.
class DirectJoinScreen : public UIViewSingleton<DirectJoinScreen> {
public:
    engine::Ref<CustomNetworkStartController> starter;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> message;
    engine::Ref<engine::Node> retryButton;
    float searchTimeout = 15.0f;  ///< Seconds for the room to appear in the session directory.

    void Retry();

    void OnCreate() override;

private:
    const std::string& roomName() const;
    void Tell(std::string heading, std::string text, bool canRetry) const;
    void Fail(std::string reason);

    void OnSearchBegin();
    void OnSessionUpdated() const;
    void OnDisconnected(engine::TransportDisconnectReason reason, const NetworkPlayerDisconnectToken* token) const;
    void OnSceneLoaded(const std::string& name, engine::LoadMode mode);

    std::string _homeScene;
    int _formerStartSceneIndex = 0;
    engine::RoutineHandle _search;  ///< Gives up on the search, or holds back the failure that ends it.
    double _retriedAt = -1e9;       ///< When TRY AGAIN was last pressed, in real time.
};

}  // namespace kestrelfall
