#pragma once

#include <string>
#include <string_view>

#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"
#include "match/session/connection_reasons.h"

namespace kestrelfall {

/// What a player is told when a server turns them away.
class NetworkConnectionStatusMessagesMap : public engine::Asset {
public:
    engine::OrderedMap<ConnectionRefusedReason, std::string> connectionRefusedMessageLookup;
    engine::OrderedMap<DisconnectReason, std::string> disconnectionMessageLookup;
};

struct GameNetworkResources {
    static constexpr std::string_view NetworkConnectionStatusMessagesMapPathInResources =
        "GameNetwork/NetworkConnectionStatusMessagesMap";

    /// Null when the asset is missing.
    static const NetworkConnectionStatusMessagesMap* networkConnectionStatusMessagesMap();

    /// Empty for a reason that the asset does not list. Without the asset, the reason's name.
    static std::string GetConnectionRefusedMessage(ConnectionRefusedReason reason);
    static std::string GetDisconnectionMessage(DisconnectReason reason);
};

struct NetworkUtils {
    /// Stops the layer at once. A failure on the way is logged, and reaches no caller.
    static void ForceShutdown();
};

}  // namespace kestrelfall
