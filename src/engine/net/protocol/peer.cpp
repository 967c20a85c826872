/*
 * Runs one end of the protocol for all its connections. Receive advances `_tick`, polls the
 * transport, handles what arrived and reports connections that ended; Tick then runs commands,
 * delivers due events, commits entity state and sends. Both use the same `_tick`, so Receive has
 * to come first in a frame. Handlers may shut the peer down or end a connection at almost any
 * point, so the loops test `isAlive` and a link is freed only at the end of Receive. BeginClosing
 * and Stop end all connections, and Stop must be last, because it gives up the transport.
 */
#include "engine/net/protocol/peer.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/net/entity.h"
#include "engine/net/listeners.h"
#include "engine/net/state.h"

namespace engine::protocol {
namespace {

using Reason = TransportDisconnectReason;

// Counted in this peer's own ticks, so that its own stall is never held against the other end.
constexpr int kSilenceTicks = 9 * Network::kFramesPerSecond / 2;
// Limits the time a link may take to reach `Connected`. It is also the most ticks that
// CountElapsedTicks reports for one stall.
constexpr int kHandshakeTicks = 10 * Network::kFramesPerSecond;
// Counted from when the end was reported, not from when the link was made.
constexpr int kClosingTicks = 10 * Network::kFramesPerSecond;

/// Unreliable events beyond this are dropped: in one packet, and waiting in one frame.
constexpr std::size_t kMaxUnreliableBytes = 4096;
/// A peer that leaves without waiting for an answer says so this often.
constexpr int kGoodbyes = 3;
/// Datagrams that make no sense are dropped; only a stream of them, in one second, ends the connection. One from the
/// address of a connection could be anybody's.
constexpr int kMaxMalformedPerSecond = 20;

// ReadEvent reads the same fields in the same order, so the two must change together. Reliability
// is not written; the receiver knows it from the way the event came.
void WriteEvent(PacketWriter& packet, const NetworkEvent& event) {
    packet.WriteByte(static_cast<std::uint8_t>(event.typeId()));
    packet.WriteByte(event.targets);
    if (event.senderRule() == EventSender::EntityOwner) properties::Write(packet, event.targetEntity);
    event.Write(packet);
}

}  // namespace

// There are 256 event pools, one for each value of the type byte, so a type id read from a packet
// always has a pool.
Peer::Peer(Network& network, NetworkConfig config, std::unique_ptr<Transport> transport)
    : _network(network),
      _config(std::move(config)),
      _transport(std::move(transport)),
      _lastRealTime(Clock::preciseRealTime()),
      _eventPools(256) {}

Peer::~Peer() = default;

bool Peer::isConnected() const {
    return std::ranges::any_of(_links, [](const auto& link) { return link->stage == Link::Stage::Connected; });
}

// The pointers belong to `_links` and may dangle once ReportEndedLinks has removed a closed link.
std::vector<NetworkConnection*> Peer::connections() const {
    std::vector<NetworkConnection*> connected;
    for (const auto& link : _links) {
        if (link->stage == Link::Stage::Connected) connected.push_back(link.get());
    }
    return connected;
}

Link* Peer::FindLink(PeerId id) const {
    const auto found = std::ranges::find(_links, id, &Link::id);
    return found == _links.end() ? nullptr : found->get();
}

NetworkEntity* Peer::FindEntity(int id) const {
    const auto found = std::ranges::find(_entities, id, &Entry::id);
    return found == _entities.end() ? nullptr : found->entity.get();
}

// It leaves a gap until the next frame, because the list may be being walked.
void Peer::Forget(int id) {
    const auto found = std::ranges::find(_entities, id, &Entry::id);
    if (found != _entities.end()) *found = {};
}

// A use count of 1 means that only the pool still holds the event, so it can be used again.
// Whoever needs an event for longer keeps its pointer. A reused one still carries its last values,
// which the caller has to overwrite. Null means that the schema has no such type.
Peer::EventPtr Peer::TakeEvent(int typeId) {
    std::vector<EventPtr>& pool = _eventPools.at(typeId);
    const auto spare = std::ranges::find(pool, 1, &EventPtr::use_count);
    if (spare != pool.end()) return *spare;
    EventPtr made = _network.schema().MakeEvent(typeId);
    if (made) pool.push_back(made);
    return made;
}

// Sends a copy, so the caller may change or drop its event at once, although the bytes are written
// only when a packet goes out.
void Peer::Send(const NetworkEvent& event) {
    const EventPtr copy = TakeEvent(event.typeId());
    if (!copy) throw NetworkException(event.ToString() + " is not in the schema");
    copy->CopyFrom(event);
    // Null marks an event raised at this end; ReadEvent puts the sending link here.
    copy->raisedBy = nullptr;
    Route(copy);
}

void Peer::Post(Link& to, const EventPtr& event) {
    // An event for a link that is not connected is dropped, not kept for later.
    if (to.stage != Link::Stage::Connected) return;
    if (event->reliability == EventReliability::Unreliable) {
        to.unreliableOutbox.push_back(event);
    } else {
        to.outbox.push_back({.kind = Message::Event, .event = event});
    }
}

// Returns null and fails the packet for an unknown type, a targets byte that names no target of
// that kind of event, or bytes left over at the end. A failure does not stop the reading at once;
// only the last line decides.
Peer::EventPtr Peer::ReadEvent(Link& from, PacketReader& packet, EventReliability reliability) {
    const EventPtr event = TakeEvent(packet.ReadByte());
    if (event) {
        event->targets = packet.ReadByte();
        const bool isEntityEvent = event->senderRule() == EventSender::EntityOwner;
        const bool isTarget = isEntityEvent ? !EnumName(EntityEventTargets{event->targets}).empty()
                                            : !EnumName(GlobalEventTargets{event->targets}).empty();
        if (!isTarget) packet.Fail();
        event->reliability = reliability;
        event->targetConnection = nullptr;
        event->raisedBy = from;
        if (event->senderRule() == EventSender::EntityOwner) properties::Read(packet, event->targetEntity);
        event->Read(packet);
    }
    if (!event || !packet.isAtEnd()) packet.Fail();
    return packet.isOk() ? event : nullptr;
}

// Global events go to the network's listeners, entity events to those of the entity. If the entity
// is gone or detached by now, nobody hears the event.
void Peer::Deliver(const NetworkEvent& event) {
    const auto dispatch = [&event](Tracked& listener) { event.Dispatch(listener); };
    if (event.senderRule() != EventSender::EntityOwner) {
        _network.ForEachListener(dispatch);
    } else if (event.targetEntity && event.targetEntity->isAttached()) {
        event.targetEntity->ForEachListener(dispatch);
    }
}

void Peer::OnDatagram(PeerId peer, Bytes datagram) {
    Link* link = FindLink(peer);
    if (!link || link->stage == Link::Stage::Closed) return;
    // An empty payload alone does not mean a bad datagram, so the channel's count is compared
    // before and after.
    const int malformed = link->channel.malformedDatagrams();
    const std::optional<Channel::Payload> payload = link->channel.Receive(datagram, _tick);
    if (link->channel.malformedDatagrams() != malformed) return NoteMalformed(*link);
    // Counts even when there is no payload or the link is closing, since it shows that the other
    // end is there. A malformed datagram does not get this far and so cannot keep a silent link
    // alive.
    link->heardTick = _tick;
    if (!payload || link->isEnding()) return;

    PacketReader packet(payload->bytes);
    ReadPayload(*link, packet, *payload);
    while (!packet.isAtEnd()) {
        const Bytes event = packet.ReadBlock();
        // Events are only collected here. HandleMessages runs them after the reliable messages, so
        // one that arrives together with the message that completes the connection still counts.
        if (link->unreliableInbox.size() + event.size() < kMaxUnreliableBytes) link->unreliableInbox.WriteBlock(event);
    }
    if (!packet.isOk()) NoteMalformed(*link);
}

// The second starts with the first of them, so that a stream is never split in two.
void Peer::NoteMalformed(Link& link) {
    if (link.recentMalformed == 0 || _tick - link.malformedSinceTick >= Network::kFramesPerSecond) {
        link.malformedSinceTick = _tick;
        link.recentMalformed = 0;
    }
    if (++link.recentMalformed < kMaxMalformedPerSecond || link.isEnding()) return;
    log::Warning("Dropped {}: {} datagrams in a second made no sense", link.endpoint.ToString(), link.recentMalformed);
    // Keeps ReportEndedLinks from logging the same drop a second time.
    link.isMalformedReported = true;
    link.Drop(Reason::Error);
}

void Peer::OnClosed(PeerId peer) {
    // Only notes it. HandleMessages drops the link once the messages that had already arrived are
    // used up.
    if (Link* link = FindLink(peer)) link->isHungUp = true;
}

void Peer::Receive() {
    ++_tick;
    // The gaps that Forget left are closed here, before anything in this frame walks the list.
    std::erase_if(_entities, [](const Entry& entry) { return entry.id == 0; });
    _transport->Poll(*this);

    BeforeMessages();
    // Goes by index, because a handler may add links and so invalidate iterators. The links
    // themselves stay put, since the vector holds pointers to them.
    for (std::size_t index = 0; index < _links.size() && isAlive(); ++index) {
        HandleMessages(*_links[index]);
        CheckHealth(*_links[index]);
    }
    if (isAlive()) AfterMessages();
    ReportEndedLinks();
}

void Peer::HandleMessages(Link& link) {
    while (!link.isEnding()) {
        const std::optional<Bytes> message = link.channel.Peek();
        if (!message && link.isHungUp) link.Drop(Reason::Disconnected);
        // A message that may not be handled yet stays at the head, and those behind it wait too,
        // so the order is kept.
        if (!message || !MayHandle(link, *message)) break;
        link.channel.Pop();

        PacketReader packet(*message);
        const Message kind{packet.ReadByte()};
        if (kind == Message::Close) {
            HandleClose(link, packet);
        } else {
            HandleMessage(link, kind, packet);
        }
        // After one unreadable reliable message the rest cannot be relied on, so the link ends at
        // once.
        if (!packet.isOk()) link.Drop(Reason::Error);
    }
    for (PacketReader events(link.unreliableInbox.bytes());
         !events.isAtEnd() && link.stage == Link::Stage::Connected;) {
        HandleUnreliable(link, events.ReadBlock());
    }
    // Cleared even if the link is not connected, so early events are not saved up for later.
    link.unreliableInbox.Clear();
}

void Peer::HandleClose(Link& link, PacketReader& packet) {
    const Reason reason{packet.ReadByte()};
    link.disconnectToken = ReadToken(packet);
    // A reason that is unknown here, such as a byte with no name in the enum, is reported as
    // `Disconnected`.
    link.Drop(reason == Reason::Unknown || EnumName(reason).empty() ? Reason::Disconnected : reason);
}

void Peer::CheckHealth(Link& link) const {
    const int age = _tick - link.stageTick;
    const bool isSilent = _tick - link.heardTick > kSilenceTicks;
    if (link.channel.isBroken()) {
        link.Drop(Reason::Error);
    } else if (link.stage == Link::Stage::Closing) {
        // The close is confirmed when nothing is left to write and the channel has nothing
        // outstanding.
        const bool isConfirmed = link.outbox.empty() && link.channel.isFlushed();
        const bool isOverdue = link.isEndReported && age > kClosingTicks;
        if (isConfirmed || isOverdue || isSilent || link.isHungUp) link.stage = Link::Stage::Closed;
    } else if (link.stage == Link::Stage::Connected ? isSilent : age > kHandshakeTicks) {
        link.Drop(Reason::Timeout);
    }
}

void Peer::ReportEndedLinks() {
    for (std::size_t index = 0; index < _links.size() && isAlive(); ++index) {
        Link& link = *_links[index];
        // The exchange lets each link be reported once, although one in `Closing` stays in the
        // list for more ticks.
        if (!link.isEnding() || std::exchange(link.isEndReported, true)) continue;
        // Restarts the age that CheckHealth compares with `kClosingTicks`.
        link.stageTick = _tick;
        if (link.disconnectReason == Reason::Error && !link.isMalformedReported) {
            log::Warning("Dropped {} for an error", link.endpoint.ToString());
        }
        OnLinkEnded(link);
        link.Expire();
    }
    if (!isAlive()) return;
    std::erase_if(_links, [this](const std::unique_ptr<Link>& link) {
        // A link that is closed but not yet reported stays until its listeners have heard of it.
        const bool isOver = link->stage == Link::Stage::Closed && link->isEndReported;
        if (isOver) _transport->Close(link->id);
        return isOver;
    });
}

// A stall that the engine did not catch up on still counts: the clients went on making commands.
int Peer::CountElapsedTicks() {
    const double now = Clock::preciseRealTime();
    const double elapsed = (now - std::exchange(_lastRealTime, now)) * Network::kFramesPerSecond;
    // A very short frame still counts as 1 tick, and a stall of 30 seconds counts as 10 seconds of
    // ticks. The clock has moved on either way, so what is cut off is not made up later.
    return Clamp(RoundToInt(static_cast<float>(elapsed)), 1, kHandshakeTicks);
}

void Peer::Tick() {
    const int elapsedTicks = CountElapsedTicks();
    // With an interval of 3, packets go in ticks 3, 6, 9 and so on. The other ticks still run
    // commands and commit state.
    const bool isSending = _tick % sendInterval() == 0;
    ForEachEntity([&](NetworkEntity& entity) { entity.RunCommands(elapsedTicks); });
    DeliverDueEvents();
    // A peer's acknowledged ticks are all sending ticks, so a pose that the server read in between would only be read
    // again before it travels. A controlling client reads in every tick, to keep its node if it becomes a proxy.
    const bool capturesPoses = isSending || !isServer();
    ForEachEntity([&](NetworkEntity& entity) {
        if (capturesPoses && (entity.isOwner() || entity.hasControl())) entity._state->Capture();
        entity._state->Commit(_tick);
    });
    if (!isAlive()) return;
    _network.RecordHitboxes(isServer() ? std::max(_config.serverSendInterval, 1) : 1);

    if (isSending) {
        // Sending comes after the commit, so that packets can carry the state of this very tick.
        for (const auto& link : _links) SendPacket(*link);
    }
    _transport->Flush();
}

// What a handler sends to this peer waits for the next tick.
void Peer::DeliverDueEvents() {
    const std::size_t count = _dueEvents.size();
    for (std::size_t index = 0; index < count && isAlive(); ++index) {
        // Holding the pointer keeps the event out of the pool's reach while it is delivered, and
        // keeps it valid if a handler makes `_dueEvents` grow.
        const EventPtr event = _dueEvents[index];
        Deliver(*event);
    }
    // Removes just the events counted at the start: with 3 due and 1 added by a handler, the new
    // one moves to the front. If the peer was shut down midway, the undelivered ones go as well.
    _dueEvents.erase(_dueEvents.begin(), _dueEvents.begin() + static_cast<std::ptrdiff_t>(count));
}

// Turns the waiting messages into bytes and queues them on the channel. It uses `_scratch`, so it
// must be finished before SendPacket starts to fill the same buffer.
void Peer::WriteOutbox(Link& link) {
    for (std::size_t index = 0; index < link.outbox.size(); ++index) {
        const Outgoing message = link.outbox[index];
        _scratch.Clear();
        _scratch.WriteByte(static_cast<std::uint8_t>(message.kind));
        if (message.kind == Message::Event) {
            WriteEvent(_scratch, *message.event);
        } else if (message.kind == Message::Close) {
            _scratch.WriteByte(static_cast<std::uint8_t>(link.disconnectReason));
            WriteToken(_scratch, link.disconnectToken);
        } else if (!WriteMessage(link, message, _scratch)) {
            // WriteMessage may find that there is nothing to send any more; the message is then
            // discarded, not kept.
            continue;
        }
        link.channel.Queue(_scratch.bytes());
    }
    link.outbox.clear();
}

void Peer::SendPacket(Link& link) {
    if (!link.isOpen || link.stage == Link::Stage::Closed) return;
    // Comes first, so that the packet sent below can already carry these messages.
    WriteOutbox(link);

    _scratch.Clear();
    WritePayload(link, _scratch);
    const std::size_t limit = _scratch.size() + kMaxUnreliableBytes;
    for (const EventPtr& event : link.unreliableOutbox) {
        const std::size_t before = _scratch.size();
        const std::size_t block = _scratch.BeginBlock();
        WriteEvent(_scratch, *event);
        _scratch.EndBlock(block);
        // An event that goes over the limit is cut off again, but a smaller one after it may still
        // fit. With a payload of 300 bytes the limit is 4396: at 4300 a block of 200 is dropped,
        // and one of 50 still goes.
        if (_scratch.size() > limit) _scratch.Truncate(before);
    }
    link.unreliableOutbox.clear();
    link.channel.Send(*_transport, link.id, _tick, _scratch.bytes());
}

// The outboxes are written now, because what their tokens describe may not outlive the shutdown.
void Peer::BeginClosing() {
    _isClosing = true;
    for (const auto& link : _links) {
        link->Disconnect();
        // Marks the end as already reported, so ReportEndedLinks does not call OnLinkEnded for it.
        link->isEndReported = true;
        link->stageTick = _tick;
        if (link->stage == Link::Stage::Closing) WriteOutbox(*link);
    }
}

// Says goodbye on links still in `Closing`, then closes all of them without waiting for a
// confirmation. Each goodbye is flushed by itself, so the three leave as separate sends. Receive
// and Tick must not be called afterwards, because both use the transport.
void Peer::Stop() {
    for (const auto& link : _links) {
        for (int said = 0; said < kGoodbyes && link->stage == Link::Stage::Closing; ++said) {
            link->channel.Hurry();
            link->channel.Send(*_transport, link->id, _tick, {});
            _transport->Flush();
        }
        link->stage = Link::Stage::Closed;
        link->Expire();
    }
    _transport.reset();
}

void Peer::DetachEntities() {
    ForEachEntity([](NetworkEntity& entity) { entity.Detach(); });
    Expire();
}

// Ends everything at once. Messages other than `Close` are thrown away before BeginClosing would
// write them, so the goodbyes carry nothing that still needs the game's objects, except the token
// in `Close`.
void Peer::Abandon() {
    const Network::Scope scope(_network);
    for (const auto& link : _links) {
        std::erase_if(link->outbox, [](const Outgoing& message) { return message.kind != Message::Close; });
    }
    // The qualified name runs this version even if a derived class has its own.
    Peer::BeginClosing();
    Stop();
}

}  // namespace engine::protocol
