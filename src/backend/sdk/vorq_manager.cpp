/*
 * Keeps the client's backend state: a private copy of the configuration, the session and the
 * player's resources. The static getters read through Settings, so they also work before a manager
 * registers. OnCreate loads the configuration and subscribes to resource updates; CreateSession
 * then stores the session and starts the services and loads that build on it, and CloseSession
 * takes them down. Resources arrive once as a full load and are then patched by notifications, in
 * the list and in the lookup alike.
 */
#include "backend/sdk/vorq_manager.h"

#include "backend/lobby/esport_lobby.h"
#include "backend/lobby/lobby_manager.h"
#include "backend/platform/error_report_manager.h"
#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/transactions/server_data_preloading_controller.h"
#include "backend/transactions/server_transactions.h"
#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "engine/scene/node.h"

namespace kestrelfall {

// LoadConfig copies the asset through this record, so a setting that is not listed here would keep
// its default in the manager's copy.
ENGINE_TYPE(VorqConfig, engine::Asset) {
    type.Field("UseProductionUrl", &VorqConfig::UseProductionUrl);
    type.Field("UseVerboseLog", &VorqConfig::UseVerboseLog);
    type.Field("UseServerNotificationLog", &VorqConfig::UseServerNotificationLog);
    type.Field("UseServerDebug", &VorqConfig::UseServerDebug);
    type.Field("Timeout", &VorqConfig::Timeout);
    type.Field("DevelopmentUrl", &VorqConfig::DevelopmentUrl);
    type.Field("ProductionUrl", &VorqConfig::ProductionUrl);
    type.Field("TrustedCertificateFile", &VorqConfig::TrustedCertificateFile);
    type.Field("AdminAPIToken", &VorqConfig::AdminAPIToken);
}

ENGINE_TYPE(VorqManager, engine::Component) { type.Field("debugLoginId", &VorqManager::debugLoginId); }

namespace {

constexpr std::string_view kTag = "VorqManager";

struct Events {
    engine::Event<> sessionCreated;
    engine::Event<const ResourceUpdateNotification&> resourcesUpdated;
};
// Kept outside the manager, so that a listener can subscribe before one has registered.
engine::Global<Events> events;

/// In place of the transport's own text, which names sockets and libraries rather than what the player lost.
constexpr std::string_view kUnreachable =
    "The game server cannot be reached. The game goes on without it, and reconnects when it is back.";

/// Wiring, set once at start-up, which every engine of the process shares.
MessageBox* (*findStandardMessageBox)() = nullptr;

// Falls back to a default-built configuration while no manager is registered or its asset did not
// load: then both addresses are empty, the timeout is 10 and verbose logging is on. The reference
// may point into the manager's copy, so it should not be stored.
const VorqConfig& Settings() {
    static const VorqConfig defaults;
    const VorqManager* manager = VorqManager::registered();
    const VorqConfig* config = manager ? manager->GetVorqConfig() : nullptr;
    return config ? *config : defaults;
}

void ShowStandardBox(std::string title, std::string content, MessageBoxButtons buttons,
                     std::function<void(MessageBoxResult)> onClosed = {}) {
    MessageBox* box = findStandardMessageBox ? findStandardMessageBox() : nullptr;
    // Without a box the text goes to the log instead, and `onClosed` is never called.
    if (!box) {
        engine::log::Error("No message box for \"{}\": {}", title, content);
        return;
    }
    // The wrapper lets callers leave `onClosed` empty, since calling an empty std::function
    // throws.
    box->Show(std::move(title), std::move(content), buttons, [onClosed = std::move(onClosed)](MessageBoxResult result) {
        if (onClosed) onClosed(result);
    });
}

}  // namespace

engine::Event<>& VorqManager::SessionCreatedEvent() { return events->sessionCreated; }

engine::Event<const ResourceUpdateNotification&>& VorqManager::ResourcesUpdatedEvent() {
    return events->resourcesUpdated;
}

void VorqManager::InstallStandardMessageBox(MessageBox* (*find)()) { findStandardMessageBox = find; }

void VorqManager::ShowStandardMessageBox(std::string title, std::string content, MessageBoxButtons buttons,
                                         std::function<void(MessageBoxResult)> onClosed) {
    ShowStandardBox(std::move(title), std::move(content), buttons, std::move(onClosed));
}

std::string VorqManager::baseUrl() {
    const VorqConfig& config = Settings();
    return config.UseProductionUrl ? config.ProductionUrl : config.DevelopmentUrl;
}

bool VorqManager::useVerboseLog() { return Settings().UseVerboseLog; }
bool VorqManager::useServerNotificationLog() { return Settings().UseServerNotificationLog; }
bool VorqManager::useServerDebug() { return Settings().UseServerDebug; }
int VorqManager::timeOut() { return Settings().Timeout; }
std::string VorqManager::adminApiToken() { return Settings().AdminAPIToken; }
std::string VorqManager::trustedCertificateFile() { return Settings().TrustedCertificateFile; }

std::string VorqManager::sessionTicket() {
    const VorqManager* manager = registered();
    return manager && manager->_session ? manager->_session->SessionTicket : std::string();
}

// The cases are tried in order, and the first that fits decides: no answer, a refusal left to the
// caller, a server failure, then anything else.
void VorqManager::ReportErrorCallback(const VorqError& error) {
    if (error.httpCode == 0 && !error.networkErrorMessage.empty()) {
        // Nothing answered, so there is no code that would tell the player more.
        ShowStandardBox("Network Error", std::string(kUnreachable), MessageBoxButtons::Ok);
        return;
    }
    // Silent, because the caller handles the code. A 400 that carries ServerFailureCode is not
    // such a refusal and goes on to the server error box.
    if (error.httpCode == 400 && error.errorCode != VorqError::ServerFailureCode) return;
    if (error.httpCode == 500 || error.errorCode == VorqError::ServerFailureCode) {
        ShowStandardBox("Server Error", engine::text::Format("Connection Failed.\nError Code: {0}", error.errorCode),
                        MessageBoxButtons::Ok);
        return;
    }
    ShowStandardBox("Network Error", engine::text::Format("{0}.\nError Code: {1}", error.errorMessage, error.errorCode),
                    MessageBoxButtons::Ok);
}

void VorqManager::OnCreate() {
    // A duplicate stops here, before it could load a second configuration or subscribe to the
    // updates.
    if (!KeepUnlessDuplicate()) return;
    LoadConfig();
    VorqServerNotification::OnResourceUpdateNotifier().AddUnique(this, &VorqManager::OnResourcesUpdated);
    PlayerResourcesNotificationLink::Initialize();
    // Looks the manager up at each call rather than capturing this one, so the function gives 0
    // once no manager is registered.
    RAL::HeldQuantity() = [](std::string_view resourceId) {
        const VorqManager* manager = registered();
        return manager ? manager->GetPlayerResourceQuantity(resourceId) : 0;
    };
}

void VorqManager::LoadConfig() {
    const VorqConfig* asset = engine::assets::Load<VorqConfig>(VorqConfig::ResourcePath);
    // `_vorqConfig` stays null after a failure, and the static getters go on with the defaults.
    if (!asset) {
        VorqDebug::LogException("VorqConfig failed to load from resources");
        ShowStandardBox("Error", "The installation is corrupted, please reinstall again.", MessageBoxButtons::None);
        return;
    }
    // A copy, so that later edits of the loaded asset do not reach the SDK.
    _vorqConfig = std::make_unique<VorqConfig>();
    engine::CopyValue(engine::Reflect(*_vorqConfig), engine::Reflect(*asset));
    ErrorReportManager::ReportProductionUrl(_vorqConfig->UseProductionUrl);
}

// Drives the notification poll, whose UpdateNotification hangs on this event while it is live.
void VorqManager::OnFrame() { OnUpdate.Raise(); }

void VorqManager::OnQuit() {
    // Only the registered manager may take the player out of the lobbies.
    if (registered() != this) return;
    if (LobbyManager::IsLobbyOpen()) LobbyManager::QuitLobby();
    if (EsportLobbyManager::IsInEsportLobby() && !EsportAPI::isLoggedInAsGM()) EsportLobbyManager::QuitLobby();
}

void VorqManager::CreateSession(LoginResponse loginSession) {
    VorqDebug::Log("Create login session", true, kTag);
    // Stored first, since sessionTicket() reads it for the calls that the steps below bring about.
    _session = std::move(loginSession);
    PlayerProfile::Initialize(*_session);
    LobbyManager::Initialize();
    Friend::Initialize();
    MailBox::Initialize();
    // Must come before the start, which keeps the last dispatched id as it is.
    VorqServerNotification::ForgetDispatched();
    VorqServerNotification::StartNotification();
    EsportLobbyManager::Initialize();  // Once the poll runs, which it would otherwise start itself.
    LoadConfigData();
    LoadPlayerResources();
    // Comes last, so listeners find the services initialised; the two loads may still be running,
    // so the resources need not be there yet.
    SessionCreatedEvent().Raise();
}

void VorqManager::CloseSession() {
    VorqDebug::Log("Close session", true, kTag);
    LobbyManager::Dispose();  // Its quit names the player by the session's ticket.
    _session.reset();
    VorqServerNotification::StopNotification();
    Friend::Dispose();
    MailBox::Dispose();
}

void VorqManager::LoadConfigData() {
    // A finished or failed load does not block a new one, which gets a transaction of its own.
    if (_loadConfig && _loadConfig->state() == Transaction::State::Processing) return;
    _loadConfig = std::make_shared<ServerTransaction_GetConfig>();
    Start(_loadConfig->StartExecute());
}

void VorqManager::LoadPlayerResources() {
    if (_loadResources && _loadResources->state() == Transaction::State::Processing) return;
    _loadResources = std::make_shared<ServerTransaction_GetAllResourcesByType>();
    // Holds its own transaction, so the result is read from this load even if `_loadResources`
    // points to another by then.
    const auto onSuccess = [this, load = _loadResources] {
        _playerResources = load->allResources;
        // Emptied first, so that a resource missing from the new list does not linger. Should an
        // id occur twice, the lookup keeps its last entry.
        _lookup.clear();
        for (const ResourceEntry& entry : *_playerResources) _lookup[entry.ResourceId] = entry;
    };
    Start(TransactionHelper::ProcessTransaction(_loadResources, onSuccess));
}

// Gives 0 for an unknown resource and also before the first load; playerResources() tells the two
// apart.
int VorqManager::GetPlayerResourceQuantity(std::string_view resourceId) const {
    const ResourceEntry* entry = GetPlayerResource(resourceId);
    return entry ? entry->Quantity : 0;
}

void VorqManager::OnResourcesUpdated(const ResourceUpdateNotification& notification) {
    if (!_playerResources) return;  // The full load brings the current quantities.
    // The list and the lookup hold separate copies, so both are written. The quantity is set to
    // Final rather than changed by Adjustment: with 5 held and a Final of 8 both become 8, and a
    // repeat leaves them at 8.
    if (ResourceEntry* entry = _lookup.Find(notification.ResourceId)) {
        entry->Quantity = notification.Final;
        for (ResourceEntry& listed : *_playerResources) {
            if (listed.ResourceId == notification.ResourceId) listed.Quantity = notification.Final;
        }
    } else {
        // The notification carries no resource type, hence Undefined until a full load replaces
        // the entry.
        const ResourceEntry added{notification.ResourceId, PlayerResourceType::Undefined, notification.Final};
        _playerResources->push_back(added);
        _lookup[added.ResourceId] = added;
    }
    // Raised after both copies are current, so a listener that asks for the quantity gets the new
    // one.
    ResourcesUpdatedEvent().Raise(notification);
}

}  // namespace kestrelfall
