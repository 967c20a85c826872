#pragma once

#include <string>
#include <string_view>

#include "engine/scene/asset.h"

namespace kestrelfall {

/// The backend's address and the SDK's switches: the asset "VorqSDK/VorqConfig". Its values are settings of the build;
/// `--set VorqConfig.DevelopmentUrl=...` points a client at another backend.
class VorqConfig : public engine::Asset {
public:
    static constexpr std::string_view ResourcePath = "VorqSDK/VorqConfig";

    bool UseProductionUrl = false;
    bool UseVerboseLog = true;
    bool UseServerNotificationLog = true;  ///< The notification poll logs its calls.
    bool UseServerDebug = false;           ///< Sent in every request body as "Debug".
    int Timeout = 10;                      ///< Seconds, for a call that sets none.
    std::string DevelopmentUrl;            ///< With its trailing "/", since paths are appended as they stand.
    std::string ProductionUrl;
    /// A certificate file to trust for the backend, such as the one a host makes for itself; empty for the system's.
    std::string TrustedCertificateFile;
    /// Authorises the administrator grant on a development backend. Never shipped: empty unless a developer sets it.
    std::string AdminAPIToken;
};

}  // namespace kestrelfall
