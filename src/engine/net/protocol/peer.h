#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/net/network.h"
#include "engine/net/network_event.h"
#include "engine/net/protocol/link.h"

namespace engine::protocol {

/// One run of the layer, from its start to its shutdown: what a server and a client have in common.
///
/// Datagrams are only taken apart while the transport is polled; the game is called afterwards. Any of those calls may
/// shut the layer down, which empties every `Ref` to this peer but frees nothing, so loops here test `isAlive`.
class Peer : public Tracked, TransportListener {
public:
    Peer(Network& network, NetworkConfig config, std::unique_ptr<Transport> transport);
    ~Peer() override;

    virtual bool isServer() const = 0;
    virtual int serverFrame() const = 0;
    virtual const NetworkSession* currentSession() const = 0;
    int tick() const { return _tick; }
    /// Ticks from now to the next one that sends, that one included.
    int ticksToNextSend() const { return sendInterval() - _tick % sendInterval(); }
    int port() const { return _transport->port(); }
    Traffic traffic() const { return _transport->traffic(); }

    bool isConnected() const;
    std::vector<NetworkConnection*> connections() const;

    NetworkEntity* FindEntity(int id) const;
    /// The entity has been detached.
    virtual void Forget(int id);

    void Send(const NetworkEvent& event);
    virtual void OnSceneLoaded(int serial) = 0;

    void Receive();
    void Tick();

    // The steps of a shutdown, in order.
    virtual void BeginClosing();
    bool isDrained() const { return _links.empty(); }
    void Stop();
    void DetachEntities();
    /// In place of them all: says goodbye without calling the game.
    void Abandon();

protected:
    using EventPtr = std::shared_ptr<NetworkEvent>;

    static constexpr std::size_t kMaxEntities = 256;

    struct Entry {
        int id;
        Ref<NetworkEntity> entity;
    };

    /// Entities that `visit` attaches are visited too.
    template <class Visit>
    void ForEachEntity(Visit visit) {
        for (std::size_t index = 0; index < _entities.size(); ++index) {
            if (NetworkEntity* entity = _entities[index].entity.get()) visit(*entity);
        }
    }

    /// Writes "id, block" for a section of a payload; an id of 0 ends the section.
    template <class Write>
    static void WriteEntityBlock(PacketWriter& packet, int id, Write write) {
        packet.WriteNumber(id);
        const std::size_t block = packet.BeginBlock();
        write();
        packet.EndBlock(block);
    }
    /// Steps over the blocks of entities that are not here.
    template <class Read>
    void ReadEntityBlocks(PacketReader& packet, Read read) {
        while (const int id = packet.ReadNumber()) {
            PacketReader block(packet.ReadBlock());
            if (NetworkEntity* entity = FindEntity(id)) read(*entity, block);
            if (!block.isOk()) packet.Fail();
        }
    }

    /// Null, with the reader failed, for what is no event of the schema.
    EventPtr ReadEvent(Link& from, PacketReader& packet, EventReliability reliability);
    static void Post(Link& to, const EventPtr& event);
    /// Raises it in this frame's tick, after the commands.
    void DeliverLater(EventPtr event) { _dueEvents.push_back(std::move(event)); }
    void Deliver(const NetworkEvent& event);

    void WriteToken(PacketWriter& packet, const TokenPtr& token) const { _network.schema().WriteToken(packet, token); }
    TokenPtr ReadToken(PacketReader& packet) const { return _network.schema().ReadToken(packet); }
    Link* FindLink(PeerId id) const;
    /// Of what arrived outside the reliable stream, which is dropped.
    void NoteMalformed(Link& link);

    Network& _network;
    const NetworkConfig _config;
    std::unique_ptr<Transport> _transport;
    std::vector<std::unique_ptr<Link>> _links;
    std::vector<Entry> _entities;  ///< In the order of attaching.
    bool _isClosing = false;

private:
    /// The unreliable events follow whatever these two write and read.
    virtual void WritePayload(Link& link, PacketWriter& packet) = 0;
    virtual void ReadPayload(Link& link, PacketReader& packet, const Channel::Payload& payload) = 0;
    /// For all but `Event` and `Close`. False withdraws the message.
    virtual bool WriteMessage(Link& link, const Outgoing& message, PacketWriter& packet) = 0;
    virtual void HandleMessage(Link& link, Message kind, PacketReader& packet) = 0;
    /// False keeps the message, and all behind it, for a later frame.
    virtual bool MayHandle(Link& link, Bytes message) = 0;
    virtual void HandleUnreliable(Link& link, Bytes event) = 0;
    virtual void Route(const EventPtr& event) = 0;
    /// Called once for each link, outside all calls of the game.
    virtual void OnLinkEnded(Link& link) = 0;
    virtual void BeforeMessages() = 0;
    virtual void AfterMessages() = 0;

    void OnDatagram(PeerId peer, Bytes datagram) final;
    void OnClosed(PeerId peer) final;

    EventPtr TakeEvent(int typeId);
    void HandleMessages(Link& link);
    void HandleClose(Link& link, PacketReader& packet);
    void CheckHealth(Link& link) const;
    void ReportEndedLinks();
    void DeliverDueEvents();
    void WriteOutbox(Link& link);
    void SendPacket(Link& link);
    int CountElapsedTicks();
    int sendInterval() const {
        return std::max(isServer() ? _config.serverSendInterval : _config.clientSendInterval, 1);
    }

    int _tick = 0;
    double _lastRealTime;
    std::vector<std::vector<EventPtr>> _eventPools;  ///< By type id. An event that only its pool holds is free.
    std::vector<EventPtr> _dueEvents;
    PacketWriter _scratch;
};

}  // namespace engine::protocol
