#pragma once

#include <string_view>
#include <vector>

#include "content/resources/display_info.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/player_resource_category.h"
#include "content/resources/resources_path_lookup.h"

namespace kestrelfall {

class InventoryResourcesMap : public engine::Asset {
public:
    static constexpr std::string_view ItemDefinitionDirectoryInResources = "Inventory/Data";

    ResourcesPathLookup itemDefinitionPathLookup;
};

/// Item content by id. What is missing is null; what is found stays until the engine shuts down.
struct InventoryResources {
    static constexpr std::string_view InventoryResourcesMapPathInResources = "Inventory/InventoryResourcesMap";
    static constexpr std::string_view ItemPrefabDirectoryInResources = "Inventory/Prefabs";
    static constexpr std::string_view ItemInfoDirectoryInResources = "Inventory/Info/Items";
    static constexpr std::string_view CurrencyInfoDirectoryInResources = "Inventory/Info/Currencies";
    static constexpr std::string_view PrefixItemInfo = "ItemInfo_";
    static constexpr std::string_view PrefixCurrencyInfo = "CurrencyInfo_";

    static InventoryResourcesMap* inventoryResourcesMap();

    /// One copy of the asset that all callers share, so that the backend can change it. Warns of an unknown id.
    static ItemDefinition* LoadItemDefinition(std::string_view itemId);
    /// The same, but null unless it is a `T`.
    template <class T>
    static T* LoadItemDefinition(std::string_view itemId) {
        return dynamic_cast<T*>(LoadItemDefinition(itemId));
    }

    /// In the order of the map.
    static std::vector<ItemDefinition*> LoadItemDefinitionsOfType(ItemType itemType);
    static std::vector<EquipmentDefinition*> LoadEquipmentDefinitionsOfType(EquipmentType equipmentType);

    static PlayerResourceCategory GetItemResourceCategory(std::string_view itemId);
    static engine::Node* LoadItemPrefab(std::string_view itemId);
    static const ItemInfo* LoadItemInfo(std::string_view itemId);
    static const CurrencyInfo* LoadCurrencyInfo(CurrencyType currencyType);
};

}  // namespace kestrelfall
