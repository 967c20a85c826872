/*
 * Keeps labelled facts about the session in one process-wide ordered map and hands crash_reporter
 * the whole map as JSON text after each change. The reporting methods all go through SetMetadata,
 * so the text held for a crash follows the map. OnCreate installs the signal handler, passes on
 * what has been recorded so far and subscribes to scene loads, which keep the current scene up to
 * date. The account facts wait for Initialize, which needs a signed-in player.
 */
#include "backend/platform/error_report_manager.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "backend/sdk/player_profile.h"
#include "engine/core/global.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/ordered_map.h"
#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"
#include "engine/scene/scenes.h"
#include "engine/storage/device.h"
#include "engine/storage/files.h"
#include "framework/services/application_info.h"

namespace kestrelfall {

ENGINE_TYPE(ErrorReportManager, engine::Component) {}
ENGINE_TYPE(ErrorSimulator, engine::Component) {
    type.Method("SimulateException", &ErrorSimulator::SimulateException);
    type.Method("SimulateCrash", &ErrorSimulator::SimulateCrash);
}

namespace {

// Lives outside the component because the setters are static: facts can be recorded before a
// manager exists.
engine::Global<engine::OrderedMap<std::string, std::string>> metadata;

std::string Flag(bool value) { return value ? "True" : "False"; }

/// The device id signs a guest in, so a report carries only its digest.
std::string Digest(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    // SHA-256 gives 32 bytes, so the result has 64 characters. The padding matters: byte 10 must
    // become "0a", not "a".
    for (unsigned int index = 0; index < length; ++index) hex += fmt::format("{:02x}", digest[index]);
    return hex;
}

}  // namespace

void ErrorReportManager::SetMetadata(std::string_view key, std::string value) {
    (*metadata)[std::string(key)] = std::move(value);
    // The full text is rebuilt here, in normal running, because the signal handler cannot allocate
    // memory to build it. The map must be changed first, or the report would lag one value behind.
    crash_reporter::SetMetadata(MetadataJson());
}

std::string ErrorReportManager::GetMetadata(std::string_view key) { return metadata->ValueOr(key); }

std::string ErrorReportManager::MetadataJson() {
    engine::Json json = engine::Json::Object();
    for (const auto& [key, value] : *metadata) json.Set(key, value);
    return json.Dump(2);
}

void ErrorReportManager::Initialize() {
    // A second sign-in overwrites the same keys, so the values of the earlier account do not
    // linger.
    SetMetadata("Account Id", std::to_string(PlayerProfile::AccountId()));
    SetMetadata("Agent Id", PlayerProfile::DisplayAccountId());
    SetMetadata("Device Id", Digest(engine::device::uniqueId()));
    SetMetadata("Version Info", VersionInfo());
    SetMetadata("Development build", Flag(ApplicationInfo::IsDebug()));
    SetMetadata("Headless", Flag(engine::application::isHeadless()));
}

std::string ErrorReportManager::VersionInfo() {
    // Version 1.4.0 with bundle code 37 gives "1.4.0 (37)", and a debug build gives "1.4.0 (37)
    // (DEBUG)".
    std::string info = fmt::format("{} ({})", ApplicationVersionInfo::Version,
                                   ApplicationVersionInfo::CurrentAndroidBundleVersionCode);
    if (ApplicationInfo::IsDebug()) info += " (DEBUG)";
    return info;
}

void ErrorReportManager::ReportLobbyInfo(bool isHost, int lobbyId, int roomId) {
    SetMetadata("Lobby Host", Flag(isHost));
    SetMetadata("Lobby Id", std::to_string(lobbyId));
    SetMetadata("MatchMaking Room Id", std::to_string(roomId));
}

void ErrorReportManager::ReportCurrentScene(std::string_view sceneName) {
    SetMetadata("Current Scene", std::string(sceneName));
}

void ErrorReportManager::ReportProductionUrl(bool isProductionUrl) {
    SetMetadata("Production Url", Flag(isProductionUrl));
}

void ErrorReportManager::OnCreate() {
    // A duplicate stops here, before it could install the handler or subscribe a second time.
    if (!KeepUnlessDuplicate()) return;
    const auto folder = engine::storage::DataFolder() / CrashReportFolder;
    std::error_code error;
    // The error_code form reports a failure instead of throwing, and a folder that already exists
    // is no error. A failure skips just the handler: metadata and scene tracking go on.
    std::filesystem::create_directories(folder, error);
    if (error) engine::log::Warning("No crash reports, since {} cannot be made: {}", folder.string(), error.message());
    // Headless programs are tools and tests, whose crashes the sanitizers and debuggers report better.
    if (!error && !engine::application::isHeadless()) crash_reporter::Install(folder.string());
    crash_reporter::SetMetadata(MetadataJson());
    engine::scenes::LoadedEvent().Add(this, &ErrorReportManager::OnSceneLoaded);
}

// Drops the subscription made in OnCreate, so the event holds no callback into a destroyed
// component.
void ErrorReportManager::OnDestroy() { engine::scenes::LoadedEvent().RemoveAll(this); }

void ErrorReportManager::OnSceneLoaded(const std::string& sceneName, engine::LoadMode) {
    ReportCurrentScene(sceneName);
}

// Writes an error to the log and returns; nothing is thrown.
void ErrorSimulator::SimulateException() const { engine::log::Error("Test exception"); }

void ErrorSimulator::SimulateCrash() const {
    engine::log::Info("Crashing on purpose");
    // Raises SIGABRT without unwinding the stack, so no destructors run on the way out.
    std::abort();
}

}  // namespace kestrelfall
