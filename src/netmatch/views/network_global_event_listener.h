#pragma once

#include "engine/core/global.h"
#include "netschema/listener_bases.h"

namespace kestrelfall {

/// Tells the game of the layer's start, shutdown and lost connections. What the match rules follow is raised in
/// `NetworkNotices`. It keeps its node across scenes, and destroys that of a second one.
class NetworkGlobalEventListener : public NetworkGlobalListenerBase {
public:
    static inline engine::Global<engine::Event<>> NetworkStartedEvent;
    /// Any peer can cause this one.
    static inline engine::Global<engine::Event<>> NetworkShutdownRequestEvent;

    /// From the report of the start to the beginning of the shutdown.
    static bool isNetworkStarted();

    void OnCreate() override;
    void NetworkStartDone() override;
    void NetworkShutdownBegin(const engine::RegisterDoneCallback& registerDoneCallback,
                              engine::TransportDisconnectReason) override;
    void Disconnected(engine::NetworkConnection& connection) override;
    void OnEvent(const kestrelfall::NetworkShutdownRequestEvent&) override { NetworkShutdownRequestEvent->Raise(); }
};

}  // namespace kestrelfall
