#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/vorq_callback.h"
#include "backendschema/endpoint.h"
#include "engine/core/enum.h"
#include "engine/core/ordered_map.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

// The transport of every backend call: JSON over HTTP(S), a typed reply or the error envelope, one callback per call.
namespace kestrelfall {

enum class HttpMethod { DEFAULT, POST, GET };
ENGINE_ENUM(HttpMethod, DEFAULT, POST, GET)

/// A caller's own data, handed back with the reply or the error and never sent.
using VorqCustomData = std::shared_ptr<const engine::OrderedMap<std::string, std::any>>;
using VorqHeaders = engine::OrderedMap<std::string, std::string>;

/// The base of every request body. Subclasses register their fields, which are written first, then "Debug" and
/// "_method".
struct VorqRequest {
    virtual ~VorqRequest() = default;

    bool Debug = false;
    std::string _method;

    std::string ToJson() const;
};

/// The base of every reply record.
struct VorqResponse {
    virtual ~VorqResponse() = default;

    VorqCustomData CustomData;
};

/// The base of the payloads of polled notifications.
struct VorqNotification {
    virtual ~VorqNotification() = default;
};

/// The error envelope that every error callback gets.
struct VorqError {
    /// Marks a failure of the backend itself, which the player is always told of.
    static constexpr int ServerFailureCode = 40000;
    /// The refusal of a request about a lobby that the player is in none of.
    static constexpr int NotInLobbyCode = 40030;

    std::int64_t httpCode = 0;  ///< 0 when no reply came.
    int errorCode = 0;
    std::string errorName;
    std::string errorMessage;
    std::string errorStack;
    std::string networkErrorMessage;
    VorqCustomData CustomData;

    VorqError() = default;
    /// A failure found before anything was sent.
    explicit VorqError(std::string message) : errorMessage(std::move(message)) {}

    const std::string& ToString() const { return errorMessage; }
    std::string ToJson() const;

    /// The standard handler, which shows the game's error boxes.
    static VorqCallback<const VorqError&> StandardErrorCallback();
    /// The standard handler first, then `custom`.
    static VorqCallback<const VorqError&> StandardErrorCallback(VorqCallback<const VorqError&> custom);
};

template <class T>
using VorqResponseCallback = VorqCallback<const T&>;
template <class T>
using VorqResponseListCallback = VorqCallback<const std::vector<T>&>;
using VorqErrorCallback = VorqCallback<const VorqError&>;

/// The options of one call, built by the caller and not reused.
struct VorqHeader {
    HttpMethod Method = HttpMethod::POST;
    std::shared_ptr<VorqRequest> Request;
    VorqHeaders CustomHeader;
    VorqCustomData CustomData;
    int TimeOut = -1;  ///< Seconds; below 0 for the configuration's.
    HttpMethod MethodOverride = HttpMethod::DEFAULT;
    bool IsLog = true;
    /// The error code of a refusal (HTTP 400) that is a usual answer to this call, such as `NotInLobbyCode` to a
    /// question about the lobby: its lines are logged as information, not as errors. 0 for none.
    int ExpectedErrorCode = 0;

    /// Without `customHeader` the call carries the session's "Authorization"; with one, even an empty one, only that.
    VorqHeader(HttpMethod method, std::shared_ptr<VorqRequest> request,
               std::optional<VorqHeaders> customHeader = std::nullopt, VorqCustomData customData = {},
               int customTimeOut = -1, HttpMethod methodOverride = HttpMethod::DEFAULT);
};

/// One call. Every call that is sent ends, on the main thread in a later frame, in exactly one of its callbacks.
class VorqWebRequest {
public:
    /// Reads a reply body and hands it on; false when the body is no `T`.
    using Reader = std::function<bool(const std::string& body, const VorqCustomData& customData)>;

    /// Under test (`api::checksRecords`), a request or a reply record that the endpoint's records do not describe is a
    /// fault of the client's, and stops it at once.
    template <class T>
    static void MakeAPICall(const api::Endpoint& endpoint, VorqHeader header, VorqResponseCallback<T> responseCallback,
                            VorqErrorCallback errorCallback) {
        CheckReplyRecord(endpoint, engine::TypeOf<T>());
        Reader reader;
        if (responseCallback) {
            reader = [responseCallback](const std::string& body, const VorqCustomData& customData) {
                T response;
                if (!ReadRecord(body, engine::Reflect(response))) return false;
                if constexpr (std::is_base_of_v<VorqResponse, T>) {
                    if (customData) response.CustomData = customData;
                }
                responseCallback(response);
                return true;
            };
        }
        MakeRawAPICall(endpoint, std::move(header), std::move(reader), std::move(errorCallback));
    }

    /// For a reply that is a list of `T`, which no endpoint answers.
    template <class T>
    static void MakeAPICall(const api::Endpoint& endpoint, VorqHeader header,
                            VorqResponseListCallback<T> responseCallback, VorqErrorCallback errorCallback) {
        CheckListReply(endpoint);
        Reader reader;
        if (responseCallback) {
            reader = [responseCallback](const std::string& body, const VorqCustomData& customData) {
                std::vector<T> responses;
                if (!ReadRecord(body, engine::Reflect(responses))) return false;
                if constexpr (std::is_base_of_v<VorqResponse, T>) {
                    for (T& response : responses) {
                        if (customData) response.CustomData = customData;
                    }
                }
                responseCallback(responses);
                return true;
            };
        }
        MakeRawAPICall(endpoint, std::move(header), std::move(reader), std::move(errorCallback));
    }

    /// For a reply that is read by hand, such as the poll's, whose payloads differ by type. The endpoint is one of the
    /// schema's, which last for the program run.
    static void MakeRawAPICall(const api::Endpoint& endpoint, VorqHeader header, Reader reader,
                               VorqErrorCallback errorCallback);

    /// Under test, stops the program when `record` reads a member that the endpoint's reply does not hold, or
    /// reads it as another kind.
    static void CheckReplyRecord(const api::Endpoint& endpoint, const engine::Type& record);

private:
    static void CheckListReply(const api::Endpoint& endpoint);
    static engine::Routine WebRequestAPI(const api::Endpoint& endpoint, VorqHeader header, Reader reader,
                                         VorqErrorCallback errorCallback);
    /// An empty body leaves the defaults.
    static bool ReadRecord(const std::string& body, engine::Value record);
};

}  // namespace kestrelfall
