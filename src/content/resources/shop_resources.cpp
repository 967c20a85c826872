/*
 * Keeps the four shop catalogs and the product infos in one global. The shipped catalogs are read
 * when that state is built; the setters replace them one at a time, and `Initialize` fills
 * whatever is null. Loading an info goes from product to category to resource path, then through a
 * cache shared by all products of that category.
 */
#include "content/resources/shop_resources.h"

#include <fmt/core.h>

#include "content/resources/game_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/global.h"

namespace kestrelfall {

namespace {

struct Shop {
    ShopResources::Catalog gears;
    ShopResources::Catalog materials;
    ShopResources::Catalog characters;
    ShopResources::Catalog currencies;
    // Keyed by category and not by catalog, so replacing a catalog leaves the infos in place.
    RecordCache<PlayerResourceCategory, ShopProductInfo> productInfoTable;

    Shop() { ReadAbsentCatalogs(); }

    void ReadAbsentCatalogs() {
        const auto read = [](ShopResources::Catalog& catalog, std::string_view path) {
            // A catalog that is already set is kept, so calling this again never overwrites one
            // from the backend. One that failed to load stays null and is tried again on the next
            // call.
            if (!catalog) catalog = GameResources::DeserializeXmlData<ShopProductCatalog>(path);
        };
        read(gears, ShopResources::ResourcesPath_ShopProductCatalog_Gears_Default);
        read(materials, ShopResources::ResourcesPath_ShopProductCatalog_Materials_Default);
        read(characters, ShopResources::ResourcesPath_ShopProductCatalog_Characters_Default);
        read(currencies, ShopResources::ResourcesPath_ShopProductCatalog_Currencies_Default);
    }
};

engine::Global<Shop> shop;

}  // namespace

// Returns a shared pointer, so a caller's catalog stays alive after a setter replaces it.
ShopResources::Catalog ShopResources::ShopProductCatalog_Gears() { return shop->gears; }
ShopResources::Catalog ShopResources::ShopProductCatalog_Materials() { return shop->materials; }
ShopResources::Catalog ShopResources::ShopProductCatalog_Characters() { return shop->characters; }
ShopResources::Catalog ShopResources::ShopProductCatalog_Currencies() { return shop->currencies; }

// Setting null drops the catalog, and the next `Initialize` reads the shipped one in its place.
void ShopResources::SetShopProductCatalog_Gears(Catalog catalog) { shop->gears = std::move(catalog); }
void ShopResources::SetShopProductCatalog_Materials(Catalog catalog) { shop->materials = std::move(catalog); }
void ShopResources::SetShopProductCatalog_Characters(Catalog catalog) { shop->characters = std::move(catalog); }
void ShopResources::SetShopProductCatalog_Currencies(Catalog catalog) { shop->currencies = std::move(catalog); }

void ShopResources::Initialize() { shop->ReadAbsentCatalogs(); }

PlayerResourceCategory ShopResources::GetShopProductResourceCategory(const ShopProductEntry* productEntry) {
    if (dynamic_cast<const ShopProductEntry_Currency*>(productEntry)) return PlayerResourceCategory::Currency;
    // This cast also takes exchange products, which are sorted by the item they give and not by
    // those they require.
    const auto* product = dynamic_cast<const ShopProductEntry_Item*>(productEntry);
    if (!product || !product->item) return PlayerResourceCategory::Undefined;
    return InventoryResources::GetItemResourceCategory(product->item->id);
}

const ShopProductInfo* ShopResources::LoadProductInfo(std::shared_ptr<const ShopProductEntry> productEntry) {
    const PlayerResourceCategory category = GetShopProductResourceCategory(productEntry.get());
    if (category == PlayerResourceCategory::Undefined) return nullptr;
    // The category `Currency` gives "Shop/Info/ShopProductInfo_Currency".
    const std::string path =
        fmt::format("{}/{}{}", ShopProductInfoDirectoryInResources, PrefixShopProductInfo, engine::EnumName(category));
    const auto info = GameResources::TryDeserializeXmlDataFromCache(path, category, &shop->productInfoTable);
    // Overwrites the product of the previous call in the cached info, so pointers returned earlier
    // for this category now describe the new product.
    if (info) info->productEntry = std::move(productEntry);
    return info.get();
}

}  // namespace kestrelfall
