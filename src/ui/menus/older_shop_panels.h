#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/currency.h"
#include "content/playerdata/item_entry.h"
#include "engine/core/bound_event.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/assets.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/shop_panels.h"

namespace engine {
class Button;
class Image;
class ScrollView;
class Sprite;
class Text;
}  // namespace engine

namespace kestrelfall {

class ItemRequirementPanelController;
class StateMachineComponent;
class UIFormattedText;

/// The currency in which a card shows its price.
enum class ShopCurrency { Zelts, GoldZelts, Iap, GearComponent, MemoryCore, VelmiteProcessor };
ENGINE_ENUM(ShopCurrency, Zelts, GoldZelts, Iap, GearComponent, MemoryCore, VelmiteProcessor)

enum class ShopProductContentType { Default, Character, Item, ItemExchange };
ENGINE_ENUM(ShopProductContentType, Default, Character, Item, ItemExchange)

/// An offer of the fixed tables, as its card shows it.
struct ShopProduct {
    std::string productId;
    std::string packageName;
    std::string price;
    std::string discountedPrice;  ///< Empty without a discount.
    ShopCurrency priceCurrencyType = ShopCurrency::Zelts;
    int itemRewardAdjust = 0;
    engine::Sprite* itemRewardImage = nullptr;
    bool enablePurchase = true;
    ShopProductContentType contentType = ShopProductContentType::Default;
    std::optional<CurrencyEntry> cost;  ///< What the wallet must hold.

    ShopProduct(std::string productId, std::string packageName, std::string price, std::string discountedPrice,
                ShopCurrency priceCurrencyType, int itemRewardAdjust, engine::Sprite* itemRewardImage,
                bool enablePurchase, ShopProductContentType contentType, std::optional<CurrencyEntry> cost);
    virtual ~ShopProduct() = default;

    virtual bool IsPurchasable() const;
};

struct ShopProduct_Character : ShopProduct {
    std::string characterId;

    ShopProduct_Character(std::string characterId, std::string productId, std::string packageName, std::string price,
                          std::string discountedPrice, ShopCurrency priceCurrencyType, int itemRewardAdjust,
                          engine::Sprite* itemRewardImage, bool enablePurchase, ShopProductContentType contentType,
                          std::optional<CurrencyEntry> cost);

    /// While the character is locked.
    bool IsPurchasable() const override;
};

struct ShopProduct_Item : ShopProduct {
    ItemRequirementEntry item;  ///< What a purchase gives.

    ShopProduct_Item(ItemRequirementEntry item, std::string productId, std::string packageName, std::string price,
                     std::string discountedPrice, ShopCurrency priceCurrencyType, int itemRewardAdjust,
                     engine::Sprite* itemRewardImage, bool enablePurchase, ShopProductContentType contentType,
                     std::optional<CurrencyEntry> cost);
};

struct ShopProduct_ItemExchange : ShopProduct {
    ItemRequirementEntry itemA;  ///< Paid.
    ItemRequirementEntry itemB;  ///< Received.

    ShopProduct_ItemExchange(ItemRequirementEntry itemA, ItemRequirementEntry itemB, std::string productId,
                             std::string packageName, std::string price, std::string discountedPrice,
                             ShopCurrency priceCurrencyType, int itemRewardAdjust, engine::Sprite* itemRewardImage,
                             bool enablePurchase, ShopProductContentType contentType,
                             std::optional<CurrencyEntry> cost);

    /// While the player holds enough of what is paid.
    bool IsPurchasable() const override;
};

/// The pictures of the older cards.
class ShopProductMapper : public engine::Asset {
public:
    using ShopCurrencyMap = engine::OrderedMap<ShopCurrency, engine::Ref<engine::Sprite>>;
    using ShopItemMap = engine::OrderedMap<std::string, engine::Ref<engine::Sprite>>;

    ShopCurrencyMap shopCurrencyMap;
    ShopItemMap shopItemMap;

    /// Null for none.
    engine::Sprite* CurrencySprite(ShopCurrency currency) const;
    engine::Sprite* ItemSprite(std::string_view key) const;
};

/// The card of one older offer.
class ShopItemController : public engine::Component {
public:
    using PurchaseCallback = std::function<void(const std::shared_ptr<ShopProduct>&)>;

    engine::Ref<ShopProductMapper> shopProductMapper;
    engine::Ref<engine::Text> packageNameText;
    engine::Ref<engine::Image> itemRewardImage;
    engine::Ref<engine::Text> itemRewardAdjustText;
    engine::Ref<engine::Button> purchaseButton;
    engine::Ref<engine::Node> discountGroup;
    engine::Ref<engine::Text> discDiscountPriceText;
    engine::Ref<engine::Text> discOriginalPriceText;
    engine::Ref<engine::Image> discCurrencyIcon;
    engine::Ref<engine::Node> undiscountGroup;
    engine::Ref<engine::Text> undiscPriceText;
    engine::Ref<engine::Node> undiscCurrencyIconGroup;
    engine::Ref<engine::Image> undiscCurrencyIcon;
    engine::BoundEvent<> onPurchasable;
    engine::BoundEvent<> onNotPurchasable;

    const std::shared_ptr<ShopProduct>& shopProduct() const { return _shopProduct; }

    virtual void SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback);
    virtual void Reload() { UpdatePurchasableState(); }
    /// What the purchase button is bound to.
    void Purchase();

protected:
    void UpdatePurchasableState();
    /// Reloads the card on every change of the inventory, until it goes.
    void FollowInventory();
    void OnDestroy() override;

private:
    std::shared_ptr<ShopProduct> _shopProduct;
    PurchaseCallback _onPurchase;
    bool _followsInventory = false;
};

class ShopItemController_Character : public ShopItemController {
public:
    enum class State { Locked, Unlocked };
    ENGINE_NESTED_ENUM(State, Locked, Unlocked)
    static constexpr std::string_view CharacterBannerDirectoryInResources = "Shop/Banners";

    engine::Ref<engine::Image> imageCharacterBanner;
    engine::Ref<StateMachineComponent> stateController;

    void SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) override;
    void Reload() override;

private:
    void UpdateLockState();
};

class ShopItemController_Item : public ShopItemController {
public:
    engine::Ref<UIFormattedText> textQuantityInfo;  ///< The quantity given as {0}, the quantity held as {1}.

    void SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) override;
    void Reload() override;

private:
    void UpdateQuantityText();
};

class ShopItemController_ItemExchange : public ShopItemController {
public:
    engine::Ref<ItemRequirementPanelController> itemA;
    engine::Ref<ItemRequirementPanelController> itemB;

    void SetItem(std::shared_ptr<ShopProduct> product, PurchaseCallback callback) override;
    void Reload() override;
};

/// What the older panels share: cards made afresh under a scroll view's content each time the panel shows.
class OlderShopPanelController : public UIViewController {
public:
    engine::Ref<engine::ScrollView> shopScrollRect;
    engine::Ref<ShopProductMapper> shopProductMapper;

protected:
    void OnViewStartShowing() override;
    virtual void BuildCards() = 0;
    void DestroyCards();
    ShopItemController* CreateCard(const ShopItemController* prefab);
};

/// Seven packs of GoldZelts for real money, through the store.
class ShopPanelController_Resources : public OlderShopPanelController {
public:
    engine::Ref<ShopItemController> shopItemPrefab;

    /// From a resource id to its currency; the older mailbox picks a reward's icon by it.
    static std::optional<CurrencyType> CurrencyMapping(std::string_view resourceId);

    void OnCreate() override;
    void OnDestroy() override;

protected:
    void OnViewStartShowing() override;
    void OnViewClosed() override;
    void BuildCards() override;

private:
    void OnTransactionReview();

    StoreReviewTeller _reviews;
};

/// Fixed offers of characters, items and exchanges, bought on the backend after the player agrees.
class ShopPanelController_ShopOffers : public OlderShopPanelController {
public:
    using ShopItemPrefabMap = engine::OrderedMap<ShopProductContentType, engine::Ref<ShopItemController>>;

    ShopItemPrefabMap shopItemPrefabMap;

    /// Builds the cards again.
    void RefreshContents();

    /// "Do you want to purchase Agent Gorm for 88 Gold Zelts?"
    static std::string ConfirmationText(const ShopProduct& product);
    /// "GoldZelts" reads "Gold Zelts".
    static std::string SplitWords(std::string_view name);

protected:
    void BuildCards() override;

private:
    void OnPurchase(const std::shared_ptr<ShopProduct>& product);
};

}  // namespace kestrelfall
