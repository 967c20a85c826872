/*
 * Fills two shop panels with cards from tables in the code: store packs in one, fixed offers in
 * the other. Each showing drops the old cards, makes a product per table row, clones a prefab and
 * hands product and callback to the card's SetItem. The card shows the product and raises an event
 * for whether it can be bought. A press runs the callback, which goes to the store or, after a
 * confirmation, to Shop::Purchase. Cards for characters, items and exchanges also listen to the
 * player's inventory and refresh when it changes.
 */
#include "ui/menus/older_shop_panels.h"

#include "backend/platform/iap_manager.h"
#include "backend/sdk/player_resources.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/game_resources.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/kit/item_icons.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {

ENGINE_TYPE(ShopProductMapper, engine::Asset) { ENGINE_FIELDS(shopCurrencyMap, shopItemMap); }

ENGINE_TYPE(ShopItemController, engine::Component) {
    ENGINE_FIELDS(shopProductMapper, packageNameText, itemRewardImage, itemRewardAdjustText, purchaseButton,
                  discountGroup, discDiscountPriceText, discOriginalPriceText, discCurrencyIcon, undiscountGroup,
                  undiscPriceText, undiscCurrencyIconGroup, undiscCurrencyIcon, onPurchasable, onNotPurchasable);
    // Registered under a string because the button's binding is data, not a call in this code. A
    // rename has to keep the string and the bindings in step.
    type.Method("Purchase", &ShopItemController::Purchase);
}
ENGINE_TYPE(ShopItemController_Character, ShopItemController) { ENGINE_FIELDS(imageCharacterBanner, stateController); }
ENGINE_TYPE(ShopItemController_Item, ShopItemController) { ENGINE_FIELDS(textQuantityInfo); }
ENGINE_TYPE(ShopItemController_ItemExchange, ShopItemController) { ENGINE_FIELDS(itemA, itemB); }
ENGINE_TYPE(OlderShopPanelController, UIViewController) { ENGINE_FIELDS(shopScrollRect, shopProductMapper); }
ENGINE_TYPE(ShopPanelController_Resources, OlderShopPanelController) { ENGINE_FIELDS(shopItemPrefab); }
ENGINE_TYPE(ShopPanelController_ShopOffers, OlderShopPanelController) {
    ENGINE_FIELDS(shopItemPrefabMap);
    type.Method("RefreshContents", &ShopPanelController_ShopOffers::RefreshContents);
}

namespace {

// Null while there is no game data. Callers ask again each time instead of keeping the pointer,
// since the inventory belongs to the game data.
Inventory* PlayerInventory() {
    GameData* data = GameDataManager::gameData();
    return data ? &data->playerResources().inventory() : nullptr;
}

// Without game data this counts as holding nothing, so an exchange that asks for 100 of an item is
// then simply not purchasable.
int HeldQuantity(std::string_view itemId) {
    const Inventory* inventory = PlayerInventory();
    return inventory ? inventory->GetQuantityById(itemId) : 0;
}

}  // namespace

// The offers.

ShopProduct::ShopProduct(std::string productId, std::string packageName, std::string price, std::string discountedPrice,
                         ShopCurrency priceCurrencyType, int itemRewardAdjust, engine::Sprite* itemRewardImage,
                         bool enablePurchase, ShopProductContentType contentType, std::optional<CurrencyEntry> cost)
    : productId(std::move(productId)),
      packageName(std::move(packageName)),
      price(std::move(price)),
      discountedPrice(std::move(discountedPrice)),
      priceCurrencyType(priceCurrencyType),
      itemRewardAdjust(itemRewardAdjust),
      itemRewardImage(itemRewardImage),
      enablePurchase(enablePurchase),
      contentType(contentType),
      cost(std::move(cost)) {}

// An offer without a cost passes at once. That is the case for the store packs, whose payment the
// store handles, and for the exchanges, which are paid in items and checked in their own override.
bool ShopProduct::IsPurchasable() const { return !cost || GameDataExtensions::HasSufficientCurrency(*cost); }

ShopProduct_Character::ShopProduct_Character(std::string characterId, std::string productId, std::string packageName,
                                             std::string price, std::string discountedPrice,
                                             ShopCurrency priceCurrencyType, int itemRewardAdjust,
                                             engine::Sprite* itemRewardImage, bool enablePurchase,
                                             ShopProductContentType contentType, std::optional<CurrencyEntry> cost)
    : ShopProduct(std::move(productId), std::move(packageName), std::move(price), std::move(discountedPrice),
                  priceCurrencyType, itemRewardAdjust, itemRewardImage, enablePurchase, contentType, std::move(cost)),
      characterId(std::move(characterId)) {}

// Both conditions must hold: the character is still locked and the wallet covers the cost. Two
// offers can name the same character, such as Hero_Gorm and Premium_Gorm, and unlocking it through
// one makes both not purchasable.
bool ShopProduct_Character::IsPurchasable() const {
    return GameDataExtensions::IsCharacterLocked(characterId) && ShopProduct::IsPurchasable();
}

ShopProduct_Item::ShopProduct_Item(ItemRequirementEntry item, std::string productId, std::string packageName,
                                   std::string price, std::string discountedPrice, ShopCurrency priceCurrencyType,
                                   int itemRewardAdjust, engine::Sprite* itemRewardImage, bool enablePurchase,
                                   ShopProductContentType contentType, std::optional<CurrencyEntry> cost)
    : ShopProduct(std::move(productId), std::move(packageName), std::move(price), std::move(discountedPrice),
                  priceCurrencyType, itemRewardAdjust, itemRewardImage, enablePurchase, contentType, std::move(cost)),
      item(std::move(item)) {}

// Inside the initializers, the itemA and itemB in parentheses are the parameters, not the members
// of the same name. The order matters to callers because both have the same type: the first is
// paid, the second received.
ShopProduct_ItemExchange::ShopProduct_ItemExchange(ItemRequirementEntry itemA, ItemRequirementEntry itemB,
                                                   std::string productId, std::string packageName, std::string price,
                                                   std::string discountedPrice, ShopCurrency priceCurrencyType,
                                                   int itemRewardAdjust, engine::Sprite* itemRewardImage,
                                                   bool enablePurchase, ShopProductContentType contentType,
                                                   std::optional<CurrencyEntry> cost)
    : ShopProduct(std::move(productId), std::move(packageName), std::move(price), std::move(discountedPrice),
                  priceCurrencyType, itemRewardAdjust, itemRewardImage, enablePurchase, contentType, std::move(cost)),
      itemA(std::move(itemA)),
      itemB(std::move(itemB)) {}

// The quantity is an inclusive minimum: for an offer that takes 100 GearComponent, holding 99
// fails and holding 100 passes. The base check still applies, so an exchange could carry a
// currency cost as well.
bool ShopProduct_ItemExchange::IsPurchasable() const {
    return HeldQuantity(itemA.itemId) >= itemA.quantity && ShopProduct::IsPurchasable();
}

// Null both when the map has no entry for the currency and when the entry's reference is empty.
engine::Sprite* ShopProductMapper::CurrencySprite(ShopCurrency currency) const {
    const auto* sprite = shopCurrencyMap.Find(currency);
    return sprite ? sprite->get() : nullptr;
}

// Scans the entries in order and compares with the view directly, so no string is built for the
// lookup. The match is exact and case-sensitive.
engine::Sprite* ShopProductMapper::ItemSprite(std::string_view key) const {
    for (const auto& [name, sprite] : shopItemMap) {
        if (name == key) return sprite.get();
    }
    return nullptr;
}

// The cards.

void ShopItemController::SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) {
    _shopProduct = std::move(product);
    _onPurchase = std::move(callback);
    // A null product is stored too. The card keeps whatever it showed before, while Purchase and
    // UpdatePurchasableState do nothing from then on.
    if (!_shopProduct) return;
    const ShopProduct& shown = *_shopProduct;
    if (packageNameText) packageNameText->setText(shown.packageName);
    if (itemRewardImage && shown.itemRewardImage) {
        itemRewardImage->sprite = shown.itemRewardImage;
        // As wide as the picture is at the image's height.
        if (auto* widget = itemRewardImage->node().Get<engine::Widget>()) {
            const engine::Vec2 picture = shown.itemRewardImage->size();
            const float height = widget->rect().height;
            // Both values are divisors or scale factors, so a zero would give an infinite or empty
            // width. With a picture of 200 by 100 and a height of 50, the scale is 100 / 50 = 2
            // and the width 200 / 2 = 100. The widget's own size on the other axis stays as it
            // was.
            if (picture.y > 0.0f && height > 0.0f)
                widget->setSize({picture.x / (picture.y / height), widget->size().y});
        }
    }
    if (itemRewardAdjustText) itemRewardAdjustText->setText("x" + std::to_string(shown.itemRewardAdjust));
    engine::Sprite* currencyIcon =
        shopProductMapper ? shopProductMapper->CurrencySprite(shown.priceCurrencyType) : nullptr;
    // An empty discounted price is the one sign of no discount. The two groups are switched in
    // opposite directions, so a card that is filled again never shows both.
    const bool isDiscounted = !shown.discountedPrice.empty();
    if (discountGroup) discountGroup->SetActive(isDiscounted);
    if (undiscountGroup) undiscountGroup->SetActive(!isDiscounted);
    if (isDiscounted) {
        if (discDiscountPriceText) discDiscountPriceText->setText(shown.discountedPrice);
        if (discOriginalPriceText) discOriginalPriceText->setText(shown.price);
        if (discCurrencyIcon) discCurrencyIcon->sprite = currencyIcon;
    } else {
        if (undiscPriceText) undiscPriceText->setText(shown.price);
        // Store prices such as "RM 4.90" already name their currency in the text, so the icon's
        // whole group is hidden for them.
        const bool hasIcon = shown.priceCurrencyType != ShopCurrency::Iap;
        if (undiscCurrencyIconGroup) undiscCurrencyIconGroup->SetActive(hasIcon);
        if (hasIcon && undiscCurrencyIcon) undiscCurrencyIcon->sprite = currencyIcon;
    }
    // The button follows the offer's own switch, not the player's means. Whether the player can
    // pay is told by the events raised next, and checked again in Purchase.
    if (purchaseButton) purchaseButton->interactable = shown.enablePurchase;
    UpdatePurchasableState();
}

// Raises exactly one of the two events on every call, even when the answer has not changed, so
// whatever is bound to them must bear being repeated.
void ShopItemController::UpdatePurchasableState() {
    if (!_shopProduct) return;
    (_shopProduct->IsPurchasable() ? onPurchasable : onNotPurchasable).Raise();
}

void ShopItemController::Purchase() {
    // Asks again at the moment of the press, since the wallet or inventory may have changed after
    // the card last raised its events.
    if (_shopProduct && _shopProduct->IsPurchasable() && _onPurchase) _onPurchase(_shopProduct);
}

void ShopItemController::FollowInventory() {
    Inventory* inventory = PlayerInventory();
    if (!inventory) return;
    // Removing first keeps a single subscription when SetItem is called again on the same card;
    // otherwise each inventory change would reload the card several times.
    inventory->InventoryUpdatedEvent.RemoveAll(this);
    // The handler holds a bare pointer to the card, so OnDestroy has to remove it. Reload is
    // virtual, which lets each kind of card refresh its own parts as well.
    inventory->InventoryUpdatedEvent.Add(this, [this] { Reload(); });
    _followsInventory = true;
}

void ShopItemController::OnDestroy() {
    if (!_followsInventory) return;
    // Looks the inventory up anew, because the game data may already be gone by the time the card
    // is destroyed.
    if (Inventory* inventory = PlayerInventory()) inventory->InventoryUpdatedEvent.RemoveAll(this);
}

void ShopItemController_Character::SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) {
    // The product is copied, not moved, because the cast on the next line still reads it. The
    // callback is not needed again and can be moved.
    ShopItemController::SetItem(product, std::move(callback));
    const auto* character = dynamic_cast<const ShopProduct_Character*>(product.get());
    // A product of another kind still gets the common parts of the card, but no banner, no lock
    // state and no inventory subscription.
    if (!character) return;
    if (imageCharacterBanner) {
        // The character's id doubles as the file name: "Gorm" gives "Shop/Banners/Gorm". If
        // nothing loads, the banner keeps the sprite it had and a warning is logged.
        const std::string path = std::string(CharacterBannerDirectoryInResources) + "/" + character->characterId;
        if (auto* banner = GameResources::Load<engine::Sprite>(path)) {
            imageCharacterBanner->sprite = banner;
        } else {
            engine::log::Warning("[Shop] no banner at {}", path);
        }
    }
    UpdateLockState();
    FollowInventory();
}

void ShopItemController_Character::Reload() {
    // The base raises the purchasable events first, then the lock state follows, the same order as
    // in SetItem.
    ShopItemController::Reload();
    UpdateLockState();
}

void ShopItemController_Character::UpdateLockState() {
    const auto* character = dynamic_cast<const ShopProduct_Character*>(shopProduct().get());
    if (!character || !stateController) return;
    stateController->ChangeState(GameDataExtensions::IsCharacterLocked(character->characterId) ? State::Locked
                                                                                               : State::Unlocked);
}

void ShopItemController_Item::SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) {
    // Here the product can be moved, because UpdateQuantityText reads it back through
    // shopProduct().
    ShopItemController::SetItem(std::move(product), std::move(callback));
    UpdateQuantityText();
    FollowInventory();
}

void ShopItemController_Item::Reload() {
    ShopItemController::Reload();
    UpdateQuantityText();
}

void ShopItemController_Item::UpdateQuantityText() {
    const auto* offer = dynamic_cast<const ShopProduct_Item*>(shopProduct().get());
    // The offer's quantity is fixed, while the held one is read afresh on each call. For the offer
    // of 100 GearComponent and a player with 250, the text gets 100 and 250.
    if (offer && textQuantityInfo) textQuantityInfo->Format(offer->item.quantity, HeldQuantity(offer->item.itemId));
}

void ShopItemController_ItemExchange::SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) {
    ShopItemController::SetItem(product, std::move(callback));
    // Each side of the exchange has its own requirement panel. A product of another kind leaves
    // both panels as they were, though the card still follows the inventory.
    if (const auto* exchange = dynamic_cast<const ShopProduct_ItemExchange*>(product.get())) {
        if (itemA) itemA->LoadContent(exchange->itemA);
        if (itemB) itemB->LoadContent(exchange->itemB);
    }
    FollowInventory();
}

void ShopItemController_ItemExchange::Reload() {
    ShopItemController::Reload();
    if (itemA) itemA->Reload();
    if (itemB) itemB->Reload();
}

// What the two panels share.

void OlderShopPanelController::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    DestroyCards();
    BuildCards();
}

void OlderShopPanelController::DestroyCards() {
    if (!shopScrollRect || !shopScrollRect->content) return;
    for (engine::Node& card : shopScrollRect->content->node().children()) {
        // Out of the content at once, so that the new cards take their place in this frame's layout.
        card.SetActive(false);
        card.Destroy();
    }
}

ShopItemController* OlderShopPanelController::CreateCard(const ShopItemController* prefab) {
    // Checked before cloning, so a missing prefab or scroll view leaves no stray node behind.
    // Callers have to handle the null.
    if (!prefab || !shopScrollRect || !shopScrollRect->content) return nullptr;
    engine::Node& card = engine::Instantiate(prefab->node());
    // The card keeps the prefab's local position and scale under its new parent, instead of its
    // place in the world.
    card.SetParent(&shopScrollRect->content->node(), engine::Keep::LocalPose);
    // Returned as the base type, but the node carries the prefab's own kind of card. The virtual
    // SetItem then fills in the parts for a character, item or exchange.
    return card.Get<ShopItemController>();
}

// Store packs.

std::optional<CurrencyType> ShopPanelController_Resources::CurrencyMapping(std::string_view resourceId) {
    // The ids are matched exactly, and anything but these two gives nullopt, so the caller decides
    // what an unknown resource looks like.
    if (resourceId == "Zelts") return CurrencyType::StandardCurrency;
    if (resourceId == "GoldZelts") return CurrencyType::PremiumCurrency;
    return std::nullopt;
}

void ShopPanelController_Resources::OnCreate() {
    OlderShopPanelController::OnCreate();
    // Subscribed for the panel's whole life, not just while it shows, so a transaction event also
    // reaches a closed panel. OnDestroy takes the same pair of object and method off again.
    IAPManager::OnTransactionEvent().AddUnique(this, &ShopPanelController_Resources::OnTransactionReview);
}

void ShopPanelController_Resources::OnDestroy() {
    IAPManager::OnTransactionEvent().Remove(this, &ShopPanelController_Resources::OnTransactionReview);
    OlderShopPanelController::OnDestroy();
}

void ShopPanelController_Resources::OnViewStartShowing() {
    // Set before the call to OnTransactionReview below, so that the teller already counts the
    // panel as on screen when it handles the reviews.
    _reviews.isOnScreen = true;
    OlderShopPanelController::OnViewStartShowing();
    OnTransactionReview();
}

void ShopPanelController_Resources::OnViewClosed() {
    _reviews.isOnScreen = false;
    OlderShopPanelController::OnViewClosed();
}

void ShopPanelController_Resources::BuildCards() {
    struct Pack {
        int number;
        const char* name;
        const char* price;
        int quantity;
    };
    // The quantity is only shown on the card, as "x50" for the first pack. The purchase itself
    // sends nothing but the product id, so changing a number here does not change what is
    // delivered.
    static constexpr Pack packs[] = {
        {1, "Relief Pack", "RM 4.90", 50},        {2, "Combat Pack", "RM 9.90", 108},
        {3, "Victory Pack", "RM 16.90", 188},     {4, "Reinforcement Pack", "RM 34.90", 388},
        {5, "Operational Pack", "RM 59.90", 688}, {6, "Tactical Pack", "RM 109.90", 1288},
        {7, "Strategic Pack", "RM 154.90", 1888},
    };
    const IAPManager* store = IAPManager::instance();
    for (const Pack& pack : packs) {
        // One key serves both as the end of the product id and as the name of the picture: pack 3
        // gives "premium3".
        const std::string key = "premium" + std::to_string(pack.number);
        auto product = std::make_shared<ShopProduct>("com.northwick.kestrelfall." + key, pack.name, pack.price, "",
                                                     ShopCurrency::Iap, pack.quantity,
                                                     shopProductMapper ? shopProductMapper->ItemSprite(key) : nullptr,
                                                     true, ShopProductContentType::Default, std::nullopt);
        ShopItemController* card = CreateCard(shopItemPrefab.get());
        // Every pack uses the same prefab, so if one card cannot be made the rest cannot either,
        // and the loop stops.
        if (!card) return;
        // The store on this machine takes the Android road, and knows its prices.
        if (const StoreProduct* record =
                store && store->isStoreReady() ? store->GetProductMeta(product->productId) : nullptr)
            product->price = record->localizedPriceString;
        // No confirmation is asked here, unlike for the fixed offers. The manager is looked up at
        // the press, not captured when the card is built.
        card->SetItem(std::move(product), [](const std::shared_ptr<ShopProduct>& bought) {
            if (IAPManager* shop = IAPManager::instance()) shop->Purchase(bought->productId);
        });
    }
}

void ShopPanelController_Resources::OnTransactionReview() {
    IAPManager* store = IAPManager::instance();
    if (!store) return;
    _reviews.TakeFrom(*store);
    // The lambda turns a review into a title and a message, or into nullopt for a status without
    // one.
    _reviews.Tell(*this, [](const ProductTransaction& review) -> std::optional<std::pair<std::string, std::string>> {
        switch (review.PurchaseStatus) {
            case TransactionStatus::SUCCESS:
                return std::pair<std::string, std::string>{"Purchase Success",
                                                           "Thank You. Your purchase was successful."};
            case TransactionStatus::FAILED:
                return std::pair<std::string, std::string>{
                    "Purchase Failed", "Failed to validate receipt. Please consult to customer support."};
            case TransactionStatus::NETWORK_ERROR: {
                const IAPManager* shop = IAPManager::instance();
                // The product's title comes from the store's record, so it is named only when the
                // store is ready and knows the id; otherwise the general wording is used.
                const StoreProduct* record =
                    shop && shop->isStoreReady() ? shop->GetProductMeta(review.ProductId) : nullptr;
                return std::pair<std::string, std::string>{
                    "Purchase Failed", record ? "Failed to processing purchase for " + record->localizedTitle +
                                                    ", please restart the app and try again later."
                                              : "Failed to processing purchase, please restart the app and try again "
                                                "later."};
            }
        }
        return std::nullopt;
    });
}

// Fixed offers.

void ShopPanelController_ShopOffers::RefreshContents() {
    DestroyCards();
    BuildCards();
}

void ShopPanelController_ShopOffers::BuildCards() {
    const auto currency = [this](ShopCurrency shown) {
        return shopProductMapper ? shopProductMapper->CurrencySprite(shown) : nullptr;
    };
    const auto portrait = [this](std::string_view characterId) {
        return shopProductMapper ? shopProductMapper->ItemSprite(characterId) : nullptr;
    };
    const auto zelts = [](int value) { return CurrencyEntry(CurrencyType::StandardCurrency, value); };
    const auto gold = [](int value) { return CurrencyEntry(CurrencyType::PremiumCurrency, value); };
    // The id is used for the lock check, the banner and the portrait, so all three must know it by
    // the same name. The price strings are only shown, while the cost is what the wallet is
    // checked against: "10000" and zelts(10000) have to be changed together.
    const auto character = [&](const char* id, const char* productId, const char* name, const char* price,
                               const char* discounted, ShopCurrency shown, CurrencyEntry cost) {
        return std::make_shared<ShopProduct_Character>(id, productId, name, price, discounted, shown, 1, portrait(id),
                                                       true, ShopProductContentType::Character, cost);
    };
    // The price text is made from the paid quantity, so the two cannot drift apart:
    // {"GearComponent", 100} reads "100". One currency picks the icon beside the price, the other
    // the picture of what is received. There is no wallet cost, because the item check decides.
    const auto exchange = [&](ItemRequirementEntry paid, ItemRequirementEntry received, const char* productId,
                              const char* name, ShopCurrency shown, int adjust, ShopCurrency picture) {
        return std::make_shared<ShopProduct_ItemExchange>(
            paid, received, productId, name, std::to_string(paid.quantity), "", shown, adjust, currency(picture), true,
            ShopProductContentType::ItemExchange, std::nullopt);
    };
    const std::vector<std::shared_ptr<ShopProduct>> offers = {
        character("Gorm", "Hero_Gorm", "Agent Gorm", "56800", "10000", ShopCurrency::Zelts, zelts(10000)),
        character("Kovi", "Hero_Kovi", "Agent Kovi", "56800", "10000", ShopCurrency::Zelts, zelts(10000)),
        character("Vessa", "Hero_Vessa", "Agent Vessa", "56800", "10000", ShopCurrency::Zelts, zelts(10000)),
        character("Gorm", "Premium_Gorm", "Agent Gorm", "388", "88", ShopCurrency::GoldZelts, gold(88)),
        character("Kovi", "Premium_Kovi", "Agent Kovi", "388", "88", ShopCurrency::GoldZelts, gold(88)),
        character("Vessa", "Premium_Vessa", "Agent Vessa", "388", "88", ShopCurrency::GoldZelts, gold(88)),
        std::make_shared<ShopProduct_Item>(ItemRequirementEntry{"GearComponent", 100}, "Zelts_GearComponent",
                                           "Gear Components", "1000", "", ShopCurrency::Zelts, 100,
                                           currency(ShopCurrency::GearComponent), true, ShopProductContentType::Item,
                                           zelts(1000)),
        exchange({"GearComponent", 100}, {"MemoryCore", 1}, "GearComponent_MemoryCore", "Memory Core",
                 ShopCurrency::GearComponent, 1, ShopCurrency::MemoryCore),
        exchange({"MemoryCore", 50}, {"VelmiteProcessor", 1}, "MemoryCore_VelmiteProcessor", "Velmite Processor",
                 ShopCurrency::MemoryCore, 1, ShopCurrency::VelmiteProcessor),
        exchange({"MemoryCore", 1}, {"GearComponent", 80}, "MemoryCore_GearComponent", "Gear Components",
                 ShopCurrency::MemoryCore, 80, ShopCurrency::GearComponent),
        exchange({"VelmiteProcessor", 1}, {"MemoryCore", 40}, "VelmiteProcessor_MemoryCore", "Memory Core",
                 ShopCurrency::VelmiteProcessor, 40, ShopCurrency::MemoryCore),
    };
    for (const auto& offer : offers) {
        // The content type picks the prefab, so a missing entry affects just the offers of that
        // type. The loop warns and goes on with the others.
        const auto* prefab = shopItemPrefabMap.Find(offer->contentType);
        ShopItemController* card = CreateCard(prefab ? prefab->get() : nullptr);
        if (!card) {
            engine::log::Warning("[Shop] no card for {}", engine::EnumName(offer->contentType));
            continue;
        }
        card->SetItem(offer, [this](const std::shared_ptr<ShopProduct>& product) { OnPurchase(product); });
    }
}

std::string ShopPanelController_ShopOffers::SplitWords(std::string_view name) {
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    // "ABc" becomes "A Bc", then "aB" becomes "a B", each from the left without overlaps.
    std::string first;
    for (std::size_t i = 0; i < name.size();) {
        // Needs two characters in a row that are not a to z, then one that is: "IAPStore" becomes
        // "IAP Store" here. Digits count as capitals. Skipping all three characters loses no
        // split, since neither of the last two could start another match.
        if (i + 2 < name.size() && !isLower(name[i]) && !isLower(name[i + 1]) && isLower(name[i + 2])) {
            first += name[i];
            first += ' ';
            first += name.substr(i + 1, 2);
            i += 3;
        } else {
            first += name[i++];
        }
    }
    std::string second;
    for (std::size_t i = 0; i < first.size();) {
        // Splits where a lower-case letter meets anything else: "GoldZelts" passes the first loop
        // unchanged and becomes "Gold Zelts" here. The spaces already added follow a capital, so
        // they are not doubled.
        if (i + 1 < first.size() && isLower(first[i]) && !isLower(first[i + 1])) {
            second += first[i];
            second += ' ';
            second += first[i + 1];
            i += 2;
        } else {
            second += first[i++];
        }
    }
    return second;
}

std::string ShopPanelController_ShopOffers::ConfirmationText(const ShopProduct& product) {
    // The discounted price wins when there is one, as on the card. The item exchanges have none,
    // so the Memory Core offer asks for "100 Gear Component".
    const std::string& amount = product.discountedPrice.empty() ? product.price : product.discountedPrice;
    return "Do you want to purchase " + product.packageName + " for " + amount + " " +
           SplitWords(engine::EnumName(product.priceCurrencyType)) + "?";
}

void ShopPanelController_ShopOffers::OnPurchase(const std::shared_ptr<ShopProduct>& product) {
    MessageBox_Standard* box = MessageBox_Standard::instance();
    if (!box || !product) return;
    box->Show("Confirm Purchase", ConfirmationText(*product), MessageBoxButtons::YesNo,
              [this, self = engine::Ref(*this), productId = product->productId](MessageBoxResult result) {
                  if (!self || result != MessageBoxResult::Yes) return;
                  Shop::Purchase(
                      productId,
                      [this, self](const VorqResponse&) {
                          // The message box is looked up again, because the one that asked the
                          // question may no longer exist when the response arrives. The thanks are
                          // shown even if the panel has gone.
                          if (auto* box = MessageBox_Standard::instance())
                              box->Show("Purchase Successful", "Thank you. Your purchase was successful.",
                                        MessageBoxButtons::Ok);
                          // Rebuilding the cards brings their state up to date, for instance a
                          // character's card that should now show as unlocked. It touches the
                          // panel, so it runs only while the panel still exists.
                          if (self) RefreshContents();
                      },
                      [](const VorqError& error) {
                          if (auto* box = MessageBox_Standard::instance())
                              box->Show("Purchase Failed", error.errorMessage, MessageBoxButtons::Ok);
                      });
              });
}

}  // namespace kestrelfall
