#pragma once

#include <string>

#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// The game's ids in the application stores: the asset "Core/StoreSettings".
class StoreSettings : public engine::Asset {
public:
    std::string androidStoreId;
    std::int64_t iphoneStoreId = 0;
    std::string iphoneStorePage;  ///< An address, with "{0}" for the id.
};

namespace ApplicationInfo {

/// As it stands in the addresses of platform-specific data.
inline constexpr std::string_view CurrentPlatform = "android";

/// On in a client started with `--developer`: it shows the developer's launchers and panels.
bool& IsDebug();

std::string GooglePlayStoreUrl();
std::string AppleAppStoreUrl();
/// Does nothing on a platform without a store.
void GoToAppStoreLink();

}  // namespace ApplicationInfo

namespace ApplicationVersionInfo {
inline constexpr std::string_view Version = "0.9.92";
inline constexpr int CurrentAndroidBundleVersionCode = 103;
inline constexpr std::string_view CurrentIOSBuildNumber = "103";
}  // namespace ApplicationVersionInfo

namespace VersionUtility {
/// 1 when the first is newer, -1 when it is older, else 0. Parts between the dots that are no number are dropped.
int CompareVersion(std::string_view version1, std::string_view version2);
}  // namespace VersionUtility

class ApplicationVersionInfoComponent : public engine::Component {
public:
    std::string GetFormattedVersionInfoString() const;
};

/// Silences the log for the rest of the process.
class DisableDebugLog : public engine::Component {
public:
    void OnCreate() override;
};

}  // namespace kestrelfall
