#include "backend/older/socket_io.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "engine/core/data_error.h"
#include "engine/core/json_mask.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/http/http.h"
#include "netmatch/api_method.h"

namespace kestrelfall {

namespace http = engine::http;
using engine::Json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

/// Between the packets of one long-polling body.
constexpr char kRecordSeparator = '\x1e';
constexpr std::array<std::string_view, 3> kSecretMembers{"password", "token", "session_token"};

SocketPacket Packet(std::string eventName, Json argument = {}) {
    SocketPacket packet{.eventName = std::move(eventName)};
    packet.payload.Append(packet.eventName);
    if (!argument.isNull()) packet.payload.Append(std::move(argument));
    return packet;
}

}  // namespace

/// Speaks the socket protocol over long polling: one poll waits for the server at a time, and what the client says
/// goes in one post at a time. It reconnects on its own after a lost connection, a few times, further and further
/// apart.
class SocketManager {
public:
    struct Options {
        std::string url;
        std::vector<http::Field> query;  ///< Sent with the handshake and every poll.
        int reconnectionAttempts = 5;
        std::chrono::milliseconds reconnectionDelay = 500ms;
        std::chrono::milliseconds reconnectionDelayMax = 4s;
    };

    SocketManager(Options options, std::function<void(const SocketPacket&)> dispatch)
        : _options(std::move(options)), _dispatch(std::move(dispatch)) {}

    SocketManagerState state() const { return _state; }
    bool isNamespaceOpen() const { return _isNamespaceOpen; }

    void Open() {
        if (_state == SocketManagerState::Opening || _state == SocketManagerState::Open) return;
        _state = SocketManagerState::Opening;
        _attempt = 0;
        _dispatch(Packet("connecting"));
        Handshake();
    }

    /// Says goodbye when connected, and stays closed.
    void Close() {
        if (_state == SocketManagerState::Closed || _state == SocketManagerState::Initial) return;
        const bool wasOpen = std::exchange(_isNamespaceOpen, false);
        if (_state == SocketManagerState::Open) {
            Queue(fmt::format("41{},", SocketIO::kNamespace));
            Queue("1");
        }
        EndSession();
        _state = SocketManagerState::Closed;
        if (wasOpen) _dispatch(Packet("disconnect", "io client disconnect"));
    }

    void Emit(const std::string& event, const Json& data, std::function<void(const Json&)> acknowledge) {
        if (!_isNamespaceOpen) {
            engine::log::Warning("The socket is not connected: \"{}\" is not sent", event);
            return;
        }
        const int id = _nextAck++;
        _acknowledgements.emplace(id, std::move(acknowledge));
        Queue(fmt::format("42{},{}{}", SocketIO::kNamespace, id, Json(Json::Array{Json(event), data}).Dump()));
    }

    /// The clocks of the connection, once a frame.
    void Update() {
        const Clock::time_point now = Clock::now();
        if (_state == SocketManagerState::Open && now - _lastHeard > _pingInterval + _pingTimeout) {
            return Lose("ping timeout");
        }
        if (_state == SocketManagerState::Reconnecting && !_pending && now >= _nextAttempt) Attempt();
    }

private:
    std::string Url(bool withSession) const {
        std::string url = fmt::format("{}/socket.io/?EIO=4&transport=polling&t={}", _options.url, _requests);
        for (const auto& [name, value] : _options.query) url += fmt::format("&{}={}", name, http::UrlEncode(value));
        if (withSession) url += "&sid=" + http::UrlEncode(_sid);
        return url;
    }

    /// Each answer belongs to one session: a late one of an earlier session is dropped.
    template <class Function>
    void Send(http::Request request, Function onDone) {
        ++_requests;
        request.headers.emplace_back("Accept", "*/*");
        http::Send(
            std::move(request), nullptr,
            [life = std::weak_ptr<int>(_life), session = _session, this, onDone](const http::Response& response) {
                if (life.expired() || session != _session) return;
                onDone(response);
            });
    }

    void Handshake() {
        ++_session;
        _pending = true;
        Send({.url = Url(false), .timeout = 20.0f}, [this](const http::Response& response) {
            _pending = false;
            std::optional<Json> open;
            if (response.status == 200 && response.body.starts_with('0')) {
                try {
                    open = Json::Parse(
                        std::string_view(response.body).substr(1, response.body.find(kRecordSeparator) - 1));
                } catch (const engine::DataError&) {
                }
            }
            if (!open || !(*open)["sid"].isString()) {
                const std::string why = response.status == 0 ? response.error : fmt::format("HTTP {}", response.status);
                if (_state == SocketManagerState::Opening) _dispatch(Packet("error", "The handshake failed: " + why));
                return Retry();
            }
            _sid = (*open)["sid"].AsString();
            _pingInterval = std::chrono::milliseconds(
                (*open)["pingInterval"].isNumber() ? (*open)["pingInterval"].AsInt() : 25'000);
            _pingTimeout =
                std::chrono::milliseconds((*open)["pingTimeout"].isNumber() ? (*open)["pingTimeout"].AsInt() : 20'000);
            _lastHeard = Clock::now();
            _state = SocketManagerState::Open;
            Queue(fmt::format("40{},", SocketIO::kNamespace));
            Poll();
        });
    }

    void Poll() {
        const float timeout = std::chrono::duration<float>(_pingInterval + _pingTimeout).count() + 5.0f;
        Send({.url = Url(true), .timeout = timeout}, [this](const http::Response& response) {
            if (response.status != 200) return Lose(response.status == 0 ? response.error : "transport error");
            _lastHeard = Clock::now();
            for (const std::string_view packet : engine::text::Split(response.body, kRecordSeparator)) {
                Receive(packet);
                if (_state != SocketManagerState::Open) return;
            }
            Poll();
        });
    }

    void Queue(std::string packet) {
        _outbox.push_back(std::move(packet));
        Flush();
    }

    void Flush() {
        if (_isPosting || _outbox.empty() || _state != SocketManagerState::Open) return;
        std::string body;
        for (const std::string& packet : _outbox) (body.empty() ? body : body += kRecordSeparator) += packet;
        _outbox.clear();
        _isPosting = true;
        http::Request post{.method = "POST", .url = Url(true), .body = std::move(body)};
        post.headers.emplace_back("Content-Type", "text/plain;charset=UTF-8");
        Send(std::move(post), [this](const http::Response& response) {
            _isPosting = false;
            if (response.status != 200) return Lose(response.status == 0 ? response.error : "transport error");
            Flush();
        });
    }

    void Receive(std::string_view packet) {
        if (packet.empty()) return;
        switch (packet[0]) {
            case '1': return Lose("transport close");
            case '2': return Queue("3");
            case '4': return ReceiveMessage(packet.substr(1));
            default: return;  // The open packet again, a pong or a no-op.
        }
    }

    void ReceiveMessage(std::string_view message) {
        if (message.empty()) return;
        const char type = message[0];
        message.remove_prefix(1);
        std::string_view space = "/";
        if (message.starts_with('/')) {
            const std::size_t comma = message.find(',');
            space = message.substr(0, comma);
            message.remove_prefix(comma == std::string_view::npos ? message.size() : comma + 1);
        }
        if (space != SocketIO::kNamespace) return;
        std::optional<int> ack;
        std::size_t digits = 0;
        while (digits < message.size() && digits < 9 && message[digits] >= '0' && message[digits] <= '9') ++digits;
        if (digits > 0) ack = *engine::text::ParseInt(message.substr(0, digits));
        message.remove_prefix(digits);

        Json data;
        try {
            if (!message.empty()) data = Json::Parse(message);
        } catch (const engine::DataError& error) {
            return _dispatch(
                Packet("error", Json(Json::Object{{"code", SocketError::kInternal},
                                                  {"message", fmt::format("A broken packet: {}", error.what())}})));
        }
        switch (type) {
            case '0':
                _isNamespaceOpen = true;
                if (std::exchange(_isReconnecting, false)) _dispatch(Packet("reconnect", _attempt));
                _attempt = 0;
                return _dispatch(Packet("connect"));
            case '1':
                _isNamespaceOpen = false;
                EndSession();
                _state = SocketManagerState::Closed;
                return _dispatch(Packet("disconnect", "io server disconnect"));
            case '2':
                if (!data.isArray() || data.items().empty() || !data.items()[0].isString()) return;
                return _dispatch(SocketPacket{.eventName = data.items()[0].AsString(), .payload = std::move(data)});
            case '3':
                if (ack) {
                    if (const auto found = _acknowledgements.find(*ack); found != _acknowledgements.end()) {
                        auto acknowledge = std::move(found->second);
                        _acknowledgements.erase(found);
                        if (acknowledge) acknowledge(data);
                    }
                }
                return;
            case '4':
                EndSession();
                _state = SocketManagerState::Closed;
                return _dispatch(Packet("error", data));
            default:
                return _dispatch(
                    Packet("error", Json(Json::Object{{"code", SocketError::kInternal},
                                                      {"message", "A packet of a kind this client does not read"}})));
        }
    }

    void Lose(const std::string& reason) {
        const bool wasOpen = std::exchange(_isNamespaceOpen, false);
        EndSession();
        if (wasOpen) _dispatch(Packet("disconnect", reason));
        if (_state == SocketManagerState::Closed) return;  // A handler closed it.
        _state = SocketManagerState::Reconnecting;
        _isReconnecting = true;
        Schedule();
    }

    void Retry() {
        _state = SocketManagerState::Reconnecting;
        _isReconnecting = true;
        Schedule();
    }

    void Schedule() {
        const auto delay =
            std::min(_options.reconnectionDelay * (1 << std::min(_attempt, 10)), _options.reconnectionDelayMax);
        _nextAttempt = Clock::now() + delay;
    }

    void Attempt() {
        if (++_attempt > _options.reconnectionAttempts) {
            _state = SocketManagerState::Closed;
            _isReconnecting = false;
            return _dispatch(Packet("reconnect_failed"));
        }
        _dispatch(Packet("reconnect_attempt", _attempt));
        if (_state != SocketManagerState::Reconnecting) return;
        _dispatch(Packet("reconnecting", _attempt));
        if (_state == SocketManagerState::Reconnecting) Handshake();
    }

    /// What an earlier session sent or asked for is forgotten; what it still had to say goes out in one last post.
    void EndSession() {
        ++_session;
        _isPosting = false;
        _pending = false;
        _acknowledgements.clear();
        if (!_outbox.empty() && !_sid.empty()) {
            std::string body;
            for (const std::string& packet : _outbox) (body.empty() ? body : body += kRecordSeparator) += packet;
            http::Request post{.method = "POST", .url = Url(true), .body = std::move(body)};
            post.headers.emplace_back("Content-Type", "text/plain;charset=UTF-8");
            http::Send(std::move(post));
        }
        _outbox.clear();
        _sid.clear();
    }

    Options _options;
    std::function<void(const SocketPacket&)> _dispatch;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    SocketManagerState _state = SocketManagerState::Initial;
    int _session = 0;
    int _requests = 0;
    std::string _sid;
    bool _isNamespaceOpen = false;
    bool _isReconnecting = false;
    bool _isPosting = false;
    bool _pending = false;
    int _attempt = 0;
    int _nextAck = 0;
    std::map<int, std::function<void(const Json&)>> _acknowledgements;
    std::vector<std::string> _outbox;
    std::chrono::milliseconds _pingInterval = 25s;
    std::chrono::milliseconds _pingTimeout = 20s;
    Clock::time_point _lastHeard;
    Clock::time_point _nextAttempt;
};

ENGINE_TYPE(SocketIO, engine::Component) { ENGINE_FIELDS(socketUrl); }
ENGINE_TYPE(SocketHandler, SocketIO) {}

SocketIO::SocketIO() = default;
SocketIO::~SocketIO() = default;

void SocketIO::OnFrame() {
    if (_manager) _manager->Update();
}

void SocketIO::OnDestroy() { DisconnectSocket(); }

void SocketIO::ConnectToSocket(const std::string& device_id, const std::string& session_token,
                               std::map<std::string, SocketCallback> callbacks) {
    callbackSocketDictionary = std::move(callbacks);
    if (socketUrl.empty()) {
        engine::log::Error("The older backend's socket has no address");
        return;
    }
    SocketManager::Options options{.url = socketUrl,
                                   .query = {{"session_token", session_token}, {"device_id", device_id}}};
    // Each event finds its handler in the dictionary by name as it comes, so what the dictionary holds then answers.
    _manager = std::make_unique<SocketManager>(std::move(options), [this](const SocketPacket& packet) {
        const auto found = callbackSocketDictionary.find(packet.eventName);
        if (found == callbackSocketDictionary.end() || !found->second) return;
        try {
            found->second(packet);
        } catch (const std::exception& exception) {
            OnError({SocketError::kHandlerException, exception.what()});
        }
    });
    _manager->Open();
}

void SocketIO::EmitMessage(const engine::Json& data, const std::string& channel) {
    if (!_manager) return;
    _manager->Emit(channel, data, [](const Json& acknowledgement) {
        const Json first =
            acknowledgement.isArray() && !acknowledgement.items().empty() ? acknowledgement.items()[0] : Json();
        engine::log::Info("Finish emit {}", first.Dump());
    });
}

void SocketIO::ReconnectSocket() {
    if (_manager) _manager->Open();
}

void SocketIO::DisconnectSocket() {
    if (_manager && _manager->state() == SocketManagerState::Open) _manager->Close();
}

SocketManagerState SocketIO::GetSocketState() const {
    return _manager ? _manager->state() : SocketManagerState::Initial;
}

bool SocketIO::IsSocketOpen() const { return _manager && _manager->isNamespaceOpen(); }

SocketError SocketIO::ErrorOf(const SocketPacket& packet) {
    const Json::Array& items = packet.payload.items();
    const Json cause = items.size() > 1 ? items[1] : Json();
    if (cause.isString()) return {SocketError::kServer, cause.AsString()};
    const int code = cause["code"].isNumber() ? static_cast<int>(cause["code"].AsInt()) : SocketError::kServer;
    const std::string message = cause["message"].isString() ? cause["message"].AsString() : cause.Dump();
    return {code, message};
}

void SocketIO::OnError(const SocketError& error) {
    const char* kind = error.code == SocketError::kInternal           ? "Internal error! : "
                       : error.code == SocketError::kHandlerException ? "Exception is an event handler! : "
                                                                      : "Server error! : ";
    engine::log::Warning("{}{}", kind, engine::text::Quoted(error.message, 200));
}

void SocketIO::OnReconnect(const SocketPacket&) { engine::log::Info("Reconnect IO"); }
void SocketIO::OnReconnecting(const SocketPacket& packet) {
    engine::log::Info("Reconnecting IO : {}", packet.PayloadText());
}
void SocketIO::OnReconnectAttempt(const SocketPacket&) { engine::log::Info("ReconnectAttempt IO"); }
void SocketIO::OnReconnectFailed(const SocketPacket&) { engine::log::Info("ReconnectFailed IO"); }

void SocketHandler::OnCreate() {
    const auto to = [this](void (SocketHandler::*handler)(const SocketPacket&)) {
        return [this, handler](const SocketPacket& packet) { (this->*handler)(packet); };
    };
    callbackSocketDictionary = {
        {"connect", to(&SocketHandler::OnServerConnect)},
        {"disconnect", to(&SocketHandler::OnServerDisconnect)},
        {"error", to(&SocketHandler::OnErrorPacket)},
        {"vorq_error", to(&SocketHandler::OnVorqError)},
        {"reconnect", to(&SocketHandler::OnReconnect)},
        {"connecting", to(&SocketHandler::OnConnecting)},
        {"reconnecting", to(&SocketHandler::OnReconnecting)},
        {"reconnect_attempt", to(&SocketHandler::OnReconnectAttempt)},
        {"reconnect_failed", to(&SocketHandler::OnReconnectFailed)},
        {"nsp_message", to(&SocketHandler::OnCcuReceived)},
        {"ccu", to(&SocketHandler::OnCcuReceived)},
        {"connected_device", to(&SocketHandler::OnCcuReceived)},
        {"matchmaking", to(&SocketHandler::OnMatchmakingRequestDone)},
    };
}

void SocketHandler::RequestMatchmaking() {
    EmitMessage(Json(Json::Object{{"action", "Join"}, {"game_mode", "captured"}, {"data", Json()}}), "matchmaking");
}

void SocketHandler::CancelMatchmaking() { EmitMessage(Json(Json::Object{{"action", "Cancel"}}), "matchmaking"); }

void SocketHandler::OnMatchmakingFailure(const std::string& text) { OnFailMatchmakingResult.Raise(text); }

void SocketHandler::OnConnecting(const SocketPacket& packet) {
    engine::log::Info("On connecting socket : {}", packet.PayloadText());
}

void SocketHandler::OnServerConnect(const SocketPacket&) { engine::log::Info("On socket connected."); }

void SocketHandler::OnServerDisconnect(const SocketPacket&) {
    engine::log::Info("On socket disconnected.");
    OnDisconnected.Raise();
}

void SocketHandler::OnErrorPacket(const SocketPacket& packet) {
    OnError(ErrorOf(packet));
    OnErrorReceived.Raise(packet.PayloadText());
    engine::log::Info("Error received socket : {}", packet.PayloadText());
}

void SocketHandler::OnVorqError(const SocketPacket& packet) {
    OnVorqErrorReceived.Raise(packet.PayloadText(), true, false);
    engine::log::Info("Error received socket : {}", packet.PayloadText());
}

void SocketHandler::OnMatchmakingRequestDone(const SocketPacket& packet) {
    const std::string text = packet.PayloadText();
    engine::log::Info("OnMatchmakingRequestDone: Packet - {}", engine::MaskJsonMembers(text, kSecretMembers));
    const Json::Array& items = packet.payload.items();
    MatchmakingAPIResult result;
    if (items.size() > 1 && items[1].isObject()) {
        if (auto read = JsonSerializesation::JsonDeserialize<MatchmakingAPIResult>(items[1].Dump())) result = *read;
    }
    OnSuccessMatchmakingResult.Raise(result);
}

}  // namespace kestrelfall
