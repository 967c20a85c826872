/*
 * Finds item and currency content by id and keeps it in lookups within one engine global. A
 * definition's path comes from the map asset, and callers get a shared clone of the loaded asset.
 * Item and currency infos are read as XML from a path built out of the id or member name. The
 * lists, the category and the prefab all build on LoadItemDefinition, so they share its copies and
 * its warnings.
 */
#include "content/resources/inventory_resources.h"

#include "content/resources/game_resources.h"
#include "engine/core/global.h"
#include "engine/core/log.h"

namespace kestrelfall {

namespace {

// The loaders return raw pointers to records that these lookups keep alive, so removing an entry
// would leave callers with dangling pointers.
struct Caches {
    InventoryResourcesMap* map =
        GameResources::Load<InventoryResourcesMap>(InventoryResources::InventoryResourcesMapPathInResources);
    RecordCache<std::string, ItemDefinition> itemDefinitionLookup;
    RecordCache<std::string, ItemInfo> itemInfoTable;
    RecordCache<CurrencyType, CurrencyInfo> currencyInfoTable;
};

engine::Global<Caches> caches;

std::shared_ptr<ItemDefinition> LoadCopy(std::string_view path) {
    // An aliasing shared_ptr with an empty owner points at the asset but never deletes it, which
    // lets Clone take it without claiming ownership. Its truth test looks at the stored pointer,
    // so a failed load still counts as null.
    const std::shared_ptr<ItemDefinition> unowned(std::shared_ptr<void>(), GameResources::Load<ItemDefinition>(path));
    return unowned ? engine::Clone(unowned) : nullptr;
}

// Goes through every id in the path map, so a first call may load all the definitions. Those that
// fail to load or are not a `T` are left out.
template <class T, class Test>
std::vector<T*> LoadDefinitions(Test isWanted) {
    std::vector<T*> definitions;
    if (!caches->map) return definitions;
    for (const auto& [id, path] : caches->map->itemDefinitionPathLookup) {
        T* definition = InventoryResources::LoadItemDefinition<T>(id);
        if (definition && isWanted(*definition)) definitions.push_back(definition);
    }
    return definitions;
}

}  // namespace

ENGINE_TYPE(InventoryResourcesMap, engine::Asset) {
    type.Field("_itemDefinitionPathLookup", &InventoryResourcesMap::itemDefinitionPathLookup);
}

InventoryResourcesMap* InventoryResources::inventoryResourcesMap() { return caches->map; }

ItemDefinition* InventoryResources::LoadItemDefinition(std::string_view itemId) {
    // An empty id means no item and returns before the lookup, so it brings no warning.
    if (itemId.empty()) return nullptr;
    const std::string* path = caches->map ? caches->map->itemDefinitionPathLookup.Find(itemId) : nullptr;
    if (!path || path->empty()) {
        engine::log::Warning(
            "Failed to get item definition path of {}. Please setup the inventory resources info lookup.", itemId);
        return nullptr;
    }
    const auto definition =
        GameResources::TryDeserializeDataFromCache(*path, itemId, &caches->itemDefinitionLookup, LoadCopy);
    if (!definition) engine::log::Warning("Failed to load item definition of {} at {}", itemId, *path);
    return definition.get();
}

std::vector<ItemDefinition*> InventoryResources::LoadItemDefinitionsOfType(ItemType itemType) {
    return LoadDefinitions<ItemDefinition>([&](const auto& item) { return item.itemType == itemType; });
}

std::vector<EquipmentDefinition*> InventoryResources::LoadEquipmentDefinitionsOfType(EquipmentType equipmentType) {
    return LoadDefinitions<EquipmentDefinition>([&](const auto& item) { return item.equipmentType == equipmentType; });
}

PlayerResourceCategory InventoryResources::GetItemResourceCategory(std::string_view itemId) {
    const ItemDefinition* definition = LoadItemDefinition(itemId);
    if (!definition) return PlayerResourceCategory::Undefined;
    // The class decides here and not itemType, so an unlock counts as a character whatever its
    // itemType says.
    if (dynamic_cast<const CharacterUnlockItemDefinition*>(definition)) return PlayerResourceCategory::Character;
    if (const auto* equipment = dynamic_cast<const EquipmentDefinition*>(definition)) {
        switch (equipment->equipmentType) {
            case EquipmentType::Gear: return PlayerResourceCategory::Gear;
            case EquipmentType::Skin: return PlayerResourceCategory::Skin;
            case EquipmentType::Pose: return PlayerResourceCategory::VictoryPose;
        }
    }
    // Reached by definitions that are neither unlocks nor equipment, and by equipment whose type
    // matches no case.
    return PlayerResourceCategory::Item;
}

engine::Node* InventoryResources::LoadItemPrefab(std::string_view itemId) {
    const ItemDefinition* definition = LoadItemDefinition(itemId);
    if (!definition) return nullptr;
    return GameResources::Load<engine::Node>(
        fmt::format("{}/{}", ItemPrefabDirectoryInResources, definition->relativePrefabPath));
}

const ItemInfo* InventoryResources::LoadItemInfo(std::string_view itemId) {
    const std::string path = fmt::format("{}/{}{}", ItemInfoDirectoryInResources, PrefixItemInfo, itemId);
    const auto info = GameResources::TryDeserializeXmlDataFromCache(path, itemId, &caches->itemInfoTable);
    if (info) {
        // Set from the request on each successful call, so it agrees with the lookup key whatever
        // the file holds.
        info->id = itemId;
    } else {
        engine::log::Warning("Failed to load item info of {} at {}", itemId, path);
    }
    return info.get();
}

const CurrencyInfo* InventoryResources::LoadCurrencyInfo(CurrencyType currencyType) {
    const std::string path =
        fmt::format("{}/{}{}", CurrencyInfoDirectoryInResources, PrefixCurrencyInfo, engine::EnumName(currencyType));
    // The key is the enum value, while the path uses its name. A missing file gives null without a
    // warning, unlike an item info.
    return GameResources::TryDeserializeXmlDataFromCache(path, currencyType, &caches->currencyInfoTable).get();
}

}  // namespace kestrelfall
