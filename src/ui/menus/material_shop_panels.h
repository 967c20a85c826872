/*
 * Declares the views of a shop category in which one material is traded for others. The category
 * view holds a product list, an offer panel and a stock panel, and keeps the selected row, its
 * entry and the current transaction itself. The offer panel holds no transaction: it keeps its
 * product and raises events when an exchange is asked for or reported done. The stock panel works
 * through a list view whose rows each carry an item id and a quantity.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/transactions/transaction.h"
#include "content/resources/item_definition.h"
#include "content/resources/shop_product_entry.h"
#include "engine/core/bound_event.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
}  // namespace engine

namespace kestrelfall {

// Only Refs and pointers to these appear below, so their names suffice; a source file that uses
// their members has to include their headers.
class CurrencyCostPanelController;
class ItemInfoField;
class ItemRequirementListView;
class MessageBoxComponent;
class PrefabSpawner;
class ShopProductListItem;
class ShopProductListView;
class StateMachineComponent;
class UITextLabel;

/// An offer of one material for a price and other materials, with what the player holds of each.
class ItemExchangePanelController : public UIViewController {
public:
    engine::BoundEvent<> exchangeActionTriggeredEvent;
    engine::BoundEvent<> itemExchangedEvent;
    engine::Ref<ItemInfoField> itemInfoField;
    engine::Ref<CurrencyCostPanelController> costPanel;
    engine::Ref<engine::Button> buttonExchange;
    engine::Ref<ItemRequirementListView> requirementItemListView;

    const std::shared_ptr<ShopProductEntry_ItemExchange>& itemExchangeProduct() const { return _itemExchangeProduct; }

    void LoadContent(std::shared_ptr<ShopProductEntry_ItemExchange> product);
    // Passes the member itself. LoadContent takes its product by value, so that copy keeps the
    // product alive even while the member is replaced. Before the first load the product passed is
    // null.
    void Reload() { LoadContent(_itemExchangeProduct); }
    // Only announces the request; whoever is bound to the event has to carry out the exchange.
    void TriggerExchange() { exchangeActionTriggeredEvent.Raise(); }
    void OnItemExhanged() { itemExchangedEvent.Raise(); }

    void OnCreate() override;

private:
    std::shared_ptr<ShopProductEntry_ItemExchange> _itemExchangeProduct;
};

/// The player's stock of one item; a change shows as a small rising number.
class ItemInventoryListItem : public UIListItem {
public:
    engine::Ref<ItemInfoField> itemInfoField;
    engine::Ref<PrefabSpawner> quantityPopupPrefabSpawner;
    engine::Ref<UITextLabel> prefab_QuantityIncrementPopup;
    engine::Ref<UITextLabel> prefab_QuantityDecrementPopup;
    std::string inventoryQuantityPopupStringFormat = "{0}";  ///< {0} is the change, with its sign.

    int inventoryQuantity() const { return _inventoryQuantity; }
    const std::string& itemId() const { return _itemId; }

    void LoadContent(std::string itemId);
    void Reload();
    void OnInventoryQuantityUpdated(int amount);

private:
    // Zero until content is loaded, so a zero alone does not prove that the player owns none.
    int _inventoryQuantity = 0;
    std::string _itemId;
};

class ItemInventoryListView : public UIListView {
public:
    /// By `sortOrder`; equal ones keep their order.
    void Initialize(std::vector<ItemDefinition*> definitions);
    void ReloadItems();
    ItemInventoryListItem* GetListItem(std::string_view itemId) const;
};

class ItemInventoryPanelController : public UIViewController {
public:
    engine::Ref<ItemInventoryListView> itemInventoryListView;
    ItemType itemType = ItemType::Material;

    void LoadContent();
    void Reload();
};

/// The materials category of the shop: exchanges, with the player's stock beside them.
class ShopPanelController_Materials : public UIViewController {
public:
    enum class TransactionState { Processing, Successful, Failed };
    // The enumerators are listed by hand, so a state added to the enum above has to be added here
    // too.
    ENGINE_NESTED_ENUM(TransactionState, Processing, Successful, Failed)

    engine::Ref<ShopProductListView> productListView;
    engine::Ref<ItemExchangePanelController> itemExchangePanelController;
    engine::Ref<ItemInventoryPanelController> itemInventoryPanelController;
    engine::Ref<StateMachineComponent> transactionStateController;
    engine::Ref<MessageBoxComponent> messageConfirmExchange;

    ShopProductListItem* selectedProductListItem() const { return _selectedProductListItem.get(); }
    // Returns a reference to the member, which follows later changes of selection; copy the
    // pointer to hold on to one entry.
    const std::shared_ptr<ShopProductEntry_ItemExchange>& selectedProductEntry() const { return _selectedProductEntry; }
    const std::shared_ptr<Transaction>& exchangeTransaction() const { return transaction_ExchangeItem; }

    void LoadContent();
    void Reload();
    /// Asks first; ignored while an exchange is under way.
    void PromptProcessExchange();
    void ProcessExchange();

    void OnCreate() override;

protected:
    void ActivateView() override;
    void DeactivateView() override;
    void OnViewStartShowing() override;

private:
    bool IsBusy() const;
    void OnSelectionChanged(int index);
    // A routine can be suspended between its steps, so the members below may have changed by the
    // time it resumes.
    engine::Routine ExchangeOnceClosed();

    engine::Ref<ShopProductListItem> _selectedProductListItem;
    std::shared_ptr<ShopProductEntry_ItemExchange> _selectedProductEntry;
    // Null until an exchange is assigned.
    std::shared_ptr<Transaction> transaction_ExchangeItem;
};

}  // namespace kestrelfall
