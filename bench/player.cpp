/*
 * Runs one player of an online match without a window and reports what it sees as events. The
 * command loads the first scene, then creates a node that outlives scene changes and holds the
 * witness and the scripts that play. The witness listens to the launcher for connection events and
 * runs a routine that follows the game from ready to finished, reporting on the way. A gauge on
 * the same node counts the commands and the server's corrections for the final report. When the
 * connection has shut down, a second routine waits until the match scene is left and ends the
 * program.
 */
#include "command.h"
#include "engine/core/text.h"
#include "engine/net/network.h"
#include "engine/scene/scenes.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/modes/team_modes.h"
#include "match/results/game_match_statistics.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netschema/player_command.h"
#include "scripts/player_script.h"

// A headless client of an online match. Besides what its scripts say, it reports:
//
//   connected      it has a connection, and perhaps a seat
//   refused        reason; it then ends, as after "failed"
//   disconnected   reason: the server's, or else the transport's
//   ready          it has the map and all characters, and has told the server so
//   started        once the game is in progress and its character is there: team, character, position, score
//   score          at each change: score
//   kill           victim, attacker
//   finished       outcome, points, players: what the server told it; score: its own; and the link's figures
//   left           scene: where a match that broke off has led it; it then ends
namespace bench {
namespace {

using namespace kestrelfall;
using engine::Json;
using engine::network;

Json ToJson(const std::vector<int>& numbers) { return Json::Array(numbers.begin(), numbers.end()); }

// Null both when there is no game manager and when the mode is not a team mode, so callers test
// one pointer for either case.
const GameModeController_Team* CurrentMode() {
    const GameManager* game = GameCore::GameManager();
    return game ? dynamic_cast<const GameModeController_Team*>(game->gameModeController()) : nullptr;
}

// Without a mode this is an empty array, so it can be asked for at any time, also while the match
// is being torn down.
Json Score() { return ToJson(CurrentMode() ? CurrentMode()->GetOrderedTeamResultPointList() : std::vector<int>()); }

// 0 stands for having no seat; FollowTheGame relies on that to let such a client start without a
// character.
int OwnTeam() {
    const GameSessionPlayer* player = GameSessionManager::GetCurrentSessionPlayerInfo();
    return player ? player->teamId : 0;
}

/// By player id, with the keys of the room agent's results.
Json Players(const GameSession& session) {
    using enum GameMatchPlayerStatisticTerm;
    constexpr std::pair<const char*, GameMatchPlayerStatisticTerm> kTerms[] = {{"Kill", Defeats},
                                                                               {"ObjectiveKill", ContributionDefeats},
                                                                               {"ObjectiveTime", ContributionTime},
                                                                               {"Death", Deaths},
                                                                               {"Damage", DamageDone}};
    Json players = Json::Object();
    // The statistics are used without a check here; Outcome makes sure they exist before it calls
    // this.
    for (const GameMatchPlayerStatistics& statistics : session.matchStatistics()->playerStatisticsList) {
        const GameSessionPlayer* player = session.GetPlayer(statistics.playerId);
        Json figures = Json::Object{{"team", player ? player->teamId : 0}};
        for (const auto& [key, term] : kTerms) {
            // A term with no entry is written as 0, so each player has the same five figures and
            // the results can be compared key by key.
            const auto* entry = statistics.FindStatsEntryOfTerm(term);
            figures.Set(key, entry ? entry->value : 0.0f);
        }
        players.Set(statistics.playerId, std::move(figures));
    }
    return players;
}

/// Counts how often the server disagrees with the prediction.
class PredictionGauge : public engine::NetworkEntityListener {
public:
    // A difference in position must be larger than this to count as a correction: 0.005 does not,
    // 0.02 does.
    static constexpr float kTolerance = 0.01f;

    int commands = 0;
    int results = 0;
    int corrected = 0;

    // Called in two ways. Without a reset a command is being run, and the flag adds 1 the first
    // time and 0 when it is replayed. With a reset the command carries the server's result, which
    // is compared with the locally predicted one. The cast is unchecked, so this may only listen
    // to an entity whose commands are NetworkPlayerCommand.
    void ExecuteCommand(engine::NetworkCommand& command, bool resetState) override {
        if (!resetState) {
            commands += command.isFirstExecution;
            return;
        }
        const auto& step = static_cast<const NetworkPlayerCommand&>(command);
        ++results;
        corrected += engine::Distance(step.Result.position, step.LocalResult.position) > kTolerance;
    }
};

// Turns the client's view of the match into reports. Two routines share the work: one follows the
// game as long as its mode exists, the other ends the process once the network has shut down.
class Witness : public engine::Component {
public:
    // Set by the "stay" script on its first frame and read once, after the finish has been
    // reported.
    bool staysAfterFinish = false;

    // Uses the launcher at once, so the component must be added after the first scene has been
    // loaded, as Play does.
    void OnCreate() override {
        GameClientLauncher& launcher = *engine::Ref(GameClientLauncher::instance());
        launcher.ConnectSuccessEvent.Add(this, [] { Report("connected"); });
        launcher.ConnectFailedEvent.Add(this, [] { ReportAndEnd("failed", {}); });
        launcher.ConnectRefusedEvent.Add(this, [](ConnectionRefusedReason reason) {
            ReportAndEnd("refused", {{"reason", engine::EnumName(reason)}});
        });
        launcher.DisconnectedEvent.Add(this, [](auto reason, const NetworkPlayerDisconnectToken* token) {
            Report("disconnected",
                   {{"reason", token ? engine::EnumName(token->disconnectReason) : engine::EnumName(reason)},
                    {"message", token ? token->message : ""}});
        });
        // Shutting down is the common way out: it is reached after this client's own Shutdown() at
        // the finish as well as when a match breaks off.
        launcher.ShutdownDoneEvent.Add(this, [this] { Start(EndOutsideTheMatch()); });
        Start(FollowTheGame());
    }

private:
    // Once the program is already quitting, nothing more is reported, so when several endings come
    // together the first one stands.
    static void ReportAndEnd(std::string_view name, Json::Object details) {
        if (!engine::application::quitStatus()) Report(name, std::move(details));
        engine::application::Quit();
    }

    // The scene may still be the match's when the shutdown is done. Waiting until it changes, and
    // one frame more, makes the reported scene the one that the player was led to.
    static engine::Routine EndOutsideTheMatch() {
        co_await engine::While([] { return engine::scenes::activeName() == GameScenes::NetworkGameScene; });
        co_await engine::NextFrame();
        ReportAndEnd("left", {{"scene", engine::scenes::activeName()}});
    }

    static GameState gameState() {
        return GameCore::GameManager() ? GameCore::GameManager()->gameState() : GameState::Pending;
    }

    engine::Routine FollowTheGame() {
        // A game that is already past Pending also counts as ready, which covers a client that
        // arrives after the start.
        co_await engine::Until(
            [] { return gameState() != GameState::Pending || (CurrentMode() && CurrentMode()->isReadyToStartGame()); });
        Report("ready");
        // A client without a team gets no character to wait for, so the second test lets it
        // through; with a team it waits for its own.
        co_await engine::Until(
            [] { return gameState() != GameState::Pending && (PlayerScript::self() || OwnTeam() == 0); });
        OnStarted();
        for (std::string known = Score().Dump(); gameState() != GameState::Finished;) {
            co_await engine::NextFrame();
            // The mode is gone when the match scene has been left before a finish. The routine
            // then stops without a "finished" report and leaves the ending to EndOutsideTheMatch.
            if (!CurrentMode()) co_return;
            // exchange stores the new score and returns the old one, so this compares old with
            // new: "[0,0]" against "[1,0]" reports, and an equal pair stays silent.
            if (std::exchange(known, Score().Dump()) != known) Report("score", {{"score", Score()}});
        }
        // Taken before the wait below, so up to three seconds of waiting do not lower the traffic
        // rates.
        Json::Object outcome = Outcome();
        // A base's hit points travel as state, which may come after the news of the finish.
        const std::string points = Json(outcome)["points"].Dump();
        const float deadline = engine::Clock::time() + 3.0f;
        // The lambda holds copies of the points and the deadline. If the score has not caught up
        // by then, the report goes out with both values as they are, and a reader can see the
        // difference.
        co_await engine::Until([=] { return Score().Dump() == points || engine::Clock::time() > deadline; });
        outcome.push_back({"score", Score()});
        Report("finished", std::move(outcome));
        if (!staysAfterFinish) network().Shutdown();
    }

    void OnStarted() {
        // The traffic and time up to here are subtracted later, so the rates cover play and not
        // connecting or loading.
        _startTraffic = network().traffic();
        _startTime = engine::Clock::realTime();
        // A death may have no attacker; it is then reported with an empty id.
        GameCore::PlayersManager()->CharacterDeathEvent.Add(this, [](GameEntity& victim, GameEntity* attacker) {
            Report("kill", {{"victim", victim.id()}, {"attacker", attacker ? attacker->id() : ""}});
        });
        Json::Object details{{"team", OwnTeam()}, {"score", Score()}};
        // Null for a client without a seat, whose "started" report then has no character or
        // position and whose gauge stays at zero.
        if (const GameEntity* character = PlayerScript::self()) {
            character->node().Get<engine::NetworkEntity>()->AddListener(gauge());
            const engine::Vec3 position = character->node().position();
            details.push_back({"character", character->node().Get<engine::NetworkEntity>()->prefab});
            details.push_back({"position", Json::Array{position.x, position.y, position.z}});
        }
        Report("started", std::move(details));
    }

    Json::Object Outcome() {
        const GameSession& session = *GameSessionManager::currentSession();
        // Tested before the statistics are first used, as the lines below and Players() go
        // straight through the pointer.
        if (!session.matchStatistics()) throw std::runtime_error("The game has finished without statistics");
        const engine::Traffic traffic = network().traffic();
        // Bytes per millisecond are kilobytes per second: 30000 bytes in 2 s are 30000 / 2000 = 15
        // kB/s. The lower limit of a millisecond prevents a division by zero.
        const double milliseconds = 1000.0 * std::max(engine::Clock::realTime() - _startTime, 0.001f);
        return {{"id", PlayerSessionManager::currentSession()->playerId},
                {"team", OwnTeam()},
                {"outcome", static_cast<int>(session.playerResultSummary().resultState)},
                {"points", ToJson(session.matchStatistics()->orderedTeamPointList)},
                {"players", Players(session)},
                {"down_kBps", static_cast<double>(traffic.receivedBytes - _startTraffic.receivedBytes) / milliseconds},
                {"up_kBps", static_cast<double>(traffic.sentBytes - _startTraffic.sentBytes) / milliseconds},
                {"commands", gauge().commands},
                {"results", gauge().results},
                {"corrected", gauge().corrected}};
    }

    // Finds the gauge on the node or adds it, so the listener registered at the start and the
    // counts read at the finish belong to the same object.
    PredictionGauge& gauge() { return node().GetOrAdd<PredictionGauge>(); }

    engine::Traffic _startTraffic;
    float _startTime = 0.0f;
};

/// Keeps its connection after the finish, until the server closes it or the player is ended.
class Stay : public PlayerScript {
    // Expects the witness on the same node, which holds because Play adds it before any script.
    void OnFirstFrame() override { node().Get<Witness>()->staysAfterFinish = true; }
};

Json Play(const Arguments& arguments) {
    engine::Options options = arguments.engineOptions;
    options.isHeadless = true;
    // Used only when the caller named no scene.
    if (options.scene.empty()) options.scene = "GameClient_Online";
    engine::Engine game(options);
    game.LoadFirstScene();

    engine::Node& player = engine::Node::Create("Player");
    // Joining and leaving a match change the scene; without this the witness and its routines
    // would go with the old one.
    player.KeepAcrossScenes();
    player.Add<Witness>();
    const std::string scripts = arguments.Text("--scripts");
    // The names are views into the string above, which must therefore outlive the loop. Empty
    // names are skipped, so no scripts at all, or "fight,,run", is accepted.
    for (const std::string_view name : engine::text::Split(scripts, ',')) {
        if (!name.empty()) PlayerScript::AddByName(name, player);
    }
    // Returns after something has asked the application to quit, which the witness does in
    // ReportAndEnd.
    game.Run();
    return Json::Object{{"frames", engine::Clock::frame()}};
}

const PlayerScript::Named<Stay> stay("stay");

const Command command("player", "Joins an online match with no window, plays by a script and reports what it sees.",
                      {{"--scripts", "A,B", "what it does: fight, run, and the others of bench/scripts/"}}, Play);

}  // namespace
}  // namespace bench
