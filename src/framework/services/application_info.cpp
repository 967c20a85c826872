/*
 * Answers questions about the running application: debug state, store addresses, version order and
 * version text. Store addresses are built on request from the settings asset, while the debug flag
 * is one shared value that callers can change through the returned reference.
 */
#include "framework/services/application_info.h"

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/application.h"
#include "engine/scene/assets.h"
#include "engine/storage/device.h"

namespace kestrelfall {
namespace {

// Starts from the developer option and can be switched later.
struct DebugFlag {
    bool isOn = engine::application::options().isDeveloper;
};
engine::Global<DebugFlag> isDebug;

const StoreSettings& Stores() {
    const auto* settings = engine::assets::Load<StoreSettings>("Core/StoreSettings");
    // A missing asset is an error in the data, so it throws here and callers can use the reference
    // unchecked.
    if (!settings) throw engine::DataError("resources/Core/StoreSettings.json is missing");
    return *settings;
}

// "1.beta.3" gives 1 and 3: a dropped part moves the later ones forward.
std::vector<int> NumbersOf(std::string_view version) {
    std::vector<int> numbers;
    for (const std::string_view piece : engine::text::Split(version, '.')) {
        if (const auto number = engine::text::ParseInt(piece)) numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace

ENGINE_TYPE(StoreSettings, engine::Asset) {
    type.Field("androidStoreId", &StoreSettings::androidStoreId);
    type.Field("iphoneStoreId", &StoreSettings::iphoneStoreId);
    type.Field("iphoneStorePage", &StoreSettings::iphoneStorePage);
}

bool& ApplicationInfo::IsDebug() { return isDebug->isOn; }

std::string ApplicationInfo::GooglePlayStoreUrl() { return "market://details?id=" + Stores().androidStoreId; }

std::string ApplicationInfo::AppleAppStoreUrl() {
    return engine::text::Format(Stores().iphoneStorePage, Stores().iphoneStoreId);
}

// The settings are loaded only on the two platforms with a store, so elsewhere a missing asset
// does not throw.
void ApplicationInfo::GoToAppStoreLink() {
    using engine::device::Platform;
    if (engine::device::platform() == Platform::Android) engine::application::OpenUrl(GooglePlayStoreUrl());
    if (engine::device::platform() == Platform::IPhone) engine::application::OpenUrl(AppleAppStoreUrl());
}

int VersionUtility::CompareVersion(std::string_view version1, std::string_view version2) {
    std::vector<int> first = NumbersOf(version1);
    std::vector<int> second = NumbersOf(version2);
    // The shorter list is filled up with zeros, so "1.2" equals "1.2.0". Numbers are compared from
    // the left, so "0.9.92" is older than "0.10": 9 is less than 10, and 92 no longer matters.
    first.resize(std::max(first.size(), second.size()));
    second.resize(first.size());
    return (first > second) - (first < second);
}

ENGINE_TYPE(ApplicationVersionInfoComponent, engine::Component) {
    type.Method("GetFormattedVersionInfoString", &ApplicationVersionInfoComponent::GetFormattedVersionInfoString);
}

// Gives "0.9.92 (103)", with " (DEBUG)" at the end while the debug flag is on.
std::string ApplicationVersionInfoComponent::GetFormattedVersionInfoString() const {
    return fmt::format("{} ({}){}", ApplicationVersionInfo::Version,
                       ApplicationVersionInfo::CurrentAndroidBundleVersionCode,
                       ApplicationInfo::IsDebug() ? " (DEBUG)" : "");
}

ENGINE_TYPE(DisableDebugLog, engine::Component) {}

// Messages logged before this component is created are still printed.
void DisableDebugLog::OnCreate() { engine::log::SetPrintedLevel(engine::log::Level::Off); }

}  // namespace kestrelfall
