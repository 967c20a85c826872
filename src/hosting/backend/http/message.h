#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrelfall::http {

/// One request as the server read it, within its limits.
struct Request {
    std::string method;  ///< As sent: "GET", "POST" ...
    std::string path;    ///< The target up to "?", as sent (still percent-encoded).
    std::string query;   ///< What follows "?", without it.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;  ///< The sender's address, without its port.

    /// The first header of that name, compared without case; empty when there is none.
    std::string_view Header(std::string_view name) const;
    /// That parameter of the query, percent-decoded; empty when it is missing or not well formed.
    std::string Parameter(std::string_view name) const;
    /// From the header "Authorization: Bearer ..."; empty when there is none.
    std::string_view BearerToken() const;
};

class LaterReply;

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool isClosing = false;  ///< The connection ends after this reply.
    /// When set, the rest of this is ignored: the reply is the one that the handler gives there, later.
    std::shared_ptr<LaterReply> later;

    static Response Json(int status, std::string body) { return {.status = status, .body = std::move(body)}; }
    /// A reply that the handler gives once it has it, from any thread; the connection waits for it meanwhile.
    static Response Later(std::shared_ptr<LaterReply> reply) { return {.later = std::move(reply)}; }
};

/// Where a handler gives a reply that it did not have when it returned. Only the first reply given counts; one given
/// after its connection has gone is dropped, and one never given becomes the envelope's 500 when this ends.
class LaterReply {
public:
    LaterReply() = default;
    LaterReply(const LaterReply&) = delete;
    LaterReply& operator=(const LaterReply&) = delete;
    ~LaterReply();

    void Give(Response response);
    bool isGiven() const;

    /// For the server: how the reply reaches its connection. Runs at once when the reply was given already.
    void SendThrough(std::function<void(Response)> send);

private:
    mutable std::mutex _mutex;
    std::optional<Response> _given;
    std::function<void(Response)> _send;
    bool _isGiven = false;
};

/// Takes the same time wherever the two differ, so that a secret cannot be guessed byte by byte.
bool IsSameSecret(std::string_view first, std::string_view second);

}  // namespace kestrelfall::http
