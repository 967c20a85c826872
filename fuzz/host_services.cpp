// Sends arbitrary requests to the session directory and the room agent, over their sockets, as any program on the
// machine can. Each must be answered or hung up on, and the directory's list must stay one that clients can read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/core.h>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "hosting/room_agent.h"
#include "hosting/session_directory.h"

namespace kestrelfall {
namespace {

/// Answers what came back, or nothing when the other end hung up without a word. The fuzzed requests come from one
/// loopback address and the checks from another, which the bound on connections from one address leaves alone.
std::string Exchange(const std::string& address, std::string_view request, std::uint32_t from = INADDR_LOOPBACK) {
    sockaddr_in to{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in source{.sin_family = AF_INET, .sin_addr = {htonl(from)}};
    bind(connection, reinterpret_cast<const sockaddr*>(&source), sizeof source);
    const timeval patience{.tv_sec = 10};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    // The fuzzer's own alarm, which comes every few seconds, interrupts these calls: an interrupted connect goes on
    // by itself.
    if (connect(connection, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        pollfd done{.fd = connection, .events = POLLOUT};
        int ready = 0;
        while (errno == EINTR && (ready = poll(&done, 1, 10'000)) < 0) {
        }
        if (ready != 1) std::abort();
    }
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t count = send(connection, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        sent += static_cast<std::size_t>(count);
    }
    shutdown(connection, SHUT_WR);
    std::string reply;
    for (std::array<char, 4096> block; const ssize_t count = recv(connection, block.data(), block.size(), 0);) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        reply.append(block.data(), static_cast<std::size_t>(count));
    }
    close(connection);
    return reply;
}

/// Takes the first byte of what is left as a length, and then that many bytes.
std::string_view Take(std::string_view& input) {
    if (input.empty()) return {};
    const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
    const std::string_view taken = input.substr(1, length);
    input.remove_prefix(1 + length);
    return taken;
}

/// Well-formed requests mostly, so that the handlers see them; raw bytes at times, for the parser.
std::string RequestOf(std::string_view input, bool isForAgent) {
    if (input.empty()) return {};
    const unsigned char choice = input[0];
    input.remove_prefix(1);
    if (choice % 8 == 0) return std::string(input);

    static constexpr std::array kMethods{"GET", "PUT", "DELETE", "POST", "HEAD"};
    static constexpr std::array kDirectoryPaths{"/session", "/sessions", "/", "/session/"};
    static constexpr std::array kAgentPaths{"/ping", "/status", "/error", "/exit", "/players", "/results"};
    const std::string_view path = isForAgent ? kAgentPaths[choice / 8 % kAgentPaths.size()]
                                             : kDirectoryPaths[choice / 8 % kDirectoryPaths.size()];
    const std::string_view query = Take(input);
    const std::string_view bearer = Take(input);
    const std::string_view body = input;
    std::string request = fmt::format("{} {}{}{} HTTP/1.1\r\nHost: fuzz\r\n", kMethods[choice / 32 % kMethods.size()],
                                      path, query.empty() ? "" : "?", query);
    if (choice & 4) request += fmt::format("Authorization: Bearer {}\r\n", (choice & 2) ? "fuzz" : bearer);
    if (isForAgent) request += "Content-Type: application/x-www-form-urlencoded\r\n";
    return request + fmt::format("Content-Length: {}\r\nConnection: close\r\n\r\n{}", body.size(), body);
}

struct Services {
    SessionDirectory directory{"127.0.0.1:0"};
    RoomAgent agent{[](const std::string&, const std::string&) {}};

    Services() { agent.Open({.name = "r", .mode = "M", .map = "M", .teamA = {{1, "one"}}}, "fuzz"); }
};

}  // namespace
}  // namespace kestrelfall

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrelfall;
    static Services services;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    const bool isForAgent = input[0] & 1;
    input.remove_prefix(1);

    const std::string reply =
        Exchange(isForAgent ? services.agent.address() : services.directory.address(), RequestOf(input, isForAgent));
    if (!reply.empty() && !reply.starts_with("HTTP/1.1 ")) std::abort();

    const std::string list =
        Exchange(services.directory.address(), "GET /sessions HTTP/1.1\r\nHost: f\r\n\r\n", INADDR_LOOPBACK + 1);
    const std::size_t body = list.find("\r\n\r\n");
    if (!list.starts_with("HTTP/1.1 200") || body == std::string::npos) std::abort();
    try {
        if (!engine::Json::Parse(list.substr(body + 4))["sessions"].isArray()) std::abort();
    } catch (const engine::DataError&) {
        std::abort();
    }
    return 0;
}
