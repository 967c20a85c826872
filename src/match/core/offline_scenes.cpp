/*
 * Starts a match straight from the fields of a scene component. The plain starter makes a player
 * session if one is needed, then starts its mode and loads its map. The simulation controller also
 * builds a game session, with the local player in the first seat and bots in the rest, and spawns
 * a character for each of them when the map reports that it is loaded. Both have their chosen mode
 * and map checked, and a failed start throws instead of leaving the scene waiting.
 */
#include "match/core/offline_scenes.h"

#include <fmt/ranges.h>
#include <algorithm>

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/character_id.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/overrides.h"
#include "entities/core/game_entity_spawner.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {
namespace {

// Offline nobody else would ever end the wait for a mode or a map that is not there, so these end the program.

GameModeController& StartModeOrFail(const std::string& gameModeId, bool isOfflineMode) {
    GameManager* manager = GameCore::GameManager();
    if (!manager) throw engine::DataError("The match scene has no GameManager");
    manager->StartGameMode(gameModeId, isOfflineMode);
    // StartGameMode only logs a warning when it fails, so success is read from the manager
    // afterwards.
    if (!manager->isGameModeLoaded()) throw engine::DataError(fmt::format("There is no game mode \"{}\"", gameModeId));
    return *manager->gameModeController();
}

GameMapManager& MapManagerOrFail() {
    GameMapManager* manager = GameCore::MapManager();
    if (!manager) throw engine::DataError("The match scene has no GameMapManager");
    return *manager;
}

void LoadMapOrFail(const std::string& mapId) {
    GameMapManager& manager = MapManagerOrFail();
    manager.LoadMap(mapId);
    if (!manager.currentMapDefinition()) throw engine::DataError(fmt::format("There is no map \"{}\"", mapId));
}

void CheckChoiceOf(std::string_view gameModeId, bool shouldLoadMap, std::string_view mapId) {
    // The pair is checked only when the map would be loaded; a map id left in the scene with
    // loading off is ignored.
    if (shouldLoadMap && !mapId.empty()) return GameModeResources::CheckGameModeOnMap(gameModeId, mapId);
    GameModeResources::CheckGameMode(gameModeId);
}

/// An option that names a mode and no map plays the mode on its own map, rather than on whatever the scene names.
template <class Starter>
void PlayChosenModeOnItsMap() {
    const engine::Type& type = engine::TypeOf<Starter>();
    const engine::Json* mode = engine::overrides::Find(type, "gameModeId");
    // An explicit map override is left alone, and without a mode override there is nothing to do.
    if (!mode || !mode->isString() || engine::overrides::Find(type, "mapId")) return;
    const std::vector<std::string> modes = GameModeResources::ListGameModeIds();
    if (std::ranges::find(modes, mode->AsString()) == modes.end()) return;  // The check will say so.
    const GameModeDefinition* definition = GameModeResources::LoadGameModeDefinition(mode->AsString());
    if (!definition || definition->mapIds.empty()) return;
    // The first listed map is taken: a mode with maps A and B gets an override ending in
    // ".mapId=A".
    engine::overrides::Add(fmt::format("{}.mapId={}", type.name, definition->mapIds.front()));
}

// Each starter type has overrides under its own name, so the rule must treat both.
const engine::overrides::Rule kChosenModesBringTheirMaps([] {
    PlayChosenModeOnItsMap<GameStarter>();
    PlayChosenModeOnItsMap<SimulationGameSceneController>();
});

// The character is the chosen id, else the profile's selection, else the default one when there is
// no game data. A player session must exist by now, which the controller's OnCreate sees to.
GameSessionPlayer LocalPlayer(const std::string& chosenCharacterId) {
    GameSessionPlayer player{.playerId = PlayerSessionManager::currentSession()->playerId,
                             .characterId = std::string(PlayerCharactersData::DefaultPlayerCharacterId),
                             .playerType = GameSessionPlayerType::Human};
    if (!chosenCharacterId.empty()) player.characterId = chosenCharacterId;
    if (GameData* data = GameDataManager::gameData()) {
        const PlayerProfileData& profile = data->playerProfile();
        player.playerName = profile.IsPlayerNameSet() ? profile.playerName()
                                                      : std::string(SimulationGameSceneController::DefaultPlayerId);
        if (chosenCharacterId.empty()) player.characterId = data->charactersData().selectedCharacterId();
        // Read last, because the equipment belongs to the character settled just above.
        player.equipments = data->playerResources().GetAllCharacterEquipments(player.characterId);
    }
    return player;
}

// Seat numbers count from 1 and the local player has the first, so the bots begin at "Bot 2".
GameSessionPlayer Bot(int seatNumber) {
    const std::string id = fmt::format("Bot {}", seatNumber);
    return {.playerId = id,
            .playerName = id,
            .characterId = SimulationGameSceneController::GetRandomCharacterId(),
            .playerType = GameSessionPlayerType::Bot};
}

}  // namespace

ENGINE_TYPE(GameStarter, engine::Component) {
    type.Field("currentSessionPlayerId", &GameStarter::currentSessionPlayerId);
    type.Field("gameModeId", &GameStarter::gameModeId);
    type.Field("isOfflineMode", &GameStarter::isOfflineMode);
    type.Field("shouldLoadMap", &GameStarter::shouldLoadMap);
    type.Field("mapId", &GameStarter::mapId);
    type.Check(&GameStarter::CheckChoice);
}

void GameStarter::CheckChoice() const { CheckChoiceOf(gameModeId, shouldLoadMap, mapId); }

void GameStarter::OnCreate() {
    // A session made earlier is kept, so the id here serves only when the scene is entered without
    // one.
    if (PlayerSessionManager::currentSession() || currentSessionPlayerId.empty()) return;
    PlayerSessionManager::CreatePlayerSession(currentSessionPlayerId);
}

void GameStarter::OnFirstFrame() {
    StartModeOrFail(gameModeId, isOfflineMode);
    if (shouldLoadMap && !mapId.empty()) LoadMapOrFail(mapId);
}

ENGINE_TYPE(SimulationGameSceneController, engine::Component) {
    type.Field("gameModeId", &SimulationGameSceneController::gameModeId);
    type.Field("shouldLoadMap", &SimulationGameSceneController::shouldLoadMap);
    type.Field("mapId", &SimulationGameSceneController::mapId);
    type.Field("characterId", &SimulationGameSceneController::characterId);
    type.Check(&SimulationGameSceneController::CheckChoice);
}

void SimulationGameSceneController::CheckChoice() const {
    CheckChoiceOf(gameModeId, shouldLoadMap, mapId);
    // An empty id is accepted: LocalPlayer then falls back to the profile or the default.
    if (characterId.empty() || engine::ParseEnum<CharacterId>(characterId)) return;
    std::vector<std::string_view> characters;
    for (const auto& [name, value] : engine::kEnumMembers<CharacterId>) characters.push_back(name);
    throw engine::DataError(
        fmt::format("There is no character \"{}\"; the characters are {}", characterId, fmt::join(characters, ", ")));
}

std::string SimulationGameSceneController::GetRandomCharacterId() {
    return GameSessionBotPlayerGenerator::GenerateBotPlayerCharacterId();
}

void SimulationGameSceneController::OnCreate() {
    // Runs before either session is made, so a bad choice throws with nothing created.
    CheckChoice();
    // Must come before CreateGameSession, whose first seat takes its id from this session.
    if (!PlayerSessionManager::currentSession()) PlayerSessionManager::CreatePlayerSession(DefaultPlayerId);
    CreateGameSession();
}

void SimulationGameSceneController::CreateGameSession() const {
    GameSession& session = GameSessionManager::CreateGameSession(gameModeId, {}, {}, true, false);
    if (!session.gameModeDefinition) throw engine::DataError(fmt::format("There is no game mode \"{}\"", gameModeId));
    const auto* definition = session.gameModeDefinition.As<GameModeDefinition_Team>();
    // The session stays, but it gets no players and is not started here.
    if (!definition) return engine::log::Warning("The game mode {} has no teams, so nobody takes a seat.", gameModeId);

    std::vector<GameSessionPlayer> players;
    for (int seat = 0; seat < definition->GetRequiredPlayerCount(); ++seat) {
        players.push_back(seat == 0 ? LocalPlayer(characterId) : Bot(seat + 1));
        // Team ids start at 1 and the seats fill them in turn: with 3 per team, seats 0 to 2 give
        // team 1 and seats 3 to 5 give team 2.
        players.back().teamId = seat / definition->teamPlayerAmount + 1;
    }
    session.SetPlayerList(std::move(players));
    session.TryStartSession();
}

void SimulationGameSceneController::OnFirstFrame() {
    // Subscribed before the load, so the event is not missed if the map is ready within the call.
    MapManagerOrFail().MapLoadedEvent.Add(this, &SimulationGameSceneController::OnMapLoaded);
    if (shouldLoadMap && !mapId.empty()) LoadMapOrFail(mapId);
    StartModeOrFail(gameModeId, true).disableRewards = true;
}

void SimulationGameSceneController::OnMapLoaded() {
    const GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    for (const GameSessionPlayer& player : session->players()) {
        // Compares addresses, so the loop must walk the session's own players by reference; a copy
        // would never match.
        CreatePlayerCharacter(player, &player == GameSessionManager::GetCurrentSessionPlayerInfo());
    }
}

void SimulationGameSceneController::CreatePlayerCharacter(const GameSessionPlayer& sessionPlayer, bool isPlayer) {
    const auto* map = GameMapManager::CurrentMap<GameMapObject_Team>();
    const MapSpawnPointInfoGroup* group = map ? map->GetSpawnPointInfoGroup(sessionPlayer.teamId) : nullptr;
    const auto team = GameSessionManager::currentSession()->GetPlayersOfTeam(sessionPlayer.teamId);
    // The index within the team picks the spawn point, so a team's third player asks for place 2.
    // The search is by address too, so the argument must be the session's own entry.
    const auto place = static_cast<int>(std::ranges::find(team, &sessionPlayer) - team.begin());
    const MapSpawnPointInfo* point = group ? group->GetSpawnPointInfo(place) : nullptr;
    // A missing map, group or point all end here, and only this one character is left out.
    if (!point || !point->spawnPoint) {
        return engine::log::Error("The map has no spawn point for team {}.", sessionPlayer.teamId);
    }

    engine::Node& node = engine::Node::Create("EntitySpawner");
    node.SetPose(point->spawnPoint->position(), point->spawnPoint->rotation());
    auto& spawner = node.Add<GameEntitySpawner>();
    spawner.isPlayerControllable = isPlayer;
    // Initialize is called by hand once the fields are filled, so the spawner must not start by
    // itself.
    spawner.initializeOnStart = false;
    spawner.isAIControl = !isPlayer;
    spawner.shouldOverrideTeam = true;
    spawner.overriddenTeam = sessionPlayer.teamId;
    spawner.playerId = sessionPlayer.playerId;
    spawner.displayName = sessionPlayer.playerName;
    spawner.characterId = sessionPlayer.characterId;
    spawner.equipments = sessionPlayer.equipments;
    spawner.Initialize();
}

ENGINE_TYPE(GoToSceneWhenSettled, engine::Component) { type.Field("sceneName", &GoToSceneWhenSettled::sceneName); }

void GoToSceneWhenSettled::OnFrame() {
    if (GameSceneManager::IsTransitioning()) return;
    // Switched off first, so the scene is requested once and not again on each later frame.
    setEnabled(false);
    GameSceneManager::GoToScene(sceneName, false);
}

}  // namespace kestrelfall
