/*
 * Declares the parts of the rewards screen, nested from the screen down to the single reward. The
 * screen drives a claim panel, the panel owns the running transaction and listens to a track, the
 * track holds one group for each level, and a group holds a list of rewards. Content is handed
 * downwards through Initialize and LoadContent, while claims come back upwards as events. The
 * state is worked out in the group and copied to its rewards, so a group and its rewards agree
 * after each load.
 */
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "backend/transactions/transaction.h"
#include "content/resources/character_id.h"
#include "content/resources/reward_entry.h"
#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class Image;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace kestrelfall {

class LevelProgressPanelController;
class StateMachineComponent;
class UIFormattedText;

/// Where a level-up reward stands for the player.
enum class ExpRewardListItemState { Locked, Unlocked_NonClaimable, Unlocked_Claimable, Claimed };
// Names the states a second time, so a new one has to be added to both lists.
ENGINE_ENUM(ExpRewardListItemState, Locked, Unlocked_NonClaimable, Unlocked_Claimable, Claimed)

/// One reward of a group.
class ExpRewardListItem : public UIListItem {
public:
    // Raised after a successful claim of the group that the reward belongs to.
    engine::BoundEvent<> rewardClaimedEvent;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<engine::Image> imageIcon;
    engine::Ref<StateMachineComponent> stateController;

    ExpRewardListItemState state() const { return _state; }
    const std::shared_ptr<RewardEntry>& rewardEntry() const { return _rewardEntry; }

    void LoadContent(std::shared_ptr<RewardEntry> reward, ExpRewardListItemState state);
    // LoadContent takes its arguments by value, so it works on copies and can overwrite the
    // members they came from.
    void Reload() { LoadContent(_rewardEntry, _state); }
    void OnRewardClaimed() { rewardClaimedEvent.Raise(); }

private:
    ExpRewardListItemState _state = ExpRewardListItemState::Locked;
    std::shared_ptr<RewardEntry> _rewardEntry;
};

// The rewards of one group, which share a single state.
class ExpRewardListView : public UIListView {
public:
    void Initialize(const RewardList* rewards, ExpRewardListItemState state);
    void ReloadItems();
};

/// What one level gives, with its claim button.
class ExpRewardGroupListItem : public UIListItem {
public:
    // Carries no index; the track adds the group's index when it passes the event on.
    engine::BoundEvent<> claimActionTriggeredEvent;
    engine::BoundEvent<> rewardClaimedEvent;
    engine::Ref<ExpRewardListView> expRewardListView;
    engine::Ref<UIFormattedText> textUnlockLevel;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<engine::Button> buttonClaim;
    // The gap between neighbouring rewards, with none after the last: three rewards at 10 add 20
    // to the group's width.
    float listItemSpacing = 10.0f;
    // Shown while the group is near the viewport; content_Hidden takes its place when it is not.
    engine::Ref<engine::Node> content_Visible;
    engine::Ref<engine::Node> content_Hidden;

    ExpRewardListItemState state() const { return _state; }
    const std::shared_ptr<ExpRewardEntry>& expRewardEntry() const { return _expRewardEntry; }
    bool isVisible() const { return _isVisible; }
    void setIsVisible(bool isVisible);
    engine::Widget& rectTransform();
    /// Bottom left, top left, top right, bottom right.
    std::array<engine::Vec3, 4> GetTransformWorldCorners();

    void LoadContent(std::shared_ptr<ExpRewardEntry> entry);
    // Works the state out afresh from the player's data, unlike a single reward, which reuses the
    // state it was given.
    void Reload() { LoadContent(_expRewardEntry); }
    void TriggerClaim() { claimActionTriggeredEvent.Raise(); }
    void OnRewardClaimed();

    void OnCreate() override;

private:
    void UpdateLayout();

    ExpRewardListItemState _state = ExpRewardListItemState::Locked;
    std::shared_ptr<ExpRewardEntry> _expRewardEntry;
    bool _isVisible = false;
    engine::Ref<engine::Widget> _rectTransform;
};

/// The track of level-up rewards: a group for each level with separators between, and only what the viewport shows
/// is drawn in full.
class ExpRewardGroupListView : public UIListView {
public:
    engine::Ref<engine::Node> listItemSeparatorPrefab;
    engine::Ref<engine::ScrollView> scrollRect;
    float viewportVisibleAreaPadding = 10.0f;  ///< In the corners' world units.

    // Raised with the index of the group whose claim button was pressed.
    ListItemEvent& listItemClaimActionTriggeredEvent() { return _listItemClaimActionTriggeredEvent; }
    const std::vector<engine::Ref<engine::Node>>& separators() const { return _separators; }
    ExpRewardGroupListItem* GetGroupAt(int index) const;

    void Initialize(const std::vector<std::shared_ptr<ExpRewardEntry>>* expRewards);
    void ReloadItems();
    void SnapToTargetListItem();
    void UpdateVisibility();

    void OnLateFrame() override;

private:
    void InsertSeparators();
    engine::Routine SnapAfterLayout();

    ListItemEvent _listItemClaimActionTriggeredEvent;
    // Kept apart from the list items, so they can be taken down and made again whenever the track
    // is filled.
    std::vector<engine::Ref<engine::Node>> _separators;
    std::array<engine::Vec3, 4> _viewportWorldCorners{};
};

/// The claim side of the rewards screen.
class ExpRewardPanelController : public UIViewController {
public:
    // Has no value for an idle panel: the state machine is simply closed until a claim starts.
    enum class State { Processing, Successful, Failed };
    ENGINE_NESTED_ENUM(State, Processing, Successful, Failed)
    enum class ContentState { Loading, Loaded };
    ENGINE_NESTED_ENUM(ContentState, Loading, Loaded)

    engine::Ref<ExpRewardGroupListView> expRewardGroupListView;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<StateMachineComponent> contentStateController;
    float characterUnlockViewDisplayDelay = 1.0f;  ///< Seconds.

    const std::shared_ptr<Transaction>& claimTransaction() const { return transaction_ClaimReward; }

    // Fills the track from the reward table; meant for when the view is ready, as showing only
    // enters the loading state.
    void LoadContent();
    void Reload();
    /// Ignored while a claim is under way.
    void ProcessClaimReward(std::shared_ptr<ExpRewardEntry> entry);

    void OnCreate() override;

protected:
    void ActivateView() override;
    void DeactivateView() override;
    void OnViewStartShowing() override;

private:
    bool IsClaiming() const;
    void OnClaimActionTriggered(int index);
    void OnClaimSuccessful();
    engine::Routine ShowCharacterUnlocks(std::vector<CharacterId> characters);

    // Kept after it has finished, because its final state still decides whether a new claim may
    // start.
    std::shared_ptr<Transaction> transaction_ClaimReward;
    // The claimed count when the last claim began; a claim counts as settled once the player's
    // count differs from it.
    int _claimedCountBefore = 0;
    // The group pressed last, whose rewards are announced and searched for character unlocks on
    // success.
    engine::Ref<ExpRewardGroupListItem> _selectedGroupListItem;
};

/// The rewards screen: the player's level, and the track.
class MainPanelController_Rewards : public engine::Component {
public:
    // Without it no event is bound, and the screen does nothing of its own accord.
    engine::Ref<ViewController> viewController;
    engine::Ref<ExpRewardPanelController> expRewardPanelController;
    engine::Ref<LevelProgressPanelController> levelProgressPanel;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnViewStartShowing();
    void OnViewReady();
    void OnViewClosed();
    void OnPlayerExpUpdated();
};

}  // namespace kestrelfall
