#include "hosting/session_directory.h"

#include <httplib.h>

#include "engine/core/data_error.h"
#include "engine/core/json.h"

namespace kestrelfall {
namespace {

using engine::Json;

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
    return !name.empty() && name.size() <= kMaxNameBytes && Json::Parse(Json(name).Dump()).AsString() == name;
}

bool IsUsableToken(const std::string& token) {
    return token.size() <= kMaxTokenDigits && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

SessionDirectory::SessionDirectory(const std::string& address, std::function<Time()> now)
    : _now(std::move(now)), _service(address, [this](httplib::Server& server) { AddRoutes(server); }) {}

void SessionDirectory::AddRoutes(httplib::Server& server) {
    const auto route = [this](auto handler) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(_mutex);
            std::erase_if(_entries,
                          [now = _now()](const auto& named) { return now - named.second.refreshed > kLifetime; });
            try {
                response.status = (this->*handler)(request, response);
            } catch (const engine::DataError&) {
                response.status = BadRequest;
            }
        };
    };
    server.Put("/session", route(&SessionDirectory::Publish));
    server.Delete("/session", route(&SessionDirectory::Withdraw));
    server.Get("/sessions?", route(&SessionDirectory::List));
}

void SessionDirectory::Remove(const std::string& name) {
    const std::lock_guard lock(_mutex);
    _entries.erase(name);
}

int SessionDirectory::Publish(const httplib::Request& request, httplib::Response&) {
    const std::string key = BearerTokenOf(request);
    if (key.empty()) return Unauthorized;
    const std::string name = request.get_param_value("name");
    const Json body = Json::Parse(request.body);
    const std::int64_t port = body["port"].AsInt();
    const std::string& token = body["token"].AsString();
    if (!IsUsableName(name) || !IsUsableToken(token) || port < 1 || port > 0xffff) return BadRequest;

    const auto existing = _entries.find(name);
    if (existing == _entries.end() && _entries.size() == kMaxEntries) return Full;
    if (existing != _entries.end() && !IsSameSecret(existing->second.key, key)) return Conflict;

    const bool isLocal = request.remote_addr.starts_with("127.") || request.remote_addr == request.local_addr;
    _entries[name] = {key, isLocal ? "" : request.remote_addr, static_cast<int>(port), token, _now()};
    return Ok;
}

int SessionDirectory::Withdraw(const httplib::Request& request, httplib::Response&) {
    const auto existing = _entries.find(request.get_param_value("name"));
    if (existing == _entries.end()) return NotFound;
    if (!IsSameSecret(existing->second.key, BearerTokenOf(request))) return Forbidden;
    _entries.erase(existing);
    return Ok;
}

int SessionDirectory::List(const httplib::Request& request, httplib::Response& response) {
    const bool wantsAll = request.path == "/sessions";
    const std::string wanted = request.get_param_value("name");
    Json::Array sessions;
    for (const auto& [name, entry] : _entries) {
        if (!wantsAll && name != wanted) continue;
        sessions.emplace_back(
            Json::Object{{"name", name}, {"address", entry.address}, {"port", entry.port}, {"token", entry.token}});
    }
    if (!wantsAll && sessions.empty()) return NotFound;
    response.set_content(Json(Json::Object{{"sessions", std::move(sessions)}}).Dump(), "application/json");
    return Ok;
}

}  // namespace kestrelfall
