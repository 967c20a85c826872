/*
 * Gathers the local player's team, result and statistics from the current sessions and stages
 * them. The scene controller fills the result info, moves the local player to the middle of the
 * list and only then hands it to the main view. That one sends observers straight to the summary,
 * while players get a cutscene and a row of posed characters. `ShowResultStateView` brings up the
 * view for the result, and once that is ready, the names and one of the two buttons follow. The
 * scene controller and the main view share one info by pointer, whereas the row of characters
 * works from its own copy.
 */
#include "ui/hud/result/game_result_scene.h"

#include <charconv>

#include "backend/lobby/match_time.h"
#include "backend/sdk/friends.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/core/registry.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "entities/presentation/entity_model.h"
#include "framework/views/game_scene_manager.h"
#include "framework/views/view_controller.h"
#include "match/core/game_scenes.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/result/game_result_summary.h"
#include "ui/menus/entity_preview_panel_controller.h"

namespace kestrelfall {

ENGINE_TYPE(GameResultCutsceneInfo) {
    ENGINE_FIELDS(cutsceneDirector, characterPoseType, defaultCharacterAnimationState);
}
ENGINE_TYPE(PlayerInfoListItem, UIListItem) { ENGINE_FIELDS(textPlayerName); }
ENGINE_TYPE(PlayerInfoListView, UIListView) { ENGINE_FIELDS(viewController); }
ENGINE_TYPE(GameResultPlayersViewController, engine::Component) {
    ENGINE_FIELDS(characterPreviewerContainer, characterPreviewerPrefab, characterPreviewerSpawnDelay,
                  characterPreviewerSpawnInterval, cutsceneInfoLookup);
}
ENGINE_TYPE(GameResultMainViewController, engine::Component) {
    ENGINE_FIELDS(playersViewController, playerInfoListView, resultSummaryViewController, gameResultStateViewLookup,
                  buttonProceed, buttonExit);
    type.Method("Proceed", &GameResultMainViewController::Proceed);
    type.Method("Exit", &GameResultMainViewController::Exit);
    type.Method("ShowResultStateView", &GameResultMainViewController::ShowResultStateView);
}
ENGINE_TYPE(GameResultSceneController, engine::Component) { ENGINE_FIELDS(mainViewController); }

namespace {

// A character without resources or a model counts as 0, and so adds nothing to the width of the
// row.
float DisplayRadiusOf(std::string_view characterId) {
    const GameEntityResourcesInfo* info = GameEntityResources::LoadEntityResourcesInfo(characterId);
    return info && info->modelDefinition ? info->modelDefinition->displayBoundsRadius : 0.0f;
}

}  // namespace

// Keeps only what the result scene can display: the skin and the victory pose. Empty slots and
// items without a definition are passed over, and where several skins or victory poses are
// equipped, the last one wins.
GameResultPlayerInfo::GameResultPlayerInfo(const GameSessionPlayer& sessionPlayer)
    : playerId(sessionPlayer.playerId), displayName(sessionPlayer.playerName), characterId(sessionPlayer.characterId) {
    for (const std::shared_ptr<EquipmentEntry>& equipment : sessionPlayer.equipments) {
        if (!equipment) continue;
        const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(equipment->id);
        if (!definition) continue;
        if (definition->equipmentType == EquipmentType::Skin) {
            characterSkinId = equipment->id;
        } else if (const auto* pose = dynamic_cast<const EquipmentDefinition_Pose*>(definition);
                   pose && pose->poseType == EntityPoseType::Victory) {
            poseIdLookup[EntityPoseType::Victory] = equipment->id;
        }
    }
}

void PlayerInfoListItem::Initialize(const GameResultPlayerInfo& playerInfo) {
    _playerInfo = playerInfo;
    if (textPlayerName) textPlayerName->setText(_playerInfo.displayName);
}

void PlayerInfoListView::Initialize(const std::vector<GameResultPlayerInfo>& playerInfoList) {
    PopulateListItems(static_cast<int>(playerInfoList.size()), true);
    for (int i = 0; i < itemCount(); ++i) {
        if (auto* item = dynamic_cast<PlayerInfoListItem*>(GetItemAt(i))) item->Initialize(playerInfoList[i]);
    }
}

// An empty list or a result without a cutscene of its own leaves the stage as it is: no director
// plays and no character appears.
void GameResultPlayersViewController::Initialize(const GameResultInfo& info) {
    if (info.playerInfoList.empty()) return;
    const GameResultCutsceneInfo* cutscene = cutsceneInfoLookup.Find(info.resultState);
    if (!cutscene) return;
    if (cutscene->cutsceneDirector) {
        cutscene->cutsceneDirector->node().SetActive(true);
        cutscene->cutsceneDirector->Play();
    }
    Start(CreateCharacterPreviewers(info, *cutscene));
}

// Takes both arguments by value, since it goes on over many frames after `Initialize` has
// returned: the copies live in the coroutine, where references could outlast what they point to.
engine::Routine GameResultPlayersViewController::CreateCharacterPreviewers(GameResultInfo info,
                                                                           GameResultCutsceneInfo cutscene) {
    if (characterPreviewerSpawnDelay > 0.0f) co_await engine::Seconds(characterPreviewerSpawnDelay);
    float halfWidth = 0.0f;
    // Each character takes up twice its radius, so the sum of the radii is half of the row. This
    // has to be known before the first one is placed.
    for (const GameResultPlayerInfo& player : info.playerInfoList) halfWidth += DisplayRadiusOf(player.characterId);
    const engine::Vec3 centreOffset{-halfWidth, 0.0f, 0.0f};
    engine::Vec3 cursor{};
    engine::Node* container = characterPreviewerContainer ? characterPreviewerContainer.get() : &node();
    // Walks from the last player to the first, so the first ends up at the greatest x. With radii
    // 1 and 2 in the list, half the width is 3: the second player stands at 2 - 3 = -1, the first
    // at 5 - 3 = 2, and the row reaches from -3 to 3.
    for (auto player = info.playerInfoList.rbegin(); player != info.playerInfoList.rend(); ++player) {
        if (!characterPreviewerPrefab) co_return;
        auto& preview = engine::Instantiate(*characterPreviewerPrefab, container);
        _characterPreviewers.emplace_back(&preview);
        preview.LoadEntity(player->characterId, player->characterSkinId);
        preview.node().setLocalScale(engine::Vec3(1.0f));
        preview.node().setLocalRotation(engine::kNoRotation);
        const float radius = preview.modelDefinition() ? preview.modelDefinition()->displayBoundsRadius : 0.0f;
        // The radius is added once before placing and once after, so that neighbours touch at
        // their bounds instead of overlapping. The row is centred as long as this radius agrees
        // with the one that was summed up above.
        cursor.x += radius;
        preview.node().setLocalPosition(cursor + centreOffset);
        cursor.x += radius;
        PlayPose(preview, *player, cutscene);
        // The characters appear one by one, each starting its pose as it is placed, so the poses
        // are staggered by this interval too.
        co_await engine::Seconds(characterPreviewerSpawnInterval);
    }
}

// Prefers the pose that the player has equipped for the cutscene's type. Where the type is
// `Undefined`, the player has none, or its definition or state name is missing, the cutscene's
// default state is used. If that is empty as well, nothing is played.
void GameResultPlayersViewController::PlayPose(EntityPreviewPanelController& preview,
                                               const GameResultPlayerInfo& player,
                                               const GameResultCutsceneInfo& cutscene) {
    std::string state;
    if (cutscene.characterPoseType != EntityPoseType::Undefined) {
        if (const std::string* poseId = player.poseIdLookup.Find(cutscene.characterPoseType)) {
            const auto* pose = InventoryResources::LoadItemDefinition<EquipmentDefinition_Pose>(*poseId);
            if (pose) state = pose->animatorStateName;
        }
    }
    if (state.empty()) state = cutscene.defaultCharacterAnimationState;
    EntityModel* model = preview.entityModel();
    if (!state.empty() && model && model->animator) model->animator->Play(state);
}

void GameResultMainViewController::OnCreate() {
    if (buttonProceed) {
        // Drops whatever was bound to the button before, so that a click runs only the handler
        // added here.
        buttonProceed->onClick = {};
        buttonProceed->onClick.Add(this, &GameResultMainViewController::Proceed);
    }
    if (buttonExit) {
        buttonExit->onClick = {};
        buttonExit->onClick.Add(this, &GameResultMainViewController::Exit);
    }
}

void GameResultMainViewController::Initialize(std::shared_ptr<GameResultInfo> info,
                                              std::shared_ptr<GameSessionPlayerResultSummary> summary,
                                              std::shared_ptr<GameMatchStatistics> statistics) {
    // These must be stored before the switch, as `Proceed` reads the statistics and the summary
    // from the members.
    _gameResultInfo = std::move(info);
    _playerResultSummary = std::move(summary);
    _matchStatistics = std::move(statistics);
    switch (GameSessionManager::GetCurrentSessionEntityType()) {
        case GameSessionEntityType::Observer: return Proceed();
        case GameSessionEntityType::Player:
            if (playersViewController && _gameResultInfo) playersViewController->Initialize(*_gameResultInfo);
            return;
        case GameSessionEntityType::Undefined: return;
    }
}

void GameResultMainViewController::Proceed() {
    if (resultSummaryViewController) resultSummaryViewController->Show(_matchStatistics, _playerResultSummary);
}

void GameResultMainViewController::Exit() {
    // An action that returns true has taken over the exit, and the scene isn't changed here.
    if (preExitAction && preExitAction()) return;
    GameSceneManager::GoToScene(GameScenes::DefaultStartSceneIndex(), false);
}

void GameResultMainViewController::ShowResultStateView() {
    if (!_gameResultInfo) return;
    const engine::Ref<ViewController>* view = gameResultStateViewLookup.Find(_gameResultInfo->resultState);
    if (!view || !*view) return;
    // Unhooks from the view shown last, so that showing the same one again leaves one registration
    // and not two, and an earlier view can no longer trigger the step that follows.
    if (_shownStateView)
        _shownStateView->ViewReadyEvent.Remove(this, &GameResultMainViewController::OnResultStateViewReady);
    _shownStateView = *view;
    _shownStateView->ViewReadyEvent.Add(this, &GameResultMainViewController::OnResultStateViewReady);
    _shownStateView->Show();
}

// Exactly one of the two buttons is switched on, where both exist: proceed for a completed
// summary, exit otherwise. A missing summary counts as not completed, so the player can still
// leave.
void GameResultMainViewController::OnResultStateViewReady() {
    if (playerInfoListView && _gameResultInfo) {
        playerInfoListView->Initialize(_gameResultInfo->playerInfoList);
        if (playerInfoListView->viewController) playerInfoListView->viewController->Show();
    }
    const bool canProceed = _playerResultSummary && _playerResultSummary->IsCompleted();
    if (buttonProceed) buttonProceed->node().SetActive(canProceed);
    if (buttonExit) buttonExit->node().SetActive(!canProceed);
}

// The order matters: sorting needs the filled list, the main view copies the list for its previews
// and so must get it sorted, and the analytics rely on the index that sorting has updated.
void GameResultSceneController::OnFirstFrame() {
    Initialize();
    SortGameResultPlayerInfoList();
    if (mainViewController) mainViewController->Initialize(_gameResultInfo, _playerResultSummary, _matchStatistics);
    SendPlayerMatchResultAnalytics();
}

// Without a player session or a game session all three results stay null, which the later steps
// check for. If the local player isn't in the session, the result state is still set, but the list
// stays empty.
void GameResultSceneController::Initialize() {
    const PlayerSession* playerSession = PlayerSessionManager::currentSession();
    const GameSession* session = GameSessionManager::currentSession();
    if (!playerSession || !session) return;
    _playerResultSummary = std::make_shared<GameSessionPlayerResultSummary>(session->playerResultSummary());
    _matchStatistics = session->matchStatistics();
    _gameResultInfo = std::make_shared<GameResultInfo>();
    _gameResultInfo->resultState = _playerResultSummary->resultState;

    const GameSessionPlayer* local = session->GetPlayer(playerSession->playerId);
    if (!local) return;
    for (const GameSessionPlayer& player : session->players()) {
        // Only the local player's own team is listed, the local player included.
        if (player.teamId != local->teamId) continue;
        _gameResultInfo->playerInfoList.emplace_back(player);
        if (player.playerId == local->playerId) continue;
        int id = 0;
        const char* end = player.playerId.data() + player.playerId.size();
        // The whole id must be a number that fits an int. "42" is added as 42, while "42a" stops
        // at the letter, short of the end, and is skipped, as are an empty id and one that
        // overflows.
        if (const auto parsed = std::from_chars(player.playerId.data(), end, id);
            parsed.ec == std::errc() && parsed.ptr == end) {
            Friend::AddRecentPlayerId(id);
        }
    }
    for (int i = 0; i < static_cast<int>(_gameResultInfo->playerInfoList.size()); ++i) {
        if (_gameResultInfo->playerInfoList[i].playerId == local->playerId) {
            _gameResultInfo->currentPlayerIndex = i;
            break;
        }
    }
}

// Moves the local player to index count / 2 and leaves the others in their order. With four
// players and the local one first, L A B C becomes A B L C, and the index goes from 0 to 2. Fewer
// than three have no middle, so they stay as they are.
void GameResultSceneController::SortGameResultPlayerInfoList() {
    if (!_gameResultInfo) return;
    auto& players = _gameResultInfo->playerInfoList;
    const int count = static_cast<int>(players.size());
    const int local = _gameResultInfo->currentPlayerIndex;
    if (count < 3 || local < 0 || local >= count) return;
    // Has to be moved out before the erase, which destroys the element. The list is then one
    // shorter, but count / 2 is still a valid place to insert at.
    GameResultPlayerInfo moved = std::move(players[local]);
    players.erase(players.begin() + local);
    players.insert(players.begin() + count / 2, std::move(moved));
    _gameResultInfo->currentPlayerIndex = count / 2;
}

void GameResultSceneController::SendPlayerMatchResultAnalytics() {
    if (!_gameResultInfo) return;
    const int local = _gameResultInfo->currentPlayerIndex;
    // Also covers an empty list, for which no index is in range.
    if (local < 0 || local >= static_cast<int>(_gameResultInfo->playerInfoList.size())) return;
    const GameSession* session = GameSessionManager::currentSession();
    if (!session || !session->gameModeDefinition) return;
    AnalyticsManager::SendPlayerMatchResult(_gameResultInfo->playerInfoList[local].characterId,
                                            _gameResultInfo->resultState, session->gameModeDefinition->gameModeId);
}

}  // namespace kestrelfall
