#pragma once

#include "content/resources/reward_entry.h"
#include "framework/views/ui_singletons.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Text;
}  // namespace engine

namespace kestrelfall {

class AssetDictionary;
class CurrencyIcon;
class EquipmentIcon;
class ItemIcon;
class UIFormattedText;

/// One reward: how many, and what it is called.
class RewardListItem : public UIListItem {
public:
    engine::Ref<UIFormattedText> textQuantity;
    engine::Ref<engine::Text> textName;  ///< Experience keeps the template's text.

    const std::shared_ptr<RewardEntry>& rewardEntry() const { return _rewardEntry; }

    virtual void LoadContent(std::shared_ptr<RewardEntry> reward);

private:
    std::shared_ptr<RewardEntry> _rewardEntry;
};

class RewardListItem_Currency : public RewardListItem {
public:
    engine::Ref<CurrencyIcon> currencyIcon;

    void LoadContent(std::shared_ptr<RewardEntry> reward) override;
};

class RewardListItem_Equipment : public RewardListItem {
public:
    engine::Ref<EquipmentIcon> equipmentIcon;

    void LoadContent(std::shared_ptr<RewardEntry> reward) override;
};

class RewardListItem_Item : public RewardListItem {
public:
    engine::Ref<ItemIcon> itemIcon;

    void LoadContent(std::shared_ptr<RewardEntry> reward) override;
};

/// A list of rewards, each in the template that suits its kind.
class RewardListView : public UIListView {
public:
    /// Templates by `RewardType` name, or for items by the `ItemType` name of their definition, which comes first.
    engine::Ref<AssetDictionary> listItemPrefabsTable;

    /// Leaves out what has no template, so that the rest still shows in order.
    void Initialize(const RewardList* rewards);
    /// Null when the table has none for it, or the item is unknown.
    UIListItem* GetListItemPrefab(const RewardEntry& reward) const;
};

/// The modal that shows what a claim or a purchase has just given the player.
class RewardsObtainViewController : public UIViewSingleton<RewardsObtainViewController> {
public:
    engine::Ref<RewardListView> rewardListView;

    const RewardList& rewards() const { return _rewards; }

    void Show(RewardList rewards);
    using UIViewController::Show;

protected:
    void ActivateView() override;

private:
    RewardList _rewards;
};

}  // namespace kestrelfall
