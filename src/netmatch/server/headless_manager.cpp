/*
 * Conducts the match by reacting to events of the session, the launcher and the agent client, with
 * routines for the steps that must wait. A confirmed `Startup` starts the launcher, whose created
 * session is reported as `Ready`. Joining clients set off polling for the matched players, and the
 * finished list decides who stays, which teams they get and where bots go. The session then starts
 * and is reported as `Busy`. The results must reach the agent before `Finished` is reported,
 * because that status leads to the exit. Errors from these stages pass through `SetError`.
 */
#include "netmatch/server/headless_manager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/application.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "match/results/game_match_statistics.h"
#include "match/session/game_session_manager.h"
#include "netmatch/server/command_line_handler.h"
#include "netmatch/server/game_server_launcher.h"
#include "netmatch/server/headless_api_call.h"

namespace kestrelfall {
namespace {

namespace log = engine::log;

constexpr const char* kStartFailure = "Game server start failed.";

HeadlessAPICall& agent() { return *engine::Ref(HeadlessAPICall::instance()); }

/// Null unless that token is listed for that very account.
const MatchPlayerInfo* FindEntry(const MatchPlayersListAPIResult& list, std::string_view id, std::string_view token) {
    // The token finds the entry, and the id must then match as text: account 42 matches "42" but
    // not "042".
    const MatchPlayerInfo* entry = list.GetMatchPlayerInfo(token);
    return entry && std::to_string(entry->AccountId) == id ? entry : nullptr;
}

/// Observers are not listed, but one that took a listed player's id would lock that player out.
bool IsImpostor(const MatchPlayersListAPIResult& list, std::string_view id, std::string_view token) {
    // With account 42 listed under token A, id "42" with token B is an impostor, "42" with A is
    // not, and neither is an unlisted "99".
    const auto hasThatId = [&](const MatchPlayerInfo* entry) { return std::to_string(entry->AccountId) == id; };
    return std::ranges::any_of(list.GetAllPlayers(), hasThatId) && !FindEntry(list, id, token);
}

void TurnAway(engine::NetworkConnection& connection) {
    connection.Disconnect(std::make_shared<NetworkPlayerDisconnectToken>(DisconnectReason::InvalidPlayer));
}

}  // namespace

ENGINE_TYPE(HeadlessManager, engine::Component) {
    type.Field("gameSessionInfoToken", &HeadlessManager::gameSessionInfoToken);
    type.Field("esportGameSessionInfoToken", &HeadlessManager::esportGameSessionInfoToken);
    type.Field("matchmakingInfoPollInterval", &HeadlessManager::matchmakingInfoPollInterval);
    type.Field("observersPendingDuration", &HeadlessManager::observersPendingDuration);
}

// Starting up

void HeadlessManager::OnCreate() {
    // Returning before `Subscribe` keeps a duplicate from answering the same events a second time.
    if (!KeepUnlessDuplicate()) return;
    Subscribe();
    ReadSettings();
}

void HeadlessManager::Subscribe() {
    GameSessionManager::SessionReadyToStartEvent->Add(this, [this] { Start(StartSessionWhenGathered()); });
    GameSessionManager::SessionStartedEvent->Add(this, [this] { Start(ReportBusy()); });
    GameSessionManager::SessionEndedEvent->Add(this, [this] { Start(ReportFinished()); });
    GameSessionManager::GameSceneLoadedEvent->Add(this, &HeadlessManager::OnGameSceneLoaded);

    agent().OnSuccessCheckPlayers.Add(this, &HeadlessManager::OnPlayersChecked);
    // Lets the polling loop ask again after a failed request; with the flag left set it would wait
    // for that reply forever.
    agent().OnFailCheckPlayers.Add(this, [this] { _isPendingMatchmakingInfo = false; });
    agent().OnSuccessSendResult.Add(this, [this] { _isMatchResultSent = true; });
    // A failed send is built and sent anew, while `ReportFinished` goes on waiting for the flag.
    agent().OnFailSendResult.Add(this, &HeadlessManager::SendGameMatchResult);

    GameServerLauncher* launcher = GameServerLauncher::instance();
    if (!launcher) return;
    launcher->SessionCreatedEvent.Add(this, [this] { _stateHandler.ChangeStatus(HeadlessStatus::Ready); });
    launcher->ClientPreConnectedEvent.Add(this, &HeadlessManager::TurnAwayIfInvalid);
    launcher->ClientPostConnectedEvent.Add(this, &HeadlessManager::ProcessMatchmakingPlayersVerification);
    // An esport match that gave up waiting tells who came, so that the lobby knows who did not.
    launcher->MatchStartTimeoutEvent.Add(this, [this, launcher] {
        if (isEsportMode) return SetError("Match start timeout.", launcher->playersPresentAtMatchStartTimeout());
        SetError("Match start timeout.");
    });
    // The array ends with this call, but its handlers copy the text pointer, and the literals live
    // as long as the program.
    const std::pair<engine::Event<>*, const char*> failures[] = {
        {&launcher->GameStartTimeoutEvent, "Game start timeout."},
        {&launcher->StartFailedEvent, kStartFailure},
        {&launcher->SessionCreationFailedEvent, "Game server session creation failed."},
        {&launcher->ShutdownBeginEvent, "Game server shutdown begin."},
    };
    for (const auto& [event, text] : failures) event->Add(this, [this, text] { SetError(text); });
}

void HeadlessManager::ReadSettings() {
    using Arguments = CommandLineHandler;
    const auto valueOf = [](std::string_view key) { return Arguments::GetArg({key}).value_or(""); };
    roomName = valueOf(Arguments::kRoomName);
    // The argument wins over the variable. It is not read through `valueOf`, which would hide that
    // it is missing, and the null check is needed because no string can be made from the null that
    // `getenv` returns for an unset variable.
    const char* hiddenPassword = std::getenv(kRoomPasswordVariable);
    roomPassword = Arguments::GetArg({Arguments::kRoomPassword}).value_or(hiddenPassword ? hiddenPassword : "");
    ipAddress = valueOf(Arguments::kAgentAddress);
    if (ipAddress.empty()) ipAddress = "localhost";
    // An empty optional compares as less than any number, so a missing or unreadable value, like
    // "0" or "-1", keeps the interval as it was, while "2.5" sets 2.5 seconds.
    if (const auto seconds = engine::text::ParseFloat(valueOf(Arguments::kPingInterval)); seconds > 0.0f) {
        agent().pingInterval = *seconds;
    }
    isEsportMode = Arguments::HasSwitch(Arguments::kEsportMode);
    if (Arguments::HasSwitch(Arguments::kNoDebugLog)) log::SetPrintedLevel(log::Level::Off);
    if (const char* token = std::getenv(kAgentTokenVariable)) authorizationToken = token;
}

// The order matters. The handler needs its agent before a status can be reported, and
// `OnStatusChanged` must be listening before `Startup` is asked for: in esport mode the
// confirmation comes inside that call, and a later subscriber would miss it and never start the
// launcher.
void HeadlessManager::OnFirstFrame() {
    log::Info("Game Server Version: {}", engine::application::version());
    _stateHandler.Initialize(agent());
    _stateHandler.CurrentStatusChangedEvent.Add(this, &HeadlessManager::OnStatusChanged);
    _stateHandler.ChangeStatus(HeadlessStatus::Startup);
    agent().StartPing();
}

void HeadlessManager::OnStatusChanged(HeadlessStatus status) {
    if (status != HeadlessStatus::Startup) return;
    log::Info("Is Esport Mode: {}", engine::text::ToString(isEsportMode));
    StartServerLauncher(isEsportMode ? esportGameSessionInfoToken : gameSessionInfoToken);
}

// Takes the token by value, so that the room's name, password and mode are written into a copy and
// the configured token stays as it was.
void HeadlessManager::StartServerLauncher(NetworkGameSessionInfoToken token) {
    GameServerLauncher* launcher = GameServerLauncher::instance();
    if (!launcher) return;
    // It would report `Ready` for a match that can never be played.
    if (!engine::ParseEnum<GameModeId>(token.gameModeId) || !engine::ParseEnum<GameMapId>(token.mapId)) {
        log::Warning("There is no mode \"{}\", or no map \"{}\".", token.gameModeId, token.mapId);
        return SetError(kStartFailure);
    }
    try {
        // Both names exist by now; this checks that they go together, and reports a mismatch by
        // throwing.
        GameModeResources::CheckGameModeOnMap(token.gameModeId, token.mapId);
    } catch (const engine::DataError& error) {
        log::Warning("{}", error.what());
        return SetError(kStartFailure);
    }
    token.roomName = roomName;
    token.roomPassword = roomPassword;
    token.isEsportMode = isEsportMode;
    launcher->UpdateNetworkGameSceneSetupToken(std::move(token));
    // Keeps the start in this class's hands: `OnMatchmakingDone` later sets the session's own
    // flag, for a match that is not esport.
    launcher->allowStartSessionWhenReady = false;
    launcher->StartLauncher();
}

// The first final status wins. After "Match start timeout." a following "Game server shutdown
// begin." is logged as information and not sent to the agent, but the session is still told of it.
void HeadlessManager::SetError(const std::string& error, std::optional<std::vector<std::string>> present) {
    // The shutdown at the end of every match comes here too, and is nothing to be alarmed by.
    const bool isNews = _stateHandler.SetError(error, std::move(present));
    log::Write(isNews ? log::Level::Error : log::Level::Info, error);
    if (GameSession* session = GameSessionManager::currentSession()) session->SetError();
}

// Who may play

bool HeadlessManager::isMatchmakingDone() const {
    return _currentMatchmakingInfo && _currentMatchmakingInfo->GetMatchmakingStatus() == MatchmakingStatus::Done;
}

/// Before it has a seat, where it might be the one that starts the session.
void HeadlessManager::TurnAwayIfInvalid(engine::NetworkConnection& connection) const {
    const auto claim = engine::TokenAs<NetworkPlayerConnectionToken>(connection.connectToken);
    // Until the list is complete nobody can be judged here; those who join earlier are checked by
    // `VerifyGameSessionPlayers` when it comes.
    if (!claim || !isMatchmakingDone()) return;
    const MatchPlayersListAPIResult& list = *_currentMatchmakingInfo;
    // Team 0 is the observers' request, refused only for a listed id without its token. A request
    // for another team needs its id and token listed together.
    const bool isValid = claim->requestedTeam() == 0 ? !IsImpostor(list, claim->playerId, claim->token)
                                                     : FindEntry(list, claim->playerId, claim->token) != nullptr;
    if (isValid) return;
    log::Info("Player {} is not on the list.", engine::text::Quoted(claim->playerId));
    TurnAway(connection);
}

// Runs for each client that has connected. Before the list is complete, several arrivals share one
// polling loop; afterwards an arrival has the whole session checked again.
void HeadlessManager::ProcessMatchmakingPlayersVerification() {
    if (isMatchmakingDone()) return VerifyGameSessionPlayers(*_currentMatchmakingInfo);
    if (!_polling) _polling = Start(PollMatchmakingInfo());
}

// Has no end of its own: `OnPlayersChecked` stops it. One request is out at a time, and the
// interval counts from its sending. With 2 seconds and a request at 10, a reply at 10.5 allows the
// next at 12, and a reply at 13 allows it at once.
engine::Routine HeadlessManager::PollMatchmakingInfo() {
    while (true) {
        co_await engine::Until([this] {
            return !_isPendingMatchmakingInfo &&
                   engine::Clock::time() - _lastMatchmakingInfoPollingTime >= matchmakingInfoPollInterval;
        });
        // Set before the call, so that an outcome arriving inside it would not be overwritten.
        _isPendingMatchmakingInfo = true;
        _lastMatchmakingInfoPollingTime = engine::Clock::time();
        agent().CheckPlayers();
    }
}

// A null reply leaves the previous list in place and the loop running. `Processing` stores the
// list but keeps polling; any other status ends the polling before it is acted on.
void HeadlessManager::OnPlayersChecked(const MatchPlayersListAPIResult* matchmakingInfo) {
    _isPendingMatchmakingInfo = false;
    if (!matchmakingInfo) return;
    _currentMatchmakingInfo = *matchmakingInfo;
    const MatchmakingStatus status = matchmakingInfo->GetMatchmakingStatus();
    if (status == MatchmakingStatus::Processing) return;
    _polling.Stop();
    status == MatchmakingStatus::Done ? OnMatchmakingDone() : OnMatchmakingError();
}

// Verification comes first, so that unlisted players are gone and the others have their matched
// teams before bots are added. Bots join only in a team mode outside esport. The flag must be set
// before `TryStartSession`.
void HeadlessManager::OnMatchmakingDone() const {
    VerifyGameSessionPlayers(*_currentMatchmakingInfo);
    GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    if (const auto* mode = session->gameModeDefinition.As<GameModeDefinition_Team>(); mode && !isEsportMode) {
        GameSessionManager::AddBotPlayertoCurrentSession(
            _currentMatchmakingInfo->GetBackfillPlayerTeamIds(mode->teamPlayerAmount));
    }
    session->allowStartSessionWhenReady = !isEsportMode;
    session->TryStartSession();
}

// The error goes first, so that nothing caused by the disconnecting can take its place as the
// reported reason.
void HeadlessManager::OnMatchmakingError() {
    SetError("Matchmaking Error.");
    GameServerLauncher::DisconnectAllClients(DisconnectReason::MatchmakingError, {});
}

void HeadlessManager::VerifyGameSessionPlayers(const MatchPlayersListAPIResult& matchmakingInfo) const {
    GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    // Collected as copies and removed after the loop, since removing players while walking the
    // session's list would disturb the walk.
    std::vector<GameSessionPlayer> invalidPlayers;
    for (const GameSessionPlayer& player : session->players()) {
        if (!VerifyGameSessionPlayer(player, matchmakingInfo)) {
            // The entry is looked up again because a bot passes verification without needing one,
            // and then has no matched team to take.
            invalidPlayers.push_back(player);
        } else if (const auto* entry = FindEntry(matchmakingInfo, player.playerId, player.token);
                   entry && !isEsportMode && session->state() == GameSessionState::Pending) {
            // Once the match is on, its characters keep the teams they started with, and so do the players.
            session->SetPlayerTeam(player.playerId, matchmakingInfo.GetPlayerTeam(*entry));
        }
    }
    for (const GameSessionPlayer& player : invalidPlayers) {
        GameServerLauncher::DisconnectAndRemoveGameSessionPlayer(player, DisconnectReason::InvalidPlayer, {});
    }
    for (const GameSessionObserver& observer : session->observers()) {
        if (observer.connection && IsImpostor(matchmakingInfo, observer.playerId, observer.token)) {
            TurnAway(*observer.connection);
        }
    }
}

bool HeadlessManager::VerifyGameSessionPlayer(const GameSessionPlayer& player,
                                              const MatchPlayersListAPIResult& matchmakingInfo) {
    if (player.playerType == GameSessionPlayerType::Bot) return true;
    const bool isListed = FindEntry(matchmakingInfo, player.playerId, player.token) != nullptr;
    log::Info("Verifying player {}: {}", engine::text::Quoted(player.playerId), isListed ? "listed" : "not listed");
    return isListed;
}

// The match

engine::Routine HeadlessManager::StartSessionWhenGathered() const {
    log::Info("OnGameSessionReadyToStart");
    if (isEsportMode) {
        co_await engine::Seconds(observersPendingDuration);
    } else if (!isMatchmakingDone()) {
        // Not before the list of matched players has come, unless the match has waited as long as it may: until then
        // nobody has been checked, and each player has the team that was free when they came, not the one that they
        // were matched to. A match started then would keep those teams in its characters, and its results would go
        // to the wrong side. An esport player's team is their own.
        log::Info("Waiting for the list of matched players");
        // The launcher is looked up at each check and may be null, in which case only the list
        // ends the wait.
        co_await engine::Until([this] {
            const GameServerLauncher* launcher = GameServerLauncher::instance();
            return isMatchmakingDone() || (launcher && launcher->hasMatchStartTimedOut());
        });
    }
    // The list may have turned somebody away.
    GameSession* session = GameSessionManager::currentSession();
    // The session is fetched after the waits, as it may have changed meanwhile. If it is no longer
    // ready, this routine just ends, and the next ready event starts another.
    if (session && session->CheckIsReadyToStartSession()) session->StartSession();
}

engine::Routine HeadlessManager::ReportBusy() {
    // Else the confirmation of `Ready` would be taken for that of `Busy`.
    co_await engine::While([this] { return _stateHandler.isRequestingStatusUpdate(); });
    _stateHandler.ChangeStatus(HeadlessStatus::Busy);
}

// `AddUnique` keeps a repeated load from doubling the handler. The current state is then handled
// directly, in case the game finished before the subscription.
void HeadlessManager::OnGameSceneLoaded() {
    GameManager* game = GameCore::GameManager();
    if (!game) return;
    game->GameStateChangedEvent.AddUnique(this, &HeadlessManager::OnGameStateChanged);
    OnGameStateChanged(game->gameState());
}

void HeadlessManager::OnGameStateChanged(GameState state) {
    if (state == GameState::Finished) SendGameMatchResult();
}

// Serves both the first send and the retries, reading result, statistics and session afresh. The
// flag is cleared before sending, so that `ReportFinished` waits for this send to succeed.
void HeadlessManager::SendGameMatchResult() {
    const GameManager* game = GameCore::GameManager();
    const GameModeController* mode = game ? game->gameModeController() : nullptr;
    if (!mode || !mode->matchResult()) return;
    _isMatchResultSent = false;
    const auto payloadOf = [&](int team) {
        return CreateMatchTeamResultAPIPayload(team, *mode->matchResult(), mode->matchStatistics().get());
    };
    agent().SendResult(payloadOf(1), payloadOf(2));
}

// Without a session the payload holds the team's result alone. A human without statistics is still
// listed, with zeros: 5 defeats and no entry for deaths give `Kill` 5 and `Death` 0. Two humans
// and a bot give two records.
MatchTeamResultAPIPayload HeadlessManager::CreateMatchTeamResultAPIPayload(int team, const GameMatchResult& matchResult,
                                                                           const GameMatchStatistics* matchStatistics) {
    MatchTeamResultAPIPayload payload{ConvertGameMatchResultState(matchResult.GetTeamResultState(team))};
    const GameSession* session = GameSessionManager::currentSession();
    if (!session) return payload;
    for (const GameSessionPlayer* player : session->GetPlayersOfTeam(team)) {
        if (player->playerType != GameSessionPlayerType::Human) continue;
        const auto* statistics = matchStatistics ? matchStatistics->GetPlayerStatistics(player->playerId) : nullptr;
        using enum GameMatchPlayerStatisticTerm;
        const auto valueOf = [&](GameMatchPlayerStatisticTerm term) {
            const auto* entry = statistics ? statistics->FindStatsEntryOfTerm(term) : nullptr;
            return entry ? entry->value : 0.0f;
        };
        payload.TeamInfo.push_back({.AccountId = player->playerId,
                                    .Kill = valueOf(Defeats),
                                    .ObjectiveKill = valueOf(ContributionDefeats),
                                    .ObjectiveTime = valueOf(ContributionTime),
                                    .Death = valueOf(Deaths)});
    }
    return payload;
}

RoomResultState HeadlessManager::ConvertGameMatchResultState(GameMatchResultState resultState) {
    switch (resultState) {
        case GameMatchResultState::Win: return RoomResultState::Win;
        case GameMatchResultState::Lose: return RoomResultState::Lose;
        case GameMatchResultState::Draw: return RoomResultState::Tie;
        default: return RoomResultState::Undefined;
    }
}

// `Finished` is final: once confirmed, the handler asks to exit and then shuts the network down.
// Reporting it before the results have arrived could cut off their retries.
engine::Routine HeadlessManager::ReportFinished() {
    co_await engine::Until([this] { return _isMatchResultSent; });
    _stateHandler.ChangeStatus(HeadlessStatus::Finished);
}

ENGINE_TYPE(BatchModeObjectDeactivator, engine::Component) {
    type.Field("targetObjects", &BatchModeObjectDeactivator::targetObjects);
}

// Does nothing in a program with a window; entries that refer to no node are skipped.
void BatchModeObjectDeactivator::OnCreate() {
    if (!engine::application::isHeadless()) return;
    for (const auto& target : targetObjects) {
        if (target) target->SetActive(false);
    }
}

}  // namespace kestrelfall
