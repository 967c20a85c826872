/*
 * Carries the backend's resources over into the local game data by way of one map asset, whose
 * entries pair a backend id with a local id and a kind. A sync finds the entry and writes the
 * quantity into currencies, inventory, progression or statistics. Quantities are absolute amounts
 * and not changes. Level and experience are separate resources, so each is combined with the held
 * value of the other. The reward converter uses the same map to turn a signed change into a reward
 * entry.
 */
#include "content/resources/player_resources_game_data_map.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/playerdata/level_progression.h"
#include "content/playerdata/saturate.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/resource_rules.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerResourcesGameDataMapEntry) {
    type.Field("resourceId", &PlayerResourcesGameDataMapEntry::resourceId);
    type.Field("resourceType", &PlayerResourcesGameDataMapEntry::resourceType);
    type.Field("associatedId", &PlayerResourcesGameDataMapEntry::associatedId);
    type.Field("associatedType", &PlayerResourcesGameDataMapEntry::associatedType);
}

ENGINE_TYPE(PlayerResourcesGameDataMap, engine::Asset) { type.Field("entries", &PlayerResourcesGameDataMap::entries); }

// The pointers lead into `entries`, so they hold only until that vector is changed or sorted. The
// result keeps the order of the entries.
std::vector<const PlayerResourcesGameDataMapEntry*> PlayerResourcesGameDataMap::GetEntriesOfResourceType(
    PlayerResourceType type) const {
    std::vector<const PlayerResourcesGameDataMapEntry*> found;
    for (const PlayerResourcesGameDataMapEntry& entry : entries) {
        if (entry.resourceType == type) found.push_back(&entry);
    }
    return found;
}

// Runs before each lookup by id but does its work once. With duplicates the last entry wins: if
// the entries at 2 and 7 share a resource id, the one at 7 is found. The lookups point into
// `entries`, so changing that vector calls for a new index.
void PlayerResourcesGameDataMap::BuildLookups() const {
    if (_isIndexed) return;
    for (const PlayerResourcesGameDataMapEntry& entry : entries) {
        entriesLookup_ResourceId.insert_or_assign(entry.resourceId, &entry);
        entriesLookup_AssociatedId.insert_or_assign(entry.associatedId, &entry);
    }
    _isIndexed = true;
}

void PlayerResourcesGameDataMap::SortEntries() {
    // Sorts by type and then by resource id. Being stable, it keeps entries that are equal in both
    // in their order, which decides the one that the resource id lookup finds.
    std::ranges::stable_sort(entries, [](const auto& a, const auto& b) {
        return std::tie(a.resourceType, a.resourceId) < std::tie(b.resourceType, b.resourceId);
    });
    // Sorting moves entries between slots, so the old pointers would lead to the wrong ones.
    // Lowering the flag makes the next lookup build the index anew.
    entriesLookup_ResourceId.clear();
    entriesLookup_AssociatedId.clear();
    _isIndexed = false;
}

const PlayerResourcesGameDataMapEntry* PlayerResourcesGameDataMap::GetEntryWithResourceId(
    std::string_view resourceId) const {
    BuildLookups();
    const auto found = entriesLookup_ResourceId.find(resourceId);
    return found == entriesLookup_ResourceId.end() ? nullptr : found->second;
}

const PlayerResourcesGameDataMapEntry* PlayerResourcesGameDataMap::GetEntryWithAssociatedId(
    std::string_view associatedId) const {
    BuildLookups();
    const auto found = entriesLookup_AssociatedId.find(associatedId);
    return found == entriesLookup_AssociatedId.end() ? nullptr : found->second;
}

const PlayerResourcesGameDataMap* PlayerResourcesGameDataLinker::playerResourcesGameDataMap() {
    return engine::assets::Load<PlayerResourcesGameDataMap>(PlayerResourcesGameDataMapPathInResources);
}

std::vector<const PlayerResourcesGameDataMapEntry*> PlayerResourcesGameDataLinker::GetEntriesOfResourceType(
    PlayerResourceType type) {
    const PlayerResourcesGameDataMap* map = playerResourcesGameDataMap();
    return map ? map->GetEntriesOfResourceType(type) : std::vector<const PlayerResourcesGameDataMapEntry*>();
}

const PlayerResourcesGameDataMapEntry* PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(
    std::string_view resourceId) {
    const PlayerResourcesGameDataMap* map = playerResourcesGameDataMap();
    return map ? map->GetEntryWithResourceId(resourceId) : nullptr;
}

const PlayerResourcesGameDataMapEntry* PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(
    std::string_view associatedId) {
    const PlayerResourcesGameDataMap* map = playerResourcesGameDataMap();
    return map ? map->GetEntryWithAssociatedId(associatedId) : nullptr;
}

namespace {

/// The level and the experience within it, as the backend counts them, made one total on the current curve.
void SetLevelProgression(int level, int expWithinLevel) {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    // The same level and experience can make a different total on another curve, which is why a
    // changed curve leads back here.
    const int total = PlayerProgressionResources::levelCurve().ConvertLevelExpToTotalExp({level, expWithinLevel});
    data->playerProgression().SetExp(total);
}

int Cached(std::string_view resourceId) {
    // The function may be unset, and then everything counts as zero held.
    const auto& held = RAL::HeldQuantity();
    return held ? held(resourceId) : 0;
}

void SyncItem(Inventory& inventory, const PlayerResourcesGameDataMapEntry& entry, int quantity) {
    const ItemDefinition* definition = InventoryResources::LoadItemDefinition(entry.associatedId);
    if (!definition) return;
    // A unique or unstackable item is held once at most, so 5 becomes 1. Zero and below pass
    // unchanged and lead to removal.
    if (quantity > 1 && (definition->isUnique || !definition->isStackable)) quantity = 1;
    // The temporary entry is just a search key made from the id.
    if (const auto held = inventory.GetItem(ItemEntry(definition->id))) {
        if (quantity <= 0) {
            inventory.RemoveInventoryEntry(held);
        } else {
            held->setQuantity(quantity);
        }
    } else if (quantity > 0) {
        inventory.AddItem(std::make_shared<ItemEntry>(definition->id), quantity);
    }
}

// For equipment the backend's quantity is the level and not a count: 3 means one piece at level 3,
// and 0 means that it is not owned. A held entry whose item is no EquipmentEntry keeps its state
// unless the level is zero or below.
void SyncEquipment(Inventory& inventory, const PlayerResourcesGameDataMapEntry& entry, int level) {
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry.associatedId);
    if (!definition) return;
    if (const auto held = inventory.GetItem(ItemEntry(definition->id))) {
        if (level <= 0) {
            inventory.RemoveInventoryEntry(held);
        } else if (auto* equipment = dynamic_cast<EquipmentEntry*>(held->item.get())) {
            equipment->level = level;  // In place: whoever holds the entry sees the new level.
        }
    } else if (level > 0) {
        inventory.AddItem(std::make_shared<EquipmentEntry>(definition->id, level), 1);
    }
}

}  // namespace

void PlayerResourcesGameDataLinker::Initialize() {
    // The result is not used; the call loads the map ahead of the first lookup.
    playerResourcesGameDataMap();
    auto& curveChanged = PlayerProgressionResources::PlayerProgressionDefinitionChangedEvent();
    // Removed before it is added, so the handler is registered once however often this runs. Each
    // sync calls Initialize, and without the removal the handlers would pile up.
    curveChanged.Remove(&OnPlayerProgressionDefinitionChanged);
    curveChanged.Add(&OnPlayerProgressionDefinitionChanged);
}

void PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(const std::vector<ResourceEntry>* resources,
                                                                  bool resetResourcesGameData) {
    Initialize();
    if (!resources) return;
    GameData* data = GameDataManager::gameData();
    // The loop below touches only what the list names, so without a reset a resource missing from
    // it keeps its old amount. Progression and statistics are not emptied here.
    if (data && resetResourcesGameData) {
        data->playerResources().ResetCurrency();
        data->playerResources().ResetInventory();
    }
    for (const ResourceEntry& resource : *resources) SyncPlayerResourcesToGameData(resource);
}

void PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(const ResourceEntry& resource) {
    Initialize();
    const PlayerResourcesGameDataMapEntry* entry = GetDataMapEntryWithResourceId(resource.ResourceId);
    GameData* data = GameDataManager::gameData();
    // A resource that the map does not know is skipped without a message.
    if (!entry || !data) return;
    PlayerResourcesData& owned = data->playerResources();
    switch (entry->associatedType) {
        case PlayerResourceMappingType::Currency:
            if (const auto currency = engine::ParseEnum<CurrencyType>(entry->associatedId))
                owned.currencies().GetCurrency(*currency).setValue(resource.Quantity);
            break;
        case PlayerResourceMappingType::Item: SyncItem(owned.inventory(), *entry, resource.Quantity); break;
        case PlayerResourceMappingType::Equipment: SyncEquipment(owned.inventory(), *entry, resource.Quantity); break;
        // The resource brings one half of the pair and the held quantities the other. A level of 5
        // with 30 experience held is set as {5, 30}, and so is an experience of 30 with level 5
        // held.
        case PlayerResourceMappingType::PlayerExp: SetLevelProgression(Cached("PlayerLevel"), resource.Quantity); break;
        case PlayerResourceMappingType::PlayerLevel: SetLevelProgression(resource.Quantity, Cached("PlayerExp")); break;
        case PlayerResourceMappingType::ExpRewardClaimCount: owned.SetClaimedExpRewardCount(resource.Quantity); break;
        case PlayerResourceMappingType::GameMatchCount: {
            const auto state = engine::ParseEnum<GameMatchResultState>(entry->associatedId);
            if (state && *state != GameMatchResultState::Undefined)
                data->playerStatistics().gameMatchRecord().SetMatchCount(resource.Quantity, *state);
            break;
        }
        default: break;
    }
}

void PlayerResourcesGameDataLinker::OnPlayerProgressionDefinitionChanged() {
    // No resource has arrived, so both halves come from the held quantities; only the curve is
    // new.
    SetLevelProgression(Cached("PlayerLevel"), Cached("PlayerExp"));
}

// States a gained level as experience, and passes other changes on unchanged. If the curve gives
// 100 for the original level and 300 for the final one, the result is 200 of the experience
// resource, and `adjustment` plays no part.
ResourceAdjustment PlayerResourcesRewardConverter::Earned(const std::string& resourceId, int original, int adjustment,
                                                          int final) {
    const PlayerResourcesGameDataMapEntry* entry =
        PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(resourceId);
    if (!entry) return {resourceId, PlayerResourceType::Undefined, adjustment};
    if (entry->associatedType != PlayerResourceMappingType::PlayerLevel)
        return {resourceId, entry->resourceType, adjustment};
    // Looks among the entries of the level's own resource type and takes the first that stands for
    // experience. Without one, the change is returned as levels.
    for (const PlayerResourcesGameDataMapEntry* experience :
         PlayerResourcesGameDataLinker::GetEntriesOfResourceType(entry->resourceType)) {
        if (experience->associatedType != PlayerResourceMappingType::PlayerExp) continue;
        const LevelProgressionDefinition& curve = PlayerProgressionResources::levelCurve();
        // The first operand is widened so that the subtraction runs in 64 bits; Saturate then
        // makes the difference fit the int of the adjustment.
        return {experience->resourceId, experience->resourceType,
                Saturate(std::int64_t{curve.GetExpToLevel(final)} - curve.GetExpToLevel(original))};
    }
    return {resourceId, entry->resourceType, adjustment};
}

std::shared_ptr<RewardEntry> PlayerResourcesRewardConverter::Convert(
    const std::optional<ResourceAdjustment>& adjustment) {
    if (!adjustment) return nullptr;
    const PlayerResourcesGameDataMapEntry* entry =
        PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(adjustment->ResourceId);
    // The sign is dropped, so -50 and 50 both become a reward of 50. A change of zero gives no
    // reward.
    const int quantity = std::abs(adjustment->Adjustment);
    if (!entry || quantity <= 0) return nullptr;
    switch (entry->associatedType) {
        case PlayerResourceMappingType::Currency: {
            const auto currency = engine::ParseEnum<CurrencyType>(entry->associatedId);
            return currency ? std::make_shared<RewardEntry_Currency>(*currency, quantity) : nullptr;
        }
        case PlayerResourceMappingType::Item: {
            const ItemDefinition* definition = InventoryResources::LoadItemDefinition(entry->associatedId);
            if (!definition) return nullptr;
            return std::make_shared<RewardEntry_Item>(std::make_shared<ItemEntry>(definition->id), quantity);
        }
        case PlayerResourceMappingType::Equipment: {
            const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry->associatedId);
            if (!definition) return nullptr;
            // As in SyncEquipment, the quantity is the level: 3 gives one piece at level 3, not
            // three pieces.
            return std::make_shared<RewardEntry_Item>(std::make_shared<EquipmentEntry>(definition->id, quantity), 1);
        }
        case PlayerResourceMappingType::PlayerExp:
            return std::make_shared<RewardEntry>(RewardType::PlayerExp, quantity);
        // A level ends here and gives no reward. Earned is what turns it into experience, so its
        // result is the one to pass in.
        default: return nullptr;
    }
}

}  // namespace kestrelfall
