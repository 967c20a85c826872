/*
 * Keeps a short-lived list of rooms and where their servers can be reached, in memory only.
 * Publishers put an entry under a key of their own and must repeat that before it expires; clients
 * look up one name or list them all. Each request takes the mutex, drops expired entries and then
 * runs its handler, so Publish, Withdraw and List see only live entries and must not lock again.
 */
#include "hosting/session_directory.h"

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "hosting/small_service.h"

namespace kestrelfall {
namespace {

using engine::Json;

// Unscoped, so that the values convert to the int that the handlers return.
enum Status {
    Ok = 200,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    Conflict = 409,
    Full = 503
};

constexpr std::size_t kMaxEntries = 1024;
constexpr std::size_t kMaxNameBytes = 128;
constexpr std::size_t kMaxTokenDigits = 8192;

/// A name that JSON cannot carry would spoil the list for everybody.
bool IsUsableName(const std::string& name) {
    // The name must come back unchanged from being written and parsed.
    return !name.empty() && name.size() <= kMaxNameBytes && Json::Parse(Json(name).Dump()).AsString() == name;
}

bool IsUsableToken(const std::string& token) {
    // An empty token passes, and so does an odd number of digits; capitals do not.
    return token.size() <= kMaxTokenDigits && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

SessionDirectory::SessionDirectory(const std::string& address, std::function<Time()> now,
                                   std::size_t connectionsPerAddress)
    : _now(std::move(now)), _server(SmallServiceOptions(address, connectionsPerAddress), MakeRouter()) {}

http::Router SessionDirectory::MakeRouter() {
    http::Router router;
    const auto route = [this](auto serve) {
        return [this, serve](const http::Request& request) {
            const std::lock_guard lock(_mutex);
            // No timer does this: an old entry stays in memory until the next request. One exactly
            // 5 seconds old is still kept.
            std::erase_if(_entries,
                          [now = _now()](const auto& named) { return now - named.second.refreshed > kLifetime; });
            http::Response response{.contentType = {}};
            try {
                // The handler's return value becomes the status, and a DataError, such as from a
                // body that is not JSON, becomes 400. The content type stays empty unless List
                // sets it.
                response.status = serve(request, response);
            } catch (const engine::DataError&) {
                response.status = BadRequest;
            }
            return response;
        };
    };
    router.Add("/session", {"PUT", "DELETE", "GET"}, route([this](const http::Request& request, auto& response) {
                   if (request.method == "PUT") return Publish(request);
                   return request.method == "DELETE" ? Withdraw(request) : List(request, response);
               }));
    router.Add("/sessions", {"GET"},
               route([this](const auto& request, auto& response) { return List(request, response); }));
    return router;
}

// Asks for no key, since the caller is in this process. An unknown name changes nothing.
void SessionDirectory::Remove(const std::string& name) {
    const std::lock_guard lock(_mutex);
    _entries.erase(name);
}

int SessionDirectory::Publish(const http::Request& request) {
    const std::string key(BearerTokenOf(request));
    if (key.empty()) return Unauthorized;
    const std::string name = request.Parameter("name");
    const Json body = Json::Parse(request.body);
    const std::int64_t port = body["port"].AsInt();
    const std::string& token = body["token"].AsString();
    if (!IsUsableName(name) || !IsUsableToken(token) || port < 1 || port > 0xffff) return BadRequest;

    const auto existing = _entries.find(name);
    // Only a new name can find the directory full; at 1024 entries the present ones can still be
    // refreshed.
    if (existing == _entries.end() && _entries.size() == kMaxEntries) return Full;
    // The first key holds the name until the entry is withdrawn, removed or expired; after that
    // any key may take it.
    if (existing != _entries.end() && !http::IsSameSecret(existing->second.key, key)) return Conflict;

    // This machine reaches a server on loopback; elsewhere it is reached where it published from.
    const bool isLocal = request.peer.starts_with("127.");
    // Publishing and refreshing are the same step: the whole entry is replaced, so a changed port
    // or token takes effect at once and the 5 seconds start anew.
    _entries[name] = {key, isLocal ? "" : request.peer, static_cast<int>(port), token, _now()};
    return Ok;
}

int SessionDirectory::Withdraw(const http::Request& request) {
    const auto existing = _entries.find(request.Parameter("name"));
    if (existing == _entries.end()) return NotFound;
    // A request without a key fails here too, because Publish stores no empty key.
    if (!http::IsSameSecret(existing->second.key, BearerTokenOf(request))) return Forbidden;
    _entries.erase(existing);
    return Ok;
}

int SessionDirectory::List(const http::Request& request, http::Response& response) {
    const bool wantsAll = request.path == "/sessions";
    const std::string wanted = request.Parameter("name");
    Json::Array sessions;
    for (const auto& [name, entry] : _entries) {
        if (!wantsAll && name != wanted) continue;
        // The publisher's key is left out, as whoever has it could replace or withdraw the entry.
        sessions.emplace_back(
            Json::Object{{"name", name}, {"address", entry.address}, {"port", entry.port}, {"token", entry.token}});
    }
    // A single name that is not there is a 404, while an empty directory still answers /sessions
    // with an empty list and 200.
    if (!wantsAll && sessions.empty()) return NotFound;
    response.contentType = "application/json";
    response.body = Json(Json::Object{{"sessions", std::move(sessions)}}).Dump();
    return Ok;
}

}  // namespace kestrelfall
