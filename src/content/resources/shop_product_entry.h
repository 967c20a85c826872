#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/playerdata/currency.h"
#include "content/playerdata/item_entry.h"

namespace kestrelfall {

struct ShopProductEntry {
    std::string id;           ///< The backend's or the store's.
    std::string customTitle;  ///< Replaces the info's title, unless empty.
    std::string customName;
    std::optional<CurrencyEntry> price;          ///< None for what the store sells.
    std::optional<CurrencyEntry> originalPrice;  ///< Before a discount.
    int quantity = 1;                            ///< How much one purchase gives.
    bool isInAppPurchase = false;

    virtual ~ShopProductEntry() = default;

    /// Could the player hold another?
    virtual bool IsAcquirable() const { return true; }
    virtual bool IsPurchasable() const { return true; }
    virtual bool IsAvailableForSale() const { return true; }

    /// The wallet covers the price. Without a price, only the store can sell it.
    bool IsAffordable() const;
};

struct ShopProductEntry_Currency : ShopProductEntry {
    CurrencyType currencyType = CurrencyType::StandardCurrency;
};

struct ShopProductEntry_Item : ShopProductEntry {
    std::shared_ptr<ItemEntry> item;  ///< The catalog's own: hand the inventory a copy.

    bool IsAcquirable() const override;
    bool IsPurchasable() const override;
};

struct ShopProductEntry_ItemExchange : ShopProductEntry_Item {
    std::vector<ItemRequirementEntry> requiredItems;  ///< Consumed besides the price.
};

struct ShopProductCatalog {
    std::vector<std::shared_ptr<ShopProductEntry>> products;  ///< In display order.
};

}  // namespace kestrelfall
