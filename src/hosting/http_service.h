#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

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

/// From the header "Authorization"; empty when there is none.
std::string BearerTokenOf(const httplib::Request& request);
/// Takes the same time wherever the two differ.
bool IsSameSecret(std::string_view first, std::string_view second);

}  // namespace kestrelfall
