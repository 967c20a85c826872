#include "hosting/http_service.h"

#include <fmt/core.h>
#include <httplib.h>

#include "engine/core/data_error.h"
#include "engine/core/text.h"

namespace kestrelfall {
namespace {

constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr std::size_t kMaxAuthorizationBytes = 128;
constexpr int kPatienceSeconds = 2;
constexpr std::chrono::seconds kMaxRequestTime{10};
constexpr int kUnsupportedMediaType = 415;

/// Fails once a request has taken too many bytes or too long. The library's own limit covers only a body whose length
/// is declared, and its patience starts anew with each byte.
class RationedStream final : public httplib::Stream {
public:
    explicit RationedStream(Stream& inner) : _inner(inner) {}

    ssize_t read(char* into, std::size_t size) override {
        if (_bytesRead > kMaxHeadBytes + kMaxBodyBytes || std::chrono::steady_clock::now() > _deadline) return -1;
        const ssize_t count = _inner.read(into, size);
        if (count > 0) _bytesRead += count;
        return count;
    }

    ssize_t write(const char* from, std::size_t size) override { return _inner.write(from, size); }
    bool is_readable() const override { return _inner.is_readable(); }
    bool is_writable() const override { return _inner.is_writable(); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { _inner.get_remote_ip_and_port(ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { _inner.get_local_ip_and_port(ip, port); }
    socket_t socket() const override { return _inner.socket(); }

private:
    Stream& _inner;
    std::size_t _bytesRead = 0;
    const std::chrono::steady_clock::time_point _deadline = std::chrono::steady_clock::now() + kMaxRequestTime;
};

/// Serves one request on each connection, because a connection holds one of a few threads for as long as it is open.
class RationedServer final : public httplib::Server {
    bool process_and_close_socket(socket_t socket) override {
        const auto serve = [this](httplib::Stream& stream) {
            RationedStream rationed(stream);
            bool isClosed = false;
            return process_request(rationed, true, isClosed, nullptr);
        };
        const bool isServed =
            httplib::detail::process_client_socket(socket, kPatienceSeconds, 0, kPatienceSeconds, 0, serve);
        shutdown(socket, SHUT_RDWR);
        close(socket);
        return isServed;
    }
};

// A compressed body could unfold to any size.
httplib::Server::HandlerResponse RefuseCompressed(const httplib::Request& request, httplib::Response& response) {
    if (!request.has_header("Content-Encoding")) return httplib::Server::HandlerResponse::Unhandled;
    response.status = kUnsupportedMediaType;
    return httplib::Server::HandlerResponse::Handled;
}

// The library's own choice lets a second process listen on the same port and take half of the requests.
void AllowOnlyRestarts(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

HttpService::HttpService(const std::string& address, const std::function<void(httplib::Server&)>& addRoutes)
    : _server(std::make_unique<RationedServer>()) {
    const std::vector<std::string_view> parts = engine::text::Split(address, ':');
    int port = parts.size() == 2 ? engine::text::ParseInt(parts[1]).value_or(-1) : -1;
    if (port < 0 || port > 0xffff || parts[0].empty()) {
        throw engine::DataError(fmt::format("\"{}\" is not an address of the form HOST:PORT", address));
    }

    _server->set_address_family(AF_INET);  // The match itself has no IPv6.
    _server->set_socket_options(AllowOnlyRestarts);
    _server->set_tcp_nodelay(true);
    _server->set_payload_max_length(kMaxBodyBytes);
    _server->set_pre_routing_handler(RefuseCompressed);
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
