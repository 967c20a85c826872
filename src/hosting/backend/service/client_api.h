#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backendschema/endpoints.h"
#include "engine/core/json.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/http/router.h"
#include "hosting/backend/service/refusal_codes.h"

namespace kestrelfall::backend {

class Database;
class Tickets;

/// What a body may hold: every field that it names, with its kind and bounds. Any other field is refused.
struct Field {
    enum class Kind { Text, Int, Bool, Object };

    std::string_view name;
    Kind kind = Kind::Text;
    std::size_t maxLength = 256;  ///< Bytes of a text.
    std::int64_t min = -2'147'483'648;
    std::int64_t max = 2'147'483'647;
};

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

/// The reply's body, or the refusal.
using Reply = std::variant<engine::Json, http::Refusal>;

/// Adds the "Client/..." paths of one area to the router, and runs the checks that all of them share.
class ClientApi {
public:
    enum class Access { Anyone, Player };

    ClientApi(http::Router& router, Database& database, Tickets& tickets, std::function<std::int64_t()> now);

    /// Routes the endpoint by its verb; a player's endpoint takes the ticket of one.
    void Add(const api::Endpoint& endpoint, std::vector<Field> fields, std::function<Reply(Call&)> handler);
    /// As `Add`, for a handler that answers its body already written.
    void AddRaw(const api::Endpoint& endpoint, std::vector<Field> fields, std::function<http::Response(Call&)> handler);

    Database& database() { return _database; }
    Tickets& tickets() { return _tickets; }

private:
    http::Response Serve(const http::Request& request, Access access, const std::vector<Field>& fields,
                         const std::function<http::Response(Call&)>& handler);

    http::Router& _router;
    Database& _database;
    Tickets& _tickets;
    std::function<std::int64_t()> _now;
};

/// The reply that carries nothing but success.
inline engine::Json EmptyReply() { return engine::Json(engine::Json::Object()); }

}  // namespace kestrelfall::backend
