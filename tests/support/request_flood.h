#pragma once

#include <enet/enet.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/net/endpoint.h"

namespace support {

/// Connect requests from eight loopback addresses other than the usual one, none of which ever finishes its handshake.
class RequestFlood {
public:
    static constexpr int kAddresses = 8;
    static constexpr int kRequestsPerAddress = 6;  ///< Each time.

    explicit RequestFlood(int port)
        : _server{ENET_HOST_TO_NET_32(engine::Endpoint::kLoopback), static_cast<enet_uint16>(port)} {
        for (std::uint32_t address = 2; address < 2 + kAddresses; ++address) {
            const ENetAddress from{ENET_HOST_TO_NET_32((engine::Endpoint::kLoopback & 0xffffff00) | address), 0};
            _hosts.emplace_back(enet_host_create(&from, kRequestsPerAddress, 1, 0, 0), enet_host_destroy);
        }
    }

    void Send() {
        for (const auto& host : _hosts) {
            for (int request = 0; request < kRequestsPerAddress; ++request) {
                ENetPeer& peer = host->peers[_next++ % kRequestsPerAddress];
                if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(&peer);
                enet_host_connect(host.get(), &_server, 1, 0);
            }
            enet_host_flush(host.get());
        }
    }

    /// Sends every 16 ms on a thread of its own, 3,000 requests a second, until this ends.
    void Keep() {
        _thread = std::jthread([this](const std::stop_token& stop) {
            for (auto next = std::chrono::steady_clock::now(); !stop.stop_requested();
                 std::this_thread::sleep_until(next)) {
                Send();
                next += std::chrono::milliseconds(16);
            }
        });
    }

private:
    ENetAddress _server;
    std::vector<std::unique_ptr<ENetHost, void (*)(ENetHost*)>> _hosts;
    std::size_t _next = 0;
    std::jthread _thread;  ///< Last, so that it ends first.
};

}  // namespace support
