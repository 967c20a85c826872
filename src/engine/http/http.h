#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

/// An HTTP and HTTPS client. Requests run on a thread of their own, so none blocks a frame; each completes on the main
/// thread, early in a later frame. Certificates are checked, and redirections are not followed.
namespace engine::http {

/// A header, or a field of a form.
using Field = std::pair<std::string, std::string>;

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<Field> headers;  ///< One with a control character fails the request.
    std::string body;
    float timeout = 30.0f;  ///< Seconds of the wall clock, for all of it.
    /// A file of the certificates to trust in place of the system's, such as a server's own; empty for the system's.
    std::string trustedCertificates;

    /// A URL-encoded form, with the fields in the order given.
    static Request PostForm(std::string url, std::span<const Field> fields);
    static Request PostJson(std::string url, std::string json);
};

struct Response {
    int status = 0;  ///< 0 when no whole answer came; `error` then says why.
    std::string body;
    std::string error;
    std::string serverAddress;  ///< The IP address that answered.

    bool isSuccess() const { return status >= 200 && status < 300; }
};

/// A request that has been sent. It goes on when this is dropped. In a routine:
///
///     const http::Call call = http::Send(request);
///     co_await While([call] { return call.isPending(); });
///     Use(call.response());
class Call {
public:
    struct Transfer;

    Call() = default;
    explicit Call(std::shared_ptr<Transfer> transfer) : _transfer(std::move(transfer)) {}

    bool isPending() const;
    /// Empty while it is pending, and for good once it was cancelled.
    const Response& response() const;
    /// Its callback will not run. The server may have had the request all the same.
    void Cancel() const;

private:
    std::shared_ptr<Transfer> _transfer;
};

/// `onDone` runs once, whatever the outcome, unless `owner` was given and has gone by then.
Call Send(Request request, const Tracked* owner = nullptr, std::function<void(const Response&)> onDone = {});

/// Percent-encodes all but letters, digits and "-._~".
std::string UrlEncode(std::string_view text);

}  // namespace engine::http
