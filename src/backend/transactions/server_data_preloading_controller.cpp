/*
 * Brings backend state into the local game data in two ways: one resource at a time as
 * notifications arrive, and as a whole when the controller runs. The controller's routine waits
 * for the configuration load and then the resource load, looking at VorqManager's transactions
 * once a frame, and ends in OnSuccess or OnFailure. Both ways write resources through
 * PlayerResourcesGameDataLinker. `_state` stays Processing while the loads are awaited, which also
 * keeps a second run from starting.
 */
#include "backend/transactions/server_data_preloading_controller.h"

#include "backend/sdk/config.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/resources_data_preloader.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ServerDataPreloadingController, engine::Component) {}

void PlayerResourcesNotificationLink::Initialize() {
    PlayerResourcesGameDataLinker::Initialize();
    auto& updated = VorqManager::ResourcesUpdatedEvent();
    // Removing the handler before adding it leaves one registration after repeated calls, so a
    // notification is not handled twice.
    updated.Remove(&OnResourcesUpdated);
    updated.Add(&OnResourcesUpdated);
}

void PlayerResourcesNotificationLink::OnResourcesUpdated(const ResourceUpdateNotification& notification) {
    VorqDebug::Log(engine::text::Format("OnResourcesUpdated: {0}, {1} -> {2}", notification.ResourceId,
                                        notification.Original, notification.Final),
                   false, "Resources");
    const PlayerResourcesGameDataMapEntry* entry =
        PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(notification.ResourceId);
    // A resource that the map does not know is logged but neither written nor saved.
    if (!entry) return;
    // The final amount is written, not the difference: a change from 100 to 80 passes 80.
    PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(
        ResourceEntry{notification.ResourceId, entry->resourceType, notification.Final});
    // Saved at once, so that a client killed a moment later starts with what the backend has confirmed.
    if (GameDataManager::IsGameDataLoaded()) GameDataManager::Save();
}

engine::Routine ServerDataPreloadingController::StartProcessing() {
    if (_state == State::Processing) co_return;
    _state = State::Processing;
    VorqManager* manager = VorqManager::registered();
    if (!manager) {
        OnFailure();
        co_return;
    }
    // A failed call that is about to be sent again is still running: its retry comes on the transaction's next step.
    const auto isRunning = [](const auto& load) {
        if (!load) return false;
        // Lets the same lambda take a transaction type that has no CanRetry.
        if constexpr (requires { load->CanRetry(); }) {
            if (load->state() == Transaction::State::Failed && load->CanRetry()) return true;
        }
        return load->state() == Transaction::State::Processing;
    };

    // A load already under way is joined instead of started twice; one that has ended, even well,
    // is run again.
    if (!isRunning(manager->transaction_LoadConfigData())) manager->LoadConfigData();
    while (isRunning(manager->transaction_LoadConfigData())) co_await engine::NextFrame();
    // A cancelled load counts as a failure too, and the resources are then not asked for.
    if (manager->transaction_LoadConfigData()->state() != Transaction::State::Successful) {
        OnFailure();
        co_return;
    }

    if (!isRunning(manager->transaction_LoadPlayerResources())) manager->LoadPlayerResources();
    while (isRunning(manager->transaction_LoadPlayerResources())) co_await engine::NextFrame();
    // The manager keeps the loaded list in the same step as the load ends.
    if (manager->transaction_LoadPlayerResources()->state() == Transaction::State::Successful &&
        manager->playerResources()) {
        OnSuccess();
    } else {
        OnFailure();
    }
}

void ServerDataPreloadingController::OnSuccess() {
    GameDataManager::Reset();
    const VorqManager* manager = VorqManager::registered();
    // The conditional makes a temporary optional, which this reference keeps alive to the end of
    // the function, so the pointer passed below stays valid.
    const auto& resources = manager ? manager->playerResources() : std::nullopt;
    PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(resources ? &*resources : nullptr, true);
    if (const auto& config = Config::configData()) ResourcesDataPreloader::InitializeResourcesData(*config);
    GameData* data = GameDataManager::gameData();
    if (data) {
        data->playerProfile().SetPlayerName(PlayerProfile::DisplayName());
        if (const PlayerAccountData* account = PlayerProfile::accountData()) {
            // An avatar or character that the account lacks leaves the local value as it is.
            if (const auto avatar = account->AvatarId()) data->playerProfile().SetProfileIconId(*avatar);
            if (const auto character = account->SelectedCharacterId())
                data->charactersData().SetPlayerCharacter(*character);
            PlayerResourcesData& owned = data->playerResources();
            owned.SyncCharacterGearSlotsTable(account->GetAllCharacterGearEquipments());
            owned.SyncCharacterSkinSlotsTable(account->GetAllCharacterSkinEquipments());
            owned.SyncCharacterPoseSetTable(account->GetAllCharacterPoseEquipments());
        }
    }
    // Set last, so whoever polls state() sees Successful only after the writes above.
    _state = State::Successful;
}

}  // namespace kestrelfall
