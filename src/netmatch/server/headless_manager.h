#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/match_context.h"
#include "framework/views/singleton.h"
#include "match/results/game_match_result.h"
#include "match/session/session_tokens.h"
#include "netmatch/server/headless_state_handler.h"

namespace kestrelfall {

struct GameMatchStatistics;

/// Conducts the one match of a dedicated server: starts the launcher, checks who joins against the room agent's list,
/// fills the other seats with bots, and reports the statuses and the results. It never ends the process: whoever
/// started the server does that.
class HeadlessManager : public Singleton<HeadlessManager> {
public:
    /// The environment variable that holds `authorizationToken`.
    static constexpr const char* kAgentTokenVariable = "KESTRELFALL_AGENT_TOKEN";
    /// The room's password, where "-roomPassword=" is not given: unlike the arguments, no other user can read it.
    static constexpr const char* kRoomPasswordVariable = "KESTRELFALL_ROOM_PASSWORD";

    /// These choose the mode and the map.
    NetworkGameSessionInfoToken gameSessionInfoToken;
    NetworkGameSessionInfoToken esportGameSessionInfoToken;
    float matchmakingInfoPollInterval = 2.0f;  ///< Seconds.
    float observersPendingDuration = 15.0f;    ///< Seconds that a full esport match waits for its observers.

    // Read from the command line and the environment at creation.
    std::string roomName;
    std::string roomPassword;
    std::string ipAddress;  ///< The room agent's.
    std::string authorizationToken;
    bool isEsportMode = false;

    const HeadlessStateHandler& stateHandler() const { return _stateHandler; }

    /// A bot is valid, and so is a human whose token is listed with its own account id.
    static bool VerifyGameSessionPlayer(const GameSessionPlayer& player,
                                        const MatchPlayersListAPIResult& matchmakingInfo);
    /// Of the team's humans. `matchStatistics` may be null.
    static MatchTeamResultAPIPayload CreateMatchTeamResultAPIPayload(int team, const GameMatchResult& matchResult,
                                                                     const GameMatchStatistics* matchStatistics);
    static RoomResultState ConvertGameMatchResultState(GameMatchResultState resultState);

    void SetError(const std::string& error, std::optional<std::vector<std::string>> present = {});

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Subscribe();
    void ReadSettings();
    void OnStatusChanged(HeadlessStatus status);
    void StartServerLauncher(NetworkGameSessionInfoToken token);

    bool isMatchmakingDone() const;
    void TurnAwayIfInvalid(engine::NetworkConnection& connection) const;
    void ProcessMatchmakingPlayersVerification();
    engine::Routine PollMatchmakingInfo();
    void OnPlayersChecked(const MatchPlayersListAPIResult* matchmakingInfo);
    void OnMatchmakingDone() const;
    void OnMatchmakingError();
    void VerifyGameSessionPlayers(const MatchPlayersListAPIResult& matchmakingInfo) const;

    engine::Routine StartSessionWhenGathered() const;
    engine::Routine ReportBusy();
    void OnGameSceneLoaded();
    void OnGameStateChanged(GameState state);
    void SendGameMatchResult();
    engine::Routine ReportFinished();

    HeadlessStateHandler _stateHandler;
    std::optional<MatchPlayersListAPIResult> _currentMatchmakingInfo;
    engine::RoutineHandle _polling;
    float _lastMatchmakingInfoPollingTime = 0.0f;
    bool _isPendingMatchmakingInfo = false;
    bool _isMatchResultSent = false;
};

/// Switches its targets off in a program that has no window.
class BatchModeObjectDeactivator : public engine::Component {
public:
    std::vector<engine::Ref<engine::Node>> targetObjects;

    void OnCreate() override;
};

}  // namespace kestrelfall
