/*
 * Runs the layer as a sequence of stages around one peer, a server or a client, which does the
 * protocol work. A start call opens the transport and makes the peer, and the next `Receive`
 * reports how it went. A shutdown is announced, then closes over several frames or at once, and
 * ends in `FinishShutdown`. Many public calls only pass through to the peer, and `AsServer` and
 * `AsClient` throw when the role is wrong. Entry points that may call the game open a `Scope`, so
 * that `network()` means this layer inside the callbacks.
 */
#include "engine/net/network.h"

#include <algorithm>
#include <random>

#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/net/entity.h"
#include "engine/net/hitbox.h"
#include "engine/net/listeners.h"
#include "engine/net/protocol/client.h"
#include "engine/net/protocol/server.h"
#include "engine/net/transport/impaired_transport.h"
#include "engine/net/transport/udp_transport.h"
#include "engine/scene/assets.h"
#include "engine/scene/scenes.h"

namespace engine {
namespace {

// One second's worth of frames: the longest that a closing layer waits for its peer to drain.
constexpr int kMaxClosingTicks = Network::kFramesPerSecond;

Global<Network> processNetwork;
// Set by `Scope`; while it is null, `network()` gives the layer of the process.
constinit Network* scopedNetwork = nullptr;

// The two systems drive only the layer of the process, not one that is merely in scope.
const FrameSystem receiveSystem(Phase::NetworkReceive, [] {
    if (Network* layer = processNetwork.peek()) layer->Receive();
});
const FrameSystem tickSystem(Phase::NetworkTick, [] {
    if (Network* layer = processNetwork.peek()) layer->Tick();
});

const NetworkEntity* FindTemplateByFileName(const std::string& prefab) {
    for (const std::string& path : assets::List("")) {
        // The slash makes the whole file name count: "Crate" finds "Props/Crate" but not
        // "Props/OldCrate".
        if (path != prefab && !path.ends_with("/" + prefab)) continue;
        // A file of that name without an entity is passed over, and the search goes on.
        if (const auto* entity = assets::Load<NetworkEntity>(path)) return entity;
    }
    return nullptr;
}

std::unique_ptr<Transport> OpenTransport(const NetworkEnvironment& environment, const NetworkConfig& config,
                                         bool asServer) {
    // Stays empty for a client, which has no address to listen at.
    std::optional<Endpoint> listenAt;
    if (asServer) {
        listenAt = Endpoint::Parse(config.bindAddress, config.port);
        if (!listenAt) {
            log::Warning("Cannot listen at {}:{}: that is no IPv4 address and port", config.bindAddress, config.port);
            return nullptr;
        }
    }
    std::unique_ptr<Transport> transport = environment.openTransport(listenAt);
    // A failed opening leaves here too, so `Impair` is not handed a null transport.
    if (!transport || config.link.isPerfect()) return transport;
    return Impair(std::move(transport), config.link);
}

/// The secret by which the directory knows this server's entry from anyone else's.
std::string NewPublisherKey() {
    std::random_device entropy;
    // Four draws, each padded to eight hex digits, make 32 characters.
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
}

}  // namespace

Network& network() { return scopedNetwork ? *scopedNetwork : *processNetwork; }

// Scopes nest: each remembers the one around it, so they must end in the reverse order, as local
// variables do.
Network::Scope::Scope(Network& network) : _outer(std::exchange(scopedNetwork, &network)) {}
Network::Scope::~Scope() { scopedNetwork = _outer; }

// The defaults, each a member that can be replaced before a start. `loadScene` gives null for a
// name that is no scene.
NetworkEnvironment::NetworkEnvironment()
    : setUpSchema(SchemaSetup::Run),
      openTransport(OpenUdpTransport),
      loadScene([](const std::string& name) { return scenes::Exists(name) ? scenes::LoadAsync(name) : nullptr; }),
      findTemplate(FindTemplateByFileName) {}

Network::Network() = default;

// The game may be half gone by now, so nothing of it is called; the other ends are only spared their time-out.
Network::~Network() {
    if (_peer) _peer->Abandon();
}

void Network::StartServer(NetworkConfig config) { Start(std::move(config), true); }
void Network::StartClient(NetworkConfig config) { Start(std::move(config), false); }

void Network::Start(NetworkConfig config, bool asServer) {
    const Scope scope(*this);
    // A start replaces whatever is running, and the old run has raised its last callbacks before
    // the new one begins.
    ShutdownImmediate();
    // Still running means that this was called from `NetworkShutdownBegin`, where the shutdown
    // under way cannot be finished yet.
    if (isRunning()) throw NetworkException("The layer cannot start from inside its own shutdown");

    _schema = {};
    _pendingScene = {};
    _finalTraffic = {};
    // Their poses are filed under the frame numbers of the previous run.
    for (const Ref<NetworkHitbox>& hitbox : _hitboxes) hitbox->Forget();
    environment.setUpSchema(_schema);
    Notify(&NetworkGlobalListener::NetworkStartBegin);

    std::unique_ptr<Transport> transport = OpenTransport(environment, config, asServer);
    // A failure is only noted here; listeners hear of either outcome in the next `Receive`, not
    // inside the start call.
    _stage = transport ? Stage::Starting : Stage::StartFailed;
    if (!transport) return;
    if (asServer) {
        // Made once and kept, so a server started again on this layer goes by the same key.
        if (_publisherKey.empty()) _publisherKey = NewPublisherKey();
        _peer = std::make_unique<protocol::Server>(*this, std::move(config), std::move(transport));
    } else {
        _peer = std::make_unique<protocol::Client>(*this, std::move(config), std::move(transport));
    }
}

void Network::Shutdown() { BeginShutdown(TransportDisconnectReason::Disconnected); }

void Network::ShutdownImmediate() {
    if (!isRunning()) return;
    // Called from inside `NetworkShutdownBegin`, this flag is all that takes effect:
    // `BeginShutdown` sees it once the listeners have returned, and finishes without waiting.
    _isInAHurry = true;
    if (_stage == Stage::Closing) return FinishShutdown();
    Shutdown();
}

void Network::BeginShutdown(TransportDisconnectReason reason) {
    // A second call, or one from a listener during the announcement, changes nothing.
    if (_stage != Stage::Starting && _stage != Stage::Running) return;
    const Scope scope(*this);
    _stage = Stage::AnnouncingShutdown;
    const RegisterDoneCallback registerDone = [this](std::function<void()> done) {
        _doneCallbacks.push_back(std::move(done));
    };
    Notify(&NetworkGlobalListener::NetworkShutdownBegin, registerDone, reason);

    // Only now, after the listeners, does closing begin, so what they sent is already with the
    // peer.
    _stage = Stage::Closing;
    _closingTicks = 0;
    _peer->BeginClosing();
    if (_isInAHurry) FinishShutdown();
}

void Network::FinishShutdown() {
    const Scope scope(*this);
    protocol::Peer& peer = *_peer;
    // Copied while the peer is there, so that `traffic()` still answers after the stop.
    _finalTraffic = peer.traffic();
    peer.Stop();
    // Not destroyed yet, because this may run inside one of the peer's own methods. The reference
    // above stays valid until the next `Receive` clears the list.
    _retired.push_back(std::move(_peer));
    // Set before any callback below, so a listener finds the layer stopped and may start it again.
    _stage = Stage::Stopped;
    _isInAHurry = false;

    // Taken out first, so that callbacks registered by a new run do not mix with these.
    const auto doneCallbacks = std::exchange(_doneCallbacks, {});
    // Entities go before the callbacks run, as those wait for the shutdown to be done.
    peer.DetachEntities();
    for (const auto& done : doneCallbacks) done();
}

bool Network::isServer() const { return _peer && _peer->isServer(); }
bool Network::isClient() const { return _peer && !_peer->isServer(); }
bool Network::isConnected() const { return _peer && _peer->isConnected(); }

float Network::roundTripTime() const { return isClient() ? AsClient().roundTrip() * kFrameDeltaTime : 0.0f; }

protocol::Server& Network::AsServer() const {
    if (!isServer()) throw NetworkException("The layer is not running as a server");
    // The cast rests on the check above: `isServer()` tells which of the two classes `Start` made.
    return static_cast<protocol::Server&>(*_peer);
}

protocol::Client& Network::AsClient() const {
    if (!isClient()) throw NetworkException("The layer is not running as a client");
    return static_cast<protocol::Client&>(*_peer);
}

void Network::AddGlobalListener(NetworkGlobalListener& listener) {
    if (std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end())
        _listeners.emplace_back(listener);
}

// It leaves a gap until the next frame, because the list may be being walked.
void Network::RemoveGlobalListener(NetworkGlobalListener& listener) {
    std::replace(_listeners.begin(), _listeners.end(), Ref(listener), {});
}

void Network::ForEachListener(const std::function<void(NetworkGlobalListener&)>& call) {
    const Scope scope(*this);
    // A listener added during the walk waits for the next event. The list cannot shrink meanwhile,
    // since removal leaves a gap and only `Receive` takes gaps out.
    for (std::size_t index = 0, end = _listeners.size(); index < end; ++index) {
        if (NetworkGlobalListener* listener = _listeners[index].get()) call(*listener);
    }
}

int Network::serverFrame() const { return _peer ? _peer->serverFrame() : 0; }

void Network::CreateSession(std::string name, TokenPtr token) {
    AsServer().publisher().Create(std::move(name), std::move(token));
}

void Network::UpdateSession(TokenPtr token) {
    // Ignored without a server, unlike `CreateSession`, which throws.
    if (isServer()) AsServer().publisher().Update(std::move(token));
}

void Network::JoinSession(std::string name, TokenPtr connectToken) {
    AsClient().Join(std::move(name), std::move(connectToken));
}

void Network::Connect(const Endpoint& server, TokenPtr connectToken) {
    AsClient().Connect(server, std::move(connectToken));
}

const NetworkSession* Network::currentSession() const { return _peer ? _peer->currentSession() : nullptr; }

std::vector<NetworkSession> Network::sessions() const {
    return isClient() ? AsClient().sessions() : std::vector<NetworkSession>();
}

void Network::Accept(const Endpoint& client, TokenPtr acceptToken) {
    AsServer().Accept(client, std::move(acceptToken));
}

void Network::Refuse(const Endpoint& client, TokenPtr refusalToken) {
    AsServer().Refuse(client, std::move(refusalToken));
}

std::vector<NetworkConnection*> Network::connections() const {
    return _peer ? _peer->connections() : std::vector<NetworkConnection*>();
}

void Network::LoadScene(const std::string& name, TokenPtr token) { AsServer().LoadScene(name, std::move(token)); }

void Network::LoadServerScene() {
    if (isClient()) AsClient().AllowSceneLoad();
}

NetworkEntity& Network::Attach(Node& node, TokenPtr token) {
    const Scope scope(*this);
    auto* entity = node.Get<NetworkEntity>();
    if (!entity) throw NetworkException(fmt::format("\"{}\" has no NetworkEntity to attach", node.path()));
    // An entity that is attached already is returned as it is, and the token is dropped.
    if (!entity->isAttached()) AsServer().Attach(*entity, std::move(token));
    return *entity;
}

NetworkEntity& Network::Instantiate(const NetworkEntity& original, TokenPtr token) {
    const Scope scope(*this);
    // Called only for its exception, before a copy is made that would be left behind.
    AsServer();
    return Attach(engine::Instantiate(original.node()), std::move(token));
}

void Network::Destroy(NetworkEntity& entity) {
    const Scope scope(*this);
    AsServer();
    // Raises `Detached` inside this call, whenever the node itself goes.
    entity.Detach();
    entity.node().Destroy();
}

NetworkEntity* Network::FindEntity(int networkId) const { return _peer ? _peer->FindEntity(networkId) : nullptr; }

std::span<const HitboxHit> Network::RaycastAll(const Ray& ray, int frame) {
    // The result is a view of this list, so it holds only until the next call.
    _hits.clear();
    // With unit length, distances come out in world units however long the given direction was.
    const Ray unit{ray.origin, Normalized(ray.direction)};
    for (const Ref<NetworkHitbox>& hitbox : _hitboxes) {
        const std::optional<float> distance = hitbox->Raycast(unit, frame);
        if (!distance) continue;
        const HitboxHit hit{hitbox.get(), hitbox->body ? hitbox->body.get() : &hitbox->node(), *distance};
        // Keeps the nearest first. With 2 and 5 in the list, another 2 goes between them, so equal
        // distances stay in the order of enabling.
        _hits.insert(std::ranges::upper_bound(_hits, *distance, {}, &HitboxHit::distance), hit);
    }
    return _hits;
}

void Network::RecordHitboxes(int updateSpacing) {
    const int frame = serverFrame();
    for (const Ref<NetworkHitbox>& hitbox : _hitboxes) hitbox->Record(frame, updateSpacing);
}

int Network::framesToNextSend() const { return _peer ? _peer->ticksToNextSend() : 1; }

int Network::port() const { return _peer ? _peer->port() : 0; }
Traffic Network::traffic() const { return _peer ? _peer->traffic() : _finalTraffic; }

void Network::Receive() {
    const Scope scope(*this);
    // Peers that stopped since the last frame can go now, as none of their methods is still
    // running.
    _retired.clear();
    // A gap is a handle with no target, which needs no look at what the target is, as a comparison with null would.
    std::erase_if(_listeners, [](const Handle& listener) { return !listener; });

    if (_stage == Stage::StartFailed) {
        // The stage moves on before the listeners are told, because one of them may start the
        // layer again and its new stage must stand.
        _stage = Stage::Stopped;
        Notify(&NetworkGlobalListener::NetworkStartFailed, TransportDisconnectReason::Error);
    } else if (_stage == Stage::Starting) {
        _stage = Stage::Running;
        Notify(&NetworkGlobalListener::NetworkStartDone);
    }
    // Checked afresh after the callbacks: the peer may be gone, or a new one may be waiting for
    // its own `NetworkStartDone`.
    if (_peer && _stage != Stage::Starting) _peer->Receive();
    // `_peer` is touched only while closing, since the `Receive` before may have ended the layer.
    // The count rises only while something is left to send.
    if (_stage == Stage::Closing && (_peer->isDrained() || ++_closingTicks > kMaxClosingTicks)) FinishShutdown();
}

void Network::Tick() {
    const Scope scope(*this);
    // Comes before the peer's tick, so what listeners do on the new scene is part of that tick.
    ReportLoadedScene();
    if (_peer && _stage != Stage::Starting) _peer->Tick();
}

// Scenes change at the end of a frame, so by the next tick the new scene's first-frame hooks have run.
void Network::ReportLoadedScene() {
    if (!_pendingScene.load || !_pendingScene.load->isDone) return;
    // Taken out first, so that a scene load begun by a listener is not wiped.
    const PendingScene loaded = std::exchange(_pendingScene, {});
    const Ref<protocol::Peer> peer = _peer.get();
    Notify(&NetworkGlobalListener::SceneLoadLocalDone, loaded.load->name, loaded.token);
    // Goes to the peer from before the callbacks, not to one that a listener has started since,
    // for which the serial would mean nothing.
    if (peer) peer->OnSceneLoaded(loaded.serial);
}

}  // namespace engine
