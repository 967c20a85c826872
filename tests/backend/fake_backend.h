#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace support {

/// A stand-in backend on loopback that answers each path as the test says and remembers every request.
class FakeBackend {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    struct Received {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;

        // A missing header and an empty one both read as empty text; HasHeader tells them apart.
        std::string Header(const std::string& name) const {
            const auto found = headers.find(name);
            return found == headers.end() ? std::string() : found->second;
        }
        bool HasHeader(const std::string& name) const { return headers.contains(name); }
    };
    using Answer = std::function<Reply(const Received&)>;

    FakeBackend() { Listen(0); }

    // The thread is joined when the members are destroyed, and it returns only once the server has
    // stopped, so the stop has to come first.
    ~FakeBackend() { _server->stop(); }

    /// Stops answering, as a host that is gone: calls find nobody on the port.
    void GoAway() {
        _server->stop();
        // Assigning an empty jthread joins the old one, which can end because the server was
        // stopped just before.
        _thread = {};
    }
    /// Answers again on the same port, with what it was told to serve and what it received.
    void ComeBack() { Listen(port); }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    void Serve(const std::string& path, Answer answer) {
        std::lock_guard lock(_mutex);
        _answers[path] = std::move(answer);
    }
    void Serve(const std::string& path, int status, std::string body) {
        Serve(path, [=](const Received&) { return Reply{status, body}; });
    }

    std::vector<Received> received() {
        std::lock_guard lock(_mutex);
        return _received;
    }
    // In order of arrival. The requests are moved out of a copy, so the record stays whole.
    std::vector<Received> ReceivedOn(const std::string& path) {
        std::vector<Received> found;
        for (Received& request : received()) {
            if (request.path == path) found.push_back(std::move(request));
        }
        return found;
    }

    // Kept after the first bind so that ComeBack can take the same number again.
    int port = 0;

private:
    void Listen(int onPort) {
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            // "/Client/Ping" is kept as "Client/Ping", the form in which Serve takes its paths.
            Received received{request.method, request.path.substr(1), request.body, request.headers};
            Answer answer;
            {
                std::lock_guard lock(_mutex);
                _received.push_back(received);
                const auto found = _answers.find(received.path);
                if (found != _answers.end()) answer = found->second;
            }
            // Called after the lock is released, so an answer may itself use Serve or received()
            // without blocking on the mutex. A path nobody served gets 200 and an empty object.
            const Reply reply = answer ? answer(received) : Reply{200, "{}"};
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        };
        _server = std::make_unique<httplib::Server>();
        _server->Get(".*", handle).Post(".*", handle);
        port = onPort == 0 ? _server->bind_to_any_port("127.0.0.1") : onPort;
        if (onPort != 0 && !_server->bind_to_port("127.0.0.1", onPort)) throw std::runtime_error("port taken");
        // The wait after this line lets a client call as soon as Listen returns.
        _thread = std::jthread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) std::this_thread::yield();
    }

    std::mutex _mutex;
    std::map<std::string, Answer> _answers;
    std::vector<Received> _received;
    std::unique_ptr<httplib::Server> _server;
    std::jthread _thread;
};

}  // namespace support
