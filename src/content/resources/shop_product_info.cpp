/*
 * Fills the text patterns of a product category and picks its icon and banner. Each accessor
 * narrows the shared `productEntry` to one kind of product, and the item's or currency's info is
 * looked up from that. Names are built first, since descriptions and purchase prompts take the
 * finished name as {0}. When the lookup fails, the text comes back with its placeholders unfilled.
 */
#include "content/resources/shop_product_info.h"

#include "content/resources/game_ui_resources.h"
#include "content/resources/info_texts.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"

namespace kestrelfall {

// Only the texts come from data; `ShopResources::LoadProductInfo` attaches `productEntry`
// afterwards.
ENGINE_TYPE(ShopProductInfo) {
    type.Field("title", &ShopProductInfo::title);
    type.Field("name", &ShopProductInfo::name);
    type.Field("description", &ShopProductInfo::description);
    type.Field("messagePurchasePrompt", &ShopProductInfo::messagePurchasePrompt);
    type.Field("messagePurchaseSuccessful", &ShopProductInfo::messagePurchaseSuccessful);
    type.Field("messagePurchaseFailed", &ShopProductInfo::messagePurchaseFailed);
}

ENGINE_TYPE(ShopProductInfo_Item, ShopProductInfo) {}

ENGINE_TYPE(ShopProductInfo_Character, ShopProductInfo_Item) {}

ENGINE_TYPE(ShopProductInfo_Currency, ShopProductInfo) {}

// Needs a product attached, as it reads the quantity without a check. The name comes through the
// virtual call, so a derived type's own name is used. "Buy {1} {0}?" with the name Iron and
// quantity 10 gives "Buy 10 Iron?".
std::string ShopProductInfo::WithNameAndQuantity(const std::string& pattern) const {
    return engine::text::Format(pattern, GetFormattedName(), productEntry->quantity);
}

const ShopProductEntry_Item* ShopProductInfo_Item::itemProduct() const {
    // Exchange products pass too, as they derive from the item product.
    return dynamic_cast<const ShopProductEntry_Item*>(productEntry.get());
}

// Null when there is no product, when it is not an item product, or when it holds no item.
const ItemEntry* ShopProductInfo_Item::item() const { return itemProduct() ? itemProduct()->item.get() : nullptr; }

const ItemInfo* ShopProductInfo_Item::itemInfo() const { return info_texts::InfoOf(item()); }

engine::Sprite* ShopProductInfo_Item::LoadIcon() const { return info_texts::IconOf(item()); }

std::string ShopProductInfo_Item::GetFormattedName() const {
    const ItemInfo* info = itemInfo();
    return info ? info_texts::Named(name, info->GetName(0)) : name;
}

std::string ShopProductInfo_Item::GetFormattedDescription() const {
    return itemInfo() ? WithNameAndQuantity(description) : description;
}

std::string ShopProductInfo_Item::GetFormattedMessagePurchasePrompt() const {
    // Character products use this as well and get the character's name in the prompt through
    // `GetFormattedName`.
    return itemInfo() ? WithNameAndQuantity(messagePurchasePrompt) : messagePurchasePrompt;
}

std::string ShopProductInfo_Character::GetFormattedName() const {
    const auto* unlock = info_texts::AsUnlock(item());
    // Falls back to the item's name only when the item is not an unlock; an unlock without a known
    // character gives the bare pattern.
    if (!unlock) return ShopProductInfo_Item::GetFormattedName();
    const EntityInfo* character = info_texts::CharacterOf(*unlock);
    return character ? info_texts::Named(name, character->name) : name;
}

std::string ShopProductInfo_Character::GetFormattedDescription() const {
    const auto* unlock = info_texts::AsUnlock(item());
    if (!unlock) return ShopProductInfo_Item::GetFormattedDescription();
    const EntityInfo* character = info_texts::CharacterOf(*unlock);
    // Passes the character's own name and no quantity, unlike the item version, which passes the
    // name after `Named`.
    return character ? engine::text::Format(description, character->name) : description;
}

engine::Sprite* ShopProductInfo_Character::LoadBanner() const {
    const ItemInfo* info = itemInfo();
    // The path comes from the item's info, not from the character's.
    return info ? GameUIResources::LoadItemProductBanner(info->productBannerPath) : nullptr;
}

const ShopProductEntry_Currency* ShopProductInfo_Currency::currencyProduct() const {
    return dynamic_cast<const ShopProductEntry_Currency*>(productEntry.get());
}

const CurrencyInfo* ShopProductInfo_Currency::currencyInfo() const {
    // The cast is checked first because the lookup needs the product's currency type.
    return currencyProduct() ? InventoryResources::LoadCurrencyInfo(currencyProduct()->currencyType) : nullptr;
}

engine::Sprite* ShopProductInfo_Currency::LoadIcon() const {
    return currencyProduct() ? GameUIResources::LoadCurrencyIcon(currencyProduct()->currencyType) : nullptr;
}

std::string ShopProductInfo_Currency::GetFormattedName() const {
    const CurrencyInfo* info = currencyInfo();
    return info ? info_texts::Named(name, info->name) : name;
}

std::string ShopProductInfo_Currency::GetFormattedDescription() const {
    return currencyInfo() ? WithNameAndQuantity(description) : description;
}

std::string ShopProductInfo_Currency::GetFormattedMessagePurchasePrompt() const {
    return currencyInfo() ? WithNameAndQuantity(messagePurchasePrompt) : messagePurchasePrompt;
}

engine::Sprite* ShopProductInfo_Currency::LoadBanner() const {
    // Works on the base entry without a cast, since both fields it reads are declared there.
    if (!productEntry) return nullptr;
    const auto directory =
        productEntry->isInAppPurchase ? RelativeBannerDirectory_InAppPurchase : RelativeBannerDirectory_Standard;
    // The banner is found by product id: "coins" sold in the store gives "InAppPurchases/coins",
    // otherwise "Currencies/coins". A new product id therefore needs a banner under that name.
    return GameUIResources::LoadItemProductBanner(std::string(directory) + '/' + productEntry->id);
}

}  // namespace kestrelfall
