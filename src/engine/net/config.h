#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/asset.h"

namespace engine {

/// A bad network, for tests and benchmarks. Each figure applies to each direction, so a process that sets `delayMs`
/// to 50 has a round trip of 100 ms to one that sets nothing.
struct LinkConditions {
    float delayMs = 0.0f;
    float jitterMs = 0.0f;  ///< Each datagram is up to this much earlier or later, which also reorders them.
    float lossPercent = 0.0f;
    float duplicatePercent = 0.0f;
    int seed = 1;

    bool isPerfect() const { return delayMs <= 0 && jitterMs <= 0 && lossPercent <= 0 && duplicatePercent <= 0; }
};

/// How the layer is started.
struct NetworkConfig {
    int port = 0;                         ///< The server's UDP port; 0 takes a free one, which the directory passes on.
    std::string bindAddress = "0.0.0.0";  ///< Where the server listens; by default, everywhere.
    std::string directory;                ///< The session directory as HOST:PORT. Empty for none.
    int serverSendInterval = 4;           ///< Ticks from one packet of the server to the next.
    int clientSendInterval = 3;           ///< Each packet of a client carries the commands of as many ticks.
    bool disableAutoSceneLoading = false;  ///< A client waits for `Network::LoadServerScene`.
    LinkConditions link;

    /// A copy of the asset "Network/NetworkSettings", with the directory of `--directory`.
    static NetworkConfig Load();
};

/// The shipped configuration. Change it for one run with `--set NetworkSettings.port=7771`, or
/// `--set NetworkSettings.link.delayMs=50`.
class NetworkSettings : public Asset, public NetworkConfig {};

}  // namespace engine
