/*
 * Drives the summary step of the result scene. Once the summary view is ready, a player's match is
 * settled through a transaction, while observers and esport sessions skip that and go straight to
 * the statistics. A successful transaction supplies the level before the match and the rewards,
 * which are loaded into the sub-panels before the view sequence starts: title, then the mode's
 * panel, then the player's share. The level bar animates as a routine, and its playing flag holds
 * back the readiness of the panels above it. A failed transaction leads to a retry prompt or out
 * of the scene.
 */
#include "ui/hud/result/game_result_summary.h"

#include <algorithm>
#include <cmath>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/reward_entry.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/widgets/slider.h"
#include "framework/helpers/ui_text.h"
#include "framework/services/asset_tables.h"
#include "framework/views/state_machine_component.h"
#include "match/modes/game_mode_definition.h"
#include "match/results/game_match_reward_notification_listener.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/result/game_result_scene.h"
#include "ui/hud/result/match_statistics_views.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/reward_list_view.h"

namespace kestrelfall {

ENGINE_TYPE(GameMatchResultPanelController, UIViewController) { ENGINE_FIELDS(textMatchDuration, teamPointTexts); }
ENGINE_TYPE(GameResultLevelProgressPanelController, engine::Component) {
    ENGINE_FIELDS(textLevel, textExpGained, textExpFraction, expProgressBar, expProgressTweenSpeedMultiplier,
                  levelUpEvent);
}
ENGINE_TYPE(PlayerLevelSummaryPanelController, UIViewController) { ENGINE_FIELDS(levelProgressPanelController); }
ENGINE_TYPE(RewardSummaryPanelController, UIViewController) { ENGINE_FIELDS(rewardListView, emptyRewardsIndicator); }
ENGINE_TYPE(PlayerResultSummaryViewController, UIViewController) {
    ENGINE_FIELDS(playerLevelSummaryPanelController, rewardSummaryPanelController, subPanelRevealInterval);
}
ENGINE_TYPE(GameResultSummaryViewController, UIViewController) {
    ENGINE_FIELDS(mainViewController, playerResultSummaryViewController, matchStatisticsViewController, stateController,
                  message_PromptRetryProcess, titlePrefabTable, titleContainer, resultPanelContainer);
    type.Method("Exit", &GameResultSummaryViewController::Exit);
}

namespace {

// An absent panel counts as ready, so a layout without it does not hold its parent back for good.
bool IsReady(const ViewController* view) { return !view || view->viewState() == ViewState::Ready; }

// Drops whatever placement the prefab was saved with, so that the instance sits at its container's
// origin, unrotated and at full scale.
void ResetTransform(engine::Node& node) {
    node.setLocalPosition({});
    node.setLocalRotation(engine::kNoRotation);
    node.setLocalScale(engine::Vec3(1.0f));
}

}  // namespace

// List entry i belongs to team i + 1, and the session manager turns that number into a side as
// seen by the local player, also counted from 1. For entry 1 the call asks about team 2; if the
// answer is 1, the points land in text 0. The duration is set even when there are no points to
// show.
void GameMatchResultPanelController::LoadContent(float matchDuration, const std::vector<int>* orderedTeamPointList) {
    if (textMatchDuration) textMatchDuration->setText(engine::text::Duration{matchDuration});
    if (!orderedTeamPointList || teamPointTexts.empty()) return;
    for (int i = 0; i < static_cast<int>(orderedTeamPointList->size()); ++i) {
        const int text = GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(i + 1) - 1;
        // A mode may have more teams than its panel has texts; a side without a text is skipped.
        if (text < 0 || text >= static_cast<int>(teamPointTexts.size()) || !teamPointTexts[text]) continue;
        teamPointTexts[text]->setText(static_cast<std::int64_t>((*orderedTeamPointList)[i]));
    }
}

// Puts the bar at its starting point without animating. Both infos must be stored first, because
// expGained() subtracts one from the other, and the range must be set before the experience,
// because setDisplayExp() measures against it.
void GameResultLevelProgressPanelController::LoadContent(const LevelProgressionInfo& currentLevelInfo,
                                                         const LevelProgressionInfo& finalLevelInfo) {
    _currentLevelInfo = currentLevelInfo;
    _finalLevelInfo = finalLevelInfo;
    _displayExpGained = expGained();
    if (textExpGained) {
        textExpGained->setText(static_cast<std::int64_t>(_displayExpGained));
        // A gain of zero or less hides the text altogether instead of showing "0" or a negative
        // number.
        textExpGained->node().SetActive(_displayExpGained > 0);
    }
    if (textLevel) textLevel->setText(static_cast<std::int64_t>(currentLevelInfo.level()));
    SetDisplayRange(currentLevelInfo);
    setDisplayExp(static_cast<float>(currentLevelInfo.exp()));
}

void GameResultLevelProgressPanelController::StartPlayingExpProgress() {
    // Without a gain the playing flag stays down, so the panel can become ready at once. The
    // second test keeps two routines from writing the displayed experience at the same time.
    if (expGained() <= 0 || _isPlayingExpProgress) return;
    Start(PlayExpProgress());
}

void GameResultLevelProgressPanelController::SetDisplayRange(const LevelProgressionInfo& level) {
    _displayExpProgressStart = level.expProgressStart();
    _displayExpProgressEnd = level.expProgressEnd();
}

// Experience counts in total, not per level, so the bar shows its share of the current range: with
// a range of 100 to 300, an experience of 150 gives 50 / 200 = 0.25.
void GameResultLevelProgressPanelController::setDisplayExp(float exp) {
    _displayExp = exp;
    const int range = _displayExpProgressEnd - _displayExpProgressStart;
    // A level whose range is empty shows a full bar, which also avoids a division by zero.
    const float progress = range == 0 ? 1.0f : (exp - static_cast<float>(_displayExpProgressStart)) / range;
    if (expProgressBar) expProgressBar->setValue(progress);
    if (textExpFraction) {
        // The default rounding mode sends halves to the even neighbour.
        textExpFraction->Format(static_cast<std::int64_t>(std::nearbyint(exp)),
                                static_cast<std::int64_t>(_displayExpProgressEnd));
    }
}

// Fills the bar in one or two stretches. Going from level 3 (range 100 to 300) at 250 to level 4
// (range 300 to 600) at 360, it runs from 250 to 300, switches the range, then runs from 300 to
// 360. A gain of several levels still makes only one switch, straight to the final level, and
// raises levelUpEvent once.
engine::Routine GameResultLevelProgressPanelController::PlayExpProgress() {
    _isPlayingExpProgress = true;
    const bool levelUp = _currentLevelInfo.level() < _finalLevelInfo.level();
    float target = static_cast<float>(_finalLevelInfo.exp());
    if (levelUp) {
        // The level stays the same but the starting experience already fills its range, so the
        // final info's range is the one to measure against.
        target = static_cast<float>(_currentLevelInfo.expProgressEnd());
    } else if (_currentLevelInfo.exp() >= _currentLevelInfo.expProgressEnd()) {
        SetDisplayRange(_finalLevelInfo);
    }
    co_await TweenDisplayExp(target, true);
    if (levelUp) {
        if (textLevel) textLevel->setText(static_cast<std::int64_t>(_finalLevelInfo.level()));
        // The range has to change before the experience is set, or the bar would measure the new
        // level's start against the old range. The event comes after both, so its listeners find
        // the new level already on display.
        SetDisplayRange(_finalLevelInfo);
        setDisplayExp(static_cast<float>(_finalLevelInfo.expProgressStart()));
        levelUpEvent.Raise();
        co_await TweenDisplayExp(static_cast<float>(_finalLevelInfo.exp()), false);
    }
    _isPlayingExpProgress = false;
}

// Speed grows with the gain, so the time depends on the multiplier and not on the amount. With a
// gain of 110 and a multiplier of 10 the speed is 1100 per second: a stretch of 50 takes about
// 0.045 s and one of 60 about 0.055 s, 0.1 s together.
engine::Routine GameResultLevelProgressPanelController::TweenDisplayExp(float target, bool easeIn) {
    const float from = _displayExp;
    const float distance = std::abs(target - from);
    const float speed = expProgressTweenSpeedMultiplier * static_cast<float>(std::max(expGained(), 1));
    // Less than half a point is not worth animating, and a speed of zero would make the duration
    // infinite and the loop endless. Both cases jump to the target.
    if (distance < 0.5f || speed <= 0.0f) {
        setDisplayExp(target);
        co_return;
    }
    const float duration = distance / speed;
    for (float elapsed = 0.0f; elapsed < duration;) {
        co_await engine::NextFrame();
        elapsed += engine::Clock::deltaTime();
        const float t = std::min(elapsed / duration, 1.0f);
        // Easing in starts slowly and easing out ends slowly: halfway through, the first has
        // covered 0.25 of the distance and the second 0.75. Over a level-up the bar therefore
        // speeds up towards the end of the old range and slows down in the new one.
        const float eased = easeIn ? t * t : 1.0f - (1.0f - t) * (1.0f - t);
        setDisplayExp(from + (target - from) * eased);
    }
    // Lands on the exact target, free of what float arithmetic may have left over.
    setDisplayExp(target);
}

void PlayerLevelSummaryPanelController::LoadContent(const LevelProgressionInfo& currentLevelInfo,
                                                    const LevelProgressionInfo& finalLevelInfo) {
    if (levelProgressPanelController) levelProgressPanelController->LoadContent(currentLevelInfo, finalLevelInfo);
}

// Holds the panel short of ready while the bar is still filling.
bool PlayerLevelSummaryPanelController::CanSetReadyOnTransitionCompleted() {
    return !levelProgressPanelController || !levelProgressPanelController->isPlayingExpProgress();
}

void PlayerLevelSummaryPanelController::OnViewTransitionInCompleted() {
    UIViewController::OnViewTransitionInCompleted();
    // The bar fills on the first showing only; when the view comes back, it keeps the values it
    // ended on.
    if (_isShownOnce) return;
    _isShownOnce = true;
    if (levelProgressPanelController) levelProgressPanelController->StartPlayingExpProgress();
}

void RewardSummaryPanelController::LoadContent(const std::vector<std::shared_ptr<RewardEntry>>& rewards) {
    if (rewardListView) rewardListView->Initialize(&rewards);
    // Read after the list is filled, since the indicator depends on its item count. A missing list
    // counts as empty.
    if (emptyRewardsIndicator) emptyRewardsIndicator->SetActive(!rewardListView || rewardListView->itemCount() == 0);
}

void PlayerResultSummaryViewController::LoadContent(const std::vector<std::shared_ptr<RewardEntry>>& rewards,
                                                    const LevelProgressionInfo& currentLevelInfo,
                                                    const LevelProgressionInfo& finalLevelInfo) {
    if (playerLevelSummaryPanelController)
        playerLevelSummaryPanelController->LoadContent(currentLevelInfo, finalLevelInfo);
    LoadRewards(rewards);
}

// Kept apart from LoadContent() so that late rewards can refresh the list without setting the
// level bar back to its start.
void PlayerResultSummaryViewController::LoadRewards(const std::vector<std::shared_ptr<RewardEntry>>& rewards) {
    if (rewardSummaryPanelController) rewardSummaryPanelController->LoadContent(rewards);
}

// The first showing reveals the sub-panels one after the other; later ones bring both up at once.
void PlayerResultSummaryViewController::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    if (!_isShownOnce) {
        _isShownOnce = true;
        Start(RevealSubPanels());
        return;
    }
    if (playerLevelSummaryPanelController) playerLevelSummaryPanelController->ShowImmediately();
    if (rewardSummaryPanelController) rewardSummaryPanelController->ShowImmediately();
}

engine::Routine PlayerResultSummaryViewController::RevealSubPanels() {
    // The sub-panels stand in this view's own, which is active from the next frame.
    co_await engine::NextFrame();
    if (playerLevelSummaryPanelController) playerLevelSummaryPanelController->Show();
    co_await engine::Seconds(subPanelRevealInterval);
    if (rewardSummaryPanelController) rewardSummaryPanelController->Show();
}

void PlayerResultSummaryViewController::OnViewClosed() {
    UIViewController::OnViewClosed();
    if (playerLevelSummaryPanelController) playerLevelSummaryPanelController->CloseImmediately();
    if (rewardSummaryPanelController) rewardSummaryPanelController->CloseImmediately();
}

// Waits for both sub-panels, and through the level panel for the experience bar as well.
bool PlayerResultSummaryViewController::CanSetReadyOnTransitionCompleted() {
    return IsReady(playerLevelSummaryPanelController.get()) && IsReady(rewardSummaryPanelController.get());
}

void GameResultSummaryViewController::Show(std::shared_ptr<GameMatchStatistics> matchStatistics,
                                           std::shared_ptr<GameSessionPlayerResultSummary> playerResultSummary) {
    _matchStatistics = std::move(matchStatistics);
    _playerResultSummary = std::move(playerResultSummary);
    Show();
}

void GameResultSummaryViewController::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    // The session's own summary takes precedence over the one handed to Show(), which remains in
    // use only when there is no session. It is copied, so this view keeps its own.
    if (const GameSession* session = GameSessionManager::currentSession()) {
        _playerResultSummary = std::make_shared<GameSessionPlayerResultSummary>(session->playerResultSummary());
    }
}

void GameResultSummaryViewController::OnViewReady() {
    UIViewController::OnViewReady();
    if (matchStatisticsViewController) matchStatisticsViewController->LoadContent(_matchStatistics.get());
    const GameSession* session = GameSessionManager::currentSession();
    // Those who watched, and everyone in an esport session, have no share to settle, so no
    // transaction is started for them.
    const bool watched = GameSessionManager::GetCurrentSessionEntityType() == GameSessionEntityType::Observer ||
                         (session && session->isEsportMode);
    Start(watched ? PlayViewSequence(false) : ProcessResultSummary());
}

// Also serves as the retry: a transaction that has ended is replaced by a new one, while one still
// processing makes a second call return without effect.
engine::Routine GameResultSummaryViewController::ProcessResultSummary() {
    if (_transaction && _transaction->state() == Transaction::State::Processing) co_return;
    if (stateController) stateController->ChangeState(State::Processing);
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        _transaction = std::make_shared<ServerTransaction_GetGameResultSummary>();
    } else {
        _transaction = std::make_shared<FakeTransaction_ProcessGameResultSummary>(
            _playerResultSummary ? *_playerResultSummary : GameSessionPlayerResultSummary{});
    }
    // The local pointer keeps this transaction alive across the wait, whatever happens to the
    // member meanwhile.
    const std::shared_ptr<Transaction> transaction = _transaction;
    co_await transaction->StartExecute();
    const auto* summary = dynamic_cast<const IGameResultSummaryTransaction*>(transaction.get());
    if (transaction->state() == Transaction::State::Failed) {
        OnProcessResultSummaryFailed();
    } else if (transaction->state() == Transaction::State::Successful && summary) {
        // A reply without rewards is passed on as an empty list, which brings up the empty
        // indicator.
        OnProcessResultSummarySuccessful(summary->playerLevelInfoSnapshot, summary->rewards.value_or(RewardList{}));
    }
}

void GameResultSummaryViewController::OnProcessResultSummarySuccessful(
    const LevelProgressionInfo& playerLevelInfo_Before, const std::vector<std::shared_ptr<RewardEntry>>& rewards) {
    if (stateController) stateController->ChangeState(State::Successful);
    // The transaction holds the level as it was before, and the loaded game data the level as it
    // is now. Without game data both are the same, the gain is zero and the bar stays still.
    const LevelProgressionInfo final = GameDataManager::IsGameDataLoaded()
                                           ? GameDataManager::gameData()->playerProgression().GetLevelProgressionInfo()
                                           : playerLevelInfo_Before;
    if (playerResultSummaryViewController) {
        playerResultSummaryViewController->LoadContent(rewards, playerLevelInfo_Before, final);
    }
    Start(PlayViewSequence(true));
    // Only the server transaction can be followed by further rewards; a match settled locally has
    // its full list already.
    if (dynamic_cast<const ServerTransaction_GetGameResultSummary*>(_transaction.get())) {
        Start(FollowLateRewards(rewards));
    }
}

// Takes the list by value because the routine outlives the caller's reference. Every quarter of a
// second it compares the listener's list with the one on display, by type, quantity and order, and
// on a difference replaces the whole list instead of appending to it.
engine::Routine GameResultSummaryViewController::FollowLateRewards(std::vector<std::shared_ptr<RewardEntry>> shown) {
    const auto same = [](const std::shared_ptr<RewardEntry>& a, const std::shared_ptr<RewardEntry>& b) {
        return a && b && a->rewardType == b->rewardType && a->quantity == b->quantity;
    };
    for (;;) {
        co_await engine::Seconds(0.25f);
        std::vector<std::shared_ptr<RewardEntry>> now = GameMatchRewardNotificationListener::GetRewards();
        if (std::ranges::equal(now, shown, same)) continue;
        shown = std::move(now);
        if (playerResultSummaryViewController) playerResultSummaryViewController->LoadRewards(shown);
    }
}

void GameResultSummaryViewController::OnDestroy() {
    UIViewController::OnDestroy();
    // The listener is reached through static calls and is not tied to this view's lifetime, so it
    // has to be stopped here.
    GameMatchRewardNotificationListener::StopListen();
}

void GameResultSummaryViewController::OnProcessResultSummaryFailed() {
    if (stateController) stateController->ChangeState(State::Failed);
    PromptRetryProcessResultSummary();
}

// Yes starts the settlement again, and any other answer leaves the scene. Without a message box
// there is nobody to ask, so it leaves directly and the player is not stuck on a failed summary.
void GameResultSummaryViewController::PromptRetryProcessResultSummary() {
    const auto onAnswer = [this](MessageBoxResult answer) {
        if (answer == MessageBoxResult::Yes) {
            Start(ProcessResultSummary());
        } else {
            Exit();
        }
    };
    if (message_PromptRetryProcess) {
        message_PromptRetryProcess->Show(onAnswer);
    } else {
        Exit();
    }
}

void GameResultSummaryViewController::Exit() {
    if (mainViewController) mainViewController->Exit();
}

// The table's keys must match the enumerator names of the result state; a state without an entry
// simply gets no title.
void GameResultSummaryViewController::LoadTitle() {
    if (!titlePrefabTable || !_playerResultSummary) return;
    const auto* title =
        titlePrefabTable->TryGetValue<engine::Node>(engine::EnumName(_playerResultSummary->resultState));
    if (!title) return;
    ResetTransform(engine::Instantiate(*title, titleContainer ? titleContainer.get() : &node()));
}

void GameResultSummaryViewController::LoadResultPanel() {
    const GameSession* session = GameSessionManager::currentSession();
    if (!session || !session->gameModeDefinition) return;
    const engine::Node* prefab =
        GameUIResources::LoadGameMatchResultPanelPrefab(session->gameModeDefinition->relativeResultPanelPrefabPath);
    if (!prefab) return;
    engine::Node& panel = engine::Instantiate(*prefab, resultPanelContainer ? resultPanelContainer.get() : &node());
    ResetTransform(panel);
    // Kept for PlayViewSequence(), which waits on it. A prefab without this controller is still
    // placed, but nothing is loaded into it and nothing waits for it.
    _resultPanelController = panel.Get<GameMatchResultPanelController>();
    if (_resultPanelController && _matchStatistics) {
        _resultPanelController->LoadContent(_matchStatistics->matchDuration, &_matchStatistics->orderedTeamPointList);
    }
}

// The mode's panel has to be loaded before its controller is tested, and it must be ready before
// the next view appears, so the two come in one after the other.
engine::Routine GameResultSummaryViewController::PlayViewSequence(bool shouldShowPlayerResultSummary) {
    LoadTitle();
    LoadResultPanel();
    if (_resultPanelController) {
        _resultPanelController->Show();
        co_await _resultPanelController->WaitForReady();
    }
    if (shouldShowPlayerResultSummary) {
        if (playerResultSummaryViewController) playerResultSummaryViewController->Show();
    } else if (matchStatisticsViewController) {
        matchStatisticsViewController->Show();
    }
}

}  // namespace kestrelfall
