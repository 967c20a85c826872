#pragma once

#include <memory>
#include <vector>

#include "content/playerdata/level_progression.h"
#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "framework/views/ui_view_controller.h"
#include "match/results/game_match_result.h"
#include "match/results/game_match_statistics.h"

namespace engine {
class Slider;
}  // namespace engine

namespace kestrelfall {

class AssetDictionary;
class GameResultMainViewController;
class MatchStatisticsViewController;
class MessageBoxComponent;
class RewardListView;
class StateMachineComponent;
class Transaction;
class IGameResultSummaryTransaction;
class UIFormattedText;
struct RewardEntry;

/// The mode's panel of the match: how long it took, and the points of each side.
class GameMatchResultPanelController : public UIViewController {
public:
    engine::Ref<UIFormattedText> textMatchDuration;
    std::vector<engine::Ref<UIFormattedText>> teamPointTexts;  ///< Own side first, then the opponents.

    void LoadContent(float matchDuration, const std::vector<int>* orderedTeamPointList);
};

/// The experience bar of the result scene (the menus have their own, which follows the saved level): it fills from
/// where the player stood to where the match took them.
class GameResultLevelProgressPanelController : public engine::Component {
public:
    engine::Ref<UIFormattedText> textLevel;
    engine::Ref<UIFormattedText> textExpGained;
    engine::Ref<UIFormattedText> textExpFraction;  ///< "{0}/{1}".
    engine::Ref<engine::Slider> expProgressBar;
    float expProgressTweenSpeedMultiplier = 10.0f;
    engine::BoundEvent<> levelUpEvent;

    int expGained() const { return _finalLevelInfo.exp() - _currentLevelInfo.exp(); }
    bool isPlayingExpProgress() const { return _isPlayingExpProgress; }
    float displayExp() const { return _displayExp; }
    int displayExpProgressStart() const { return _displayExpProgressStart; }
    int displayExpProgressEnd() const { return _displayExpProgressEnd; }

    void LoadContent(const LevelProgressionInfo& currentLevelInfo, const LevelProgressionInfo& finalLevelInfo);
    void StartPlayingExpProgress();

private:
    void setDisplayExp(float exp);
    void SetDisplayRange(const LevelProgressionInfo& level);
    engine::Routine PlayExpProgress();
    engine::Routine TweenDisplayExp(float target, bool easeIn);

    LevelProgressionInfo _currentLevelInfo;
    LevelProgressionInfo _finalLevelInfo;
    int _displayExpProgressStart = 0;
    int _displayExpProgressEnd = 0;
    float _displayExp = 0.0f;
    int _displayExpGained = 0;
    bool _isPlayingExpProgress = false;
};

class PlayerLevelSummaryPanelController : public UIViewController {
public:
    engine::Ref<GameResultLevelProgressPanelController> levelProgressPanelController;

    void LoadContent(const LevelProgressionInfo& currentLevelInfo, const LevelProgressionInfo& finalLevelInfo);

protected:
    bool CanSetReadyOnTransitionCompleted() override;
    void OnViewTransitionInCompleted() override;

private:
    bool _isShownOnce = false;
};

class RewardSummaryPanelController : public UIViewController {
public:
    engine::Ref<RewardListView> rewardListView;
    engine::Ref<engine::Node> emptyRewardsIndicator;  ///< May be absent: shown while the list is empty.

    void LoadContent(const std::vector<std::shared_ptr<RewardEntry>>& rewards);
};

/// The player's own share of the match: the level bar, and then what was earned.
class PlayerResultSummaryViewController : public UIViewController {
public:
    engine::Ref<PlayerLevelSummaryPanelController> playerLevelSummaryPanelController;
    engine::Ref<RewardSummaryPanelController> rewardSummaryPanelController;
    float subPanelRevealInterval = 0.2f;  ///< Seconds.

    void LoadContent(const std::vector<std::shared_ptr<RewardEntry>>& rewards,
                     const LevelProgressionInfo& currentLevelInfo, const LevelProgressionInfo& finalLevelInfo);
    void LoadRewards(const std::vector<std::shared_ptr<RewardEntry>>& rewards);

protected:
    void OnViewStartShowing() override;
    void OnViewClosed() override;
    bool CanSetReadyOnTransitionCompleted() override;

private:
    engine::Routine RevealSubPanels();

    bool _isShownOnce = false;
};

/// Settles the match, with the backend or locally, then shows the title, the mode's panel and the player's share,
/// or for those who watched, every player's statistics.
class GameResultSummaryViewController : public UIViewController {
public:
    enum class State { Processing, Successful, Failed };
    ENGINE_NESTED_ENUM(State, Processing, Successful, Failed)

    engine::Ref<GameResultMainViewController> mainViewController;
    engine::Ref<PlayerResultSummaryViewController> playerResultSummaryViewController;
    engine::Ref<MatchStatisticsViewController> matchStatisticsViewController;
    engine::Ref<StateMachineComponent> stateController;
    engine::Ref<MessageBoxComponent> message_PromptRetryProcess;
    engine::Ref<AssetDictionary> titlePrefabTable;  ///< By result state name.
    engine::Ref<engine::Node> titleContainer;
    engine::Ref<engine::Node> resultPanelContainer;

    const std::shared_ptr<Transaction>& transaction_ProcessResultSummary() const { return _transaction; }
    GameMatchResultPanelController* resultPanelController() const { return _resultPanelController.get(); }

    void Show(std::shared_ptr<GameMatchStatistics> matchStatistics,
              std::shared_ptr<GameSessionPlayerResultSummary> playerResultSummary);
    using UIViewController::Show;

    engine::Routine ProcessResultSummary();
    void Exit();

    void OnDestroy() override;

protected:
    void OnViewStartShowing() override;
    void OnViewReady() override;

private:
    /// Rewards that the backend announces after the first reply join the list.
    engine::Routine FollowLateRewards(std::vector<std::shared_ptr<RewardEntry>> shown);
    void OnProcessResultSummarySuccessful(const LevelProgressionInfo& playerLevelInfo_Before,
                                          const std::vector<std::shared_ptr<RewardEntry>>& rewards);
    void OnProcessResultSummaryFailed();
    void PromptRetryProcessResultSummary();
    void LoadTitle();
    void LoadResultPanel();
    engine::Routine PlayViewSequence(bool shouldShowPlayerResultSummary);

    std::shared_ptr<Transaction> _transaction;
    engine::Ref<GameMatchResultPanelController> _resultPanelController;
    std::shared_ptr<GameMatchStatistics> _matchStatistics;
    std::shared_ptr<GameSessionPlayerResultSummary> _playerResultSummary;
};

}  // namespace kestrelfall
