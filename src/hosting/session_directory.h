#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "hosting/backend/http/router.h"
#include "hosting/backend/http/server.h"

namespace kestrelfall {

/// Tells clients where the server of a room is. It sees no match traffic and no password.
///
///     PUT    /session?name=N   {"port": 7771, "token": "<hex>"}   publishes or refreshes; 409 when N is another's
///     DELETE /session?name=N                                      403 when N is another's
///     GET    /session?name=N                                      404 when there is none
///     GET    /sessions
///
/// The first two carry "Authorization: Bearer KEY", a secret that the publisher makes up. The last two answer
/// {"sessions": [{"name", "address", "port", "token"}]}. The address is the one that published, and is empty when that
/// is this machine: the client then uses the one at which it reached the directory.
class SessionDirectory {
public:
    using Time = std::chrono::steady_clock::time_point;

    /// An entry that has not been refreshed for this long is dropped.
    static constexpr std::chrono::seconds kLifetime{5};

    /// `address` is HOST:PORT, where port 0 takes a free one. Throws `DataError` when it cannot listen there.
    /// Many players may share one address, as at a venue: `connectionsPerAddress` bounds what one address holds.
    explicit SessionDirectory(const std::string& address, std::function<Time()> now = std::chrono::steady_clock::now,
                              std::size_t connectionsPerAddress = 32);

    const std::string& address() const { return _server.address(); }

    /// For whoever has ended that room's server, so that the name is free at once.
    void Remove(const std::string& name);

private:
    struct Entry {
        std::string key;
        std::string address;
        int port = 0;
        std::string token;
        Time refreshed;
    };

    http::Router MakeRouter();
    /// These answer the status.
    int Publish(const http::Request& request);
    int Withdraw(const http::Request& request);
    int List(const http::Request& request, http::Response& response);

    std::function<Time()> _now;
    std::mutex _mutex;
    std::map<std::string, Entry> _entries;
    http::Server _server;
};

}  // namespace kestrelfall
