#include "hosting/backend/client_api/client_api.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "backendschema/endpoints.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "hosting/backend/client_api/tickets.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

const engine::Json kEmptyObject = engine::Json(engine::Json::Object());
const std::string kEmptyText;

/// The number as a whole number, exactly as the text gave it; none when it is no number, has a fraction or lies
/// beyond what 64 bits hold. A whole number written as a fraction ("2.0") counts, as the JSON text means it.
std::optional<std::int64_t> WholeNumberOf(const engine::Json& value) {
    if (!value.isNumber()) return std::nullopt;
    try {
        return value.AsInt();  // Exact for every number written without a fraction or an exponent.
    } catch (const engine::DataError&) {
        return std::nullopt;
    }
}

std::optional<http::Refusal> CheckField(const Field& field, const engine::Json& value) {
    using enum Field::Kind;
    const auto wrong = [&](std::string_view expected) {
        return Refuse(Code::InvalidRequest, fmt::format("\"{}\" must be {}", field.name, expected));
    };
    switch (field.kind) {
        case Text:
            if (value.isNull()) return std::nullopt;
            if (!value.isString()) return wrong("a text");
            if (value.AsString().size() > field.maxLength)
                return wrong(fmt::format("a text of at most {} bytes", field.maxLength));
            return std::nullopt;
        case Int: {
            // Whole numbers only; 2.0 is as good as 2, 2.5 is not. Compared as integers, never through a double.
            const std::optional<std::int64_t> whole = WholeNumberOf(value);
            if (!whole || *whole < field.min || *whole > field.max)
                return wrong(fmt::format("a whole number from {} to {}", field.min, field.max));
            return std::nullopt;
        }
        case Bool:
            if (!value.isBool()) return wrong("true or false");
            return std::nullopt;
        case Number:
            if (!value.isNull() && !value.isNumber()) return wrong("a number");
            return std::nullopt;
        case Object:
            if (!value.isNull() && !value.isObject()) return wrong("an object");
            return std::nullopt;
        case List:
            if (!value.isNull() && !value.isArray()) return wrong("a list");
            return std::nullopt;
    }
    return std::nullopt;
}

/// The body as an object whose members are all known and of their kinds.
std::variant<engine::Json, http::Refusal> ParseBody(const http::Request& request, std::span<const Field> fields) {
    if (request.body.empty()) return engine::Json(engine::Json::Object());
    engine::Json body;
    try {
        body = engine::Json::Parse(request.body);
    } catch (const engine::DataError& fault) {
        return Refuse(Code::InvalidRequest, fmt::format("The body is not JSON: {}", fault.what()));
    }
    if (!body.isObject()) return Refuse(Code::InvalidRequest, "The body must be a JSON object");
    const engine::Json::Object& members = body.members();
    for (std::size_t index = 0; index < members.size(); ++index) {
        const std::string& key = members[index].key;
        for (std::size_t before = 0; before < index; ++before) {
            if (members[before].key == key)
                return Refuse(Code::InvalidRequest, fmt::format("\"{}\" is given twice", key.substr(0, 64)));
        }
        const auto matches = [&](const Field& field) { return field.name == key; };
        const Field* field = nullptr;
        if (const auto found = std::ranges::find_if(fields, matches); found != fields.end()) field = &*found;
        if (const auto found = std::ranges::find_if(api::kCommonRequestFields, matches);
            found != std::end(api::kCommonRequestFields))
            field = &*found;
        if (!field)
            return Refuse(Code::InvalidRequest, fmt::format("\"{}\" is no field of this call", key.substr(0, 64)));
        if (auto refused = CheckField(*field, members[index].value)) return *refused;
    }
    if (const engine::Json* method = body.Find("_method"); method && method->isString()) {
        const std::string& name = method->AsString();
        if (!name.empty() && name != "GET" && name != "POST")
            return Refuse(Code::InvalidRequest, "\"_method\" must be GET or POST");
    }
    return body;
}

/// The values of the body's credential fields, one after another; empty when the call names no one.
std::string CredentialOf(const engine::Json& body, std::span<const Field> fields) {
    std::string credential;
    for (const Field& field : fields) {
        if (!field.credential) continue;
        const engine::Json* value = body.Find(field.name);
        if (!value || !value->isString() || value->AsString().empty()) continue;
        credential += fmt::format("{}={}\n", field.name, value->AsString());
    }
    return credential;
}

}  // namespace

const std::string& Call::Text(std::string_view name) const {
    const engine::Json* value = body.Find(name);
    return value && value->isString() ? value->AsString() : kEmptyText;
}

std::int64_t Call::Int(std::string_view name, std::int64_t fallback) const {
    const engine::Json* value = body.Find(name);
    return value ? WholeNumberOf(*value).value_or(fallback) : fallback;
}

bool Call::Bool(std::string_view name) const {
    const engine::Json* value = body.Find(name);
    return value && value->isBool() && value->AsBool();
}

ClientApi::ClientApi(http::Router& router, Database& database, Tickets& tickets, std::function<std::int64_t()> now,
                     RequestLimits limits)
    : _router(router),
      _database(database),
      _tickets(tickets),
      _now(std::move(now)),
      _byTicket(limits.ticketRate, limits.ticketBurst),
      _byAccount(limits.accountRate, limits.accountBurst),
      _bySessionlessAddress(limits.sessionlessRate, limits.sessionlessBurst),
      _byCredential(limits.credentialRate, limits.credentialBurst) {}

namespace {

/// The handler's reply written out, or its refusal.
std::function<http::Response(Call&)> Written(std::function<Reply(Call&)> handler) {
    return [handler = std::move(handler)](Call& call) {
        Reply reply = handler(call);
        if (auto* refused = std::get_if<http::Refusal>(&reply)) return refused->ToResponse();
        return http::Response::Json(200, std::get<engine::Json>(reply).Dump());
    };
}

/// Under test, a reply that its record does not describe is a fault of the host's, and stops it at once. A reply
/// that comes later is not here to look at; one the same as the last that matched is not read again, so that the empty
/// poll, most of the traffic, costs nothing more.
void CheckReply(const api::Endpoint& endpoint, const http::Response& response, std::string& lastMatched) {
    if (!api::checksRecords || !endpoint.reply.isDeclared || response.status != 200 || response.later ||
        response.body == lastMatched)
        return;
    const std::string mismatch = api::MismatchOf(endpoint.reply, engine::Json::Parse(response.body), false);
    if (mismatch.empty()) {
        lastMatched = response.body;
        return;
    }
    engine::log::Error("The reply of {} does not match its record: {}", endpoint.path, mismatch);
    std::abort();
}

}  // namespace

void ClientApi::Add(const api::Endpoint& endpoint, std::function<Reply(Call&)> handler) {
    AddRaw(endpoint, Written(std::move(handler)));
}

void ClientApi::AddRaw(const api::Endpoint& endpoint, std::function<http::Response(Call&)> handler) {
    // A path that the schema's list leaves out would escape what holds every endpoint to its records and its route.
    const auto isListed = [&](const api::Endpoint* listed) { return listed->path == endpoint.path; };
    if (!std::ranges::any_of(api::kEndpoints, isListed))
        throw std::logic_error(fmt::format("{} is routed but not listed in api::kEndpoints", endpoint.path));
    std::vector<std::string> methods =
        endpoint.verb == api::Verb::Read ? std::vector<std::string>{"GET", "POST"} : std::vector<std::string>{"POST"};
    const Access access = endpoint.role == api::Role::Player ? Access::Player : Access::Anyone;
    _router.Add("/" + std::string(endpoint.path), std::move(methods),
                [this, endpoint, access, handler = std::move(handler),
                 lastMatched = std::string()](const http::Request& request) mutable {
                    http::Response response = Serve(request, access, endpoint.request.fields, handler);
                    CheckReply(endpoint, response, lastMatched);
                    return response;
                });
}

http::Response ClientApi::Serve(const http::Request& request, Access access, std::span<const Field> fields,
                                const std::function<http::Response(Call&)>& handler) {
    try {
        const std::string_view ticket = request.BearerToken();
        const std::optional<std::int64_t> account = _tickets.AccountOf(ticket);
        const std::optional<std::int64_t> session =
            account || ticket.empty() || !_otherTickets ? account : _otherTickets(ticket);
        // A call without a session is read first, for the credential that it signs in with.
        std::optional<std::variant<engine::Json, http::Refusal>> body;
        std::string credential;
        if (!session) {
            body = ParseBody(request, fields);
            if (const auto* parsed = std::get_if<engine::Json>(&*body)) credential = CredentialOf(*parsed, fields);
        }
        // A ticket that names nobody counts as none, so that guessing tickets costs the address's share.
        if (!Admit(request, session, credential))
            return Refuse(Code::TooManyRequests, "Too many requests; try again in a moment").ToResponse();
        if (access == Access::Player && !account)
            return Refuse(Code::InvalidTicket, "Sign in again: the session has ended").ToResponse();
        const std::int64_t accountId = access == Access::Player ? *account : 0;
        if (!body) body = ParseBody(request, fields);
        if (auto* refused = std::get_if<http::Refusal>(&*body)) return refused->ToResponse();
        Call call{.request = request, .body = std::get<engine::Json>(*body), .accountId = accountId, .now = _now()};
        return handler(call);
    } catch (const StoreFull&) {
        engine::log::Error("{} refused: the storage is full", request.path.substr(0, 100));
        return Refuse(Code::StorageFull, "The server cannot save anything at the moment").ToResponse();
    } catch (const StoreFault& fault) {
        engine::log::Error("{} failed: {}", request.path.substr(0, 100), fault.what());
        return Refuse(Code::ServerFailure, "The server failed to answer").ToResponse();
    }
}

bool ClientApi::Admit(const http::Request& request, std::optional<std::int64_t> session, std::string_view credential) {
    const RateLimiter::Clock::time_point now = RateLimiter::Clock::now();
    if (!session) {
        if (credential.empty()) return _bySessionlessAddress.TryTake(request.peer, now);
        // The credential's bucket is looked at before the address's share is spent and drawn on after it, so that a
        // sign-in that its own bucket holds back costs its neighbours nothing, and there are never more buckets than
        // sign-ins that the address's share let through.
        const std::string key = fmt::format("{}\n{}\n{}", request.peer, request.path, credential);
        if (!_byCredential.CanTake(key, now) || !_bySessionlessAddress.TryTake(request.peer, now)) return false;
        return _byCredential.TryTake(key, now);
    }
    // A second ticket of the same account buys no more than the first.
    return _byTicket.TryTake(request.BearerToken().substr(0, Tickets::kMaxTicketBytes), now) &&
           _byAccount.TryTake(std::to_string(*session), now);
}

}  // namespace kestrelfall::backend
