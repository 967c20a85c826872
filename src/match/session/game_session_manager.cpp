/*
 * Holds the current game session and the local player's session, and answers questions that need
 * both, such as which side a team is on. Creating a game session retires the former one and passes
 * the new one's events on through the manager's own, so listeners need not subscribe again for
 * each match. UpdateGameSession copies the roster and progress from a received token into the
 * session. Bots enter through the same AddPlayer as people, and the functions here add them only
 * while the session is Pending.
 */
#include "match/session/game_session_manager.h"

#include "content/resources/character_id.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/text.h"
#include "match/core/backend_link.h"
#include "match/session/session_tokens.h"

namespace kestrelfall {
namespace {

engine::Global<std::optional<PlayerSession>> playerSession;
engine::Global<std::shared_ptr<GameSession>> gameSession;
// Not reset with a new session, so bot ids keep counting from one match to the next.
engine::Global<int> botIdNumber;

GameSession* PendingSession() {
    GameSession* session = gameSession->get();
    return session && session->state() == GameSessionState::Pending ? session : nullptr;
}

}  // namespace

const PlayerSession* PlayerSessionManager::currentSession() { return *playerSession ? &**playerSession : nullptr; }

void PlayerSessionManager::CreatePlayerSession(std::string_view playerId) {
    // An empty id leaves the former player session in place.
    if (playerId.empty())
        return engine::log::Error("Cannot create player session because the playerId is null or empty.");
    *playerSession = PlayerSession{std::string(playerId)};
}

GameSession* GameSessionManager::currentSession() { return gameSession->get(); }

GameSession& GameSessionManager::CreateGameSession(std::string_view gameModeId, std::string roomName,
                                                   std::string roomPassword, bool allowStartSessionWhenReady,
                                                   bool isEsportMode) {
    DisposeGameSession();
    *gameSession = std::make_shared<GameSession>(gameModeId, std::move(roomName), std::move(roomPassword),
                                                 allowStartSessionWhenReady, isEsportMode);
    GameSession& session = **gameSession;
    // The relays are attached before SessionCreatedEvent, so whatever its listeners do to the
    // session is already passed on.
    session.SessionReadyToStartEvent.Add([] { SessionReadyToStartEvent->Raise(); });
    session.SessionStartedEvent.Add([] { SessionStartedEvent->Raise(); });
    session.SessionEndedEvent.Add([] { SessionEndedEvent->Raise(); });
    session.SessionPlayerAddedEvent.Add([] { SessionPlayerAddedEvent->Raise(); });
    session.SessionPlayerRemovedEvent.Add([] { SessionPlayerRemovedEvent->Raise(); });
    session.GameSceneLoadedEvent.Add([] { GameSceneLoadedEvent->Raise(); });
    SessionCreatedEvent->Raise();
    return session;
}

GameSession& GameSessionManager::CreateGameSession(const NetworkGameSessionInfoToken& token,
                                                   bool allowStartSessionWhenReady) {
    const bool isEsportMode = MatchBackend::current() && MatchBackend::current()->IsInEsportLobby();
    GameSession& session =
        CreateGameSession(token.gameModeId, token.mapId, token.roomPassword, allowStartSessionWhenReady, isEsportMode);
    // SessionCreatedEvent has gone out by now with the roster still empty; listeners that need the
    // players must wait for SessionUpdatedEvent.
    UpdateGameSession(token);
    return session;
}

void GameSessionManager::UpdateGameSession(const NetworkGameSessionInfoToken& token) {
    GameSession* session = currentSession();
    if (!session) return;
    // The roster goes in first, so that listeners to the start and to the scene's loading find the
    // players. The token can repeat its flags, since both calls below ignore a second time.
    session->SetPlayerList(token.sessionPlayers);
    if (token.isSessionStarted) session->StartSession();
    if (token.isGameSceneLoaded) session->NotifyGameSceneLoaded();
    SessionUpdatedEvent->Raise();
}

void GameSessionManager::DisposeGameSession() {
    // The timer keeps it for the rest of the frame, in which one of its own operations may still be under way.
    if (*gameSession) engine::timers::AfterReal(nullptr, 0.0f, [retired = std::move(*gameSession)] {});
}

void GameSessionManager::AddBotPlayertoCurrentSession(int count) {
    // The session is fetched anew on each pass because AddPlayer may start it. With a count of 3,
    // if the second bot starts the session, the third pass ends the loop.
    for (; count > 0 && PendingSession(); --count) {
        PendingSession()->AddPlayer(GameSessionBotPlayerGenerator::CreateBotPlayer());
    }
}

void GameSessionManager::AddBotPlayertoCurrentSession(std::span<const int> customTeamIds) {
    for (const int team : customTeamIds) {
        GameSession* session = PendingSession();
        if (!session) return;
        // A full team skips just this entry, while a session that is no longer Pending ends the
        // whole call.
        if (session->gameModeDefinition && session->gameModeDefinition->IsTeamFull(*session, team)) continue;
        session->AddPlayer(GameSessionBotPlayerGenerator::CreateBotPlayer(team));
    }
}

// Null for an observer too, as only players are searched.
const GameSessionPlayer* GameSessionManager::GetCurrentSessionPlayerInfo() {
    return *gameSession && *playerSession ? currentSession()->GetPlayer((*playerSession)->playerId) : nullptr;
}

GameSessionEntityType GameSessionManager::GetCurrentSessionEntityType() {
    if (!*gameSession || !*playerSession) return GameSessionEntityType::Undefined;
    return currentSession()->GetSessionEntityType((*playerSession)->playerId);
}

EntityAllianceType GameSessionManager::GetAllianceTypeRelativeToCurrentSessionPlayer(int entityTeam) {
    const GameSessionPlayer* local = GetCurrentSessionPlayerInfo();
    // Without a local player, as for an observer, every team is an ally. For a local player of
    // team 2, team 2 is an ally, 0 neutral and 1 an enemy.
    if (!local || local->teamId == entityTeam) return EntityAllianceType::Ally;
    return entityTeam == 0 ? EntityAllianceType::Neutral : EntityAllianceType::Enemy;
}

int GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(int entityTeam) {
    const GameSessionPlayer* local = GetCurrentSessionPlayerInfo();
    if (!local || *DisableRelativeTeamMapping) return entityTeam;
    const auto* definition = currentSession()->gameModeDefinition.As<GameModeDefinition_Team>();
    // A mode without teams passes a count of 1, which leaves the number unchanged.
    return GetRelativeEntityTeam(entityTeam, local->teamId, definition ? definition->teamCount : 1);
}

// Renumbers the teams in a circle so that the reference team becomes 1. The remainder of a
// negative number is negative, hence the added teamCount: with 3 teams and reference 2, team 1
// gives -1, then 2, and ends as 3, while team 2 becomes 1 and team 3 becomes 2.
int GameSessionManager::GetRelativeEntityTeam(int entityTeam, int referenceTeam, int teamCount) {
    if (entityTeam <= 0 || referenceTeam <= 0 || teamCount <= 1) return entityTeam;
    return ((entityTeam - referenceTeam) % teamCount + teamCount) % teamCount + 1;
}

// A given team is used even when it is 0; otherwise a free one is picked. The Bot type is what
// makes CheckReconnection refuse claims to this seat.
GameSessionPlayer GameSessionBotPlayerGenerator::CreateBotPlayer(std::optional<int> customTeamId) {
    const std::string id = GenerateBotPlayerId();
    return {.playerId = id,
            .playerName = id,
            .characterId = GenerateBotPlayerCharacterId(),
            .teamId = customTeamId ? *customTeamId : GenerateBotPlayerTeamId(),
            .playerType = GameSessionPlayerType::Bot};
}

std::string GameSessionBotPlayerGenerator::GenerateBotPlayerId() {
    return engine::text::Format(BotIdFormat, (*botIdNumber)++);
}

std::string GameSessionBotPlayerGenerator::GenerateBotPlayerCharacterId() {
    const auto& characters = engine::kEnumMembers<CharacterId>;
    // Relies on Range leaving out its upper bound, since size() is one past the last index.
    return std::string(characters[engine::Random::game().Range(0, static_cast<int>(characters.size()))].name);
}

int GameSessionBotPlayerGenerator::GenerateBotPlayerTeamId() {
    const GameSession* session = GameSessionManager::currentSession();
    return session && session->gameModeDefinition ? session->gameModeDefinition->GenerateNextAvailableTeamId(*session)
                                                  : 0;
}

}  // namespace kestrelfall
