/*
 * Ties a view's setup to two conditions that may come in either order, the first frame and the
 * attachment, and holds small helpers that listen or raise an event by network role.
 */
#include "netmatch/views/network_object_view.h"

#include "engine/core/registry.h"
#include "engine/net/network.h"

namespace kestrelfall {

ENGINE_TYPE(NetworkObjectView, engine::NetworkEntityListener) {
    type.Field("destroyNetworkEntityOnDestroy", &NetworkObjectView::destroyNetworkEntityOnDestroy);
    type.Field("initializeOnStart", &NetworkObjectView::initializeOnStart);
    type.Method("StartInitialize", &NetworkObjectView::StartInitialize);
}

void NetworkObjectView::OnFirstFrame() {
    _isStarted = true;
    InitializeIfDue();
}

void NetworkObjectView::InitializeIfDue() {
    // Called from both sides; whichever condition comes last starts the work, and the last test
    // stops a later attachment from repeating it.
    if (initializeOnStart && _isStarted && isAttached() && !_isInitialized) StartInitialize();
}

void NetworkObjectView::StartInitialize() {
    // Set first, so that an `Initialize` that leads back here through `InitializeIfDue` does not
    // begin again.
    _isInitialized = true;
    Initialize();
    OnInitialized();
}

void NetworkObjectView::OnDestroy() {
    if (_isInitialized && destroyNetworkEntityOnDestroy && isOwner()) engine::network().Destroy(*entity());
}

void NetworkObjectEventListener::OnDisable() {
    // An inactive node leaves the component's own flag set, so only switching the component itself
    // off ends the listening.
    if (!enabled()) NetworkGlobalListenerBase::OnDisable();
}

ENGINE_TYPE(NetworkClientEventHolder, engine::Component) {
    type.Field("awakeEvent", &NetworkClientEventHolder::awakeEvent);
}

void NetworkClientEventHolder::OnCreate() {
    if (engine::network().isClient()) awakeEvent.Raise();
}

ENGINE_TYPE(NetworkServerEventHolder, engine::Component) {
    type.Field("awakeEvent", &NetworkServerEventHolder::awakeEvent);
}

void NetworkServerEventHolder::OnCreate() {
    if (engine::network().isServer()) awakeEvent.Raise();
}

}  // namespace kestrelfall
