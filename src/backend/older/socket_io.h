#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backend/older/older_api_records.h"
#include "engine/core/event.h"
#include "engine/core/json.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// What a socket event brings: its name, and its payload as the protocol carries it, a JSON array of the name and the
/// event's arguments.
struct SocketPacket {
    std::string eventName;
    engine::Json payload = engine::Json(engine::Json::Array{});

    /// The payload as text.
    std::string PayloadText() const { return payload.Dump(); }
};

struct SocketError {
    static constexpr int kInternal = 4;          ///< Inside the client, such as a broken packet.
    static constexpr int kHandlerException = 5;  ///< An event handler threw.
    static constexpr int kServer = 0;            ///< Anything the server or the network did.

    int code = kServer;
    std::string message;
};

/// Where the connection stands.
enum class SocketManagerState { Initial, Opening, Open, Reconnecting, Closed };

using SocketCallback = std::function<void(const SocketPacket&)>;

class SocketManager;

/// A connection to the older backend's socket server, in its "/user" namespace, over long polling. Events go to the
/// handlers of `callbackSocketDictionary` by name; the connection's own are "connect", "disconnect", "error",
/// "connecting", "reconnect", "reconnecting", "reconnect_attempt" and "reconnect_failed".
class SocketIO : public engine::Component {
public:
    static constexpr const char* kNamespace = "/user";

    /// The socket server's address, such as "http://127.0.0.1:3000"; the path "/socket.io/" follows it.
    std::string socketUrl;
    std::map<std::string, SocketCallback> callbackSocketDictionary;

    SocketIO();
    ~SocketIO() override;

    void OnFrame() override;
    void OnDestroy() override;

    /// Opens the connection, which hands the session token and the device id to the server with its handshake.
    void ConnectToSocket(const std::string& device_id, const std::string& session_token,
                         std::map<std::string, SocketCallback> callbacks);
    /// One event with `data` as its one argument; the server's acknowledgement is logged.
    virtual void EmitMessage(const engine::Json& data, const std::string& channel);
    void ReconnectSocket();
    void DisconnectSocket();
    SocketManagerState GetSocketState() const;
    bool IsSocketOpen() const;

    virtual void OnConnecting(const SocketPacket&) {}
    virtual void OnServerConnect(const SocketPacket&) {}
    virtual void OnServerDisconnect(const SocketPacket&) {}
    virtual void OnError(const SocketError& error);
    virtual void OnReconnect(const SocketPacket&);
    virtual void OnReconnecting(const SocketPacket&);
    virtual void OnReconnectAttempt(const SocketPacket&);
    virtual void OnReconnectFailed(const SocketPacket&);

    /// The error that an "error" event stands for.
    static SocketError ErrorOf(const SocketPacket& packet);

private:
    std::unique_ptr<SocketManager> _manager;
};

/// The older backend's matchmaking over the socket, and what its server says.
class SocketHandler : public SocketIO {
public:
    engine::Event<> OnDisconnected;
    engine::Event<const MatchmakingAPIResult&> OnSuccessMatchmakingResult;
    engine::Event<const std::string&> OnFailMatchmakingResult;
    engine::Event<const std::string&> OnErrorReceived;
    /// The payload, and two flags that the handlers read as they please.
    engine::Event<const std::string&, bool, bool> OnVorqErrorReceived;

    void OnCreate() override;

    void RequestMatchmaking();
    void CancelMatchmaking();
    void OnMatchmakingFailure(const std::string& text);

    void OnConnecting(const SocketPacket& packet) override;
    void OnServerConnect(const SocketPacket& packet) override;
    void OnServerDisconnect(const SocketPacket& packet) override;

private:
    void OnErrorPacket(const SocketPacket& packet);
    void OnVorqError(const SocketPacket& packet);
    void OnCcuReceived(const SocketPacket&) {}
    void OnMatchmakingRequestDone(const SocketPacket& packet);
};

}  // namespace kestrelfall
