#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "backendschema/endpoints.h"
#include "engine/core/json.h"
#include "hosting/backend/client_api/rate_limiter.h"
#include "hosting/backend/client_api/refusal_codes.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/http/router.h"

namespace kestrelfall::backend {

class Database;
class Tickets;

/// What a body may hold: every field that it names, with its kind and bounds. Any other field is refused.
using Field = api::Field;

/// One request to a "Client/" path, checked against its fields and, where it takes one, its ticket.
struct Call {
    const http::Request& request;
    const engine::Json& body;    ///< An object; empty for a body-less read.
    std::int64_t accountId = 0;  ///< The ticket's account; 0 on a path that takes none.
    std::int64_t now = 0;        ///< Seconds since 1970, UTC.

    /// A text field; null and missing read as empty.
    const std::string& Text(std::string_view name) const;
    std::int64_t Int(std::string_view name, std::int64_t fallback = 0) const;
    bool Bool(std::string_view name) const;
};

/// How much one sender may ask of the paths here. A session, by its ticket and by its account, may send a few requests
/// a second, and a burst of a few more; a call that carries no session (a sign-in, which costs the most) is counted by
/// its address, and a sign-in first by its credential from that address, so that one client signing in over and over
/// spends its own share and not its neighbours'. The limit on each address in front of all of it is far above these,
/// so that a room of players behind one address never meets it while each of them is still held to their own share.
struct RequestLimits {
    double ticketRate = 10.0;
    double ticketBurst = 30.0;
    double accountRate = 10.0;
    double accountBurst = 40.0;
    double sessionlessRate = 10.0;
    double sessionlessBurst = 80.0;
    double credentialRate = 1.0;
    double credentialBurst = 10.0;

    /// The sessionless share of an address whose own limit is `addressRate` and `addressBurst`: a fortieth of its rate
    /// and a twenty-fifth of its burst, so that forty players who sign in at once from one address fit in it, and an
    /// operator who raises the address's limit raises the sign-ins' with it.
    RequestLimits WithSessionlessShareOf(double addressRate, double addressBurst) const {
        RequestLimits limits = *this;
        limits.sessionlessRate = addressRate / 40.0;
        limits.sessionlessBurst = addressBurst / 25.0;
        return limits;
    }
};

/// The reply's body, or the refusal.
using Reply = std::variant<engine::Json, http::Refusal>;

/// Adds the "Client/..." paths of one area to the router, and runs the checks that all of them share.
class ClientApi {
public:
    enum class Access { Anyone, Player };

    /// The account (or marshal's or observer's id) of a ticket that the player tickets do not know, if any.
    using OtherTickets = std::function<std::optional<std::int64_t>(std::string_view ticket)>;

    ClientApi(http::Router& router, Database& database, Tickets& tickets, std::function<std::int64_t()> now,
              RequestLimits limits = {});

    /// Routes the endpoint by its verb; a player's endpoint takes the ticket of one. The body is checked against the
    /// endpoint's request record, and under test (`api::checksRecords`) the reply against its reply record.
    void Add(const api::Endpoint& endpoint, std::function<Reply(Call&)> handler);
    /// As `Add`, for a handler that answers its body already written.
    void AddRaw(const api::Endpoint& endpoint, std::function<http::Response(Call&)> handler);

    /// Sessions of another kind that the limits count as sessions, on the paths that check their own tickets.
    void AcceptOtherTickets(OtherTickets otherTickets) { _otherTickets = std::move(otherTickets); }

    Database& database() { return _database; }
    Tickets& tickets() { return _tickets; }

private:
    http::Response Serve(const http::Request& request, Access access, std::span<const Field> fields,
                         const std::function<http::Response(Call&)>& handler);
    /// Takes the request's share of the limits of its session, or of its credential and its address when it has none.
    bool Admit(const http::Request& request, std::optional<std::int64_t> session, std::string_view credential);

    http::Router& _router;
    Database& _database;
    Tickets& _tickets;
    std::function<std::int64_t()> _now;
    OtherTickets _otherTickets;
    RateLimiter _byTicket;
    RateLimiter _byAccount;
    RateLimiter _bySessionlessAddress;
    RateLimiter _byCredential;
};

/// One path of an area and the area's handler for it, for the table from which the area registers its paths.
template <class Area>
struct Route {
    const api::Endpoint& endpoint;
    Reply (Area::*handler)(Call&);
};
/// As `Route`, for a handler that answers its body already written.
template <class Area>
struct RawRoute {
    const api::Endpoint& endpoint;
    http::Response (Area::*handler)(Call&);
};

/// Registers each path of `routes` (of `Route<Area>` or of `RawRoute<Area>`) with its handler on `area`.
template <class Area, class Routes>
void AddRoutes(ClientApi& api, Area& area, const Routes& routes) {
    for (const auto& route : routes) {
        auto handler = std::bind_front(route.handler, &area);
        if constexpr (std::is_same_v<decltype(route.handler), Reply (Area::*)(Call&)>)
            api.Add(route.endpoint, handler);
        else
            api.AddRaw(route.endpoint, handler);
    }
}

/// The reply that carries nothing but success.
inline engine::Json EmptyReply() { return engine::Json(engine::Json::Object()); }

}  // namespace kestrelfall::backend
