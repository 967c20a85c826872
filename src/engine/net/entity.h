#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/net/connection.h"
#include "engine/scene/component.h"

namespace engine {

class NetworkCommand;
class NetworkEntityListener;
class ReplicatedState;

namespace protocol {
class Client;
class CommandQueue;
class Peer;
class Server;
}  // namespace protocol

/// Makes its node a replicated object, once `Network::Attach` is called on it. The server owns every entity; one peer
/// at a time may control it, and all others hold a proxy. It stays attached while its node is inactive, and is
/// detached everywhere when the server destroys the node. Offline it does nothing.
class NetworkEntity final : public Component {
public:
    /// Its name in the schema's table of templates. Clients copy the template of that file name, from any folder.
    std::string prefab;
    /// The name of its state class in the schema.
    std::string stateType;

    NetworkEntity();
    ~NetworkEntity() override;

    bool isAttached() const { return static_cast<bool>(_peer); }
    /// These two are false while it is not attached.
    bool isOwner() const { return _isOwner; }
    bool hasControl() const { return _hasControl; }
    /// The same on every peer; 0 while it is not attached.
    int networkId() const { return _id; }
    /// On a client, its own copy as the server wrote it for that client.
    const TokenPtr& attachToken() const { return _attachToken; }

    /// Null before the first attach, or when the state is no `State`. It outlasts a detach.
    template <class State = ReplicatedState>
    State* state() const {
        return dynamic_cast<State*>(_state.get());
    }

    // Control. Only the owner hands it over (anyone else throws `NetworkException`), and each hand-over drops the
    // commands that are under way. Done in the frame of the attach, the entity arrives with its control flag set.

    /// On the server, the client that has control; null when that is nobody or the server itself.
    NetworkConnection* controller() const { return _controller.get(); }
    void AssignControl(NetworkConnection& connection);
    /// To the server itself.
    void TakeControl();
    /// To nobody.
    void RevokeControl();

    /// Stamps a copy with the server frame and runs it in this tick, here and then on the server. False when this peer
    /// has no control, has queued one in this tick already, or has had no result for many seconds.
    bool QueueInput(const NetworkCommand& command);

    /// The listeners on and below its node are added at the attach. This binds another, and calls its `Initialized`.
    void AddListener(NetworkEntityListener& listener);
    void RemoveListener(NetworkEntityListener& listener);

    std::string ToString() const;

    void OnDestroy() override;

private:
    friend class protocol::Client;
    friend class protocol::Peer;
    friend class protocol::Server;
    friend class Network;

    /// Everything but the callbacks, which `Announce` raises.
    void Bind(protocol::Peer& peer, int id, TokenPtr token, std::unique_ptr<ReplicatedState> state);
    void Announce(bool hasControl);
    void Detach();
    void HandOver(NetworkConnection* controller, bool toOwner);
    void SetControl(bool hasControl);
    void RunCommands(int elapsedTicks);
    void Execute(NetworkCommand& command, bool resetState);
    void ForEachListener(const std::function<void(NetworkEntityListener&)>& call);

    Ref<protocol::Peer> _peer;
    int _id = 0;
    bool _isOwner = false;
    bool _hasControl = false;
    Ref<NetworkConnection> _controller;
    TokenPtr _attachToken;
    std::unique_ptr<ReplicatedState> _state;
    std::unique_ptr<protocol::CommandQueue> _commands;
    std::vector<Ref<NetworkEntityListener>> _listeners;
};

}  // namespace engine
