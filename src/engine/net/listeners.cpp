/*
 * Connects listeners to what calls them: a global one signs on with the layer that is current when
 * it is enabled, an entity listener finds its entity.
 */
#include "engine/net/listeners.h"

#include "engine/core/registry.h"
#include "engine/net/entity.h"
#include "engine/net/network.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(NetworkGlobalListener, Component) {}
ENGINE_TYPE(NetworkEntityListener, Component) {}

void NetworkGlobalListener::OnEnable() {
    _network = network();
    _network->AddGlobalListener(*this);
}

void NetworkGlobalListener::OnDisable() {
    if (_network) _network->RemoveGlobalListener(*this);
}

NetworkEntity* NetworkEntityListener::entity() const {
    // The binding goes first, since `AddListener` may have bound an entity that is not above this
    // node.
    return _entity ? _entity.get() : node().GetInParents<NetworkEntity>();
}

}  // namespace engine
