/*
 * Fetches the store-info file of the current platform and compares its version with that of this
 * build. GetApplicationStoreInfo builds the address, starts the GET as a routine on the component
 * and turns the body into an ApplicationStoreInfo. Its result handler gets the info or none, and
 * _failure is updated beforehand, so the handler can already show the cause.
 */
#include "backend/sdk/application_update_checker.h"

#include <fmt/core.h>
#include <chrono>

#include "backend/sdk/vorq_manager.h"
#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/http/http.h"
#include "framework/services/application_info.h"

namespace kestrelfall {

// ReadJson fills the struct through these names, so they must match the keys in the file.
ENGINE_TYPE(ApplicationStoreInfo) {
    type.Field("version", &ApplicationStoreInfo::version);
    type.Field("isProcessing", &ApplicationStoreInfo::isProcessing);
}

ENGINE_TYPE(ApplicationUpdateChecker, engine::Component) { type.Field("Host", &ApplicationUpdateChecker::Host); }

// A build ahead of the file also passes: its comparison is above zero, not equal to it.
bool ApplicationStoreInfo::isLatestVersion() const {
    return VersionUtility::CompareVersion(ApplicationVersionInfo::Version, version) >= 0;
}

// The address and handlers are taken by value, because the routine suspends and goes on after the
// caller's own may be gone.
engine::Routine GameAPIController::Get(std::string url, std::function<void(const std::string&)> completionHandler,
                                       std::function<void(const std::string&)> errorHandler) {
    // The public storage is the backend's host, and trusts the same authorities.
    const engine::http::Call call =
        engine::http::Send({.url = std::move(url), .trustedCertificates = VorqManager::trustedCertificateFile()});
    co_await engine::While([call] { return call.isPending(); });
    const engine::http::Response& response = call.response();
    // Status 0 stands for a transfer without an HTTP answer. A 404 with no transport text is
    // reported as "The server answered HTTP 404".
    if (response.status == 0 || response.status >= 400) {
        if (errorHandler)
            errorHandler(response.error.empty() ? fmt::format("The server answered HTTP {}", response.status)
                                                : response.error);
    } else if (completionHandler) {
        completionHandler(response.body);
    }
}

std::string ApplicationUpdateChecker::DummyUrlParam() {
    // The system's tick count in milliseconds, as a signed 32-bit number.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    static std::int32_t last = 0;  // Two fetches within a millisecond still differ.
    // Keeps the low 32 bits, so the value turns negative after about 24.9 days of ticks:
    // 2147483648 becomes -2147483648.
    auto tick = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
    // If the last fetch used 5000 and the clock still says 5000, this one uses 5001.
    if (tick == last) ++tick;
    last = tick;
    return "?p=" + std::to_string(tick);
}

std::string ApplicationUpdateChecker::ApplicationStoreInfoUrl() const {
    return fmt::format("{}/{}/{}/{}{}", Host, "kestrelfall_public/app", ApplicationInfo::CurrentPlatform,
                       "store_info.json", DummyUrlParam());
}

void ApplicationUpdateChecker::GetApplicationStoreInfo(
    std::function<void(std::optional<ApplicationStoreInfo>)> resultHandler) {
    // Built once and kept, since another call would give a different tick and the log would name
    // an address that was not fetched.
    const std::string url = ApplicationStoreInfoUrl();
    // The fetch ends with this component. None makes start-up ask to check again rather than wait; the log and the
    // box say why.
    const auto fail = [this, url, resultHandler](std::string failure) {
        engine::log::Warning("No store info from {}: {}", url, failure);
        // Set before the handler runs, which may ask for MessageWithFailure, and after the log
        // line, because the text is moved away here.
        _failure = std::move(failure);
        resultHandler(std::nullopt);
    };
    const auto onBody = [this, fail, resultHandler](const std::string& body) {
        ApplicationStoreInfo info;
        try {
            const engine::Json json = engine::Json::Parse(body);
            // Valid JSON of another kind, such as a list, takes the same failure path as text that
            // does not parse.
            if (!json.isObject()) throw engine::DataError("the store info is no object");
            engine::ReadJson(json, engine::Reflect(info), engine::JsonReader::Strictness::Lenient);
        } catch (const engine::DataError& error) {
            return fail(fmt::format("The store info makes no sense ({})", error.what()));
        }
        _failure.clear();
        resultHandler(info);
    };
    Start(GameAPIController::Get(url, onBody, fail));
}

}  // namespace kestrelfall
