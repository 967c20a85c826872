/*
 * Carries one backend call from a request object to a callback. `MakeRawAPICall` starts
 * `WebRequestAPI` as a routine, which builds the HTTP request from the header and the manager's
 * settings, has `CheckRequest` compare it with the endpoint's record, sends it and waits over
 * frames for the reply. A failed reply goes through `MakeError` to the error callback; a
 * successful one goes to the reader, which parses the body and runs the response callback, or
 * returns false so that the error callback runs instead. The order matters up to the send: debug
 * flag and method override go into the request before it is turned into JSON, and the check reads
 * that JSON.
 */
#include "backend/sdk/vorq_web_request.h"

#include <fmt/core.h>

#include <cstdlib>

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/http/http.h"

namespace kestrelfall {

// Registered without fields: `VorqRequest::ToJson` writes "Debug" and "_method" by hand, and a
// reply's `CustomData` stays out of the JSON.
ENGINE_TYPE(VorqRequest) {}
ENGINE_TYPE(VorqResponse) {}
ENGINE_TYPE(VorqNotification) {}

// These names are the JSON keys of the envelope, both for reading an error body and for `ToJson`.
// `CustomData` is not among them, so it has to be attached to the error separately.
ENGINE_TYPE(VorqError) {
    type.Field("httpCode", &VorqError::httpCode);
    type.Field("errorCode", &VorqError::errorCode);
    type.Field("errorName", &VorqError::errorName);
    type.Field("errorMessage", &VorqError::errorMessage);
    type.Field("errorStack", &VorqError::errorStack);
    type.Field("networkErrorMessage", &VorqError::networkErrorMessage);
}

namespace {

// "lobby/enter" gives "enter", a path without a slash comes back whole, and one that ends in a
// slash gives an empty view. The result points into `path` and holds no copy.
std::string_view LastSegment(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string VorqRequest::ToJson() const {
    engine::Json body = engine::Json::Object();
    // `typeid(*this)` gives the subclass, because the base is polymorphic, so a call holding only
    // a `VorqRequest` pointer still writes the subclass's fields. An unregistered subclass sends
    // just the two members set below.
    if (const engine::Type* type = engine::FindType(typeid(*this))) {
        body = engine::WriteJson({type, const_cast<VorqRequest*>(this)});
    }
    body.Set("Debug", Debug);
    body.Set("_method", _method);
    return body.Dump();
}

std::string VorqError::ToJson() const { return engine::WriteJson(engine::Reflect(*this)).Dump(); }

VorqErrorCallback VorqError::StandardErrorCallback() {
    return [](const VorqError& error) { VorqManager::ReportErrorCallback(error); };
}

VorqErrorCallback VorqError::StandardErrorCallback(VorqErrorCallback custom) {
    return StandardErrorCallback() + custom;
}

VorqHeader::VorqHeader(HttpMethod method, std::shared_ptr<VorqRequest> request, std::optional<VorqHeaders> customHeader,
                       VorqCustomData customData, int customTimeOut, HttpMethod methodOverride)
    : Method(method),
      Request(std::move(request)),
      CustomData(std::move(customData)),
      TimeOut(customTimeOut),
      MethodOverride(methodOverride) {
    if (customHeader) {
        CustomHeader = std::move(*customHeader);
    } else {
        // The ticket is read when the header is built, not when the call leaves, so a header kept
        // across a new sign-in would still carry the old ticket.
        CustomHeader["Authorization"] = "Bearer " + VorqManager::sessionTicket();
    }
}

void VorqWebRequest::MakeRawAPICall(const api::Endpoint& endpoint, VorqHeader header, Reader reader,
                                    VorqErrorCallback errorCallback) {
    // On the manager's object, which outlives scenes; without one, on the engine.
    engine::routines::Start(VorqManager::registered(),
                            WebRequestAPI(endpoint, std::move(header), std::move(reader), std::move(errorCallback)));
}

namespace {

/// A call that its endpoint's records do not describe is a fault of the client's: under test it stops here. The game
/// that ships checks nothing (`api::checksRecords`), and sends its calls as they are.
void StopOnMismatch(const api::Endpoint& endpoint, std::string_view what, const std::string& mismatch) {
    if (mismatch.empty()) return;
    engine::log::Error("The {} of {} does not match its record: {}", what, endpoint.path, mismatch);
    std::abort();
}

/// What a call sends must be what the host routes for its endpoint: a method that its verb takes (a write takes only
/// POST), a player's ticket where its role needs one, and its request. A read sends no body, but its record must be the
/// endpoint's too: it holds what the same read as a POST would send.
void CheckRequest(const api::Endpoint& endpoint, const VorqHeader& header, const std::string& body) {
    if (!api::checksRecords) return;
    // A POST passes for any verb and a GET only for a read; `DEFAULT` is never routed.
    const bool isRouted =
        header.Method == HttpMethod::POST || (header.Method == HttpMethod::GET && endpoint.verb == api::Verb::Read);
    if (!isRouted)
        StopOnMismatch(endpoint, "request", fmt::format("the host takes no {} on it", engine::EnumName(header.Method)));
    if (endpoint.role == api::Role::Player && !header.CustomHeader.Contains("Authorization"))
        StopOnMismatch(endpoint, "request", "it carries no ticket, and only a player may call it");
    // A GET arrives here with an empty body, so its JSON is made just for this comparison.
    const engine::Json sent = engine::Json::Parse(body.empty() ? header.Request->ToJson() : body);
    StopOnMismatch(endpoint, "request", api::MismatchOf(endpoint.request, sent, true));
}

}  // namespace

void VorqWebRequest::CheckReplyRecord(const api::Endpoint& endpoint, const engine::Type& record) {
    if (!api::checksRecords) return;
    StopOnMismatch(endpoint, "reply", api::MismatchOf(endpoint.reply, record));
}

void VorqWebRequest::CheckListReply(const api::Endpoint& endpoint) {
    if (!api::checksRecords) return;
    // A reply that the schema describes is an object.
    StopOnMismatch(endpoint, "reply", endpoint.reply.isDeclared ? "it is read as a list" : "");
}

// False means that the body did not parse or did not fit the record. The record may then be partly
// filled, so callers must drop it, as both `MakeAPICall` readers do by returning before their
// callback.
bool VorqWebRequest::ReadRecord(const std::string& body, engine::Value record) {
    if (body.empty()) return true;
    try {
        engine::ReadJson(engine::Json::Parse(body), record, engine::JsonReader::Strictness::Lenient);
        return true;
    } catch (const engine::DataError&) {
        return false;
    }
}

namespace {

/// The envelope of a failed call, logged as it is built.
VorqError MakeError(const engine::http::Response& reply, std::string_view tag, int expectedErrorCode) {
    VorqError error;
    std::optional<std::string> unreadable;
    if (!reply.body.empty()) {
        try {
            engine::ReadJson(engine::Json::Parse(reply.body), engine::Reflect(error),
                             engine::JsonReader::Strictness::Lenient);
        } catch (const engine::DataError&) {
            unreadable = reply.body;
        }
    }
    // An empty body and an unreadable one both count as not read, and end in the "Network Error"
    // built below.
    const bool isRead = !reply.body.empty() && !unreadable;
    // The body decides whether the refusal was the call's usual answer, so it is read before the first line.
    const bool isExpected =
        isRead && reply.status == 400 && expectedErrorCode != 0 && error.errorCode == expectedErrorCode;
    // With `expectedErrorCode` 40030, a 400 whose body says 40030 is logged as `Log`; a 400 with
    // another code is an `Error`, and a 500 is an `Exception` whatever its body says. An expected
    // code of 0 matches nothing, or else a body without an `errorCode`, which leaves 0, would pass
    // as expected.
    const VorqLogType level = isExpected            ? VorqLogType::Log
                              : reply.status == 400 ? VorqLogType::Error
                                                    : VorqLogType::Exception;
    VorqDebug::LogFormat("HTTP Error {0}: {1}", level, false, tag, reply.status, reply.error);
    if (unreadable)
        VorqDebug::LogError("Invalid error json, unable parse: " + VorqDebug::Mask(*unreadable), false, tag);
    if (isRead) {
        // Set after the body is read, so the transport's own status and message replace whatever
        // the body gave for them.
        error.httpCode = reply.status;
        error.networkErrorMessage = reply.error;
        // A 400 carrying 40000 is the backend's own failure, so this line is logged as `Exception`
        // although the first one was an `Error`.
        const bool isServerFailure = reply.status != 400 || error.errorCode == VorqError::ServerFailureCode;
        VorqDebug::LogFormat("Server Error {0}: {1}",
                             isExpected        ? VorqLogType::Log
                             : isServerFailure ? VorqLogType::Exception
                                               : VorqLogType::Error,
                             false, tag, error.errorCode, VorqDebug::Mask(reply.body));
    } else {
        // Starts afresh, as a read that failed midway may have left some fields set.
        error = VorqError();
        // Without a readable envelope the status stands in for the error code: a bare 503 gives
        // 503 in both.
        error.httpCode = error.errorCode = reply.status;
        error.errorName = "Network Error";
        error.errorMessage = error.networkErrorMessage =
            reply.error.empty() ? "HTTP " + std::to_string(reply.status) : reply.error;
    }
    return error;
}

}  // namespace

// The header and the callbacks are taken by value and live in the routine across its wait.
// `endpoint` is only a reference, so it must outlive the call.
engine::Routine VorqWebRequest::WebRequestAPI(const api::Endpoint& endpoint, VorqHeader header, Reader reader,
                                              VorqErrorCallback errorCallback) {
    const std::string verb(engine::EnumName(header.Method));
    const std::string url = VorqManager::baseUrl() + std::string(endpoint.path);
    if (header.IsLog) VorqDebug::Log("API Call: " + verb + " " + url, true);
    // Nothing is sent in this case, and neither callback runs.
    if (!header.Request) {
        VorqDebug::LogError("VorqRequest is null, unable proceed for api call");
        co_return;
    }

    const std::string tag = "VorqWebRequest." + std::string(LastSegment(endpoint.path));
    engine::http::Request request{.method = verb, .url = url};
    request.trustedCertificates = VorqManager::trustedCertificateFile();
    int timeout = VorqManager::timeOut();
    // 0 counts as a custom timeout; only a negative value leaves the manager's in place.
    if (header.TimeOut >= 0) {
        timeout = header.TimeOut;
        VorqDebug::Log(fmt::format("Use custom timeout: {} seconds", timeout), true, tag);
    }
    request.timeout = static_cast<float>(timeout);
    if (header.Method == HttpMethod::POST) request.headers.emplace_back("Content-Type", "application/json");
    for (const auto& [name, value] : header.CustomHeader) request.headers.emplace_back(name, value);
    // This and the override are written into the request object that the caller shares, so they
    // remain on it after the call.
    header.Request->Debug = VorqManager::useServerDebug();
    if (header.MethodOverride != HttpMethod::DEFAULT) header.Request->_method = engine::EnumName(header.MethodOverride);
    if (header.Method == HttpMethod::POST) {
        request.body = header.Request->ToJson();
        if (header.IsLog) VorqDebug::Log("Request Json: " + VorqDebug::Mask(request.body), true, tag);
    }
    CheckRequest(endpoint, header, request.body);

    const engine::http::Call call = engine::http::Send(std::move(request));
    // The lambda holds its own copy of `call`, and the routine keeps another for reading the
    // response once nothing is pending.
    co_await engine::While([call] { return call.isPending(); });
    const engine::http::Response& reply = call.response();

    if (header.IsLog) VorqDebug::Log(fmt::format("Status Code: {}", reply.status), true, tag);
    if (!reply.isSuccess()) {
        VorqError error = MakeError(reply, tag, header.ExpectedErrorCode);
        // `MakeError` knows nothing of the caller's data, so it is attached here, before the
        // callback sees the error.
        if (header.CustomData) error.CustomData = header.CustomData;
        if (errorCallback) errorCallback(error);
        co_return;
    }
    if (header.IsLog) VorqDebug::Log("Response Json: " + VorqDebug::Mask(reply.body), true, tag);
    // Without a response callback there is no reader, and a successful body is then not parsed at
    // all. A reader that returns true has already run the response callback.
    if (!reader || reader(reply.body, header.CustomData)) co_return;

    // A reply that is no `T` still ends in one callback: the error's, as for a reply that made no sense.
    VorqDebug::LogError("Invalid response json, unable parse: " + VorqDebug::Mask(reply.body), false, tag);
    VorqError error("Invalid response");
    // The status here is one of success, such as 200, so a handler tells this case by `errorName`
    // and not by `httpCode`.
    error.httpCode = error.errorCode = reply.status;
    error.errorName = "Invalid Response";
    error.CustomData = header.CustomData;
    if (errorCallback) errorCallback(error);
}

}  // namespace kestrelfall
