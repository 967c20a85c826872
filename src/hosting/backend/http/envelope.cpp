#include "hosting/backend/http/envelope.h"

#include <fmt/core.h>

#include "engine/core/json.h"

namespace kestrelfall::http {

std::string Refusal::Json() const {
    return fmt::format(R"({{"errorCode":{},"errorName":{},"errorMessage":{},"errorStack":""}})", errorCode,
                       engine::Json(errorName).Dump(), engine::Json(errorMessage).Dump());
}

Response Refusal::ToResponse() const { return Response::Json(status, Json()); }

namespace refusals {
namespace {
Refusal Plain(int status, std::string name, std::string message) {
    return {.status = status, .errorCode = status, .errorName = std::move(name), .errorMessage = std::move(message)};
}
}  // namespace

Refusal BadRequest(std::string_view message) { return Plain(400, "BadRequest", std::string(message)); }
Refusal NotFound(std::string_view path) {
    // A path of any length may come in; the reply quotes only its start.
    return Plain(404, "NotFound", fmt::format("Nothing is served at \"{}\"", path.substr(0, 100)));
}
Refusal MethodNotAllowed(std::string_view method) {
    return Plain(405, "MethodNotAllowed", fmt::format("This path does not take {}", method.substr(0, 16)));
}
Refusal BodyTooLarge(std::size_t limit) {
    return Plain(413, "BodyTooLarge", fmt::format("A body may hold at most {} bytes", limit));
}
Refusal HeadersTooLarge() { return Plain(431, "HeadersTooLarge", "The request's headers are too large"); }
Refusal UnsupportedEncoding() { return Plain(415, "UnsupportedEncoding", "Bodies are taken only uncompressed"); }
Refusal TooManyRequests() { return Plain(429, "TooManyRequests", "Too many requests; try again in a moment"); }
Refusal Unavailable(std::string_view message) { return Plain(503, "Unavailable", std::string(message)); }
Refusal Internal() { return Plain(500, "InternalError", "The host failed to answer this request"); }
}  // namespace refusals

}  // namespace kestrelfall::http
