/*
 * Runs the rewards screen, a horizontal track of level-up rewards that the player claims group by
 * group. The screen component passes its view's events on to the claim panel, which shows a
 * loading state first and fills the track from the reward table once the view is ready. A press
 * travels from a group's button to the track, which adds the group's index, and on to the panel,
 * which starts a server or local transaction. Success reloads the groups, raises their claimed
 * events and then shows the views of newly unlocked characters one after another. Group states are
 * worked out from the player's data on each load.
 */
#include "ui/menus/exp_reward_panels.h"

#include "backend/lobby/game_client_api_controller.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/item_definition.h"
#include "content/resources/reward_info.h"
#include "content/resources/reward_resources.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "framework/helpers/ui_helper.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/player_info_panels.h"

namespace kestrelfall {

ENGINE_TYPE(ExpRewardListItem, UIListItem) {
    ENGINE_FIELDS(rewardClaimedEvent, textTitle, textDescription, imageIcon, stateController);
}
ENGINE_TYPE(ExpRewardListView, UIListView) {}
ENGINE_TYPE(ExpRewardGroupListItem, UIListItem) {
    ENGINE_FIELDS(claimActionTriggeredEvent, rewardClaimedEvent, expRewardListView, textUnlockLevel, stateController,
                  buttonClaim, listItemSpacing, content_Visible, content_Hidden);
    type.Method("TriggerClaim", &ExpRewardGroupListItem::TriggerClaim);
}
ENGINE_TYPE(ExpRewardGroupListView, UIListView) {
    ENGINE_FIELDS(listItemSeparatorPrefab, scrollRect, viewportVisibleAreaPadding);
    type.Method("SnapToTargetListItem", &ExpRewardGroupListView::SnapToTargetListItem);
}
ENGINE_TYPE(ExpRewardPanelController, UIViewController) {
    ENGINE_FIELDS(expRewardGroupListView, stateController, contentStateController, characterUnlockViewDisplayDelay);
}
ENGINE_TYPE(MainPanelController_Rewards, engine::Component) {
    ENGINE_FIELDS(viewController, expRewardPanelController, levelProgressPanel);
}
namespace {

// Calls Close before ChangeState every time, so a reload that ends in the same state goes through
// both calls as well. A missing state machine is accepted.
void Enter(StateMachineComponent* states, auto state) {
    if (!states) return;
    states->Close();
    states->ChangeState(state);
}

}  // namespace

// One reward.

void ExpRewardListItem::LoadContent(std::shared_ptr<RewardEntry> reward, ExpRewardListItemState state) {
    // Without an entry or its info, the texts and icon keep what they showed before, but the state
    // is still entered.
    _rewardEntry = std::move(reward);
    _state = state;
    if (const RewardInfo* info = _rewardEntry ? RewardResources::LoadRewardInfo(_rewardEntry) : nullptr) {
        if (textTitle) textTitle->setText(info->title);
        if (textDescription) textDescription->setText(info->GetFormattedDescription());
        // The icon is loaded only when there is an image to show it, and a null icon leaves the
        // old sprite in place.
        if (engine::Sprite* icon = imageIcon ? info->LoadIcon() : nullptr) imageIcon->sprite = icon;
    }
    Enter(stateController.get(), state);
}

void ExpRewardListView::Initialize(const RewardList* rewards, ExpRewardListItemState state) {
    if (!rewards) return;
    // One item for each reward, so an item's index is also the index of its reward. All of them
    // take the state of the group, as rewards are claimed by group and not singly.
    PopulateListItems(static_cast<int>(rewards->size()), true);
    for (int index = 0; index < itemCount(); ++index) {
        if (auto* item = dynamic_cast<ExpRewardListItem*>(GetItemAt(index)))
            item->LoadContent((*rewards)[index], state);
    }
}

void ExpRewardListView::ReloadItems() {
    // Loads the items again with the state they already hold. A changed state has to come through
    // Initialize, which is the way the group's LoadContent takes.
    for (const auto& item : listItems()) {
        if (auto* reward = dynamic_cast<ExpRewardListItem*>(item.get())) reward->Reload();
    }
}

// A group.

void ExpRewardGroupListItem::OnCreate() {
    if (!buttonClaim) return;
    // Both the bound calls and the listeners go, so a press runs TriggerClaim and nothing that was
    // attached earlier.
    buttonClaim->onClick.bound.calls.clear();
    buttonClaim->onClick.Clear();
    buttonClaim->onClick.Add(this, &ExpRewardGroupListItem::TriggerClaim);
}

void ExpRewardGroupListItem::LoadContent(std::shared_ptr<ExpRewardEntry> entry) {
    // Stored before the test, so after a null entry expRewardEntry() is null too, while the state
    // and the texts stay as they were.
    _expRewardEntry = std::move(entry);
    if (!_expRewardEntry) return;
    const ExpRewardEntry& reward = *_expRewardEntry;
    if (const auto table = RewardResources::expRewardTable(); table && textUnlockLevel) {
        textUnlockLevel->setText(table->GetUnlockLevel(reward));
    }
    // The first test that matches decides, so the order counts: a claimed entry is Claimed
    // whatever the other tests would say, and IsClaimable is asked only of one that is unlocked
    // and unclaimed. An entry that is unlocked but neither claimed nor claimable ends as
    // Unlocked_NonClaimable.
    _state = GameDataExtensions::IsClaimed(reward)     ? ExpRewardListItemState::Claimed
             : !GameDataExtensions::IsUnlocked(reward) ? ExpRewardListItemState::Locked
             : GameDataExtensions::IsClaimable(reward) ? ExpRewardListItemState::Unlocked_Claimable
                                                       : ExpRewardListItemState::Unlocked_NonClaimable;
    Enter(stateController.get(), _state);
    // Populates the rewards again on each load, reloads included, so the layout has to be worked
    // out after it.
    if (expRewardListView) expRewardListView->Initialize(&reward.rewards, _state);
    UpdateLayout();
}

// Places the rewards from left to right and makes the group as wide as their row. Three rewards
// 100 wide with a spacing of 10 get the offsets 0, 110 and 220, and the group becomes 320 wide,
// with no gap after the last. Without rewards the width is 0.
void ExpRewardGroupListItem::UpdateLayout() {
    if (!expRewardListView) return;
    float x = 0.0f;
    const auto& items = expRewardListView->listItems();
    for (std::size_t index = 0; index < items.size(); ++index) {
        engine::Widget* widget = items[index] ? items[index]->node().Get<engine::Widget>() : nullptr;
        // An item without a widget is passed over and adds neither width nor spacing.
        if (!widget) continue;
        widget->setOffset({x, 0.0f});
        x += widget->rect().width;
        if (index + 1 < items.size()) x += listItemSpacing;
    }
    engine::Widget& own = rectTransform();
    own.setSize({x, own.size().y});
}

engine::Widget& ExpRewardGroupListItem::rectTransform() {
    // Looked up on first use and kept, since the visibility test asks for it on each pass. The
    // group's node must carry a Widget, because the result is dereferenced untested.
    if (!_rectTransform) _rectTransform = node().Get<engine::Widget>();
    return *_rectTransform;
}

std::array<engine::Vec3, 4> ExpRewardGroupListItem::GetTransformWorldCorners() {
    return rectTransform().worldCorners();
}

void ExpRewardGroupListItem::setIsVisible(bool isVisible) {
    // The track calls this for its groups again and again, so an unchanged value must cost
    // nothing. A new group starts as not visible: its first call with true switches the two nodes,
    // while a first call with false leaves them as they were set up.
    if (_isVisible == isVisible) return;
    _isVisible = isVisible;
    if (content_Visible) content_Visible->SetActive(isVisible);
    if (content_Hidden) content_Hidden->SetActive(!isVisible);
}

void ExpRewardGroupListItem::OnRewardClaimed() {
    // Only announces the claim, first for the group and then for its rewards. The state is not
    // touched here; it changes through LoadContent.
    rewardClaimedEvent.Raise();
    if (!expRewardListView) return;
    for (const auto& item : expRewardListView->listItems()) {
        if (auto* reward = dynamic_cast<ExpRewardListItem*>(item.get())) reward->OnRewardClaimed();
    }
}

// The track.

ExpRewardGroupListItem* ExpRewardGroupListView::GetGroupAt(int index) const {
    // Null when the item is of another type, so callers test the result.
    return dynamic_cast<ExpRewardGroupListItem*>(GetItemAt(index));
}

void ExpRewardGroupListView::Initialize(const std::vector<std::shared_ptr<ExpRewardEntry>>* expRewards) {
    if (!expRewards) return;
    // Every entry gets a group, an empty one too: claims go in the table's order, and a missing group would leave
    // every later one out of reach.
    std::vector<std::shared_ptr<ExpRewardEntry>> groups;
    // Null entries are dropped before the groups are counted, so a group's index is its place in
    // `groups` and not in the table: from A, null, B the group at index 1 shows B.
    for (const auto& entry : *expRewards) {
        if (entry) groups.push_back(entry);
    }
    PopulateListItems(static_cast<int>(groups.size()), true);
    // Has to follow PopulateListItems, because the number of separators and their places come from
    // the number of items.
    InsertSeparators();
    for (int index = 0; index < itemCount(); ++index) {
        ExpRewardGroupListItem* group = GetGroupAt(index);
        if (!group) continue;
        group->LoadContent(groups[index]);
        // Cleared before adding, so a group that is initialized again reports a press once and
        // with its present index.
        group->claimActionTriggeredEvent.Clear();
        group->claimActionTriggeredEvent.Add(this, [this, index] { _listItemClaimActionTriggeredEvent.Raise(index); });
    }
    // Decides at once what is drawn in full, without waiting for the next late frame. The snap
    // below does wait, until the end of this frame.
    UpdateVisibility();
    SnapToTargetListItem();
}

void ExpRewardGroupListView::InsertSeparators() {
    for (const auto& separator : _separators) {
        if (!separator) continue;
        // Detaching takes the old separator out of the container at once, so it holds no sibling
        // place when the new ones are put in.
        separator->SetParent(nullptr);
        separator->Destroy();
    }
    _separators.clear();
    if (!listItemSeparatorPrefab || !listItemContainer) return;
    // One separator fewer than there are items, and none for a single item or an empty list.
    for (int index = 0; index + 1 < itemCount(); ++index) {
        engine::Node& separator = engine::Instantiate(*listItemSeparatorPrefab);
        separator.SetParent(listItemContainer.get(), engine::Keep::LocalPose);
        // Three groups give separators at 1 and 3, which leaves the groups at 0, 2 and 4. This
        // counts on the groups being the container's first children in list order, and on
        // inserting from left to right, as each separator moves the later groups along by one.
        separator.setSiblingIndex(2 * index + 1);
        _separators.emplace_back(separator);
    }
}

void ExpRewardGroupListView::ReloadItems() {
    // Works the states out again in the existing groups. The separators, the bound indices and the
    // scroll position are left alone.
    for (int index = 0; index < itemCount(); ++index) {
        if (ExpRewardGroupListItem* group = GetGroupAt(index)) group->Reload();
    }
}

void ExpRewardGroupListView::SnapToTargetListItem() { Start(SnapAfterLayout()); }

engine::Routine ExpRewardGroupListView::SnapAfterLayout() {
    // Groups and separators have only just been placed when Initialize asks for this, so the
    // scroll target is read at the end of the frame.
    co_await engine::EndOfFrame();
    if (!scrollRect) co_return;
    for (int index = 0; index < itemCount(); ++index) {
        ExpRewardGroupListItem* group = GetGroupAt(index);
        if (!group) continue;
        // Stops at the first group that can be claimed or is still locked. With Claimed, Claimed,
        // Unlocked_Claimable, Locked it snaps to the third. When no group matches, the track stays
        // where it is.
        if (group->state() == ExpRewardListItemState::Locked ||
            group->state() == ExpRewardListItemState::Unlocked_Claimable) {
            ScrollRectUtility::SnapToItem(*scrollRect, group->rectTransform());
            co_return;
        }
    }
}

// Repeated from frame to frame, because scrolling moves the groups past the viewport without any
// call to this view.
void ExpRewardGroupListView::OnLateFrame() { UpdateVisibility(); }

void ExpRewardGroupListView::UpdateVisibility() {
    if (!scrollRect || itemCount() == 0) return;
    _viewportWorldCorners = scrollRect->viewport().worldCorners();
    // Corner 0 gives the left edge and corner 2 the right edge. Heights are not compared, as the
    // track runs sideways.
    const float viewLeft = _viewportWorldCorners[0].x;
    const float viewRight = _viewportWorldCorners[2].x;
    for (int index = 0; index < itemCount(); ++index) {
        ExpRewardGroupListItem* group = GetGroupAt(index);
        if (!group) continue;
        const auto corners = group->GetTransformWorldCorners();
        // A group is hidden once the gap between it and the viewport exceeds the padding on either
        // side. With a viewport from 0 to 500 and a padding of 10, a group that starts at 505 is
        // still shown and one that starts at 511 is hidden; on the left, one that ends at -10 is
        // shown and one that ends at -11 is hidden.
        const bool isHidden = corners[0].x - viewRight > viewportVisibleAreaPadding ||
                              viewLeft - corners[2].x > viewportVisibleAreaPadding;
        group->setIsVisible(!isHidden);
    }
}

// The claim panel.

void ExpRewardPanelController::OnCreate() {
    UIViewController::OnCreate();
    if (expRewardGroupListView) {
        // Listens to the track and not to single groups, so filling the track again needs no new
        // binding here.
        expRewardGroupListView->listItemClaimActionTriggeredEvent().Add(
            this, &ExpRewardPanelController::OnClaimActionTriggered);
    }
}

void ExpRewardPanelController::ActivateView() {
    UIViewController::ActivateView();
    // Closes the claim states, so the result of an earlier claim is not carried into a new
    // showing.
    if (stateController) stateController->Close();
}

void ExpRewardPanelController::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    // Stays at Loading until LoadContent is called, which the screen does when its view is ready.
    Enter(contentStateController.get(), ContentState::Loading);
    // A claim on the backend reaches the local data a little after it has been confirmed.
    if (GameData* data = GameDataManager::gameData()) {
        data->playerResources().ClaimedExpRewardCountUpdatedEvent.AddUnique(this, &ExpRewardPanelController::Reload);
    }
}

void ExpRewardPanelController::DeactivateView() {
    UIViewController::DeactivateView();
    // Ends the binding made in OnViewStartShowing, so a hidden panel is not reloaded when the
    // count changes.
    if (GameData* data = GameDataManager::gameData()) {
        data->playerResources().ClaimedExpRewardCountUpdatedEvent.Remove(this, &ExpRewardPanelController::Reload);
    }
    // The routine that waited for it ends with the view; left processing, it would hold off every later claim.
    if (transaction_ClaimReward) transaction_ClaimReward->Cancel();
}

// True from the start of a claim until the player's data shows it. If the count was 4 at the
// start, a successful claim still blocks while the count reads 4 and stops blocking when it reads
// 5. A failed claim does not block, so the player can try again.
bool ExpRewardPanelController::IsClaiming() const {
    if (!transaction_ClaimReward) return false;
    if (Transaction::IsProcessing(transaction_ClaimReward)) return true;
    // Until the count has moved, the claimed group still looks claimable, and a press would claim the next one.
    GameData* data = GameDataManager::gameData();
    return transaction_ClaimReward->state() == Transaction::State::Successful && data &&
           data->playerResources().claimedExpRewardCount() == _claimedCountBefore;
}

void ExpRewardPanelController::LoadContent() {
    // Entered with or without a table; without one, the track ignores the null list and keeps its
    // groups.
    Enter(contentStateController.get(), ContentState::Loaded);
    const auto table = RewardResources::expRewardTable();
    if (expRewardGroupListView) expRewardGroupListView->Initialize(table ? &table->expRewards : nullptr);
}

void ExpRewardPanelController::Reload() {
    // Runs after a successful claim and again when the claimed count changes, since either may
    // come before the data is complete.
    if (expRewardGroupListView) expRewardGroupListView->ReloadItems();
}

void ExpRewardPanelController::OnClaimActionTriggered(int index) {
    ExpRewardGroupListItem* group = expRewardGroupListView ? expRewardGroupListView->GetGroupAt(index) : nullptr;
    // Tested before the selection is stored, so a press during a claim cannot replace the group
    // whose claimed event is still to be raised.
    if (!group || IsClaiming()) return;
    _selectedGroupListItem = group;
    ProcessClaimReward(group->expRewardEntry());
}

void ExpRewardPanelController::ProcessClaimReward(std::shared_ptr<ExpRewardEntry> entry) {
    // Tested again because this method is public and can be called without a press on a group.
    if (IsClaiming()) return;
    // Has to be read before the transaction starts, as IsClaiming compares the later count with
    // it.
    if (GameData* data = GameDataManager::gameData())
        _claimedCountBefore = data->playerResources().claimedExpRewardCount();
    Enter(stateController.get(), State::Processing);
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        // The server transaction is not told which entry was pressed, while the local one is given
        // the entry itself.
        transaction_ClaimReward = std::make_shared<ServerTransaction_ClaimProgressionRewards>();
    } else {
        transaction_ClaimReward = std::make_shared<FakeTransaction_ClaimExpReward>(std::move(entry));
    }
    // Both callbacks test their reference to the panel before they touch it, as the transaction
    // may finish after the panel is gone.
    Start(TransactionHelper::ProcessTransaction(
        transaction_ClaimReward,
        [this, self = engine::Ref(*this)] {
            if (self) OnClaimSuccessful();
        },
        [this, self = engine::Ref(*this)] {
            if (self) Enter(stateController.get(), State::Failed);
        }));
}

void ExpRewardPanelController::OnClaimSuccessful() {
    Enter(stateController.get(), State::Successful);
    // Comes before OnRewardClaimed because reloading populates the reward lists again, and the
    // claimed events should reach the items that are on show afterwards.
    Reload();
    std::vector<CharacterId> characters;
    if (_selectedGroupListItem) {
        _selectedGroupListItem->OnRewardClaimed();
        if (const auto& entry = _selectedGroupListItem->expRewardEntry()) {
            for (const auto& reward : entry->rewards) {
                // Of the rewards, only items whose definition is a character unlock lead to an
                // unlock view; the others are passed over.
                const auto* item = dynamic_cast<const RewardEntry_Item*>(reward.get());
                if (!item || !item->item) continue;
                if (const auto* unlock =
                        InventoryResources::LoadItemDefinition<CharacterUnlockItemDefinition>(item->item->id)) {
                    characters.push_back(unlock->characterId);
                }
            }
        }
    }
    // Started even when no character was unlocked; the routine then waits out the delay and ends.
    Start(ShowCharacterUnlocks(std::move(characters)));
}

// Takes the list by value, so the routine owns it across its waits. With two characters, the
// second view opens only after the first has been closed, and a missing view ends the whole
// sequence.
engine::Routine ExpRewardPanelController::ShowCharacterUnlocks(std::vector<CharacterId> characters) {
    co_await engine::Seconds(characterUnlockViewDisplayDelay);
    for (const CharacterId character : characters) {
        CharacterUnlockViewController* view = CharacterUnlockViewController::instance();
        if (!view) co_return;
        view->Show(engine::EnumName(character));
        co_await view->WaitForClosed();
    }
}

// The screen.

void MainPanelController_Rewards::OnCreate() {
    if (!viewController) return;
    // The three handlers follow the life of the view: showing starts the panel, ready fills it,
    // closed shuts it.
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Rewards::OnViewStartShowing);
    viewController->ViewReadyEvent.AddUnique(this, &MainPanelController_Rewards::OnViewReady);
    viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Rewards::OnViewClosed);
}

// The event is reached through a static call and its handler captures this screen, so the handler
// must be gone before the screen is.
void MainPanelController_Rewards::OnDestroy() { PlayerProgressionData::PlayerExpUpdatedEvent().RemoveAll(this); }

void MainPanelController_Rewards::OnViewStartShowing() {
    // Removed before adding, so showing the screen repeatedly leaves one handler and not one for
    // each showing.
    PlayerProgressionData::PlayerExpUpdatedEvent().RemoveAll(this);
    PlayerProgressionData::PlayerExpUpdatedEvent().Add(this, [this](int) { OnPlayerExpUpdated(); });
    // Fills the level display now, as the event only reports later changes.
    OnPlayerExpUpdated();
    // The screen raises this just before it activates its view, below which the panel lies.
    if (viewController && viewController->view) viewController->view->SetActive(true);
    if (expRewardPanelController) expRewardPanelController->Show();
}

void MainPanelController_Rewards::OnViewReady() {
    // The track is built here and not when showing starts; until then the panel stays in its
    // loading state.
    if (expRewardPanelController) expRewardPanelController->LoadContent();
}

void MainPanelController_Rewards::OnViewClosed() {
    if (expRewardPanelController) expRewardPanelController->CloseImmediately();
}

void MainPanelController_Rewards::OnPlayerExpUpdated() {
    GameData* data = GameDataManager::gameData();
    // Without data or a level panel, the display is left as it is.
    if (data && levelProgressPanel) levelProgressPanel->Initialize(data->playerProgression().GetLevelProgressionInfo());
}

}  // namespace kestrelfall
