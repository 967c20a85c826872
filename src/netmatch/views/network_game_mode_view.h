#pragma once

#include <memory>

#include "controls/match_context.h"
#include "match/core/online_link.h"
#include "netmatch/views/network_object_view.h"

namespace kestrelfall {

class GameModeController;
class GameModeController_TeamMatch;
class NetworkGameModeEventListener;
struct NetworkGameModeSetupToken;
struct NetworkGameResultSummaryToken;

/// The rules run on the server only. On a client this installs a copy of the mode's controller, has it follow the
/// server's, and reports when it is ready to start.
class NetworkGameModeView : public NetworkObjectView, public NetworkGameModeBinding {
public:
    engine::Ref<GameModeController> baseModeController;
    engine::Ref<NetworkGameModeEventListener> gameModeEventListener;

    INetworkGameModeState* networkState() const {
        return entity() ? entity()->state<INetworkGameModeState>() : nullptr;
    }

    void AttachGameMode() override;

    void OnCreate() override;
    void Detached() override;

protected:
    void Initialize() override;
    virtual std::shared_ptr<NetworkGameModeSetupToken> CreateGameModeSetupToken() const;
    virtual void SetupProxyGameModeController(const NetworkGameModeSetupToken& token);

private:
    void OnReadyToStartGame_Local() const;
    void OnGameStateChanged_Local(GameState gameState) const;
    void OnGameStateChanged_Network(GameState gameState) const;
    void OnGameStarted_Network(float startTime, float endTime) const;
    void OnGameFinished_Network(const NetworkGameResultSummaryToken* resultToken) const;
};

/// Adds the teams' scores.
class NetworkGameModeView_TeamMatch : public NetworkGameModeView {
public:
    /// Null for a controller of another kind.
    GameModeController_TeamMatch* gameModeController() const;

    void OnCreate() override;
    void Detached() override;

protected:
    void Initialize() override;
    std::shared_ptr<NetworkGameModeSetupToken> CreateGameModeSetupToken() const override;
    void SetupProxyGameModeController(const NetworkGameModeSetupToken& token) override;

private:
    void OnGameTeamScoreUpdated_Local(int team, int score) const;
    void OnGameTeamScoreUpdated_Network(int team, int score) const;
};

}  // namespace kestrelfall
