/*
 * Runs the shop from tab to reward. A tab shows its catalog panel, the panel fills a list from its
 * catalog, and a press on an item comes back to the panel as purchaseActionTriggeredEvent. A
 * purchase for game currency becomes a Transaction that goes to the shared confirmation view; when
 * that closes, the panel reads the transaction's state. An in-app purchase goes to IAPManager
 * instead, whose outcomes StoreReviewTeller queues and tells one message box at a time. While a
 * panel shows, inventory updates reload its items.
 */
#include "ui/menus/shop_panels.h"

#include "backend/lobby/game_client_api_controller.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/item_definition.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/shop_resources.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/reward_list_view.h"

namespace kestrelfall {

ENGINE_TYPE(MainPanelController_Shop, engine::Component) {
    ENGINE_FIELDS(viewController, shopPanelToggles, shopPanels);
}

ENGINE_TYPE(ShopProductListItem, UIListItem) {
    ENGINE_FIELDS(purchaseActionTriggeredEvent, purchaseAttemptInsufficientCurrencyEvent, productAcquiredEvent,
                  textTitle, textName, textQuantity, imageBanner, imageIcon, pricePanel, originalPriceField,
                  inAppPurchasePricePanel, textInAppPurchasePrice);
    type.Method("TriggerPurchase", &ShopProductListItem::TriggerPurchase);
}
ENGINE_TYPE(ShopProductListItem_Currency, ShopProductListItem) { ENGINE_FIELDS(currencyField); }
ENGINE_TYPE(ShopProductListItem_Item, ShopProductListItem) { ENGINE_FIELDS(itemStateController); }
ENGINE_TYPE(ShopProductListView, UIListView) { type.Method("ReloadItems", &ShopProductListView::ReloadItems); }

ENGINE_TYPE(PurchaseConfirmationViewController, UIViewController) {
    ENGINE_FIELDS(textMessagePurchasePrompt, textMessagePurchaseSuccessful, textMessagePurchaseFailed, priceField,
                  transactionStateController);
    type.Method("StartTransaction", &PurchaseConfirmationViewController::StartTransaction);
    type.Method("CancelTransaction", &PurchaseConfirmationViewController::CancelTransaction);
}

ENGINE_TYPE(ProductPurchasePanelController, UIViewController) {
    ENGINE_FIELDS(purchaseActionTriggeredEvent, costPanel, buttonPurchase);
    type.Method("TriggerPurchase", &ProductPurchasePanelController::TriggerPurchase);
}

ENGINE_TYPE(ShopCatalogPanelController, UIViewController) {
    ENGINE_FIELDS(productListView, contentStateController);
    type.Method("Reload", &ShopCatalogPanelController::Reload);
}
ENGINE_TYPE(ShopPanelController_Characters, ShopCatalogPanelController) {}
ENGINE_TYPE(ShopPanelController_Currencies, ShopCatalogPanelController) {
    ENGINE_FIELDS(processingViewController, messageTitle_IAPSuccess, message_IAPSuccess, messageTitle_IAPFailure,
                  message_IAPFailure, messageTitle_IAPError, message_IAPError, messageFormat_IAPErrorWithProduct);
}

namespace {

// Closes first, so that the state is entered afresh even if it is the one already showing. The
// state is a template parameter because items, transactions and catalogs each have their own enum.
void Enter(StateMachineComponent* states, auto state) {
    if (!states) return;
    states->Close();
    states->ChangeState(state);
}

/// The backend's resource that changes when the local id does; empty when the map has none.
std::string ObservedResourceId(std::string_view associatedId) {
    const auto* entry = PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(associatedId);
    return entry ? entry->resourceId : std::string();
}

}  // namespace

void FollowInventory(engine::Component& owner, std::function<void()> reload, bool follow) {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    engine::Event<>& changed = data->playerResources().inventory().InventoryUpdatedEvent;
    // Removing first keeps the owner at one subscription however often this is called. With follow
    // false nothing is added back, so the call only unsubscribes and reload may be empty. An owner
    // cannot keep a second handler on this event, as RemoveAll would take that one too.
    changed.RemoveAll(&owner);
    if (follow) changed.Add(&owner, std::move(reload));
}

// The shop screen.

void MainPanelController_Shop::OnCreate() {
    if (viewController) {
        viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Shop::OnViewStartShowing);
        viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Shop::OnViewClosed);
    }
    for (int index = 0; index < std::ssize(shopPanelToggles); ++index) {
        if (engine::Toggle* toggle = shopPanelToggles[index].get()) {
            // The index is captured by value: it tells the shared handler which tab spoke, long
            // after the loop has ended.
            toggle->onValueChanged.Add(this, [this, index](bool isOn) { OnToggleValueChanged(index, isOn); });
        }
    }
}

void MainPanelController_Shop::OnToggleValueChanged(int index, bool isOn) {
    // The tab that goes off says so too; only the one that comes on does the switching.
    if (!isOn) return;
    // The others close at once and before the new panel shows, so that two are not seen together.
    // With more toggles than panels, an extra tab closes every panel and shows none.
    for (int other = 0; other < std::ssize(shopPanels); ++other) {
        if (ViewController* panel = shopPanels[other].get(); panel && other != index) panel->CloseImmediately();
    }
    if (index < std::ssize(shopPanels) && shopPanels[index]) shopPanels[index]->Show();
}

void MainPanelController_Shop::OnViewStartShowing() {
    // The screen raises this just before it activates its view, below which the panels lie: they can show only once
    // it is active.
    if (viewController && viewController->view) viewController->view->SetActive(true);
    if (!shopPanelToggles.empty() && shopPanelToggles[0]) {
        // A tab that is on already says nothing when it is switched on again.
        if (shopPanelToggles[0]->isOn()) {
            // Called directly in this case, or the first panel would not show when the shop is
            // opened again with its first tab still on.
            OnToggleValueChanged(0, true);
        } else {
            shopPanelToggles[0]->setIsOn(true);
        }
    } else if (!shopPanels.empty() && shopPanels[0]) {
        // A shop without a first tab still opens on its first panel.
        shopPanels[0]->Show();
    }
}

void MainPanelController_Shop::OnViewClosed() {
    // The panels are closed along with the screen, so that each goes through its own closing and
    // drops its subscriptions.
    for (const auto& panel : shopPanels) {
        if (panel) panel->CloseImmediately();
    }
}

// The product list.

void ShopProductListItem::LoadContent(std::shared_ptr<ShopProductEntry> productEntry) {
    _productEntry = std::move(productEntry);
    // A null entry leaves the old look standing, but the item has forgotten its product and
    // TriggerPurchase then does nothing.
    if (!_productEntry) return;
    const ShopProductEntry& product = *_productEntry;
    const ShopProductInfo* info = ShopResources::LoadProductInfo(_productEntry);
    if (!info) engine::log::Warning("[Shop] {} has no texts", product.id);
    // The product's own title wins, then that of the info. With neither, the empty custom title
    // clears the text. The name below follows the same rule.
    if (textTitle) textTitle->setText(!product.customTitle.empty() || !info ? product.customTitle : info->title);
    if (textName) {
        textName->setText(!product.customName.empty() || !info ? product.customName : info->GetFormattedName());
    }
    if (textQuantity) textQuantity->setText(product.quantity);
    if (info && imageBanner) {
        // A banner or icon that does not load leaves the image with the sprite it has.
        if (engine::Sprite* banner = info->LoadBanner()) imageBanner->sprite = banner;
    }
    if (info && imageIcon) {
        if (engine::Sprite* icon = info->LoadIcon()) imageIcon->sprite = icon;
    }
    // Only one of the two price panels shows. The in-app price is not known from the catalog;
    // UpdateInAppPurchaseProductData writes it when the store has a record.
    if (inAppPurchasePricePanel) inAppPurchasePricePanel->SetActive(product.isInAppPurchase);
    if (pricePanel) {
        pricePanel->node().SetActive(!product.isInAppPurchase);
        if (!product.isInAppPurchase && product.price) pricePanel->Initialize(*product.price);
    }
    if (originalPriceField) {
        // Independent of the kind of purchase: the field shows exactly when the product has an
        // original price.
        originalPriceField->node().SetActive(product.originalPrice.has_value());
        if (product.originalPrice)
            originalPriceField->Initialize(std::make_shared<CurrencyEntry>(*product.originalPrice));
    }
}

std::string ShopProductListItem::StripTrailingParenthesis(std::string_view title) {
    // What the pattern "(?> \(.+?\))$" takes away: the first " (" from the left whose nearest ")" ends the title.
    for (std::size_t open = title.find(" ("); open != std::string_view::npos; open = title.find(" (", open + 1)) {
        // Starting 3 further on skips the space, the parenthesis and one character, so empty
        // parentheses do not match: "X ()" stays whole.
        const std::size_t close = title.find(')', open + 3);
        if (close == title.size() - 1) return std::string(title.substr(0, open));
    }
    return std::string(title);
}

void ShopProductListItem::UpdateInAppPurchaseProductData(const StoreProduct& storeProduct) {
    // Kept as a copy, so that Reload can apply it again without asking the store.
    _iapProduct = storeProduct;
    if (textInAppPurchasePrice) textInAppPurchasePrice->setText(storeProduct.localizedPriceString);
    if (textTitle) textTitle->setText(StripTrailingParenthesis(storeProduct.localizedTitle));
}

void ShopProductListItem::Reload() {
    // Order matters: LoadContent writes the catalog title, and the store's title and price have to
    // go on top of it.
    LoadContent(_productEntry);
    if (_iapProduct) UpdateInAppPurchaseProductData(*_iapProduct);
}

void ShopProductListItem::TriggerPurchase() {
    if (!_productEntry || !_productEntry->IsAcquirable()) return;
    // Only a priced product that is not an in-app purchase is held against the player's currency.
    // If that falls short, the item raises its own event and the purchase does not start.
    if (!_productEntry->isInAppPurchase && _productEntry->price &&
        !GameDataExtensions::HasSufficientCurrency(*_productEntry->price)) {
        purchaseAttemptInsufficientCurrencyEvent.Raise(*this);
        return;
    }
    // The item itself goes with the event, so that the panel knows which product was pressed.
    if (_productEntry->IsPurchasable()) purchaseActionTriggeredEvent.Raise(*this);
}

void ShopProductListItem_Currency::LoadContent(std::shared_ptr<ShopProductEntry> productEntry) {
    ShopProductListItem::LoadContent(productEntry);
    // The amount is shown only for a currency entry; for another kind, or for null, the cast gives
    // null and the field stays as it is.
    const auto* currency = dynamic_cast<const ShopProductEntry_Currency*>(productEntry.get());
    if (currency && currencyField) {
        currencyField->Initialize(std::make_shared<CurrencyEntry>(currency->currencyType, currency->quantity));
    }
}

void ShopProductListItem_Item::LoadContent(std::shared_ptr<ShopProductEntry> productEntry) {
    ShopProductListItem::LoadContent(productEntry);
    const auto* product = dynamic_cast<const ShopProductEntry_Item*>(productEntry.get());
    // Not acquired is the answer whenever it cannot be told, be it for want of game data or of an
    // item.
    bool isAcquired = false;
    if (GameData* data = GameDataManager::gameData(); data && product && product->item) {
        const auto held = data->playerResources().inventory().GetItemByInventoryKey(product->item->inventoryKey());
        // An inventory entry alone is not enough: one with quantity 0 counts as not acquired.
        isAcquired = held && held->quantity() > 0;
    }
    Enter(itemStateController.get(), isAcquired ? ItemState::Acquired : ItemState::NotAcquired);
}

void ShopProductListView::Initialize(const std::vector<std::shared_ptr<ShopProductEntry>>* products) {
    // Null and empty both clear the list, so products of an earlier catalog do not linger.
    if (!products || products->empty()) {
        ClearAllListItems();
        return;
    }
    PopulateListItems(static_cast<int>(products->size()), true);
    for (int index = 0; index < itemCount(); ++index) {
        // Item and product share an index, so PopulateListItems must not leave more items than
        // there are products.
        if (ShopProductListItem* item = GetProductItemAt(index)) item->LoadContent((*products)[index]);
    }
}

void ShopProductListView::ReloadItems() {
    // The items stay and only their content is renewed, so the purchase handlers that the panel
    // put on them survive an inventory update.
    for (int index = 0; index < itemCount(); ++index) {
        if (ShopProductListItem* item = GetProductItemAt(index)) item->Reload();
    }
}

// The confirmation.

void PurchaseConfirmationViewController::Show(std::shared_ptr<ShopProductEntry> product,
                                              std::shared_ptr<Transaction> purchase) {
    // Both are set before the view shows, since ActivateView reads the entry and StartTransaction
    // the transaction.
    productEntry = std::move(product);
    transaction = std::move(purchase);
    Show();
}

void PurchaseConfirmationViewController::ActivateView() {
    UIViewSingleton<PurchaseConfirmationViewController>::ActivateView();
    if (productEntry) {
        // A product without info leaves the three messages as they were; the price below does not
        // depend on it.
        if (const ShopProductInfo* info = ShopResources::LoadProductInfo(productEntry)) {
            if (textMessagePurchasePrompt)
                textMessagePurchasePrompt->setText(info->GetFormattedMessagePurchasePrompt());
            if (textMessagePurchaseSuccessful)
                textMessagePurchaseSuccessful->setText(info->GetFormattedMessagePurchaseSuccessful());
            if (textMessagePurchaseFailed)
                textMessagePurchaseFailed->setText(info->GetFormattedMessagePurchaseFailed());
        }
        if (priceField && productEntry->price)
            priceField->Initialize(std::make_shared<CurrencyEntry>(*productEntry->price));
    }
    // Back to the first look, or the view would open with the outcome of the purchase before.
    Enter(transactionStateController.get(), Transaction::State::Default);
}

void PurchaseConfirmationViewController::StartTransaction() {
    // A transaction starts only once: after the first press its state is no longer Default, so
    // further presses do nothing, even when it has ended.
    if (!transaction || transaction->state() != Transaction::State::Default) return;
    Enter(transactionStateController.get(), Transaction::State::Processing);
    Start(TransactionHelper::ProcessTransaction(
        transaction,
        [this, self = engine::Ref(*this), running = transaction] {
            // By the time the answer comes, the view may be gone or Show may have given it another
            // transaction. The look changes only if the view still holds the one that was started.
            if (self && running == transaction) Enter(transactionStateController.get(), Transaction::State::Successful);
        },
        [this, self = engine::Ref(*this), running = transaction] {
            // A cancelled one has shown its look already.
            if (self && running == transaction && running->state() == Transaction::State::Failed)
                Enter(transactionStateController.get(), Transaction::State::Failed);
        }));
}

void PurchaseConfirmationViewController::CancelTransaction() {
    // Shows the cancelled look at once instead of waiting for the routine. The view stays open,
    // and the failure callback above keeps quiet because the state is not Failed.
    if (transaction) transaction->Cancel();
    Enter(transactionStateController.get(), Transaction::State::Cancelled);
}

// The buy panel.

void ProductPurchasePanelController::OnCreate() {
    UIViewController::OnCreate();
    if (!buttonPurchase) return;
    // Both the bound calls and the handlers added in code go first, so that one press reaches
    // TriggerPurchase once.
    buttonPurchase->onClick.bound.calls.clear();
    buttonPurchase->onClick.Clear();
    buttonPurchase->onClick.Add(this, &ProductPurchasePanelController::TriggerPurchase);
}

void ProductPurchasePanelController::LoadContent(std::shared_ptr<ShopProductEntry> product) {
    _productEntry = std::move(product);
    if (!_productEntry) return;
    if (costPanel && _productEntry->price) costPanel->Initialize(*_productEntry->price);
    // Read once per load: when the player's means or holdings change, LoadContent has to be called
    // again for the button to follow.
    if (buttonPurchase) buttonPurchase->interactable = _productEntry->IsPurchasable();
}

// What the two catalog panels share.

void ShopCatalogPanelController::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    FollowInventory(*this, [this] { Reload(); }, true);
    ActivateView();  // Early, since the panels that the content shows lie below the view.
    LoadContent();
}

void ShopCatalogPanelController::LoadContent() {
    // The shared pointer is held until the end of the method, because products points into the
    // catalog.
    const auto catalog = Catalog();
    const auto* products = catalog ? &catalog->products : nullptr;
    // A missing catalog and an empty one look the same. The state is entered before the list is
    // checked, so it is right even without a list.
    Enter(contentStateController.get(), !products || products->empty() ? ContentState::Empty : ContentState::Default);
    if (!productListView) return;
    productListView->Initialize(products);
    if (productListView->itemCount() == 0) return;
    productListView->Select(0);
    for (int index = 0; index < productListView->itemCount(); ++index) {
        ShopProductListItem* item = productListView->GetProductItemAt(index);
        if (!item) continue;
        // This runs at every showing and an item may be used again. Without clearing, handlers
        // would pile up and one press would start several purchases.
        item->purchaseActionTriggeredEvent.bound.calls.clear();
        item->purchaseActionTriggeredEvent.Clear();
        item->purchaseActionTriggeredEvent.Add(this, [this](UIListItem& entry) { OnPurchaseActionTriggered(entry); });
    }
}

void ShopCatalogPanelController::Reload() {
    if (productListView) productListView->ReloadItems();
}

void ShopCatalogPanelController::DeactivateView() {
    UIViewController::DeactivateView();
    // Undoes what OnViewStartShowing subscribed, so a closed panel no longer reloads on inventory
    // changes.
    FollowInventory(*this, {}, false);
    if (contentStateController) contentStateController->Close();
    if (auto* confirmation = PurchaseConfirmationViewController::instance()) {
        // The confirmation may still be open when the panel goes, and a hidden panel should not
        // answer its closing.
        confirmation->ViewClosedEvent.Remove(this, &ShopCatalogPanelController::OnPurchaseConfirmationViewClosed);
    }
}

void ShopCatalogPanelController::ShowPurchaseConfirmation(std::shared_ptr<ShopProductEntry> product,
                                                          std::shared_ptr<Transaction> purchase) {
    auto* confirmation = PurchaseConfirmationViewController::instance();
    if (!confirmation) {
        // The transaction is dropped unstarted by this path: it is the confirmation that starts
        // it.
        engine::log::Warning("[Shop] the scene has no purchase confirmation");
        return;
    }
    // Subscribed only from here until the view closes. The confirmation serves both catalog
    // panels, and a lasting subscription would have one panel answer for the other's purchase.
    confirmation->ViewClosedEvent.AddUnique(this, &ShopCatalogPanelController::OnPurchaseConfirmationViewClosed);
    confirmation->Show(std::move(product), std::move(purchase));
}

void ShopCatalogPanelController::OnPurchaseConfirmationViewClosed() {
    if (auto* confirmation = PurchaseConfirmationViewController::instance()) {
        confirmation->ViewClosedEvent.Remove(this, &ShopCatalogPanelController::OnPurchaseConfirmationViewClosed);
    }
    // The closing event says nothing of the outcome, so it is read from the transaction. A view
    // closed without buying, or after a failure or a cancel, leaves another state and nothing
    // follows.
    if (transaction_PurchaseItem && transaction_PurchaseItem->state() == Transaction::State::Successful) {
        OnPurchaseSuccessful();
    }
}

// Characters.

std::shared_ptr<ShopProductCatalog> ShopPanelController_Characters::Catalog() const {
    return ShopResources::ShopProductCatalog_Characters();
}

void ShopPanelController_Characters::OnPurchaseActionTriggered(UIListItem& item) {
    _selectedProductListItem = dynamic_cast<ShopProductListItem*>(&item);
    // An entry of another kind gives null here, and ProcessPurchase then returns without doing
    // anything.
    _selectedProductEntry =
        _selectedProductListItem
            ? std::dynamic_pointer_cast<ShopProductEntry_Item>(_selectedProductListItem->productEntry())
            : nullptr;
    ProcessPurchase();
}

void ShopPanelController_Characters::ProcessPurchase() {
    if (!_selectedProductEntry) return;
    // With the remote resources linked, the server carries out the purchase and is told which
    // resource belongs to the item. Otherwise a FakeTransaction_PurchaseItem takes its place, and
    // the confirmation handles both alike.
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        const auto& item = _selectedProductEntry->item;
        transaction_PurchaseItem = std::make_shared<ServerTransaction_ShopPurchase>(
            _selectedProductEntry->id, item ? ObservedResourceId(item->id) : std::string());
    } else {
        transaction_PurchaseItem = std::make_shared<FakeTransaction_PurchaseItem>(_selectedProductEntry);
    }
    ShowPurchaseConfirmation(_selectedProductEntry, transaction_PurchaseItem);
}

void ShopPanelController_Characters::OnPurchaseSuccessful() {
    // Reloads first, so that the item already has its new look when OnProductAcquired is called.
    Reload();
    if (_selectedProductListItem) _selectedProductListItem->OnProductAcquired();
    if (!_selectedProductEntry || !_selectedProductEntry->item) return;
    const auto* unlock =
        InventoryResources::LoadItemDefinition<CharacterUnlockItemDefinition>(_selectedProductEntry->item->id);
    // Only an item that unlocks a character goes on to the unlock view; for others the purchase
    // ends here.
    if (!unlock) return;
    if (auto* view = CharacterUnlockViewController::instance()) {
        view->Show(engine::EnumName(unlock->characterId));
    }
}

// Currencies.

void ShopPanelController_Currencies::OnCreate() {
    ShopCatalogPanelController::OnCreate();
    // Subscribed from creation to destruction and not just while showing, since the store may
    // answer at any time.
    IAPManager::OnTransactionEvent().AddUnique(this, &ShopPanelController_Currencies::CheckIAPTransactionStatus);
}

void ShopPanelController_Currencies::OnDestroy() {
    IAPManager::OnTransactionEvent().Remove(this, &ShopPanelController_Currencies::CheckIAPTransactionStatus);
    ShopCatalogPanelController::OnDestroy();
}

std::shared_ptr<ShopProductCatalog> ShopPanelController_Currencies::Catalog() const {
    return ShopResources::ShopProductCatalog_Currencies();
}

void ShopPanelController_Currencies::OnViewStartShowing() {
    // Must come before CheckIAPTransactionStatus, which takes no outcomes from the store while
    // this is false. The base call between them fills the list, in which a successful product is
    // looked up.
    _reviews.isOnScreen = true;
    ShopCatalogPanelController::OnViewStartShowing();
    CheckIAPTransactionStatus();
    // CheckIAPTransactionStatus closes this view as well, but not when there is no store, since it
    // returns early then.
    if (processingViewController) processingViewController->CloseImmediately();
}

void ShopPanelController_Currencies::OnViewClosed() {
    // From here on, new outcomes stay with the store until the panel shows again.
    _reviews.isOnScreen = false;
    ShopCatalogPanelController::OnViewClosed();
}

void ShopPanelController_Currencies::LoadContent() {
    // The catalog's content goes in first, since it would overwrite the store's titles.
    ShopCatalogPanelController::LoadContent();
    IAPManager* store = IAPManager::instance();
    if (!store || !store->isStoreReady() || !productListView) return;
    for (int index = 0; index < productListView->itemCount(); ++index) {
        ShopProductListItem* item = productListView->GetProductItemAt(index);
        if (!item || !item->productEntry() || !item->productEntry()->isInAppPurchase) continue;
        // A product the store has no record of keeps its catalog title.
        if (const StoreProduct* record = store->GetProductMeta(item->productEntry()->id)) {
            item->UpdateInAppPurchaseProductData(*record);
        }
    }
}

void ShopPanelController_Currencies::OnPurchaseActionTriggered(UIListItem& item) {
    _selectedProductListItem = dynamic_cast<ShopProductListItem*>(&item);
    _selectedProductEntry =
        _selectedProductListItem
            ? std::dynamic_pointer_cast<ShopProductEntry_Currency>(_selectedProductListItem->productEntry())
            : nullptr;
    // An entry that is not a currency ends here, before either way of paying is chosen.
    if (!_selectedProductEntry) return;
    if (_selectedProductEntry->isInAppPurchase) {
        ProcessInAppPurchase();
    } else {
        ProcessStandardPurchase();
    }
}

void ShopPanelController_Currencies::ProcessInAppPurchase() {
    IAPManager* store = IAPManager::instance();
    if (!store || !_selectedProductEntry) return;
    // Without a store nothing would come to end the wait.
    if (processingViewController && store->isStoreReady()) processingViewController->Show();
    // The catalog id doubles as the store's product id. GetProductMeta is asked by it, and
    // OnStorePurchaseSuccessful finds the list item by it.
    store->Purchase(_selectedProductEntry->id);
}

void ShopPanelController_Currencies::ProcessStandardPurchase() {
    if (!_selectedProductEntry || !GameClientAPIController::isRemoteResourcesLinked()) return;
    // The currency's enum name serves as the local id by which the backend resource is found.
    transaction_PurchaseItem = std::make_shared<ServerTransaction_ShopPurchase>(
        _selectedProductEntry->id, ObservedResourceId(engine::EnumName(_selectedProductEntry->currencyType)));
    ShowPurchaseConfirmation(_selectedProductEntry, transaction_PurchaseItem);
}

void ShopPanelController_Currencies::OnPurchaseSuccessful() {
    // This is the confirmation's path, where the selected item is the one that was bought. In-app
    // purchases come through OnStorePurchaseSuccessful instead.
    if (!_selectedProductListItem || !_selectedProductEntry) return;
    Reload();
    ShowAcquired(*_selectedProductListItem, *_selectedProductEntry);
}

void ShopPanelController_Currencies::OnStorePurchaseSuccessful(const std::string& productId) {
    // The player may have gone on to another product while the store was at work: the outcome is that of its own.
    Reload();
    // The first item with the id gets the reward view. If the list has none, or there is no list,
    // nothing more is shown.
    for (int index = 0; productListView && index < productListView->itemCount(); ++index) {
        ShopProductListItem* item = productListView->GetProductItemAt(index);
        const auto entry = item ? std::dynamic_pointer_cast<ShopProductEntry_Currency>(item->productEntry()) : nullptr;
        if (entry && entry->id == productId) return ShowAcquired(*item, *entry);
    }
}

void ShopPanelController_Currencies::ShowAcquired(ShopProductListItem& item, const ShopProductEntry_Currency& entry) {
    item.OnProductAcquired();
    if (auto* view = RewardsObtainViewController::instance()) {
        // The list holds a single reward, with the type and amount from the entry itself and not
        // from the selection.
        view->Show(RewardList{std::make_shared<RewardEntry_Currency>(entry.currencyType, entry.quantity)});
    }
}

void ShopPanelController_Currencies::CheckIAPTransactionStatus() {
    IAPManager* store = IAPManager::instance();
    if (!store) return;
    // Runs both on the store's event and when the panel shows. Outcomes are taken first and told
    // second, so Tell has the new ones in its queue.
    _reviews.TakeFrom(*store);
    _reviews.Tell(
        *this,
        [this](const ProductTransaction& review) -> std::optional<std::pair<std::string, std::string>> {
            switch (review.PurchaseStatus) {
                case TransactionStatus::NETWORK_ERROR: {
                    const IAPManager* shop = IAPManager::instance();
                    // The store is asked again for the product's title. If it is not ready or does
                    // not know the product, the general message stands in for the one with a name.
                    const StoreProduct* record =
                        shop && shop->isStoreReady() ? shop->GetProductMeta(review.ProductId) : nullptr;
                    return std::pair{
                        messageTitle_IAPError,
                        record ? engine::text::Format(messageFormat_IAPErrorWithProduct, record->localizedTitle)
                               : message_IAPError};
                }
                case TransactionStatus::FAILED: return std::pair{messageTitle_IAPFailure, message_IAPFailure};
                case TransactionStatus::SUCCESS:
                    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
                    return std::pair{messageTitle_IAPSuccess, message_IAPSuccess};
            }
            // Any other status gets no message box, though its review still leaves the queue.
            return std::nullopt;
        },
        [this](const ProductTransaction& review) {
            // Called after the message has closed, so the reward view does not open on top of it.
            if (review.PurchaseStatus == TransactionStatus::SUCCESS) OnStorePurchaseSuccessful(review.ProductId);
        });
    // Closes the waiting view whatever the outcome, without waiting for the messages to be read.
    if (processingViewController) processingViewController->CloseImmediately();
}

// Store outcomes.

void StoreReviewTeller::TakeFrom(IAPManager& store) {
    // Off screen, the outcomes are left with the store, since clearing them here would take them
    // away before anyone saw them.
    if (!isOnScreen) return;
    // A copy, because the loop clears reviews from the store as it goes.
    const std::vector<ProductTransaction> reviews = store.TransactionReviews();
    for (const ProductTransaction& review : reviews) {
        store.ClearTransactionReview(review);
        // Outcomes that waited while no panel was open: the latest of a product is the one that stands.
        std::erase_if(_pending, [&](const ProductTransaction& older) { return older.ProductId == review.ProductId; });
        // The newer outcome joins the back of the queue. With A failed and B failed waiting, a
        // success for A leaves B failed, then A successful.
        _pending.push_back(review);
    }
}

void StoreReviewTeller::Tell(engine::Component& owner, Describe describe, AfterClosed afterClosed) {
    // A routine ends when its owner is disabled; what it had not told yet waits for the next call.
    if (_pending.empty() || _telling.isRunning()) return;
    _telling = owner.Start(TellAll(engine::Ref(owner), std::move(describe), std::move(afterClosed)));
}

engine::Routine StoreReviewTeller::TellAll(engine::Ref<engine::Component> owner, Describe describe,
                                           AfterClosed afterClosed) {
    // The owner is tested again each time round, as it may have gone while the last box was open.
    while (owner && !_pending.empty()) {
        // Copied and taken out before the wait, during which TakeFrom may erase or add entries.
        const ProductTransaction review = _pending.front();
        _pending.pop_front();
        const auto message = describe(review);
        // Without a message, or without a box in the scene, the wait is skipped and afterClosed
        // still runs, so a reward does not depend on the box.
        MessageBox_Standard* box = message ? MessageBox_Standard::instance() : nullptr;
        if (box) {
            box->Show(message->first, message->second, MessageBoxButtons::Ok);
            // The next outcome waits until the player has closed this box, which keeps the
            // messages in order.
            co_await box->WaitForClosed();
        }
        if (owner && afterClosed) afterClosed(review);
    }
}

}  // namespace kestrelfall
