#pragma once

#include <map>
#include <optional>

#include "engine/net/protocol/directory.h"
#include "engine/net/protocol/peer.h"
#include "engine/net/protocol/server_clock.h"

namespace engine::protocol {

/// A mirror of one server. Its payload is the number of messages that it has handled, and a section with the commands
/// of each entity that it controls.
class Client final : public Peer {
public:
    Client(Network& network, NetworkConfig config, std::unique_ptr<Transport> transport);

    bool isServer() const override { return false; }
    int serverFrame() const override { return static_cast<int>(std::lround(_clock.frame())); }
    const NetworkSession* currentSession() const override { return _session && isConnected() ? &*_session : nullptr; }
    const std::vector<NetworkSession>& sessions() const { return _sessions; }
    /// In ticks; 0 without a connection.
    float roundTrip() const { return _server && isConnected() ? _server->channel.roundTrip() : 0.0f; }

    void Join(std::string name, TokenPtr token);
    void Connect(const Endpoint& server, TokenPtr token);

    void AllowSceneLoad();
    void OnSceneLoaded(int serial) override;

    void BeginClosing() override;

private:
    struct HeldScene {
        std::string name;
        TokenPtr token;
        int serial;
    };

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

    /// False when there is a connection, or a shutdown, that must not be disturbed.
    bool GiveUpAttempt();
    void HandleAccepted(Link& link, PacketReader& packet);
    void HandleLoadScene(PacketReader& packet);
    void HandleCreate(PacketReader& packet);
    void HandleControl(PacketReader& packet);
    void HandleDestroy(PacketReader& packet);
    const NetworkEntity* FindTemplate(int prefabId);
    void LoadHeldScene();

    SessionFinder _finder;
    std::vector<NetworkSession> _sessions;
    std::optional<NetworkSession> _session;
    bool _isLookingUp = false;
    Ref<Link> _server;  ///< The current attempt, or the connection. Other links are attempts that were given up.

    ServerClock _clock;
    int _serverSendInterval = 1;
    std::optional<int> _arrivedFrame;  ///< Of the newest update in this tick.

    std::optional<HeldScene> _heldScene;
    bool _mayLoadScene = false;
    bool _hasJustCreated = false;
    std::map<int, Ref<const NetworkEntity>> _templates;
};

}  // namespace engine::protocol
