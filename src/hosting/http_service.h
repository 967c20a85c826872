#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace kestrelfall {

/// An HTTP server that serves from its construction to its destruction, on threads of its own. Make it the last member
/// of whatever its handlers use.
class HttpService {
public:
    /// `address` is HOST:PORT, where port 0 takes a free one. Throws `DataError` when it cannot listen there.
    HttpService(const std::string& address, const std::function<void(httplib::Server&)>& addRoutes);
    ~HttpService();

    /// As HOST:PORT, with the port that it got.
    const std::string& address() const { return _address; }

private:
    std::unique_ptr<httplib::Server> _server;
    std::string _address;
    std::jthread _thread;
};

}  // namespace kestrelfall
