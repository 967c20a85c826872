/*
 * Plays small matches in simulated time and checks the rules around them: scores, time limits,
 * bases, capture zones, respawns, rewards, statistics and the start of online games. A typical
 * match test spawns a map, starts a mode with Play, moves or hurts fighters and lets the clock
 * run, since zones and respawns react in later steps. Results and statistics are read once the
 * game has finished. Delays are tried from both sides, just before and just after they are due.
 * The tests of meters, maps and lighting build the few nodes they need and play no match.
 */
#include <climits>

#include "content/resources/reward_entry.h"
#include "controls/main_camera_controller.h"
#include "engine/core/data_error.h"
#include "engine/graphics/lighting.h"
#include "engine/net/connection.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/services/game_settings.h"
#include "match/core/backend_link.h"
#include "match/core/online_link.h"
#include "match/maps/capture_zone.h"
#include "match/maps/energy_meter_controller.h"
#include "match/maps/game_map_object.h"
#include "match/maps/lightmap_day_night_cycle_switcher.h"
#include "match/modes/team_modes.h"
#include "match/results/game_match_reward_notification_listener.h"
#include "match/results/game_match_statistics.h"
#include "match/roster/game_observers_manager.h"
#include "match/small_match.h"

namespace kestrelfall {
namespace {

using enum GameMatchResultState;
using support::IsNear;
using testing::ElementsAre;
using Term = GameMatchPlayerStatisticTerm;

// In the one-a-side modes fighter 0 is p0 of team 1 and fighter 1 is p1 of team 2. With two a
// side, fighters 0 and 1 stand together against fighter 2.
class RulesTest : public SmallMatchTest {
protected:
    // Dereferences the match result, so call it once the game has finished; team 1 comes first.
    static std::vector<GameMatchResultState> TeamResults() {
        return {mode().matchResult()->GetTeamResultState(1), mode().matchResult()->GetTeamResultState(2)};
    }
    static float Statistic(std::string_view id, Term term) {
        return mode().matchStatistics()->GetPlayerStatistics(id)->FindStatsEntryOfTerm(term)->value;
    }
    // Throws std::bad_cast if the mode being played is not a team match.
    static GameModeController_TeamMatch& scores() { return dynamic_cast<GameModeController_TeamMatch&>(mode()); }

    CaptureZone& east() const { return *map->Find("East")->Get<CaptureZone>(); }
    // Moves the fighter at once, but a zone counts it in a later step, so let time pass before
    // relying on it. LeaveEast puts it at the origin, outside the zone.
    void EnterEast(int fighter) const { fighters[fighter]->node().setPosition(east().node().position()); }
    void LeaveEast(int fighter) const { fighters[fighter]->node().setPosition({}); }
};

TEST_F(RulesTest, ADeathmatchEndsAtTheWinScoreAndTheDeadComeBackAtHome) {
    SpawnZoneMap();
    Play("TeamDeathmatch_1v1");
    const int winScore = scores().gameModeDefinition()->winScore;
    for (int kill = 1; kill <= winScore; ++kill) {
        ASSERT_TRUE(fighters[1]->ApplyDamage(fighters[0].get(), 1000.4f));
        world.Run(2.9f);
        EXPECT_TRUE(fighters[1]->isDestroyed());
        world.Run(0.2f);
        // A respawn comes between 2.9 s and 3.1 s after the death. The last kill ends the game,
        // and from then on the dead stay dead.
        EXPECT_EQ(fighters[1]->isDestroyed(), kill == winScore);
    }
    EXPECT_THAT(fighters[1]->node().position(), IsNear(engine::Vec3(0, 0, 20)));
    EXPECT_THAT(TeamResults(), ElementsAre(Win, Lose));
    EXPECT_EQ(GameSessionManager::currentSession()->playerResultSummary().resultState, Win);
    EXPECT_THAT(mode().matchStatistics()->orderedTeamPointList, ElementsAre(winScore, 0));
    EXPECT_EQ(Statistic("p0", Term::Defeats), winScore);
    EXPECT_EQ(Statistic("p0", Term::DamageDone), 1000 * winScore);
    EXPECT_EQ(Statistic("p1", Term::Deaths), winScore);
    EXPECT_FALSE(mode().TrySwitchGameState(GameState::InProgress));
}

TEST_F(RulesTest, TheRosterKeepsCharactersOffTillTheMapAndOnlyADeathInTheGameCounts) {
    GamePlayersManager& roster = *GameCore::PlayersManager();
    int deaths = 0;
    roster.CharacterDeathEvent.Add([&deaths] { ++deaths; });
    // Registered before there is a map: the roster switches the character off and brings it back
    // once the map has come.
    GameEntity& early = *world.Spawn("Fighter").Get<GameEntity>();
    early.SetEntityId("early");
    early.teamId = 1;
    roster.RegisterPlayerCharacter(nullptr, early, early.id());
    world.Step();
    EXPECT_FALSE(early.node().activeSelf());

    SpawnZoneMap();
    world.Step();
    EXPECT_TRUE(early.node().activeSelf());
    EXPECT_TRUE(roster.GetCharactersOfTeam(2).empty());

    early.Kill();
    world.Run(roster.defaultCharacterRespawnDelay + 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(early.isDestroyed()) << "Nobody comes back from a death before the game.";
}

TEST_F(RulesTest, TheBestScoreWinsAndEqualScoresDraw) {
    SpawnZoneMap();
    Play("TeamDeathmatch_1v1");
    // One big step to just short of the 180 s limit; the short run after it crosses the limit at 0
    // to 0.
    world.engine().Step(179.9f);
    EXPECT_EQ(mode().gameState(), GameState::InProgress);
    world.Run(0.2f);
    EXPECT_THAT(TeamResults(), ElementsAre(Draw, Draw));

    const struct {
        int one, two;
        std::vector<GameMatchResultState> expected;
    } cases[] = {{0, 2, {Lose, Win}}, {4, 4, {Draw, Draw}}, {5, 3, {Win, Lose}}};
    for (const auto& [one, two, expected] : cases) {
        scores().SetTeamScore(1, one);
        scores().SetTeamScore(2, two);
        // FinishGame works the result out anew even though the game is over, so one match serves
        // for all rows.
        mode().FinishGame();
        EXPECT_EQ(TeamResults(), expected);
    }
}

TEST_F(RulesTest, ABaseWithASliverLeftStillBeatsAFallenOne) {
    SpawnBaseMap();
    Play("TeamBaseDefense_1v1");
    const auto& bases = *map->Get<GameMapObject_TeamBaseDefense>();
    // A team cannot hurt its own base. Had these 10 points landed, the next 999 would have felled
    // the base of 1000.
    EXPECT_FALSE(bases.GetTeamBase(1)->ApplyDamage(fighters[0].get(), 10.0f));
    bases.GetTeamBase(1)->ApplyDamage(fighters[1].get(), 999.0f);
    bases.GetTeamBase(2)->ApplyDamage(fighters[0].get(), 1000.0f);
    world.Step();
    // One point of 1000 is 0.1 percent and would round to 0, level with the fallen base; a base
    // that still stands is given at least 1.
    EXPECT_THAT(mode().matchStatistics()->orderedTeamPointList, ElementsAre(1, 0));
    EXPECT_THAT(TeamResults(), ElementsAre(Win, Lose));
}

TEST_F(RulesTest, AtTheTimeLimitTheBaseWithMoreLeftWins) {
    SpawnBaseMap();
    Play("TeamBaseDefense_1v1");
    const auto& bases = *map->Get<GameMapObject_TeamBaseDefense>();
    bases.GetTeamBase(1)->ApplyDamage(fighters[1].get(), 375.0f);
    bases.GetTeamBase(2)->ApplyDamage(fighters[0].get(), 600.0f);
    world.engine().Step(179.9f);
    EXPECT_EQ(mode().gameState(), GameState::InProgress);
    world.Run(0.2f);
    EXPECT_THAT(mode().matchStatistics()->orderedTeamPointList, ElementsAre(62, 40)) << "62.5 goes to the even 62";
    EXPECT_THAT(TeamResults(), ElementsAre(Win, Lose));
}

TEST_F(RulesTest, DamageIsRoundedHitByHitAndAKillCountsForTheZoneIfEitherSideStoodInOne) {
    SpawnZoneMap();
    Play("TeamCaptureZone_1v1");
    // The total is rounded after each hit, halves going to the even number. Adding both hits first
    // would give 3.
    for (const float hit : {1.5f, 1.5f}) fighters[1]->ApplyDamage(fighters[0].get(), hit);
    const struct {
        bool killerInZone, victimInZone;
    } kills[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& [killerInZone, victimInZone] : kills) {
        if (killerInZone) EnterEast(0);
        if (victimInZone) EnterEast(1);
        world.Step(2);
        fighters[1]->Kill(fighters[0].get());
        LeaveEast(0);
        // Long enough for the victim to come back at home, which takes it out of the zone before
        // the next row.
        world.Run(4.0f);
    }
    mode().FinishGame();
    EXPECT_EQ(Statistic("p0", Term::DamageDone), 4.0f) << "2, then 3.5 to 4";
    EXPECT_EQ(Statistic("p0", Term::Defeats), 3.0f);
    EXPECT_EQ(Statistic("p0", Term::ContributionDefeats), 2.0f);
    std::vector<Term> terms;
    for (const auto& entry : mode().matchStatistics()->GetPlayerStatistics("p1")->statsEntries)
        terms.push_back(entry.term);
    EXPECT_THAT(terms, ElementsAre(Term::Defeats, Term::DamageDone, Term::Deaths, Term::ContributionDefeats,
                                   Term::ContributionTime));
}

TEST_F(RulesTest, CapturingIsFasterTogetherFreezesWhenContestedAndStartsOverWhenLeft) {
    SpawnZoneMap();
    Play("TeamCaptureZone_2v2");
    // One fighter captures 0.2 a second and a teammate adds 0.1: 0.2 after the first second, then
    // 0.2 + 0.3 = 0.5. With fighter 2 of the other team inside, it stays at 0.5.
    EnterEast(0);
    world.Run(1.0f);
    EXPECT_NEAR(east().captureProgress(), 0.2f, 0.01f);
    EnterEast(1);
    world.Run(1.0f);
    EXPECT_NEAR(east().captureProgress(), 0.5f, 0.01f);
    EnterEast(2);
    world.Run(1.0f);
    EXPECT_NEAR(east().captureProgress(), 0.5f, 0.01f);

    // With team 1 gone, team 2 begins from 0 and not from 0.5. Alone at 0.2 a second it needs 5 s,
    // so the zone is not yet its own at 4.9 s and is at 5.1 s.
    LeaveEast(0);
    fighters[1]->Kill(fighters[2].get());
    world.Run(4.9f);
    EXPECT_EQ(east().dominantTeam(), 2);
    EXPECT_EQ(east().controlTeam(), 0);
    world.Run(0.2f);
    EXPECT_EQ(east().controlTeam(), 2);

    mode().FinishGame();
    // Contested time does not count: p0 stood there for 3 s and gets 2. Time after the capture
    // does not count either: p2 gets 5 s and not 5.1, and its contested second is left out too.
    EXPECT_NEAR(Statistic("p0", Term::ContributionTime), 2.0f, 0.05f);
    EXPECT_NEAR(Statistic("p2", Term::ContributionTime), 5.0f, 0.05f);
    EXPECT_EQ(Statistic("p2", Term::ContributionDefeats), 1.0f);
}

TEST_F(RulesTest, AHeldZoneScoresUnlessTheOtherTeamHasItToItself) {
    SpawnZoneMap();
    Play("TeamCaptureZone_1v1");
    // Hands the zone over without a capture. A held zone needs nobody inside to give its team a
    // point a second.
    east().setControlTeam(1);
    world.Run(3.5f);
    EXPECT_EQ(scores().GetTeamScore(1), 3);
    // Team 2 alone in the zone stops the points. Its 3 s at 0.2 a second reach 0.6, too little to
    // take the zone.
    EnterEast(1);
    world.Run(3.0f);
    EXPECT_EQ(scores().GetTeamScore(1), 3);
    LeaveEast(1);
    // The half second left over from the first 3.5 s is kept through the pause: 0.5 + 0.6 passes 1
    // and gives the fourth point.
    world.Run(0.6f);
    EXPECT_EQ(scores().GetTeamScore(1), 4);
}

TEST_F(RulesTest, ZonesAreLetteredFromTheLeftOfTheScreen) {
    engine::Node& rig = world.Spawn("Camera/MainCameraRig");
    SpawnZoneMap();
    Play("TeamCaptureZone_1v1");
    auto& zones = *map->Get<GameMapObject_TeamCaptureZone>();
    EXPECT_EQ(zones.GetCaptureZoneDisplayLabel(&east()), "B");
    // Turns the view round, so what was on the right is now on the left. The label follows without
    // a step in between.
    rig.Get<MainCameraController>()->SetRotation(engine::FromEuler(50, 180, 0));
    EXPECT_EQ(zones.GetCaptureZoneDisplayLabel(&east()), "A");
}

TEST_F(RulesTest, ProgressAnnouncesItsStartAndEndOnlyAsItLeavesOrReachesEitherEnd) {
    auto& zone = world.Add<CaptureZone>();
    std::string heard;
    zone.CaptureProgressStartedEvent.Add(&zone, [&] { heard += "started "; });
    zone.CaptureProgressUpdatedEvent.Add(&zone, [&] { heard += "updated "; });
    zone.CaptureProgressEndedEvent.Add(&zone, [&] { heard += "ended "; });
    // Values are held between 0 and 1. Going from 1 to 1.5 changes nothing once clamped and is
    // silent, while a jump from 0 to 1 both starts and ends the progress in one call.
    const struct {
        float from, to, stored;
        const char* heard;
    } cases[] = {{0, 0.1f, 0.1f, "started updated "},    {0.1f, 0.9f, 0.9f, "updated "},
                 {0.9f, 1, 1, "updated ended "},         {0, 1, 1, "started updated ended "},
                 {0, 1.5f, 1, "started updated ended "}, {1, 1.5f, 1, ""},
                 {1, 0.5f, 0.5f, "started updated "},    {0.5f, -1, 0, "updated ended "}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.from << " to " << row.to);
        zone.setCaptureProgress(row.from);
        // Setting the starting value can raise events of its own, which are not part of the row.
        heard.clear();
        zone.setCaptureProgress(row.to);
        EXPECT_EQ(zone.captureProgress(), row.stored);
        EXPECT_EQ(heard, row.heard);
    }
}

TEST_F(RulesTest, AnOccupantSwitchedOffLeavesTheZoneAndItsProgressWithIt) {
    SpawnZoneMap();
    Play("TeamCaptureZone_1v1");
    EnterEast(0);
    world.Run(1.0f);
    ASSERT_EQ(east().dominantTeam(), 1);
    ASSERT_GT(east().captureProgress(), 0.0f);
    fighters[0]->node().SetActive(false);
    world.Step();
    EXPECT_TRUE(east().entitiesInZone().empty());
    EXPECT_EQ(east().dominantTeam(), 0);
    EXPECT_EQ(east().captureProgress(), 0.0f);
}

TEST_F(RulesTest, ZonesTakeTheRatesOfAModeThatComesAfterTheMapAndOnlyTenHaveLetters) {
    std::string zones, children;
    for (int zone = 0; zone < 11; ++zone) {
        // Builds the list of names and the child nodes as JSON text, with a comma before each but
        // the first. Zone n stands at x = n, so the numbers run from left to right.
        zones += fmt::format(R"({}"Z{}")", zone ? ", " : "", zone);
        children +=
            fmt::format(R"({}"Z{}": {{"template": "Zone", "position": [{}, 0, 0]}})", zone ? ", " : "", zone, zone);
    }
    map = world.Spawn(fmt::format(
        R"({{"GameMapObject_TeamCaptureZone": {{"captureZones": [{}]}}, "children": {{{}}}}})", zones, children));
    world.Step();
    auto& zoneMap = *map->Get<GameMapObject_TeamCaptureZone>();
    const auto zone = [this](int number) { return map->Find(fmt::format("Z{}", number))->Get<CaptureZone>(); };
    // Ten letters go from A to J. The eleventh zone has no label but still has a place in the
    // order.
    EXPECT_EQ(zoneMap.GetCaptureZoneDisplayLabel(zone(9)), "J");
    EXPECT_EQ(zoneMap.GetCaptureZoneDisplayLabel(zone(10)), "");
    EXPECT_EQ(zoneMap.GetCaptureZoneSortOrder(zone(10)), 10);

    // The map was there before a mode, so the rates start at 0 and are filled in by StartGameMode.
    EXPECT_EQ(zone(4)->stats.baseCaptureRate, 0.0f);
    GameCore::GameManager()->StartGameMode("TeamCaptureZone_1v1", true);
    EXPECT_EQ(zone(4)->stats.baseCaptureRate, 0.2f);
    EXPECT_EQ(zone(4)->stats.teammateCaptureRateIncrement, 0.1f);
}

TEST_F(RulesTest, SpawnPointsGoRoundAndTeamLookupsStayInTheirBounds) {
    // Team 1 has spawn points and a camera but a null base; team 2 has just a base.
    map = world.Spawn(R"({"GameMapObject_TeamBaseDefense": {"spawnPointInfoGroups": [[[["A"], ["B"]]]],
        "mapCameraSettingsList": [{"cameraViewAngles": [50, 0, 0]}], "teamBaseList": [null, "Tower"]},
        "children": {"A": {}, "B": {}, "Tower": {"template": "Fighter"}}})");
    world.Step();
    const auto& bases = *map->Get<GameMapObject_TeamBaseDefense>();
    EXPECT_EQ(bases.GetTeamBase(2)->teamId, 2);
    for (const int team : {0, 2, 3}) {
        SCOPED_TRACE(team);
        EXPECT_EQ(bases.GetSpawnPointInfoGroup(team), nullptr);
        EXPECT_EQ(bases.GetCameraSettings(team), nullptr);
        // Teams count from 1, so 0 and 3 are out of bounds. Team 2 does have a base, so in its
        // round team 1 with its null entry is asked about.
        EXPECT_EQ(bases.GetTeamBase(team == 2 ? 1 : team), nullptr);
    }

    std::vector<std::string> spawnPoints;
    for (const char* id : {"first", "second", "third"}) {
        GameEntity& fighter = *world.Spawn("Fighter").Get<GameEntity>();
        fighter.SetEntityId(id);
        fighter.teamId = 1;
        GameCore::PlayersManager()->RegisterPlayerCharacter(nullptr, fighter, id);
        spawnPoints.push_back(bases.GetSpawnPointInfo(&fighter)->spawnPoint->name);
    }
    EXPECT_THAT(spawnPoints, ElementsAre("A", "B", "A"));
}

TEST_F(RulesTest, ASecondMapAskedForDuringALoadReplacesTheDefinitionButLoadsNothing) {
    world.AddFile("scenes/Yard.json", R"({"children": {"Map": {"GameMapObject_Team": {}}}})");
    world.AddFile("resources/GameMap/Data/GameMapDefinition_Yard.json",
                  R"({"$type": "GameMapDefinition", "id": "Yard", "sceneName": "Yard"})");
    world.AddFile("resources/GameMap/Data/GameMapDefinition_Field.json",
                  R"({"$type": "GameMapDefinition", "id": "Field", "sceneName": "Yard"})");
    GameMapManager& maps = *GameCore::MapManager();
    int loaded = 0;
    maps.MapLoadedEvent.Add(&maps, [&loaded] { ++loaded; });
    maps.LoadMap("Yard");
    // This comes while Yard is still loading. The definition changes at once, but the load under
    // way goes on and is reported once; both definitions name the same scene.
    maps.LoadMap("Field");
    EXPECT_EQ(maps.currentMapDefinition()->id, "Field");
    world.Step(5);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(maps.isMapLoaded());
    EXPECT_TRUE(world.log.TakeWarnings().empty()) << "a second map object would have been refused";
}

TEST_F(RulesTest, AnOnlineStartWaitsForEveryConnectionOrForTheDelay) {
    engine::NetworkConnection connection;
    GameSession& session = GameSessionManager::CreateGameSession("Debug", "", "", true, false);
    session.AddPlayer({.playerId = "human", .connection = connection});
    session.AddPlayer({.playerId = "bot"});
    session.AddObserver({.playerId = "watcher", .connection = connection});
    world.Add<GameObserversManager>();
    SpawnZoneMap();
    GameCore::GameManager()->forceStartGameWhenReady = true;
    // The shipped modes would attach themselves to a network, which is not running here.
    world.AddFile("resources/BareMode.json", R"({"GameModeController": {}})");
    world.AddFile("resources/GameMode/Data/GameModeDefinition_Bare.json",
                  R"({"$type": "GameModeDefinition", "gameModeControllerPrefab": "@BareMode"})");
    GameCore::GameManager()->StartGameMode("Bare", false);

    // The flag is checked before each report, which shows that human alone is not enough and that
    // stranger, who is not in the session, changes nothing. The report of watcher, an observer,
    // completes the set; bot has no connection and is not waited for.
    for (const char* id : {"human", "stranger", "watcher"}) {
        world.Run(1.0f);
        EXPECT_FALSE(mode().allowStartGameWhenReady) << id;
        NetworkNotices::Get().PlayerReadyToStartGameEvent.Raise(id);
    }
    // Taking the flag down again shows whether anything else still sets it. 40 s would be enough
    // for that, as the delay begun below is over within 30 s.
    EXPECT_TRUE(std::exchange(mode().allowStartGameWhenReady, false));
    world.engine().Step(40.0f);
    EXPECT_FALSE(mode().allowStartGameWhenReady) << "the forced start was called off";
    GameCore::GameManager()->BeginDelayForceStartGame();
    world.engine().Step(30.0f);
    EXPECT_TRUE(mode().allowStartGameWhenReady);
}

TEST_F(RulesTest, ObserversAreReadyWhenEveryConnectedOneHasSaidSoAndAgainAtEachLaterReport) {
    engine::NetworkConnection eye;
    GameSession& session = GameSessionManager::CreateGameSession("Debug", "", "", true, false);
    auto& observers = world.Add<GameObserversManager>();
    int raised = 0;
    observers.AllObserversReadyToStartGameEvent.Add(&observers, [&raised] { ++raised; });
    world.Step();
    EXPECT_EQ(raised, 1) << "with nobody to watch, at once";

    session.AddObserver({.playerId = "ghost"});
    session.AddObserver({.playerId = "eye", .connection = eye});
    SpawnZoneMap();
    world.Step();
    EXPECT_EQ(raised, 1) << "eye is still loading";
    // Each report raises the event again, even the one from p0, who is no observer here: 1 + 2 =
    // 3.
    for (const char* id : {"eye", "p0"}) NetworkNotices::Get().PlayerReadyToStartGameEvent.Raise(id);
    EXPECT_EQ(raised, 3) << "one with no connection holds nobody up";
}

TEST_F(RulesTest, AnUnknownModeOrMapEndsTheOfflineScene) {
    for (const auto& [modeId, mapId] : {std::pair{"Tag", ""}, {"Debug", "Atlantis"}}) {
        world.Restart();
        world.Spawn(fmt::format(R"({{"GameManager": {{}}, "GameMapManager": {{}},
            "GameStarter": {{"gameModeId": "{}", "mapId": "{}"}}}})",
                                modeId, mapId));
        EXPECT_THROW(world.Step(), engine::DataError);
        EXPECT_THAT(world.log.TakeErrors(), ElementsAre(testing::StartsWith("Failed to load game")));
    }
}

TEST_F(RulesTest, TheBackendsResourceChangesAreSummedIntoRewards) {
    // Has two odd resources: "Mystery" is unknown to it, and "Statistic" is known but has no
    // reward, so ConvertToReward returns null.
    struct Backend : MatchBackend {
        bool IsInEsportLobby() const override { return false; }
        bool IsKnownResource(const std::string& id) const override { return id != "Mystery"; }
        std::shared_ptr<RewardEntry> ConvertToReward(const std::string& id, int adjustment) const override {
            auto reward = std::make_shared<RewardEntry>();
            reward->quantity = adjustment;
            return id == "Statistic" ? nullptr : reward;
        }
    } backend;
    using Listener = GameMatchRewardNotificationListener;
    MatchBackend::Install(backend);
    Listener::StartListen();
    backend.ResourceUpdatedEvent.Raise("Zelts", 1000);
    // Starting again begins afresh: the 1000 is dropped, and the listener must not hear events
    // twice, or Zelts would come to 80.
    Listener::StartListen();
    EXPECT_FALSE(Listener::isNotificationReceived());

    backend.NotificationReceivedEvent.Raise();
    for (const auto& [id, change] :
         {std::pair{"Zelts", 50}, {"Mystery", 1}, {"Statistic", 1}, {"Exp", 7}, {"Zelts", -10}, {"Exp", INT_MAX}}) {
        backend.ResourceUpdatedEvent.Raise(id, change);
    }
    Listener::StopListen();
    backend.ResourceUpdatedEvent.Raise("Zelts", 1000);

    const auto hasQuantity = [](int quantity) {
        return testing::Pointee(testing::Field(&RewardEntry::quantity, quantity));
    };
    EXPECT_TRUE(Listener::isNotificationReceived());
    // Zelts comes to 50 - 10 = 40. Exp would pass the largest int with 7 + INT_MAX and is held at
    // INT_MAX. Mystery and Statistic leave no entry, and the change after StopListen is not heard.
    EXPECT_THAT(Listener::GetRewards(), ElementsAre(hasQuantity(40), hasQuantity(INT_MAX)));
}

TEST_F(RulesTest, EveryStatisticCanBeShown) {
    for (const auto& [name, term] : engine::kEnumMembers<Term>) {
        const auto* info = GameMatchStatisticsResources::LoadPlayerStatisticTermInfo(term);
        ASSERT_TRUE(info) << name;
        const GameMatchPlayerStatisticsEntry entry{term, 75.0f};
        // Contribution time is shown as minutes and seconds, so 75 becomes 1:15. A new term
        // without display data fails at the assertion above.
        EXPECT_EQ(info->GetDisplayValue(entry.GetFormattedValue()), term == Term::ContributionTime ? "1:15" : "75");
    }
}

TEST_F(RulesTest, AMeterFollowsItsGetters) {
    auto& meter = world.Add<EnergyMeterController>();
    meter.meterCurrentRatio = world.Add<engine::Image>();
    meter.textCurrentPercent = world.Add<engine::Text>();
    meter.textCurrentValue = world.Add<engine::Text>();
    // 12.5 and 37.5 percent go to the even numbers 12 and 38. A maximum of 0 gives an empty meter
    // instead of a division by zero.
    const struct {
        float value, max, fill;
        const char *percent, *number;
    } cases[] = {{1, 8, 0.125f, "12%", "1"}, {1.5f, 4, 0.375f, "38%", "1.5"}, {5, 0, 0, "0%", "5"}};
    for (const auto& row : cases) {
        meter.Initialize([&row] { return row.value; }, [&row] { return row.max; });
        world.Step();
        EXPECT_EQ(meter.meterCurrentRatio->fillAmount, row.fill);
        EXPECT_EQ(meter.textCurrentPercent->text(), row.percent);
        EXPECT_EQ(meter.textCurrentValue->text(), row.number);
    }
}

TEST_F(RulesTest, TheLightingFollowsTheLatestEntryThatHasBegun) {
    auto& switcher = world.Add<LightmapDayNightCycleSwitcher>();
    // Pairs are start hour and scenario, in no order. Hour 17 still belongs to the entry of hour
    // 6; of two entries for the same hour the first one counts, so 9 is not chosen. Before hour 6
    // nothing has begun and the answer is -1, with no carry-over from the evening before.
    switcher.dayTimesLightingScenarioLookupTable = {{18, 2}, {6, 1}, {6, 9}};
    for (const auto& [hour, scenario] : {std::pair{5, -1}, {6, 1}, {17, 1}, {18, 2}, {23, 2}}) {
        EXPECT_EQ(switcher.LookupLightingScenarioIndex(hour), scenario) << hour;
    }
}

TEST(DayNightLightingTest, AMapIsInItsLightFromItsFirstPicture) {
    support::TestWorld world({}, support::Viewer::Present);
    // Set before the node is spawned, as the light is chosen while it is being created. With the
    // cycle off that is the initial scenario 2, not scenario 1 from the table.
    GameSettingsManager::Set(GameSettings::Field::EnableDayNightCycle, false);
    const engine::Node& sky = world.Spawn(R"({"SceneLighting": {"scenarios": [null, null, null]},
        "LightmapDayNightCycleSwitcher": {"levelLightmapData": ".", "initialLightingScenarioIndex": 2,
                                          "dayTimesLightingScenarioLookupTable": [[0, 1]]}})");
    EXPECT_EQ(sky.Get<engine::SceneLighting>()->currentScenario, 2) << "before its first frame";
}

TEST(DayNightLightingTest, TheLightingFollowsTheSettingExceptOnAServer) {
    for (const auto viewer : {support::Viewer::Present, support::Viewer::None}) {
        const bool isServer = viewer == support::Viewer::None;
        SCOPED_TRACE(isServer ? "server" : "client");
        support::TestWorld world({}, viewer);
        GameSettingsManager::Set(GameSettings::Field::EnableDayNightCycle, false);
        auto& lighting = world.Add<engine::SceneLighting>();
        lighting.scenarios.resize(3);
        auto& switcher = lighting.node().Add<LightmapDayNightCycleSwitcher>();
        switcher.levelLightmapData = &lighting;
        switcher.initialLightingScenarioIndex = 2;
        // An entry from hour 0 covers the whole day, so the hour at which the test runs does not
        // matter.
        switcher.dayTimesLightingScenarioLookupTable = {{0, 1}};
        world.Step();
        EXPECT_EQ(lighting.currentScenario, isServer ? 0 : 2) << "the baked-in scenario stays";
        GameSettingsManager::Set(GameSettings::Field::EnableDayNightCycle, true);
        EXPECT_EQ(lighting.currentScenario, isServer ? 0 : 1);
        // A value other than 0 tells a server that leaves the lighting alone from one that resets
        // it. On a client, switching the cycle off goes to scenario 0, not back to the initial 2.
        lighting.currentScenario = 2;
        GameSettingsManager::Set(GameSettings::Field::EnableDayNightCycle, false);
        EXPECT_EQ(lighting.currentScenario, isServer ? 2 : 0);
    }
}

}  // namespace
}  // namespace kestrelfall
