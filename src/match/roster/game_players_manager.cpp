/*
 * Creates the characters of a session's players, hands out control of them and respawns them after
 * death. Each setup waits for the map, creates the character if the player has none, and then
 * gives control to the player's connection or back to the owner, where a bot may step in. The
 * seats, keyed by player id, tie character, network entity and connection together for the
 * lookups. RecordPlayerCharacter fills the seats and lists; RegisterPlayerCharacter also listens
 * for deaths and announces the character.
 */
#include "match/roster/game_players_manager.h"

#include <algorithm>

#include "content/resources/game_entity_resources.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/connection.h"
#include "engine/net/entity.h"
#include "engine/net/network.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_factory.h"
#include "entities/motion/player_controller.h"
#include "match/core/game_time_manager.h"
#include "match/core/online_link.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {
namespace {

using engine::NetworkEntity;
using engine::text::Quoted;

// Control can be passed on only for an entity that is attached and owned by this peer. Null gives
// false, so callers may pass an empty reference on.
bool IsOursToGive(const NetworkEntity* entity) { return entity && entity->isAttached() && entity->isOwner(); }

void SetBotControl(const GameEntity* character, bool isOn) {
    auto* controller = character ? character->node().Get<PlayerController>() : nullptr;
    if (!controller) return;
    if (isOn) {
        controller->ActivateAIController();
    } else {
        controller->DeactivateAIController();
    }
}

bool HasBotControl(const GameEntity* character) {
    const auto* controller = character ? character->node().Get<PlayerController>() : nullptr;
    return controller && controller->aiControl;
}

// Lets a character be recorded more than once, as when it is created here and registered
// afterwards, while the lists still hold it once.
void AppendOnce(std::vector<engine::Ref<GameEntity>>& list, GameEntity& character) {
    if (std::find(list.begin(), list.end(), &character) == list.end()) list.emplace_back(character);
}

}  // namespace

ENGINE_TYPE(GamePlayersManager, engine::Component) {
    type.Field("defaultCharacterRespawnDelay", &GamePlayersManager::defaultCharacterRespawnDelay);
    type.Field("enableAITakeOver", &GamePlayersManager::enableAITakeOver);
    type.Field("observerPrefab", &GamePlayersManager::observerPrefab);
}

void GamePlayersManager::OnFirstFrame() {
    NetworkNotices::Get().DisconnectedEvent.Add(this, &GamePlayersManager::OnDisconnected);
    NetworkNotices::Get().PlayerReadyToStartGameEvent.Add(this, &GamePlayersManager::OnPlayerReadyToStartGame);
    GameMapManager* maps = GameCore::MapManager();
    if (!maps) return;
    maps->MapLoadedEvent.Add(this, &GamePlayersManager::OnMapLoaded);
    // Catches up if the map was loaded before the subscription.
    if (maps->isMapLoaded()) OnMapLoaded();
}

void GamePlayersManager::OnMapLoaded() {
    for (std::size_t index = 0; index < _playerCharacterList.size(); ++index) {  // Waking one may record another.
        GameEntity* character = _playerCharacterList[index].get();
        // One that was dead when this peer joined stays down until it respawns.
        if (character && !character->isDestroyed()) character->node().SetActive(true);
    }
    // All ready reports may have come before the map, and then no further report would bring on
    // this check.
    TryCheckAndInvokeAllPlayersReadyToStartGameEvent();
}

void GamePlayersManager::SetupPlayers(std::span<const GameSessionPlayer> sessionPlayers) {
    for (const GameSessionPlayer& player : sessionPlayers) SetupPlayer(player);
}

void GamePlayersManager::SetupPlayer(const GameSessionPlayer& player) {
    // The id is the key of the seat, so a player without one is skipped.
    if (!player.playerId.empty()) Start(SetupPlayerWithMap(player));
}

// Takes the player by value: the routine goes on after the caller has returned, and a reference
// into the session's list might not last through the wait.
engine::Routine GamePlayersManager::SetupPlayerWithMap(GameSessionPlayer player) {
    co_await GameMapManager::WaitForMap();
    // Asked after the wait and not before it: if two setups for one player wait together, the
    // first creates the character and the second finds it and goes straight to connecting.
    if (!GetPlayerInfo(player.playerId)) CreatePlayer(player);
    // Also done for a player who already has a character, which is how somebody who returns gets
    // the seat back.
    ConnectPlayer(player.playerId);
}

void GamePlayersManager::CreatePlayer(const GameSessionPlayer& player) {
    // Loaded before anything is instantiated, so that a missing definition leaves no unfinished
    // character behind.
    EntityDefinition* definition = GameEntityResources::LoadEntityDefinition(player.characterId);
    if (!definition) return;
    GameEntity* character =
        GameEntityFactory::InstantiateEntity(player.characterId, InitialCharacterInstantiationPosition);
    if (!character) return;

    character->SetEntityId(player.playerId);
    character->SetTeam(player.teamId);
    character->SetDisplayName(player.playerName);
    character->StartInitialize(GetCharacterLevel(player.playerId), definition, nullptr, nullptr, player.equipments);
    // Has to follow SetTeam, because the character is filed under its teamId.
    RecordPlayerCharacter(character->node().Get<NetworkEntity>(), *character, player.playerId);

    // The spawn point is looked up for an existing character, so it is created at a provisional
    // position and moved here.
    const ObjectSpawnInfo spawn = GetCharacterSpawnInfo(*character);
    character->node().SetPose(spawn.position, spawn.rotation);
    if (auto* binding = character->node().Get<NetworkCharacterBinding>()) binding->AttachPlayerCharacter(player);
    // A bot player gets its AI here whatever enableAITakeOver and isEsportMode say; those two
    // govern only the replacement of an absent player.
    if (player.playerType == GameSessionPlayerType::Bot) SetBotControl(character, true);
}

void GamePlayersManager::ConnectPlayer(const std::string& playerId) {
    Seat* seat = _seats.Find(playerId);
    if (!seat || !seat->networkEntity) return;
    const GameSession* session = GameSessionManager::currentSession();
    // Read from the session now, so that a connection lost or replaced during the wait for the map
    // is taken into account.
    const GameSessionPlayer* player = session ? session->GetPlayer(playerId) : nullptr;
    // Remembered in the seat because OnDisconnected finds the seats to give up by their
    // connection.
    seat->connection = player ? player->connection : nullptr;
    if (seat->connection) {
        AssignControlToPlayer(seat->networkEntity.get(), *seat->connection);
    } else {
        ReturnControlToOwner(seat->networkEntity.get());
    }
}

void GamePlayersManager::AssignControlToPlayer(NetworkEntity* entity, Connection& connection) const {
    // A repeated call for the connection that already has control changes nothing.
    if (!IsOursToGive(entity) || entity->controller() == &connection) return;
    entity->AssignControl(connection);
    const GameEntity* character = GetPlayerCharacter(entity);
    // For the operator, who sees the player's id and nothing else of the match.
    if (HasBotControl(character))
        engine::log::Info("Player {} is back, and takes the seat from the bot", Quoted(character->id()));
    // Comes after the test for the log line, which could no longer tell that a bot had been in
    // control.
    SetBotControl(character, false);
}

void GamePlayersManager::ReturnControlToOwner(NetworkEntity* entity) const {
    if (!IsOursToGive(entity)) return;
    // Control returns to the owner in every mode. Only the bot is optional: without the take-over
    // setting, or in esport mode, the character is left without one.
    entity->TakeControl();
    const GameSession* session = GameSessionManager::currentSession();
    if (!enableAITakeOver || (session && session->isEsportMode)) return;
    const GameEntity* character = GetPlayerCharacter(entity);
    if (character && !HasBotControl(character)) {
        engine::log::Info("A bot takes the seat of player {}, who is not connected", Quoted(character->id()));
    }
    SetBotControl(character, true);
}

void GamePlayersManager::OnDisconnected(Connection& connection) {
    for (const auto& [playerId, seat] : _seats) {
        // The loop goes on after a match, so a connection that holds several seats gives up all of
        // them.
        if (seat.connection == &connection) ReturnControlToOwner(seat.networkEntity.get());
    }
}

void GamePlayersManager::SetupObservers(std::span<const GameSessionObserver> observers) {
    if (observers.empty()) return engine::log::Info("No observer!");
    engine::log::Info("Start Setup Observers! {}", observers.size());
    for (const GameSessionObserver& observer : observers) SetupObserver(observer.playerId);
}

void GamePlayersManager::SetupObserver(const std::string& observerId) {
    if (!observerId.empty()) Start(SetupObserverWithMap(observerId));
}

// By value for the same reason as in SetupPlayerWithMap: the id must last through the wait.
engine::Routine GamePlayersManager::SetupObserverWithMap(std::string observerId) {
    co_await GameMapManager::WaitForMap();
    if (!observerPrefab) co_return;
    engine::Node& observer = engine::Instantiate(*observerPrefab);
    // Only an instance with a NetworkEntity can be attached to the network and then given to a
    // connection.
    if (observer.Get<NetworkEntity>()) ConnectObserver(observerId, &engine::network().Attach(observer));
}

void GamePlayersManager::ConnectObserver(std::string_view observerId, NetworkEntity* entity) {
    const GameSession* session = GameSessionManager::currentSession();
    const GameSessionObserver* observer = session ? session->GetObserver(observerId) : nullptr;
    Connection* connection = observer ? observer->connection.get() : nullptr;
    // Without a connection nothing happens: an observer, unlike a player, is not replaced by a
    // bot.
    if (connection && IsOursToGive(entity) && entity->controller() != connection) entity->AssignControl(*connection);
}

void GamePlayersManager::OnPlayerReadyToStartGame(const std::string& playerId) {
    _readyReports.Note(playerId);
    TryCheckAndInvokeAllPlayersReadyToStartGameEvent();
}

bool GamePlayersManager::CheckIsAllPlayersReadyToStartGame() const {
    const GameSession* session = GameSessionManager::currentSession();
    // No session counts as not ready, even though there is nobody to wait for.
    return session && _readyReports.Cover(session->players());
}

void GamePlayersManager::TryCheckAndInvokeAllPlayersReadyToStartGameEvent() {
    if (CheckIsAllPlayersReadyToStartGame()) OnAllPlayersReadyToStartGame();
}

void GamePlayersManager::RecordPlayerCharacter(NetworkEntity* entity, GameEntity& character,
                                               const std::string& playerId) {
    AppendOnce(_playerCharacterList, character);
    AddPlayerInfo({playerId, character.teamId});
    // Overwritten on each call, whereas the player's info keeps its first entry. A player recorded
    // with a new character is therefore found with that one from then on.
    Seat& seat = _seats[playerId];
    seat.character = character;
    seat.networkEntity = entity;
    AppendOnce(_teamCharactersTable[character.teamId], character);

    const GameMapManager* maps = GameCore::MapManager();
    if (maps && !maps->isMapLoaded()) character.node().SetActive(false);  // There is no ground yet.
}

void GamePlayersManager::RegisterPlayerCharacter(NetworkEntity* entity, GameEntity& character,
                                                 const std::string& playerId) {
    RecordPlayerCharacter(entity, character, playerId);
    // Unique, since a second registration would otherwise make each death start two respawns.
    character.DeathEvent.AddUnique(this, &GamePlayersManager::OnCharacterKilled);
    // Control alone does not mark the local player's character, because the owner also takes
    // control of seats whose players are absent.
    if (engine::network().isClient() && entity && entity->hasControl()) SetControlledCharacter(&character);
    // Raised last, so that listeners find the seat, the info and the team list already filled.
    PlayerCharacterRegisteredEvent.Raise(character);
}

void GamePlayersManager::RegisterPlayerCharacter(GameCharacter& character, const std::string& playerId) {
    RegisterPlayerCharacter(nullptr, character, playerId);
}

void GamePlayersManager::SetPlayerControlledCharacter(GameCharacter* character) { SetControlledCharacter(character); }

void GamePlayersManager::SetControlledCharacter(GameEntity* character) {
    // Listeners hear of real changes only. Null is a valid value and means that no character is
    // controlled.
    if (_playerControlledCharacter == character) return;
    _playerControlledCharacter = character;
    PlayerControlledCharacterChangedEvent.Raise(character);
}

// The span views the stored list, so do not keep it while characters may still join the team:
// growth can move the elements. An unknown team gives an empty span.
std::span<const engine::Ref<GameEntity>> GamePlayersManager::GetCharactersOfTeam(int teamId) const {
    const auto* team = _teamCharactersTable.Find(teamId);
    if (!team) return {};
    return *team;
}

const PlayerInfo* GamePlayersManager::GetPlayerInfo(std::string_view playerId) const {
    const auto found = std::ranges::find(_playerInfoList, playerId, &PlayerInfo::playerId);
    return found == _playerInfoList.end() ? nullptr : &*found;
}

const PlayerInfo* GamePlayersManager::GetPlayerInfo(const GameEntity* character) const {
    // Relies on the character's entity id being the player's id, as CreatePlayer sets it.
    return character ? GetPlayerInfo(character->id()) : nullptr;
}

void GamePlayersManager::AddPlayerInfo(PlayerInfo info) {
    // The first entry for an id wins, which keeps the ids in the list unique.
    if (!GetPlayerInfo(info.playerId)) _playerInfoList.push_back(std::move(info));
}

GameEntity* GamePlayersManager::GetPlayerCharacter(std::string_view playerId) const {
    // An unknown player reads as an empty seat, so the result is null and no seat is added.
    return _seats.ValueOr(playerId).character.get();
}

GameEntity* GamePlayersManager::GetPlayerCharacter(const NetworkEntity* entity) const {
    for (const auto& [playerId, seat] : _seats) {
        // The test for null matters: a character registered without a network entity has null in
        // its seat, and a null argument would match it.
        if (entity && seat.networkEntity == entity) return seat.character.get();
    }
    return nullptr;
}

NetworkEntity* GamePlayersManager::GetPlayerNetworkEntity(std::string_view playerId) const {
    return _seats.ValueOr(playerId).networkEntity.get();
}

engine::NetworkConnection* GamePlayersManager::GetPlayerNetworkConnection(std::string_view playerId) const {
    return _seats.ValueOr(playerId).connection.get();
}

// A point in network time and not a duration: at time 100 with a delay of 5 it is 105.
float GamePlayersManager::CalculateRespawnReadyTime() const { return NetworkTime::time() + GetCharacterRespawnDelay(); }

ObjectSpawnInfo GamePlayersManager::GetCharacterSpawnInfo(const GameEntity& character) {
    const auto* map = GameMapManager::CurrentMap<GameMapObject>();
    const MapSpawnPointInfo* info = map ? map->GetSpawnPointInfo(&character) : nullptr;
    // Without a map or a spawn point the caller gets a default ObjectSpawnInfo and not an error.
    if (!info || !info->spawnPoint) return {};
    return {info->spawnPoint->position(), info->spawnPoint->rotation()};
}

void GamePlayersManager::OnCharacterKilled(GameEntity& victim, GameEntity* attacker) {
    // Deaths outside a running game lead to no respawn and are not passed on, so listeners such as
    // the defeat statistics do not see them.
    if (!GameCore::IsGameInProgress()) return;
    // Only the owner runs the respawn, while the event below is raised on every peer that
    // registered the character.
    if (victim.isOwner) {
        // Has to come before the routine, which waits on the countdown that this sets.
        victim.BeginRespawn(CalculateRespawnReadyTime());
        Start(CountDownToRespawn(victim));
    }
    CharacterDeathEvent.Raise(victim, attacker);
}

// Holds a Ref and not a plain reference, so that it can notice when the character goes away during
// the wait.
engine::Routine GamePlayersManager::CountDownToRespawn(engine::Ref<GameEntity> character) {
    do {
        co_await engine::NextFrame();  // Even with no delay, the death is told in full before the respawn.
        // Tested again after each frame, since the match may end or the character disappear at any
        // point of the countdown.
        if (!character || !GameCore::IsGameInProgress()) co_return;
    } while (character->respawnCountdown() > 0.0f);
    // Looked up at the end of the wait, so that the choice reflects the map at the time of the
    // respawn and not of the death.
    const ObjectSpawnInfo spawn = GetCharacterSpawnInfo(*character);
    character->Respawn(spawn.position, spawn.rotation);
}

}  // namespace kestrelfall
