/*
 * Turns the network layer's callbacks into events that game code can follow without knowing the
 * layer. The started flag and most of the events live in the shared `NetworkNotices`, so they do
 * not depend on one listener object.
 */
#include "netmatch/views/network_global_event_listener.h"

#include "engine/core/registry.h"
#include "framework/views/singleton.h"
#include "match/core/online_link.h"

namespace kestrelfall {

ENGINE_TYPE(NetworkGlobalEventListener, NetworkGlobalListenerBase) {}

bool NetworkGlobalEventListener::isNetworkStarted() { return NetworkNotices::Get().isNetworkStarted; }

void NetworkGlobalEventListener::OnCreate() {
    const auto* first = SingletonSlot<NetworkGlobalEventListener>::Find();
    if (!first || first == this) return node().KeepAcrossScenes();
    setEnabled(false);  // Or it would repeat every notice until the frame ends.
    node().Destroy();
}

void NetworkGlobalEventListener::NetworkStartDone() {
    // Set before the event, so that its handlers already find the network started; the shutdown
    // clears it first in the same way.
    NetworkNotices::Get().isNetworkStarted = true;
    NetworkStartedEvent->Raise();
}

void NetworkGlobalEventListener::NetworkShutdownBegin(const engine::RegisterDoneCallback& registerDoneCallback,
                                                      engine::TransportDisconnectReason) {
    NetworkNotices::Get().isNetworkStarted = false;
    NetworkNotices::Get().NetworkShutdownBeginEvent.Raise();
    // The layer calls this back when its shutdown is complete.
    registerDoneCallback([] { NetworkNotices::Get().NetworkShutdownDoneEvent.Raise(); });
}

void NetworkGlobalEventListener::Disconnected(engine::NetworkConnection& connection) {
    NetworkNotices::Get().DisconnectedEvent.Raise(connection);
}

}  // namespace kestrelfall
