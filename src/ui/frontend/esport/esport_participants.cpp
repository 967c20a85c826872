/*
 * Shows who is in an esport lobby, whether they are ready and whether they are connected. A row is
 * painted once by SetRow and then follows the lobby's events by player id, without help from its
 * list. The team column fills its list from the state EsportLobbyManager holds and keeps it
 * current through events; the full panel rebuilds its list from a GetLobbyInfo reply or the held
 * copy. The status monitor requests the same info at an interval and passes it to
 * EsportLobbyManager.
 */
#include "ui/frontend/esport/esport_participants.h"

#include <vector>

#include "backend/lobby/esport_lobby.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/player_profile_ui_resources.h"

namespace kestrelfall {
namespace {

constexpr std::string_view kReady = "Ready";
constexpr std::string_view kNotReady = "Not Ready";

void DestroyChildren(engine::Node* parent) {
    if (!parent) return;
    for (engine::Node& child : parent->children()) child.Destroy();
}

// Returns null without a prefab or parent, so callers check the row before SetRow. Activating the
// copy lets an inactive node serve as the prefab.
ParticipantRowController* AddRow(const engine::Ref<engine::Node>& prefab, const engine::Ref<engine::Node>& parent) {
    if (!prefab || !parent) return nullptr;
    engine::Node& row = engine::Instantiate(*prefab, parent.get());
    row.SetActive(true);
    return row.Get<ParticipantRowController>();
}

}  // namespace

ENGINE_TYPE(ParticipantRowController, engine::Component) {
    ENGINE_FIELDS(indexText, playerName, playerStatus, kickButton, profileImage, offlineIndicator);
    type.Method("OnKick", &ParticipantRowController::OnKick);
}

ENGINE_TYPE(EsportLobbyTeamViewController, UIViewController) {
    ENGINE_FIELDS(teamNameText, scoreText, memberRowPrefab, memberListParent, team);
}

ENGINE_TYPE(ParticipantsPanelController, UIViewController) {
    using Self = ParticipantsPanelController;
    ENGINE_FIELDS(gmRowPrefab, observerRowPrefab, playerRowPrefab, teamTextRowPrefab, rowListParent);
    type.Method("OnClickRefresh", &Self::OnClickRefresh);
    type.Method("SetupView", &Self::SetupView);
}

ENGINE_TYPE(EsportLobbyPlayerConnectionStatusMonitor, engine::Component) {
    using Self = EsportLobbyPlayerConnectionStatusMonitor;
    ENGINE_FIELDS(pingInterval, startPingOnEnable);
    type.Method("StartPingConnectionStatus", &Self::StartPingConnectionStatus);
    type.Method("StopPingConnectionStatus", &Self::StopPingConnectionStatus);
}

// A row

void ParticipantRowController::SetRow(int index, int playerId, const std::string& displayName, bool canKick,
                                      const std::string& avatarId, bool isReady, bool updateIndex, bool isOnline) {
    // An index of -1 hides the number. Such a row must also pass updateIndex false, or OnFrame
    // would soon number it by its place among its siblings.
    SetIndex(index);
    _playerId = playerId;
    _canKick = canKick;
    if (playerName) playerName->setText(displayName);
    if (kickButton) kickButton->node().SetActive(canKick);
    SetStatus(isReady);
    if (!engine::text::Trim(avatarId).empty() && profileImage) {
        if (engine::Sprite* icon = PlayerProfileUIResources::LoadProfielIcon(avatarId, true)) {
            profileImage->sprite = icon;
            profileImage->node().SetActive(true);
        }
    }
    _updateIndex = updateIndex;
    if (offlineIndicator) offlineIndicator->SetActive(!isOnline);

    // AddUnique lets SetRow run again on the same row without subscribing twice. The handlers
    // compare with _playerId, so they follow whichever player the row now shows.
    EsportLobbyManager::OnPlayerReadyEvent().AddUnique(this, &ParticipantRowController::OnPlayerReady);
    EsportLobbyManager::OnLobbyLeaveEvent().AddUnique(this, &ParticipantRowController::OnPlayerGone);
    EsportLobbyManager::OnPlayerKickEvent().AddUnique(this, &ParticipantRowController::OnPlayerGone);
    EsportLobbyManager::OnLobbyPlayerConnectionStatusChangedEvent().AddUnique(
        this, &ParticipantRowController::OnConnectionStatusChanged);
}

void ParticipantRowController::SetIndex(int index) {
    _index = index;
    if (!indexText) return;
    indexText->node().SetActive(index >= 0);
    if (index >= 0) indexText->setText(std::to_string(index + 1));
}

void ParticipantRowController::SetStatus(bool isReady) {
    if (playerStatus) playerStatus->setText(std::string(isReady ? kReady : kNotReady));
}

void ParticipantRowController::OnFrame() {
    // Closes gaps in the numbering: when the first of three rows goes, the second moves from
    // sibling 1 to 0 and its label from "2" to "1". Other nodes under the same parent would be
    // counted too.
    if (_updateIndex && node().parent() && node().siblingIndex() != _index) SetIndex(node().siblingIndex());
}

void ParticipantRowController::OnPlayerReady(int playerId, bool isReady) {
    if (playerId == _playerId) SetStatus(isReady);
}

void ParticipantRowController::OnPlayerGone(int playerId) {
    // A row in a hidden list stays for now: the team column removes it through rowLookups, and the
    // panel clears its list at the next display.
    if (playerId == _playerId && node().activeInHierarchy()) node().Destroy();
}

void ParticipantRowController::OnConnectionStatusChanged(const ELobbyPlayer& player) {
    if (player.Id == _playerId && offlineIndicator) offlineIndicator->SetActive(!player.IsOnline);
}

void ParticipantRowController::OnKick() {
    const std::string name = playerName ? playerName->text() : std::string();
    // The dialog's answer and the backend's reply both come later, when the row may already be
    // gone, so each callback checks this reference before using the row.
    const engine::Ref self(this);
    MessageBoxComponent::messageBox().Show(
        "Kick Player", engine::text::Format("Are you sure you want to kick {0} from this lobby?", name),
        MessageBoxButtons::YesNo, [self](MessageBoxResult result) {
            if (!self || result != MessageBoxResult::Yes) return;
            EsportAPI::KickPlayer(self->_playerId, [self](const VorqResponse&) {
                if (self) self->node().Destroy();
            });
        });
}

void ParticipantRowController::OnDestroy() {
    EsportLobbyManager::OnPlayerReadyEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyLeaveEvent().RemoveAll(this);
    EsportLobbyManager::OnPlayerKickEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyPlayerConnectionStatusChangedEvent().RemoveAll(this);
}

// A team's column

void EsportLobbyTeamViewController::Initialize() {
    // The subscriptions come before the first InitDisplay, so a player who joins while the column
    // is being filled still gets a row through OnLobbyPlayerDataEvent.
    UIViewController::Initialize();
    EsportLobbyManager::OnLobbyPlayerDataEvent().AddUnique(this, &EsportLobbyTeamViewController::AddPlayer);
    EsportLobbyManager::OnLobbyLeaveEvent().AddUnique(this, &EsportLobbyTeamViewController::OnLobbyPlayerLeave);
    EsportLobbyManager::OnPlayerKickEvent().AddUnique(this, &EsportLobbyTeamViewController::OnLobbyPlayerLeave);
    EsportLobbyManager::OnLobbyCloseEvent().AddUnique(this, &EsportLobbyTeamViewController::ResetView);
    EsportLobbyManager::OnELobbyUpdatedEvent().AddUnique(this, &EsportLobbyTeamViewController::OnLobbyUpdatedText);
    EsportLobbyManager::LobbyUpdatedEvent().AddUnique(this, &EsportLobbyTeamViewController::OnLobbyUpdated);
    ViewStartShowingEvent.AddUnique(this, &EsportLobbyTeamViewController::InitDisplay);
    InitDisplay();
}

void EsportLobbyTeamViewController::OnEnable() {
    UIViewController::OnEnable();
    // Before Initialize there are no subscriptions yet; Initialize makes them and then fills the
    // column itself.
    if (isInitialized()) InitDisplay();
}

void EsportLobbyTeamViewController::OnDestroy() {
    EsportLobbyManager::OnLobbyPlayerDataEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyLeaveEvent().RemoveAll(this);
    EsportLobbyManager::OnPlayerKickEvent().RemoveAll(this);
    EsportLobbyManager::OnLobbyCloseEvent().RemoveAll(this);
    EsportLobbyManager::OnELobbyUpdatedEvent().RemoveAll(this);
    EsportLobbyManager::LobbyUpdatedEvent().RemoveAll(this);
}

void EsportLobbyTeamViewController::InitDisplay() {
    if (node().activeInHierarchy()) Start(InitDisplayRoutine());
}

// Clears the column, then refills it a frame later from the manager's current state. Players added
// by an event during that frame, or by an overlapping run, are already in rowLookups, so AddPlayer
// skips them and nobody is listed twice.
engine::Routine EsportLobbyTeamViewController::InitDisplayRoutine() {
    ResetView();
    co_await engine::NextFrame();
    OnLobbyUpdated(EsportLobbyManager::lobbyName(), EsportLobbyManager::scores());
    // The loop walks a copy of the list, so it holds even if the joined players change while rows
    // are being added.
    if (const auto* players = EsportLobbyManager::GetJoinedPlayers())
        for (const std::shared_ptr<ELobbyPlayer>& player : std::vector(*players)) AddPlayer(*player);
}

// Both must be cleared together: an id left in rowLookups without its row would make AddPlayer
// pass over that player.
void EsportLobbyTeamViewController::ResetView() {
    rowLookups.clear();
    DestroyChildren(memberListParent.get());
}

void EsportLobbyTeamViewController::AddPlayer(const ELobbyPlayer& player) {
    if (player.Type != team || rowLookups.contains(player.Id)) return;
    ParticipantRowController* row = AddRow(memberRowPrefab, memberListParent);
    if (!row) return;
    rowLookups[player.Id] = row;
    // The entry is already stored, so size minus one is this row's index: the third player gets 3
    // - 1 = 2 and shows "3". From then on OnFrame keeps the number right, as updateIndex is true.
    row->SetRow(static_cast<int>(rowLookups.size()) - 1, player.Id, player.DisplayName, EsportAPI::isLoggedInAsGM(), "",
                player.IsReady(), true, player.IsOnline);
}

void EsportLobbyTeamViewController::OnLobbyPlayerLeave(int playerId) {
    const auto found = rowLookups.find(playerId);
    if (found == rowLookups.end()) return;
    // The row hears the same events and may have destroyed itself first, hence the check. The
    // entry is erased either way, so a player who returns can get a new row.
    if (found->second) found->second->node().Destroy();
    rowLookups.erase(found);
}

void EsportLobbyTeamViewController::OnLobbyUpdated(const ELobbyName& name, const ELobbyScores& scores) {
    const bool isTeamA = team == TeamAKey;
    if (!isTeamA && team != TeamBKey) return;
    if (teamNameText) teamNameText->setText("Team " + (isTeamA ? name.Name_TeamA : name.Name_TeamB));
    if (scoreText) scoreText->setText(std::to_string(isTeamA ? scores.Score_TeamA : scores.Score_TeamB));
}

void EsportLobbyTeamViewController::OnLobbyUpdatedText(const std::string& name, const std::string& scores) {
    OnLobbyUpdated(ELobbyName(name), ELobbyScores(scores));
}

// Everyone

void ParticipantsPanelController::OnCreate() {
    UIViewController::OnCreate();
    ViewStartShowingEvent.AddUnique(this, &ParticipantsPanelController::OnClickRefresh);
}

void ParticipantsPanelController::OnClickRefresh() {
    const engine::Ref self(this);
    EsportAPI::GetLobbyInfo([self](const EsportLobbyFullInfoResponse& info) {
        if (self && self->node().activeInHierarchy()) self->Start(self->DisplayPage(info));
    });
}

void ParticipantsPanelController::SetupView() {
    if (const EsportLobbyFullInfoResponse* info = EsportLobbyManager::lobbyFullInfo()) Start(DisplayPage(*info));
}

// Takes info by value because the body goes on after the wait, when the reply it was started from
// may be gone; a reference parameter could dangle.
engine::Routine ParticipantsPanelController::DisplayPage(EsportLobbyFullInfoResponse info) {
    DestroyChildren(rowListParent.get());
    co_await engine::EndOfFrame();
    const bool canKick = EsportAPI::isLoggedInAsGM();
    // A negative id means there is no marshal to show. The marshal's row can't be kicked and
    // starts as ready and online.
    if (info.GameMarshall.Id >= 0) {
        if (ParticipantRowController* row = AddRow(gmRowPrefab, rowListParent))
            row->SetRow(-1, info.GameMarshall.Id, "GM", false, "", true, false, true);
    }
    const auto addAll = [&](const engine::Ref<engine::Node>& prefab,
                            const std::vector<EsportLobbyPlayerResponse>& members) {
        for (const EsportLobbyPlayerResponse& member : members) {
            if (ParticipantRowController* row = AddRow(prefab, rowListParent))
                row->SetRow(-1, member.Id, member.DisplayName, canKick, "", member.isReady(), false, member.IsOnline);
        }
    };
    const auto heading = [&](std::string_view text) {
        if (!teamTextRowPrefab || !rowListParent) return;
        engine::Node& row = engine::Instantiate(*teamTextRowPrefab, rowListParent.get());
        row.SetActive(true);
        if (auto* label = row.GetInChildren<engine::Text>()) label->setText(std::string(text));
    };
    addAll(observerRowPrefab, info.Observers);
    heading("Team A");
    addAll(playerRowPrefab, info.TeamA);
    heading("Team B");
    addAll(playerRowPrefab, info.TeamB);
}

// Presence

void EsportLobbyPlayerConnectionStatusMonitor::OnEnable() {
    if (startPingOnEnable) StartPingConnectionStatus();
}

void EsportLobbyPlayerConnectionStatusMonitor::StartPingConnectionStatus() {
    // Stops a running loop first, so a second call doesn't leave two loops sending requests side
    // by side.
    StopPingConnectionStatus();
    if (node().activeInHierarchy()) _routine = Start(PingConnectionStatus());
}

void EsportLobbyPlayerConnectionStatusMonitor::StopPingConnectionStatus() { _routine.Stop(); }

// Asks at once, then after each interval. The wait rereads _nextPingTime, which a reply pushes
// back: with an interval of 60, a request at 10 sets 70, and a reply at 12 moves it to 72. If no
// reply comes, the next request still goes out at 70.
engine::Routine EsportLobbyPlayerConnectionStatusMonitor::PingConnectionStatus() {
    const engine::Ref self(this);
    for (;;) {
        EsportAPI::GetLobbyInfo([self](const EsportLobbyFullInfoResponse& info) {
            if (self) self->OnLoadLobbyStateSuccess(info);
        });
        _nextPingTime = engine::Clock::time() + pingInterval;
        co_await engine::Until([this] { return engine::Clock::time() >= _nextPingTime; });
    }
}

void EsportLobbyPlayerConnectionStatusMonitor::OnLoadLobbyStateSuccess(const EsportLobbyFullInfoResponse& info) {
    EsportLobbyManager::UpdatePlayersConnectionStatus(info);
    _nextPingTime = engine::Clock::time() + pingInterval;
}

}  // namespace kestrelfall
