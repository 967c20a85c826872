#pragma once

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

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool isClosing = false;  ///< The connection ends after this reply.

    static Response Json(int status, std::string body) { return {.status = status, .body = std::move(body)}; }
};

/// Takes the same time wherever the two differ, so that a secret cannot be guessed byte by byte.
bool IsSameSecret(std::string_view first, std::string_view second);

}  // namespace kestrelfall::http
