#include "hosting/http_service.h"

#include <fmt/core.h>
#include <httplib.h>

#include "engine/core/data_error.h"
#include "engine/core/text.h"

namespace kestrelfall {
namespace {

constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kMaxAuthorizationBytes = 128;
constexpr int kPatienceSeconds = 2;

// The library's own choice lets a second process listen on the same port and take half of the requests.
void AllowOnlyRestarts(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

HttpService::HttpService(const std::string& address, const std::function<void(httplib::Server&)>& addRoutes)
    : _server(std::make_unique<httplib::Server>()) {
    const std::vector<std::string_view> parts = engine::text::Split(address, ':');
    int port = parts.size() == 2 ? engine::text::ParseInt(parts[1]).value_or(-1) : -1;
    if (port < 0 || port > 0xffff || parts[0].empty()) {
        throw engine::DataError(fmt::format("\"{}\" is not an address of the form HOST:PORT", address));
    }

    _server->set_address_family(AF_INET);  // The match itself has no IPv6.
    _server->set_socket_options(AllowOnlyRestarts);
    _server->set_tcp_nodelay(true);
    _server->set_payload_max_length(kMaxRequestBytes);
    // A connection holds one of a few threads for as long as it is open.
    _server->set_keep_alive_max_count(1);
    _server->set_keep_alive_timeout(kPatienceSeconds);
    _server->set_read_timeout(kPatienceSeconds);
    addRoutes(*_server);

    const std::string host(parts[0]);
    if (port == 0) {
        port = _server->bind_to_any_port(host);
    } else if (!_server->bind_to_port(host, port)) {
        port = -1;
    }
    if (port < 0)
        throw engine::DataError(fmt::format("Cannot listen at {}: it is in use, or not this machine's", address));
    _address = fmt::format("{}:{}", host, port);

    _thread = std::jthread([this] { _server->listen_after_bind(); });
    // Until it runs, it would miss a request to stop.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

HttpService::~HttpService() { _server->stop(); }

std::string BearerTokenOf(const httplib::Request& request) {
    constexpr std::string_view kScheme = "Bearer ";
    const std::string header = request.get_header_value("Authorization");
    return header.starts_with(kScheme) && header.size() <= kMaxAuthorizationBytes ? header.substr(kScheme.size()) : "";
}

bool IsSameSecret(std::string_view first, std::string_view second) {
    if (first.size() != second.size()) return false;
    int difference = 0;
    for (std::size_t index = 0; index < first.size(); ++index) difference |= first[index] ^ second[index];
    return difference == 0;
}

}  // namespace kestrelfall
