#pragma once

#include <string>
#include <string_view>

#include "controls/match_context.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;
class GameModeController;
struct GameMatchPlayerResult;

/// The root of a match scene: installs and drives the game mode, says when it may start, and leaves the match.
class GameManager : public engine::Component, public MatchContext {
public:
    engine::Event<> GameModeLoadedEvent;
    /// Also raised once with the current state when a mode is installed.
    engine::Event<GameState> GameStateChangedEvent;
    engine::Event<> GameExitBeginEvent;

    bool forceStartGameWhenReady = false;  ///< Online, start after the delay even if somebody never reports ready.
    float forceStartGameDelay = 30.0f;     ///< Scaled seconds.

    /// For the owner of the match: the offline game or the server.
    void StartGameMode(std::string_view gameModeId, bool isOfflineMode);
    /// For a client, whose controller comes from the network. The first one stays.
    void SetGameModeController(GameModeController* controller);

    GameModeController* gameModeController() const;
    bool isGameModeLoaded() const { return static_cast<bool>(_gameModeController); }
    /// `Pending` without a mode.
    GameState gameState() const;

    /// Null until the game has finished.
    const GameMatchPlayerResult* GetGameMatchPlayerResult(std::string_view playerId) const;
    const GameMatchPlayerResult* GetGameMatchPlayerResult(const GameEntity* playerCharacter) const;

    /// Shuts networking down first. Without a name it goes to the default start scene. The first call wins.
    void Exit(const std::string& exitSceneName);
    bool isExiting() const { return _isExiting; }

    void BeginDelayForceStartGame();
    void CancelDelayForceStartGame() { _forcedStart.Stop(); }

    bool IsGameInProgress() const override { return gameState() == GameState::InProgress; }
    float MatchTime() const override;
    EntityAllianceType AllianceOf(int teamId) const override;

    void OnCreate() override { match_context::Install(*this); }
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void AnnounceGameMode();
    void RelayGameState(GameState state);
    engine::Routine ForceStartAfterDelay();
    void NoteReady(bool& flag);
    void AllowStart();
    void LoadExitScene();

    engine::Ref<GameModeController> _gameModeController;
    engine::RoutineHandle _forcedStart;
    bool _isAllPlayersReady = false;
    bool _isAllObserversReady = false;
    bool _isExiting = false;
    bool _isBrokenOff = false;  ///< Networking ended while nobody was leaving.
    std::string _exitSceneName;
};

}  // namespace kestrelfall
