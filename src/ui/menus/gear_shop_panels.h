/*
 * Declares the parts of the shop's gear category: rows and lists, panels for details and upgrades,
 * and the controller that joins them. The controller owns the selection and the transactions,
 * while the panels only show what LoadContent hands them and raise events. Equipment entries are
 * shared pointers passed from row to controller to panel, so they all look at the same object. A
 * Reload repeats LoadContent with what was last given, except in the controller, which refreshes
 * its rows before its panels.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "backend/transactions/transaction.h"
#include "content/playerdata/item_entry.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/shop_product_entry.h"
#include "engine/core/bound_event.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/kit/item_icons.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace kestrelfall {

class CurrencyCostPanelController;
class EquipmentIcon;
class GearUIElementsStyleSheet;
class ItemIcon;
class PrefabSpawner;
class ProductPurchasePanelController;
class StateMachineComponent;
class UIFormattedText;
struct ItemInfo;

/// One item that something needs, with how many the player holds.
class ItemRequirementListItem : public UIListItem {
public:
    using State = ItemRequirementPanelController::State;

    engine::Ref<ItemIcon> itemIcon;
    engine::Ref<engine::Text> textItemName;
    engine::Ref<UIFormattedText> textQuantityInfo;  ///< The quantity needed as {0}, the quantity held as {1}.
    engine::Ref<StateMachineComponent> stateController;

    const ItemRequirementEntry& requiredItemEntry() const { return _requiredItemEntry; }

    void LoadContent(const ItemRequirementEntry& requirement);
    // Passes the stored entry back in, so only the display changes, now counting what the player
    // holds at this moment.
    void Reload() { LoadContent(_requiredItemEntry); }

private:
    ItemRequirementEntry _requiredItemEntry;
};

// Rows are filled from a list that the caller owns; each row copies its entry, so the list need
// not outlive Initialize.
class ItemRequirementListView : public UIListView {
public:
    void Initialize(const std::vector<ItemRequirementEntry>* requirements);
    void ReloadItems();
};

/// One gear of the shop, owned or not.
class EquipmentProductListItem : public UIListItem {
public:
    // Chosen by GameDataExtensions::IsObtained on the entry shown, not by whether the row found an
    // entry in the inventory.
    enum class State { Default, Obtained };
    ENGINE_NESTED_ENUM(State, Default, Obtained)

    engine::BoundEvent<> equipmentPurchasedEvent;
    engine::BoundEvent<> equipmentUpgradedEvent;
    engine::Ref<EquipmentIcon> icon;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<PrefabSpawner> obtainedEffectSpawner;
    engine::Ref<PrefabSpawner> upgradedEffectSpawner;

    const std::shared_ptr<ShopProductEntry_Item>& productEntry() const { return _productEntry; }
    /// The player's own entry when the player has it, else the catalog's.
    const std::shared_ptr<EquipmentEntry>& equipmentEntry() const { return _equipmentEntry; }

    // Virtual so that Reload, which is not, still reaches the derived row and picks its effect
    // prefabs again.
    virtual void LoadContent(std::shared_ptr<ShopProductEntry_Item> product);
    void Reload() { LoadContent(_productEntry); }
    void OnEquipmentPurchased();
    void OnEquipmentUpgraded();

private:
    // Kept for Reload, which needs the offer to look for the player's entry again.
    std::shared_ptr<ShopProductEntry_Item> _productEntry;
    // Null when the product's item is not equipment. Without an owned entry, this is the catalog's
    // own object and not a copy, so a change to it would show in the catalog.
    std::shared_ptr<EquipmentEntry> _equipmentEntry;
};

/// A gear of the shop, whose effects take its category's look.
class GearProductListItem : public EquipmentProductListItem {
public:
    // Optional: without it, the row loads as the base does and the effects keep their prefabs.
    engine::Ref<GearUIElementsStyleSheet> uiStyleSheet;

    void LoadContent(std::shared_ptr<ShopProductEntry_Item> product) override;
};

// Shows products in the order given, without filtering or sorting.
class EquipmentProductListView : public UIListView {
public:
    /// A null list leaves the entries as they are.
    virtual void Initialize(const std::vector<std::shared_ptr<ShopProductEntry>>* products);
    // Looks up each row's entry again but neither adds, removes nor reorders rows; that takes an
    // Initialize.
    void ReloadItems();
};

/// The gear of the shop, by category, then id, level and instance.
class GearProductListView : public EquipmentProductListView {
public:
    // The category last passed to FilterEquipmentProducts, empty when none was. It records the
    // choice; the filtering itself reads the argument.
    std::optional<GearCategory> filterGearCategory;

    void Initialize(const std::vector<std::shared_ptr<ShopProductEntry>>* products) override;
    // Leaves `products` as it is and returns a new list that shares the same entries.
    std::vector<std::shared_ptr<ShopProductEntry>> FilterEquipmentProducts(
        const std::vector<std::shared_ptr<ShopProductEntry>>& products, std::optional<GearCategory> category);
    /// `Square` for what is not gear.
    static GearCategory GetGearCategory(std::string_view gearId);
};

class EquipmentProductsPanelController : public UIViewController {
public:
    // Typed as the base list, so the object set here decides whether products are filtered and
    // sorted.
    engine::Ref<EquipmentProductListView> productListView;

    void LoadContent(const std::vector<std::shared_ptr<ShopProductEntry>>& products);
};

/// The selected gear: its icon, level, name and what it does.
class EquipmentProductDetailsPanelController : public UIViewController {
public:
    // Empty is entered for a null entry, and by the shop panel when there is no product to show.
    enum class State { Default, Empty };
    ENGINE_NESTED_ENUM(State, Default, Empty)

    engine::Ref<EquipmentIcon> icon;
    engine::Ref<UIFormattedText> textLevel;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<StateMachineComponent> stateController;

    const std::shared_ptr<EquipmentEntry>& equipmentEntry() const { return _equipmentEntry; }

    void LoadContent(std::shared_ptr<EquipmentEntry> entry);
    // Public because the shop panel sets Empty itself when the catalog yields nothing, without
    // loading an entry.
    void ChangeState(State state);
    void Reload() { LoadContent(_equipmentEntry); }

protected:
    void DeactivateView() override;

private:
    std::shared_ptr<EquipmentEntry> _equipmentEntry;
};

/// What the next level of an owned gear costs, and the button that pays it.
class EquipmentUpgradePanelController : public UIViewController {
public:
    // MaxLevel follows the entry's IsLevelMax, not the absence of an upgrade step.
    enum class State { Default, MaxLevel };
    ENGINE_NESTED_ENUM(State, Default, MaxLevel)

    engine::BoundEvent<> upgradeActionTriggeredEvent;
    // Raised by the shop panel through OnEquipmentUpgraded after a successful upgrade, unlike
    // upgradeActionTriggeredEvent, which only asks for one.
    engine::BoundEvent<> equipmentUpgradedEvent;
    engine::Ref<CurrencyCostPanelController> costPanel;
    engine::Ref<engine::Button> buttonUpgrade;
    engine::Ref<ItemRequirementListView> upgradeItemListView;
    engine::Ref<StateMachineComponent> stateController;

    const std::shared_ptr<EquipmentEntry>& equipmentEntry() const { return _equipmentEntry; }

    void LoadContent(std::shared_ptr<EquipmentEntry> entry);
    void Reload() { LoadContent(_equipmentEntry); }
    void TriggerUpgrade() { upgradeActionTriggeredEvent.Raise(); }
    void OnEquipmentUpgraded() { equipmentUpgradedEvent.Raise(); }

    void OnCreate() override;

private:
    std::shared_ptr<EquipmentEntry> _equipmentEntry;
};

/// The gear category of the shop: buys what the player lacks, upgrades what the player has.
class ShopPanelController_Gears : public UIViewController {
public:
    // Processing is entered as a transaction starts, and one of the other two when it reports
    // back. DeactivateView cancels a transaction but enters none of these.
    enum class TransactionState { Processing, Successful, Failed };
    ENGINE_NESTED_ENUM(TransactionState, Processing, Successful, Failed)
    enum class ContentState { Default, Empty };
    ENGINE_NESTED_ENUM(ContentState, Default, Empty)

    engine::Ref<EquipmentProductsPanelController> productsPanelController;
    engine::Ref<EquipmentProductDetailsPanelController> detailsPanelController;
    engine::Ref<ProductPurchasePanelController> purchasePanelController;
    engine::Ref<EquipmentUpgradePanelController> upgradePanelController;
    // Takes TransactionState, while contentStateController takes ContentState; being apart, a
    // running purchase does not disturb the content shown.
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<StateMachineComponent> contentStateController;
    // Read in LoadContent, so a change shows at the next load and not on Reload.
    bool showObtainedItemsOnly = false;

    EquipmentProductListItem* selectedListItem() const { return _selectedListItem.get(); }
    const std::shared_ptr<Transaction>& purchaseTransaction() const { return transaction_PurchaseGear; }
    const std::shared_ptr<Transaction>& upgradeTransaction() const { return transaction_UpgradeGear; }

    void LoadContent();
    // Refreshes the rows and panels in place and keeps the selection; the catalog is not read
    // again, so no row appears or goes.
    void Reload();
    // Shows one of the two panels and closes the other, so they are not on screen together.
    void TogglePurchaseUpgradePanel(bool isPurchased);
    /// Ignored while a purchase or an upgrade of the panel is under way.
    void ProcessPurchase();
    // Needs both a selected product and an equipment entry; without either, the call does nothing.
    void ProcessUpgrade();

    void OnCreate() override;

protected:
    void ActivateView() override;
    void DeactivateView() override;
    void OnViewStartShowing() override;

private:
    EquipmentProductListView* productList() const;
    bool IsBusy() const;
    void OnSelectionChanged(int index);
    void RunTransaction(std::shared_ptr<Transaction> transaction, void (ShopPanelController_Gears::*onSuccess)());
    void OnPurchaseSuccessful();
    void OnUpgradeSuccessful();

    std::shared_ptr<ShopProductEntry_Item> _selectedProductEntry;
    // The row that gets the effect after a success. It is tested before each use, since a
    // selection without a matching row leaves it null.
    engine::Ref<EquipmentProductListItem> _selectedListItem;
    // Taken from the selected row and read again on Reload, because a purchase can replace the
    // catalog's entry with the player's.
    std::shared_ptr<EquipmentEntry> _selectedEquipmentEntry;
    // Stays set after it ends, so IsBusy asks whether it is processing and not whether it exists.
    std::shared_ptr<Transaction> transaction_PurchaseGear;
    std::shared_ptr<Transaction> transaction_UpgradeGear;
};

}  // namespace kestrelfall
