#pragma once

#include <functional>
#include <string>

#include "content/playerdata/game_match_result_state.h"
#include "controls/match_context.h"
#include "engine/core/json.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameClientLauncher;

/// Pauses the backend's notification poll while a match is played on this client, and resumes it once the match is
/// finished or its scene is left, so that no lobby, mail or resource notice is handled in the middle of a match.
class StopClientAPINotificationOnGameStarted : public engine::Component {
public:
    static void StopNotification();
    /// Only when it is not running.
    static void StartNotification();
    void OnGameStateChanged(GameState state);
    void OnGameExitBegin();

    void OnFirstFrame() override;
    void OnDestroy() override;
};

/// The game's custom events for the analytics service. Each goes, with its name and its data, to the sink; by default
/// the host's analytics service, which keeps the events of a signed-in player.
struct AnalyticsManager {
    using Sink = std::function<void(const std::string& eventName, const engine::Json& data)>;
    static Sink& sink();

    static void SendMatchmakingSuccess();
    /// `message` may be empty, for none.
    static void SendMatchmakingFailed(const std::string& message);
    static void SendMatchmakingTimeout();
    static void SendPlayerMatchResult(const std::string& characterId, GameMatchResultState resultState,
                                      const std::string& gameModeId);
};

/// Sends the outcome of each of the launcher's matchmaking attempts.
class Analytics_Matchmaking : public engine::Component {
public:
    engine::Ref<GameClientLauncher> gameClientLauncher;

    void OnMatchmakingSuccess();
    void OnMatchmakingFailed(const std::string& message);
    void OnMatchmakingTimeout();

    void OnFirstFrame() override;
    void OnDestroy() override;
};

}  // namespace kestrelfall
