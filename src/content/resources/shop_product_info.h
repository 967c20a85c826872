/*
 * Declares the texts and art of shop products, one type for each way of finding the product's
 * name. The base hands out its patterns as written, and the derived types override the getters
 * whose text depends on the product. All of them read the shared `productEntry`, so a result holds
 * for the product attached at the time of the call.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/resources/display_info.h"
#include "content/resources/shop_product_entry.h"

namespace engine {
// A declaration is enough, as sprites appear here only as pointers.
class Sprite;
}

namespace kestrelfall {

/// The texts and art of one category of product. In the texts, {0} is the product's name and {1} its quantity.
struct ShopProductInfo {
    std::string title;
    std::string name;  ///< Empty for the bare name of what is sold.
    std::string description;
    std::string messagePurchasePrompt;
    // Its getter returns it as written; no type here overrides that.
    std::string messagePurchaseSuccessful;
    std::string messagePurchaseFailed;

    /// What it describes at the moment.
    std::shared_ptr<const ShopProductEntry> productEntry;

    virtual ~ShopProductInfo() = default;

    virtual std::string GetFormattedName() const { return name; }
    virtual std::string GetFormattedDescription() const { return description; }
    virtual std::string GetFormattedMessagePurchasePrompt() const { return messagePurchasePrompt; }
    virtual std::string GetFormattedMessagePurchaseSuccessful() const { return messagePurchaseSuccessful; }
    virtual std::string GetFormattedMessagePurchaseFailed() const { return messagePurchaseFailed; }
    // Null stands for no art, so callers have to expect it.
    virtual engine::Sprite* LoadBanner() const { return nullptr; }
    virtual engine::Sprite* LoadIcon() const { return nullptr; }

protected:
    // Requires `productEntry` to be set; the overrides look up their info before calling it.
    std::string WithNameAndQuantity(const std::string& pattern) const;
};

struct ShopProductInfo_Item : ShopProductInfo {
    const ShopProductEntry_Item* itemProduct() const;
    const ItemInfo* itemInfo() const;

    std::string GetFormattedName() const override;
    std::string GetFormattedDescription() const override;
    std::string GetFormattedMessagePurchasePrompt() const override;
    engine::Sprite* LoadIcon() const override;

protected:
    const ItemEntry* item() const;
};

// Inherits the icon and the purchase prompt from the item type.
struct ShopProductInfo_Character : ShopProductInfo_Item {
    std::string GetFormattedName() const override;
    std::string GetFormattedDescription() const override;
    engine::Sprite* LoadBanner() const override;
};

struct ShopProductInfo_Currency : ShopProductInfo {
    // `LoadBanner` puts a slash and the product's id after one of these two, chosen by
    // `isInAppPurchase`.
    static constexpr std::string_view RelativeBannerDirectory_Standard = "Currencies";
    static constexpr std::string_view RelativeBannerDirectory_InAppPurchase = "InAppPurchases";

    // Null when the attached product is not a currency product.
    const ShopProductEntry_Currency* currencyProduct() const;
    const CurrencyInfo* currencyInfo() const;

    std::string GetFormattedName() const override;
    std::string GetFormattedDescription() const override;
    std::string GetFormattedMessagePurchasePrompt() const override;
    engine::Sprite* LoadBanner() const override;
    engine::Sprite* LoadIcon() const override;
};

}  // namespace kestrelfall
