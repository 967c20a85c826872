#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hosting/backend/http/message.h"

namespace kestrelfall::http {

/// What one sender, and all of them together, may take of the server.
struct Limits {
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    /// From the moment that the server starts to wait for a request (at accept, or once the previous reply has gone)
    /// until the whole request has arrived; also the longest that a connection may sit idle between requests.
    std::chrono::milliseconds requestDeadline{10'000};
    /// For writing one reply, to a reader that may be slow on purpose.
    std::chrono::milliseconds replyDeadline{10'000};
    std::size_t maxConnections = 16'000;
    std::size_t maxConnectionsPerAddress = 32;
    /// Connections beyond the bounds that are still told so, with a 503 and a close, rather than cut.
    std::size_t maxRefusing = 64;
    /// Past those too, a connection is told at once and what it sends is read away until it closes, for a short
    /// while, so that it sees no reset; past these as well it is told as far as the socket takes it, and closed.
    std::size_t maxDraining = 64;
};

/// The certificate chain and private key, both PEM files, of a server that speaks only HTTPS.
struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

struct ServerOptions {
    std::string address = "127.0.0.1:0";  ///< HOST:PORT, IPv4; port 0 takes a free one.
    Limits limits;
    std::optional<TlsFiles> tls;
    int threads = 1;  ///< Handlers run on these; one is plenty for thousands of connections.
};

/// An asynchronous HTTP/1.1 server with keep-alive that serves from its construction to its destruction, on threads
/// of its own. A connection holds no thread while it waits: a silent one costs a socket until its deadline. Requests
/// that break the limits get the envelope (413, 431, 400) and a closed connection; a connection beyond the bounds gets
/// the envelope's 503 at once and is closed. Make it the last member of whatever its handler uses.
/// Throws `DataError`, as `Server` would, when nothing could listen at `address` now: not HOST:PORT with an IPv4
/// address or localhost, not an address of this machine, or a port in use.
void CheckCanListen(const std::string& address);

class Server {
public:
    /// The handler may run on any of the server's threads, and on several at once when there are several.
    /// Throws `DataError` when it cannot listen at the address or load the TLS files.
    Server(ServerOptions options, std::function<Response(const Request&)> handler);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// As HOST:PORT, with the port that it got.
    const std::string& address() const;
    bool isTls() const;
    /// Connections open now.
    std::size_t connectionCount() const;

    struct State;  ///< The inner workings, which its connections share.

private:
    std::unique_ptr<State> _state;
};

}  // namespace kestrelfall::http
