#pragma once

#include <string>
#include <string_view>

#include "hosting/backend/http/message.h"

namespace kestrelfall::http {

/// A refusal as the backend's clients read it: {"errorCode", "errorName", "errorMessage", "errorStack"}. The code is
/// the service's own; where it gives none, it is the HTTP status.
struct Refusal {
    int status = 400;
    int errorCode = 400;
    std::string errorName;
    std::string errorMessage;

    /// The body of the reply; "errorStack" is always empty, since no stack leaves the host.
    std::string Json() const;
    Response ToResponse() const;
};

/// The refusals that the server itself gives, before any service has seen the request.
namespace refusals {
Refusal BadRequest(std::string_view message);
Refusal NotFound(std::string_view path);
Refusal MethodNotAllowed(std::string_view method);
Refusal BodyTooLarge(std::size_t limit);
Refusal HeadersTooLarge();
Refusal UnsupportedEncoding();
Refusal TooManyRequests();
Refusal Unavailable(std::string_view message);
Refusal Internal();
}  // namespace refusals

}  // namespace kestrelfall::http
