#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/platform/iap_manager.h"
#include "backend/transactions/transaction.h"
#include "content/resources/shop_product_entry.h"
#include "engine/core/bound_event.h"
#include "framework/views/ui_singletons.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace kestrelfall {

class CurrencyCostPanelController;
class CurrencyField;
class StateMachineComponent;
class UIFormattedText;
class ViewController;

/// Has the owner's `reload` run on every change of the player's inventory, until `follow` is false. What the backend
/// sells reaches the local data a little after its purchase has been confirmed, and the screen must follow it.
void FollowInventory(engine::Component& owner, std::function<void()> reload, bool follow);

/// Tells the store's outcomes one box after another: a box shows one message at a time, and a failed payment must
/// not go unseen behind the next.
class StoreReviewTeller {
public:
    /// A title and a text, or none to tell nothing.
    using Describe = std::function<std::optional<std::pair<std::string, std::string>>(const ProductTransaction&)>;
    using AfterClosed = std::function<void(const ProductTransaction&)>;

    bool isOnScreen = false;  ///< Set by its panel from the start of its showing to its close.

    /// Takes every outcome from the store's list, so that each is told once, and of those of one product only the
    /// latest; none while its panel is off screen, so that an outcome is told on the panel where the purchase was made
    /// rather than on another one later.
    void TakeFrom(IAPManager& store);
    /// Unless it is telling already, starts telling on the owner what it has taken.
    void Tell(engine::Component& owner, Describe describe, AfterClosed afterClosed = {});

private:
    engine::Routine TellAll(engine::Ref<engine::Component> owner, Describe describe, AfterClosed afterClosed);

    std::deque<ProductTransaction> _pending;
    engine::RoutineHandle _telling;
};

/// The shop: one tab for each category, and the category's panel beside it.
class MainPanelController_Shop : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    std::vector<engine::Ref<engine::Toggle>> shopPanelToggles;  ///< Tab i opens panel i.
    std::vector<engine::Ref<ViewController>> shopPanels;

    void OnCreate() override;

private:
    void OnToggleValueChanged(int index, bool isOn);
    void OnViewStartShowing();
    void OnViewClosed();
};

/// One product of a catalog: its banner, name and price, and the button that buys it.
class ShopProductListItem : public UIListItem {
public:
    ListItemEvent purchaseActionTriggeredEvent;
    ListItemEvent purchaseAttemptInsufficientCurrencyEvent;
    engine::BoundEvent<> productAcquiredEvent;  ///< After a successful purchase, for its effects.

    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textName;
    engine::Ref<UIFormattedText> textQuantity;
    engine::Ref<engine::Image> imageBanner;
    engine::Ref<engine::Image> imageIcon;
    engine::Ref<CurrencyCostPanelController> pricePanel;
    engine::Ref<CurrencyField> originalPriceField;  ///< Struck out, before the discount.
    engine::Ref<engine::Node> inAppPurchasePricePanel;
    engine::Ref<engine::Text> textInAppPurchasePrice;

    const std::shared_ptr<ShopProductEntry>& productEntry() const { return _productEntry; }
    const std::optional<StoreProduct>& iapProduct() const { return _iapProduct; }

    virtual void LoadContent(std::shared_ptr<ShopProductEntry> productEntry);
    /// The store's price, and its title without the trailing part in brackets that names the game.
    void UpdateInAppPurchaseProductData(const StoreProduct& storeProduct);
    void Reload();
    /// What the buy button is bound to.
    void TriggerPurchase();
    void OnProductAcquired() { productAcquiredEvent.Raise(); }

    /// "Gold Pack (Kestrelfall)" reads "Gold Pack"; a title without such an ending stays as it is.
    static std::string StripTrailingParenthesis(std::string_view title);

private:
    std::shared_ptr<ShopProductEntry> _productEntry;
    std::optional<StoreProduct> _iapProduct;
};

class ShopProductListItem_Currency : public ShopProductListItem {
public:
    engine::Ref<CurrencyField> currencyField;

    void LoadContent(std::shared_ptr<ShopProductEntry> productEntry) override;
};

class ShopProductListItem_Item : public ShopProductListItem {
public:
    enum class ItemState { NotAcquired, Acquired };
    ENGINE_NESTED_ENUM(ItemState, NotAcquired, Acquired)

    engine::Ref<StateMachineComponent> itemStateController;

    void LoadContent(std::shared_ptr<ShopProductEntry> productEntry) override;
};

class ShopProductListView : public UIListView {
public:
    /// An empty list leaves the view empty.
    void Initialize(const std::vector<std::shared_ptr<ShopProductEntry>>* products);
    void ReloadItems();
    ShopProductListItem* GetProductItemAt(int index) const {
        return dynamic_cast<ShopProductListItem*>(GetItemAt(index));
    }
};

/// Asks whether to buy, for how much, runs the purchase once the player agrees and tells how it went.
class PurchaseConfirmationViewController : public UIViewSingleton<PurchaseConfirmationViewController> {
public:
    engine::Ref<engine::Text> textMessagePurchasePrompt;
    engine::Ref<engine::Text> textMessagePurchaseSuccessful;
    engine::Ref<engine::Text> textMessagePurchaseFailed;
    engine::Ref<CurrencyField> priceField;
    engine::Ref<StateMachineComponent> transactionStateController;  ///< Named after `Transaction::State`.

    std::shared_ptr<ShopProductEntry> productEntry;
    std::shared_ptr<Transaction> transaction;

    void Show(std::shared_ptr<ShopProductEntry> product, std::shared_ptr<Transaction> purchase);
    using UIViewController::Show;

    /// The confirm button: once, however often it is pressed.
    void StartTransaction();
    /// The cancel button. A purchase under way is stopped, and changes nothing when its answer comes.
    void CancelTransaction();

protected:
    void ActivateView() override;
};

/// A price and a buy button.
class ProductPurchasePanelController : public UIViewController {
public:
    engine::BoundEvent<> purchaseActionTriggeredEvent;
    engine::Ref<CurrencyCostPanelController> costPanel;
    engine::Ref<engine::Button> buttonPurchase;

    const std::shared_ptr<ShopProductEntry>& productEntry() const { return _productEntry; }

    void LoadContent(std::shared_ptr<ShopProductEntry> product);
    void Reload() { LoadContent(_productEntry); }
    void TriggerPurchase() { purchaseActionTriggeredEvent.Raise(); }

    void OnCreate() override;

private:
    std::shared_ptr<ShopProductEntry> _productEntry;
};

/// What the character and currency panels share: a catalog in a list, whose purchases are confirmed first.
class ShopCatalogPanelController : public UIViewController {
public:
    enum class ContentState { Default, Empty };
    ENGINE_NESTED_ENUM(ContentState, Default, Empty)

    engine::Ref<ShopProductListView> productListView;
    engine::Ref<StateMachineComponent> contentStateController;

    ShopProductListItem* selectedProductListItem() const { return _selectedProductListItem.get(); }
    const std::shared_ptr<Transaction>& purchaseTransaction() const { return transaction_PurchaseItem; }

    virtual void LoadContent();
    void Reload();

protected:
    virtual std::shared_ptr<ShopProductCatalog> Catalog() const = 0;
    virtual void OnPurchaseActionTriggered(UIListItem& item) = 0;
    virtual void OnPurchaseSuccessful() = 0;

    void OnViewStartShowing() override;
    void DeactivateView() override;
    /// Shows the confirmation for the selected product with the transaction; its success leads to
    /// `OnPurchaseSuccessful`.
    void ShowPurchaseConfirmation(std::shared_ptr<ShopProductEntry> product, std::shared_ptr<Transaction> purchase);

    engine::Ref<ShopProductListItem> _selectedProductListItem;
    std::shared_ptr<Transaction> transaction_PurchaseItem;

private:
    void OnPurchaseConfirmationViewClosed();
};

/// Sells the characters, and announces each one bought.
class ShopPanelController_Characters : public ShopCatalogPanelController {
public:
    const std::shared_ptr<ShopProductEntry_Item>& selectedProductEntry() const { return _selectedProductEntry; }

    void ProcessPurchase();

protected:
    std::shared_ptr<ShopProductCatalog> Catalog() const override;
    void OnPurchaseActionTriggered(UIListItem& item) override;
    void OnPurchaseSuccessful() override;

private:
    std::shared_ptr<ShopProductEntry_Item> _selectedProductEntry;
};

/// Sells currency: packs for real money through the store, and packs paid with the other currency.
class ShopPanelController_Currencies : public ShopCatalogPanelController {
public:
    engine::Ref<ViewController> processingViewController;  ///< While the store is at work.
    std::string messageTitle_IAPSuccess;
    std::string message_IAPSuccess;
    std::string messageTitle_IAPFailure;
    std::string message_IAPFailure;
    std::string messageTitle_IAPError;
    std::string message_IAPError;
    std::string messageFormat_IAPErrorWithProduct;  ///< {0} is the store's title of the product.

    const std::shared_ptr<ShopProductEntry_Currency>& selectedProductEntry() const { return _selectedProductEntry; }

    void LoadContent() override;
    void ProcessInAppPurchase();
    void ProcessStandardPurchase();
    /// Takes every outcome that the store has for the player and tells them one after another.
    void CheckIAPTransactionStatus();

    void OnCreate() override;
    void OnDestroy() override;

protected:
    std::shared_ptr<ShopProductCatalog> Catalog() const override;
    void OnPurchaseActionTriggered(UIListItem& item) override;
    void OnPurchaseSuccessful() override;
    void OnViewStartShowing() override;
    void OnViewClosed() override;

private:
    /// The success step of a store purchase, for the product on this panel that the store's outcome names.
    void OnStorePurchaseSuccessful(const std::string& productId);
    void ShowAcquired(ShopProductListItem& item, const ShopProductEntry_Currency& entry);

    std::shared_ptr<ShopProductEntry_Currency> _selectedProductEntry;
    StoreReviewTeller _reviews;
};

}  // namespace kestrelfall
