#include "content/resources/game_ui_resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geometry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "entities/abilities/ability_action.h"
#include "entities/presentation/entity_invisibility_controller.h"
#include "match/maps/energy_meter_controller.h"
#include "ui/hud/battle_messages.h"
#include "ui/hud/entity_overhead_ui_panel.h"
#include "ui/hud/entity_status_popup_controller.h"
#include "ui/hud/hud_test.h"
#include "ui/hud/minimap/minimap_icon.h"
#include "ui/hud/minimap/minimap_object.h"

namespace kestrelfall {
namespace {

class FightFeedbackTest : public HudTest {
protected:
    static EntityOverheadUIPanelController& PanelOf(std::string_view id) {
        return *Character(id).node().GetInChildren<EntityOverheadUIPanelController>(engine::Search::IncludeInactive);
    }
    BattleMessageUIManager& feed() { return At<BattleMessageUIManager>(panels(), "KillFeed"); }

    /// "attacker>target", or nothing.
    std::string ShownKill() {
        if (!feed().currentMessageObject()) return {};
        return TextAt("KillFeed/**/Attacker/**/Name") + '>' + TextAt("KillFeed/**/Target/**/Name");
    }

    /// In screen pixels, where the HUD's own widgets are measured.
    static engine::Rect PixelsOf(engine::Widget& widget, bool isInWorld = true) {
        const engine::Camera& camera = *engine::Camera::main();
        engine::Vec2 min(engine::kInfinity);
        engine::Vec2 max(-engine::kInfinity);
        for (const engine::Vec3& corner : widget.worldCorners()) {
            const engine::Vec2 point(isInWorld ? camera.WorldToScreenPoint(corner) : corner);
            min = glm::min(min, point);
            max = glm::max(max, point);
        }
        return engine::Rect::FromCorners(min, max);
    }
    engine::Rect PanelRect(std::string_view path) { return PixelsOf(At<engine::Widget>(panels(), path), false); }
    static engine::Rect BarOf(std::string_view id) {
        return PixelsOf(*PanelOf(id).hpMeter->node().Get<engine::Widget>());
    }
    /// While it stands in for the name.
    static std::optional<engine::Rect> PortraitOf(std::string_view id) {
        engine::Node& portrait = PanelOf(id).imagePortrait->node();
        if (!portrait.activeInHierarchy()) return std::nullopt;
        return PixelsOf(*portrait.parent()->Get<engine::Widget>());
    }
    /// Its name's letters, which stand about three quarters of the text's size tall in the middle of the line.
    static engine::Rect LettersOf(std::string_view id) {
        engine::Text& name = *PanelOf(id).textDisplayName;
        engine::Widget& line = *name.node().Get<engine::Widget>();
        const engine::Rect lineRect = PixelsOf(line);
        const float letters = 0.75f * name.size * lineRect.height / line.rect().height;
        return {lineRect.x, lineRect.center().y - 0.5f * letters, lineRect.width, letters};
    }
    /// Hangs the character's panel, at rest, on this point of the screen.
    static void HangAt(std::string_view id, engine::Vec2 point) {
        const engine::Ray ray = engine::Camera::main()->ScreenPointToRay(point);
        PanelOf(id).node().parent()->setPosition(ray.At(-ray.origin.y / ray.direction.y));
    }
    /// As its digits are drawn now, popping up or shrinking away: they stand about three quarters of the text's size
    /// tall, outline included, in the middle of its line.
    static engine::Rect NumberRect(const EntityPopupLabel& popup) {
        engine::Text& text = *popup.textLabel;
        engine::Widget& widget = *text.node().Get<engine::Widget>();
        const engine::Rect box = PixelsOf(widget);
        const engine::Vec2 scale = box.size() / widget.rect().size();
        const engine::Vec2 size = engine::Vec2(text.Measure(0), 0.75f * text.size) * scale;
        return engine::Rect::FromCorners(box.center() - 0.5f * size, box.center() + 0.5f * size);
    }
    /// Of those shown at once, any two that cover each other.
    static std::vector<std::string> NumbersThatCoverEachOther() {
        std::vector<std::string> covered;
        const std::vector<EntityPopupLabel*> popups = engine::FindAllInScenes<EntityPopupLabel>();
        for (std::size_t one = 0; one < popups.size(); ++one) {
            for (std::size_t other = 0; other < one; ++other) {
                if (!NumberRect(*popups[one]).Intersection(NumberRect(*popups[other])).isEmpty())
                    covered.push_back(popups[one]->textLabel->text() + " on " + popups[other]->textLabel->text());
            }
        }
        return covered;
    }
};

TEST_F(FightFeedbackTest, OverheadPanelsShowSideNameAndBars) {
    Play(kDeathmatch);
    const struct {
        const char* id;
        const char* panel;
        bool isMarked;
    } cases[] = {{"Kovi", "Teammate", true}, {"Gorm", "Teammate", false}, {"Tovo", "Opponent", false}};
    for (const auto& [id, panel, isMarked] : cases) {
        SCOPED_TRACE(id);
        Character(id).setHp(100.2f);
        world.Step();
        EXPECT_THAT(PanelOf(id).node().name, testing::EndsWith(panel));
        EXPECT_EQ(PanelOf(id).textDisplayName->text(), id);
        EXPECT_EQ(PanelOf(id).hpMeter->textCurrentValue->text(), "101");
        const engine::Node* pointer = PanelOf(id).node().Find("Pointer");
        EXPECT_EQ(pointer && pointer->activeInHierarchy(), isMarked);
    }
}

TEST_F(FightFeedbackTest, TheBarsOfACrowdStandClearOfEachOther) {
    Play(kDeathmatch);
    const auto barAt = [](std::string_view id) {
        return engine::Camera::main()->WorldToViewportPoint(PanelOf(id).hpMeter->node().position()).y * 720.0f;
    };
    const auto hangAt = [&](std::string_view id, float x) {
        PanelOf(id).node().parent()->setPosition(PanelOf("Kovi").node().parent()->position() + engine::Vec3(x, 0, 0));
    };
    // Each keeps its name, or its portrait in place of the name that the other covers.
    const auto showsName = [](std::string_view id) { return PanelOf(id).textDisplayName->enabled(); };
    const auto showsPortrait = [](std::string_view id) {
        const engine::Image& portrait = *PanelOf(id).imagePortrait;
        EXPECT_EQ(portrait.sprite, GameUIResources::LoadEntityInGameProfileImage(id));
        return portrait.node().activeInHierarchy();
    };
    hangAt("Gorm", 6.0f);
    hangAt("Tovo", 6.2f);
    world.Run(0.5f);
    // Clear of the bar below, and of the portrait beside it, which stands a little taller.
    EXPECT_NEAR(std::abs(barAt("Gorm") - barAt("Tovo")), 22.0f, 1.0f);
    EXPECT_NE(showsName("Gorm"), showsName("Tovo"));
    for (const char* id : {"Gorm", "Tovo"}) EXPECT_NE(showsName(id), showsPortrait(id)) << id;

    hangAt("Tovo", -6.0f);
    world.Run(0.5f);
    EXPECT_NEAR(barAt("Gorm"), barAt("Tovo"), 1.0f);
    EXPECT_TRUE(showsName("Gorm") && showsName("Tovo"));
    EXPECT_FALSE(showsPortrait("Gorm") || showsPortrait("Tovo"));
}

// Training dummies have no portrait: the one behind rises above the name of the one in front, with no empty badge.
TEST_F(FightFeedbackTest, BarsWithoutAPortraitKeepTheirNames) {
    Play(kDeathmatch);
    const engine::Vec3 at = Character("Kovi").node().position() + engine::Vec3(6, 0, 0);
    engine::Node& front = world.Spawn("GameMap/Prefabs/TargetDummy");
    engine::Node& behind = world.Spawn("GameMap/Prefabs/TargetDummy");
    front.setPosition(at);
    behind.setPosition(at + engine::Vec3(0.3f, 0, 1.0f));
    world.Run(0.5f);
    const auto panelOf = [](engine::Node& dummy) -> EntityOverheadUIPanelController& {
        return *dummy.GetInChildren<EntityOverheadUIPanelController>();
    };
    const auto barAt = [](EntityOverheadUIPanelController& panel) {
        return engine::Camera::main()->WorldToViewportPoint(panel.hpMeter->node().position()).y * 720.0f;
    };
    EXPECT_GT(barAt(panelOf(behind)) - barAt(panelOf(front)), 38.0f);
    for (engine::Node* dummy : {&front, &behind}) {
        EXPECT_TRUE(panelOf(*dummy).textDisplayName->enabled());
        EXPECT_FALSE(panelOf(*dummy).imagePortrait->node().activeInHierarchy());
    }
}

TEST_F(FightFeedbackTest, ABarKeepsOffThePanelsOfTheHud) {
    Play(kDeathmatch);
    const engine::Camera& camera = *engine::Camera::main();
    world.Run(1.0f);  // The scoreboard has come down.
    ASSERT_TRUE(At<engine::Widget>(panels(), "Mode/**/Clock").node().activeInHierarchy());
    const engine::Rect clockRect = PanelRect("Mode/**/Clock");
    const engine::Rect bannerRect = PanelRect("Mode/**/Goal");

    // Two characters a little below the clock, whose bars would sit on it, on the mode's banner below it, and then on
    // each other.
    HangAt("Gorm", clockRect.center() - engine::Vec2(0.0f, 50.0f));
    HangAt("Tovo", clockRect.center() - engine::Vec2(-12.0f, 40.0f));
    world.Run(0.5f);
    for (const char* id : {"Gorm", "Tovo"}) {
        SCOPED_TRACE(id);
        for (const engine::Rect& panel : {clockRect, bannerRect}) EXPECT_TRUE(BarOf(id).Intersection(panel).isEmpty());
        EXPECT_TRUE(camera.pixelRect().Contains(BarOf(id).center()));
        EXPECT_NE(PanelOf(id).textDisplayName->enabled(), PortraitOf(id).has_value());
    }
    EXPECT_TRUE(BarOf("Gorm").Intersection(BarOf("Tovo")).isEmpty());

    // The kill feed keeps them out only while it shows a kill.
    const engine::Rect feedRect = PixelsOf(*feed().node().Get<engine::Widget>(), false);
    HangAt("Gorm", feedRect.center() - engine::Vec2(0.0f, 40.0f));
    world.Run(0.5f);
    EXPECT_FALSE(BarOf("Gorm").Intersection(feedRect).isEmpty());
    Character("Kovi2").Kill(&Character("Tovo"));
    world.Run(0.5f);
    ASSERT_FALSE(ShownKill().empty());
    EXPECT_TRUE(BarOf("Gorm").Intersection(feedRect).isEmpty());
}

// A teammate who stands just under the scoreboard, or just below the top of the screen beside it, keeps a bar and a
// name that are whole on the screen and off the panels, rather than sliding up over the edge.
TEST_F(FightFeedbackTest, ABarAndItsNameStayOnTheScreen) {
    Play(kDeathmatch);
    world.Run(1.0f);  // The scoreboard has come down.
    const engine::Rect screen = engine::Camera::main()->pixelRect();
    const engine::Rect ownRect = PanelRect("Mode/**/Own");
    const engine::Rect minimapRect = PanelRect("Minimap");
    const std::vector<engine::Rect> keptOff{ownRect, PanelRect("Mode/**/Clock"), PanelRect("Mode/**/Opponent"),
                                            minimapRect};
    const struct {
        const char* where;
        engine::Vec2 at;
    } cases[] = {
        {"under the scoreboard", ownRect.center() - engine::Vec2(0.0f, 30.0f)},
        {"under the top edge", {0.5f * (minimapRect.max().x + ownRect.x), screen.max().y - 20.0f}},
        {"in the top right corner", screen.max() - engine::Vec2(20.0f, 20.0f)},
    };
    for (const auto& [where, at] : cases) {
        SCOPED_TRACE(where);
        HangAt("Gorm", at);
        world.Run(0.5f);
        const engine::Rect bar = BarOf("Gorm");
        EXPECT_EQ(bar.Intersection(screen), bar);
        for (const engine::Rect& panel : keptOff) EXPECT_TRUE(bar.Intersection(panel).isEmpty());
        if (PanelOf("Gorm").textDisplayName->enabled()) EXPECT_LE(LettersOf("Gorm").max().y, screen.max().y);
    }
}

// One who walks in over the top edge of the screen, under the scoreboard, has a bar and a name that were out of sight
// and never pass under the panel on their way to below it.
TEST_F(FightFeedbackTest, ABarThatComesOnToTheScreenNeverPassesUnderAPanel) {
    Play(kDeathmatch);
    world.Run(1.0f);  // The scoreboard has come down.
    const engine::Rect screen = engine::Camera::main()->pixelRect();
    const engine::Rect ownRect = PanelRect("Mode/**/Own");
    HangAt("Gorm", {ownRect.center().x, screen.max().y + 20.0f});
    world.Run(0.5f);
    for (float y = screen.max().y + 20.0f; y > ownRect.y - 60.0f; y -= 4.0f) {
        HangAt("Gorm", {ownRect.center().x, y});
        world.Step();
        SCOPED_TRACE(fmt::format("{} below the top", screen.max().y - y));
        EXPECT_TRUE(BarOf("Gorm").Intersection(ownRect).isEmpty());
        ASSERT_TRUE(PanelOf("Gorm").textDisplayName->enabled()) << "it has nothing above it to give way to";
        EXPECT_TRUE(LettersOf("Gorm").Intersection(ownRect).isEmpty());
    }
}

// Two who stand by the minimap near the top of the screen: the minimap pushes both bars aside, and the one that makes
// way past the other would land on the score panel beside it, or over the top of the screen, or bring out a portrait
// on the minimap, so it goes round below instead.
TEST_F(FightFeedbackTest, TwoBarsBesideTheMinimapStayOffTheScorePanel) {
    Play(kDeathmatch);
    world.Run(1.0f);  // The scoreboard has come down.
    const engine::Rect minimapRect = PanelRect("Minimap");
    const std::vector<engine::Rect> keptOff{minimapRect, PanelRect("Mode/**/Own"), PanelRect("Mode/**/Clock")};
    const engine::Rect screen = engine::Camera::main()->pixelRect();
    const float top = screen.max().y;
    const struct {
        float below;  // The top of the screen.
        engine::Vec2 apart;
    } cases[] = {{60.0f, {40.0f, -10.0f}}, {80.0f, {60.0f, -20.0f}}, {60.0f, {80.0f, -30.0f}}};
    for (const auto& [below, apart] : cases) {
        SCOPED_TRACE(fmt::format("{} below the top, {} {} apart", below, apart.x, apart.y));
        const engine::Vec2 at(minimapRect.max().x - 10.0f, top - below);
        HangAt("Gorm", at);
        HangAt("Tovo", at + apart);
        world.Run(0.5f);
        for (const char* id : {"Gorm", "Tovo"}) {
            SCOPED_TRACE(id);
            const std::optional<engine::Rect> portrait = PortraitOf(id);
            for (const engine::Rect& panel : keptOff) {
                EXPECT_TRUE(BarOf(id).Intersection(panel).isEmpty());
                const engine::Rect overlap = portrait ? portrait->Intersection(panel) : engine::Rect{};
                EXPECT_FALSE(overlap.width > 0.5f && overlap.height > 0.5f);
            }
            EXPECT_NE(PanelOf(id).textDisplayName->enabled(), portrait.has_value());
            EXPECT_EQ(BarOf(id).Intersection(screen), BarOf(id));
            if (PanelOf(id).textDisplayName->enabled()) EXPECT_LE(LettersOf(id).max().y, top);
        }
        EXPECT_TRUE(BarOf("Gorm").Intersection(BarOf("Tovo")).isEmpty());
    }
}

// The mode's banner keeps them out while it is shown, and gives the place back once it has faded.
TEST_F(FightFeedbackTest, TheModeBannerKeepsBarsOffOnlyWhileItIsShown) {
    Play(kZones);
    world.Run(1.0f);
    const engine::Rect bannerRect = PanelRect("Mode/**/Goal");
    HangAt("Tovo", bannerRect.center() - engine::Vec2(0.0f, 23.0f));
    world.Run(0.5f);
    EXPECT_TRUE(BarOf("Tovo").Intersection(bannerRect).isEmpty());
    EXPECT_TRUE(PanelOf("Tovo").textDisplayName->enabled());

    world.Run(4.0f);
    EXPECT_FALSE(At<engine::Widget>(panels(), "Mode/**/Goal").node().activeInHierarchy());
    EXPECT_THAT(BarOf("Tovo").center(), support::IsNear(bannerRect.center(), 2.0f));
}

// A name that the bar above covers gives way to a portrait, which a panel beside keeps off as it keeps off the bar.
TEST_F(FightFeedbackTest, APortraitKeepsOffThePanelsToo) {
    Play(kDeathmatch);
    world.Run(1.0f);
    const engine::Rect minimapRect = PanelRect("Minimap");
    const engine::Vec2 clearOfIt(minimapRect.max().x + 50.0f, minimapRect.center().y);
    HangAt("Gorm", clearOfIt);
    HangAt("Tovo", clearOfIt + engine::Vec2(4.0f, 8.0f));
    world.Run(0.5f);
    const std::optional<engine::Rect> portrait = PortraitOf("Gorm");
    ASSERT_TRUE(portrait.has_value());
    EXPECT_LT(portrait->Intersection(minimapRect).width, 0.5f);
    for (const char* id : {"Gorm", "Tovo"}) EXPECT_TRUE(BarOf(id).Intersection(minimapRect).isEmpty()) << id;
    EXPECT_TRUE(BarOf("Tovo").Intersection(*portrait).isEmpty());
}

TEST_F(FightFeedbackTest, ThePanelWarnsOfAnAbilityThatCannotBePaidFor) {
    Play(kDeathmatch, "Tovo");
    int warnings = 0;
    PanelOf("Tovo").mpInsufficientEvent.Add([&] { ++warnings; });
    GameCharacter& tovo = Character("Tovo");
    auto& dash = At<AbilityAction>(tovo.node(), "Skill");
    tovo.setMp(0.0f);
    world.Step();
    EXPECT_FALSE(dash.TryExecute());
    tovo.setMp(tovo.mpMax());
    world.Step();
    EXPECT_TRUE(dash.TryExecute());
    EXPECT_EQ(warnings, 1);
}

TEST_F(FightFeedbackTest, OnlyAnInvisibleEnemyLosesItsPanelAndIcon) {
    Play(kDeathmatch);
    for (const auto& [id, isEnemy] : {std::pair("Kovi2", true), {"Kovi", false}}) {
        const MinimapIcon& icon = *Character(id).node().GetInChildren<MinimapObject>()->icon();
        for (const bool isInvisible : {true, false}) {
            SCOPED_TRACE(fmt::format("{} invisible {}", id, isInvisible));
            Character(id).node().Get<EntityInvisibilityController>()->setIsInvisible(isInvisible);
            world.Step();
            EXPECT_NE(PanelOf(id).node().activeInHierarchy(), isEnemy && isInvisible);
            EXPECT_NE(icon.node().activeInHierarchy(), isEnemy && isInvisible);
        }
    }
}

TEST_F(FightFeedbackTest, AHurtPopsUpItsRoundedDamageNearTheVictimAndGoes) {
    Play(kDeathmatch);
    Character("Tovo").Hurt(12.5f);
    Character("Tovo").Hurt(13.5f);
    std::vector<std::string> numbers;
    for (const EntityPopupLabel* popup : engine::FindAllInScenes<EntityPopupLabel>()) {
        numbers.push_back(popup->textLabel->text());
        EXPECT_THAT(popup->node().position(), support::IsNear(Character("Tovo").center(), 1.0f));
    }
    EXPECT_THAT(numbers, testing::UnorderedElementsAre("12", "14"));
    world.Run(1.0f);
    EXPECT_EQ(engine::FindInScenes<EntityPopupLabel>(), nullptr);
}

// The numbers of a volley, which would stand in one column, spread across as well as up, and none covers another at
// any moment of its short life, as it pops up or as it shrinks away: those of three digits and more need more room.
TEST_F(FightFeedbackTest, TheNumbersOfOneTargetFanOut) {
    Play(kDeathmatch);
    for (const float damage : {40.0f, 260.0f, 1000.0f}) {
        SCOPED_TRACE(damage);
        for (int shot = 0; shot < 4; ++shot) {
            Character("Tovo").Hurt(damage);
            world.Step(3);
            EXPECT_THAT(NumbersThatCoverEachOther(), testing::IsEmpty());
        }
        std::vector<float> across;
        for (const EntityPopupLabel* popup : engine::FindAllInScenes<EntityPopupLabel>())
            across.push_back(NumberRect(*popup).center().x);
        ASSERT_EQ(across.size(), 4u);
        EXPECT_GT(std::ranges::max(across) - std::ranges::min(across), 40.0f);
        for (int frame = 0; frame < 40; ++frame) {
            world.Step();
            EXPECT_THAT(NumbersThatCoverEachOther(), testing::IsEmpty()) << frame;
        }
        Character("Tovo").setHp(Character("Tovo").hpMax());
    }
}

// A number of one target does not join the fan of another beside it, however much wider it is than the other's.
TEST_F(FightFeedbackTest, ANumberKeepsToItsOwnTarget) {
    Play(kDeathmatch);
    const engine::Camera& camera = *engine::Camera::main();
    const auto ground = [&](engine::Vec2 point) {
        const engine::Ray ray = camera.ScreenPointToRay(point);
        return ray.At(-ray.origin.y / ray.direction.y);
    };
    const engine::Vec2 middle = camera.pixelRect().center();
    Character("Gorm").node().setPosition(ground(middle));
    Character("Tovo").node().setPosition(ground(middle + engine::Vec2(50.0f, 0.0f)));
    world.Step();
    Character("Gorm").Hurt(1000.0f);
    world.Step();
    Character("Tovo").Hurt(5.0f);
    world.Step(8);
    std::map<std::string, float> across;
    for (const EntityPopupLabel* popup : engine::FindAllInScenes<EntityPopupLabel>())
        across[popup->textLabel->text()] = NumberRect(*popup).center().x;
    ASSERT_EQ(across.size(), 2u);
    EXPECT_NEAR(across["5"] - across["1000"], 50.0f, 12.0f);
    EXPECT_THAT(NumbersThatCoverEachOther(), testing::IsEmpty());
}

// Two targets side by side, hit in turn: as their fans grow and shrink, their numbers change places in the stack, and
// none may pass through another on the way, nor jump out of its room as it pops up.
TEST_F(FightFeedbackTest, TheNumbersOfTwoTargetsSideBySideNeverCoverEachOther) {
    Play(kDeathmatch);
    for (const float apart : {0.6f, 1.2f, 2.0f}) {
        SCOPED_TRACE(apart);
        Character("Gorm").node().setPosition(Character("Tovo").node().position() + engine::Vec3(apart, 0, 0));
        world.Step();
        for (int frame = 0; frame < 60; ++frame) {
            if (frame % 3 == 0) Character(frame % 6 == 0 ? "Tovo" : "Gorm").Hurt(frame % 9 == 0 ? 140.0f : 41.0f);
            world.Step();
            EXPECT_THAT(NumbersThatCoverEachOther(), testing::IsEmpty()) << frame;
        }
        world.Run(1.0f);
        for (const char* id : {"Tovo", "Gorm"}) Character(id).setHp(Character(id).hpMax());
    }
}

// Two targets hit by a volley each, just below the scoreboard: their numbers line up below it, clear of each other.
TEST_F(FightFeedbackTest, TheNumbersOfAVolleyUnderAPanelStayApart) {
    Play(kDeathmatch);
    world.Run(1.0f);  // The scoreboard has come down.
    const engine::Camera& camera = *engine::Camera::main();
    const engine::Ray ray = camera.ScreenPointToRay(PanelRect("Mode/**/Clock").center() - engine::Vec2(60, 120));
    const engine::Vec3 ground = ray.At(-ray.origin.y / ray.direction.y);
    Character("Tovo").node().setPosition(ground);
    Character("Gorm").node().setPosition(ground + engine::Vec3(1, 0, 0));
    world.Step();
    for (int pellet = 0; pellet < 5; ++pellet) {
        Character("Tovo").Hurt(41.0f);
        Character("Gorm").Hurt(140.0f);
    }
    std::size_t shown = 0;
    for (int frame = 0; frame < 30; ++frame) {
        world.Step();
        const std::vector<EntityPopupLabel*> popups = engine::FindAllInScenes<EntityPopupLabel>();
        shown = popups.size();
        // Not even on their way out from under them.
        for (const EntityPopupLabel* popup : popups) {
            for (const char* panel : {"Mode/**/Clock", "Mode/**/Goal"})
                EXPECT_TRUE(NumberRect(*popup).Intersection(PanelRect(panel)).isEmpty()) << panel << ", " << frame;
        }
        if (frame < 8) continue;  // Making room for each other is quick, but not instant.
        EXPECT_THAT(NumbersThatCoverEachOther(), testing::IsEmpty()) << frame;
        for (const EntityPopupLabel* popup : popups)
            EXPECT_TRUE(camera.pixelRect().Contains(NumberRect(*popup).center()));
    }
    EXPECT_EQ(shown, 10u);
}

TEST_F(FightFeedbackTest, KillsByCharactersAreShownOneAtATimeUntilTheFinish) {
    Play(kBases);
    Character("Kovi2").Kill(&At<GameEntity>(*map, "West"));
    EXPECT_EQ(ShownKill(), "");

    Character("Tovo").Kill(&Character("Gorm"));
    Character("Gorm").Kill(&Character("Tovo"));
    Character("Kovi").Kill(&Character("Tovo"));
    EXPECT_EQ(ShownKill(), "Gorm>Tovo");
    EXPECT_NE(panels().Find("KillFeed/**/Attacker/ProfileOwn"), nullptr);
    EXPECT_EQ(At<engine::Image>(panels(), "KillFeed/**/Target/**/Portrait").sprite,
              GameUIResources::LoadEntityInGameProfileImage("Tovo"));

    const float duration = feed().currentMessageObject()->displayDuration;
    world.Run(duration);
    EXPECT_EQ(ShownKill(), "Gorm>Tovo");
    world.Run(0.6f);
    EXPECT_EQ(ShownKill(), "Tovo>Gorm");
    EXPECT_EQ(feed().node().children().size(), 1);

    mode().FinishGame();
    world.Run(duration + 0.6f);
    EXPECT_EQ(ShownKill(), "Tovo>Gorm");
    EXPECT_TRUE(feed().currentMessageObject()->IsCompleted());
}

TEST_F(FightFeedbackTest, TheCountdownRunsFromOwnDeathToRespawnOrTheFinish) {
    Play(kZones);
    Character("Gorm").Kill();
    world.Step(2);
    EXPECT_FALSE(IsShown("Respawn"));

    GameCore::PlayersManager()->defaultCharacterRespawnDelay = 1.0f;
    Character("Kovi").Kill();
    world.Run(0.25f);
    EXPECT_TRUE(IsShown("Respawn"));
    EXPECT_EQ(TextAt("Respawn/**/Time"), "0.7");
    world.Run(1.2f);
    EXPECT_FALSE(IsShown("Respawn"));

    Character("Kovi").Kill();
    world.Step(2);
    EXPECT_TRUE(IsShown("Respawn"));
    mode().FinishGame();
    world.Run(0.4f);
    EXPECT_FALSE(IsShown("Respawn"));
}

TEST_F(FightFeedbackTest, TheCutInFollowsTheControlledCharacterAndClosesItself) {
    Play(kZones);
    GameCore::PlayersManager()->SetPlayerControlledCharacter(&Character("Gorm"));
    Character("Kovi").OnUltimateUnleashed();
    EXPECT_FALSE(IsShown("CutIn"));

    Character("Gorm").OnUltimateUnleashed();
    EXPECT_TRUE(IsShown("CutIn"));
    EXPECT_EQ(At<engine::Image>(panels(), "CutIn/**/Portrait").sprite,
              GameUIResources::LoadCharacterCutInSprite("Gorm"));
    world.Run(1.5f);
    EXPECT_FALSE(IsShown("CutIn"));
}

}  // namespace
}  // namespace kestrelfall
