/*
 * Talks to the session directory over HTTP, for a server that publishes its session and for
 * clients that look for one. The publisher keeps one session and sends it again from Tick at
 * intervals; OnAnswer turns the first answer into the one outcome the owner hears. The finder
 * either asks for one name or polls the whole list, and both share a single call. Tokens travel as
 * hex text inside JSON, written by EncodeToken and read back by DecodeToken.
 */
#include "engine/net/protocol/directory.h"

#include <charconv>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/net/network.h"
#include "engine/net/packet.h"

namespace engine::protocol {
namespace {

// The wait between two listings, counted in calls of KeepListing and not in real time.
constexpr int kRepeatTicks = Network::kFramesPerSecond;
/// The directory forgets a session after five seconds without a word, so this leaves room for one lost refresh.
constexpr int kRefreshTicks = 2 * Network::kFramesPerSecond;
// In seconds, like the other limits here, but timed by the HTTP request itself and not by ticks.
constexpr float kTimeout = 4.0f;

http::Request RequestTo(const std::string& directory, std::string method, std::string_view path) {
    return {.method = std::move(method), .url = fmt::format("http://{}{}", directory, path), .timeout = kTimeout};
}

// The name is escaped, since a space or an `&` in it would otherwise break the query.
std::string SessionPath(std::string_view name) { return "/session?name=" + http::UrlEncode(name); }

// Nothing means success. Status 0 is no HTTP status; it stands for a request that got no answer at
// all.
std::optional<SessionError> ErrorOf(const http::Response& response) {
    if (response.isSuccess()) return std::nullopt;
    switch (response.status) {
        case 0: return SessionError::DirectoryUnreachable;
        case 404: return SessionError::DoesNotExist;
        case 409: return SessionError::NameTaken;
        default: return SessionError::Rejected;
    }
}

void LogFailure(const std::string& directory, const http::Response& response) {
    if (response.status == 0) {
        log::Warning("The session directory at {} cannot be reached: {}", directory, response.error);
    } else {
        log::Warning("The session directory at {} gave no usable answer (status {})", directory, response.status);
    }
}

// Writes two lower-case digits for each byte, so the bytes 10 and 255 become `0aff`.
std::string EncodeToken(Network& network, const TokenPtr& token) {
    PacketWriter packet;
    network.schema().WriteToken(packet, token);
    std::string hex;
    for (const std::uint8_t byte : packet.bytes()) hex += fmt::format("{:02x}", byte);
    return hex;
}

// Reverses EncodeToken: `0aff` gives the bytes 10 and 255. An odd last digit is ignored, and a
// pair that is not hex leaves its byte at zero.
TokenPtr DecodeToken(Network& network, std::string_view hex) {
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        std::from_chars(&hex[2 * index], &hex[2 * index + 1] + 1, bytes[index], 16);
    }
    const Network::Scope scope(network);
    PacketReader packet(bytes);
    return network.schema().ReadToken(packet);
}

/// Nothing unless the answer is a list of sessions. One with no address is on the directory's own machine.
std::optional<std::vector<NetworkSession>> ReadSessions(Network& network, const http::Response& response) {
    if (!response.isSuccess()) return std::nullopt;
    try {
        const Json answer = Json::Parse(response.body);
        std::vector<NetworkSession> sessions;
        for (const Json& entry : answer["sessions"].items()) {
            const std::string& address = entry["address"].AsString();
            const auto endpoint =
                Endpoint::Parse(address.empty() ? response.serverAddress : address, entry["port"].AsInt());
            // An entry whose address cannot be parsed is left out, and the rest of the list still
            // counts.
            if (!endpoint) continue;
            sessions.push_back({entry["name"].AsString(), *endpoint, DecodeToken(network, entry["token"].AsString())});
        }
        return sessions;
    } catch (const DataError&) {
        // A body that is not JSON or lacks the expected fields makes the whole answer unusable,
        // not just one entry.
        return std::nullopt;
    }
}

}  // namespace

SessionPublisher::SessionPublisher(Network& network, std::string directory, std::string key, Outcome onOutcome)
    : _network(network), _directory(std::move(directory)), _key(std::move(key)), _onOutcome(std::move(onOutcome)) {}

// A new name first withdraws the old entry, which would otherwise linger until it expires.
// Clearing `_isConfirmed` makes the next answer raise an outcome again, and the zero count lets
// the next Tick send at once.
void SessionPublisher::Create(std::string name, TokenPtr token) {
    if (_session && _session->name != name) Withdraw();
    _session = {std::move(name), {.port = static_cast<std::uint16_t>(_network.port())}, std::move(token)};
    _isConfirmed = false;
    _ticksToRefresh = 0;
}

// Brings the next refresh forward. `_isConfirmed` is left alone, so a session that is already
// confirmed raises no second outcome.
void SessionPublisher::Update(TokenPtr token) {
    if (!_session) return;
    _session->token = std::move(token);
    _ticksToRefresh = 0;
}

void SessionPublisher::Withdraw() {
    if (!_session) return;
    // A late answer to the pending request must not reach OnAnswer, which reads `_session`.
    _call.Cancel();
    // Nobody waits for the answer to this. It has to be built before the reset, because Authorized
    // takes the name from the session.
    if (!_directory.empty()) http::Send(Authorized("DELETE"));
    _session.reset();
}

http::Request SessionPublisher::Authorized(std::string method) const {
    http::Request request = RequestTo(_directory, std::move(method), SessionPath(_session->name));
    request.headers = {{"Authorization", "Bearer " + _key}, {"Content-Type", "application/json"}};
    return request;
}

void SessionPublisher::Tick() {
    // The count stands still while a request is under way, so the interval really runs from the
    // answer, and requests never overlap.
    if (!_session || _call.isPending() || --_ticksToRefresh > 0) return;
    _ticksToRefresh = kRefreshTicks;
    if (_directory.empty()) return OnAnswer({.status = 200});  // It is then known only to those who connect directly.

    Json entry;
    entry.Set("port", _session->endpoint.port);
    entry.Set("token", EncodeToken(_network, _session->token));
    http::Request request = Authorized("PUT");
    request.body = entry.Dump();
    _call = http::Send(std::move(request), this, [this](const http::Response& response) { OnAnswer(response); });
}

// Only the first request decides. A refresh that fails later is tried again: the match needs no directory.
void SessionPublisher::OnAnswer(const http::Response& response) {
    const std::optional<SessionError> error = ErrorOf(response);
    // A first request that fails is always logged; among refreshes, only the first failure in a
    // row is.
    if (error && (!_isConfirmed || !_isFailing)) LogFailure(_directory, response);
    _isFailing = error.has_value();
    if (std::exchange(_isConfirmed, true)) return;

    // The copy outlives the reset below and whatever the callback does to the publisher. All state
    // is settled before the callback, which may call Create again.
    const NetworkSession session = *_session;
    if (error) _session.reset();
    _onOutcome(session, error);
}

// `onFound` gets either the one session found or a session with only the name filled in, plus the
// error.
void SessionFinder::Find(std::string name, Found onFound) {
    Cancel();
    const http::Request request = RequestTo(_directory, "GET", SessionPath(name));
    _call = http::Send(request, this, [this, name, onFound](const http::Response& response) {
        const auto sessions = ReadSessions(_network, response);
        // Anything but exactly one session counts as a failure, even with a success status: an
        // empty list then gives `Rejected`.
        if (sessions && sessions->size() == 1) return onFound(sessions->front(), std::nullopt);

        const SessionError error = ErrorOf(response).value_or(SessionError::Rejected);
        // A name that does not exist is an ordinary answer, so it is not logged.
        if (error != SessionError::DoesNotExist) LogFailure(_directory, response);
        onFound({name}, error);
    });
}

void SessionFinder::KeepListing(const Listed& onListed, const Failed& onFailed) {
    // The count starts at zero, so the first call asks at once. Later it only runs while no
    // request is pending.
    if (_directory.empty() || _call.isPending() || --_ticksToList > 0) return;
    _ticksToList = kRepeatTicks;
    // Copies both callbacks, because the references end with this call and the answer comes later.
    const auto answered = [this, onListed, onFailed](const http::Response& response) {
        auto sessions = ReadSessions(_network, response);
        if (sessions) {
            _isFailing = false;
            return onListed(std::move(*sessions));
        }
        // Later failures in the row stay silent until a usable list clears the flag.
        if (std::exchange(_isFailing, true)) return;
        LogFailure(_directory, response);
        onFailed(ErrorOf(response).value_or(SessionError::Rejected));
    };
    _call = http::Send(RequestTo(_directory, "GET", "/sessions"), this, answered);
}

}  // namespace engine::protocol
