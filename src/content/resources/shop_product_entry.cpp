/*
 * Registers the product types and decides whether the player can buy an item. `IsPurchasable`
 * joins three answers: the wallet covers the price, the item's definition allows a purchase, and
 * `IsAcquirable` finds room for another one in the inventory.
 */
#include "content/resources/shop_product_entry.h"

#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ShopProductEntry) {
    // An exchange product inherits `item`, so its data can hold both that key and `requiredItems`;
    // the more specific key is listed first.
    type.Field("id", &ShopProductEntry::id)
        .Tag("json:requiredItems=ShopProductEntry_ItemExchange")
        .Tag("json:item=ShopProductEntry_Item")
        .Tag("json:currency=ShopProductEntry_Currency")
        .Tag("json:currencyType=ShopProductEntry_Currency");
    type.Field("customTitle", &ShopProductEntry::customTitle);
    type.Field("customName", &ShopProductEntry::customName);
    type.Field("price", &ShopProductEntry::price);
    type.Field("originalPrice", &ShopProductEntry::originalPrice);
    type.Field("quantity", &ShopProductEntry::quantity);
    type.Field("isInAppPurchase", &ShopProductEntry::isInAppPurchase);
}

ENGINE_TYPE(ShopProductEntry_Currency, ShopProductEntry) {
    type.Field("currencyType", &ShopProductEntry_Currency::currencyType);
}

ENGINE_TYPE(ShopProductEntry_Item, ShopProductEntry) { type.Field("item", &ShopProductEntry_Item::item); }

ENGINE_TYPE(ShopProductEntry_ItemExchange, ShopProductEntry_Item) {
    type.Field("requiredItems", &ShopProductEntry_ItemExchange::requiredItems);
}

ENGINE_TYPE(ShopProductCatalog) { type.Field("products", &ShopProductCatalog::products); }

bool ShopProductEntry::IsAffordable() const {
    // `originalPrice` plays no part here.
    return price ? GameDataExtensions::HasSufficientCurrency(*price) : isInAppPurchase;
}

bool ShopProductEntry_Item::IsAcquirable() const {
    const ItemDefinition* definition = item ? InventoryResources::LoadItemDefinition(item->id) : nullptr;
    if (!definition) return false;
    GameData* data = GameDataManager::gameData();
    // Without game data nothing counts as owned, so the item stays acquirable.
    const auto owned = data ? data->playerResources().inventory().GetItem(*item) : nullptr;
    // An entry with quantity 0 counts as not owned. From 1 upwards, another is allowed only if the
    // item is stackable and not unique.
    return !owned || owned->quantity() < 1 || (definition->isStackable && !definition->isUnique);
}

bool ShopProductEntry_Item::IsPurchasable() const {
    // The item has to be checked before its id is read below.
    if (!item || !IsAffordable()) return false;
    const ItemDefinition* definition = InventoryResources::LoadItemDefinition(item->id);
    return definition && definition->isPurchasable() && IsAcquirable();
}

}  // namespace kestrelfall
