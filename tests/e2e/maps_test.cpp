#include "content/resources/game_ui_resources.h"
#include "engine/physics/physics.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/text.h"
#include "entities/motion/player_controller.h"
#include "match/bots/environment_query_system.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/events/tutorial.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/results/game_match_result.h"
#include "scripted_player.h"
#include "support/pointers.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using PlayerInputController::Button_Action1;
using PlayerInputController::Button_Action2;
using PlayerInputController::Button_Action3;

engine::LayerMask Layer(std::string_view name) { return engine::LayerMask::Of(engine::layers::Find(name)); }

Vec3 SpawnPoint(const GameMapObject_Team& map, int team, int seat) {
    return map.spawnPointInfoGroups.at(team - 1).spawnPointInfoList.at(seat).spawnPoint->position();
}

/// The length of the way for the widest character, which must lead all the way.
float WayLength(Vec3 from, Vec3 target) {
    std::vector<Vec3> corners;
    engine::NavMeshSurface::FindMesh(0)->FindPath(from, target, corners);
    EXPECT_THAT(corners.empty() ? from : corners.back(), support::IsNear(target, 0.5f));
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += engine::Distance(corners[i - 1], corners[i]);
    return length;
}

/// Looks all round from above the cover: every way must end at the boundary, with ground up to it.
void ExpectClosedAround(Vec3 point) {
    const Vec3 eye = point + engine::kUp * 5.0f;
    for (int degrees = 0; degrees < 360; ++degrees) {
        const Vec3 way = engine::AngleAxis(static_cast<float>(degrees), engine::kUp) * engine::kForward;
        const auto wall = engine::physics::Raycast(eye, way, 80.0f, Layer("Obstacle"));
        ASSERT_TRUE(wall) << "open at " << degrees;
        ASSERT_TRUE(engine::physics::Raycast(wall->point, -engine::kUp, 6.0f, Layer("Ground")));
    }
}

class MapsTest : public support::WorldTest {
protected:
    void Start(std::string_view match) {
        world.Spawn(fmt::format(R"({{"template": "Match/Match", {}}})", match));
        ASSERT_TRUE(world.RunUntil(GameCore::IsGameInProgress));
    }

    void StartAlone(std::string_view mapId) {
        Start(fmt::format(R"("GameStarter": {{"gameModeId": "Debug", "mapId": "{}"}})", mapId));
    }

    void StartAgainstBots(std::string_view modeId, std::string_view mapId) {
        Start(fmt::format(R"("SimulationGameSceneController": {{"gameModeId": "{}", "mapId": "{}"}})", modeId, mapId));
    }
};

TEST_F(MapsTest, EachIsClosedAndHasWhatItsModesNeedEquallyFarFromBothTeams) {
    const struct {
        const char* id;
        std::size_t zones;
        std::size_t bases;
    } cases[] = {{"PrototypeMap_Debug", 0, 0}, {"Map_Forest_CaptureZone_1", 3, 0}, {"PrototypeMap_Forest_1", 0, 2}};
    for (const auto& [id, zones, bases] : cases) {
        SCOPED_TRACE(id);
        world.Restart();
        StartAlone(id);
        const auto* map = GameMapManager::CurrentMap<GameMapObject_Team>();
        ASSERT_TRUE(map && EnvironmentQuerySystem::instance());
        EXPECT_TRUE(GameUIResources::LoadMinimapImageSprite(id));

        std::vector<Vec3> goals;
        if (const auto* zoneMap = GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>()) {
            for (const auto& zone : zoneMap->captureZones) goals.push_back(zone->node().position());
        }
        EXPECT_EQ(goals.size(), zones);
        if (const auto* baseMap = GameMapManager::CurrentMap<GameMapObject_TeamBaseDefense>()) {
            for (const auto& base : baseMap->teamBaseList) {
                goals.push_back(base->node().position() - base->node().rotation() * engine::kForward * 2.5f);
            }
        }
        EXPECT_EQ(goals.size(), zones + bases);
        goals.insert(goals.end(), {SpawnPoint(*map, 1, 0), SpawnPoint(*map, 2, 0)});

        for (const int team : {1, 2}) {
            EXPECT_EQ(map->GetCameraSettings(team)->cameraViewAngles.y, team == 1 ? 0.0f : 180.0f);
            ExpectClosedAround(SpawnPoint(*map, team, 0));
        }
        // Team 2's goals are team 1's, turned about. Only the baking grid makes their ways differ.
        for (int seat = 0; seat < 3; ++seat) {
            for (const Vec3& goal : goals) {
                EXPECT_THAT(goals, testing::Contains(support::IsNear(-goal)));
                const float way = WayLength(SpawnPoint(*map, 1, seat), goal);
                EXPECT_NEAR(WayLength(SpawnPoint(*map, 2, seat), -goal), way, 1.0f + 0.02f * way);
            }
        }
    }
}

TEST_F(MapsTest, OnlyJaroFitsTheNarrowPath) {
    for (const std::string_view character : {"Jaro", "Kovi", "Gorm"}) {
        SCOPED_TRACE(character);
        world.Restart();
        StartAlone("Map_Forest_CaptureZone_1");
        const Vec3 gap = engine::FindInScenes<NarrowPath>()->node().position();
        // A little off the middle, as a thumb would have it.
        world.Spawn(fmt::format(R"({{"position": [{}, 0, {}], "GameEntitySpawner": {{
            "characterId": "{}", "playerId": "Player", "isPlayerControllable": true}}}})",
                                gap.x + 0.2f, gap.z - 3.0f, character));
        ScriptedPlayer player(world);
        player.Run(engine::kForward, 1.5f);
        EXPECT_EQ(player.position().z > gap.z, character == "Jaro");
    }
}

TEST_F(MapsTest, ZonesShowOnlyWhereTheyScore) {
    for (const std::string_view mode : {"TeamCaptureZone_1v1", "TeamDeathmatch_1v1"}) {
        world.Restart();
        StartAgainstBots(mode, "Map_Forest_CaptureZone_1");
        world.Step();
        const engine::Node* look = engine::FindInScenes<CaptureZone>()->node().Find("Look");
        EXPECT_EQ(look->activeInHierarchy(), mode == "TeamCaptureZone_1v1");
    }
}

TEST_F(MapsTest, ZoneWearsItsHoldersColourAlone) {
    StartAgainstBots("TeamCaptureZone_1v1", "Map_Forest_CaptureZone_1");
    CaptureZone& zone = *engine::FindInScenes<CaptureZone>();
    const std::string claims[] = {"Neutral", "Own", "Opponent"};
    for (const int team : {0, 2, 1, 2}) {
        zone.setControlTeam(team);
        for (const std::string& claim : claims) {
            EXPECT_EQ(zone.node().Find("Look/Holder/" + claim)->activeInHierarchy(), claim == claims[team]) << claim;
        }
    }
}

TEST_F(MapsTest, PlayerWinsBaseDefenceByDestroyingTheBase) {
    StartAgainstBots("TeamBaseDefense_1v1", "PrototypeMap_Forest_1");
    // The opponent stays at home, so that the outcome does not hang on how the characters are tuned.
    GameCore::PlayersManager()->GetCharactersOfTeam(2)[0]->node().Get<PlayerController>()->DeactivateAIController();
    const engine::Ref<GameEntity> base = GameMapManager::CurrentMap<GameMapObject_TeamBaseDefense>()->GetTeamBase(2);

    ScriptedPlayer player(world);
    ASSERT_TRUE(player.WalkTo(base->node().position() - engine::kForward * 3.5f));
    ASSERT_TRUE(player.TapUntil(Button_Action1, [] { return !GameCore::IsGameInProgress(); }, 90.0f));

    EXPECT_TRUE(base->isDestroyed());
    const GameMatchPlayerResult* result = GameCore::GameManager()->GetGameMatchPlayerResult("Player");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultState, GameMatchResultState::Win);
}

class TutorialTest : public support::WorldTest {
protected:
    static engine::Node& Course(std::string_view path) {
        return *GameCore::MapManager()->currentMapObject()->node().Find("Course")->Find(path);
    }

    void ReadPage(std::string_view title) {
        const TutorialViewController& view = *TutorialViewController::instance();
        ASSERT_TRUE(world.RunUntil([&] { return view.viewState() == ViewState::Ready; })) << title;
        EXPECT_EQ(view.textTitle->text(), title);
        support::Finger(world).Press(support::FindWidget("Continue")).Release();
        ASSERT_TRUE(world.RunUntil([] { return !PlayerInputController::disableInput(); }));
    }

    /// Through the gate, `aside` metres right of its middle.
    void EnterLesson(const std::string& name, float aside = 0.0f) {
        engine::FindInScenes<engine::NavMeshSurface>()->Bake();  // With the gates as they stand now.
        ASSERT_TRUE(player.WalkTo(Course(name).position() - engine::kForward * 1.5f + engine::kRight * aside));
        player.Run(engine::kForward, 1.0f);
        ReadPage(name);
    }

    static std::function<bool()> IsOpen(const std::string& lesson) {
        return [gate = lesson + "/Gate"] { return !Course(gate).activeInHierarchy(); };
    }

    ScriptedPlayer player{world};
};

TEST_F(TutorialTest, PlayerIsLedThroughEveryLessonToTheMainMenu) {
    world.LoadScene(BeginnerTutorialSceneLoader::TutorialSceneName);
    ASSERT_NO_FATAL_FAILURE(ReadPage("Welcome to Kestrelfall"));
    ExpectClosedAround(player.position());
    player.Run(engine::kForward, 3.0f);
    EXPECT_LT(player.position().z, Course("Attack").position().z) << "The gate is shut until the lesson is done.";
    ASSERT_TRUE(player.WalkTo(Course("Move").position()));

    ASSERT_NO_FATAL_FAILURE(EnterLesson("Attack"));
    ASSERT_TRUE(player.TapUntil(Button_Action1, IsOpen("Skill")));

    ASSERT_NO_FATAL_FAILURE(EnterLesson("Skill"));
    ASSERT_TRUE(player.TapUntil(Button_Action3, IsOpen("Ultimate")));

    ASSERT_NO_FATAL_FAILURE(EnterLesson("Ultimate"));
    EXPECT_FALSE(player.TapUntil(Button_Action1, IsOpen("Capture"), 8.0f));
    ASSERT_TRUE(player.TapUntil(Button_Action2, IsOpen("Capture")));

    ASSERT_NO_FATAL_FAILURE(EnterLesson("Capture"));
    ASSERT_TRUE(player.WalkTo(Course("Zone").position()));
    ASSERT_NO_FATAL_FAILURE(ReadPage("You are ready"));
    EXPECT_TRUE(world.RunUntil([] { return engine::scenes::activeName() == GameScenes::GameClient_MainMenu; }));
}

// The page stops the player wherever it finds them in the gate, and the attack aims at the nearest dummy by itself.
class TutorialGateTest : public TutorialTest, public testing::WithParamInterface<float> {};

TEST_P(TutorialGateTest, TheFirstDummiesFallToShotsFromAnywhereInIt) {
    world.LoadScene(BeginnerTutorialSceneLoader::TutorialSceneName);
    ASSERT_NO_FATAL_FAILURE(ReadPage("Welcome to Kestrelfall"));
    ASSERT_TRUE(player.WalkTo(Course("Move").position()));
    ASSERT_NO_FATAL_FAILURE(EnterLesson("Attack", GetParam()));
    EXPECT_TRUE(player.TapUntil(Button_Action1, IsOpen("Skill"), 20.0f));
}

INSTANTIATE_TEST_SUITE_P(Aside, TutorialGateTest, testing::Values(-1.5f, 0.0f, 1.5f));

}  // namespace
}  // namespace kestrelfall
