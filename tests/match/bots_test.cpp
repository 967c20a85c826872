/*
 * Plays bots in a small yard on a simulated server and checks what they sense, decide, walk and
 * press. Some tests leave a bot's behaviour tree running and watch the outcome; others switch the
 * tree off and call the same parts by hand, pass by pass. The usual order is to add the
 * characters, start the game, set the elapsed time, and then run the world or ask a controller
 * directly. Passes made by hand are a tenth of a second apart, which is what the chances and
 * delays below are reckoned with.
 */
#include "controls/main_camera_controller.h"
#include "engine/navigation/navigation.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_spawner.h"
#include "entities/motion/player_controller.h"
#include "match/bots/ai_action_controller.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_movement_controller.h"
#include "match/bots/ai_perception.h"
#include "match/bots/ai_skill_behaviour.h"
#include "match/bots/ai_task_battle.h"
#include "match/bots/ai_team.h"
#include "match/bots/environment_query_system.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/capture_zone.h"
#include "match/modes/game_mode_controller.h"
#include "match/roster/game_players_manager.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using support::IsNear;
using enum GameInputButtonState;

/// Three zones in a row, the first being the most wanted; a wall south of it, a ledge north of it, and a narrow path.
constexpr std::string_view kYard = R"({
    "GameMapObject_Team": {},
    "NavMeshSurface": {"layers": ["Ground", "Obstacle"], "cellSize": 0.3},
    "EnvironmentQuerySystem": {"safePoints": ["West", "East"], "capturePoints": ["Third", "First", "Second"],
                               "teamBasePoints": ["West", "East"]},
    "children": {
        "Floor": {"layer": "Ground", "BoxCollider": {"size": [50, 1, 30], "center": [0, -0.5, 0]}},
        "Wall": {"layer": "Obstacle", "position": [0, 1, -8], "BoxCollider": {"size": [6, 2, 1]}},
        "Ledge": {"layer": "Ground", "position": [0, 0, 11], "BoxCollider": {"size": [5, 1.6, 5]}},
        "Alley": {"layer": "Trigger", "position": [10, 1, 10], "BoxCollider": {"isTrigger": true},
                  "NarrowPath": {"largestPassableAgentTypeID": 1}},
        "West": {"position": [-22, 0, -12], "SafePoint": {}, "TeamBasePoint": {"teamId": 1}},
        "East": {"position": [22, 0, -12], "SafePoint": {}, "TeamBasePoint": {"teamId": 2}},
        "First": {"template": "Zone", "CapturePoint": {"priorityOnTeams": [[1, 8], [2, 8]]}},
        "Second": {"template": "Zone", "position": [-18, 0, 0], "CapturePoint": {"priorityOnTeams": [[1, 6], [2, 6]]}},
        "Third": {"template": "Zone", "position": [18, 0, 0], "CapturePoint": {"priorityOnTeams": [[1, 3], [2, 3]]}}
    }})";

/// The shipped characters and bots in a yard, as a server has them. Zones change only when a test says so.
class BotsTest : public testing::Test {
protected:
    BotsTest() {
        // The yard's three zones are built from this template, so the file has to exist before the
        // yard is spawned.
        world.AddFile("resources/Zone.json", R"({"CaptureZone": {}, "CapturePoint": {"captureZone": "."}})");
        world.Spawn("Match/Match");
        yard = world.Spawn(kYard);
        world.Step();
    }

    // The number of characters before the spawn makes the id, p0 for the first. The new character
    // is then taken from the end of the manager's list, so nothing else may be spawned in between.
    GameCharacter& AddPlayer(const std::string& characterId, int team, Vec3 position) {
        auto& spawner = world.Add<GameEntitySpawner>();
        spawner.node().setPosition(position);
        spawner.characterId = characterId;
        spawner.playerId = fmt::format("p{}", GameCore::PlayersManager()->GetAllCharactersCount());
        spawner.shouldOverrideTeam = true;
        spawner.overriddenTeam = team;
        spawner.Initialize();
        return *GameCore::PlayersManager()->GetAllCharacters().back().As<GameCharacter>();
    }

    // Hands a player's character to a bot, as when its player drops out. The AIController is
    // looked up among the children after a step has followed the activation.
    AIController& TakeOver(GameCharacter& character) {
        auto& controller = *character.node().Get<PlayerController>();
        controller.canPollInput = true;
        controller.ActivateAIController();
        world.Step();
        return *character.node().GetInChildren<AIController>();
    }

    /// With its tree off, for the test to work.
    AIController& AddPuppet(const std::string& characterId, int team, Vec3 position) {
        AIController& bot = TakeOver(AddPlayer(characterId, team, position));
        bot.behaviour->setEnabled(false);
        return bot;
    }

    // The mode has to exist before its state or its start time can be set, hence the step after
    // StartGameMode. Setting the elapsed time to 0 makes later times count from here.
    void StartGame() {
        GameCore::GameManager()->StartGameMode("Debug", true);
        world.Step();
        mode().TrySwitchGameState(GameState::InProgress);
        SetElapsedTime(0);
    }

    static GameModeController& mode() { return *GameCore::GameManager()->gameModeController(); }
    // Moves the start of the game and leaves the clock alone, so cooldowns and positions are not
    // disturbed. With the clock at 20, an elapsed time of 6 puts the start at 14.
    static void SetElapsedTime(float seconds) { mode().startTime = mode().GetCurrentTime() - seconds; }
    CaptureZone& Zone(std::string_view name) { return *yard->Find(name)->Get<CaptureZone>(); }

    /// Passes of a tenth of a second, with only the movement of a tree.
    bool Walk(AIController& bot, Vec3 destination, float seconds) {
        AIMovementController& movement = *bot.aiMovementController;
        const engine::BehaviourLeaves leaves = bot.MakeLeaves();
        // Ends within 0.6 of the destination, height included, or when the time is used up. The
        // result tells which: arriving in the pass that uses up the time counts as too late.
        for (; seconds > 0 && engine::Distance(bot.node().position(), destination) > 0.6f; seconds -= 0.1f) {
            // Stands in for the start of a tree's pass, which the time between passes is measured
            // from.
            leaves.actions.ValueOr("NodeAction_OnStartBehaviourTree")();
            movement.MovementInputInitialize();
            // A path is kept from pass to pass and made anew only when there is none, for example
            // after MovementInputInitialize has dropped a stale one.
            if (movement.IsCalculatedPathEmpty()) movement.CalculatePath(destination);
            movement.MovementInputFinalize();
            world.Run(0.1f);
        }
        return seconds > 0;
    }

    support::TestWorld world{{.isServer = true}};
    engine::Ref<engine::Node> yard;
};

TEST_F(BotsTest, ABotWaitsForTheStartAndThenWalksRoundTheWallToTheFirstZone) {
    // With the view turned by 130 degrees, arriving also shows that the walk does not count on the
    // camera facing some default way.
    MainCameraController::instance()->SetRotation(engine::FromEuler(50, 130, 0));
    AIController& bot = TakeOver(AddPlayer("Serel", 1, {0, 0, -11}));
    AddPlayer("Tovo", 1, {20, 0, 10});
    world.Run(1);
    StartGame();
    world.Run(0.4f);
    // The game has run for 0.4 s and the bot still presses nothing. After that it has 3.5 s to
    // come within 4.5 of the first zone, starting 11 away with the wall across the straight line.
    EXPECT_EQ(bot.GenerateInput(), PlayerInput());
    EXPECT_TRUE(world.RunUntil([&] { return engine::Length(bot.node().position()) < 4.5f; }, 3.5f));
}

TEST_F(BotsTest, ABotShootsAnEnemyInSightAndRunsFromItWhenNearlyDead) {
    AIController& bot = TakeOver(AddPlayer("Tovo", 1, {-5, 0, 0}));
    GameCharacter& enemy = AddPlayer("Gorm", 2, {5, 0, 0});
    StartGame();
    ASSERT_TRUE(world.RunUntil([&] { return enemy.hpRatio() < 1; }, 3));

    // With 1 hp left the bot should make for the safe point in the west, at x = -22.
    bot.gameChar().setHp(1);
    EXPECT_TRUE(world.RunUntil([&] { return bot.node().position().x < -20; }, 5));
    // The bot's own hp has not been restored, so what changes its mind is the enemy, now as weak
    // as itself and 5 away.
    enemy.setHp(1);
    enemy.node().setPosition(bot.node().position() + Vec3(5, 0, 0));
    EXPECT_TRUE(world.RunUntil([&] { return enemy.isDestroyed(); }, 3)) << "A dying enemy is worth the risk.";
}

TEST_F(BotsTest, ABotFallsBackFromAFightThatItIsLosing) {
    AIController& bot = TakeOver(AddPlayer("Kovi", 1, {-5, 0, 0}));
    AddPlayer("Gorm", 2, {0, 0, 0});
    StartGame();
    // At 40 percent of its hp the bot is not nearly dead, yet it should give ground: from x = -5
    // to beyond -10, away from the enemy at 0.
    bot.gameChar().setHp(0.4f * bot.gameChar().hp());
    EXPECT_TRUE(world.RunUntil([&] { return bot.node().position().x < -10; }, 3));
}

TEST_F(BotsTest, ABotInHidingLetsItselfHeal) {
    GameCharacter& rider = TakeOver(AddPlayer("Jaro", 1, {-22, 0, -12})).gameChar();
    AddPlayer("Gorm", 2, {20, 0, 0});
    StartGame();
    rider.setHp(1);
    // Running the full 5 s without the condition coming true is the success here: the mp stays
    // full because the skill is left alone, and the hp rises meanwhile.
    EXPECT_FALSE(world.RunUntil([&] { return rider.mpRatio() < 1; }, 5)) << "Each use of the skill restarts the wait.";
    EXPECT_GT(rider.hp(), 1);
}

TEST_F(BotsTest, APressIsReleasedInTheNextPassAndAttacksAreSpaced) {
    AIController& bot = AddPuppet("Serel", 1, {});
    AIActionController& buttons = *bot.aiActionController;
    // Equal bounds take the chance out of the delay.
    buttons.normalAttackDelayMin = buttons.normalAttackDelayMax = 0.35f;
    // The normal attack comes first in each pair and the ultimate second. Passes are 0.1 s apart,
    // so after the press at 0 s the attack is still held back at 0.2 and 0.3 s and comes again at
    // 0.4 s, past the delay of 0.35. The ultimate has no such delay and can be pressed again in
    // the pass after its release.
    const std::pair<GameInputButtonState, GameInputButtonState> passes[] = {
        {Down, Down}, {Up, Up}, {Default, Down}, {Default, Up}, {Down, Down}};
    for (const auto& expected : passes) {
        buttons.ActionInputInitialize();
        buttons.SetNormalAttackInput();
        buttons.SetUltimateInput();
        buttons.ActionInputFinalize();
        EXPECT_EQ(std::pair(bot.GenerateInput().buttonState_Action1, bot.GenerateInput().buttonState_Action2),
                  expected);
        world.Run(0.1f);
    }
}

TEST_F(BotsTest, ABotBackFromAPauseCountsOnlyTheTimeBetweenItsPasses) {
    GameCharacter& character = AddPlayer("Tovo", 1, {});
    AIController& bot = TakeOver(character);
    StartGame();
    world.Run(1);
    const float interval = bot.behaviourTreeUpdateInterval();
    EXPECT_GT(interval, 0);
    character.node().Get<PlayerController>()->DeactivateAIController();
    // If this half minute counted as one interval between passes, whatever is scaled by the
    // interval would jump when the bot returns.
    world.Run(30);
    character.node().Get<PlayerController>()->ActivateAIController();
    world.Step();
    EXPECT_LE(bot.behaviourTreeUpdateInterval(), interval + 0.05f) << "A player had the character meanwhile.";
}

TEST_F(BotsTest, PerceptionWeighsTheSidesAtTheNearestEnemy) {
    // Only those near the fight should count. The ally at -20 and the enemy at 24 are too far off,
    // and the lone Tovo of team 3 is a side of its own, so its power is not added to that of team
    // 2.
    AIController& bot = AddPuppet("Kovi", 1, {});
    GameCharacter& helper = AddPlayer("Tovo", 1, {-2, 0, 0});
    AddPlayer("Tovo", 1, {-20, 0, 0});
    GameCharacter& tank = AddPlayer("Gorm", 2, {3, 0, 0});
    GameCharacter& sniper = AddPlayer("Serel", 2, {6, 0, 0});
    AddPlayer("Tovo", 3, {0, 0, 5});
    AddPlayer("Tovo", 2, {24, 0, 0});

    AITargetDetector& detector = *bot.aiTargetDetector;
    const auto power = AITargetDetector::GetPowerValue;
    detector.UpdateTargetInfos();
    // Nearest and most wanted differ on purpose: the tank is 3 away, the sniper 6.
    EXPECT_EQ(detector.nearestEnemy(), &tank);
    EXPECT_EQ(detector.highestPriorityEnemy(), &sniper);
    EXPECT_FLOAT_EQ(detector.ownTeamPower(), power(&helper) + power(&bot.gameChar()));
    EXPECT_FLOAT_EQ(detector.highestEnemyTeamPower(), power(&tank) + power(&sniper));

    AITask_Battle& battle = *bot.aiTaskController->taskBattle;
    battle.SetHighPriorityEnemyAsTarget();
    EXPECT_EQ(battle.currentAttackingTarget(), &sniper.node());
    // The bot stands at the centre of this zone. Having a zone to stay in is the one thing that
    // changes between the two choices of target.
    bot.aiTaskController->stayingZone = Zone("First");
    battle.SetHighPriorityEnemyAsTarget();
    EXPECT_EQ(battle.currentAttackingTarget(), &tank.node()) << "It does not leave its zone for the sniper.";
}

TEST_F(BotsTest, AnEnemyInANarrowPathIsOverlookedByThoseWhoDoNotFit) {
    // Both bots are about equally far from the enemy, so their size is what makes the answers
    // differ.
    const AITargetDetector& large = *AddPuppet("Gorm", 1, {}).aiTargetDetector;
    const AITargetDetector& small = *AddPuppet("Jaro", 1, {2, 0, 0}).aiTargetDetector;
    GameCharacter& enemy = AddPlayer("Jaro", 2, {10, 0, 10});
    world.Step(2);
    EXPECT_FALSE(large.IsValidEnemy(&enemy));
    EXPECT_TRUE(small.IsValidEnemy(&enemy));

    // The enemy leaves the narrow path by dying, not by walking out of its trigger. The mark of
    // being inside must not outlive that, or large bots would go on ignoring it in the open.
    enemy.Kill();
    enemy.Respawn({10, 0, 0}, engine::kNoRotation);
    EXPECT_TRUE(large.IsValidEnemy(&enemy));
}

TEST_F(BotsTest, TasksAreAtLeastASecondApart) {
    AITaskController& tasks = *AddPuppet("Tovo", 1, {}).aiTaskController;
    // Starts the second that has to pass. The same request is refused 0.9 s later and granted
    // after 1.1 s.
    tasks.SetCurrentTask(tasks.taskCapture.get());
    world.Run(0.9f);
    tasks.SetCurrentTask(tasks.taskBattle.get());
    EXPECT_TRUE(tasks.taskCapture->executing());
    world.Run(0.2f);
    tasks.SetCurrentTask(tasks.taskBattle.get());
    EXPECT_FALSE(tasks.taskCapture->executing());
    EXPECT_TRUE(tasks.taskBattle->executing());
}

TEST_F(BotsTest, TheStayingZoneFollowsWhatIsAtStake) {
    AIController& bot = AddPuppet("Jaro", 1, {});
    GameCharacter& enemy = AddPlayer("Tovo", 2, {});
    StartGame();

    // The fields are the team that holds the zone, the team now taking it and how far it has got;
    // 0 stands for no team.
    struct State {
        int control = 0;
        int dominant = 0;
        float progress = 0;
    };
    // The zones stand at x = 0, -18 and 18, so distances can be read off a row. With the bot at
    // 13, Third is 5 away: an enemy at 5 is 8 away and the bot takes the zone, while an enemy at
    // 11 is 2 away and it does not. At 31 s, with no zone held, it goes for the zone all the same.
    // An empty name means that the bot is tied to no zone.
    const struct {
        const char* what;
        float time, botX, enemyX;
        std::array<State, 3> zones;
        std::string_view expected;
    } cases[] = {
        {"free in the opening", 9, 3, 24, {}, ""},
        {"contests a lone thief", 9, 3, -12, {{{}, {0, 2, 0.2f}}}, "Second"},
        {"takes the first zone in passing", 11, 6, 7, {}, "First"},
        {"the zone is nearer than the enemy", 11, 13, 5, {}, "Third"},
        {"the enemy is nearer than the zone", 11, 13, 11, {}, ""},
        {"but not when behind so late", 31, 13, 11, {}, "Third"},
        {"finishes a zone that matters", 11, -13, -12, {{{}, {0, 1, 0.2f}}}, "Second"},
        {"but not a lesser one", 11, 13, 12, {{{}, {}, {0, 1, 0.2f}}}, ""},
        {"free when ahead", 31, 13, 24, {{{1}, {1}}}, ""},
        {"rescues a zone", 31, 13, 12, {{{1}, {1, 2, 0.2f}}}, "Second"},
    };
    for (const auto& [what, time, botX, enemyX, zones, expected] : cases) {
        SetElapsedTime(time);
        bot.gameChar().node().setPosition({botX, 0, 0});
        enemy.node().setPosition({enemyX, 0, 0});
        for (int index = 0; index < 3; ++index) {
            // The index follows priority, First, Second, Third, and not the order of capturePoints
            // in the yard. All three zones are set for every row, so nothing is left over from the
            // row before.
            CaptureZone& zone = *bot.team->captureZoneObservation.GetZone(index);
            zone.setControlTeam(zones[index].control);
            zone.setDominantTeam(zones[index].dominant);
            zone.setCaptureProgress(zones[index].progress);
        }
        // The characters have been moved by hand, so the detector has to look again before the
        // decision is asked for.
        bot.aiTargetDetector->UpdateTargetInfos();
        const CaptureZone* zone = bot.team->decision.GetDesiredTargetZone(bot);
        EXPECT_EQ(zone ? zone->node().name : "", expected) << what;
    }
}

TEST_F(BotsTest, ABotGoesForTheFirstZoneAtTheStartAndThenForTheNearestOneNotHeld) {
    // Third is 4 away from here, First 14 and Second 32. Choosing First at the start therefore
    // goes against distance.
    AIController& bot = AddPuppet("Jaro", 1, {14, 0, 0});
    AddPlayer("Tovo", 1, {-3, 0, 0});
    AddPlayer("Tovo", 2, {24, 0, 0});
    StartGame();
    const AITeamDecision& decision = bot.team->decision;
    ASSERT_EQ(decision.stealZoneMember(), &bot);
    const auto name = [](const CaptureZone* zone) { return zone ? zone->node().name : ""; };

    SetElapsedTime(3);
    // Asked repeatedly, so that a choice that varies from call to call would show.
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_EQ(name(decision.GetSuitableCaptureZone(bot)), "First") << "A human's team keeps together at first.";
    }
    SetElapsedTime(6);
    Zone("Third").setControlTeam(1);
    EXPECT_EQ(name(decision.GetSuitableCaptureZone(bot)), "First");
    Zone("First").setControlTeam(1);
    EXPECT_EQ(name(decision.GetSuitableCaptureZone(bot)), "Second");
    // Still false with First and Third held: the lesser zone does not help, and it takes Second to
    // turn this true.
    EXPECT_FALSE(bot.team->captureZoneObservation.HasCapturedHalfHighPriorityZones());
    Zone("Second").setControlTeam(1);
    EXPECT_EQ(decision.GetSuitableCaptureZone(bot), nullptr);
    EXPECT_TRUE(bot.team->captureZoneObservation.HasCapturedHalfHighPriorityZones());
}

TEST_F(BotsTest, ATeamWhoseFirstBotComesDuringTheGameKnowsItsEnemiesAndCanHoldEveryZone) {
    GameCharacter& dropped = AddPlayer("Jaro", 1, {});
    AddPlayer("Tovo", 1, {5, 0, 0});
    GameCharacter& enemy = AddPlayer("Tovo", 2, {24, 0, 0});
    StartGame();
    // The zones change hands before team 1 has a bot, and nothing changes afterwards. The new
    // bot's team has to read the state as it finds it and cannot rely on being told of a change.
    for (const char* name : {"First", "Second", "Third"}) Zone(name).setControlTeam(1);
    world.Run(0.6f);

    AIController& bot = TakeOver(dropped);
    EXPECT_THAT(bot.team->enemies, testing::ElementsAre(&enemy));
    EXPECT_TRUE(bot.team->HasRealPlayerInTeam());
    EXPECT_EQ(bot.team->decision.stealZoneMember(), &bot);
    EXPECT_FALSE(bot.team->captureZoneObservation.IsMemberCapturingInProgress(bot));
    world.Run(0.2f);
    // With all zones held there is nothing to capture, so defending is the task left.
    EXPECT_TRUE(bot.aiTaskController->taskDefendZone->executing());
}

TEST_F(BotsTest, APathFallsBackToTheMeshAndIsDroppedWhenStale) {
    AIController& bot = AddPuppet("Tovo", 1, {});
    AIMovementController& movement = *bot.aiMovementController;
    // The floor ends at x = 25. A destination 5 beyond it finds no point on the mesh, while one 2
    // beyond is moved to the nearest point, about 24.6.
    movement.CalculatePath({30, 0, 0});
    EXPECT_TRUE(movement.IsCalculatedPathEmpty());

    engine::Node& quarry = engine::Node::Create("Quarry");
    movement.SetMovingTarget(&quarry);
    movement.CalculatePath({27, 0, 0});
    ASSERT_THAT(movement.movingPathCorners(), testing::ElementsAre(IsNear(Vec3(24.6f, 0, 0), 0.4f)));
    // The target starts at the origin and stops first just short of the limit, then just past it.
    // The second move is a fifth of the limit, so the drop shows that drift is counted from where
    // the target stood when the path was made, not from the last pass.
    for (const auto& [factor, isDropped] : {std::pair(0.9f, false), std::pair(1.1f, true)}) {
        quarry.setPosition({factor * bot.aiBasicData().distanceToRecalculatePath, 0, 0});
        movement.MovementInputInitialize();
        EXPECT_EQ(movement.IsCalculatedPathEmpty(), isDropped);
    }

    // A path made before death starts from the old place and must not be followed from the new
    // one.
    movement.CalculatePath({20, 0, 0});
    bot.gameChar().Kill();
    bot.gameChar().Respawn({0, 0, -11}, engine::kNoRotation);
    EXPECT_TRUE(movement.IsCalculatedPathEmpty());
}

TEST_F(BotsTest, ABotGetsPastAPlayerInItsWayAndOntoALedgeAndDownAgain) {
    AIController& bot = AddPuppet("Gorm", 1, {-3, 0, 0});
    AddPlayer("Gorm", 1, {});
    StartGame();
    EXPECT_TRUE(Walk(bot, {3, 0, 0}, 3));
    // The ledge is 1.6 high and centred on the ground, so its top is at 0.8. Walk measures height
    // too, so standing below the ledge would not count as arriving.
    EXPECT_TRUE(Walk(bot, {0, 0.8f, 11}, 5));
    EXPECT_TRUE(Walk(bot, {-8, 0, 11}, 4));
}

TEST_F(BotsTest, ASkillsChanceIsItsRateAtTheMpLevelOverOnePassAndNoneNearAZone) {
    AIController& bot = AddPuppet("Tovo", 1, {0, 0, -12});
    StartGame();
    SetElapsedTime(6);
    auto& dash = *bot.aiSkillBehaviour.As<AISkillBehaviour_Dash>();
    dash.dashToCaptureCurve = {.curve = engine::Curve::Linear(0, 0, 10, 1)};
    bot.aiTaskController->SetCurrentTask(bot.aiTaskController->taskCapture.get());
    // Lasts two passes, which gives the bot an interval of 0.1 s between them and a path to
    // follow.
    Walk(bot, {10, 0, -12}, 0.15f);

    bot.gameChar().setMp(0.95f * bot.gameChar().mpMax());
    // A chance of 0.08 over a pass of 0.1 s is a rate of 0.8 a second, which the line from (0, 0)
    // to (10, 1) reaches at 8.
    EXPECT_NEAR(dash.GetChanceToUseSkill(), 0.08f, 1e-4f);
    bot.gameChar().node().setPosition({7, 0, 0});
    EXPECT_EQ(dash.GetChanceToUseSkill(), 0.0f);
}

TEST_F(BotsTest, AShieldGoesUpAgainstAnUltimateAndDownOnceTheEnemyIsBehind) {
    AIController& bot = AddPuppet("Gorm", 1, {});
    GameCharacter& enemy = AddPlayer("Tovo", 2, {0, 0, 5});
    enemy.autoChargeUltimate = false;
    StartGame();
    bot.aiTaskController->SetCurrentTask(bot.aiTaskController->taskBattle.get());
    const AbilityAction& shield = *bot.gameChar().actionController->GetEquippedAction(2);
    // Makes the calls of a tree's pass that concern skills, then lets a tenth of a second go by.
    // The skill's input has to fall between Initialize and Finalize.
    const auto think = [&](int passes) {
        for (; passes > 0; --passes, world.Run(0.1f)) {
            bot.aiActionController->ActionInputInitialize();
            bot.aiSkillBehaviour->AutoUseSkill();
            bot.aiActionController->ActionInputFinalize();
        }
    };

    // The shield has 1.5 s to go up, but only three passes to come down once the enemy stands at
    // the bot's back.
    think(15);
    EXPECT_TRUE(shield.isStarted());
    enemy.node().setPosition({0, 0, -5});
    think(3);
    EXPECT_FALSE(shield.isStarted());
}

TEST_F(BotsTest, AShieldGoesUpUnderFireOnlyWhileClosingIn) {
    AIController& bot = AddPuppet("Gorm", 1, {});
    GameCharacter& enemy = AddPlayer("Tovo", 2, {0, 0, 5});
    StartGame();
    enemy.ForceSetUltimateCharge(enemy.ultimateChargeMax() / 2);  // So that no ultimate is on its way.
    bot.aiTaskController->SetCurrentTask(bot.aiTaskController->taskBattle.get());
    auto& shield = *bot.aiSkillBehaviour.As<AISkillBehaviour_Shield>();
    // So high a base keeps the chance well above zero wherever the rule allows the shield at all,
    // so a zero comes from the battle state.
    shield.shieldInBattleCurve = {.baseValue = 100};
    const engine::BehaviourLeaves leaves = bot.MakeLeaves();
    AITask_Battle& battle = *bot.aiTaskController->taskBattle;

    // On a zone and facing its enemy, whatever it is doing: only closing in raises the shield.
    for (const auto [state, raises] : {std::pair{AIBattleState::None, false},
                                       {AIBattleState::Chasing, true},
                                       {AIBattleState::StayingDistance, false},
                                       {AIBattleState::MovingArc, true},
                                       {AIBattleState::Flee, false}}) {
        world.Run(0.6f);  // Past the state's cooldown.
        battle.SetCurrentState(state);
        // Called twice, 0.1 s apart, so that the latest interval is one ordinary pass and not the
        // longer wait before it.
        leaves.actions.ValueOr("NodeAction_OnStartBehaviourTree")();
        world.Run(0.1f);
        leaves.actions.ValueOr("NodeAction_OnStartBehaviourTree")();
        ASSERT_EQ(battle.currentState(), state);
        EXPECT_EQ(shield.GetChanceToUseSkill() > 0.0f, raises) << "battle state " << static_cast<int>(state);
    }
}

TEST_F(BotsTest, ARideCutShortByAStunCanBeTakenAgain) {
    AIController& bot = AddPuppet("Vessa", 1, {0, 0, -12});
    StartGame();
    auto& ride = *bot.aiSkillBehaviour.As<AISkillBehaviour_Ride>();
    // A rate of 100 a second over a pass of 0.1 s is far above 1, so the bot takes the ride as
    // soon as it may.
    ride.onGameStartRideToCaptureCurve = {.baseValue = 100};
    bot.aiTaskController->SetCurrentTask(bot.aiTaskController->taskCapture.get());
    const AbilityAction& skill = *bot.gameChar().actionController->GetEquippedAction(2);
    const engine::BehaviourLeaves leaves = bot.MakeLeaves();
    const auto think = [&](float seconds) {
        for (; seconds > 0; seconds -= 0.1f, world.Run(0.1f)) {
            // Put back in every pass, so the opening of the game, which the curve above belongs
            // to, does not run out.
            SetElapsedTime(1);
            leaves.actions.ValueOr("NodeAction_OnStartBehaviourTree")();
            bot.aiActionController->ActionInputInitialize();
            bot.aiSkillBehaviour->AutoUseSkill();
            bot.aiActionController->ActionInputFinalize();
        }
    };

    think(0.3f);
    ASSERT_TRUE(skill.isStarted());
    // Taking control away ends the skill from outside, without the bot having asked for it. The
    // behaviour has to notice that, or it would go on believing that the ride is under way.
    bot.gameChar().DisableActionControl();
    bot.gameChar().EnableActionControl();
    bot.gameChar().setMp(bot.gameChar().mpMax());
    ASSERT_FALSE(skill.isStarted());
    // Waits out the longest cooldown with half a second to spare.
    think(ride.skillMaxCooldownTime + 0.5f);
    EXPECT_TRUE(skill.isStarted()) << "The mp never falls to where the bot would call the ride off.";
}

TEST_F(BotsTest, AToggledSkillStaysOnForItsLeastTimeAndGoesOffByItsOwnRule) {
    const struct {
        const char* character;
        float laterMpRatio;
        float leastSeconds;
    } cases[] = {
        {"Kovi", 1.0f, 2.0f},    // its 1 s have run out, but it stays on for 2 s at least
        {"Vessa", 1.0f, 4.0f},   // never while the mp is above its mark
        {"Vessa", 0.25f, 2.0f},  // and at the first pass once it is below
    };
    std::vector<AIController*> bots;
    // All bots are placed before the game starts, 8 apart, at x = -8, 0 and 8.
    for (const auto& entry : cases) bots.push_back(&AddPuppet(entry.character, 1, {bots.size() * 8.0f - 8, 0, -12}));
    world.Run(1);
    StartGame();
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& [character, laterMpRatio, leastSeconds] = cases[index];
        AIController& bot = *bots[index];
        auto& toggle = *bot.aiSkillBehaviour.As<AISkillBehaviour_ToggleSkill>();
        toggle.minActivateDuration = 2;
        // The cast gives null for a behaviour of another type, which tells the two kinds of skill
        // apart. Equal minimum and maximum values make both switch-off rules predictable: 1 s of
        // use for one, an mp ratio of 0.3 for the other.
        if (auto* invisible = bot.aiSkillBehaviour.As<AISkillBehaviour_Invisible>()) {
            invisible->onGameStartInvisibleToCaptureCurve = {.baseValue = 100};
            invisible->onGameStartInvisibleToCaptureToggleTimeMinCurve = {.baseValue = 1};
            invisible->onGameStartInvisibleToCaptureToggleTimeMaxCurve = {.baseValue = 1};
        } else {
            auto& ride = *bot.aiSkillBehaviour.As<AISkillBehaviour_Ride>();
            ride.onGameStartRideToCaptureCurve = {.baseValue = 100};
            ride.onGameStartRideToCaptureToggleOffMpRatioMin = ride.onGameStartRideToCaptureToggleOffMpRatioMax = 0.3f;
        }
        bot.aiTaskController->SetCurrentTask(bot.aiTaskController->taskCapture.get());
        const AbilityAction& skill = *bot.gameChar().actionController->GetEquippedAction(2);
        const engine::BehaviourLeaves leaves = bot.MakeLeaves();

        float onFor = 0;  // seconds since the pass that switched it on
        for (; onFor < 4; onFor += 0.1f) {
            SetElapsedTime(1);
            // Set in every pass, because using the skill may cost mp. The change comes at 1.95 and
            // not at 2, since steps of 0.1 added up as floats may land on either side of 2.
            bot.gameChar().setMp((onFor < 1.95f ? 1.0f : laterMpRatio) * bot.gameChar().mpMax());
            leaves.actions.ValueOr("NodeAction_OnStartBehaviourTree")();
            bot.aiActionController->ActionInputInitialize();
            bot.aiSkillBehaviour->AutoUseSkill();
            bot.aiActionController->ActionInputFinalize();
            world.Run(0.1f);
            // In the first pass the skill has to be on, which the assertion below checks. In a
            // later pass, finding it off ends the count. A skill that stays on leaves the loop at
            // about 4 s, the value expected in the second row.
            if (onFor > 0 && !skill.isStarted()) break;
            ASSERT_TRUE(skill.isStarted()) << character;
        }
        EXPECT_THAT(onFor, testing::AllOf(testing::Ge(leastSeconds - 0.05f), testing::Le(leastSeconds + 0.15f)))
            << character << " at mp " << laterMpRatio;
    }
}

TEST_F(BotsTest, ADefenderMeetsTheEnemyAtTheZoneOrCoversItFromTheFarSide) {
    // Both bots start to the west of the zone and the enemy stands to the east, so the brawler has
    // to cross over while the marksman stays on its own side.
    AIController& brawler = AddPuppet("Gorm", 1, {-3, 0, 3});
    AIController& marksman = AddPuppet("Jaro", 1, {-3, 0, -3});
    GameCharacter& enemy = AddPlayer("Tovo", 2, {12, 0, 0});
    world.Run(1);
    StartGame();
    // The last corner of the path is the post that the bot has picked. Zone 0 lies at the origin,
    // so a post's length is its distance from the centre. Without a path the far-off point fails
    // each check below.
    const auto post = [](AIController& bot) {
        bot.aiTaskController->taskDefendZone->DefendZone(0);
        const auto& corners = bot.aiMovementController->movingPathCorners();
        return corners.empty() ? Vec3(99, 99, 99) : corners.back();
    };
    for (int draw = 0; draw < 10; ++draw) {
        // Cleared before each draw, so that post reads a newly made path and not the one from the
        // draw before.
        brawler.aiMovementController->ClearCalculatedPath();
        marksman.aiMovementController->ClearCalculatedPath();
        const Vec3 near = post(brawler);
        const Vec3 far = post(marksman);
        EXPECT_THAT(engine::Length(near), testing::AllOf(testing::Ge(1.4f), testing::Le(2.6f)));
        // At 1.5 from the centre, 25 degrees off the enemy's direction still gives x = 1.5 * 0.906
        // = 1.36.
        EXPECT_GT(near.x, 1.3f) << "On the side that the enemy comes from, at most 25 degrees off";
        EXPECT_THAT(engine::Length(far), testing::AllOf(testing::Ge(1.4f), testing::Le(2.6f)));
        EXPECT_LT(far.x, -1.3f);
    }

    enemy.Kill();
    brawler.aiMovementController->ClearCalculatedPath();
    EXPECT_LT(engine::Length(post(brawler)), 4.1f) << "With nobody to face it walks round the zone";
}

}  // namespace
}  // namespace kestrelfall
