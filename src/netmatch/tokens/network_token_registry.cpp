/*
 * Registers the token classes with the network in one fixed sequence, so that peers running the
 * same list agree on the number of each class.
 */
#include "netmatch/tokens/network_token_registry.h"

#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "match/session/session_tokens.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/tokens/game_mode_tokens.h"

namespace kestrelfall {

ENGINE_TYPE(NetworkTokenRegistry, NetworkGlobalListenerBase) {}

// The order gives the numbers that travel: add only at the end.
void NetworkTokenRegistry::NetworkStartBegin() {
    engine::Network& network = engine::network();
    network.RegisterToken<NetworkPlayerConnectionToken>();
    network.RegisterToken<NetworkPlayerDisconnectToken>();
    network.RegisterToken<NetworkConnectionRefusedToken>();
    network.RegisterToken<NetworkGameEntitySetupToken>();
    // A derived token needs an entry of its own beside its base's: it reads more than the base
    // does, so the two cannot share a number.
    network.RegisterToken<NetworkPlayerCharacterSetupToken>();
    network.RegisterToken<NetworkGameSessionInfoToken>();
    network.RegisterToken<NetworkGameModeSetupToken>();
    network.RegisterToken<NetworkGameResultSummaryToken>();
    network.RegisterToken<NetworkGameModeSetupToken_TeamMatch>();
}

}  // namespace kestrelfall
