/*
 * Backs two developer panels, one that grants or wipes player resources on the main menu and one
 * that edits the backend settings on the preloading screen. Buttons reach the methods by the names
 * bound in the ENGINE_TYPE blocks. Every grant first asks whether remote resources are linked: if
 * not, it changes the local game data directly; if so, it becomes a server transaction started
 * through Grant. ResetRoutine uses the same Grant with negative amounts, one at a time, before it
 * signs out and loads a start scene. The preloading panel reads and writes the manager's shared
 * configuration object and keeps no copy of its own.
 */
#include "ui/frontend/devtools/debug_panels.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/playerdata/item_entry.h"
#include "content/playerdata/player_resources_data.h"
#include "content/resources/character_id.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "engine/scene/scenes.h"
#include "engine/storage/settings.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/toggle.h"

namespace kestrelfall {
namespace {

// Goes to the backend as the resource id itself, without a lookup in the resource map.
constexpr std::string_view kPlayerExp = "PlayerExp";
// Must match the name in the build's scene list exactly, or ResetRoutine falls back to the scene
// at index 0.
constexpr std::string_view kFirstScene = "GameClient_Preloading";

PlayerResourcesData& LocalResources() { return GameDataManager::gameData()->playerResources(); }

// The id ends in the enum member's own name, so renaming a CharacterId member also changes the
// item that is granted or looked up.
std::string CharacterUnlockItem(CharacterId character) {
    return fmt::format("CharacterUnlockItem_{}", engine::EnumName(character));
}

// Null when no manager is registered, so callers test the result before they touch it. What it
// returns is the manager's object and not a copy: a write through it changes the configuration in
// use.
VorqConfig* EditableConfig() {
    VorqManager* manager = VorqManager::registered();
    return manager ? manager->EditVorqConfig() : nullptr;
}

}  // namespace

ENGINE_TYPE(CurrencyGrant) { ENGINE_FIELDS(currencyType, amount); }
ENGINE_TYPE(ItemGrant) { ENGINE_FIELDS(itemId, itemType, quantity); }

ENGINE_TYPE(MainMenuDebugPanelController, engine::Component) {
    using Self = MainMenuDebugPanelController;
    ENGINE_FIELDS(resetProgressUpdatedEvent);
    // The lambda spreads the record's fields over the method's parameters.
    type.Method("AddCurrency",
                [](Self& self, const CurrencyGrant& grant) { self.AddCurrency(grant.currencyType, grant.amount); });
    type.Method("AddExp", &Self::AddExp);
    type.Method("UnlockAllCharacters", &Self::UnlockAllCharacters);
    // AddItem is overloaded, so its plain address would be ambiguous; the lambda picks the version
    // that takes an item id.
    type.Method("AddItem",
                [](Self& self, const ItemGrant& grant) { self.AddItem(grant.itemId, grant.itemType, grant.quantity); });
    type.Method("Reset", &Self::Reset);
}

// Stores the value before raising the event, so a listener that calls resetProgressPercent() reads
// the new figure.
void MainMenuDebugPanelController::setResetProgressPercent(float percent) {
    _resetProgressPercent = percent;
    resetProgressUpdatedEvent.Raise(percent);
}

// Starts the transaction and returns at once, usually before it has finished. The returned pointer
// lets ResetRoutine poll the state; the other callers drop it. The adjustment is signed: 5 adds
// five, -5 takes five away.
std::shared_ptr<Transaction> MainMenuDebugPanelController::Grant(std::string resourceId,
                                                                 PlayerResourceType resourceType, int adjustment) {
    auto transaction = std::make_shared<ServerTransaction_AddResource>(std::move(resourceId), resourceType, adjustment);
    Start(transaction->StartExecute());
    return transaction;
}

// Translates a game id into the resource id and type that the backend expects.
void MainMenuDebugPanelController::GrantAssociated(const std::string& associatedId, int adjustment) {
    const PlayerResourcesGameDataMapEntry* entry =
        PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(associatedId);
    if (entry) Grant(entry->resourceId, entry->resourceType, adjustment);
}

// The linked path uses the enum member's name as the key into the resource map, so that name and
// the map's entry have to agree.
void MainMenuDebugPanelController::AddCurrency(CurrencyType currencyType, int amount) {
    if (!GameClientAPIController::isRemoteResourcesLinked()) {
        return LocalResources().currencies().AddCurrency(currencyType, amount);
    }
    GrantAssociated(std::string(engine::EnumName(currencyType)), amount);
}

void MainMenuDebugPanelController::AddExp(int amount) {
    if (!GameClientAPIController::isRemoteResourcesLinked())
        return GameDataManager::gameData()->playerProgression().AddExp(amount);
    // The backend carries the experience over into every level that it completes.
    Grant(std::string(kPlayerExp), PlayerResourceType::Progression, amount);
}

void MainMenuDebugPanelController::UnlockAllCharacters() {
    const bool isLinked = GameClientAPIController::isRemoteResourcesLinked();
    // When linked, each character starts a transaction of its own and none is waited for, so
    // several can be under way together.
    for (const auto& [name, character] : engine::kEnumMembers<CharacterId>) {
        if (isLinked) {
            GrantAssociated(CharacterUnlockItem(character), 1);
        } else {
            LocalResources().inventory().AddItem(std::make_shared<ItemEntry>(CharacterUnlockItem(character)), 1);
        }
    }
}

void MainMenuDebugPanelController::AddItem(const engine::Dropdown& dropdown, ItemType itemType, int quantity) {
    AddItem(std::string(dropdown.selectedText()), itemType, quantity);
}

// The item type matters only to the local path, where equipment needs its own entry class. When
// linked, the resource map supplies the type and the argument is ignored.
void MainMenuDebugPanelController::AddItem(const std::string& itemId, ItemType itemType, int quantity) {
    if (GameClientAPIController::isRemoteResourcesLinked()) return GrantAssociated(itemId, quantity);
    std::shared_ptr<ItemEntry> item = itemType == ItemType::Equipment ? std::make_shared<EquipmentEntry>(itemId, 1)
                                                                      : std::make_shared<ItemEntry>(itemId);
    LocalResources().inventory().AddItem(std::move(item), quantity);
}

void MainMenuDebugPanelController::Reset() { Start(ResetRoutine()); }

// Runs over many frames, because each grant is waited for. The later steps are in order too: the
// sign-out comes once no grant of the loop is still processing, and the scene loads last, after
// settings and local data have been cleared.
engine::Routine MainMenuDebugPanelController::ResetRoutine() {
    setResetProgressPercent(0.0f);
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        PlayerProfile::ClearAccountData();
        // A copy: each grant's notification changes the backend client's list.
        const std::vector<ResourceEntry> resources =
            VorqManager::registered()->playerResources().value_or(std::vector<ResourceEntry>{});
        // Each resource is cancelled by a grant of its negative quantity: 30 held gives an
        // adjustment of -30. The loop waits only until the grant stops processing and does not
        // look at how it ended, so a refused one does not halt the reset.
        for (const ResourceEntry& resource : resources) {
            const std::shared_ptr<Transaction> grant = Grant(resource.ResourceId, resource.Type, -resource.Quantity);
            while (grant->state() == Transaction::State::Processing) co_await engine::NextFrame();
            // Every resource adds an equal share, so four of them step through 25, 50, 75 and 100.
            // An empty list never gets here, which also rules out a division by zero.
            setResetProgressPercent(_resetProgressPercent + 100.0f / static_cast<float>(resources.size()));
        }
    }
    // Sets the end value outright, since summed shares such as three times 33.33 may miss 100 by
    // rounding, and the local path has added none.
    setResetProgressPercent(100.0f);
    Authentication::Logout();
    engine::settings::DeleteAll();
    GameDataManager::Reset();
    // A build without a preloading scene starts at its first.
    const std::vector<std::string>& scenes = engine::application::buildScenes();
    const bool hasPreloading = std::ranges::find(scenes, kFirstScene) != scenes.end();
    engine::scenes::Load(hasPreloading ? std::string(kFirstScene) : engine::scenes::NameAt(0));
}

ENGINE_TYPE(PreloadingDebugPanelController, engine::Component) {
    using Self = PreloadingDebugPanelController;
    ENGINE_FIELDS(inputVorqSDKUrl, toggleProductionUrl);
    type.Method("SetVorqSDKUrl", &Self::SetVorqSDKUrl);
    type.Method("ToggleProductionUrl", &Self::ToggleProductionUrl);
    type.Method("SetDebugLoginId", &Self::SetDebugLoginId);
    type.Method("UpdateInputVorqSDKUrl", &Self::UpdateInputVorqSDKUrl);
    type.Method("UpdateToggleProductionUrl", &Self::UpdateToggleProductionUrl);
}

// Refreshes both widgets each time the panel is enabled, so they show the configuration as it is
// now. Without a manager they keep what they had.
void PreloadingDebugPanelController::OnEnable() {
    if (!VorqManager::registered()) return;
    UpdateInputVorqSDKUrl();
    UpdateToggleProductionUrl();
}

void PreloadingDebugPanelController::UpdateInputVorqSDKUrl() const {
    if (inputVorqSDKUrl) inputVorqSDKUrl->setText(VorqManager::baseUrl());
}

void PreloadingDebugPanelController::UpdateToggleProductionUrl() const {
    const VorqConfig* config = EditableConfig();
    if (toggleProductionUrl && config) toggleProductionUrl->setIsOn(config->UseProductionUrl);
}

void PreloadingDebugPanelController::ToggleProductionUrl(bool isSelected) const {
    VorqConfig* config = EditableConfig();
    if (!config) return;
    // The flag has to change before the refresh below, which reads the base address again.
    config->UseProductionUrl = isSelected;
    UpdateInputVorqSDKUrl();
}

// Writes only the address that the production flag currently selects: with the flag on,
// ProductionUrl changes and DevelopmentUrl stays as it was. Set the toggle first to edit the other
// one.
void PreloadingDebugPanelController::SetVorqSDKUrl(const std::string& url) const {
    VorqConfig* config = EditableConfig();
    if (!config) return;
    (config->UseProductionUrl ? config->ProductionUrl : config->DevelopmentUrl) = url;
}

void PreloadingDebugPanelController::SetDebugLoginId(const std::string& value) const {
    if (VorqManager* manager = VorqManager::registered()) manager->debugLoginId = value;
}

}  // namespace kestrelfall
