#include <csignal>

#include "controls/main_camera_controller.h"
#include "engine/input/devices.h"
#include "engine/net/network.h"
#include "entities/core/game_entity.h"
#include "match/core/game_core.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/server/custom_network_start_controller.h"
#include "scripts/player_script.h"
#include "support/idle_backend.h"

namespace bench {
namespace {

using namespace kestrelfall;

GameClientLauncher& launcher() { return *engine::Ref(GameClientLauncher::instance()); }

/// Like a slow device: it does not load the match, and so is not ready, until it gets SIGUSR1.
class Hold : public PlayerScript {
    void OnCreate() override {
        PlayerScript::OnCreate();
        std::signal(SIGUSR1, [](int) { isReleased = 1; });
        launcher().disableAutoSceneLoading = true;
        launcher().sceneLoadingDelay = 3600.0f;
    }

    void Watch() override {
        if (std::exchange(isReleased, 0)) engine::network().LoadServerScene();
    }

    static inline volatile std::sig_atomic_t isReleased = 0;
};

/// An esport lobby that has the player as an observer of the given match.
class ObserverLobby : public support::IdleBackend {
public:
    MatchmakingResult match;

    bool IsInEsportLobby() const override { return true; }
    bool IsLoggedInAsObserver() const override { return true; }
    bool IsLoggedInAsGM() const override { return false; }
    MatchmakingResult currentEsportResult() const override { return match; }
};

/// Joins as an esport observer, and presses 4. Once the camera has followed that character for a good way, it reports
/// "watching" with the character's team.
class Observe : public PlayerScript {
    static constexpr float kGoodWay = 8.0f;

    void OnCreate() override {
        PlayerScript::OnCreate();
        auto& starter = *engine::Ref(engine::FindInScenes<CustomNetworkStartController>());
        starter.startAutomatically = false;
        const NetworkPlayerConnectionToken& token = starter.playerConnectionToken;
        _lobby.match = {starter.gameSessionInfoToken.roomName, token.roomPassword, token.token};

        launcher().sessionJoiningMethod = GameClientLauncher::SessionJoiningMethod::Matchmaking;
        launcher().ChangeMode(GameClientLauncher::Mode::Esport);
        launcher().UpdatePlayerInfo(token.playerId, token.playerName, {}, {});
    }

    void OnFirstFrame() override {
        launcher().StartLauncher();
        Start(Follow());
    }

    static engine::Routine Follow() {
        co_await engine::Until(GameCore::IsGameInProgress);
        engine::devices::PressKey(engine::Key::Digit4);
        co_await engine::Seconds(1.0f);
        const engine::Ref rig = MainCameraController::instance();
        const engine::Vec3 start = rig->node().position();
        co_await engine::Until([=] { return !rig || engine::Distance(rig->node().position(), start) > kGoodWay; });
        if (rig) Report("watching", {{"team", rig->target->Get<GameEntity>()->teamId}});
    }

    ObserverLobby _lobby;
};

const PlayerScript::Named<Hold> hold("hold");
const PlayerScript::Named<Observe> observe("observe");

}  // namespace
}  // namespace bench
