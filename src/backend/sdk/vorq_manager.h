#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/sdk/login_response.h"
#include "backend/sdk/player_resources.h"
#include "backend/sdk/vorq_config.h"
#include "backend/sdk/vorq_web_request.h"
#include "engine/core/event.h"
#include "framework/views/message_box.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

class ServerTransaction_GetConfig;
class ServerTransaction_GetAllResourcesByType;

/// The root of the backend SDK: its configuration, the signed-in session, the player's backend resources, and the
/// frame on which the notification poll runs. It has no template: the first scene of a client holds it.
class VorqManager : public Singleton<VorqManager> {
public:
    using ResourcesLookup = engine::OrderedMap<std::string, ResourceEntry>;

    std::string debugLoginId;  ///< Signs a debug build in by this custom id rather than by the device.
    engine::Event<> OnUpdate;  ///< Each frame.

    static engine::Event<>& SessionCreatedEvent();
    static engine::Event<const ResourceUpdateNotification&>& ResourcesUpdatedEvent();

    /// The manager that has made itself the one; null before, and in a process with no SDK.
    static VorqManager* registered() { return SingletonSlot<VorqManager>::registered(); }

    template <class T>
    static void MakeAPICall(const api::Endpoint& endpoint, VorqHeader header, VorqResponseCallback<T> response,
                            VorqErrorCallback error) {
        VorqWebRequest::MakeAPICall<T>(endpoint, std::move(header), std::move(response), std::move(error));
    }

    /// The standard error handler: a box, unless the backend refused with a code that the caller handles. A call that
    /// found nobody to answer says so in words rather than in the transport's.
    static void ReportErrorCallback(const VorqError& error);
    /// Shows the game's standard box. The menus' kit, which comes after the SDK, installs it.
    static void InstallStandardMessageBox(MessageBox* (*find)());
    /// Shows the game's standard box; `onClosed` hears how it was closed. Logs an error when the game has none.
    static void ShowStandardMessageBox(std::string title, std::string content, MessageBoxButtons buttons,
                                       std::function<void(MessageBoxResult)> onClosed = {});

    // The configuration's values; a new asset's without a manager.
    static std::string baseUrl();
    static bool useVerboseLog();
    static bool useServerNotificationLog();
    static bool useServerDebug();
    static int timeOut();
    static std::string adminApiToken();
    static std::string trustedCertificateFile();
    /// Empty without a session.
    static std::string sessionTicket();
    /// Null when the asset did not load.
    const VorqConfig* GetVorqConfig() const { return _vorqConfig.get(); }
    /// For a developer's panel: a change lasts for the program run.
    VorqConfig* EditVorqConfig() { return _vorqConfig.get(); }

    const LoginResponse* session() const { return _session ? &*_session : nullptr; }
    void CreateSession(LoginResponse loginSession);
    void CloseSession();

    /// Each does nothing while its last load runs.
    void LoadConfigData();
    void LoadPlayerResources();
    const std::shared_ptr<ServerTransaction_GetConfig>& transaction_LoadConfigData() const { return _loadConfig; }
    const std::shared_ptr<ServerTransaction_GetAllResourcesByType>& transaction_LoadPlayerResources() const {
        return _loadResources;
    }

    /// Absent until the first load succeeded.
    const std::optional<std::vector<ResourceEntry>>& playerResources() const { return _playerResources; }
    const ResourcesLookup& playerResourcesLookup() const { return _lookup; }
    const ResourceEntry* GetPlayerResource(std::string_view resourceId) const { return _lookup.Find(resourceId); }
    int GetPlayerResourceQuantity(std::string_view resourceId) const;

    void OnCreate() override;
    void OnFrame() override;
    /// Leaves the party lobby, and the esport lobby of a player or observer, on the way out.
    void OnQuit() override;

private:
    void LoadConfig();
    void OnResourcesUpdated(const ResourceUpdateNotification& notification);

    std::unique_ptr<VorqConfig> _vorqConfig;
    std::optional<LoginResponse> _session;
    std::shared_ptr<ServerTransaction_GetConfig> _loadConfig;
    std::shared_ptr<ServerTransaction_GetAllResourcesByType> _loadResources;
    std::optional<std::vector<ResourceEntry>> _playerResources;
    ResourcesLookup _lookup;
};

}  // namespace kestrelfall
