// Ten minutes of a cat on the controls, for each character, in the yard.

#include <array>

#include "content/resources/character_id.h"
#include "controls/player_input.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/layers.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_factory.h"
#include "entities/motion/player_controller.h"
#include "support/test_match.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Vec3;

// Thirty seconds at sixty frames a second, so that twenty rounds make 36,000 frames, or ten
// minutes.
constexpr int kFramesPerRound = 30 * 60;
constexpr int kRounds = 20;
// Half extents about the origin, compared with the absolute position of the feet: x has to stay
// between -30 and 30, z between -20 and 20.
constexpr Vec3 kYardReach{30.0f, 8.0f, 20.0f};

/// Changes its sticks and buttons at random moments, and runs the character's control step on them.
class RandomPad {
public:
    // With both flags off, the controller gets its sticks and buttons from Step alone. The pad
    // keeps a reference, so the character has to outlive its use.
    explicit RandomPad(GameCharacter& character) : _player(*character.node().Get<PlayerController>()) {
        _player.canPollInput = _player.canControl = false;
    }

    // The chances are per frame. The movement stick changes about every 50 frames and goes to rest
    // in one change of ten. A released button is pressed after some 33 frames on average and let
    // go after about 4, so taps outnumber long holds.
    void Fumble() {
        if (Now(0.02f)) _movement = Now(0.1f) ? Vec3() : engine::Normalized(Stick());
        if (Now(0.05f)) _aim = Now(0.6f) ? Vec3() : Stick();
        for (bool& isHeld : _isHeld) isHeld ^= Now(isHeld ? 0.25f : 0.03f);
    }

    // Clears what is held now but not what was held before, so that the next Step still reports Up
    // for a button that was down. An ability that waits for the release gets it.
    void LetGo() {
        _movement = _aim = {};
        _isHeld = {};
    }

    // Starts from the steps that the controller makes itself and replaces just the directions and
    // buttons. To be called once a frame, as each call moves the button states on.
    void Step() {
        MovementStep movement = _player.TakeMovementStep(GameTime::deltaTime());
        movement.movementDirection = _movement;
        movement.lookDirection = _aim;
        _player.UpdateMovement(movement);

        ActionStep action = _player.MakeActionStep();
        action.aimingDirection = _aim;
        action.buttonState_Action1 = NextState(0);
        action.buttonState_Action2 = NextState(1);
        action.buttonState_Action3 = NextState(2);
        _player.UpdateAction(action);
    }

private:
    static bool Now(float chance) { return engine::Random::game().Value() < chance; }

    static Vec3 Stick() {
        const engine::Vec2 axis = engine::Random::game().InsideUnitCircle();
        return {axis.x, 0.0f, axis.y};
    }

    GameInputButtonState NextState(int slot) {
        using enum GameInputButtonState;
        // Stores this frame's state and gets the last one in a single step. A button held for
        // three frames goes Down, Hold, Hold, Up and then Default.
        const bool wasHeld = std::exchange(_wasHeld[slot], _isHeld[slot]);
        return _isHeld[slot] ? (wasHeld ? Hold : Down) : (wasHeld ? Up : Default);
    }

    PlayerController& _player;
    Vec3 _movement;
    Vec3 _aim;
    std::array<bool, 3> _isHeld{};
    std::array<bool, 3> _wasHeld{};
};

class RandomInputTest : public support::WorldTest, public testing::WithParamInterface<const char*> {
protected:
    RandomInputTest() {
        world.LoadScene("PrototypeMap_Debug");
        world.Spawn(R"({"ObjectPool": {}})");
    }

    // Teams 1 and 2 start at x = 2 and x = 4, so that they do not stand in each other. The team is
    // set before StartInitialize, which may then rely on it.
    static GameCharacter& AddCharacter(const std::string& id, int team) {
        const Vec3 position(static_cast<float>(team) * 2.0f, 0.0f, 0.0f);
        auto& character = dynamic_cast<GameCharacter&>(*GameEntityFactory::InstantiateEntity(id, position));
        character.teamId = team;
        character.StartInitialize();
        return character;
    }

    /// What is wrong with a frame's move, if anything.
    static std::string_view Trespass(const GameCharacter& character, Vec3 centerBefore) {
        const auto layer = [](const char* name) { return engine::LayerMask::Of(engine::layers::Find(name)); };
        const engine::LayerMask solid = layer("Ground") | layer("Obstacle");
        const Vec3 feet = character.node().position();
        const Vec3 move = character.center() - centerBefore;
        if (!glm::all(glm::lessThan(glm::abs(feet), kYardReach))) return "left the yard";
        if (feet.y < -0.05f) return "sank into the floor";

        // A frame's step and its blink are two moves, and the line that joins them may cut a corner.
        constexpr float kMostCornerCut = 0.3f;
        const float length = engine::Length(move);
        const auto in = engine::physics::Raycast(centerBefore, move, length, solid, engine::Triggers::Ignore);
        if (!in) return {};
        // A second cast from the far end finds where the line leaves the solid, and the distance
        // between the two hits is the thickness that was crossed. Entering at 1.0 and leaving at
        // 1.2 is a cut corner; leaving at 2.0 is a wall. No hit on the way back counts as a wall
        // too.
        const auto out = engine::physics::Raycast(character.center(), -move, length, solid, engine::Triggers::Ignore);
        return out && engine::Distance(in->point, out->point) < kMostCornerCut ? "" : "went through a wall";
    }

    // An ability that ends has to give back all that it took: control, rotation, the look
    // direction (zero when nothing locks it) and visibility. One leftover keeps this false, and
    // the wait after the round then runs out.
    static bool IsAtRest(const GameCharacter& character) {
        const auto& movement = *character.movementController.As<CharacterMovementController>();
        return std::ranges::none_of(character.actionController->equippedActions, &AbilityAction::isStarted) &&
               character.actionController->canControl && movement.canControl && movement.canRotate &&
               !movement.isInAttackState && movement.lockedLookDirection() == Vec3() && !character.isInvisible;
    }

    support::TestMatch match;
};

TEST_P(RandomInputTest, NeverGoesThroughAWallOrSticksInAnAbility) {
    GameCharacter& character = AddCharacter(GetParam(), 1);
    RandomPad pad(character);
    std::array<int, 3> uses{};
    // The index comes from the character's own list of equipped actions, and at() throws if it is
    // not one of the three slots.
    character.actionController->ActionStartedEvent.Add(
        &match, [&](AbilityAction& action) { ++uses.at(character.actionController->GetEquippedActionIndex(action)); });

    for (int round = 0; round < kRounds; ++round) {
        // A new opponent each round, so that every kind of push and status comes in.
        const auto& opponents = engine::kEnumMembers<CharacterId>;
        GameCharacter& opponent = AddCharacter(std::string(opponents[round % std::size(opponents)].name), 2);
        RandomPad opponentPad(opponent);
        // The opponent has to last the whole round, whereas the character may die and is respawned
        // in the loop.
        opponent.infiniteHp = true;

        for (int frame = 0; frame < kFramesPerRound; ++frame) {
            if (character.isDestroyed()) character.Respawn({}, engine::kNoRotation);
            // Ten refills a round, at frames 0, 180 and so on to 1620, give the ultimate up to 200
            // chances over the test, well above the count demanded at the end.
            if (frame % 180 == 0) {
                for (GameCharacter* each : {&character, &opponent}) each->setUltimateCharge(each->ultimateChargeMax());
            }
            // Three times a round the opponent is dropped on the character from above, or the two
            // could wander apart and seldom touch each other.
            if (frame % 600 == 0) opponent.node().setPosition(character.node().position() + Vec3(0, 3, 0));
            // Taken after the respawn, whose jump back to the origin would otherwise look like a
            // move through walls.
            const Vec3 before = character.center();
            for (RandomPad* each : {&pad, &opponentPad}) {
                each->Fumble();
                each->Step();
            }
            world.Step();
            ASSERT_EQ(Trespass(character, before), "")
                << "in round " << round << ", frame " << frame << ", from " << testing::PrintToString(before) << " to "
                << testing::PrintToString(character.center());
        }

        opponent.node().Destroy();
        // The opponent is gone and the sticks are centred, so nothing new can start. The pad is
        // still stepped while waiting, because the controller learns of the released buttons from
        // it.
        pad.LetGo();
        const auto rest = [&] {
            pad.Step();
            return IsAtRest(character);
        };
        ASSERT_TRUE(world.RunUntil(rest, 8.0f)) << "in round " << round;  // A toggle has to run out of mp.
    }
    // Without this the test could pass with an ability that hardly ever started. The counts run
    // over all the rounds.
    EXPECT_THAT(uses, testing::Each(testing::Gt(30)));
}

INSTANTIATE_TEST_SUITE_P(, RandomInputTest, testing::Values("Tovo", "Serel", "Kovi", "Jaro", "Vessa", "Gorm"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kestrelfall
