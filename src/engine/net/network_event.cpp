/*
 * Passes a finished event to the peer of whichever layer `network()` answers for at that moment,
 * and holds the role and ownership checks that throw before an event is built.
 */
#include "engine/net/network_event.h"

#include <fmt/core.h>

#include "engine/net/entity.h"
#include "engine/net/network.h"
#include "engine/net/protocol/peer.h"

namespace engine {

void NetworkEvent::Send() const {
    if (protocol::Peer* peer = network()._peer.get()) peer->Send(*this);
}

void NetworkEvent::RequireServer() {
    if (!network().isServer()) throw NetworkException("You are not the server of, you can not raise this event");
}

// The null test comes first because the later ones dereference the entity, and attachment is
// tested before ownership so that a detached entity gets its own message.
void NetworkEvent::RequireOwner(const NetworkEntityRef& entity) {
    if (!entity) throw std::invalid_argument("The argument \"entity\" is null");
    if (!entity->isAttached()) throw NetworkException("You can not raise events on entities which are not attached");
    if (!entity->isOwner()) {
        throw NetworkException(
            fmt::format("You are not the owner of {}, you can not raise this event", entity->ToString()));
    }
}

}  // namespace engine
