/*
 * Plays matches in several modes and checks what the score display, the minimap and the kill feed
 * put on the screen. A test enters a mode, moves the match on through the mode, the scores or the
 * map's entities, lets the world run so that the widgets catch up, and reads texts, fills and
 * sprites back by node path. The first two tests enter without a map and load it later, because
 * the scoreboard's opening depends on both the map and the game state. The last one counts
 * allocations over drawn frames.
 */
#include "controls/main_camera_controller.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/assets.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "match/maps/capture_zone.h"
#include "support/allocations.h"
#include "ui/hud/capture_zone_indicator.h"
#include "ui/hud/game_mode_hud_controller.h"
#include "ui/hud/hud_test.h"
#include "ui/hud/in_game_hud_manager.h"

namespace kestrelfall {
namespace {

using engine::Image;
using ScoreboardTest = HudTest;

TEST_F(ScoreboardTest, ComesOnceWhenTheGameRunsOnALoadedMapInEitherOrder) {
    Enter(kDeathmatch);
    const engine::Node& container = *panels().Find("Mode");
    ASSERT_EQ(container.children().size(), 1) << "made as soon as the mode is known, to be drawn unseen";
    // Held for the whole test, so the later checks look at this very controller and not at one
    // made in its place.
    const ViewController& scoreboard = *container.children()[0].Get<GameModeHUDController>()->viewController;
    // The game runs before a map is there. That alone must not open the scoreboard: it stays
    // closed and the standby notice stays up.
    mode().TrySwitchGameState(GameState::InProgress);
    EXPECT_EQ(scoreboard.viewState(), ViewState::Closed);
    EXPECT_TRUE(IsShown("Standby"));
    EXPECT_FALSE(IsShown("Ready"));

    LoadMap();
    EXPECT_TRUE(IsShown("Ready"));
    // Raises the event for a state the game is already in. The container must still hold one
    // child, so hearing the news twice makes no second scoreboard.
    GameCore::GameManager()->GameStateChangedEvent.Raise(GameState::InProgress);
    EXPECT_EQ(container.children().size(), 1);
    EXPECT_NE(scoreboard.viewState(), ViewState::Closed);

    world.Run(2.5f);
    EXPECT_FALSE(IsShown("Standby"));
    EXPECT_FALSE(IsShown("Ready"));
}

// The display draws such a picture while a scene loads, so that the first one that shows finds everything made.
TEST_F(ScoreboardTest, ItAndTheMinimapTakePartInUnseenPicturesOnlyUntilTheyShow) {
    Enter(kZones);
    const ViewController& scoreboard =
        *panels().Find("Mode")->children()[0].Get<GameModeHUDController>()->viewController;
    const ViewController& minimap = At<ViewController>(panels(), "Minimap");
    // Looks at the whole chain of parents, so a view under a hidden parent counts as not drawn
    // even if its own node is active.
    const auto drawn = [](const ViewController& view) { return view.view->activeInHierarchy(); };

    // True begins an unseen picture and false ends it. Both views are active in between, yet the
    // scoreboard's state is still Closed afterwards: it was drawn without being opened.
    engine::screen::RehearsalEvent().Raise(true);
    EXPECT_TRUE(drawn(scoreboard));
    EXPECT_TRUE(drawn(minimap));
    engine::screen::RehearsalEvent().Raise(false);
    EXPECT_FALSE(drawn(scoreboard));
    EXPECT_FALSE(drawn(minimap));
    EXPECT_EQ(scoreboard.viewState(), ViewState::Closed);

    LoadMap();
    mode().TrySwitchGameState(GameState::InProgress);
    world.Run(1.0f);
    engine::screen::RehearsalEvent().Raise(true);
    engine::screen::RehearsalEvent().Raise(false);
    EXPECT_TRUE(drawn(scoreboard)) << "once shown, an unseen picture leaves it be";
    EXPECT_TRUE(drawn(minimap));

    // The minimap has to be gone before the next picture begins, hence the ASSERT: if it were
    // still drawn, the check after it would prove nothing.
    mode().TrySwitchGameState(GameState::Finished);
    world.Run(1.0f);
    ASSERT_FALSE(drawn(minimap));
    engine::screen::RehearsalEvent().Raise(true);
    EXPECT_FALSE(drawn(minimap)) << "nor brings it back once the match is over";
    engine::screen::RehearsalEvent().Raise(false);
}

TEST_F(ScoreboardTest, ShowsOwnScoreFirstAndAClockThatStopsWithTheGame) {
    Play(kDeathmatch);
    scores().SetTeamScore(1, 1);
    scores().SetTeamScore(2, 2);
    // The clock drops the fraction of a second. With 75.9 s left, less two frames, it reads 1:15
    // and not 1:16.
    mode().endTime = mode().GetCurrentTime() + 75.9f;
    world.Step(2);
    EXPECT_EQ(TextAt("Mode/**/Own/Tab/Score"), "2");
    EXPECT_EQ(TextAt("Mode/**/Opponent/Tab/Score"), "1");
    EXPECT_FLOAT_EQ(At<Image>(panels(), "Mode/**/Own/Track/Fill").fillAmount,
                    2.0f / static_cast<float>(scores().gameModeDefinition()->winScore));
    EXPECT_EQ(TextAt("Mode/**/Time"), "1:15");

    world.Run(1.0f);
    EXPECT_EQ(TextAt("Mode/**/Time"), "1:14");
    mode().FinishGame();
    // A running clock would reach 1:13 in this second, so an unchanged 1:14 shows that it stopped.
    world.Run(1.0f);
    EXPECT_EQ(TextAt("Mode/**/Time"), "1:14");
}

TEST_F(ScoreboardTest, FollowsTheBasesEvenWhenOneIsGone) {
    Play(kBases);
    auto& own = At<GameEntity>(*map, "West");
    own.setHp(own.hpMax() * 0.4f);
    world.Step();
    EXPECT_EQ(TextAt("Mode/**/Own/Tab/Score"), "40%");
    EXPECT_EQ(TextAt("Mode/**/Opponent/Tab/Score"), "100%");

    // Takes the base out of the scene altogether, which is not the same as bringing its health to
    // zero: the display must cope with an entity that no longer exists and read 0%.
    own.node().DestroyNow();
    world.Step();
    EXPECT_EQ(TextAt("Mode/**/Own/Tab/Score"), "0%");
}

TEST_F(ScoreboardTest, ZoneBadgesFollowCapturesAndTheViewpoint) {
    Play(kZones);
    // Gathers the badges anew at each call, because their order under the parent changes when the
    // camera turns.
    const auto badges = [&] { return panels().Find("Mode/**/Zones")->GetAllInChildren<CaptureZoneIndicator>(); };
    auto& west = At<CaptureZone>(*map, "West");
    ASSERT_EQ(badges().size(), 2u);
    CaptureZoneIndicator& badge = *badges()[0];
    EXPECT_EQ(badge.captureZone(), &west);
    EXPECT_EQ(badge.textLabel->text(), "A");

    Character("Gorm").node().setPosition(west.node().position());
    ASSERT_TRUE(
        world.RunUntil([&] { return badge.imageProgressMeter->fillAmount > 0.1f && west.captureProgress() > 0.1f; }));
    EXPECT_TRUE(badge.progressPanel->activeInHierarchy());
    // The two styles are told apart while the capture runs: the meter already has the colour of
    // the capturing team, styles[1], while the icon keeps the base of styles[0] until the zone
    // changes hands.
    EXPECT_EQ(badge.imageProgressMeter->color, badge.styles[1].progressMeterColor);
    EXPECT_EQ(badge.iconBase->sprite, badge.styles[0].iconBaseSprite);
    // Puts the capture just short of its end, so that the wait for team 2 to take the zone is
    // short.
    west.setCaptureProgress(0.99f);
    ASSERT_TRUE(world.RunUntil([&] { return west.controlTeam() == 2; }));
    EXPECT_FALSE(badge.progressPanel->activeInHierarchy());
    EXPECT_EQ(badge.iconBase->sprite, badge.styles[1].iconBaseSprite);

    // Seen from the other side, west changes places with its neighbour. The same badge object
    // moves to second place and its letter turns from A to B.
    MainCameraController::instance()->SetRotation(engine::FromEuler(50.0f, 180.0f, 0.0f));
    world.Step();
    EXPECT_THAT(badges(), testing::ElementsAre(testing::_, &badge));
    EXPECT_EQ(badge.textLabel->text(), "B");
    std::vector<std::string> minimapLabelsOfWest;
    panels().Find("Minimap")->ForEachInChildren<CaptureZoneIndicator>([&](CaptureZoneIndicator& each) {
        if (each.captureZone() == &west) minimapLabelsOfWest.push_back(each.textLabel->text());
    });
    // Demands exactly one minimap badge for west, with the same letter as the one by the score, so
    // that a player can match the two.
    EXPECT_THAT(minimapLabelsOfWest, testing::ElementsAre("B"));
}

TEST_F(ScoreboardTest, StaysOnTheScreenAndClearOfItsNeighboursAtEveryShape) {
    Play(kZones);
    // A kill gives the feed an entry, so that there is something of it to measure.
    Character("Tovo").Kill(&Character("Kovi"));
    world.Run(0.6f);
    // Screen shapes of 4:3, 16:9 and 21:9.
    for (const auto& [width, height] : {std::pair(1024, 768), {1280, 720}, {2520, 1080}}) {
        SCOPED_TRACE(width);
        engine::screen::Resize(width, height);
        world.Step();
        // The paths below run from left to right. Each left edge must lie beyond the right edge of
        // the widget before, starting from the screen's edge at 0, which rules out overlaps and
        // anything cut off on the left.
        float previousRight = 0.0f;
        for (const char* path : {"Minimap", "Mode/**/Own", "Mode/**/Opponent", "KillFeed/**/View"}) {
            SCOPED_TRACE(path);
            auto& widget = At<engine::Widget>(panels(), path);
            const auto corners = widget.worldCorners();
            EXPECT_GT(corners[0].x, previousRight);
            EXPECT_LT(corners[2].y, static_cast<float>(height));
            EXPECT_EQ(engine::Canvas::HitTest(widget.worldCenter()), nullptr) << "it takes touches";
            previousRight = corners[2].x;
        }
        EXPECT_LT(previousRight, static_cast<float>(width));
    }
}

TEST_F(ScoreboardTest, SteadyFramesAllocateNothing) {
    Play(kZones);
    engine::CanvasDrawList list;
    const auto runAndDraw = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            world.Step();
            for (engine::CanvasSource* canvas : engine::CanvasSource::all()) {
                list.Clear();
                canvas->FillDrawList(list);
            }
        }
    };
    // The opening and five drawn frames come before the counter is made, so that what is built or
    // grown once is not counted. After that a single allocation in thirty frames fails the test.
    world.Run(2.1f);
    runAndDraw(5);

    const support::AllocationCounter allocations;
    runAndDraw(30);
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace kestrelfall
