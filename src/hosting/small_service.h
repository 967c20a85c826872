#pragma once

#include <string>
#include <string_view>

#include "hosting/backend/http/server.h"

// What the session directory and the room agent have in common: small services that strangers may call, and that must
// answer their own callers at once all the same.
namespace kestrelfall {

/// For a server at `address` (HOST:PORT, where port 0 takes a free one). A request must arrive whole within two
/// seconds of its connection, which no honest caller comes near, and one address holds few connections.
http::ServerOptions SmallServiceOptions(const std::string& address, std::size_t connectionsPerAddress = 32);

/// From the header "Authorization"; empty when there is none, or when it is too long to be one of ours.
std::string_view BearerTokenOf(const http::Request& request);

/// That field of a form that was posted, else of the query; empty when it is missing.
std::string FieldOf(const http::Request& request, std::string_view name);

}  // namespace kestrelfall
