#include "ui/menus/kit/reward_list_view.h"

#include "content/playerdata/item_entry.h"
#include "content/resources/display_info.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_info.h"
#include "content/resources/reward_resources.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/services/asset_tables.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/item_icons.h"

namespace kestrelfall {

ENGINE_TYPE(RewardListItem, UIListItem) { ENGINE_FIELDS(textQuantity, textName); }
ENGINE_TYPE(RewardListItem_Currency, RewardListItem) { ENGINE_FIELDS(currencyIcon); }
ENGINE_TYPE(RewardListItem_Equipment, RewardListItem) { ENGINE_FIELDS(equipmentIcon); }
ENGINE_TYPE(RewardListItem_Item, RewardListItem) { ENGINE_FIELDS(itemIcon); }
ENGINE_TYPE(RewardListView, UIListView) { ENGINE_FIELDS(listItemPrefabsTable); }
ENGINE_TYPE(RewardsObtainViewController, UIViewController) { ENGINE_FIELDS(rewardListView); }

namespace {

const ItemEntry* ItemOf(const RewardEntry& reward) {
    const auto* item = dynamic_cast<const RewardEntry_Item*>(&reward);
    return item ? item->item.get() : nullptr;
}

}  // namespace

void RewardListItem::LoadContent(std::shared_ptr<RewardEntry> reward) {
    _rewardEntry = std::move(reward);
    if (!_rewardEntry) return;
    if (textQuantity) textQuantity->setText(_rewardEntry->quantity);
    const RewardInfo* info = RewardResources::LoadRewardInfo(_rewardEntry);
    if (info && textName) textName->setText(info->GetFormattedName());
}

void RewardListItem_Currency::LoadContent(std::shared_ptr<RewardEntry> reward) {
    RewardListItem::LoadContent(reward);
    const auto* currency = dynamic_cast<const RewardEntry_Currency*>(reward.get());
    if (currency && currencyIcon) currencyIcon->Initialize(currency->currencyType);
}

void RewardListItem_Equipment::LoadContent(std::shared_ptr<RewardEntry> reward) {
    RewardListItem::LoadContent(reward);
    const auto* equipment = dynamic_cast<const EquipmentEntry*>(reward ? ItemOf(*reward) : nullptr);
    if (!equipment || !equipmentIcon) return;
    const ItemInfo* info = InventoryResources::LoadItemInfo(equipment->id);
    if (!info) return;
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(equipment->id);
    equipmentIcon->Initialize(definition ? definition->hasLevel : true, equipment->level, *info);
}

void RewardListItem_Item::LoadContent(std::shared_ptr<RewardEntry> reward) {
    RewardListItem::LoadContent(reward);
    const ItemEntry* item = reward ? ItemOf(*reward) : nullptr;
    const ItemInfo* info = item ? InventoryResources::LoadItemInfo(item->id) : nullptr;
    if (info && itemIcon) itemIcon->Initialize(*info);
}

void RewardListView::Initialize(const RewardList* rewards) {
    ClearAllListItems();
    if (!rewards) return;
    for (const std::shared_ptr<RewardEntry>& reward : *rewards) {
        if (!reward) continue;
        const UIListItem* prefab = GetListItemPrefab(*reward);
        if (!prefab) continue;
        if (auto* item = dynamic_cast<RewardListItem*>(&CreateListItem(*prefab))) item->LoadContent(reward);
    }
}

UIListItem* RewardListView::GetListItemPrefab(const RewardEntry& reward) const {
    std::string_view key = engine::EnumName(reward.rewardType);
    if (const ItemEntry* item = ItemOf(reward)) {
        const ItemDefinition* definition = InventoryResources::LoadItemDefinition(item->id);
        if (!definition) return nullptr;
        key = engine::EnumName(definition->itemType);
    }
    return listItemPrefabsTable ? listItemPrefabsTable->TryGetValue<UIListItem>(key) : nullptr;
}

void RewardsObtainViewController::Show(RewardList rewards) {
    _rewards = std::move(rewards);
    // An open view is filled again at once; a closed one when it activates.
    if (viewState() != ViewState::Closed && rewardListView) rewardListView->Initialize(&_rewards);
    Show();
}

void RewardsObtainViewController::ActivateView() {
    UIViewSingleton<RewardsObtainViewController>::ActivateView();
    if (rewardListView) rewardListView->Initialize(&_rewards);
}

}  // namespace kestrelfall
