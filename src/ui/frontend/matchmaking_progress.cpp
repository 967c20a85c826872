/*
 * Drives a simulated progress bar from the launcher's state and fills the match's seats from the
 * session's roster. On the bar's side, launcher events start, stop or complete a routine that
 * moves the bar a little each frame; the panel holds the only copy of the progress, which the
 * routine reads back before each step. On the seats' side, both session events lead to one full
 * refill, so no seat depends on what an earlier event put there. Subscriptions are dropped on
 * disabling, closing or destruction.
 */
#include "ui/frontend/matchmaking_progress.h"

#include <algorithm>
#include <cmath>

#include "content/resources/game_ui_resources.h"
#include "controls/match_context.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "match/session/game_session_manager.h"
#include "ui/frontend/game_client_launcher_view.h"

namespace kestrelfall {

ENGINE_TYPE(ProgressPanelController, engine::Component) {
    ENGINE_FIELDS(sliderProgress, textPercent);
    type.Method("OnProgressUpdated", &ProgressPanelController::OnProgressUpdated);
}
ENGINE_TYPE(FakeMatchmakingProgressController, engine::Component) {
    ENGINE_FIELDS(gameClientLauncherView, progressPanelController, estimatedMatchmakingDuration, nearCompleteProgress,
                  progressHaltCountdownRange, progressHaltDurationRange);
}
ENGINE_TYPE(MatchPlayerPanelController, UIViewController) {
    ENGINE_FIELDS(textPlayerName, imageCharacter, contentStateController);
}
ENGINE_TYPE(MatchPlayerPanelList::TeamPlayerPanelTableEntry) { ENGINE_FIELDS(team, playerPanelControllers); }
ENGINE_TYPE(MatchPlayerPanelList, engine::Component) { ENGINE_FIELDS(teamPlayerPanelTable); }
ENGINE_TYPE(MatchPlayersViewController, UIViewController) {
    ENGINE_FIELDS(matchPlayerPanelList);
    type.Method("UpdateMatchPlayerPanels", &MatchPlayersViewController::UpdateMatchPlayerPanels);
}

// The bar

void ProgressPanelController::setCurrentProgress(float progress) {
    _currentProgress = std::clamp(progress, 0.0f, 1.0f);
    OnProgressUpdated();
}

void ProgressPanelController::OnProgressUpdated() {
    if (sliderProgress) sliderProgress->setValue(_currentProgress);
    // Rounded to the nearest whole percent, where a plain cast would cut: 0.996 shows as 100, not
    // 99.
    if (textPercent) textPercent->setText(static_cast<int>(std::nearbyint(_currentProgress * 100.0f)));
}

// The simulated progress

void FakeMatchmakingProgressController::OnEnable() {
    if (!gameClientLauncherView) return;
    // Removing first leaves one subscription however often the component is enabled.
    gameClientLauncherView->StateUpdatedEvent.RemoveAll(this);
    gameClientLauncherView->StateUpdatedEvent.Add(this, &FakeMatchmakingProgressController::OnLauncherStateUpdated);
    // The launcher may have reached its state before this subscription, and no event would come
    // for that, so the current state is handled at once.
    OnLauncherStateUpdated();
}

void FakeMatchmakingProgressController::OnDisable() {
    if (gameClientLauncherView) gameClientLauncherView->StateUpdatedEvent.RemoveAll(this);
}

void FakeMatchmakingProgressController::OnLauncherStateUpdated() {
    using State = GameClientLauncherView::State;
    // Shutdown and Error freeze the bar where it stands. States not named here change nothing, and
    // each update that finds Matchmaking starts the bar again from zero.
    switch (gameClientLauncherView->currentState()) {
        case State::Shutdown:
        case State::Error: StopProgressUpdate(); break;
        case State::Connecting: CompleteProgress(); break;
        case State::Matchmaking: StartProgressUpdate(); break;
        default: break;
    }
}

void FakeMatchmakingProgressController::StartProgressUpdate() {
    // The handle tracks one routine, so the old one must stop before it is replaced; otherwise two
    // would move the same bar.
    _progress.Stop();
    _progress = Start(UpdateProgress());
}

void FakeMatchmakingProgressController::CompleteProgress() {
    // A routine still running would find the bar above its ceiling on its next pass and pull it
    // back from 1 to that ceiling.
    _progress.Stop();
    SetProgress(1.0f);
}

void FakeMatchmakingProgressController::SetProgress(float progress) const {
    if (progressPanelController) progressPanelController->setCurrentProgress(progress);
}

float FakeMatchmakingProgressController::Progress() const {
    return progressPanelController ? progressPanelController->currentProgress() : 0.0f;
}

engine::Routine FakeMatchmakingProgressController::UpdateProgress() {
    SetProgress(0.0f);
    const float start = GameTime::time();
    // Starting at zero makes the first pass pause right after its first small step.
    float haltCountdown = 0.0f;
    while (true) {
        const float frame = GameTime::deltaTime();
        const float remaining = estimatedMatchmakingDuration - (GameTime::time() - start);
        const float ceiling = nearCompleteProgress;
        // With 20 s estimated, a ceiling of 0.99 and a frame of 0.1 s, the first step is 0.1 *
        // 0.99 / 20, about 0.005. If 18 s are left after a pause, the same gap gives 0.0055. Once
        // the time is used up, the division is dropped and each frame closes a share of the gap
        // equal to its length, so the bar slows down towards the ceiling.
        float progress = Progress();
        // Closing the gap over the time that is left keeps the bar on time after a pause.
        progress += remaining > 0.0f ? frame * (ceiling - progress) / remaining : frame * (ceiling - progress);
        // A frame as long as the time left, or longer, closes the whole gap or overshoots it, so
        // the value is cut to the ceiling. The routine then ends, and the bar waits there for
        // CompleteProgress.
        if (progress >= ceiling) {
            SetProgress(ceiling);
            co_return;
        }
        SetProgress(progress);
        haltCountdown -= frame;
        if (haltCountdown <= 0.0f) {
            // The countdown stands still during the pause, while the elapsed time above runs on;
            // that is why later steps grow.
            haltCountdown = progressHaltCountdownRange;
            co_await engine::Seconds(progressHaltDurationRange);
        }
        co_await engine::NextFrame();
    }
}

// The seats

void MatchPlayerPanelController::LoadContent(std::optional<MatchPlayerData> playerData) {
    _playerData = std::move(playerData);
    // An empty seat changes only its content state; the name and portrait widgets keep their last
    // values until another player is loaded.
    if (!_playerData) return ChangeContentState(ContentState::Empty);
    ChangeContentState(ContentState::Default);
    if (textPlayerName) textPlayerName->setText(_playerData->displayName);
    if (imageCharacter)
        imageCharacter->sprite = GameUIResources::LoadEntityMatchmakingProfileImage(_playerData->characterId);
}

void MatchPlayerPanelController::ChangeContentState(ContentState state) {
    if (contentStateController) contentStateController->ChangeState(state);
}

void MatchPlayerPanelController::OnViewClosed() {
    if (contentStateController) contentStateController->Close();
    UIViewController::OnViewClosed();
}

// Unset references are left out, so callers can use each pointer unchecked. The pointers are
// borrowed from the table and are meant for immediate use.
std::vector<MatchPlayerPanelController*> MatchPlayerPanelList::GetAllPlayerPanels() const {
    std::vector<MatchPlayerPanelController*> panels;
    for (const TeamPlayerPanelTableEntry& entry : teamPlayerPanelTable) {
        for (const auto& panel : entry.playerPanelControllers) {
            if (panel) panels.push_back(panel.get());
        }
    }
    return panels;
}

void MatchPlayersViewController::OnViewStartShowing() {
    UIViewController::OnViewStartShowing();
    // AddUnique keeps a repeated showing from doubling the refill.
    GameSessionManager::SessionCreatedEvent->AddUnique(this, &MatchPlayersViewController::UpdateMatchPlayerPanels);
    GameSessionManager::SessionUpdatedEvent->AddUnique(this, &MatchPlayersViewController::UpdateMatchPlayerPanels);
}

// The seats can show only once their parent is active, which comes right after the start of the showing.
void MatchPlayersViewController::ActivateView() {
    UIViewController::ActivateView();
    if (matchPlayerPanelList) {
        for (MatchPlayerPanelController* panel : matchPlayerPanelList->GetAllPlayerPanels()) panel->Show();
    }
    // A session may exist before the view subscribes, so the seats are filled once here without
    // waiting for an event.
    UpdateMatchPlayerPanels();
}

void MatchPlayersViewController::OnViewStartClosing() {
    UIViewController::OnViewStartClosing();
    if (!matchPlayerPanelList) return;
    for (MatchPlayerPanelController* panel : matchPlayerPanelList->GetAllPlayerPanels()) panel->Close();
}

void MatchPlayersViewController::OnViewClosed() {
    Unsubscribe();
    if (matchPlayerPanelList) {
        // Seats began to close in OnViewStartClosing; this finishes them before the base class
        // ends the closing of the view itself.
        for (MatchPlayerPanelController* panel : matchPlayerPanelList->GetAllPlayerPanels()) panel->CloseImmediately();
    }
    UIViewController::OnViewClosed();
}

// A view can be destroyed without being closed first, and the session events would then still hold
// a pointer to it.
void MatchPlayersViewController::OnDestroy() { Unsubscribe(); }

void MatchPlayersViewController::Unsubscribe() {
    GameSessionManager::SessionCreatedEvent->RemoveAll(this);
    GameSessionManager::SessionUpdatedEvent->RemoveAll(this);
}

void MatchPlayersViewController::UpdateMatchPlayerPanels() {
    if (!matchPlayerPanelList) return;
    const GameSession* session = GameSessionManager::currentSession();
    // A local copy, because players are struck off as they are seated. With no session it is
    // empty, and so every seat is emptied.
    std::vector<GameSessionPlayer> players = session ? session->players() : std::vector<GameSessionPlayer>();
    for (const auto& entry : matchPlayerPanelList->teamPlayerPanelTable) {
        for (const auto& panel : entry.playerPanelControllers) {
            if (!panel) continue;
            // Each seat takes the first unseated player of its side. With A and C on team 1 and B
            // on team 2, the two seats of entry 1 get A and C, and the first seat of entry 2 gets
            // B. Players beyond the number of seats are not shown.
            const auto player = std::ranges::find_if(players, [&](const GameSessionPlayer& candidate) {
                return GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(candidate.teamId) == entry.team;
            });
            if (player == players.end()) {
                panel->LoadContent(std::nullopt);
                continue;
            }
            panel->LoadContent(MatchPlayerData{player->playerId, player->playerName, player->characterId});
            // Erasing comes last, since it invalidates the iterator from which the seat's data was
            // just copied. Without it the next seat of this side would show the same player.
            players.erase(player);
        }
    }
}

}  // namespace kestrelfall
