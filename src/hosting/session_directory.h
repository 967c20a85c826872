#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "hosting/http_service.h"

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

    /// See `HttpService` for the address.
    explicit SessionDirectory(const std::string& address, std::function<Time()> now = std::chrono::steady_clock::now);

    const std::string& address() const { return _service.address(); }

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

    void AddRoutes(httplib::Server& server);
    /// These answer the status.
    int Publish(const httplib::Request& request, httplib::Response& response);
    int Withdraw(const httplib::Request& request, httplib::Response& response);
    int List(const httplib::Request& request, httplib::Response& response);

    std::function<Time()> _now;
    std::mutex _mutex;
    std::map<std::string, Entry> _entries;
    HttpService _service;
};

}  // namespace kestrelfall
