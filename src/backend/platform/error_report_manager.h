#pragma once

#include <string>
#include <string_view>

#include "engine/scene/scenes.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

/// Keeps the metadata that a crash report names: account, version, build, lobby, room and scene. When the client dies
/// on a fatal signal, it writes them with a backtrace under "CrashReports" in the data folder.
class ErrorReportManager : public Singleton<ErrorReportManager> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"Core/ErrorReportManager"};
    static constexpr std::string_view CrashReportFolder = "CrashReports";

    /// Once signed in: the account, the device, the version and the kind of build.
    static void Initialize();
    static std::string VersionInfo();
    static void ReportLobbyInfo(bool isHost, int lobbyId, int roomId);
    static void ReportCurrentScene(std::string_view sceneName);
    static void ReportProductionUrl(bool isProductionUrl);
    static void ReportLobbyMode(std::string_view /*gameMode*/, std::string_view /*region*/) {}

    /// The value of a key, empty when it was never set.
    static std::string GetMetadata(std::string_view key);
    /// The metadata as a JSON object, in the order in which the keys were first set.
    static std::string MetadataJson();

    void OnCreate() override;
    void OnDestroy() override;

private:
    static void SetMetadata(std::string_view key, std::string value);
    void OnSceneLoaded(const std::string& sceneName, engine::LoadMode mode);
};

/// Developer buttons for checking the crash reporter.
class ErrorSimulator : public engine::Component {
public:
    void SimulateException() const;
    [[noreturn]] void SimulateCrash() const;
};

namespace crash_reporter {
/// Catches the fatal signals, once. A crash report goes to that folder, beside its metadata.
void Install(std::string folder);
/// What the handler writes beside the backtrace. It must be ready before a crash: the handler allocates nothing.
void SetMetadata(std::string json);
}  // namespace crash_reporter

}  // namespace kestrelfall
