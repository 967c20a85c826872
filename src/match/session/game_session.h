#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/match_context.h"
#include "match/modes/game_mode_definition.h"
#include "match/results/game_match_result.h"
#include "match/session/game_session_player.h"

namespace kestrelfall {

struct GameMatchStatistics;

enum class GameSessionState { Pending, Started, Ended, Error };
ENGINE_ENUM(GameSessionState, Pending, Started, Ended, Error)

/// Who takes part in one match, and afterwards how it went. On the server it decides who may join.
///
/// Pointers to its players and observers are good until the roster next changes; keep the id instead.
class GameSession : public engine::Tracked {
public:
    engine::Event<> SessionReadyToStartEvent;
    engine::Event<> SessionStartedEvent;
    engine::Event<> SessionEndedEvent;
    engine::Event<> SessionPlayerAddedEvent;
    engine::Event<> SessionPlayerRemovedEvent;
    engine::Event<> SessionPlayerListUpdatedEvent;
    engine::Event<> GameSceneLoadedEvent;

    engine::Ref<GameModeDefinition> gameModeDefinition;  ///< Empty when it failed to load.
    std::string roomName;
    std::string roomPassword;
    bool allowStartSessionWhenReady;
    bool isEsportMode;

    GameSession(std::string_view gameModeId, std::string roomName, std::string roomPassword,
                bool allowStartSessionWhenReady, bool isEsportMode);

    // The roster, in order of joining. Look-ups answer null, or -1.

    const std::vector<GameSessionPlayer>& players() const { return _players; }
    const std::vector<GameSessionObserver>& observers() const { return _observers; }
    int playerCount() const { return static_cast<int>(_players.size()); }
    int GetRequiredPlayerCount() const;
    bool IsRequiredPlayerCountReached() const { return playerCount() >= GetRequiredPlayerCount(); }

    const GameSessionPlayer* GetPlayer(std::string_view playerId) const;
    const GameSessionPlayer* GetPlayer(const engine::NetworkConnection* connection) const;
    const GameSessionObserver* GetObserver(std::string_view observerId) const;
    const GameSessionObserver* GetObserver(const engine::NetworkConnection* connection) const;
    int GetPlayerIndex(std::string_view playerId) const;
    const GameSessionPlayer* GetPlayerAt(int index) const;
    std::vector<const GameSessionPlayer*> GetPlayersOfTeam(int teamId) const;
    /// `Observer` for an unknown id too.
    GameSessionEntityType GetSessionEntityType(std::string_view id) const;

    /// False when there is no seat left, or the id has one. The last seat may start the session.
    bool AddPlayer(GameSessionPlayer player);
    bool RemovePlayer(std::string_view playerId);
    void RemoveAllPlayers();
    void SetPlayerTeam(std::string_view playerId, int teamId);
    void SetPlayerList(std::vector<GameSessionPlayer> players);
    /// Does nothing for an unknown player.
    void SetPlayerEquipments(std::string_view playerId, EquipmentList equipments);
    void AddObserver(GameSessionObserver observer);
    bool RemoveObserver(std::string_view observerId);
    void RemoveAllObservers() { _observers.clear(); }

    // Admission, on the server. The room's password has been checked by then.

    Refusal ProcessConnectRequest(const NetworkPlayerConnectionToken* token) const;
    /// Seats an accepted connection, or disconnects it with `SessionFull` if its seat has gone meanwhile.
    void ProcessConnection(engine::NetworkConnection& connection, const NetworkPlayerConnectionToken* token);
    /// After the start a player keeps the seat, and may come back to it.
    void ProcessDisconnection(const engine::NetworkConnection& connection);

    // Life

    GameSessionState state() const { return _state; }
    bool isGameSceneLoaded() const { return _isGameSceneLoaded; }

    bool CheckIsReadyToStartSession() const;
    bool TryStartSession();
    void StartSession();
    /// The game has finished, and every player has left.
    bool CheckIsReadyToEndSession() const;
    bool TryEndSession();
    void EndSession();
    void NotifyGameSceneLoaded();
    /// Final.
    void SetError() { _state = GameSessionState::Error; }

    // The outcome: null until the finish. The setters ignore null.

    const std::shared_ptr<GameMatchResult>& matchResult() const { return _matchResult; }
    const std::shared_ptr<GameMatchStatistics>& matchStatistics() const { return _matchStatistics; }
    const std::shared_ptr<GameMatchReward>& matchReward() const { return _matchReward; }
    void SetGameMatchResult(std::shared_ptr<GameMatchResult> result);
    void SetGameMatchStatistics(std::shared_ptr<GameMatchStatistics> statistics);
    void SetGameMatchReward(std::shared_ptr<GameMatchReward> reward);

    /// The local player's share of it.
    const GameSessionPlayerResultSummary& playerResultSummary() const { return _playerResultSummary; }
    void SetPlayerResultSummary(GameSessionPlayerResultSummary summary) { _playerResultSummary = std::move(summary); }

private:
    /// For an id that the session knows: may this token take its place?
    Refusal CheckReconnection(const NetworkPlayerConnectionToken& token) const;
    bool TrySeat(engine::NetworkConnection& connection, const NetworkPlayerConnectionToken& token);
    void OnGameStateChanged(GameState state);

    GameSessionState _state = GameSessionState::Pending;
    bool _isGameSceneLoaded = false;
    std::vector<GameSessionPlayer> _players;
    std::vector<GameSessionObserver> _observers;
    std::shared_ptr<GameMatchResult> _matchResult;
    std::shared_ptr<GameMatchStatistics> _matchStatistics;
    std::shared_ptr<GameMatchReward> _matchReward;
    GameSessionPlayerResultSummary _playerResultSummary;
};

}  // namespace kestrelfall
