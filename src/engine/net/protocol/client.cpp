/*
 * Finds a server, connects to it and mirrors its entities. `Join` resolves a name and hands the
 * endpoint to `Connect`; the link then goes from opened to requested to connected in `OnOpened`
 * and `HandleAccepted`, and only then are other messages taken. Reliable messages create, control
 * and destroy entities, while payloads bring their states: `ReadPayload` notes the frame, and the
 * next `BeforeMessages` feeds it to the clock and commits. `_server` names the one link whose end
 * is reported; links that were given up end silently.
 */
#include "engine/net/protocol/client.h"

#include "engine/core/log.h"
#include "engine/net/entity.h"
#include "engine/net/listeners.h"
#include "engine/net/protocol/command_queue.h"
#include "engine/net/state.h"
#include "engine/scene/node.h"

namespace engine::protocol {
namespace {

using Reason = TransportDisconnectReason;

constexpr std::size_t kMaxServerMessage = 64 * 1024;

}  // namespace

Client::Client(Network& network, NetworkConfig config, std::unique_ptr<Transport> transport)
    : Peer(network, std::move(config), std::move(transport)), _finder(network, _config.directory) {}

void Client::BeginClosing() {
    _finder.Cancel();
    Peer::BeginClosing();
}

// Joining

bool Client::GiveUpAttempt() {
    // `_server` stays set after a connection has ended, so once connected, this client ignores
    // every later `Join` and `Connect`.
    if (_isClosing || (_server && _server->wasConnected)) return false;
    _finder.Cancel();
    _isLookingUp = false;
    // `_server` is emptied before the disconnect, so that `OnLinkEnded` does not take the
    // abandoned link for the current one and report a failure.
    if (_server) std::exchange(_server, nullptr)->Disconnect();
    return true;
}

void Client::Join(std::string name, TokenPtr token) {
    if (!GiveUpAttempt()) return;
    _isLookingUp = true;
    _finder.Find(std::move(name), [this, token](const NetworkSession& session, std::optional<SessionError> error) {
        _isLookingUp = false;
        if (error) return _network.Notify(&NetworkGlobalListener::SessionConnectFailed, session, token, *error);
        Connect(session.endpoint, token);
    });
}

void Client::Connect(const Endpoint& server, TokenPtr token) {
    if (!GiveUpAttempt()) return;
    Link& link = *_links.emplace_back(std::make_unique<Link>(_transport->Connect(server), kMaxServerMessage, tick()));
    link.endpoint = server;
    link.connectToken = std::move(token);
    link.outbox.push_back({Message::Connect});
    if (link.id == PeerId::None) link.Drop(Reason::Error);
    _server = link;
}

void Client::OnOpened(PeerId peer, const Endpoint&) {
    Link* link = FindLink(peer);
    if (!link) return _transport->Close(peer);  // Nobody connects to a client.
    link->isOpen = true;
    if (link->stage == Link::Stage::Opening) link->stage = Link::Stage::Requested;
}

void Client::HandleAccepted(Link& link, PacketReader& packet) {
    // The clamp keeps a server's 0 from reaching the clock as an interval.
    _serverSendInterval = Clamp(packet.ReadNumber(), 1, Network::kFramesPerSecond);
    link.acceptToken = ReadToken(packet);
    _session.reset();
    // Braces evaluate from left to right, so the name is read before the token, as on the wire.
    // The endpoint is the link's own, not a received one.
    if (packet.ReadBool()) _session = {packet.ReadString(), link.endpoint, ReadToken(packet)};
    if (!packet.isOk()) return;

    link.stage = Link::Stage::Connected;
    link.wasConnected = true;
    _network.Notify(&NetworkGlobalListener::Connected, link);
    // A `Connected` listener may have ended the link, and then the session is not announced.
    if (_session && !link.isEnding()) {
        _network.Notify(&NetworkGlobalListener::SessionConnected, *_session, link.connectToken);
    }
}

void Client::OnLinkEnded(Link& link) {
    if (_server != &link) return;
    if (link.wasConnected) {
        _network.Notify(&NetworkGlobalListener::Disconnected, link);
        // The listener just called may already have shut the network down.
        if (isAlive()) _network.BeginShutdown(link.disconnectReason);
        return;
    }
    // Emptied before the listeners run: one that connects again at once sets a new `_server`,
    // which a later reset would lose.
    _server = nullptr;
    if (link.disconnectReason == Reason::Refused) {
        _network.Notify(&NetworkGlobalListener::ConnectRefused, link.endpoint, link.disconnectToken);
    } else {
        log::Warning("Could not connect to {}: {}", link.endpoint.ToString(), EnumName(link.disconnectReason));
        _network.Notify(&NetworkGlobalListener::ConnectFailed, link.endpoint, link.connectToken);
    }
}

// The frame

void Client::BeforeMessages() {
    _hasJustCreated = false;
    // The clock hears the new frame before it advances. The exchange below then clears it, so that
    // states are committed once for each tick with an update and not in every tick.
    if (_arrivedFrame) _clock.Hear(*_arrivedFrame, tick(), _serverSendInterval);
    _clock.Advance(tick());
    if (std::exchange(_arrivedFrame, std::nullopt)) {
        ForEachEntity([this](NetworkEntity& entity) { entity._state->Commit(tick()); });
    }
}

void Client::AfterMessages() {
    ForEachEntity([this](NetworkEntity& entity) {
        if (!entity.hasControl()) entity._state->Present(_clock.frame());
    });
    if (_isClosing || _isLookingUp || _server) return;
    _finder.KeepListing(
        [this](std::vector<NetworkSession> sessions) {
            // Stored first, so that a listener that asks for `sessions()` gets the new list.
            _sessions = std::move(sessions);
            _network.Notify(&NetworkGlobalListener::SessionListUpdated, _sessions);
        },
        [this](SessionError error) { _network.Notify(&NetworkGlobalListener::SessionListFailed, error); });
}

// What goes out

void Client::Route(const EventPtr& event) {
    using enum GlobalEventTargets;
    const GlobalEventTargets targets{event->targets};
    // `Everyone` and `AllClients` are both delivered here and sent; `OnlySelf` stays here. An
    // event for one connection goes out only if that connection is the server, and is dropped
    // otherwise.
    if (targets == Everyone || targets == AllClients || targets == OnlySelf) DeliverLater(event);
    if (!_server || targets == OnlySelf) return;
    if (targets != OneConnection || event->targetConnection == _server.get()) Post(*_server, event);
}

bool Client::WriteMessage(Link& link, const Outgoing& message, PacketWriter& packet) {
    if (message.kind == Message::Connect) {
        packet.WriteNumber(kVersion);
        WriteToken(packet, link.connectToken);
    } else {
        packet.WriteNumber(message.number);
    }
    return true;
}

void Client::WritePayload(Link& link, PacketWriter& packet) {
    packet.WriteNumber(link.channel.takenMessages());
    ForEachEntity([&](NetworkEntity& entity) {
        if (!entity.hasControl() || link.stage != Link::Stage::Connected) return;
        WriteEntityBlock(packet, entity.networkId(),
                         [&] { entity._commands->WriteCommands(packet, tick(), link.channel.resendDelay()); });
    });
    // Closes the section with 0, an id that `HandleCreate` refuses for entities.
    packet.WriteNumber(0);
}

// What comes in

// An update that was overtaken has nothing that the newer one lacked.
void Client::ReadPayload(Link& link, PacketReader& packet, const Channel::Payload& payload) {
    ReadEntityBlocks(packet, [&](NetworkEntity& entity, PacketReader& block) {
        if (payload.isNewest) entity._state->Read(block);
    });
    ReadEntityBlocks(packet, [&](NetworkEntity& entity, PacketReader& block) {
        if (payload.isNewest && entity.hasControl()) entity._commands->ReadResult(block);
    });
    if (!payload.isNewest || !packet.isOk() || link.stage != Link::Stage::Connected) return;
    _arrivedFrame = payload.tick;
    // Covers every entity, also those that had no block in this update.
    ForEachEntity([&](NetworkEntity& entity) { entity._state->Snapshot(payload.tick); });
}

// Views subscribe on their first frame, so what follows a run of creations waits for that.
bool Client::MayHandle(Link&, Bytes message) {
    // In a run of Create, Create, Event, both creations can be handled in one tick, and the event
    // waits until `BeforeMessages` clears the flag.
    return !_hasJustCreated || (!message.empty() && Message{message.front()} == Message::Create);
}

void Client::HandleMessage(Link& link, Message kind, PacketReader& packet) {
    if (link.stage != Link::Stage::Connected) {
        // Before the connection only `Accepted` is valid; afterwards a second one fails through
        // the default case.
        return kind == Message::Accepted ? HandleAccepted(link, packet) : packet.Fail();
    }
    switch (kind) {
        case Message::Event:
            if (const EventPtr event = ReadEvent(link, packet, EventReliability::ReliableOrdered)) Deliver(*event);
            return;
        case Message::LoadScene: return HandleLoadScene(packet);
        case Message::Create: return HandleCreate(packet);
        case Message::Control: return HandleControl(packet);
        case Message::Destroy: return HandleDestroy(packet);
        default: return packet.Fail();
    }
}

void Client::HandleUnreliable(Link& link, Bytes event) {
    PacketReader packet(event);
    if (EventPtr read = ReadEvent(link, packet, EventReliability::Unreliable)) return DeliverLater(std::move(read));
    NoteMalformed(link);
}

void Client::HandleLoadScene(PacketReader& packet) {
    const int serial = packet.ReadNumber();
    std::string name = _network.schema().GetSceneName(packet.ReadNumber());
    TokenPtr token = ReadToken(packet);
    if (!packet.isOk() || name.empty()) return packet.Fail();
    _heldScene = {std::move(name), std::move(token), serial};
    // Permission and scene may come in either order: whichever is second starts the load. A scene
    // that arrives while one is held replaces it.
    if (_mayLoadScene || !_config.disableAutoSceneLoading) LoadHeldScene();
}

void Client::AllowSceneLoad() {
    if (_heldScene) return LoadHeldScene();
    _mayLoadScene = true;
}

void Client::LoadHeldScene() {
    // Both callers make sure that a scene is held. One permission is good for one scene.
    HeldScene scene = *std::exchange(_heldScene, std::nullopt);
    _mayLoadScene = false;
    if (std::shared_ptr<SceneLoad> load = _network.environment.loadScene(scene.name)) {
        _network._pendingScene = {std::move(load), std::move(scene.token), scene.serial};
    } else if (_server) {
        log::Warning("The server is in the scene \"{}\", which is not here", scene.name);
        _server->Drop(Reason::Error);
    }
}

void Client::OnSceneLoaded(int serial) {
    if (_server && !_server->isEnding()) _server->outbox.push_back({Message::SceneLoaded, serial});
}

const NetworkEntity* Client::FindTemplate(int prefabId) {
    const std::string name = _network.schema().PrefabName(prefabId);
    if (name.empty()) return nullptr;
    // A failed lookup stays empty in the map, so the next creation with this prefab searches
    // again.
    Ref<const NetworkEntity>& original = _templates[prefabId];
    if (!original) original = _network.environment.findTemplate(name);
    if (!original) log::Warning("There is no template named \"{}\" with a NetworkEntity at its top", name);
    return original.get();
}

void Client::HandleCreate(PacketReader& packet) {
    const int id = packet.ReadNumber();
    const bool hasControl = packet.ReadBool();
    const int epoch = packet.ReadNumber();
    const NetworkEntity* original = FindTemplate(packet.ReadNumber());
    const int stateTypeId = packet.ReadNumber();
    const Vec3 position = packet.ReadVec3();
    const Quat rotation = packet.ReadQuat();
    TokenPtr token = ReadToken(packet);

    const NetworkSchema& schema = _network.schema();
    std::unique_ptr<ReplicatedState> state = schema.MakeState(stateTypeId);
    // The template must use the state type that the server named, since the values that follow are
    // read by it.
    const bool isKnown = original && state && schema.TypeId(original->stateType) == stateTypeId;
    const bool hasRoom = id != 0 && !FindEntity(id) && _entities.size() < kMaxEntities;
    const bool isPosed = IsFinite(position) && properties::HasOnlyFinite(rotation);
    // The fields above are read and checked before anything is instantiated, so a message refused
    // here leaves no entity behind.
    if (!packet.isOk() || !isKnown || !hasRoom || !isPosed) return packet.Fail();

    NetworkEntity& entity = engine::Instantiate(*original, position, rotation);
    // If instantiating ended this client, nothing more of it is touched.
    if (!isAlive()) return;
    _hasJustCreated = true;
    _entities.push_back({id, entity});
    entity.Bind(*this, id, std::move(token), std::move(state));
    entity._commands->Reset(epoch);
    // The rest of the packet is the first state. `Bind` comes before, as it takes over the state,
    // and `Announce` last, once id, epoch and values are in place.
    entity._state->Read(packet);
    entity._state->Commit(tick());  // Nobody listens yet: the first values are no change.
    entity.Announce(hasControl);
}

// The game may have destroyed its copy, so an unknown entity is no error here.
void Client::HandleControl(PacketReader& packet) {
    NetworkEntity* entity = FindEntity(packet.ReadNumber());
    const bool hasControl = packet.ReadBool();
    const int epoch = packet.ReadNumber();
    if (!entity || !packet.isOk()) return;
    // The new epoch is set first, so that whatever `SetControl` sets off already finds it.
    entity->_commands->Reset(epoch);
    entity->SetControl(hasControl);
}

void Client::HandleDestroy(PacketReader& packet) {
    if (NetworkEntity* entity = FindEntity(packet.ReadNumber())) {
        entity->Detach();
        entity->node().Destroy();
    }
}

}  // namespace engine::protocol
