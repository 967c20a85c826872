#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/core/json.h"
#include "support/online_match.h"
#include "support/test_world.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using support::RoomPlan;

/// Connections from four loopback addresses other than the usual one, each of which sends the start of a request, a
/// byte a second, and never finishes it. One that the server closes is opened again, so that all of them keep trying.
class Trickle {
public:
    Trickle(const std::string& address, int count) {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);

        _to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
        inet_pton(AF_INET, address.substr(0, address.find(':')).c_str(), &_to.sin_addr);
        for (int index = 0; index < count; ++index) _connections.push_back({.socket = Open(index)});
        _thread = std::jthread([this](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                for (std::size_t index = 0; index < _connections.size(); ++index) Step(index);
                for (int wait = 0; wait < 10 && !stop.stop_requested(); ++wait) std::this_thread::sleep_for(100ms);
            }
        });
    }

    ~Trickle() {
        _thread.request_stop();
        _thread.join();
        for (const Connection& connection : _connections) close(connection.socket);
    }

    /// Connections that the server has closed so far.
    int reopened() const { return _reopened; }

private:
    struct Connection {
        int socket = -1;
        std::size_t sent = 0;
    };

    int Open(std::size_t index) const {
        const int connection = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in from{.sin_family = AF_INET, .sin_addr = {htonl(0x7f000002u + index % 4)}};
        bind(connection, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        connect(connection, reinterpret_cast<const sockaddr*>(&_to), sizeof _to);
        return connection;
    }

    void Step(std::size_t index) {
        constexpr std::string_view kRequest = "GET /sessions HTTP/1.1\r\nHost: x\r\nX-Padding: ";
        Connection& connection = _connections[index];
        char answer;
        const ssize_t read = recv(connection.socket, &answer, 1, MSG_DONTWAIT);
        const bool isWaiting = read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        const char next = connection.sent < kRequest.size() ? kRequest[connection.sent] : 'x';
        if (isWaiting && send(connection.socket, &next, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
            ++connection.sent;
        } else if (!isWaiting || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)) {
            close(connection.socket);
            connection = {.socket = Open(index)};
            ++_reopened;
        }
    }

    sockaddr_in _to{.sin_family = AF_INET};
    std::vector<Connection> _connections;
    std::atomic<int> _reopened = 0;
    std::jthread _thread;
};

/// The agent's address, as the host gave it to the server.
std::string AgentOf(pid_t server) {
    std::ifstream file(fmt::format("/proc/{}/cmdline", server), std::ios::binary);
    for (std::string word; std::getline(file, word, '\0');) {
        if (word.starts_with("-ip=")) return word.substr(4);
    }
    return {};
}

TEST(HostingTest, TheDirectoryAndTheAgentAnswerAtOnceWhileAThousandConnectionsTrickle) {
    const support::TemporaryFolder folder;
    support::OnlineMatch match(folder.path(), {});
    const std::string agent = AgentOf(match.serverId());
    ASSERT_FALSE(agent.empty());
    const Trickle atTheDirectory(match.directory(), 1000);
    const Trickle atTheAgent(agent, 1000);

    // For longer than an entry lives without its refreshes.
    double slowestList = 0.0;
    double slowestPing = 0.0;
    for (const auto end = Clock::now() + 7s; Clock::now() < end; std::this_thread::sleep_for(100ms)) {
        auto start = Clock::now();
        const auto list = httplib::Client("http://" + match.directory()).Get("/sessions");
        slowestList = std::max(slowestList, std::chrono::duration<double>(Clock::now() - start).count());
        ASSERT_TRUE(list) << "No list after " << slowestList << " s";
        ASSERT_EQ(list->status, 200);
        ASSERT_EQ(engine::Json::Parse(list->body)["sessions"].items().size(), 1u) << "The server's entry has lapsed";

        start = Clock::now();
        const auto ping = httplib::Client("http://" + agent)
                              .Post("/ping", "roomName=Test%20room", "application/x-www-form-urlencoded");
        slowestPing = std::max(slowestPing, std::chrono::duration<double>(Clock::now() - start).count());
        ASSERT_TRUE(ping) << "No answer to a ping after " << slowestPing << " s";
        ASSERT_EQ(ping->status, 200);
    }
    EXPECT_LT(slowestList, 0.1);
    EXPECT_LT(slowestPing, 0.1);
    // Most of them were turned away at once, and the rest at their deadline, and they came back for more.
    EXPECT_GT(atTheDirectory.reopened(), 3 * 1000);
    EXPECT_GT(atTheAgent.reopened(), 3 * 1000);
}

}  // namespace
