/*
 * Turns the reasons for a refused or lost connection into text for the player, and stops the
 * network without letting a standard exception out. Both message getters go through one template
 * and differ only in the table they name.
 */
#include "netmatch/game_network_resources.h"

#include "content/resources/game_resources.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/net/network.h"

namespace kestrelfall {
namespace {

// A pointer to member names the table before any asset is loaded, so the null check stays in one
// place.
template <class Reason>
using Lookup = engine::OrderedMap<Reason, std::string> NetworkConnectionStatusMessagesMap::*;

template <class Reason>
std::string MessageFor(Reason reason, Lookup<Reason> lookup) {
    if (const auto* map = GameNetworkResources::networkConnectionStatusMessagesMap()) {
        return (map->*lookup).ValueOr(reason);
    }
    // Without the asset, a value that has no enumerator name is shown as its number, so the text
    // is still not empty.
    const std::string_view name = engine::EnumName(reason);
    return name.empty() ? std::to_string(static_cast<int>(reason)) : std::string(name);
}

}  // namespace

ENGINE_TYPE(NetworkConnectionStatusMessagesMap, engine::Asset) {
    type.Field("_connectionRefusedMessageLookup", &NetworkConnectionStatusMessagesMap::connectionRefusedMessageLookup);
    type.Field("_disconnectionMessageLookup", &NetworkConnectionStatusMessagesMap::disconnectionMessageLookup);
}

const NetworkConnectionStatusMessagesMap* GameNetworkResources::networkConnectionStatusMessagesMap() {
    return GameResources::Load<NetworkConnectionStatusMessagesMap>(NetworkConnectionStatusMessagesMapPathInResources);
}

std::string GameNetworkResources::GetConnectionRefusedMessage(ConnectionRefusedReason reason) {
    return MessageFor(reason, &NetworkConnectionStatusMessagesMap::connectionRefusedMessageLookup);
}

std::string GameNetworkResources::GetDisconnectionMessage(DisconnectReason reason) {
    return MessageFor(reason, &NetworkConnectionStatusMessagesMap::disconnectionMessageLookup);
}

void NetworkUtils::ForceShutdown() {
    // Only exceptions derived from `std::exception` stop here.
    try {
        engine::network().ShutdownImmediate();
    } catch (const std::exception& error) {
        engine::log::Warning("The network did not shut down cleanly: {}", error.what());
    }
}

}  // namespace kestrelfall
