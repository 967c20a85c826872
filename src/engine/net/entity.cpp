/*
 * Ties a node to a running peer and passes the peer's events on to the listeners. `Bind` fills in
 * identity, state and command queue, and `Announce` then gathers the listeners and raises the
 * first callbacks. On the server `HandOver` changes who has control, which decides whether
 * `RunCommands` gathers own input or runs what a client sent. Callbacks may add or remove
 * listeners, hand over control or detach the entity, so flags are set before the calls and checked
 * again after them.
 */
#include "engine/net/entity.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/net/listeners.h"
#include "engine/net/protocol/command_queue.h"
#include "engine/net/protocol/server.h"
#include "engine/net/state.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(NetworkEntity, Component) {
    type.Field("prefab", &NetworkEntity::prefab);
    type.Field("stateType", &NetworkEntity::stateType);
}

NetworkEntity::NetworkEntity() = default;

// A node that was never active gets no `OnDestroy`.
NetworkEntity::~NetworkEntity() {
    if (_peer) _peer->Forget(_id);
}

void NetworkEntity::OnDestroy() { Detach(); }

void NetworkEntity::Bind(protocol::Peer& peer, int id, TokenPtr token, std::unique_ptr<ReplicatedState> state) {
    _peer = peer;
    _id = id;
    _isOwner = peer.isServer();
    _attachToken = std::move(token);
    _state = std::move(state);
    _state->_entity = this;
    _state->Capture();
    // Made at the first attach and kept, so there is a queue whenever `_peer` is set.
    if (!_commands) _commands = std::make_unique<protocol::CommandQueue>();
    _commands->Reset(0);
}

void NetworkEntity::Announce(bool hasControl) {
    _hasControl = hasControl;
    _listeners.clear();
    for (NetworkEntityListener* listener : node().GetAllInChildren<NetworkEntityListener>(Search::IncludeInactive)) {
        // Listeners below a nested entity belong to that one and are left to it.
        if (listener->node().GetInParents<NetworkEntity>() == this) AddListener(*listener);
    }
    ForEachListener(&NetworkEntityListener::Attached);
    // Both are checked because `Attached` may change control. If it was given away there, nothing
    // was gained; if it was taken there, `SetControl` has raised `ControlGained` already.
    if (hasControl && _hasControl) ForEachListener(&NetworkEntityListener::ControlGained);
}

void NetworkEntity::Detach() {
    if (!_peer) return;
    // Cleared first, so a `Detach` from inside a callback returns at once.
    std::exchange(_peer, nullptr)->Forget(_id);
    _commands->Reset(0);
    // Id, ownership and control flag are reset only afterwards, so a listener can still read them
    // in `Detached`.
    ForEachListener(&NetworkEntityListener::Detached);
    if (_peer) return;  // A listener has attached it again.
    _id = 0;
    _isOwner = _hasControl = false;
    _controller = nullptr;
}

void NetworkEntity::AssignControl(NetworkConnection& connection) { HandOver(&connection, false); }
void NetworkEntity::TakeControl() { HandOver(nullptr, true); }
void NetworkEntity::RevokeControl() { HandOver(nullptr, false); }

void NetworkEntity::HandOver(NetworkConnection* controller, bool toOwner) {
    auto* server = _peer.As<protocol::Server>();
    if (!server) throw NetworkException(fmt::format("Only the owner can hand over control of {}", ToString()));
    // Repeating the present assignment must not drop the commands that are under way.
    if (_controller == controller && _hasControl == toOwner) return;

    // Both sides are noted, the old one before `_controller` is overwritten. Either may be null.
    server->NoteHandOver(*this, _controller.get());
    server->NoteHandOver(*this, controller);
    _controller = controller;
    // The queue starts over under the next epoch, 3 after 2, while an attach or detach goes back
    // to 0.
    _commands->Reset(_commands->epoch() + 1);
    SetControl(toOwner);
}

void NetworkEntity::SetControl(bool hasControl) {
    // Callbacks come only on a change: on the server, passing control from one client to another
    // raises none.
    if (std::exchange(_hasControl, hasControl) == hasControl) return;
    ForEachListener(hasControl ? &NetworkEntityListener::ControlGained : &NetworkEntityListener::ControlLost);
}

bool NetworkEntity::QueueInput(const NetworkCommand& command) {
    return _peer && _hasControl && _commands->Push(command, _peer->serverFrame(), _peer->tick());
}

void NetworkEntity::RunCommands(int elapsedTicks) {
    const auto execute = [this](NetworkCommand& command, bool resetState) { Execute(command, resetState); };
    if (_hasControl) {
        // The input is gathered before any replay, which would put flags of past commands back on the character.
        ForEachListener(&NetworkEntityListener::SimulateController);
        _commands->RunOwn(execute, !_isOwner);
    } else if (_controller) {
        _commands->RunReceived(execute, _peer->serverFrame(), elapsedTicks);
    }
}

void NetworkEntity::Execute(NetworkCommand& command, bool resetState) {
    const auto call = [&](NetworkEntityListener& listener) { listener.ExecuteCommand(command, resetState); };
    // The wrapper spares a copy of the lambda, which outlives the walk.
    ForEachListener(std::cref(call));
}

void NetworkEntity::AddListener(NetworkEntityListener& listener) {
    if (std::find(_listeners.begin(), _listeners.end(), &listener) != _listeners.end()) return;
    _listeners.emplace_back(listener);
    listener._entity = this;
    // Called last, so that `entity()` already gives the new binding.
    listener.Initialized();
}

// It leaves a gap, because the list may be being walked.
void NetworkEntity::RemoveListener(NetworkEntityListener& listener) {
    std::replace(_listeners.begin(), _listeners.end(), Ref(listener), {});
}

void NetworkEntity::ForEachListener(const std::function<void(NetworkEntityListener&)>& call) {
    // Listeners added during the walk lie past `end` and are not called. The present size is
    // checked too, since a new attach from inside a callback rebuilds the list, perhaps shorter.
    for (std::size_t index = 0, end = _listeners.size(); index < std::min(end, _listeners.size()); ++index) {
        NetworkEntityListener* listener = _listeners[index].get();
        if (listener && listener->invoke()) call(*listener);
    }
}

std::string NetworkEntity::ToString() const { return fmt::format("[Entity {} {}]", _id, node().name); }

}  // namespace engine
