#pragma once

#include <memory>
#include <string_view>

#include "content/resources/player_resource_category.h"
#include "content/resources/shop_product_entry.h"
#include "content/resources/shop_product_info.h"

namespace kestrelfall {

/// The shop's four catalogs: the shipped ones until the backend replaces them. A catalog that did not load is null.
struct ShopResources {
    using Catalog = std::shared_ptr<ShopProductCatalog>;

    static constexpr std::string_view ResourcesPath_ShopProductCatalog_Gears_Default =
        "Shop/Data/ShopProductCatalog_Gears_Default";
    static constexpr std::string_view ResourcesPath_ShopProductCatalog_Materials_Default =
        "Shop/Data/ShopProductCatalog_Materials_Default";
    static constexpr std::string_view ResourcesPath_ShopProductCatalog_Characters_Default =
        "Shop/Data/ShopProductCatalog_Characters_Default";
    static constexpr std::string_view ResourcesPath_ShopProductCatalog_Currencies_Default =
        "Shop/Data/ShopProductCatalog_Currencies_Default";
    static constexpr std::string_view ShopProductInfoDirectoryInResources = "Shop/Info";
    static constexpr std::string_view PrefixShopProductInfo = "ShopProductInfo_";

    static Catalog ShopProductCatalog_Gears();
    static Catalog ShopProductCatalog_Materials();
    static Catalog ShopProductCatalog_Characters();
    static Catalog ShopProductCatalog_Currencies();
    static void SetShopProductCatalog_Gears(Catalog catalog);
    static void SetShopProductCatalog_Materials(Catalog catalog);
    static void SetShopProductCatalog_Characters(Catalog catalog);
    static void SetShopProductCatalog_Currencies(Catalog catalog);

    /// Reads the shipped catalog for each that is absent. The first use does this by itself.
    static void Initialize();

    static PlayerResourceCategory GetShopProductResourceCategory(const ShopProductEntry* productEntry);
    /// One info serves a whole category: take its texts before asking for the next product's.
    static const ShopProductInfo* LoadProductInfo(std::shared_ptr<const ShopProductEntry> productEntry);
};

}  // namespace kestrelfall
