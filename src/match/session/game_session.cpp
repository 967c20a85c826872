/*
 * Keeps the roster of one match and moves the session from Pending through Started to Ended, with
 * Error as a dead end. A connection is judged by ProcessConnectRequest, then seated by
 * ProcessConnection through TrySeat, which judges again and either puts it back into the seat that
 * its id already has or adds a new player or observer. AddPlayer may start the session; a
 * disconnection or the game's finish may end it. Before the start a disconnection frees the
 * player's seat, afterwards the seat stays with an empty connection.
 */
#include "match/session/game_session.h"

#include <algorithm>

#include "content/resources/character_id.h"
#include "engine/net/connection.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"

namespace kestrelfall {
namespace {

using Connection = engine::NetworkConnection;

// These serve players and observers alike, and are as constant as the list that they are given.

auto* FindById(auto& members, std::string_view id) {
    const auto found = std::ranges::find_if(members, [&](const auto& member) { return member.playerId == id; });
    return found == members.end() ? nullptr : &*found;
}

// A seat kept after a drop holds no connection, so without the null test a search for null would
// find that seat.
auto* FindByConnection(auto& members, const Connection* connection) {
    const auto found =
        std::ranges::find_if(members, [&](const auto& member) { return member.connection == connection; });
    return !connection || found == members.end() ? nullptr : &*found;
}

// The id may be a view of the member's own playerId, as it is when ProcessDisconnection calls, so
// it must not be read after the erase.
bool RemoveById(auto& members, std::string_view id) {
    const auto* member = FindById(members, id);
    if (member) members.erase(members.begin() + (member - members.data()));
    return member != nullptr;
}

// An empty answer means that the claim holds. A seat in use is refused before the token is
// compared, so even the right token cannot take over a live connection.
Refusal CheckClaim(const auto& member, bool canBeClaimed, const NetworkPlayerConnectionToken& token) {
    if (member.hasConnection()) return ConnectionRefusedReason::DuplicateEntity;
    if (!canBeClaimed || member.token != token.token) return ConnectionRefusedReason::AuthenticationFailure;
    return std::nullopt;
}

// False while there is no game manager, so neither admission nor the session's end takes a missing
// game for a finished one.
bool IsGameFinished() {
    const GameManager* manager = GameCore::GameManager();
    return manager && manager->gameState() == GameState::Finished;
}

}  // namespace

GameSession::GameSession(std::string_view gameModeId, std::string roomName, std::string roomPassword,
                         bool allowStartSessionWhenReady, bool isEsportMode)
    : gameModeDefinition(GameModeResources::LoadGameModeDefinition(gameModeId)),
      roomName(std::move(roomName)),
      roomPassword(std::move(roomPassword)),
      allowStartSessionWhenReady(allowStartSessionWhenReady),
      isEsportMode(isEsportMode) {}

// Zero without a definition, which makes IsRequiredPlayerCountReached true even for an empty
// roster.
int GameSession::GetRequiredPlayerCount() const {
    return gameModeDefinition ? gameModeDefinition->GetRequiredPlayerCount() : 0;
}

const GameSessionPlayer* GameSession::GetPlayer(std::string_view playerId) const {
    return FindById(_players, playerId);
}

const GameSessionPlayer* GameSession::GetPlayer(const Connection* connection) const {
    return FindByConnection(_players, connection);
}

const GameSessionObserver* GameSession::GetObserver(std::string_view observerId) const {
    return FindById(_observers, observerId);
}

const GameSessionObserver* GameSession::GetObserver(const Connection* connection) const {
    return FindByConnection(_observers, connection);
}

int GameSession::GetPlayerIndex(std::string_view playerId) const {
    const GameSessionPlayer* player = GetPlayer(playerId);
    // The subtraction gives the index because GetPlayer points into _players itself, not at a
    // copy.
    return player ? static_cast<int>(player - _players.data()) : -1;
}

const GameSessionPlayer* GameSession::GetPlayerAt(int index) const {
    return index >= 0 && index < playerCount() ? &_players[index] : nullptr;
}

std::vector<const GameSessionPlayer*> GameSession::GetPlayersOfTeam(int teamId) const {
    std::vector<const GameSessionPlayer*> team;
    for (const GameSessionPlayer& player : _players) {
        if (player.teamId == teamId) team.push_back(&player);
    }
    return team;
}

GameSessionEntityType GameSession::GetSessionEntityType(std::string_view id) const {
    return GetPlayer(id) ? GameSessionEntityType::Player : GameSessionEntityType::Observer;
}

bool GameSession::AddPlayer(GameSessionPlayer player) {
    // Bots take up seats as people do. With 4 seats and 4 players, 4 >= 4 refuses a fifth.
    if (!gameModeDefinition || playerCount() >= gameModeDefinition->GetSeatCount()) return false;
    if (GetPlayer(player.playerId)) return false;
    _players.push_back(std::move(player));
    // The player is already in the list here, and the start is tried last, so listeners hear of
    // the player before they hear of the start.
    SessionPlayerAddedEvent.Raise();
    TryStartSession();
    return true;
}

bool GameSession::RemovePlayer(std::string_view playerId) {
    if (!RemoveById(_players, playerId)) return false;
    SessionPlayerRemovedEvent.Raise();
    return true;
}

void GameSession::RemoveAllPlayers() {
    // The exchange empties the roster before the event, so listeners find nobody in it. A roster
    // that was empty already raises nothing.
    if (!std::exchange(_players, {}).empty()) SessionPlayerRemovedEvent.Raise();
}

void GameSession::SetPlayerTeam(std::string_view playerId, int teamId) {
    if (GameSessionPlayer* player = FindById(_players, playerId)) player->teamId = teamId;
}

// Takes the list as it comes: seats and duplicate ids are not checked, the added and removed
// events stay silent, and no start is tried.
void GameSession::SetPlayerList(std::vector<GameSessionPlayer> players) {
    _players = std::move(players);
    SessionPlayerListUpdatedEvent.Raise();
}

void GameSession::SetPlayerEquipments(std::string_view playerId, EquipmentList equipments) {
    if (const int index = GetPlayerIndex(playerId); index >= 0) _players[index].equipments = std::move(equipments);
}

void GameSession::AddObserver(GameSessionObserver observer) {
    if (!GetObserver(observer.playerId)) _observers.push_back(std::move(observer));
}

bool GameSession::RemoveObserver(std::string_view observerId) { return RemoveById(_observers, observerId); }

// The id must belong to a player or an observer, since the observer look-up is dereferenced when
// no player matches; both callers test this first. A bot's seat cannot be claimed, whatever the
// token.
Refusal GameSession::CheckReconnection(const NetworkPlayerConnectionToken& token) const {
    const GameSessionPlayer* player = GetPlayer(token.playerId);
    return player ? CheckClaim(*player, player->playerType == GameSessionPlayerType::Human, token)
                  : CheckClaim(*GetObserver(token.playerId), true, token);
}

Refusal GameSession::ProcessConnectRequest(const NetworkPlayerConnectionToken* token) const {
    if (_state == GameSessionState::Error) return ConnectionRefusedReason::SessionError;
    if (!token) return ConnectionRefusedReason::Unknown;
    if (IsGameFinished()) return ConnectionRefusedReason::GameFinished;
    // Known ids are settled before the mode is asked, so a player who dropped can return after the
    // start without being judged as a newcomer.
    if (GetPlayer(token->playerId) || GetObserver(token->playerId)) return CheckReconnection(*token);
    if (!gameModeDefinition) return ConnectionRefusedReason::Unknown;

    // An absent team request does not equal 0: no request or team 2 means a player, 0 an observer.
    const auto entityType =
        token->requestedTeam() == 0 ? GameSessionEntityType::Observer : GameSessionEntityType::Player;
    if (entityType == GameSessionEntityType::Player) {
        // The roster can make no character for either, and the game would wait for that character for ever.
        const bool isPlayable =
            !token->playerId.empty() && engine::ParseEnum<CharacterId>(token->characterDefinitionId);
        if (!isPlayable) return ConnectionRefusedReason::AuthenticationFailure;
    }
    return gameModeDefinition->ProcessGameSessionConnectRequest(*this, *token, entityType);
}

void GameSession::ProcessConnection(Connection& connection, const NetworkPlayerConnectionToken* token) {
    // Without a token, or after an error, the connection is left as it is. Every failure to seat
    // is reported with the same reason.
    if (!token || _state == GameSessionState::Error || TrySeat(connection, *token)) return;
    connection.Disconnect(std::make_shared<NetworkPlayerDisconnectToken>(DisconnectReason::SessionFull));
}

bool GameSession::TrySeat(Connection& connection, const NetworkPlayerConnectionToken& token) {
    // Others may have joined since the request was accepted, so it is judged again.
    GameSessionPlayer* player = FindById(_players, token.playerId);
    GameSessionObserver* observer = FindById(_observers, token.playerId);
    if (player || observer) {
        // A refusal that holds a value converts to true, so this is the denied case. On success
        // only the connection changes; team, character and equipments stay as they were.
        if (CheckReconnection(token)) return false;
        (player ? player->connection : observer->connection) = connection;
        return true;
    }
    if (gameModeDefinition && ProcessConnectRequest(&token)) return false;

    // The free team counts only when the token names none. No request and a free team of 2 give 2;
    // a request for 0 stays 0 and leads to the observers.
    const int freeTeam = gameModeDefinition ? gameModeDefinition->GenerateNextAvailableTeamId(*this) : 0;
    const int team = token.requestedTeam().value_or(freeTeam);
    if (team == 0) {
        AddObserver({token.playerId, token.playerName, token.token, connection});
        return true;
    }
    return AddPlayer({token.playerId, token.playerName, token.characterDefinitionId, token.token, team,
                      GameSessionPlayerType::Human, token.equipments, connection});
}

void GameSession::ProcessDisconnection(const Connection& connection) {
    if (_state == GameSessionState::Error) return;
    if (GameSessionPlayer* player = FindByConnection(_players, &connection)) {
        // Cleared first, because TryEndSession looks for players who still have a connection.
        // After RemovePlayer the pointer no longer refers to this player and must not be used.
        player->connection = nullptr;
        if (_state == GameSessionState::Pending) RemovePlayer(player->playerId);
        TryEndSession();
    } else if (const GameSessionObserver* observer = GetObserver(&connection)) {
        RemoveObserver(observer->playerId);
    }
}

bool GameSession::CheckIsReadyToStartSession() const {
    return _state == GameSessionState::Pending && gameModeDefinition &&
           gameModeDefinition->CheckIsReadyToStartGameSession(*this);
}

// True means ready, not started: without allowStartSessionWhenReady the session stays Pending, and
// a later AddPlayer can raise the event again. A listener may start the session itself, since
// StartSession ignores a second call.
bool GameSession::TryStartSession() {
    if (!CheckIsReadyToStartSession()) return false;
    SessionReadyToStartEvent.Raise();
    if (allowStartSessionWhenReady) StartSession();
    return true;
}

void GameSession::StartSession() {
    if (_state != GameSessionState::Pending) return;
    // Set before the event, so that listeners see the new state and a nested call returns at once.
    _state = GameSessionState::Started;
    SessionStartedEvent.Raise();
}

// An empty roster counts as everyone having left. If all drop in mid-game the session goes on, and
// they can still come back.
bool GameSession::CheckIsReadyToEndSession() const {
    return _state == GameSessionState::Started && IsGameFinished() &&
           std::ranges::none_of(_players, &GameSessionPlayer::hasConnection);
}

bool GameSession::TryEndSession() {
    if (!CheckIsReadyToEndSession()) return false;
    EndSession();
    return true;
}

void GameSession::EndSession() {
    if (_state != GameSessionState::Started) return;
    _state = GameSessionState::Ended;
    SessionEndedEvent.Raise();
}

void GameSession::NotifyGameSceneLoaded() {
    // The exchange returns the old flag: false on the first call, which goes on, and true on later
    // ones, which stop here. Repeated updates therefore raise the event and subscribe just once.
    if (_state == GameSessionState::Error || std::exchange(_isGameSceneLoaded, true)) return;
    GameSceneLoadedEvent.Raise();
    GameManager* manager = GameCore::GameManager();
    if (manager) manager->GameStateChangedEvent.AddUnique(this, &GameSession::OnGameStateChanged);
}

void GameSession::OnGameStateChanged(GameState state) {
    // Covers the case in which every player dropped before the finish, when no further
    // disconnection would trigger the end.
    if (state == GameState::Finished) TryEndSession();
}

void GameSession::SetGameMatchResult(std::shared_ptr<GameMatchResult> result) {
    if (!result) return;
    _matchResult = std::move(result);
    const PlayerSession* local = PlayerSessionManager::currentSession();
    // The whole result is kept even when there is no local player or the result does not list
    // them; then the summary stays unchanged.
    const GameMatchPlayerResult* own = local ? _matchResult->GetPlayerResult(local->playerId) : nullptr;
    if (own) _playerResultSummary.resultState = own->resultState;
}

void GameSession::SetGameMatchStatistics(std::shared_ptr<GameMatchStatistics> statistics) {
    if (statistics) _matchStatistics = std::move(statistics);
}

void GameSession::SetGameMatchReward(std::shared_ptr<GameMatchReward> reward) {
    if (!reward) return;
    _matchReward = std::move(reward);
    const PlayerSession* local = PlayerSessionManager::currentSession();
    const GameMatchPlayerReward* own = local ? _matchReward->GetPlayerRewards(local->playerId) : nullptr;
    // Touches the rewards alone, as SetGameMatchResult touches resultState alone, so the two may
    // arrive in either order.
    if (own) _playerResultSummary.rewards = own->rewards;
}

}  // namespace kestrelfall
