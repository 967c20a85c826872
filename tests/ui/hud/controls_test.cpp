/*
 * Plays a match with the HUD and operates it by finger, keyboard, mouse and gamepad, then looks at
 * who was hurt and what the buttons, aiming indicators, crosshair and camera show. Most tests
 * begin with PlayAs, which puts the player at the origin with a near opponent on the left and a
 * farther one on the right. An attack without aim therefore hits left and one aimed right hits
 * right, which tells the two apart. Health, charge and a held finger carry over between the steps
 * of a test, so loops reset what the next round depends on.
 */
#include "controls/game_input_extension.h"
#include "controls/main_camera_controller.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/widgets/image.h"
#include "entities/abilities/ability_action.h"
#include "entities/motion/character_action_controller.h"
#include "framework/views/state_machine_component.h"
#include "hud_test.h"
#include "match/maps/game_map_manager.h"
#include "support/pointers.h"
#include "ui/hud/aiming/aiming_indicator_projectile.h"
#include "ui/hud/aiming/crosshair_controller.h"
#include "ui/hud/input/action_button.h"

namespace kestrelfall {
namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;
using support::Finger;
using support::IsNear;
namespace devices = engine::devices;

/// The local player stands at the origin, with one opponent in range to the left and one to the right.
class ControlsTest : public HudTest {
protected:
    // The character has to be in seat 0 of the cast before the match starts. The others are then
    // set out along x: seat 1 at 90, far from the fight, seat 2 at -4 and seat 3 at 6, so the left
    // opponent is the nearer one.
    void PlayAs(std::string_view characterId) {
        StandaloneGameInputExtension::Install();
        cast[0] = characterId;
        Play(kDeathmatch, characterId);
        player = Character(characterId);
        for (const auto& [id, x] : {std::pair{cast[0], 0.0f}, {cast[1], 90.0f}, {cast[2], -4.0f}, {cast[3], 6.0f}})
            Character(id).node().setPosition({x, 0.0f, 0.0f});
        world.Run(0.7f);
    }

    // Finds a control by name at whatever depth below the controls. The result is dereferenced
    // unchecked, so the name has to exist.
    engine::Node& control(std::string_view name) { return *match->Find(fmt::format("Hud/Controls/**/{}", name)); }
    // The indicator belongs to the player's character, below the node of the same name as the
    // button's slot; call it after PlayAs.
    AimingIndicator& indicator(std::string_view slot) {
        return *player->node().Find(slot)->GetInChildren<AimingIndicator>();
    }
    // Tells a hit by health below full, so a hurt character has to be reset before it can be
    // judged again.
    bool IsHurt(int seat) { return Character(cast[seat]).hpRatio() < 1.0f; }
    bool isLeftHurt() { return IsHurt(2); }
    bool isRightHurt() { return IsHurt(3); }

    // Unset until PlayAs has run.
    engine::Ref<GameCharacter> player;
};

TEST_F(ControlsTest, OneFingerMovesWhileAnotherAims) {
    PlayAs("Tovo");
    Finger left(world, 0), right(world, 1);
    // The two fingers pull in opposite directions, so moving and aiming cannot be mistaken for
    // each other below.
    left.Press({200, 200}).MoveBy({-80, 0});
    right.Press(control("Attack")).MoveBy({80, 0}, 12);
    EXPECT_LT(player->node().position().x, -0.5f);
    EXPECT_TRUE(indicator("Attack").isActivated());
    EXPECT_TRUE(control("Attack/Aim/Stick").activeInHierarchy());
    EXPECT_FALSE(control("Attack/Key/Cap").activeSelf()) << "a touch screen has no keys";
    EXPECT_GT(engine::Length(MainCameraController::instance()->targetOffset), 0.1f);

    right.Release();
    EXPECT_FALSE(indicator("Attack").isActivated());
    EXPECT_EQ(MainCameraController::instance()->targetOffset, Vec3());
    // The moving finger is lifted after the shot, so the shot is made while the player is still
    // walking.
    left.Release();
    world.Run(0.5f);
    // The left opponent is nearer, so a hit on the right one shows that the aim counted and not
    // the automatic target.
    EXPECT_TRUE(isRightHurt());
    EXPECT_FALSE(isLeftHurt());
}

TEST_F(ControlsTest, ATapHitsTheNearestAndAnAimHitsWhomItPointsAtOnEveryDevice) {
    enum class Victim { Nobody, Left, Right };
    const auto hold = [&](Key key) { devices::PressKey(key), world.Step(8); };
    // The frames after the release matter: with Space still held, a direction lifted 3 frames
    // before it still aims, while one lifted 30 frames before it cancels the shot.
    const auto lift = [&](Key key, int frames = 3) { devices::ReleaseKey(key), world.Step(frames); };
    const auto pointRight = [&] {
        // Puts the cursor where the camera sees a point one unit above the right opponent's
        // position; the conversion to Vec2 drops the depth.
        devices::MoveMouse(Vec2(MainCameraController::mainCamera()->WorldToScreenPoint({6.0f, 1.0f, 0.0f})));
        world.Step(8);
    };
    // Cases without a direction expect the nearer, left opponent, those that aim expect the right
    // one, and those that take the aim back expect nobody. The tap lands 50 pixels off the
    // button's centre on both axes and must still count as a tap, not as an aim.
    const struct {
        const char* name;
        Victim victim;
        std::function<void()> act;
    } cases[] = {
        {"tap", Victim::Left, [&] { Finger(world).Press(support::ScreenPoint(control("Attack")) + 50.0f).Release(); }},
        {"drag", Victim::Right, [&] { Finger(world).Press(control("Attack")).MoveBy({80, 0}, 12).Release(); }},
        {"drag back", Victim::Nobody,
         [&] { Finger(world).Press(control("Attack")).MoveBy({80, 0}).MoveBy({-80, 0}).Release(); }},
        {"key", Victim::Left, [&] { support::TapKey(world, Key::Space); }},
        {"arrow", Victim::Right, [&] { hold(Key::Right), hold(Key::Space), lift(Key::Space, 40), lift(Key::Right); }},
        {"arrow lifted a little early", Victim::Right,
         [&] { hold(Key::Space), hold(Key::Right), lift(Key::Right), lift(Key::Space); }},
        {"arrow lifted to cancel", Victim::Nobody,
         [&] { hold(Key::Space), hold(Key::Right), lift(Key::Right, 30), lift(Key::Space); }},
        {"key and cursor", Victim::Right, [&] { hold(Key::Space), pointRight(), lift(Key::Space); }},
        {"right click", Victim::Right, [&] { pointRight(), support::TapKey(world, Key::MouseRight); }},
        {"gamepad", Victim::Right,
         [&] {
             devices::MoveStick(engine::Stick::RightX, 0.7f);
             // The stick stays tilted while the trigger is pressed and released, so the shot
             // leaves with the aim still held.
             hold(Key::PadRightTrigger), lift(Key::PadRightTrigger);
         }},
    };
    // A gun, and a beam whose keyframes turn to the automatic target.
    for (const char* character : {"Tovo", "Vessa"}) {
        // A new match for the second character, since the cast is fixed when the match starts.
        world.Restart();
        PlayAs(character);
        for (const auto& [name, victim, act] : cases) {
            SCOPED_TRACE(fmt::format("{}: {}", character, name));
            // The case before may have turned the player, so each one starts with the same facing.
            player->node().setRotation(engine::FromEuler(0.0f, -90.0f, 0.0f));
            act();
            // Gives the attack time to land before health is read.
            world.Run(0.7f);
            EXPECT_EQ(isLeftHurt(), victim == Victim::Left);
            EXPECT_EQ(isRightHurt(), victim == Victim::Right);
            // Back to full health, or a hit from this case would be counted in the next one.
            for (const int seat : {2, 3}) Character(cast[seat]).ResetStats();
        }
    }
}

TEST_F(ControlsTest, EveryAbilityHasAnIconAndAnIndicator) {
    for (const char* character : {"Tovo", "Serel", "Kovi", "Jaro", "Vessa", "Gorm"}) {
        world.Restart();
        // Seat 0 is left blank because PlayAs fills it with the character under test.
        cast = {"", "Tovo2", "Tovo3", "Tovo4"};
        PlayAs(character);
        for (const char* slot : {"Attack", "Ultimate", "Skill"}) {
            SCOPED_TRACE(fmt::format("{} {}", character, slot));
            const ActionButton& button = *control(slot).Get<ActionButton>();
            EXPECT_EQ(button.abilityAction()->id, slot);
            EXPECT_TRUE(button.imageIcon->sprite);
            EXPECT_NE(player->node().Find(slot)->GetInChildren<AimingIndicator>(), nullptr);
        }
    }
}

TEST_F(ControlsTest, TheUltimateAimsOnlyOnceItIsCharged) {
    PlayAs("Tovo");
    const ActionButton& button = *control("Ultimate").Get<ActionButton>();
    // Otherwise the charge would grow during the test and the quarter read below would drift.
    player->autoChargeUltimate = false;
    player->setUltimateCharge(player->ultimateChargeMax() / 4.0f);
    Finger finger(world);
    // This finger stays down to the end of the test, through the charging and the death.
    finger.Press(control("Ultimate")).MoveBy({80, 0});
    EXPECT_FALSE(button.isInteractable());
    EXPECT_FALSE(indicator("Ultimate").isActivated());
    EXPECT_FLOAT_EQ(At<engine::Image>(control("Ultimate"), "**/Fill").fillAmount, 0.25f);
    EXPECT_FALSE(button.executionCountPanel->activeSelf());

    // The button becomes usable under a finger that is already pulled aside, and the aim starts
    // without a new press.
    player->setUltimateCharge(player->ultimateChargeMax());
    world.Step(4);
    EXPECT_TRUE(control("Ultimate/Burst").activeSelf());
    EXPECT_TRUE(indicator("Ultimate").isActivated());

    // Killed in the middle of aiming, so the release that would bring the camera back has not
    // happened.
    player->Kill(nullptr);
    world.Step();
    EXPECT_EQ(MainCameraController::instance()->targetOffset, Vec3()) << "dying must not leave the camera leaning";
}

TEST_F(ControlsTest, TheButtonsLeaveACharacterThatIsNoLongerControlled) {
    PlayAs("Tovo");
    GameCharacter& next = Character(cast[1]);
    GameCore::PlayersManager()->SetPlayerControlledCharacter(&next);
    world.Step();
    EXPECT_EQ(control("Ultimate").Get<ActionButton>()->abilityAction()->character.get(), &next);

    const engine::Node& burst = control("Ultimate/Burst");
    for (GameCharacter* character : {player.get(), &next}) {
        SCOPED_TRACE(character->id());
        // Lets an earlier burst run out, since the check needs to see it switched on by the call
        // below.
        world.Run(0.6f);
        ASSERT_FALSE(burst.activeSelf());
        // Called on both characters: the button must have let go of the first one and follow the
        // second alone.
        character->OnUltimateChargeCompleted();
        EXPECT_EQ(burst.activeSelf(), character == &next);
    }
}

TEST_F(ControlsTest, ASkillCountsItsUsesAndSaysWhenItIsRefused) {
    PlayAs("Tovo");
    // Mana that came back by itself would change the number of uses left.
    player->autoRegenMp = false;
    const ActionButton& button = *control("Skill").Get<ActionButton>();
    const float price = button.abilityAction()->stats.mpCost;
    // One and a half times the price pays for one use. After it half a price is left, so the count
    // goes to 0 and the second click is refused.
    player->setMp(price * 1.5f);
    world.Step();
    EXPECT_EQ(button.textRemainingExecutionCount->text(), "1");
    EXPECT_FALSE(control("Attack/Count").activeSelf());

    for (const bool isRefused : {false, true}) {
        support::Click(world, control("Skill"));
        EXPECT_EQ(control("Skill/Denied").activeSelf(), isRefused);
        EXPECT_EQ(button.textRemainingExecutionCount->text(), "0");
        world.Run(0.6f);
    }
}

TEST_F(ControlsTest, TheShotsPreviewStopsAtCover) {
    PlayAs("Tovo");
    // One unit deep around z = 5, the box reaches from 4.5 to 5.5; the margin of 0.51 below
    // accepts a crosshair anywhere on or in it.
    world.Spawn(R"({"layer": "Obstacle", "position": [0, 1, 5], "BoxCollider": {"size": [4, 2, 1]}})");
    const auto& shot = dynamic_cast<AimingIndicator_Projectile&>(indicator("Attack"));
    Finger finger(world);
    // The last move goes nowhere: it holds the finger still so that the preview can follow before
    // it is read.
    finger.Press(control("Attack")).MoveBy({0, 80}).MoveBy({}, 12);
    EXPECT_EQ(shot.aimingStateController->currentState()->node().name, "Blocked");
    EXPECT_NEAR(shot.crosshair->position().z, 5.0f, 0.51f);

    // From 80 up, 160 down ends 80 below the press point, so the aim turns round, away from the
    // cover.
    finger.MoveBy({0, -160}).MoveBy({}, 12);
    EXPECT_EQ(shot.aimingStateController->currentState()->node().name, "Default");
    const auto [nearLeft, farLeft, farRight, nearRight] = shot.indicatorLine->worldCorners();
    // The middle of the line's far edge is where the preview ends, and the crosshair has to sit
    // there.
    EXPECT_THAT((farLeft + farRight) / 2.0f, IsNear(shot.crosshair->position(), 0.05f));
    EXPECT_LT(shot.crosshair->position().z, -8.0f);
}

TEST_F(ControlsTest, TheCrosshairMarksTheAutomaticTarget) {
    PlayAs("Tovo");
    const engine::Node& mark = *match->GetInChildren<CrosshairController>()->crosshairTransform;
    EXPECT_TRUE(mark.activeSelf());
    // Seat 2, at a distance of 4, is nearer than seat 3 at 6.
    EXPECT_THAT(mark.position(), IsNear(Character(cast[2]).node().position()));

    Character(cast[2]).Kill(nullptr);
    // The new target is not picked at once; give it a moment before looking.
    world.Run(0.2f);
    EXPECT_THAT(mark.position(), IsNear(Character(cast[3]).node().position()));

    player->Kill(nullptr);
    world.Step();
    EXPECT_FALSE(mark.activeSelf());
}

TEST_F(ControlsTest, TheCameraTakesTheTeamsAnglesAndFeelsOnlyThePlayersOwnHurts) {
    Play(kDeathmatch);
    const MainCameraController& rig = *MainCameraController::instance();
    EXPECT_EQ(rig.target.get(), &Character("Kovi").node());
    // Half a turn about the vertical axis, so the camera looks towards negative z and the change
    // shows in the sign alone.
    map->Get<GameMapObject_Team>()->mapCameraSettingsList[1].cameraViewAngles = {50, 180, 0};
    // The rig reads the angles when a map is loaded, so the event is raised again after they
    // change.
    GameCore::MapManager()->MapLoadedEvent.Raise();
    EXPECT_LT(rig.node().forward().z, 0.0f);

    // The other character is hurt first: a shake left over from the player's own hurt would spoil
    // that check.
    for (const auto& [id, shakes] : {std::pair{"Gorm", false}, {"Kovi", true}}) {
        Character(id).Hurt(1.0f);
        world.Step(2);
        // The shake moves the camera's transform locally, which rests at zero, so an offset means
        // that it shakes.
        EXPECT_EQ(MainCameraController::mainCameraTransform()->localPosition() != Vec3(), shakes) << id;
    }
}

TEST_F(ControlsTest, TheControlsAreThereOnlyDuringTheGameAndWholeAtAnyShape) {
    // Entered but not yet played: the controls have to be hidden before the game begins.
    Enter(kDeathmatch);
    EXPECT_FALSE(control("Attack").activeInHierarchy());

    world.Restart();
    PlayAs("Tovo");
    // A 4:3 screen and a very wide one at 21:9.
    for (const Vec2& size : {Vec2(1024, 768), Vec2(2520, 1080)}) {
        engine::screen::Resize(static_cast<int>(size.x), static_cast<int>(size.y));
        world.Step();
        for (const char* name : {"Attack", "Ultimate", "Skill", "Home/Base"}) {
            // The corners are compared with the screen size directly, one unit to a pixel, so a
            // control that sticks out on any side fails.
            for (const Vec3& corner : control(name).Get<engine::Widget>()->worldCorners())
                EXPECT_TRUE(engine::Rect::FromCorners({}, size).Contains(Vec2(corner))) << name;
        }
    }

    mode().FinishGame();
    world.Run(0.4f);
    EXPECT_FALSE(control("Attack").activeInHierarchy());
}

}  // namespace
}  // namespace kestrelfall
