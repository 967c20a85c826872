#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ordered_map.h"
#include "entities/core/game_entity.h"
#include "entities/core/player_roster.h"
#include "match/roster/ready_reports.h"
#include "match/session/game_session_player.h"

namespace engine {
class NetworkEntity;
}

namespace kestrelfall {

struct PlayerInfo {
    std::string playerId;
    int teamId = 0;  ///< As it was when the player was first recorded.
};

struct ObjectSpawnInfo {
    engine::Vec3 position;
    engine::Quat rotation = engine::kNoRotation;
};

/// The players' characters. On every peer it knows who is who; on the owner it also makes them, gives each to its
/// player's connection or else to a bot, and brings the dead back. Nothing leaves it during a match.
class GamePlayersManager : public engine::Component, public PlayerRoster {
public:
    using NetworkEntity = engine::NetworkEntity;
    using Connection = engine::NetworkConnection;

    /// Far from all triggers, until it has been put on its spawn point.
    static constexpr engine::Vec3 InitialCharacterInstantiationPosition{900.0f, 900.0f, 900.0f};

    /// Whenever that is found to be so, which may be several times.
    engine::Event<> AllPlayersReadyToStartGameEvent;
    engine::Event<GameEntity*> PlayerControlledCharacterChangedEvent;
    engine::Event<GameEntity&> PlayerCharacterRegisteredEvent;
    /// Only while the game is in progress.
    GameEntity::EntityDeathDelegate CharacterDeathEvent;

    float defaultCharacterRespawnDelay = 3.0f;  ///< Seconds.
    bool enableAITakeOver = true;               ///< A bot plays for a player who has dropped.
    engine::Ref<engine::Node> observerPrefab;

    // On the server. Setting up waits for the map; a player who has a character only gets control of it back.

    void SetupPlayers(std::span<const GameSessionPlayer> sessionPlayers);
    void SetupPlayer(const GameSessionPlayer& player);
    void CreatePlayer(const GameSessionPlayer& player);
    void ConnectPlayer(const std::string& playerId);
    void AssignControlToPlayer(NetworkEntity* entity, Connection& connection) const;
    void ReturnControlToOwner(NetworkEntity* entity) const;

    void SetupObservers(std::span<const GameSessionObserver> observers);
    void SetupObserver(const std::string& observerId);
    static void ConnectObserver(std::string_view observerId, NetworkEntity* entity);

    bool CheckIsAllPlayersReadyToStartGame() const;
    void TryCheckAndInvokeAllPlayersReadyToStartGameEvent();
    /// Whether they are or not.
    void OnAllPlayersReadyToStartGame() { AllPlayersReadyToStartGameEvent.Raise(); }

    // On every peer. The network entity is null offline.

    /// Until the map is loaded, the character is kept inactive.
    void RecordPlayerCharacter(NetworkEntity* entity, GameEntity& character, const std::string& playerId);
    void RegisterPlayerCharacter(NetworkEntity* entity, GameEntity& character, const std::string& playerId);
    void RegisterPlayerCharacter(GameCharacter& character, const std::string& playerId) override;
    void SetPlayerControlledCharacter(GameCharacter* character) override;
    /// The one that the player on this device controls, or null.
    GameEntity* playerControlledCharacter() const { return _playerControlledCharacter.get(); }

    // Look-ups, which answer null or an empty list. Lists are in order of first recording.

    const std::vector<engine::Ref<GameEntity>>& playerCharacterList() const { return _playerCharacterList; }
    const std::vector<engine::Ref<GameEntity>>& GetAllCharacters() const { return _playerCharacterList; }
    int GetAllCharactersCount() const { return static_cast<int>(_playerCharacterList.size()); }
    std::span<const engine::Ref<GameEntity>> GetCharactersOfTeam(int teamId) const;
    const std::vector<PlayerInfo>& playerInfoList() const { return _playerInfoList; }
    const PlayerInfo* GetPlayerInfo(std::string_view playerId) const;
    const PlayerInfo* GetPlayerInfo(const GameEntity* character) const;
    void AddPlayerInfo(PlayerInfo info);
    GameEntity* GetPlayerCharacter(std::string_view playerId) const;
    GameEntity* GetPlayerCharacter(const NetworkEntity* entity) const;
    NetworkEntity* GetPlayerNetworkEntity(std::string_view playerId) const;
    Connection* GetPlayerNetworkConnection(std::string_view playerId) const;
    static int GetCharacterLevel(std::string_view /*playerId*/) { return 1; }

    float GetCharacterRespawnDelay() const { return defaultCharacterRespawnDelay; }
    float CalculateRespawnReadyTime() const;
    /// The origin when the map has no spawn point for it.
    static ObjectSpawnInfo GetCharacterSpawnInfo(const GameEntity& character);

    void OnFirstFrame() override;

private:
    struct Seat {
        engine::Ref<GameEntity> character;
        engine::Ref<NetworkEntity> networkEntity;
        engine::Ref<Connection> connection;  ///< The last one it was given to, even if that has been lost since.
    };

    engine::Routine SetupPlayerWithMap(GameSessionPlayer player);
    engine::Routine SetupObserverWithMap(std::string observerId);
    static engine::Routine CountDownToRespawn(engine::Ref<GameEntity> character);
    void SetControlledCharacter(GameEntity* character);

    void OnMapLoaded();
    void OnDisconnected(Connection& connection);
    void OnPlayerReadyToStartGame(const std::string& playerId);
    void OnCharacterKilled(GameEntity& victim, GameEntity* attacker);

    engine::OrderedMap<std::string, Seat> _seats;
    engine::OrderedMap<int, std::vector<engine::Ref<GameEntity>>> _teamCharactersTable;
    std::vector<PlayerInfo> _playerInfoList;
    std::vector<engine::Ref<GameEntity>> _playerCharacterList;
    engine::Ref<GameEntity> _playerControlledCharacter;
    ReadyReports _readyReports;
};

}  // namespace kestrelfall
