#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths.h"
#include "engine/net/config.h"
#include "engine/net/connection.h"
#include "engine/net/network_exception.h"
#include "engine/net/schema.h"
#include "engine/net/session.h"
#include "engine/net/transport/traffic.h"
#include "engine/scene/engine.h"

namespace engine {

class NetworkEntity;
class NetworkGlobalListener;
class NetworkHitbox;
class Node;
class Transport;
struct HitboxHit;
struct SceneLoad;

namespace protocol {
class Client;
class Peer;
class Server;
}  // namespace protocol

/// What the layer needs of the world around it. The defaults are the real things; tests replace what they must.
struct NetworkEnvironment {
    NetworkEnvironment();

    /// Runs at every start. By default the program's `SchemaSetup`.
    std::function<void(NetworkSchema&)> setUpSchema;
    /// A server is given the place to listen at. Null when that fails. By default UDP.
    std::function<std::unique_ptr<Transport>(std::optional<Endpoint>)> openTransport;
    /// Null for an unknown scene.
    std::function<std::shared_ptr<SceneLoad>(const std::string& name)> loadScene;
    std::function<const NetworkEntity*(const std::string& prefab)> findTemplate;
};

/// The replication layer: an authoritative server, or one of its clients. The game uses `network()`, which the engine
/// steps; a test may make more and step them itself. Calls that need a role which this peer does not have throw
/// `NetworkException`. What the layer has to say goes to every `NetworkGlobalListener`.
///
/// A frame is one tick. Early in it, before the first-frame hooks, `Receive` sets the server frame, moves the proxies
/// and raises state callbacks, connections, entities and reliable events. After the frame hooks, `Tick` runs the
/// commands, then raises the unreliable events and those that this peer sent to itself, and sends.
class Network : public Tracked {
public:
    /// Makes one layer what `network()` answers for as long as it lives. A layer does this around its own callbacks.
    class Scope {
    public:
        explicit Scope(Network& network);
        Scope(const Scope&) = delete;
        ~Scope();

    private:
        Network* _outer;
    };

    static constexpr int kFramesPerSecond = Engine::kFramesPerSecond;
    static constexpr float kFrameDeltaTime = Engine::kFrameSeconds;
    /// How far back hitboxes are remembered, and so how old a command's frame can be.
    static constexpr int kHistoryFrames = 64;

    NetworkEnvironment environment;

    Network();
    Network(const Network&) = delete;
    ~Network() override;

    // Start and shutdown

    /// A layer that is running is first shut down at once.
    void StartServer(NetworkConfig config = NetworkConfig::Load());
    void StartClient(NetworkConfig config = NetworkConfig::Load());
    /// Raises `NetworkShutdownBegin` now, and gives the other ends up to a second to confirm what is still under way.
    /// Then it stops, detaches the entities (their nodes stay) and runs the done callbacks, never inside this call.
    /// Does nothing while stopped or stopping.
    void Shutdown();
    /// The same with no wait: all is over when it returns (or, from inside `NetworkShutdownBegin`, when that is over).
    void ShutdownImmediate();

    /// From the start call until just before the done callbacks of the shutdown.
    bool isRunning() const { return _peer != nullptr; }
    bool isServer() const;
    bool isClient() const;
    /// It has at least one connection.
    bool isConnected() const;

    /// Numbers the class 1, 2, 3... in order; a second time changes nothing. Both ends must register the same.
    template <std::derived_from<INetworkToken> T>
    void RegisterToken() {
        _schema.AddToken<T>();
    }
    /// That of the latest start.
    const NetworkSchema& schema() const { return _schema; }

    /// Listeners do this themselves when they are enabled and disabled. One that adds itself again inside a callback
    /// goes to the end of the order, and does not get that callback twice.
    void AddGlobalListener(NetworkGlobalListener& listener);
    void RemoveGlobalListener(NetworkGlobalListener& listener);

    // Time

    /// On the server, the ticks since it started. On a client, the frame at which it draws the proxies: some way
    /// behind the server, and never running backwards. 0 while stopped, and on a client that has not heard a server.
    int serverFrame() const;
    float serverTime() const { return static_cast<float>(serverFrame()) * kFrameDeltaTime; }
    /// Frames from now to the next one in which this peer sends, that one included; 1 while stopped. The packets of
    /// a peer leave only in those frames, and all that the layer has to say waits for them.
    int framesToNextSend() const;
    /// Client: seconds from a datagram to the server until the server's answer acknowledges it, the wait for its next
    /// datagram included. 0 on any other peer, and without a connection.
    float roundTripTime() const;

    // Sessions and connections

    /// Server: publishes itself under a name, and keeps the entry fresh until the shutdown. `SessionCreated` or
    /// `SessionCreationFailed` follows.
    void CreateSession(std::string name, TokenPtr token);
    /// Server: does nothing without a session.
    void UpdateSession(TokenPtr token);
    /// Client: asks the directory for the server of that name and connects to it. A join that is under way is given
    /// up; while connected, this does nothing.
    void JoinSession(std::string name, TokenPtr connectToken);
    /// Client: the same with no directory.
    void Connect(const Endpoint& server, TokenPtr connectToken);
    /// The session that this server has created, or that this client is connected to; or null.
    const NetworkSession* currentSession() const;
    /// Client: the list of the latest `SessionListUpdated`.
    std::vector<NetworkSession> sessions() const;

    /// Server: the answers to `ConnectRequest`. A request that gets none times out.
    void Accept(const Endpoint& client, TokenPtr acceptToken = {});
    void Refuse(const Endpoint& client, TokenPtr refusalToken = {});
    /// In the order in which they asked. It is a copy, so they may be disconnected on the way.
    std::vector<NetworkConnection*> connections() const;

    // Scenes

    /// Server: loads a scene of the schema's table singly on every peer, also on those that join later.
    void LoadScene(const std::string& name, TokenPtr token = {});
    /// Client: lets the load go ahead that `disableAutoSceneLoading` held back, now or when the server names it. Does
    /// nothing on any other peer.
    void LoadServerScene();

    // Entities

    /// Server: replicates the node, whose `NetworkEntity` must be on it. Does nothing more if it is attached already.
    NetworkEntity& Attach(Node& node, TokenPtr token = {});
    /// Server: copies a template and attaches the copy.
    NetworkEntity& Instantiate(const NetworkEntity& original, TokenPtr token = {});
    /// Server: detaches the entity now, and destroys its node on every peer.
    void Destroy(NetworkEntity& entity);
    NetworkEntity* FindEntity(int networkId) const;

    /// Every enabled hitbox that the ray meets, where it was drawn at that server frame, nearest first. A frame outside
    /// the history counts as its nearer end. The answer is good until the next call.
    std::span<const HitboxHit> RaycastAll(const Ray& ray, int frame);

    // Figures

    /// The local UDP port; 0 while stopped.
    int port() const;
    /// Since the latest start. It can still be read after the shutdown.
    Traffic traffic() const;

    // The two halves of a tick

    void Receive();
    void Tick();

private:
    friend class NetworkEvent;
    friend class NetworkHitbox;
    friend class protocol::Client;
    friend class protocol::Peer;
    friend class protocol::Server;

    struct PendingScene {
        std::shared_ptr<SceneLoad> load;
        TokenPtr token;
        int serial = 0;
    };

    void Start(NetworkConfig config, bool asServer);
    void BeginShutdown(TransportDisconnectReason reason);
    void FinishShutdown();
    void ReportLoadedScene();
    /// `updateSpacing`: ticks between the states that the clients draw between; 1 on a client.
    void RecordHitboxes(int updateSpacing);
    protocol::Server& AsServer() const;
    protocol::Client& AsClient() const;

    /// Visits those that were listening when it began, and still are.
    void ForEachListener(const std::function<void(NetworkGlobalListener&)>& call);
    template <class... Parameters, class... Args>
    void Notify(void (NetworkGlobalListener::*callback)(Parameters...), Args&&... args) {
        const auto call = [&](auto& listener) { (listener.*callback)(args...); };
        ForEachListener(std::cref(call));
    }

    enum class Stage { Stopped, Starting, StartFailed, Running, AnnouncingShutdown, Closing };

    Stage _stage = Stage::Stopped;
    bool _isInAHurry = false;
    int _closingTicks = 0;
    NetworkSchema _schema;
    std::unique_ptr<protocol::Peer> _peer;
    /// A shutdown may come from a callback of the peer itself, so its memory stays until the next frame.
    std::vector<std::unique_ptr<protocol::Peer>> _retired;
    std::string _publisherKey;
    Traffic _finalTraffic;
    PendingScene _pendingScene;
    std::vector<std::function<void()>> _doneCallbacks;
    std::vector<Ref<NetworkGlobalListener>> _listeners;
    std::vector<Ref<NetworkHitbox>> _hitboxes;
    std::vector<HitboxHit> _hits;
};

/// The process's layer, unless a `Network::Scope` says otherwise.
Network& network();

}  // namespace engine
