/*
 * Queues game events by name, lets simulated time pass and compares what ran with a text journal.
 * A scripted event writes "<" and its node's name when it starts and ">" when it ends, so order,
 * overlap and early stops can be read from one string. The fixture empties the journal and adds
 * the event files before a test queues anything. The later tests use the tutorial's own events and
 * look at input, scenes, match state and character stats.
 */
#include "controls/player_input_controller.h"
#include "engine/scene/scenes.h"
#include "engine/storage/settings.h"
#include "entities/core/game_entity_spawner.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/events/game_event_starters.h"
#include "match/events/tutorial.h"
#include "match/modes/game_mode_controller.h"
#include "match/roster/game_players_manager.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

// Shared by all tests here, so the fixture's constructor has to empty it. An entry without its ">"
// was stopped or destroyed, or is still playing.
std::string journal;

/// Lasts a second.
class Scripted : public GameEventObject {
public:
    bool stopsItself = false;
    // Not registered as a field below, so an event file cannot set it; a test sets it through
    // PlayEvent's callback.
    bool stopsAtItsEnd = false;

    engine::Routine Play() override {
        journal += "<" + node().name;
        if (stopsItself) GameEventManager::instance()->StopCurrentEvent();
        co_await engine::Seconds(1.0f);
    }
    void OnEventEnded() override {
        journal += ">";
        if (stopsAtItsEnd) GameEventManager::instance()->StopCurrentEvent();
    }
};

ENGINE_TYPE(Scripted, GameEventObject) { type.Field("stopsItself", &Scripted::stopsItself); }

class GameEventsTest : public support::WorldTest {
protected:
    GameEventsTest() {
        journal.clear();
        for (const char* name : {"A", "B", "C"}) {
            world.AddFile(fmt::format("resources/GameEvents/{}.json", name), R"({"Scripted": {}})");
        }
        world.AddFile("resources/GameEvents/Once.json",
                      R"({"Scripted": {"playOneTimeOnly": true, "stopsItself": true}})");
    }

    GameEventManager& events = world.Add<GameEventManager>();
};

TEST_F(GameEventsTest, EventsPlayOneAtATimeAcrossScenes) {
    world.AddFile("scenes/Empty.json", "{}");
    events.PlayEvent("A");
    events.PlayEvent("B");
    events.PlayEvent("A")->node().Destroy();
    // The last argument lets C in ahead of B, which has waited longer, but not ahead of the
    // running A. The second A was destroyed while waiting and must be skipped.
    events.PlayEvent("C", {}, true);
    EXPECT_EQ(events.PlayEvent("Nothing"), nullptr);
    world.LoadScene("Empty");
    world.Run(2.0f);
    // A takes the first second and C the next, so at 2 s B has begun and not ended.
    EXPECT_EQ(journal, "<A><C><B");

    events.currentEventObject()->node().Destroy();
    world.Run(0.1f);
    EXPECT_FALSE(events.isProcessingEvent());
    EXPECT_TRUE(events.node().children().empty());
}

TEST_F(GameEventsTest, AStoppedEventMakesWayAndCountsAsPlayed) {
    for (const char* name : {"A", "Once", "B", "C"}) events.PlayEvent(name);
    // A has already begun inside PlayEvent: "<A" is in the journal though no time has passed.
    // Being stopped, it gets no ">".
    events.StopCurrentEvent();
    world.Run(1.5f);
    EXPECT_EQ(journal, "<A<Once<B><C");
    EXPECT_EQ(events.PlayEvent("Once"), nullptr);
    GameEventManager::DeleteAllEventRecords();
    EXPECT_NE(events.PlayEvent("Once"), nullptr);
}

TEST_F(GameEventsTest, AnEventQueuedByItselfPlaysUnderItsOwnNameEvenIfThatWasPlayedBefore) {
    events.StopCurrentEvent();
    EXPECT_FALSE(events.isProcessingEvent()) << "nothing to go on with";

    // Played events are remembered as settings under their own names, so this marks Mine as played
    // before it exists. Calling PlayEvent on the event itself passes over that record, while
    // asking the manager for Once by name is refused.
    engine::settings::SetInt("Mine", 1);
    auto& mine = engine::Node::Create("Mine").Add<Scripted>();
    mine.playOneTimeOnly = true;
    engine::settings::SetInt("Once", 1);
    EXPECT_EQ(events.PlayEvent("Once"), nullptr);
    mine.PlayEvent();
    world.Run(1.5f);
    EXPECT_EQ(journal, "<Mine>");
    EXPECT_FALSE(events.isProcessingEvent());
}

TEST_F(GameEventsTest, AnEventThatStopsAsItEndsDoesNotTakeTheNextOneWithIt) {
    // A calls StopCurrentEvent from OnEventEnded, when it is already over, and that must not hit
    // B. At 1 s each, both are done before 2.5 s.
    events.PlayEvent("A", [](GameEventObject& event) { dynamic_cast<Scripted&>(event).stopsAtItsEnd = true; });
    events.PlayEvent("B");
    world.Run(2.5f);
    EXPECT_EQ(journal, "<A><B>");
}

TEST_F(GameEventsTest, StartersQueueTheirEventsOnceAtTheirMoments) {
    // The entries stand in the reverse order of their moments, so "<A><B><C>" can come only from
    // the moments and not from the list.
    engine::Node& starters = world.Spawn(R"({
        "GameEventScheduler": {"scheduleEntries": [["C", "AfterFirstPhysicsStep"], ["B", "AtFirstFrame"], ["A", "AtCreation"]]},
        "children": {"Later": {"active": false, "GameEventPlayer": {"eventName": "A", "playTime": "AtFirstFrame"}}}})");
    world.Run(4.0f);
    EXPECT_EQ(std::exchange(journal, {}), "<A><B><C>");
    for (int time = 0; time < 2; ++time) {
        starters.Find("Later")->SetActive(true);
        world.Run(2.0f);
    }
    EXPECT_EQ(journal, "<A>");
}

TEST_F(GameEventsTest, APageThatGoesLeavesInputWithTheNextOne) {
    world.AddFile("resources/GameEvents/Page.json",
                  R"({"TutorialEvent_TutorialView": {"tutorialDefinition": {"$type": "TutorialDefinition"}}})");
    auto& view = *world.Spawn(R"({"TutorialViewController": {"hasTransitionIn": false, "hasTransitionOut": false}})")
                      .Get<TutorialViewController>();
    events.PlayEvent("Page");
    events.PlayEvent("Page");
    // Closing the first page brings up the second. Input must stay disabled through the change, so
    // the end of the first page must not undo the hold of the second.
    view.Close();
    world.Step(5);
    EXPECT_EQ(view.viewState(), ViewState::Ready);
    EXPECT_TRUE(PlayerInputController::disableInput());

    events.StopCurrentEvent();
    world.Step();
    EXPECT_FALSE(PlayerInputController::disableInput());
}

TEST_F(GameEventsTest, TheTutorialIsOfferedOnlyOnce) {
    world.AddFile("scenes/GameClient_Tutorial.json", "{}");
    EXPECT_TRUE(BeginnerTutorialSceneLoader::TryLoad());
    EXPECT_EQ(engine::settings::GetInt(BeginnerTutorialSceneLoader::Key_TutorialLoaded), 1);
    world.Step(2);
    EXPECT_EQ(engine::scenes::activeName(), BeginnerTutorialSceneLoader::TutorialSceneName);
    // Refused because of the setting, which the first TryLoad writes at once and not when the
    // scene has loaded.
    EXPECT_FALSE(BeginnerTutorialSceneLoader::TryLoad());
}

TEST_F(GameEventsTest, TheTutorialsEndFinishesTheGameAtOnceAndLeavesAfterItsDelay) {
    world.AddFile("scenes/GameClient_MainMenu.json", "{}");
    world.AddFile("resources/GameEvents/End.json", R"({"TutorialEvent_Completion": {"exitDelay": 3}})");
    world.Spawn("Match/Match");
    GameCore::GameManager()->StartGameMode("Debug", true);
    events.PlayEvent("End");
    const GameModeController& mode = *GameCore::GameManager()->gameModeController();
    // No step has run since PlayEvent, so the event finishes the game before its 3 s delay begins
    // to pass, and without a result.
    EXPECT_EQ(mode.gameState(), GameState::Finished);
    EXPECT_EQ(mode.matchResult(), nullptr);
    world.Run(2.9f);
    EXPECT_FALSE(GameCore::GameManager()->isExiting());
    world.Run(0.2f);
    world.Step(3);
    EXPECT_EQ(engine::scenes::activeName(), GameScenes::GameClient_MainMenu);
}

TEST_F(GameEventsTest, TheTutorialHoldsBackOnlyTheChargeThatThePlayerEarns) {
    world.Spawn("Match/Match");
    auto& spawner = world.Add<GameEntitySpawner>();
    spawner.characterId = "Tovo";
    spawner.playerId = "Player";
    spawner.isPlayerControllable = true;
    spawner.Initialize();
    const EntityStats& stats = GameCore::PlayersManager()->playerControlledCharacter()->entityStats();
    const auto values = [&stats] {
        std::vector<float> values;
        for (const auto name :
             {EntityStatsName::UltimateChargeRate, EntityStatsName::DamageDealtToUltimateChargeMultiplier,
              EntityStatsName::DamageReceivedToUltimateChargeMultiplier}) {
            values.push_back(stats.GetStatsValue(name, -1.0f));
        }
        return values;
    };
    const std::vector<float> before = values();
    // Without values above 0 here, the zeros expected further down would prove nothing.
    ASSERT_GT(before[0], 0.0f);
    ASSERT_GT(before[1], 0.0f);

    TutorialEvent_Initialization::TogglePlayerUltimateCharge(false);
    EXPECT_THAT(values(), testing::ElementsAre(0.0f, 0.0f, before[2]));
    TutorialEvent_Initialization::TogglePlayerUltimateCharge(true);
    EXPECT_EQ(values(), before);
}

}  // namespace
}  // namespace kestrelfall
