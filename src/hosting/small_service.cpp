/*
 * Shared settings and request lookups for small HTTP services, where a missing or oversized value
 * comes back as an empty one.
 */
#include "hosting/small_service.h"

namespace kestrelfall {

http::ServerOptions SmallServiceOptions(const std::string& address, std::size_t connectionsPerAddress) {
    return {.address = address,
            .limits = {.requestDeadline = std::chrono::seconds(2),
                       .replyDeadline = std::chrono::seconds(2),
                       .maxConnections = 2048,
                       .maxConnectionsPerAddress = connectionsPerAddress}};
}

std::string_view BearerTokenOf(const http::Request& request) {
    constexpr std::size_t kMaxTokenBytes = 128;
    const std::string_view token = request.BearerToken();
    // A token of 128 bytes passes whole; one of 129 becomes empty rather than cut short.
    return token.size() <= kMaxTokenBytes ? token : std::string_view();
}

std::string FieldOf(const http::Request& request, std::string_view name) {
    http::Request form;  // A form reads as a query does.
    form.query = request.body;
    std::string value = form.Parameter(name);
    // A field that was posted empty counts as missing, so the query's value replaces it.
    return value.empty() ? request.Parameter(name) : value;
}

}  // namespace kestrelfall
