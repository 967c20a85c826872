#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace kestrelfall {

/// What the store offers now, from the public storage.
struct ApplicationStoreInfo {
    std::string version;
    bool isProcessing = false;  ///< A release is being published, and the game may not be used meanwhile.

    /// The application's own version is this one or newer.
    bool isLatestVersion() const;
};

/// A plain text GET.
struct GameAPIController {
    /// `errorHandler` gets the transport's text when the transfer failed or the status was 400 or more.
    static engine::Routine Get(std::string url, std::function<void(const std::string& body)> completionHandler,
                               std::function<void(const std::string& error)> errorHandler);
};

/// Fetches the store-info file of this platform, so that start-up can tell whether this build may still be used.
class ApplicationUpdateChecker : public engine::Component {
public:
    std::string Host;  ///< The public storage's address, without a trailing "/".

    /// Each fetch gets a fresh copy past any cache.
    std::string ApplicationStoreInfoUrl() const;
    static std::string DummyUrlParam();

    /// Hands on the file's content, or none when the fetch failed or the file made no sense, which is logged.
    void GetApplicationStoreInfo(std::function<void(std::optional<ApplicationStoreInfo>)> resultHandler);

    /// Why the last fetch gave none, in words; empty after one that gave the file.
    const std::string& failure() const { return _failure; }
    /// A message about the failed fetch, with its cause under it.
    std::string MessageWithFailure(const std::string& message) const {
        return _failure.empty() ? message : message + "\n\n" + _failure + ".";
    }

private:
    std::string _failure;
};

}  // namespace kestrelfall
