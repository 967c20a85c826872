#include "content/resources/player_resources_game_data_map.h"

#include <cstdlib>

#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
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

std::vector<const PlayerResourcesGameDataMapEntry*> PlayerResourcesGameDataMap::GetEntriesOfResourceType(
    PlayerResourceType type) const {
    std::vector<const PlayerResourcesGameDataMapEntry*> found;
    for (const PlayerResourcesGameDataMapEntry& entry : entries) {
        if (entry.resourceType == type) found.push_back(&entry);
    }
    return found;
}

void PlayerResourcesGameDataMap::BuildLookups() const {
    if (_isIndexed) return;
    for (const PlayerResourcesGameDataMapEntry& entry : entries) {
        _byResourceId.insert_or_assign(entry.resourceId, &entry);
        _byAssociatedId.insert_or_assign(entry.associatedId, &entry);
    }
    _isIndexed = true;
}

const PlayerResourcesGameDataMapEntry* PlayerResourcesGameDataMap::GetEntryWithResourceId(
    std::string_view resourceId) const {
    BuildLookups();
    const auto found = _byResourceId.find(resourceId);
    return found == _byResourceId.end() ? nullptr : found->second;
}

const PlayerResourcesGameDataMapEntry* PlayerResourcesGameDataMap::GetEntryWithAssociatedId(
    std::string_view associatedId) const {
    BuildLookups();
    const auto found = _byAssociatedId.find(associatedId);
    return found == _byAssociatedId.end() ? nullptr : found->second;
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

std::shared_ptr<RewardEntry> PlayerResourcesRewardConverter::Convert(
    const std::optional<ResourceAdjustment>& adjustment) {
    if (!adjustment) return nullptr;
    const PlayerResourcesGameDataMapEntry* entry =
        PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(adjustment->ResourceId);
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
            return std::make_shared<RewardEntry_Item>(std::make_shared<EquipmentEntry>(definition->id, quantity), 1);
        }
        case PlayerResourceMappingType::PlayerExp:
            return std::make_shared<RewardEntry>(RewardType::PlayerExp, quantity);
        default: return nullptr;
    }
}

}  // namespace kestrelfall
