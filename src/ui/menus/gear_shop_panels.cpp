/*
 * Runs the shop's gear category: it fills a list from the gear catalog, shows the selected gear in
 * a details panel, and offers either a purchase or an upgrade for it. Showing the view starts
 * following the inventory and loads the catalog; selecting a row hands its product and equipment
 * entry to the panels. A panel's event makes the shop panel start a server or an offline
 * transaction. Success reloads the rows first and the panels after them, because the rows decide
 * between the player's own entry and the catalog's. Deactivation stops the following and cancels
 * both transactions.
 */
#include "ui/menus/gear_shop_panels.h"

#include <algorithm>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/display_info.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/player_resources_game_data_map.h"
#include "content/resources/shop_resources.h"
#include "engine/core/log.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/services/prefab_spawner.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/gear_ui_elements_style_sheet.h"
#include "ui/menus/shop_panels.h"

namespace kestrelfall {

ENGINE_TYPE(ItemRequirementListItem, UIListItem) {
    ENGINE_FIELDS(itemIcon, textItemName, textQuantityInfo, stateController);
}
ENGINE_TYPE(ItemRequirementListView, UIListView) {}

// The product and equipment entries are not listed, since LoadContent sets them at run time.
ENGINE_TYPE(EquipmentProductListItem, UIListItem) {
    ENGINE_FIELDS(equipmentPurchasedEvent, equipmentUpgradedEvent, icon, stateController, obtainedEffectSpawner,
                  upgradedEffectSpawner);
}
ENGINE_TYPE(GearProductListItem, EquipmentProductListItem) { ENGINE_FIELDS(uiStyleSheet); }
ENGINE_TYPE(EquipmentProductListView, UIListView) {}
ENGINE_TYPE(GearProductListView, EquipmentProductListView) {}
ENGINE_TYPE(EquipmentProductsPanelController, UIViewController) { ENGINE_FIELDS(productListView); }
ENGINE_TYPE(EquipmentProductDetailsPanelController, UIViewController) {
    ENGINE_FIELDS(icon, textLevel, textName, textDescription, stateController);
}
ENGINE_TYPE(EquipmentUpgradePanelController, UIViewController) {
    ENGINE_FIELDS(upgradeActionTriggeredEvent, equipmentUpgradedEvent, costPanel, buttonUpgrade, upgradeItemListView,
                  stateController);
    // A press of buttonUpgrade does not depend on this name: OnCreate drops the calls bound in the
    // data and adds the method directly.
    type.Method("TriggerUpgrade", &EquipmentUpgradePanelController::TriggerUpgrade);
}
ENGINE_TYPE(ShopPanelController_Gears, UIViewController) {
    ENGINE_FIELDS(productsPanelController, detailsPanelController, purchasePanelController, upgradePanelController,
                  stateController, contentStateController, showObtainedItemsOnly);
    // Whether called by name or through the panels' events, both methods make the same IsBusy
    // check, so neither route starts a second transaction beside a running one.
    type.Method("ProcessPurchase", &ShopPanelController_Gears::ProcessPurchase);
    type.Method("ProcessUpgrade", &ShopPanelController_Gears::ProcessUpgrade);
}

namespace {

// Closes the machine before the change, so the state is entered from a closed machine even when it
// is the one already shown. That matters for a second purchase in a row, which goes through the
// same states again. `auto` lets one helper serve the different State enums.
void Enter(StateMachineComponent* states, auto state) {
    if (!states) return;
    states->Close();
    states->ChangeState(state);
}

/// Drops what the data bound to the button and leaves it to `trigger` alone.
template <class Panel>
void Rebind(const engine::Ref<engine::Button>& button, Panel* panel, void (Panel::*trigger)()) {
    // Both sets of calls are emptied before the add; a call left in the data would otherwise run
    // beside `trigger` on the same press.
    if (!button) return;
    button->onClick.bound.calls.clear();
    button->onClick.Clear();
    button->onClick.Add(panel, trigger);
}

}  // namespace

// Required items.

void ItemRequirementListItem::LoadContent(const ItemRequirementEntry& requirement) {
    _requiredItemEntry = requirement;
    ShowItemRequirement(requirement, itemIcon.get(), textItemName.get(), textQuantityInfo.get(), stateController.get());
}

// Null and empty both mean that nothing is required, and both clear the rows of the gear shown
// before.
void ItemRequirementListView::Initialize(const std::vector<ItemRequirementEntry>* requirements) {
    if (!requirements || requirements->empty()) {
        ClearAllListItems();
        return;
    }
    PopulateListItems(static_cast<int>(requirements->size()), true);
    for (int index = 0; index < itemCount(); ++index) {
        if (auto* item = dynamic_cast<ItemRequirementListItem*>(GetItemAt(index)))
            item->LoadContent((*requirements)[index]);
    }
}

// Keeps the rows and their requirements and only shows them again, which is enough when the held
// quantities change but the needs do not.
void ItemRequirementListView::ReloadItems() {
    for (const auto& item : listItems()) {
        if (auto* requirement = dynamic_cast<ItemRequirementListItem*>(item.get())) requirement->Reload();
    }
}

// The gear list.

void EquipmentProductListItem::LoadContent(std::shared_ptr<ShopProductEntry_Item> product) {
    // A null product leaves the row with what it had.
    if (!product) return;
    _productEntry = std::move(product);
    const auto* offered = dynamic_cast<const EquipmentEntry*>(_productEntry->item.get());
    // The product is kept even when its item is not equipment; only the equipment entry becomes
    // null, and callers have to test for that.
    if (!offered) {
        _equipmentEntry = nullptr;
        return;
    }
    // Looks the offer up in the player's inventory by key. Without game data, without a match, or
    // with a match that is not equipment, `owned` stays null.
    std::shared_ptr<EquipmentEntry> owned;
    if (GameData* data = GameDataManager::gameData()) {
        if (const auto held = data->playerResources().inventory().GetItemByInventoryKey(offered->inventoryKey()))
            owned = std::dynamic_pointer_cast<EquipmentEntry>(held->item);
    }
    // The player's entry wins because it carries the real level: an offer at level 1 that the
    // player holds at level 4 is shown at 4. The static cast relies on the dynamic cast above
    // having succeeded on the same item.
    _equipmentEntry = owned ? owned : std::static_pointer_cast<EquipmentEntry>(_productEntry->item);
    const ItemInfo* info = InventoryResources::LoadItemInfo(_equipmentEntry->id);
    if (!info) engine::log::Warning("[Shop] the gear {} has no info", _equipmentEntry->id);
    // Missing info only costs the icon its update; the state below is still entered.
    if (icon && info) icon->Initialize(_equipmentEntry->level, *info);
    Enter(stateController.get(), GameDataExtensions::IsObtained(*_equipmentEntry) ? State::Obtained : State::Default);
}

// Called after a successful purchase, once the row has been reloaded, so listeners of the event
// find the row with its new entry.
void EquipmentProductListItem::OnEquipmentPurchased() {
    equipmentPurchasedEvent.Raise();
    if (obtainedEffectSpawner) obtainedEffectSpawner->Spawn();
}

void EquipmentProductListItem::OnEquipmentUpgraded() {
    equipmentUpgradedEvent.Raise();
    if (upgradedEffectSpawner) upgradedEffectSpawner->Spawn();
}

// The base call comes first because it sets equipmentEntry(), whose id picks the style here.
void GearProductListItem::LoadContent(std::shared_ptr<ShopProductEntry_Item> product) {
    EquipmentProductListItem::LoadContent(std::move(product));
    if (!equipmentEntry() || !uiStyleSheet) return;
    const auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(equipmentEntry()->id);
    const GearIconCategoryStyle* style = gear ? uiStyleSheet->GetIconCategoryStyle(gear->gearCategory) : nullptr;
    if (!style) return;
    // Only chooses the prefabs; the effects spawn later, in OnEquipmentPurchased and
    // OnEquipmentUpgraded. Without a definition or style, the spawners keep the prefab they have.
    if (obtainedEffectSpawner) obtainedEffectSpawner->prefab = style->obtainedEffectPrefab;
    if (upgradedEffectSpawner) upgradedEffectSpawner->prefab = style->upgradedEffectPrefab;
}

void EquipmentProductListView::Initialize(const std::vector<std::shared_ptr<ShopProductEntry>>* products) {
    if (!products) return;
    // One row per product, so that row and product share an index. A product that is not an item
    // still takes its row, but no content is loaded into it.
    PopulateListItems(static_cast<int>(products->size()), true);
    for (int index = 0; index < itemCount(); ++index) {
        auto* item = dynamic_cast<EquipmentProductListItem*>(GetItemAt(index));
        auto product = std::dynamic_pointer_cast<ShopProductEntry_Item>((*products)[index]);
        if (item && product) item->LoadContent(std::move(product));
    }
}

void EquipmentProductListView::ReloadItems() {
    for (const auto& item : listItems()) {
        if (auto* equipment = dynamic_cast<EquipmentProductListItem*>(item.get())) equipment->Reload();
    }
}

void GearProductListView::Initialize(const std::vector<std::shared_ptr<ShopProductEntry>>* products) {
    if (!products) return;
    // No category is given, so gear of every category stays; what this pass does is drop offers
    // without an item and put the rest in order. `filtered` lives only for this call, while the
    // rows keep their own shared pointers to the products.
    const auto filtered = FilterEquipmentProducts(*products, std::nullopt);
    EquipmentProductListView::Initialize(&filtered);
}

std::vector<std::shared_ptr<ShopProductEntry>> GearProductListView::FilterEquipmentProducts(
    const std::vector<std::shared_ptr<ShopProductEntry>>& products, std::optional<GearCategory> category) {
    // Remembers the last category asked for; Initialize resets it to none through this line.
    filterGearCategory = category;
    // Holds each sort key beside its product, so that the definition lookup and the casts run once
    // per product and not in every comparison. The raw `item` stays valid because `product` keeps
    // its owner alive.
    struct Keyed {
        std::shared_ptr<ShopProductEntry> product;
        GearCategory category;
        const ItemEntry* item;
        int level;
    };
    std::vector<Keyed> kept;
    for (const auto& product : products) {
        const auto* offer = dynamic_cast<const ShopProductEntry_Item*>(product.get());
        if (!offer || !offer->item) continue;
        const GearCategory gearCategory = GetGearCategory(offer->item->id);
        // Filtering for Square also lets through items without a gear definition, since
        // GetGearCategory gives Square for those.
        if (category && gearCategory != *category) continue;
        const auto* equipment = dynamic_cast<const EquipmentEntry*>(offer->item.get());
        // Items that are not equipment count as level 0, ahead of level 1 under the same id.
        kept.push_back({product, gearCategory, offer->item.get(), equipment ? equipment->level : 0});
    }
    // Compares category first, then id, level and instance, each only when those before it are
    // equal: two offers of the same gear at levels 3 and 1 come out as 1, 3. Full ties keep the
    // catalog's order because the sort is stable.
    std::ranges::stable_sort(kept, [](const Keyed& a, const Keyed& b) {
        return std::tie(a.category, a.item->id, a.level, a.item->inventoryInstanceId) <
               std::tie(b.category, b.item->id, b.level, b.item->inventoryInstanceId);
    });
    std::vector<std::shared_ptr<ShopProductEntry>> ordered;
    for (Keyed& each : kept) ordered.push_back(std::move(each.product));
    return ordered;
}

// The fallback gives each item some category, so the sort never has to deal with a missing one.
GearCategory GearProductListView::GetGearCategory(std::string_view gearId) {
    const auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(gearId);
    return gear ? gear->gearCategory : GearCategory::Square;
}

void EquipmentProductsPanelController::LoadContent(const std::vector<std::shared_ptr<ShopProductEntry>>& products) {
    // The call is virtual, so a GearProductListView filters and sorts the products while a plain
    // list takes them as they come.
    if (productListView) productListView->Initialize(&products);
}

// Details.

void EquipmentProductDetailsPanelController::LoadContent(std::shared_ptr<EquipmentEntry> entry) {
    _equipmentEntry = std::move(entry);
    // With no entry, only the state changes; the texts and the icon keep their last values behind
    // it.
    if (!_equipmentEntry) {
        ChangeState(State::Empty);
        return;
    }
    ChangeState(State::Default);
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(_equipmentEntry->id);
    const ItemInfo* info = InventoryResources::LoadItemInfo(_equipmentEntry->id);
    // The state is already Default here, so gear without a definition or info leaves the earlier
    // texts and icon in place.
    if (!definition || !info) return;
    const int level = _equipmentEntry->level;
    if (textLevel) textLevel->setText(level);
    // Levels count from 1 and the per-level texts from 0, so level 1 reads index 0 and level 5
    // reads index 4.
    if (textName) textName->setText(info->GetName(level - 1));
    if (textDescription) textDescription->setText(info->GetFormattedDescription(level - 1));
    if (icon) icon->Initialize(level, *info);
}

// Changes state without closing first, unlike Enter, so moving from one gear to the next does not
// close the panel's states in between.
void EquipmentProductDetailsPanelController::ChangeState(State state) {
    if (stateController) stateController->ChangeState(state);
}

void EquipmentProductDetailsPanelController::DeactivateView() {
    UIViewController::DeactivateView();
    if (stateController) stateController->Close();
}

// Upgrade.

void EquipmentUpgradePanelController::OnCreate() {
    UIViewController::OnCreate();
    // After this, a press only raises upgradeActionTriggeredEvent; the shop panel listens to it
    // and does the upgrade.
    Rebind(buttonUpgrade, this, &EquipmentUpgradePanelController::TriggerUpgrade);
}

void EquipmentUpgradePanelController::LoadContent(std::shared_ptr<EquipmentEntry> entry) {
    _equipmentEntry = std::move(entry);
    // Without an entry the panel keeps what it last showed.
    if (!_equipmentEntry) return;
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(_equipmentEntry->id);
    // The step is looked up by the current level, so a gear at level 2 shows what leaving level 2
    // costs. It is null without a definition or when the definition has no step for that level.
    const EquipmentUpgradeInfo* step = definition ? definition->GetUpgradeInfo(_equipmentEntry->level) : nullptr;
    if (step) {
        // A step without a cost shows a default CurrencyEntry, so the price of the gear shown
        // before does not linger.
        if (costPanel) costPanel->Initialize(step->cost.value_or(CurrencyEntry()));
        if (upgradeItemListView) upgradeItemListView->Initialize(&step->requiredItems);
    } else if (upgradeItemListView) {
        // Without a step, the requirements of the gear shown before must go; the cost panel is
        // left untouched.
        upgradeItemListView->ClearAllListItems();
    }
    Enter(stateController.get(), _equipmentEntry->IsLevelMax() ? State::MaxLevel : State::Default);
    // Set on each load, so the button follows changes of the inventory, which reach this method
    // through the shop panel's Reload.
    if (buttonUpgrade) buttonUpgrade->interactable = GameDataExtensions::CanUpgrade(*_equipmentEntry);
}

// The panel.

void ShopPanelController_Gears::OnCreate() {
    UIViewController::OnCreate();
    // The listeners are added once, at creation, and not on each showing, which would make one
    // press run the handler several times.
    if (purchasePanelController)
        purchasePanelController->purchaseActionTriggeredEvent.Add(this, &ShopPanelController_Gears::ProcessPurchase);
    if (upgradePanelController)
        upgradePanelController->upgradeActionTriggeredEvent.Add(this, &ShopPanelController_Gears::ProcessUpgrade);
    if (EquipmentProductListView* list = productList())
        list->selectionChangedEvent.Add(this, &ShopPanelController_Gears::OnSelectionChanged);
}

// Null when either the products panel or its list is not set; callers test the result.
EquipmentProductListView* ShopPanelController_Gears::productList() const {
    return productsPanelController ? productsPanelController->productListView.get() : nullptr;
}

void ShopPanelController_Gears::ActivateView() {
    UIViewController::ActivateView();
    // Clears the outcome of the last transaction. The content states are left alone, since
    // OnViewStartShowing calls this just before it loads the content.
    if (stateController) stateController->Close();
}

void ShopPanelController_Gears::DeactivateView() {
    UIViewController::DeactivateView();
    // Ends the following begun in OnViewStartShowing, so inventory changes no longer reload a
    // panel that is off screen.
    FollowInventory(*this, {}, false);
    if (contentStateController) contentStateController->Close();
    // The routine that waited for them ends with the view; left processing, they would hold off every later press.
    if (transaction_PurchaseGear) transaction_PurchaseGear->Cancel();
    if (transaction_UpgradeGear) transaction_UpgradeGear->Cancel();
}

void ShopPanelController_Gears::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    // From here on, each reported change of the inventory reloads the rows and panels, whether or
    // not it came from this panel.
    FollowInventory(*this, [this] { Reload(); }, true);
    ActivateView();  // Early, since the panels that the content shows lie below the view.
    LoadContent();
}

// Gathers the catalog's products, enters the matching content state, fills the list and selects
// the first row. A missing catalog is treated like an empty one.
void ShopPanelController_Gears::LoadContent() {
    const auto catalog = ShopResources::ShopProductCatalog_Gears();
    std::vector<std::shared_ptr<ShopProductEntry>> products;
    if (catalog) {
        GameData* data = GameDataManager::gameData();
        for (const auto& product : catalog->products) {
            const auto* offer = dynamic_cast<const ShopProductEntry_Item*>(product.get());
            if (showObtainedItemsOnly) {
                // With only obtained gear wanted, a product that cannot be checked against the
                // inventory is left out.
                if (!data || !offer || !offer->item) continue;
                const auto owned = data->playerResources().GetInventoryEquipments(EquipmentType::Gear);
                // Matches by item id alone, so a gear held at level 3 still matches an offer of
                // the same id at level 1.
                if (std::ranges::none_of(owned, [&](const auto& held) { return held->item->id == offer->item->id; }))
                    continue;
            }
            products.push_back(product);
        }
    }
    if (products.empty()) {
        if (detailsPanelController)
            detailsPanelController->ChangeState(EquipmentProductDetailsPanelController::State::Empty);
        Enter(contentStateController.get(), ContentState::Empty);
    } else {
        Enter(contentStateController.get(), ContentState::Default);
    }
    // Runs for an empty result too, so the list gets the empty set and no rows of an earlier load
    // remain.
    if (productsPanelController) productsPanelController->LoadContent(products);
    // Comes after the list is filled, since the selection leads to OnSelectionChanged, which reads
    // the row at that index.
    if (EquipmentProductListView* list = productList(); list && !products.empty()) list->Select(0);
}

void ShopPanelController_Gears::OnSelectionChanged(int index) {
    EquipmentProductListView* list = productList();
    // The cast gives null for an index without a row or for a row of another type, and the panels
    // are then left as they are.
    _selectedListItem = list ? dynamic_cast<EquipmentProductListItem*>(list->GetItemAt(index)) : nullptr;
    if (!_selectedListItem) return;
    _selectedProductEntry = _selectedListItem->productEntry();
    _selectedEquipmentEntry = _selectedListItem->equipmentEntry();
    if (detailsPanelController) detailsPanelController->LoadContent(_selectedEquipmentEntry);
    // Ownership alone decides the panel: obtained gear gets the upgrade, anything else the
    // purchase. Both panels are loaded below whichever one is visible.
    TogglePurchaseUpgradePanel(_selectedEquipmentEntry && GameDataExtensions::IsObtained(*_selectedEquipmentEntry));
    if (purchasePanelController) purchasePanelController->LoadContent(_selectedProductEntry);
    if (upgradePanelController) upgradePanelController->LoadContent(_selectedEquipmentEntry);
}

void ShopPanelController_Gears::TogglePurchaseUpgradePanel(bool isPurchased) {
    // The casts give both branches one common pointer type, which the conditional operator needs
    // for two unrelated panel classes.
    ViewController* shown = isPurchased ? static_cast<ViewController*>(upgradePanelController.get())
                                        : static_cast<ViewController*>(purchasePanelController.get());
    ViewController* closed = isPurchased ? static_cast<ViewController*>(purchasePanelController.get())
                                         : static_cast<ViewController*>(upgradePanelController.get());
    if (shown) shown->Show();
    if (closed) closed->Close();
}

void ShopPanelController_Gears::Reload() {
    // The rows go first, because reloading them looks up the player's entries again, and the lines
    // below read the result. After a purchase, the selected row swaps the catalog's entry for the
    // owned one, and the last line then puts the upgrade panel in place of the purchase panel.
    if (EquipmentProductListView* list = productList()) list->ReloadItems();
    // The entry may now be the player's own, with its level.
    if (_selectedListItem) _selectedEquipmentEntry = _selectedListItem->equipmentEntry();
    if (detailsPanelController) detailsPanelController->LoadContent(_selectedEquipmentEntry);
    if (purchasePanelController) purchasePanelController->Reload();
    if (upgradePanelController) upgradePanelController->LoadContent(_selectedEquipmentEntry);
    TogglePurchaseUpgradePanel(_selectedEquipmentEntry && GameDataExtensions::IsObtained(*_selectedEquipmentEntry));
}

// Looks at both transactions, so a running purchase also holds off an upgrade, and the other way
// round.
bool ShopPanelController_Gears::IsBusy() const {
    return Transaction::IsProcessing(transaction_PurchaseGear) || Transaction::IsProcessing(transaction_UpgradeGear);
}

void ShopPanelController_Gears::ProcessPurchase() {
    if (!_selectedProductEntry || IsBusy()) return;
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        // The backend sells the gear offers too, so that the next preload keeps what was bought.
        const auto* entry =
            _selectedProductEntry->item
                ? PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(_selectedProductEntry->item->id)
                : nullptr;
        // An item without an associated entry is still sent, with an empty resource id beside the
        // product id.
        transaction_PurchaseGear = std::make_shared<ServerTransaction_ShopPurchase>(
            _selectedProductEntry->id, entry ? entry->resourceId : std::string());
    } else {
        transaction_PurchaseGear = std::make_shared<FakeTransaction_PurchaseItem>(_selectedProductEntry);
    }
    RunTransaction(transaction_PurchaseGear, &ShopPanelController_Gears::OnPurchaseSuccessful);
}

void ShopPanelController_Gears::ProcessUpgrade() {
    if (!_selectedProductEntry || !_selectedEquipmentEntry || IsBusy()) return;
    // The server is told only the gear's id, while the offline transaction works on the entry
    // itself.
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        transaction_UpgradeGear = std::make_shared<ServerTransaction_UpgradeGear>(_selectedEquipmentEntry->id);
    } else {
        transaction_UpgradeGear = std::make_shared<FakeTransaction_UpgradeEquipment>(_selectedEquipmentEntry);
    }
    RunTransaction(transaction_UpgradeGear, &ShopPanelController_Gears::OnUpgradeSuccessful);
}

// Shared by purchase and upgrade; they differ only in `onSuccess`. The transaction comes by value,
// so the member keeps its own reference after the move below, and IsBusy and DeactivateView can
// still reach it.
void ShopPanelController_Gears::RunTransaction(std::shared_ptr<Transaction> transaction,
                                               void (ShopPanelController_Gears::*onSuccess)()) {
    // Entered before the routine starts, so that an outcome reported at once is not overwritten by
    // Processing.
    Enter(stateController.get(), TransactionState::Processing);
    Start(TransactionHelper::ProcessTransaction(
        std::move(transaction),
        [this, self = engine::Ref(*this), onSuccess] {
            // The callback runs later, so `self` is tested before the raw `this` is used.
            if (self) (this->*onSuccess)();
        },
        [this, self = engine::Ref(*this)] {
            if (self) Enter(stateController.get(), TransactionState::Failed);
        }));
}

void ShopPanelController_Gears::OnPurchaseSuccessful() {
    Enter(stateController.get(), TransactionState::Successful);
    // Reloading before the row's event and effect means that they play on a row already showing
    // the gear as obtained.
    Reload();
    if (_selectedListItem) _selectedListItem->OnEquipmentPurchased();
}

void ShopPanelController_Gears::OnUpgradeSuccessful() {
    Enter(stateController.get(), TransactionState::Successful);
    Reload();
    // The panel and the row each raise their own event; the row also spawns its effect. Both come
    // after Reload, with the new level already loaded.
    if (upgradePanelController) upgradePanelController->OnEquipmentUpgraded();
    if (_selectedListItem) _selectedListItem->OnEquipmentUpgraded();
}

}  // namespace kestrelfall
