#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/platform/interstitial_ads.h"
#include "content/playerdata/game_match_result_state.h"
#include "content/resources/entity_model_definition.h"
#include "engine/core/ordered_map.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "match/results/game_match_result.h"
#include "match/results/game_match_statistics.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace kestrelfall {

struct GameSessionPlayer;
class EntityPreviewPanelController;
class GameResultSummaryViewController;
class ViewController;

/// A teammate as the result scene shows them: in their skin, striking their victory pose.
struct GameResultPlayerInfo {
    using PoseIdLookup = engine::OrderedMap<EntityPoseType, std::string>;

    std::string playerId;
    std::string displayName;
    std::string characterId;
    std::string characterSkinId;  ///< Empty for the default skin.
    PoseIdLookup poseIdLookup;

    GameResultPlayerInfo() = default;
    explicit GameResultPlayerInfo(const GameSessionPlayer& sessionPlayer);
};

struct GameResultInfo {
    GameMatchResultState resultState = GameMatchResultState::Undefined;
    std::vector<GameResultPlayerInfo> playerInfoList;  ///< The local player's team.
    int currentPlayerIndex = -1;                       ///< -1 when the local user watched.
};

struct GameResultCutsceneInfo {
    engine::Ref<engine::TimelinePlayer> cutsceneDirector;  ///< May be absent.
    EntityPoseType characterPoseType = EntityPoseType::Undefined;
    std::string defaultCharacterAnimationState;  ///< For a character without a pose of that type.
};

class PlayerInfoListItem : public UIListItem {
public:
    engine::Ref<engine::Text> textPlayerName;

    const GameResultPlayerInfo& playerInfo() const { return _playerInfo; }
    void Initialize(const GameResultPlayerInfo& playerInfo);

private:
    GameResultPlayerInfo _playerInfo;
};

class PlayerInfoListView : public UIListView {
public:
    engine::Ref<ViewController> viewController;

    void Initialize(const std::vector<GameResultPlayerInfo>& playerInfoList);
};

/// The team in 3D, side by side and centred, each in the pose that the result calls for.
class GameResultPlayersViewController : public engine::Component {
public:
    using CutsceneInfoLookup = engine::OrderedMap<GameMatchResultState, GameResultCutsceneInfo>;

    engine::Ref<engine::Node> characterPreviewerContainer;
    engine::Ref<EntityPreviewPanelController> characterPreviewerPrefab;
    float characterPreviewerSpawnDelay = 0.0f;     ///< Seconds.
    float characterPreviewerSpawnInterval = 0.0f;  ///< Seconds.
    CutsceneInfoLookup cutsceneInfoLookup;

    const std::vector<engine::Ref<EntityPreviewPanelController>>& characterPreviewers() const {
        return _characterPreviewers;
    }

    void Initialize(const GameResultInfo& info);

private:
    engine::Routine CreateCharacterPreviewers(GameResultInfo info, GameResultCutsceneInfo cutscene);
    static void PlayPose(EntityPreviewPanelController& preview, const GameResultPlayerInfo& player,
                         const GameResultCutsceneInfo& cutscene);

    std::vector<engine::Ref<EntityPreviewPanelController>> _characterPreviewers;
};

/// The first view of the result scene: the team, its names, and the way on to the summary or out.
class GameResultMainViewController : public engine::Component, public PreExitView {
public:
    using GameResultStateViewLookup = engine::OrderedMap<GameMatchResultState, engine::Ref<ViewController>>;

    engine::Ref<GameResultPlayersViewController> playersViewController;
    engine::Ref<PlayerInfoListView> playerInfoListView;
    engine::Ref<GameResultSummaryViewController> resultSummaryViewController;
    GameResultStateViewLookup gameResultStateViewLookup;
    engine::Ref<engine::Button> buttonProceed;
    engine::Ref<engine::Button> buttonExit;
    /// Returns true when it takes over the exit, and calls `Exit` itself later (an advert between matches).
    std::function<bool()> preExitAction;

    const std::shared_ptr<GameResultInfo>& gameResultInfo() const { return _gameResultInfo; }
    const std::shared_ptr<GameSessionPlayerResultSummary>& playerResultSummary() const { return _playerResultSummary; }
    const std::shared_ptr<GameMatchStatistics>& matchStatistics() const { return _matchStatistics; }

    void OnCreate() override;

    void Initialize(std::shared_ptr<GameResultInfo> info, std::shared_ptr<GameSessionPlayerResultSummary> summary,
                    std::shared_ptr<GameMatchStatistics> statistics);
    void Proceed();
    void Exit() override;
    void SetPreExitAction(std::function<bool()> action) override { preExitAction = std::move(action); }
    /// Bound in the scene, when the team has taken its place.
    void ShowResultStateView();

private:
    void OnResultStateViewReady();

    std::shared_ptr<GameResultInfo> _gameResultInfo;
    std::shared_ptr<GameSessionPlayerResultSummary> _playerResultSummary;
    std::shared_ptr<GameMatchStatistics> _matchStatistics;
    engine::Ref<ViewController> _shownStateView;
};

/// Builds the result from the session that the match left behind, and hands it to the main view.
class GameResultSceneController : public engine::Component {
public:
    engine::Ref<GameResultMainViewController> mainViewController;

    const std::shared_ptr<GameResultInfo>& gameResultInfo() const { return _gameResultInfo; }

    void OnFirstFrame() override;

    void Initialize();
    void SortGameResultPlayerInfoList();
    void SendPlayerMatchResultAnalytics();

private:
    std::shared_ptr<GameResultInfo> _gameResultInfo;
    std::shared_ptr<GameSessionPlayerResultSummary> _playerResultSummary;
    std::shared_ptr<GameMatchStatistics> _matchStatistics;
};

}  // namespace kestrelfall
