/*
 * Runs the server's end of the protocol: it admits clients, tells them of scenes and entities, and
 * passes events on. A `Connect` message turns an opening link into a request, `Accept` marks it,
 * and `AdmitIfAccepted` makes it a connection. Entities are shown to a client once its own load
 * and the server's both carry the current `_sceneSerial`. `Show` then makes a `Proxy` and queues
 * its creation; after that is written and handled, `WriteUpdate` sends what has changed since the
 * frame the client is known to have. Messages and unreliable events from a client are paid for out
 * of its allowance, which `BeforeMessages` refills.
 */
#include "engine/net/protocol/server.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <map>

#include "engine/core/data_error.h"
#include "engine/net/entity.h"
#include "engine/net/listeners.h"
#include "engine/net/protocol/command_queue.h"
#include "engine/net/state.h"
#include "engine/scene/node.h"

namespace engine::protocol {
namespace {

using Reason = TransportDisconnectReason;

constexpr std::size_t kMaxClientMessage = 4096;
/// Links that are not connected: being opened, or being turned away. The oldest of the address that has the most makes
/// room for a new one, so that whoever opens links by the dozen crowds out only their own.
constexpr int kMaxPendingLinks = 16;

/// What a client may have handled, in bytes. Since events are relayed, this also bounds what it can load on others.
constexpr int kAllowancePerTick = 64;
// Also the opening balance. An empty account with no debt fills up in 8192 / 64 = 128 ticks, so a
// quiet client can afford a burst.
constexpr int kMaxAllowance = 8192;
// Charged on top of the size, so that tiny messages are not free: an allowance of 64 a tick
// sustains at most 8 of them.
constexpr int kCostPerMessage = 8;

// As the largest int it makes both `handled < awaited` and `acked < first` hold, so neither field
// needs a flag beside it.
constexpr int kNotYet = std::numeric_limits<int>::max();

/// Whom an entity event reaches. The owner may be the controller too.
bool Reaches(EntityEventTargets targets, bool isOwner, bool isController) {
    using enum EntityEventTargets;
    switch (targets) {
        case Everyone: return true;
        case EveryoneExceptOwner: return !isOwner;
        case EveryoneExceptController: return !isController;
        case OnlyController: return isController;
        // Server entities are owned by the server, so `RouteEntityEvent` passes true for itself
        // and false for each client. Both of these therefore stay on the server.
        case OnlyOwner:
        case OnlySelf: return isOwner;
        case EveryoneExceptOwnerAndController: return !isOwner && !isController;
        case OnlyControllerAndOwner: return isOwner || isController;
    }
    // The value is converted from a plain number in the event, so it may match no enumerator; it
    // then reaches nobody.
    return false;
}

}  // namespace

/// What one client has of one entity.
struct Server::Proxy {
    // Kept beside the reference, which may be empty by the time the entity has to be looked up or
    // hidden.
    int id;
    Ref<NetworkEntity> entity;
    // Set when the creation is written, not when it is queued.
    bool isCreated = false;
    // The command epoch last written to the client. A `Control` message that would repeat it is
    // withdrawn.
    int toldEpoch = 0;
    /// Updates wait until the client has handled this many messages, the latest about this entity among them. Were
    /// one to come earlier, the client would acknowledge it and yet not keep it.
    int awaitedMessages = kNotYet;
    int knownFrame = ReplicatedState::kNever;  ///< It has the values of this frame, whatever it acknowledges.
    // The first tick whose payload could hold an update of this entity. Acknowledgements of
    // earlier payloads say nothing about it.
    int firstUpdateFrame = kNotYet;
};

// The server's links are all of this type, since `OnOpened` creates nothing else; the cast in
// `AsClient` depends on that.
class Server::ClientLink final : public Link {
public:
    ClientLink(PeerId id, int tick) : Link(id, kMaxClientMessage, tick) {}

    // The pointer goes into a vector, so it is void after the next `Show` or `Hide`.
    Proxy* FindProxy(int entityId) {
        const auto found = std::ranges::find(proxies, entityId, &Proxy::id);
        return found == proxies.end() ? nullptr : &*found;
    }

    // Does not look for duplicates: callers go by `seesEntities`, which lets each entity through
    // once per scene.
    void Show(NetworkEntity& entity) {
        proxies.push_back({entity.networkId(), entity});
        outbox.push_back({Message::Create, entity.networkId()});
    }

    void Hide(int entityId) {
        const Proxy* proxy = FindProxy(entityId);
        if (!proxy) return;
        // If the creation is still in the outbox, nothing is queued here. `WriteEntityMessage`
        // will find no proxy for it and withdraw it, so the client hears of neither.
        if (proxy->isCreated && !isEnding()) outbox.push_back({Message::Destroy, entityId});
        proxies.erase(proxies.begin() + (proxy - proxies.data()));
    }

    /// It may go into debt, so that no message is too large for it.
    bool Spend(Bytes message) {
        // Any positive balance is enough. With 1 left, a message of 4096 bytes costs 4104 and
        // leaves -4103, and the next one has to wait 65 ticks at 64 each.
        if (allowance <= 0) return false;
        allowance -= static_cast<int>(message.size()) + kCostPerMessage;
        return true;
    }

    std::vector<Proxy> proxies;
    int handledMessages = 0;
    // The scene load the client last reported as done; 0 until it reports one.
    int loadedSerial = 0;
    bool seesEntities = false;
    int allowance = kMaxAllowance;
};

Server::Server(Network& network, NetworkConfig config, std::unique_ptr<Transport> transport)
    : Peer(network, std::move(config), std::move(transport)),
      _publisher(network, _config.directory, network._publisherKey,
                 [this](const NetworkSession& session, std::optional<SessionError> error) {
                     // `_config` is used above because `config` has been moved from by then. One
                     // of the two notifications is raised per call, never both.
                     if (error) return _network.Notify(&NetworkGlobalListener::SessionCreationFailed, session, *error);
                     _network.Notify(&NetworkGlobalListener::SessionCreated, session);
                 }) {}

Server::ClientLink& Server::AsClient(Link& link) { return static_cast<ClientLink&>(link); }

// Goes through `_links` itself, so a visit must not add or remove links. The stage is tested just
// before each visit.
template <class Visit>
void Server::ForEachConnected(Visit visit) {
    for (const auto& link : _links) {
        if (link->stage == Link::Stage::Connected) visit(AsClient(*link));
    }
}

void Server::BeginClosing() {
    _publisher.Withdraw();
    Peer::BeginClosing();
}

// Connections

void Server::OnOpened(PeerId peer, const Endpoint& endpoint) {
    // A link taken on now would keep `isDrained` from becoming true.
    if (_isClosing) return _transport->Close(peer);
    // A client that was connected once is not counted while it leaves, so departures do not crowd
    // out newcomers.
    const auto isPending = [](const auto& link) { return !link->wasConnected && link->stage != Link::Stage::Closed; };
    if (std::ranges::count_if(_links, isPending) >= kMaxPendingLinks) {
        // With 12 pending links from one address and 4 from another, the first address loses one,
        // whichever of them the newcomer has.
        std::map<std::uint32_t, int> pendingOf;
        for (const auto& link : _links) pendingOf[link->endpoint.address] += isPending(link) ? 1 : 0;
        const std::uint32_t crowded =
            std::ranges::max_element(pendingOf, {}, [](auto& entry) { return entry.second; })->first;
        // Links are appended as they open, so the first match is the oldest. There is a match,
        // because the limit is above zero and the address with the highest count has at least one
        // pending link.
        const auto isCrowding = [&](const auto& link) { return isPending(link) && link->endpoint.address == crowded; };
        (*std::ranges::find_if(_links, isCrowding))->Drop(Reason::Timeout);
    }
    Link& link = *_links.emplace_back(std::make_unique<ClientLink>(peer, tick()));
    link.endpoint = endpoint;
    link.isOpen = true;
}

void Server::HandleConnect(Link& link, PacketReader& packet) {
    // The version comes first, so that nothing else is read from a client whose messages may be
    // laid out differently.
    if (packet.ReadNumber() != kVersion) return link.Disconnect({}, Reason::Refused);
    link.connectToken = ReadToken(packet);
    if (!packet.isOk()) return;
    // A client that asks again has given up its earlier request.
    if (Link* earlier = FindRequest(link.endpoint)) earlier->Drop(Reason::Disconnected);
    // Set only after the search above, which could otherwise find this very link and drop it. It
    // has to precede the notification, because the listener may call `Accept` or `Refuse` at once
    // and both look for this stage.
    link.stage = Link::Stage::Requested;
    _network.Notify(&NetworkGlobalListener::ConnectRequest, link.endpoint, link.connectToken);
    // Covers an answer given inside the notification. A later one is picked up by
    // `BeforeMessages`.
    AdmitIfAccepted(link);
}

Link* Server::FindRequest(const Endpoint& client) const {
    const auto found = std::ranges::find_if(
        _links, [&](const auto& link) { return link->stage == Link::Stage::Requested && link->endpoint == client; });
    return found == _links.end() ? nullptr : found->get();
}

// Only marks the link, so the `Connected` notification does not run inside the game's own call. If
// the request has gone meanwhile, nothing happens.
void Server::Accept(const Endpoint& client, TokenPtr token) {
    if (Link* link = FindRequest(client)) {
        link->acceptToken = std::move(token);
        link->stage = Link::Stage::Accepted;
    }
}

void Server::Refuse(const Endpoint& client, TokenPtr token) {
    if (Link* link = FindRequest(client)) link->Disconnect(std::move(token), Reason::Refused);
}

void Server::AdmitIfAccepted(Link& link) {
    if (link.stage != Link::Stage::Accepted) return;
    // The stage and the `Accepted` message come before the notification, so that whatever the
    // listener sends to this link queues up behind the acceptance.
    link.stage = Link::Stage::Connected;
    link.wasConnected = true;
    link.outbox.push_back({Message::Accepted});
    // The listener may load a scene, and `LoadScene` already tells this link, which counts as
    // connected. If the serial goes from 2 to 3 in the call, the comparison fails and 3 is not
    // queued twice. A serial of 0 means that no scene has been loaded.
    const int serial = _sceneSerial;
    _network.Notify(&NetworkGlobalListener::Connected, link);
    if (serial != 0 && serial == _sceneSerial && !link.isEnding()) link.outbox.push_back({Message::LoadScene, serial});
}

void Server::OnLinkEnded(Link& link) {
    if (!link.wasConnected) return;
    // Control is taken away first, so the listener finds no entity still controlled by the lost
    // connection.
    ForEachEntity([&](NetworkEntity& entity) {
        if (entity.controller() == &link) entity.RevokeControl();
    });
    _network.Notify(&NetworkGlobalListener::Disconnected, link);
}

void Server::BeforeMessages() {
    for (const auto& link : _links) {
        int& allowance = AsClient(*link).allowance;
        allowance = std::min(allowance + kAllowancePerTick, kMaxAllowance);
        AdmitIfAccepted(*link);
    }
}

void Server::AfterMessages() {
    ForEachConnected([this](ClientLink& link) { ShowEntitiesIfLoaded(link); });
    if (!_isClosing) _publisher.Tick();
}

// Scenes and entities

void Server::LoadScene(const std::string& name, TokenPtr token) {
    // Everything that can be rejected is checked before the first member changes, so a failed call
    // leaves the current scene and its clients as they were.
    const int key = _network.schema().GetSceneIndex(name);
    if (key == NetworkSchema::kUnknown) throw NetworkException(fmt::format("\"{}\" is not a network scene", name));
    std::shared_ptr<SceneLoad> load = _network.environment.loadScene(name);
    if (!load) throw DataError(fmt::format("There is no scene \"{}\"", name));

    _sceneKey = key;
    _sceneToken = std::move(token);
    _network._pendingScene = {std::move(load), _sceneToken, ++_sceneSerial};
    // The `Destroy` messages are queued ahead of `LoadScene`, so the client clears the old copies
    // first. Resetting `seesEntities` lets the entities be shown again after the load.
    ForEachConnected([this](ClientLink& link) {
        while (!link.proxies.empty()) link.Hide(link.proxies.back().id);
        link.seesEntities = false;
        link.outbox.push_back({Message::LoadScene, _sceneSerial});
    });
    // An entity that outlasts the scene comes to its controller as a new copy, whose commands are numbered afresh.
    ForEachEntity([](NetworkEntity& entity) {
        if (entity.controller()) entity._commands->Reset(entity._commands->epoch() + 1);
    });
}

// Just recorded. If load 3 finishes when 4 has been requested, the serials differ and no entity is
// shown yet.
void Server::OnSceneLoaded(int serial) { _loadedSerial = serial; }

void Server::ShowEntitiesIfLoaded(ClientLink& link) {
    const auto isDue = [&] {
        return _sceneSerial != 0 && _loadedSerial == _sceneSerial && link.loadedSerial == _sceneSerial &&
               !link.seesEntities && !link.isEnding();
    };
    if (!isDue()) return;
    // A copy, because the listener may load another scene and so replace `_sceneToken` during the
    // call.
    const TokenPtr token = _sceneToken;
    _network.Notify(&NetworkGlobalListener::SceneLoadRemoteDone, link, token);
    // Asked again, since the listener may have changed the scene or ended the link. Entities it
    // attached meanwhile were not shown by `Attach`, as `seesEntities` was still false; the loop
    // below shows them along with the rest.
    if (!isDue()) return;
    link.seesEntities = true;
    ForEachEntity([&](NetworkEntity& entity) { link.Show(entity); });
}

void Server::Attach(NetworkEntity& entity, TokenPtr token) {
    const NetworkSchema& schema = _network.schema();
    std::unique_ptr<ReplicatedState> state = schema.MakeState(schema.TypeId(entity.stateType));
    if (!state || schema.PrefabId(entity.prefab) == NetworkSchema::kUnknown) {
        throw DataError(fmt::format("\"{}\": NetworkEntity.{}: the network schema has no \"{}\"", entity.node().path(),
                                    state ? "prefab" : "stateType", state ? entity.prefab : entity.stateType));
    }
    if (_entities.size() >= kMaxEntities) throw NetworkException("There are too many entities");

    // Ids start at 1, because 0 ends a section of entity blocks, and are not reused during a run.
    _entities.push_back({++_lastEntityId, entity});
    entity.Bind(*this, _lastEntityId, std::move(token), std::move(state));
    ForEachConnected([&](ClientLink& link) {
        if (link.seesEntities) link.Show(entity);
    });
    entity.Announce(false);
}

void Server::Forget(int id) {
    Peer::Forget(id);
    for (const auto& link : _links) AsClient(*link).Hide(id);
}

void Server::NoteHandOver(const NetworkEntity& entity, NetworkConnection* connection) {
    // Gives null for no connection as well as for one that is not a client's link.
    auto* link = dynamic_cast<ClientLink*>(connection);
    Proxy* proxy = link && !link->isEnding() ? link->FindProxy(entity.networkId()) : nullptr;
    // A proxy not yet created needs no message: its creation states the controller and epoch as
    // they are when it is written.
    if (!proxy || !proxy->isCreated) return;
    // Holds back updates until the `Control` message has been written, which sets the real count.
    proxy->awaitedMessages = kNotYet;
    link->outbox.push_back({Message::Control, proxy->id});
}

// What goes out

bool Server::WriteMessage(Link& link, const Outgoing& message, PacketWriter& packet) {
    switch (message.kind) {
        case Message::Accepted: {
            const NetworkSession* session = currentSession();
            packet.WriteNumber(std::max(_config.serverSendInterval, 1));
            WriteToken(packet, link.acceptToken);
            packet.WriteBool(session != nullptr);
            if (session) {
                packet.WriteString(session->name);
                WriteToken(packet, session->token);
            }
            return true;
        }
        case Message::LoadScene:
            // Only the newest load matters. With 5 and 6 both queued, 5 is withdrawn, and the key
            // and token written belong to 6.
            if (message.number != _sceneSerial) return false;
            packet.WriteNumber(_sceneSerial);
            packet.WriteNumber(_sceneKey);
            WriteToken(packet, _sceneToken);
            return true;
        // Needs the id alone; the proxy is gone by now.
        case Message::Destroy: packet.WriteNumber(message.number); return true;
        default: return WriteEntityMessage(AsClient(link), message, packet);
    }
}

bool Server::WriteEntityMessage(ClientLink& link, const Outgoing& message, PacketWriter& packet) {
    Proxy* proxy = link.FindProxy(message.number);
    const NetworkEntity* entity = proxy ? proxy->entity.get() : nullptr;
    if (!entity) return false;
    const bool isCreation = message.kind == Message::Create;
    const bool isController = entity->controller() == &link;
    const int epoch = entity->_commands->epoch();
    // Messages are filled in when written, not when queued. If the epoch goes to 4 and then 5
    // before either `Control` is written, the first one tells 5 and the second, finding 5 already
    // told, is withdrawn.
    if (isCreation ? proxy->isCreated : !proxy->isCreated || proxy->toldEpoch == epoch) return false;

    packet.WriteNumber(proxy->id);
    packet.WriteBool(isController);
    packet.WriteNumber(epoch);
    if (isCreation) {
        packet.WriteNumber(_network.schema().PrefabId(entity->prefab));
        packet.WriteNumber(_network.schema().TypeId(entity->stateType));
        packet.WriteVec3(entity->node().position());
        packet.WriteQuat(entity->node().rotation());
        WriteToken(packet, entity->attachToken());
        entity->_state->Write(packet, entity->_state->ChangesSince(ReplicatedState::kNever, isController),
                              ReplicatedState::kNever);
    }
    // After a hand-over all of the state goes again: a controller misses some of it, and may write some itself.
    *proxy = {.id = proxy->id,
              .entity = proxy->entity,
              .isCreated = true,
              .toldEpoch = epoch,
              .awaitedMessages = link.channel.queuedMessages() + 1,
              .knownFrame = isCreation ? tick() : ReplicatedState::kNever};
    return true;
}

void Server::WritePayload(Link& link, PacketWriter& packet) {
    ClientLink& client = AsClient(link);
    for (Proxy& proxy : client.proxies) WriteUpdate(client, proxy, packet);
    // The zero is written even if the section is empty, as the reader stops at nothing else.
    packet.WriteNumber(0);
    for (const Proxy& proxy : client.proxies) {
        const NetworkEntity* entity = proxy.entity.get();
        if (!entity || entity->controller() != &link) continue;
        WriteEntityBlock(packet, proxy.id, [&] { entity->_commands->WriteResult(packet); });
    }
    packet.WriteNumber(0);
}

void Server::WriteUpdate(const ClientLink& link, Proxy& proxy, PacketWriter& packet) const {
    const NetworkEntity* entity = proxy.entity.get();
    // The awaited count includes the message that set it, which was not yet queued then: with 7
    // queued before it, updates start once the client has handled 8.
    if (!entity || link.handledMessages < proxy.awaitedMessages) return;
    proxy.firstUpdateFrame = std::min(proxy.firstUpdateFrame, tick());
    // Suppose the entity was created at tick 100 and could first be updated at 130. An
    // acknowledgement of 120 leaves the known frame at 100, since that payload lacked the entity;
    // one of 131 moves it to 131.
    if (link.channel.ackedTick() >= proxy.firstUpdateFrame) proxy.knownFrame = link.channel.ackedTick();

    const unsigned changes = entity->_state->ChangesSince(proxy.knownFrame, entity->controller() == &link);
    // Until an acknowledgement arrives, the same changes go out again in each payload.
    if (changes != 0) {
        WriteEntityBlock(packet, proxy.id, [&] { entity->_state->Write(packet, changes, proxy.knownFrame); });
    }
}

void Server::Route(const EventPtr& event) {
    // Entity events number their targets by another enum, so the split has to come before the
    // conversion.
    if (event->senderRule() == EventSender::EntityOwner) return RouteEntityEvent(event);

    using enum GlobalEventTargets;
    const GlobalEventTargets targets{event->targets};
    if (targets == Everyone || targets == OnlyServer || targets == OnlySelf) DeliverLater(event);
    ForEachConnected([&](ClientLink& link) {
        const bool isChosen = targets == OneConnection && event->targetConnection == &link;
        if (isChosen || targets == Everyone || targets == Others || targets == AllClients) Post(link, event);
    });
}

void Server::RouteEntityEvent(const EventPtr& event) {
    const NetworkEntity* entity = event->targetEntity.get();
    if (!entity) return;
    const EntityEventTargets targets{event->targets};
    // The server counts as the owner, and as the controller too if it has control itself.
    if (Reaches(targets, true, entity->hasControl())) DeliverLater(event);
    ForEachConnected([&](ClientLink& link) {
        // A client that is not being shown entities could not place the event.
        if (link.seesEntities && Reaches(targets, false, entity->controller() == &link)) Post(link, event);
    });
}

// What comes in

void Server::ReadPayload(Link& link, PacketReader& packet, const Channel::Payload&) {
    int& handled = AsClient(link).handledMessages;
    // Payloads may arrive out of order, and an older one with a smaller count must not set this
    // back.
    handled = std::max(handled, packet.ReadNumber());
    if (handled > link.channel.queuedMessages()) packet.Fail();
    ReadEntityBlocks(packet, [&](NetworkEntity& entity, PacketReader& block) {
        // Commands can still be under way after control has passed on. Each block has its own
        // reader, so leaving one unread does not disturb those behind it.
        if (entity.controller() == &link) entity._commands->ReadCommands(block);
    });
}

bool Server::MayHandle(Link& link, Bytes message) {
    if (AsClient(link).Spend(message)) return true;
    // Nothing more will come from a client that hung up, so the link is ended rather than kept
    // until its allowance has recovered.
    if (link.isHungUp) link.Drop(Reason::Disconnected);
    return false;
}

void Server::HandleMessage(Link& link, Message kind, PacketReader& packet) {
    const bool isConnected = link.stage == Link::Stage::Connected;
    // Valid only as the opening move; a second `Connect` on the same link fails the packet.
    if (kind == Message::Connect && link.stage == Link::Stage::Opening) {
        HandleConnect(link, packet);
    } else if (kind == Message::Event && isConnected) {
        HandleEvent(link, packet, EventReliability::ReliableOrdered);
    } else if (kind == Message::SceneLoaded && isConnected) {
        // A client may report load 3 when 4 is already on its way to it. That is normal, so the
        // report is ignored without failing the packet.
        if (packet.ReadNumber() == _sceneSerial) AsClient(link).loadedSerial = _sceneSerial;
    } else {
        packet.Fail();
    }
}

void Server::HandleUnreliable(Link& link, Bytes event) {
    // Discarded rather than kept for later, unlike a reliable message in `MayHandle`.
    if (!AsClient(link).Spend(event)) return;
    PacketReader packet(event);
    HandleEvent(link, packet, EventReliability::Unreliable);
    if (!packet.isOk()) NoteMalformed(link);
}

void Server::HandleEvent(Link& link, PacketReader& packet, EventReliability reliability) {
    const EventPtr event = ReadEvent(link, packet, reliability);
    // For a null event the reader has already failed. The other two cases are dropped without
    // failing it. Values that are not finite are stopped here, before they can be relayed.
    if (!event || event->senderRule() != EventSender::Anyone || !event->isFinite()) return;

    using enum GlobalEventTargets;
    const GlobalEventTargets targets{event->targets};
    // Relaying comes before delivery, because `Deliver` calls the game, which may shut the layer
    // down.
    if (targets == Everyone || targets == Others || targets == AllClients) {
        ForEachConnected([&](ClientLink& other) {
            if (&other != &link) Post(other, event);
        });
    }
    // `OneConnection` from a client ends here at the server and is not relayed; `AllClients` is
    // relayed but not raised here.
    if (targets != Everyone && targets != Others && targets != OnlyServer && targets != OneConnection) return;
    // A reliable event is raised on the spot, which keeps its place among the link's other
    // messages; an unreliable one has no such place and waits for the tick.
    if (reliability == EventReliability::Unreliable) return DeliverLater(event);
    Deliver(*event);
}

}  // namespace engine::protocol
