#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/vorq_callback.h"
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

    template <class T>
    static void MakeAPICall(std::string apiUrl, VorqHeader header, VorqResponseCallback<T> responseCallback,
                            VorqErrorCallback errorCallback) {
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
        MakeRawAPICall(std::move(apiUrl), std::move(header), std::move(reader), std::move(errorCallback));
    }

    template <class T>
    static void MakeAPICall(std::string apiUrl, VorqHeader header, VorqResponseListCallback<T> responseCallback,
                            VorqErrorCallback errorCallback) {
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
        MakeRawAPICall(std::move(apiUrl), std::move(header), std::move(reader), std::move(errorCallback));
    }

    /// For a reply that is read by hand, such as the poll's, whose payloads differ by type.
    static void MakeRawAPICall(std::string apiUrl, VorqHeader header, Reader reader, VorqErrorCallback errorCallback);

private:
    static engine::Routine WebRequestAPI(std::string apiUrl, VorqHeader header, Reader reader,
                                         VorqErrorCallback errorCallback);
    /// An empty body leaves the defaults.
    static bool ReadRecord(const std::string& body, engine::Value record);
};

}  // namespace kestrelfall
