/*
 * Plays whole matches between bots without pacing and sums them up as JSON. PlayMatches creates an
 * engine for each seed in turn, and a Match steps it until the game is finished or the frame limit
 * is reached. Meanwhile event callbacks, and a look at each bot after each step, write into one
 * Tally that outlives the engines; result and player statistics are added once at the end. Report
 * turns the sums into rounded figures. Counting code and Report are tied by array positions: what
 * one stores at an index, the other names by that index.
 */
#include <algorithm>
#include <bit>
#include <optional>

#include "command.h"
#include "content/resources/character_id.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "entities/core/game_character.h"
#include "entities/motion/player_controller.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_task_battle.h"
#include "match/bots/ai_tasks.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/modes/game_mode_controller.h"
#include "match/results/game_match_statistics.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "measure.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Engine;
using engine::Json;

/// Far beyond any mode's time limit.
constexpr int kMostFrames = 600 * Engine::kFramesPerSecond;
/// A bot that has not got this far has not moved.
constexpr float kStuckRadius = 0.5f;

/// Frame times by the microsecond. Keeping each one would show in the memory figure.
class FrameTimes {
public:
    // Rounds up to whole microseconds, which serve as the index: 1.2 microseconds go to bucket 2.
    // Whatever takes 49,999 microseconds or longer shares the last bucket, so a very slow frame
    // cannot write past the end.
    void Add(std::chrono::nanoseconds time) {
        ++_counts[std::min<std::size_t>(std::chrono::ceil<std::chrono::microseconds>(time).count(),
                                        _counts.size() - 1)];
        ++_total;
    }

    std::int64_t frames() const { return _total; }
    // Walks up from the fastest bucket until enough frames are seen. With 200 frames and 99
    // percent it stops once seen * 100 reaches 19,800, that is at 198 frames. Without frames the
    // loop ends at once and the result is 0. The percent must not exceed 100: no bucket could
    // satisfy it, and the walk would run past the last one.
    double PercentileMilliseconds(int percent) const {
        std::size_t microseconds = 0;
        for (std::int64_t seen = _counts[0]; seen * 100 < _total * percent;) seen += _counts[++microseconds];
        return static_cast<double>(microseconds) / 1000.0;
    }

private:
    std::vector<int> _counts = std::vector<int>(50'000);
    std::int64_t _total = 0;
};

struct CharacterTally {
    int played = 0;
    int won = 0;
    // In the order attack, ultimate, skill, which is how Report unpacks them.
    std::array<int, 3> uses{};
    /// Sums of the match statistics, which tell why a character wins or loses.
    double defeats = 0;
    double deaths = 0;
    double damage = 0;
    double zoneSeconds = 0;
    double damageTaken = 0;
    /// Deaths by the character of whoever dealt the last blow.
    engine::OrderedMap<std::string, int> killedBy;
    /// Games played and won with each character on the other side, however many times it appears there.
    engine::OrderedMap<std::string, std::array<int, 2>> against;
    /// Frames dead, and alive in each of the bot's tasks (none, battle, assist, defend, capture), and in battle in
    /// each of its states (none, chasing, staying distance, moving in an arc, fleeing).
    int deadFrames = 0;
    // The order of both arrays is repeated by kTasks and kBattleStates in Report, so they have to
    // change together.
    std::array<int, 5> taskFrames{};
    std::array<int, 5> battleStateFrames{};
};

/// What the players of one side did, so that a side that wins more shows how.
struct SideTally {
    int kills = 0;
    int captures = 0;
    double zoneSeconds = 0;
    /// Games played and won with each character on this side.
    engine::OrderedMap<std::string, std::array<int, 2>> characters;
};

/// The sums over all matches.
struct Tally {
    int finished = 0;
    int errors = 0;
    std::array<int, 2> wins{};
    int draws = 0;
    int kills = 0;
    int captures = 0;
    // Starts at the largest int, so that the first match recorded sets it.
    int fewestKills = std::numeric_limits<int>::max();
    int fewestCaptures = std::numeric_limits<int>::max();
    int longestStuckFrames = 0;
    std::uint64_t digest = 14695981039346656037u;
    FrameTimes frameTimes;
    engine::OrderedMap<std::string, CharacterTally> characters;
    // Team 1 is at index 0 and team 2 at index 1.
    std::array<SideTally, 2> sides;

    /// None for a team that is neither of the two sides.
    SideTally* Side(int team) { return team == 1 || team == 2 ? &sides[team - 1] : nullptr; }

    // Takes the bits of the float, so that even a difference in the last bit changes the digest.
    // The multiplication wraps around at 64 bits and makes the order of the values count.
    void Digest(float value) { digest = (digest ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211u; }
};

/// Plays the simulation scene, whose engine is running, with a bot in every seat.
class Match : public engine::Tracked {
public:
    // Both must outlive the match, as the callbacks and Observe write through these references.
    Match(Engine& engine, Tally& tally) : _engine(engine), _tally(tally) {}

    void Play() {
        _engine.LoadFirstScene();
        SeatBots();
        GameManager& game = *GameCore::GameManager();
        // Subscribed before the first step, because Follow is what fills _bots: a character
        // registered earlier would be neither observed nor counted.
        GameCore::PlayersManager()->PlayerCharacterRegisteredEvent.Add(this, &Match::Follow);
        GameCore::MapManager()->MapLoadedEvent.Add(this, &Match::CountCaptures);
        // Reaching the frame limit is no error here; Record still runs and decides whether the
        // match counts as finished.
        for (int frame = 0; frame < kMostFrames && game.gameState() != GameState::Finished; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            _engine.Step();
            // The clock stops before the bots are observed, so the bench's own bookkeeping is not
            // part of the frame times.
            _tally.frameTimes.Add(std::chrono::steady_clock::now() - start);
            for (Bot& bot : _bots) Observe(bot);
        }
        Record(*GameSessionManager::currentSession());
    }

private:
    struct Bot {
        engine::Ref<PlayerController> controller;
        // Points into Tally::characters. PlayMatches enters each member of CharacterId there
        // before the first match, so looking one of them up later adds no entry.
        CharacterTally* tally = nullptr;
        engine::Vec3 anchor;
        int stuckFrames = 0;
    };

    // Swaps each player of the session for a bot of the same team, which keeps the number of seats
    // and the split into teams. Works on a copy of the list and hands it back whole. It needs the
    // session, so the scene has to be loaded first.
    static void SeatBots() {
        GameSession& session = *GameSessionManager::currentSession();
        std::vector<GameSessionPlayer> players = session.players();
        if (players.empty()) throw engine::DataError("Bots play only the modes that have teams");
        for (GameSessionPlayer& player : players)
            player = GameSessionBotPlayerGenerator::CreateBotPlayer(player.teamId);
        session.SetPlayerList(std::move(players));
    }

    // Expects a character whose node carries a PlayerController and whose id belongs to a player
    // of the current session; both are dereferenced directly.
    void Follow(GameEntity& character) {
        PlayerController& controller = *character.node().Get<PlayerController>();
        CharacterTally& tally = _tally.characters[*CharacterOf(character)];
        _bots.push_back({controller, &tally});
        // Captures the tally and not the Bot, since _bots may move its elements as it grows.
        character.DeathEvent.Add(this, [this, &tally](GameEntity&, GameEntity* attacker) {
            ++_kills;
            // A death without an attacker still counts in _kills but is credited to no one, so the
            // kills of the two sides can add up to less than the total.
            if (!attacker) return;
            // An attacker that is not a player of the session is booked as "other", yet its team
            // still gets the kill if it is one of the two sides.
            ++tally.killedBy[CharacterOf(*attacker).value_or("other")];
            if (SideTally* side = _tally.Side(attacker->teamId)) ++side->kills;
        });
        // Listens to the one who deals the damage but books it to the one who takes it. Damage
        // that no followed character deals is therefore not in damageTaken.
        character.DealDamageEvent.Add(this, [this](GameEntity&, GameEntity& target, float, float finalDamage) {
            // Only the six characters have a tally; whatever else is hit is left out.
            if (const auto victim = CharacterOf(target)) _tally.characters[*victim].damageTaken += finalDamage;
        });

        auto& uses = tally.uses;
        CharacterActionController& actions = *controller.actionController;
        actions.ActionStartedEvent.Add(this, [&uses, &actions](const AbilityAction& action) {
            // The index of the equipped action selects the counter; at() throws for one outside
            // the three instead of writing past the array.
            ++uses.at(actions.GetEquippedActionIndex(action));
        });
    }

    // Looks the entity's id up among the players of the session; none for anything else, which the
    // callers book as "other" or leave out.
    static std::optional<std::string> CharacterOf(const GameEntity& entity) {
        const GameSessionPlayer* player = GameSessionManager::currentSession()->GetPlayer(entity.id());
        if (!player) return std::nullopt;
        return player->characterId;
    }

    // Runs once a map has loaded, as the zones to subscribe to come from it. Both the map and the
    // mode must be of the capture zone kind, so zones under another mode are not counted.
    void CountCaptures() {
        const auto* map = GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>();
        if (!map ||
            !GameSessionManager::currentSession()->gameModeDefinition.As<GameModeDefinition_TeamCaptureZone>()) {
            return;
        }
        for (const auto& zone : map->captureZones) {
            zone->ControlTeamChangedEvent.Add(this, [this, &zone = *zone] {
                // Counts each change of control, also one to a team that is neither side. The
                // total can thus exceed the captures of both sides together.
                ++_captures;
                if (SideTally* side = _tally.Side(zone.controlTeam())) ++side->captures;
            });
        }
    }

    /// Standing still on purpose, or being stunned, stops the count but does not restart it.
    void Observe(Bot& bot) {
        const PlayerController& controller = *bot.controller;
        const engine::Vec3 position = controller.node().position();
        // Four values for each bot in each frame, dead or alive. The order of the bots and of
        // these values is part of the digest, so changing either makes it differ from earlier
        // runs.
        for (const float value : {position.x, position.y, position.z, controller.character->hp()}) _tally.Digest(value);

        CountTask(bot);
        // Measures from the anchor, not from the last frame, so trembling on the spot counts as
        // stuck while slow progress does not. At 0.2 a frame the distances are 0.2, 0.4 and 0.6:
        // the count reaches 2, then the third frame moves the anchor and sets it back to 0.
        if (controller.character->isDestroyed() || engine::Distance(position, bot.anchor) > kStuckRadius) {
            bot.anchor = position;
            bot.stuckFrames = 0;
        } else if (controller.movementDirection() != engine::Vec3() && controller.movementController->canControl) {
            // Updated while the count grows, so a bot still stuck when the match ends is included.
            _tally.longestStuckFrames = std::max(_tally.longestStuckFrames, ++bot.stuckFrames);
        }
    }

    // Adds a frame to the dead count or to one task, never to both; a bot without an AI controller
    // or task controller adds to neither while alive.
    static void CountTask(const Bot& bot) {
        if (bot.controller->character->isDestroyed()) {
            ++bot.tally->deadFrames;
            return;
        }
        const auto* ai = dynamic_cast<const AIController*>(bot.controller->aiController());
        if (!ai || !ai->aiTaskController) return;
        const AITaskController& tasks = *ai->aiTaskController;
        const AITask* task = tasks.currentTask();
        const std::array<const AITask*, 4> kinds{tasks.taskBattle.get(), tasks.taskAssist.get(),
                                                 tasks.taskDefendZone.get(), tasks.taskCapture.get()};
        const auto kind = std::ranges::find(kinds, task);
        // A task at position p of the list goes to p + 1, so taskDefendZone, at position 2, goes
        // to 3. One that is not in the list goes to 0.
        ++bot.tally->taskFrames[kind == kinds.end() ? 0 : 1 + (kind - kinds.begin())];
        // The null test comes first because no task would equal a missing taskBattle, which the
        // next line dereferences.
        if (task && task == tasks.taskBattle.get()) {
            // The value of the state is the index, so its enum has to keep the order of
            // kBattleStates.
            ++bot.tally->battleStateFrames[static_cast<int>(tasks.taskBattle->currentState())];
        }
    }

    void Record(const GameSession& session) {
        // Kills and captures, like the fewest of each, take in matches without a result too; the
        // counts below the check do not.
        _tally.kills += _kills;
        _tally.captures += _captures;
        _tally.fewestKills = std::min(_tally.fewestKills, _kills);
        _tally.fewestCaptures = std::min(_tally.fewestCaptures, _captures);

        const auto& result = session.matchResult();
        const auto& statistics = session.matchStatistics();
        // A match counts as finished only with a result and with as many statistics entries as
        // players. Otherwise the sums of games played would fall out of step with those of the
        // statistics.
        if (!result || !statistics || statistics->playerStatisticsList.size() != session.players().size()) return;
        const auto hasWon = [&](int team) { return result->GetTeamResultState(team) == GameMatchResultState::Win; };
        ++_tally.finished;
        // The conditional yields the counter itself, which is then raised. Whatever neither side
        // has won is a draw.
        ++(hasWon(1) ? _tally.wins[0] : hasWon(2) ? _tally.wins[1] : _tally.draws);
        for (const GameSessionPlayer& player : session.players()) {
            CharacterTally& character = _tally.characters[player.characterId];
            ++character.played;
            character.won += hasWon(player.teamId);
            std::vector<std::string_view> enemies;
            for (const GameSessionPlayer& other : session.players()) {
                // Counts each enemy character once for this player: against two of one kind and
                // one of another, both kinds get one game. The outer loop still runs for each
                // player, so two of the same character on a team add two games.
                if (other.teamId == player.teamId || std::ranges::find(enemies, other.characterId) != enemies.end())
                    continue;
                enemies.push_back(other.characterId);
                auto& [played, won] = character.against[other.characterId];
                ++played;
                won += hasWon(player.teamId);
            }
            const GameMatchPlayerStatistics* own = statistics->GetPlayerStatistics(player.playerId);
            // A player or a term without statistics gives 0, which leaves the sums as they are.
            const auto value = [own](GameMatchPlayerStatisticTerm term) {
                const GameMatchPlayerStatisticsEntry* entry = own ? own->FindStatsEntryOfTerm(term) : nullptr;
                return entry ? entry->value : 0.0f;
            };
            character.defeats += value(GameMatchPlayerStatisticTerm::Defeats);
            character.deaths += value(GameMatchPlayerStatisticTerm::Deaths);
            character.damage += value(GameMatchPlayerStatisticTerm::DamageDone);
            character.zoneSeconds += value(GameMatchPlayerStatisticTerm::ContributionTime);
            if (SideTally* side = _tally.Side(player.teamId)) {
                side->zoneSeconds += value(GameMatchPlayerStatisticTerm::ContributionTime);
                // Once for each player, so a character that fills two seats of this side adds two
                // games.
                auto& [played, won] = side->characters[player.characterId];
                ++played;
                won += hasWon(player.teamId);
            }
        }
    }

    Engine& _engine;
    Tally& _tally;
    std::vector<Bot> _bots;
    int _kills = 0;
    int _captures = 0;
};

// Turns the command's options into those of the engine, working on a copy. Without --map the start
// of the mode's name decides: TeamCaptureZone_3v3 gets Map_Forest_CaptureZone_1, and whatever
// starts with TeamBaseDefense gets the prototype map.
engine::Options OptionsFor(const Arguments& arguments) {
    const std::string mode = arguments.Text("--mode");
    if (mode.empty()) throw engine::DataError("--mode is needed, such as TeamCaptureZone_3v3");
    const GameMapId usualMap =
        mode.starts_with("TeamBaseDefense") ? GameMapId::PrototypeMap_Forest_1 : GameMapId::Map_Forest_CaptureZone_1;
    const std::string map = arguments.Has("--map") ? arguments.Text("--map") : std::string(engine::EnumName(usualMap));

    engine::Options options = arguments.engineOptions;
    options.isHeadless = true;
    options.isServer = arguments.Has("--server");
    options.scene = GameScenes::GameClient_Simulation;
    options.settings.push_back("SimulationGameSceneController.gameModeId=" + mode);
    options.settings.push_back("SimulationGameSceneController.mapId=" + map);
    return options;
}

Json Report(const Tally& tally, int matches, double cpuSeconds) {
    // To two decimals: at 60 frames a second, 100 frames would give 1.67.
    const auto seconds = [](std::int64_t frames) {
        return std::round(100.0 * frames / Engine::kFramesPerSecond) / 100;
    };
    Json characters;
    for (const auto& [name, character] : tally.characters) {
        const auto [attack, ultimate, skill] = character.uses;
        // Per game played, so that runs of any length compare.
        const auto perGame = [&](double sum) { return std::round(10.0 * sum / std::max(1, character.played)) / 10; };
        Json killedBy;
        for (const auto& [killer, deaths] : character.killedBy) killedBy.Set(killer, perGame(deaths));
        // To one decimal. The divisor is at least 1, so a character that no finished match seated
        // does not divide by zero.
        const auto perGameSeconds = [&](int frames) {
            return std::round(10.0 * frames / Engine::kFramesPerSecond / std::max(1, character.played)) / 10;
        };
        // Hides the lambda of the same name until the end of the loop body.
        Json seconds;
        seconds.Set("dead", perGameSeconds(character.deadFrames));
        constexpr std::array kTasks{"idle", "battle", "assist", "defend", "capture"};
        constexpr std::array kBattleStates{"battle_none", "chasing", "keeping_distance", "circling", "fleeing"};
        for (std::size_t i = 0; i < kTasks.size(); ++i) seconds.Set(kTasks[i], perGameSeconds(character.taskFrames[i]));
        // The battle states split up the time already under "battle", so they must not be added to
        // it when summing up.
        for (std::size_t i = 0; i < kBattleStates.size(); ++i) {
            seconds.Set(kBattleStates[i], perGameSeconds(character.battleStateFrames[i]));
        }
        Json against;
        for (const auto& [enemy, games] : character.against) {
            // A percentage to one decimal: 2 won of 3 gives 666.7, rounded to 667 and so 66.7.
            against.Set(enemy, std::round(1000.0 * games[1] / std::max(1, games[0])) / 10);
        }
        characters.Set(name, Json::Object{{"played", character.played},
                                          {"won", character.won},
                                          {"uses", Json::Array{attack, ultimate, skill}},
                                          {"defeats", perGame(character.defeats)},
                                          {"deaths", perGame(character.deaths)},
                                          {"damage", perGame(character.damage)},
                                          {"zone_seconds", perGame(character.zoneSeconds)},
                                          {"damage_taken", perGame(character.damageTaken)},
                                          {"killed_by", killedBy},
                                          {"won_percent_against", against},
                                          {"seconds", seconds}});
    }
    Json sides = Json::Array{};
    // Per finished game, so that runs of any length compare.
    for (const SideTally& side : tally.sides) {
        Json won;
        for (const auto& [name, games] : side.characters) {
            won.Set(name, Json::Array{games[0], games[1], std::round(1000.0 * games[1] / std::max(1, games[0])) / 10});
        }
        // A double, so that the divisions below keep their fractions, and at least 1 in case no
        // match finished.
        const double perGame = std::max(1, tally.finished);
        sides.Append(Json::Object{{"kills", std::round(10.0 * side.kills / perGame) / 10},
                                  {"captures", std::round(10.0 * side.captures / perGame) / 10},
                                  {"zone_seconds", std::round(10.0 * side.zoneSeconds / perGame) / 10},
                                  {"played_won_percent", won}});
    }
    // `matches` is the number asked for; `finished` can be lower.
    return Json::Object{{"matches", matches},
                        {"finished", tally.finished},
                        {"errors", tally.errors},
                        {"sim_seconds", seconds(tally.frameTimes.frames())},
                        {"cpu_seconds", cpuSeconds},
                        {"frame_ms_p99", tally.frameTimes.PercentileMilliseconds(99)},
                        {"peak_rss_mb", PeakRssMegabytes()},
                        {"wins", Json::Array{tally.wins[0], tally.wins[1]}},
                        {"draws", tally.draws},
                        {"kills", tally.kills},
                        {"captures", tally.captures},
                        {"fewest_kills", tally.fewestKills},
                        {"fewest_captures", tally.fewestCaptures},
                        {"longest_stuck_seconds", seconds(tally.longestStuckFrames)},
                        {"digest", fmt::format("{:016x}", tally.digest)},
                        {"characters", characters},
                        {"sides", sides}};
}

Json PlayMatches(const Arguments& arguments) {
    const int count = arguments.Integer("--count", 1);
    engine::Options options = OptionsFor(arguments);

    Tally tally;
    // Enters each character up front, so that those no match seats still appear in the report,
    // with zeros.
    for (const auto& character : engine::kEnumMembers<CharacterId>) {
        tally.characters[std::string(character.name)] = {};
        for (SideTally& side : tally.sides) side.characters[std::string(character.name)] = {};
    }
    engine::log::SetPrintedLevel(engine::log::Level::Warning);
    // Declared outside the loop, so errors logged while an engine starts up or shuts down count as
    // well.
    const engine::log::Listener errorCounter(
        [&](engine::log::Level level, std::string_view) { tally.errors += level == engine::log::Level::Error; });

    // Each match has an engine and a seed of its own, so that any one of them can be played again alone.
    const double start = ProcessorMilliseconds();
    // With seed 7 and a count of 3 the matches use 7, 8 and 9; the last can be repeated with seed
    // 9 and a count of 1. The seed must hold a value here, as it is raised after each match, even
    // a single one.
    for (int match = 0; match < count; ++match, ++*options.seed) {
        Engine engine(options);
        // The temporary Match is gone at the end of this statement, before the engine it refers
        // to.
        Match(engine, tally).Play();
    }
    // Processor time of all threads, loading included, rounded to the millisecond and given in
    // seconds.
    return Report(tally, count, std::round(ProcessorMilliseconds() - start) / 1000.0);
}

const Command kCommand("match", "Plays whole matches with a bot in every seat, headless and unpaced.",
                       {{"--mode", "ID", "the game mode"},
                        {"--map", "ID", "another map than the mode's own"},
                        {"--count", "N", "how many matches; each takes the next seed", "1"},
                        {"--server", "", "leave out what only a client loads"}},
                       PlayMatches);

}  // namespace
}  // namespace bench
