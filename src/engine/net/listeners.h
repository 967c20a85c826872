#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/net/connection.h"
#include "engine/net/session.h"
#include "engine/scene/component.h"

namespace engine {

class Network;
class NetworkCommand;
class NetworkEntity;

/// Takes work to be run when the shutdown is done. Check with a `Ref` that whatever it touches is still there.
using RegisterDoneCallback = std::function<void(std::function<void()>)>;

/// Hears the layer while it is enabled, in the order of enabling. Any call to the layer may be made from inside a
/// callback. To receive a global event `E` too, also derive from `NetworkEventListener<E>`.
class NetworkGlobalListener : public Component {
public:
    /// An override of these two must call them.
    void OnEnable() override;
    void OnDisable() override;

    /// Inside the start call, after the schema is in and before the socket opens: the place to register tokens.
    virtual void NetworkStartBegin() {}
    /// One of these two follows in the next frame.
    virtual void NetworkStartDone() {}
    virtual void NetworkStartFailed(TransportDisconnectReason) {}
    /// The layer still counts as running, and what is sent from here still goes out.
    virtual void NetworkShutdownBegin(const RegisterDoneCallback&, TransportDisconnectReason) {}

    /// Server: answer with `Network::Accept` or `Refuse`. If accepted here, `Connected` comes before the next request.
    virtual void ConnectRequest(const Endpoint&, const TokenPtr& /*connectToken*/) {}
    virtual void Connected(NetworkConnection&) {}
    /// Client: the server could not be reached, or said no. The layer stays running, and may try again.
    virtual void ConnectFailed(const Endpoint&, const TokenPtr& /*connectToken*/) {}
    virtual void ConnectRefused(const Endpoint&, const TokenPtr& /*refusalToken*/) {}
    /// Once for each `Connected`, unless this peer's own shutdown ends the connection. On the server, what the client
    /// controlled has no controller by now. A client's layer shuts itself down next.
    virtual void Disconnected(NetworkConnection&) {}

    /// After the new scene's first-frame hooks; also on a client that lost its connection while it was loading.
    virtual void SceneLoadLocalDone(const std::string& /*scene*/, const TokenPtr&) {}
    /// Server: never before its own `SceneLoadLocalDone`. The client is sent the entities after this has returned.
    virtual void SceneLoadRemoteDone(NetworkConnection&, const TokenPtr&) {}

    /// Client: about once a second, while it is neither joining nor connected.
    virtual void SessionListUpdated(const std::vector<NetworkSession>&) {}
    /// Client: the directory gave no list, the first time after it last did, or at all.
    virtual void SessionListFailed(SessionError) {}
    virtual void SessionCreated(const NetworkSession&) {}
    virtual void SessionCreationFailed(const NetworkSession&, SessionError) {}
    /// Client: right after `Connected`. The session's token is the server's latest, not the directory's.
    virtual void SessionConnected(const NetworkSession&, const TokenPtr& /*connectToken*/) {}
    /// Client: the directory did not lead to a server. From there on, `ConnectFailed` and `ConnectRefused` apply.
    virtual void SessionConnectFailed(const NetworkSession&, const TokenPtr& /*connectToken*/, SessionError) {}

private:
    Ref<Network> _network;
};

/// Hears one entity: the one on its node or the nearest above, or the one that adopted it with `AddListener`. It is
/// called while `enabled`, also on an inactive node. For an entity event `E`, also derive from
/// `NetworkEventListener<E>`.
class NetworkEntityListener : public Component {
public:
    /// Null when there is none. It need not be attached yet.
    NetworkEntity* entity() const;
    bool invoke() const { return enabled(); }

    /// It has been bound to its entity.
    virtual void Initialized() {}
    /// Token, state and control flag are there. On a client this follows `OnCreate` and precedes `OnFirstFrame`; no
    /// later message is handled until the first-frame hooks have run.
    virtual void Attached() {}
    /// The entity was destroyed on the server or here, or the layer has stopped (then `isRunning` is false already).
    virtual void Detached() {}

    /// Also right after `Attached`, for an entity that arrives under this peer's control.
    virtual void ControlGained() {}
    virtual void ControlLost() {}
    /// Once a tick on the peer that has control: the place for `NetworkEntity::QueueInput`.
    virtual void SimulateController() {}
    /// Without `resetState`: run the command's input and fill in its result. With it (only on a controlling client):
    /// go back to the command's result, which is the server's; the later commands are then run again.
    virtual void ExecuteCommand(NetworkCommand&, bool /*resetState*/) {}

private:
    friend class NetworkEntity;
    Ref<NetworkEntity> _entity;
};

}  // namespace engine
