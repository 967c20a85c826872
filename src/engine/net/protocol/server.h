#pragma once

#include "engine/net/protocol/directory.h"
#include "engine/net/protocol/peer.h"

namespace engine::protocol {

/// The authority. Its tick is the server frame, and it trusts nothing that a client sends.
///
/// Its payload is two sections of entity blocks: the properties that have changed since the newest payload which the
/// client has acknowledged, and the latest result for each entity that the client controls. Whichever payload arrives
/// brings the client wholly up to date, so none is ever sent again.
class Server final : public Peer {
public:
    Server(Network& network, NetworkConfig config, std::unique_ptr<Transport> transport);

    bool isServer() const override { return true; }
    int serverFrame() const override { return tick(); }
    const NetworkSession* currentSession() const override { return _publisher.session(); }
    SessionPublisher& publisher() { return _publisher; }

    void Accept(const Endpoint& client, TokenPtr token);
    void Refuse(const Endpoint& client, TokenPtr token);

    void LoadScene(const std::string& name, TokenPtr token);
    void OnSceneLoaded(int serial) override;

    void Attach(NetworkEntity& entity, TokenPtr token);
    void Forget(int id) override;
    /// That connection, if there is one, has gained or lost control.
    void NoteHandOver(const NetworkEntity& entity, NetworkConnection* connection);

    void BeginClosing() override;

private:
    struct Proxy;
    class ClientLink;

    static ClientLink& AsClient(Link& link);
    template <class Visit>
    void ForEachConnected(Visit visit);

    void OnOpened(PeerId peer, const Endpoint& endpoint) override;
    void WritePayload(Link& link, PacketWriter& packet) override;
    void ReadPayload(Link& link, PacketReader& packet, const Channel::Payload& payload) override;
    bool WriteMessage(Link& link, const Outgoing& message, PacketWriter& packet) override;
    void HandleMessage(Link& link, Message kind, PacketReader& packet) override;
    bool MayHandle(Link& link, Bytes message) override;
    void HandleUnreliable(Link& link, Bytes event) override;
    void Route(const EventPtr& event) override;
    void OnLinkEnded(Link& link) override;
    void BeforeMessages() override;
    void AfterMessages() override;

    Link* FindRequest(const Endpoint& client) const;
    void HandleConnect(Link& link, PacketReader& packet);
    void AdmitIfAccepted(Link& link);
    void ShowEntitiesIfLoaded(ClientLink& link);
    void HandleEvent(Link& link, PacketReader& packet, EventReliability reliability);
    void RouteEntityEvent(const EventPtr& event);
    bool WriteEntityMessage(ClientLink& link, const Outgoing& message, PacketWriter& packet);
    void WriteUpdate(const ClientLink& link, Proxy& proxy, PacketWriter& packet) const;

    SessionPublisher _publisher;
    int _lastEntityId = 0;
    int _sceneSerial = 0;  ///< Counts the networked scene loads.
    int _loadedSerial = 0;
    int _sceneKey = 0;
    TokenPtr _sceneToken;
};

}  // namespace engine::protocol
