/*
 * Runs a shop view in which items are exchanged for a product. Selecting a product row loads its
 * entry into the exchange panel, whose button raises an event that comes back to the shop panel;
 * that one asks for confirmation if it has a message box, then runs a server or a fake
 * transaction. On success the product list, the exchange panel and the stock rows are reloaded,
 * and a stock row whose count changed spawns a popup with the difference. The steps share the
 * selected entry and a single exchange transaction, and while that is processing further presses
 * are turned away.
 */
#include "ui/menus/material_shop_panels.h"

#include <algorithm>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/shop_resources.h"
#include "engine/widgets/button.h"
#include "framework/services/prefab_spawner.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/ui_text_label.h"
#include "ui/menus/gear_shop_panels.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/item_icons.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/shop_panels.h"

namespace kestrelfall {

ENGINE_TYPE(ItemExchangePanelController, UIViewController) {
    ENGINE_FIELDS(exchangeActionTriggeredEvent, itemExchangedEvent, itemInfoField, costPanel, buttonExchange,
                  requirementItemListView);
    type.Method("TriggerExchange", &ItemExchangePanelController::TriggerExchange);
}
ENGINE_TYPE(ItemInventoryListItem, UIListItem) {
    ENGINE_FIELDS(itemInfoField, quantityPopupPrefabSpawner, prefab_QuantityIncrementPopup,
                  prefab_QuantityDecrementPopup, inventoryQuantityPopupStringFormat);
}
ENGINE_TYPE(ItemInventoryListView, UIListView) {}
ENGINE_TYPE(ItemInventoryPanelController, UIViewController) { ENGINE_FIELDS(itemInventoryListView, itemType); }
ENGINE_TYPE(ShopPanelController_Materials, UIViewController) {
    ENGINE_FIELDS(productListView, itemExchangePanelController, itemInventoryPanelController,
                  transactionStateController, messageConfirmExchange);
    type.Method("PromptProcessExchange", &ShopPanelController_Materials::PromptProcessExchange);
}

namespace {

// Leaves the current state before entering the new one, even when both are the same. Without a
// state machine nothing happens.
void Enter(StateMachineComponent* states, auto state) {
    if (!states) return;
    states->Close();
    states->ChangeState(state);
}

// Without game data the count is 0, so stock rows can still be filled.
int HeldQuantity(std::string_view itemId) {
    GameData* data = GameDataManager::gameData();
    return data ? data->playerResources().inventory().GetQuantityById(itemId) : 0;
}

}  // namespace

// The exchange panel.

void ItemExchangePanelController::OnCreate() {
    UIViewController::OnCreate();
    if (!buttonExchange) return;
    // Both lists of handlers are emptied before TriggerExchange is added: a handler left in either
    // would run on the same press, and a leftover TriggerExchange would raise the event twice.
    buttonExchange->onClick.bound.calls.clear();
    buttonExchange->onClick.Clear();
    buttonExchange->onClick.Add(this, &ItemExchangePanelController::TriggerExchange);
}

void ItemExchangePanelController::LoadContent(std::shared_ptr<ShopProductEntry_ItemExchange> product) {
    _itemExchangeProduct = std::move(product);
    if (!_itemExchangeProduct) return;
    const ShopProductEntry_ItemExchange& offer = *_itemExchangeProduct;
    // An offer without an item gets an empty id, and one without a price a default CurrencyEntry,
    // so the fields below are filled either way.
    const std::string itemId = offer.item ? offer.item->id : std::string();
    if (itemInfoField) itemInfoField->Initialize(itemId, offer.quantity);
    const CurrencyEntry price = offer.price.value_or(CurrencyEntry());
    if (costPanel) costPanel->Initialize(price);
    if (requirementItemListView) requirementItemListView->Initialize(&offer.requiredItems);
    if (buttonExchange) {
        // Worked out only at load time, so the button follows a change in stock once the product
        // is loaded again.
        buttonExchange->interactable =
            GameDataExtensions::IsItemExchangeable(itemId, offer.quantity, price, offer.requiredItems);
    }
}

// The stock.

void ItemInventoryListItem::LoadContent(std::string itemId) {
    _itemId = std::move(itemId);
    // Kept as the baseline that the next Reload compares with.
    _inventoryQuantity = HeldQuantity(_itemId);
    if (itemInfoField) itemInfoField->Initialize(_itemId, _inventoryQuantity);
}

void ItemInventoryListItem::Reload() {
    // LoadContent overwrites the count, so the old one is saved first. Going from 5 held to 2
    // gives -3 and the decrement popup; an unchanged count shows none.
    const int before = _inventoryQuantity;
    LoadContent(_itemId);
    if (_inventoryQuantity != before) OnInventoryQuantityUpdated(_inventoryQuantity - before);
}

void ItemInventoryListItem::OnInventoryQuantityUpdated(int amount) {
    const UITextLabel* popup = amount > 0   ? prefab_QuantityIncrementPopup.get()
                               : amount < 0 ? prefab_QuantityDecrementPopup.get()
                                            : nullptr;
    if (!popup || !quantityPopupPrefabSpawner) return;
    // One spawner serves both prefabs, so it is given the chosen one before each spawn.
    quantityPopupPrefabSpawner->prefab = &popup->node();
    engine::Node* spawned = quantityPopupPrefabSpawner->Spawn();
    const UITextLabel* label = spawned ? spawned->Get<UITextLabel>() : nullptr;
    if (!label) return;
    // std::to_string writes a minus sign but no plus: 3 needs the prefix to become +3, while -3 is
    // complete already.
    const std::string signedAmount = (amount > 0 ? "+" : "") + std::to_string(amount);
    label->label().format = inventoryQuantityPopupStringFormat;
    label->label().setText(signedAmount);
}

void ItemInventoryListView::Initialize(std::vector<ItemDefinition*> definitions) {
    // Nulls have to go before the sort, which reads sortOrder through each pointer, and before the
    // loop that reads the ids.
    std::erase(definitions, nullptr);
    if (definitions.empty()) {
        ClearAllListItems();
        return;
    }
    // Stable, so definitions with the same sortOrder keep the order they came in.
    std::ranges::stable_sort(definitions, {}, &ItemDefinition::sortOrder);
    PopulateListItems(static_cast<int>(definitions.size()), true);
    // Row n shows definition n, which is why the sort comes before this loop.
    for (int index = 0; index < itemCount(); ++index) {
        if (auto* item = dynamic_cast<ItemInventoryListItem*>(GetItemAt(index)))
            item->LoadContent(definitions[index]->id);
    }
}

// Keeps the rows and calls Reload on each, since only Reload compares counts and shows popups;
// Initialize would load the new counts silently.
void ItemInventoryListView::ReloadItems() {
    for (const auto& item : listItems()) {
        if (auto* stock = dynamic_cast<ItemInventoryListItem*>(item.get())) stock->Reload();
    }
}

// Rows of another type are passed over; null when no row holds the id.
ItemInventoryListItem* ItemInventoryListView::GetListItem(std::string_view itemId) const {
    for (const auto& item : listItems()) {
        if (auto* stock = dynamic_cast<ItemInventoryListItem*>(item.get()); stock && stock->itemId() == itemId)
            return stock;
    }
    return nullptr;
}

// Rows come from the definitions of itemType, not from what is held, so an item with no stock
// still gets a row showing 0.
void ItemInventoryPanelController::LoadContent() {
    if (itemInventoryListView)
        itemInventoryListView->Initialize(InventoryResources::LoadItemDefinitionsOfType(itemType));
}

void ItemInventoryPanelController::Reload() {
    if (itemInventoryListView) itemInventoryListView->ReloadItems();
}

// The panel.

void ShopPanelController_Materials::OnCreate() {
    UIViewController::OnCreate();
    // Hooked up on creation rather than on showing, so that showing the view again adds no second
    // handler.
    if (itemExchangePanelController) {
        itemExchangePanelController->exchangeActionTriggeredEvent.Add(
            this, &ShopPanelController_Materials::PromptProcessExchange);
    }
    if (productListView)
        productListView->selectionChangedEvent.Add(this, &ShopPanelController_Materials::OnSelectionChanged);
}

void ShopPanelController_Materials::DeactivateView() {
    UIViewController::DeactivateView();
    // Counterpart of the call in OnViewStartShowing: a hidden view has no use for reloads on
    // inventory changes.
    FollowInventory(*this, {}, false);
    // The routine that waited for it ends with the view; left processing, it would hold off every later press.
    if (transaction_ExchangeItem) transaction_ExchangeItem->Cancel();
}

void ShopPanelController_Materials::ActivateView() {
    UIViewController::ActivateView();
    // Drops the state that an earlier exchange left, so the view does not reopen on Successful or
    // Failed.
    if (transactionStateController) transactionStateController->Close();
}

void ShopPanelController_Materials::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    FollowInventory(*this, [this] { Reload(); }, true);
    ActivateView();  // Early, since the panels that the content shows lie below the view.
    LoadContent();
}

void ShopPanelController_Materials::LoadContent() {
    const auto catalog = ShopResources::ShopProductCatalog_Materials();
    // Without a catalog the list gets null. The first row is selected only if there is one, and
    // that selection is what fills the exchange panel through OnSelectionChanged.
    if (productListView) {
        productListView->Initialize(catalog ? &catalog->products : nullptr);
        if (productListView->itemCount() > 0) productListView->Select(0);
    }
    if (itemInventoryPanelController) itemInventoryPanelController->LoadContent();
}

void ShopPanelController_Materials::OnSelectionChanged(int index) {
    _selectedProductListItem = productListView ? productListView->GetProductItemAt(index) : nullptr;
    if (!_selectedProductListItem) return;
    // The cast gives null for an entry of another kind, and PromptProcessExchange and
    // ProcessExchange then do nothing.
    _selectedProductEntry =
        std::dynamic_pointer_cast<ShopProductEntry_ItemExchange>(_selectedProductListItem->productEntry());
    if (itemExchangePanelController) itemExchangePanelController->LoadContent(_selectedProductEntry);
}

bool ShopPanelController_Materials::IsBusy() const { return Transaction::IsProcessing(transaction_ExchangeItem); }

void ShopPanelController_Materials::PromptProcessExchange() {
    if (!_selectedProductEntry || IsBusy()) return;
    if (!messageConfirmExchange) {
        ProcessExchange();
        return;
    }
    messageConfirmExchange->Show([this, self = engine::Ref(*this)](MessageBoxResult result) {
        if (self && result == MessageBoxResult::Yes) Start(ExchangeOnceClosed());
    });
}

// The answer arrives while the message box is still open, so the exchange waits for it to close.
// The Ref is taken before the wait and tested after it, as the panel may be destroyed in between.
engine::Routine ShopPanelController_Materials::ExchangeOnceClosed() {
    const engine::Ref<ShopPanelController_Materials> self(*this);
    co_await MessageBoxComponent::messageBox().WaitForClosed();
    if (self) ProcessExchange();
}

void ShopPanelController_Materials::ProcessExchange() {
    // Checked again, because the selection or the transaction may have changed since the prompt
    // was put up.
    if (!_selectedProductEntry || IsBusy()) return;
    Enter(transactionStateController.get(), TransactionState::Processing);
    // The server transaction takes the product id and the resource id mapped to the item, or an
    // empty string if there is no item or no mapping. The fake one takes the whole entry.
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        const auto& item = _selectedProductEntry->item;
        const auto* entry = item ? PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(item->id) : nullptr;
        transaction_ExchangeItem = std::make_shared<ServerTransaction_ShopPurchase>(
            _selectedProductEntry->id, entry ? entry->resourceId : std::string());
    } else {
        transaction_ExchangeItem = std::make_shared<FakeTransaction_ExchangeItem>(_selectedProductEntry);
    }
    // The first callback handles success, the second failure. Either may run after the panel is
    // gone, so both test their Ref before touching a member.
    Start(TransactionHelper::ProcessTransaction(
        transaction_ExchangeItem,
        [this, self = engine::Ref(*this)] {
            if (!self) return;
            Enter(transactionStateController.get(), TransactionState::Successful);
            Reload();
            if (_selectedProductListItem) _selectedProductListItem->OnProductAcquired();
            if (itemExchangePanelController) itemExchangePanelController->OnItemExhanged();
        },
        [this, self = engine::Ref(*this)] {
            if (self) Enter(transactionStateController.get(), TransactionState::Failed);
        }));
}

// Runs after a successful exchange and also when the followed inventory changes. If both happen
// for one exchange, the popup still shows once: the first run stores the new count, and the second
// finds no difference.
void ShopPanelController_Materials::Reload() {
    if (productListView) productListView->ReloadItems();
    if (itemExchangePanelController) itemExchangePanelController->Reload();
    if (itemInventoryPanelController) itemInventoryPanelController->Reload();
}

}  // namespace kestrelfall
