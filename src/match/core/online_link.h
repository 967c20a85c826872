#pragma once

#include <string>

#include "engine/core/event.h"

namespace engine {
class NetworkConnection;
}

// All that the match rules know of netmatch/, which comes after them and implements these.
namespace kestrelfall {

struct GameSessionPlayer;

/// What the network listeners tell the match. Offline none of it ever happens.
struct NetworkNotices {
    static NetworkNotices& Get();

    bool isNetworkStarted = false;
    engine::Event<> NetworkShutdownBeginEvent;
    engine::Event<> NetworkShutdownDoneEvent;
    engine::Event<engine::NetworkConnection&> DisconnectedEvent;
    /// With the id of a player or observer whose client has its map and its game mode.
    engine::Event<const std::string&> PlayerReadyToStartGameEvent;
};

/// A component beside a game-mode controller, which can put it on the network with its setup token.
class NetworkGameModeBinding {
public:
    virtual void AttachGameMode() = 0;

protected:
    ~NetworkGameModeBinding() = default;
};

/// A component beside a character, which can put it on the network with its setup token.
class NetworkCharacterBinding {
public:
    virtual void AttachPlayerCharacter(const GameSessionPlayer& player) = 0;

protected:
    ~NetworkCharacterBinding() = default;
};

}  // namespace kestrelfall
