/*
 * Holds the rules of admission for each kind of mode and finds mode definitions among the
 * resources by id. A connect request returns a reason for refusal, or an empty optional to let the
 * newcomer in; team modes add their own tests around the base test for lateness. The resource
 * functions come in two manners: loading and instantiating answer null on failure, while the
 * checks throw an error whose text lists the valid choices.
 */
#include "match/modes/game_mode_definition.h"

#include <fmt/ranges.h>
#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_controller.h"
#include "match/session/game_session.h"
#include "match/session/session_tokens.h"

namespace kestrelfall {

ENGINE_TYPE(GameModeDefinition, engine::Asset) {
    type.Field("gameModeId", &GameModeDefinition::gameModeId);
    type.Field("gameModeControllerPrefab", &GameModeDefinition::gameModeControllerPrefab);
    type.Field("relativeHUDPrefabPath", &GameModeDefinition::relativeHUDPrefabPath);
    type.Field("relativeResultPanelPrefabPath", &GameModeDefinition::relativeResultPanelPrefabPath);
    type.Field("timeLimit", &GameModeDefinition::timeLimit);
    type.Field("mapIds", &GameModeDefinition::mapIds);
}

ENGINE_TYPE(GameModeDefinition_Debug, GameModeDefinition) {}

ENGINE_TYPE(GameModeDefinition_Team, GameModeDefinition) {
    type.Field("teamCount", &GameModeDefinition_Team::teamCount);
    type.Field("teamPlayerAmount", &GameModeDefinition_Team::teamPlayerAmount);
}

ENGINE_TYPE(GameModeDefinition_TeamMatch, GameModeDefinition_Team) {
    type.Field("winScore", &GameModeDefinition_TeamMatch::winScore);
}

ENGINE_TYPE(GameModeDefinition_TeamCaptureZone, GameModeDefinition_TeamMatch) {
    type.Field("scoreIncrementRate", &GameModeDefinition_TeamCaptureZone::scoreIncrementRate);
    type.Field("captureZoneStats", &GameModeDefinition_TeamCaptureZone::captureZoneStats);
}

ENGINE_TYPE(GameModeDefinition_TeamCaptureZone_Esport, GameModeDefinition_TeamCaptureZone) {
    type.Field("maxObserverCount", &GameModeDefinition_TeamCaptureZone_Esport::maxObserverCount);
}

// Only players can be too late. An observer passes here whatever state the session is in.
Refusal GameModeDefinition::ProcessGameSessionConnectRequest(const GameSession& session,
                                                             const NetworkPlayerConnectionToken&,
                                                             GameSessionEntityType entityType) const {
    const bool isLate = entityType == GameSessionEntityType::Player && session.state() != GameSessionState::Pending;
    return isLate ? Refusal(ConnectionRefusedReason::GameStarted) : std::nullopt;
}

int GameModeDefinition_Debug::GenerateNextAvailableTeamId(const GameSession& session) const {
    // Alternates by head count: with 0 players the newcomer gets team 1, with 1 player team 2,
    // with 2 players team 1 again.
    return 1 + session.playerCount() % 2;
}

// The first failing test names the reason, so a player who comes late to a full session hears
// GameStarted, not SessionFull. Observers skip all of it, since they take no seat.
Refusal GameModeDefinition_Team::ProcessGameSessionConnectRequest(const GameSession& session,
                                                                  const NetworkPlayerConnectionToken& token,
                                                                  GameSessionEntityType entityType) const {
    if (entityType == GameSessionEntityType::Observer) return std::nullopt;
    if (const Refusal late = GameModeDefinition::ProcessGameSessionConnectRequest(session, token, entityType))
        return late;
    if (session.playerCount() >= GetRequiredPlayerCount()) return ConnectionRefusedReason::SessionFull;
    const std::optional<int> team = token.requestedTeam();
    // A token that asks for no team skips this test. With 2 teams of 3, a fourth player asking for
    // team 1 is refused although three seats are free in team 2.
    if (team && IsTeamFull(session, *team)) return ConnectionRefusedReason::InvalidTeam;
    return std::nullopt;
}

bool GameModeDefinition_Team::CheckIsReadyToStartGameSession(const GameSession& session) const {
    return session.playerCount() >= GetRequiredPlayerCount();
}

// Picks the lowest-numbered team with a free seat: in 2 teams of 3 holding 3 and 1 players, the
// answer is 2. When every team is full it falls back to 1, so the answer alone does not prove that
// there is room.
int GameModeDefinition_Team::GenerateNextAvailableTeamId(const GameSession& session) const {
    for (int team = 1; team <= teamCount; ++team) {
        if (!IsTeamFull(session, team)) return team;
    }
    return 1;
}

bool GameModeDefinition_Team::IsTeamFull(const GameSession& session, int teamId) const {
    // The signed size keeps the comparison with an int free of sign conversion. With
    // teamPlayerAmount left at 0, every team counts as full.
    return std::ssize(session.GetPlayersOfTeam(teamId)) >= teamPlayerAmount;
}

// The cap on observers has to be tested here, because the team rule admits them without counting.
// Players go straight on to the team rule. With maxObserverCount left at 0 no observer gets in.
Refusal GameModeDefinition_TeamCaptureZone_Esport::ProcessGameSessionConnectRequest(
    const GameSession& session, const NetworkPlayerConnectionToken& token, GameSessionEntityType entityType) const {
    if (entityType == GameSessionEntityType::Observer && std::ssize(session.observers()) >= maxObserverCount) {
        return ConnectionRefusedReason::SessionFull;
    }
    return GameModeDefinition_Team::ProcessGameSessionConnectRequest(session, token, entityType);
}

GameModeDefinition* GameModeResources::LoadGameModeDefinition(std::string_view gameModeId) {
    // The id "TeamDeathmatch_2v2" becomes "GameMode/Data/GameModeDefinition_TeamDeathmatch_2v2".
    // ListGameModeIds uses the same directory and prefix, so the two must change together.
    const std::string path =
        fmt::format("{}/{}{}", GameModeDefinitionDirectoryInResources, GameModeDefinitionPrefix, gameModeId);
    auto* definition = engine::assets::Load<GameModeDefinition>(path);
    if (!definition) engine::log::Error("Failed to load game mode definition at {}", path);
    return definition;
}

// Null means either that the definition did not load, which is logged, or that it names no
// controller prefab, which is not. The new controller gets its definition here, but Initialize is
// not called on it.
GameModeController* GameModeResources::InstantiateGameMode(std::string_view gameModeId) {
    GameModeDefinition* definition = LoadGameModeDefinition(gameModeId);
    if (!definition || !definition->gameModeControllerPrefab) return nullptr;
    GameModeController& controller = engine::Instantiate(*definition->gameModeControllerPrefab);
    controller.SetDefinition(definition);
    return &controller;
}

std::vector<std::string> GameModeResources::ListGameModeIds() {
    return engine::assets::ListIds(GameModeDefinitionDirectoryInResources, GameModeDefinitionPrefix);
}

// Looks the id up in the list before loading, so that an unknown id yields an error naming the
// modes, while a listed definition that fails to load gets an error of its own.
const GameModeDefinition& GameModeResources::CheckGameMode(std::string_view gameModeId) {
    const std::vector<std::string> ids = ListGameModeIds();
    if (std::ranges::find(ids, gameModeId) == ids.end()) {
        throw engine::DataError(
            fmt::format("There is no game mode \"{}\"; the modes are {}", gameModeId, fmt::join(ids, ", ")));
    }
    const GameModeDefinition* definition = LoadGameModeDefinition(gameModeId);
    if (!definition) throw engine::DataError(fmt::format("The game mode {} cannot be loaded", gameModeId));
    return *definition;
}

// Tests the mode, then the map, then the pair. An unknown map is therefore answered with all the
// maps there are, and a known but unsuitable one with only the maps of this mode.
void GameModeResources::CheckGameModeOnMap(std::string_view gameModeId, std::string_view mapId) {
    const GameModeDefinition& definition = CheckGameMode(gameModeId);
    const std::vector<std::string> maps = GameMapResources::ListGameMapIds();
    if (std::ranges::find(maps, mapId) == maps.end()) {
        throw engine::DataError(fmt::format("There is no map \"{}\"; the maps are {}", mapId, fmt::join(maps, ", ")));
    }
    if (std::ranges::find(definition.mapIds, mapId) != definition.mapIds.end()) return;
    throw engine::DataError(fmt::format("The game mode {} cannot be played on the map {}; it is played on {}",
                                        gameModeId, mapId, fmt::join(definition.mapIds, " or ")));
}

}  // namespace kestrelfall
