#include "content/resources/game_ui_resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geometry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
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
    EXPECT_NEAR(std::abs(barAt("Gorm") - barAt("Tovo")), 19.0f, 1.0f);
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
    // In screen pixels, where the HUD's own widgets are measured.
    const auto pixelsOf = [](engine::Widget& widget, const auto& toScreen) {
        engine::Vec2 min(engine::kInfinity);
        engine::Vec2 max(-engine::kInfinity);
        for (const engine::Vec3& corner : widget.worldCorners()) {
            min = glm::min(min, toScreen(corner));
            max = glm::max(max, toScreen(corner));
        }
        return engine::Rect::FromCorners(min, max);
    };
    const auto asIs = [](engine::Vec3 point) { return engine::Vec2(point); };
    const auto seen = [&](engine::Vec3 point) { return engine::Vec2(camera.WorldToScreenPoint(point)); };
    world.Run(1.0f);  // The scoreboard has come down.
    engine::Widget& clock = At<engine::Widget>(panels(), "Mode/**/Clock");
    ASSERT_TRUE(clock.node().activeInHierarchy());
    const engine::Rect clockRect = pixelsOf(clock, asIs);

    const auto standBelow = [&](std::string_view id, engine::Vec2 point) {
        const engine::Ray ray = camera.ScreenPointToRay(point);
        PanelOf(id).node().parent()->setPosition(ray.At(-ray.origin.y / ray.direction.y));
    };
    const auto barOf = [&](std::string_view id) {
        return pixelsOf(*PanelOf(id).hpMeter->node().Get<engine::Widget>(), seen);
    };

    // Two characters a little below the clock, whose bars would sit on it and then on each other.
    standBelow("Gorm", clockRect.center() - engine::Vec2(0.0f, 50.0f));
    standBelow("Tovo", clockRect.center() - engine::Vec2(-12.0f, 40.0f));
    world.Run(0.5f);
    for (const char* id : {"Gorm", "Tovo"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(barOf(id).Intersection(clockRect).isEmpty());
        EXPECT_TRUE(camera.pixelRect().Contains(barOf(id).center()));
        EXPECT_NE(PanelOf(id).textDisplayName->enabled(), PanelOf(id).imagePortrait->node().activeInHierarchy());
    }
    EXPECT_TRUE(barOf("Gorm").Intersection(barOf("Tovo")).isEmpty());

    // The kill feed keeps them out only while it shows a kill.
    const engine::Rect feedRect = pixelsOf(*feed().node().Get<engine::Widget>(), asIs);
    standBelow("Gorm", feedRect.center() - engine::Vec2(0.0f, 40.0f));
    world.Run(0.5f);
    EXPECT_FALSE(barOf("Gorm").Intersection(feedRect).isEmpty());
    Character("Kovi2").Kill(&Character("Tovo"));
    world.Run(0.5f);
    ASSERT_FALSE(ShownKill().empty());
    EXPECT_TRUE(barOf("Gorm").Intersection(feedRect).isEmpty());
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

// Four numbers of a volley, which would stand in one column, spread across as well as up.
TEST_F(FightFeedbackTest, TheNumbersOfOneTargetFanOut) {
    Play(kDeathmatch);
    for (int shot = 0; shot < 4; ++shot) Character("Tovo").Hurt(40.0f);
    world.Run(0.2f);
    const engine::Camera& camera = *engine::Camera::main();
    std::vector<engine::Vec3> seen;  // In the units of the numbers' sizes.
    for (const EntityPopupLabel* popup : engine::FindAllInScenes<EntityPopupLabel>()) {
        seen.push_back(camera.WorldToViewportPoint(popup->node().position()) * engine::Vec3(camera.aspect(), 1, 1) *
                       720.0f);
    }
    ASSERT_EQ(seen.size(), 4u);
    const auto [left, right] = std::ranges::minmax(seen, {}, [](engine::Vec3 point) { return point.x; });
    EXPECT_GT(right.x - left.x, 40.0f);
    for (std::size_t one = 0; one < seen.size(); ++one) {
        for (std::size_t other = 0; other < one; ++other) {
            const engine::Vec3 apart = glm::abs(seen[one] - seen[other]);
            EXPECT_TRUE(apart.x >= 30.0f || apart.y >= 18.0f) << one << " covers " << other;
        }
    }
}

// Two targets hit by a volley each, just below the scoreboard: their numbers line up below it, clear of each other.
TEST_F(FightFeedbackTest, TheNumbersOfAVolleyUnderAPanelStayApart) {
    Play(kDeathmatch);
    world.Run(1.0f);  // The scoreboard has come down.
    const engine::Camera& camera = *engine::Camera::main();
    const auto middleOf = [&](engine::Widget& widget, bool isInWorld) {
        engine::Vec2 middle{};
        for (const engine::Vec3& corner : widget.worldCorners()) {
            middle += 0.25f * engine::Vec2(isInWorld ? camera.WorldToScreenPoint(corner) : corner);
        }
        return middle;
    };
    const engine::Ray ray =
        camera.ScreenPointToRay(middleOf(At<engine::Widget>(panels(), "Mode/**/Clock"), false) - engine::Vec2(60, 120));
    const engine::Vec3 ground = ray.At(-ray.origin.y / ray.direction.y);
    Character("Tovo").node().setPosition(ground);
    Character("Gorm").node().setPosition(ground + engine::Vec3(1, 0, 0));
    world.Step();
    for (int pellet = 0; pellet < 5; ++pellet) {
        Character("Tovo").Hurt(41.0f);
        Character("Gorm").Hurt(40.0f);
    }
    world.Run(0.25f);

    std::vector<engine::Vec2> seen;
    for (const EntityPopupLabel* popup : engine::FindAllInScenes<EntityPopupLabel>()) {
        seen.push_back(middleOf(*popup->textLabel->node().Get<engine::Widget>(), true));
        EXPECT_TRUE(camera.pixelRect().Contains(seen.back()));
    }
    ASSERT_EQ(seen.size(), 10u);
    for (std::size_t one = 0; one < seen.size(); ++one) {
        for (std::size_t other = 0; other < one; ++other) {
            const engine::Vec2 apart = glm::abs(seen[one] - seen[other]);
            EXPECT_TRUE(apart.x >= 30.0f || apart.y >= 18.0f) << one << " covers " << other;
        }
    }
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
