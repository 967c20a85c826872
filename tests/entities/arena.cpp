/*
 * Builds the arena that the entity tests share and turns the buttons held by a test into control
 * steps. A test sets the pad's buttons and aim through Press and Release, which step the world. In
 * that step the pad moves its character and then hands it an action step with the button states.
 * The constructor mounts the test data before it spawns the yard, since the templates come from
 * there.
 */
#include "entities/arena.h"

#include "engine/scene/assets.h"
#include "entities/abilities/ability_action.h"
#include "entities/motion/player_controller.h"

namespace kestrelfall {

using engine::Node;
using engine::Vec3;

void TestPad::OnFrame() {
    PlayerController& player = *node().Get<PlayerController>();
    player.UpdateMovement(player.TakeMovementStep(GameTime::deltaTime()));

    ActionStep step = player.MakeActionStep();
    // Overwrites the aim and buttons that the player controller filled in, and keeps the rest of
    // its step.
    step.aimingDirection = aim;
    step.buttonState_Action1 = NextState(0);
    step.buttonState_Action2 = NextState(1);
    step.buttonState_Action3 = NextState(2);
    step.buttonState_Action4 = NextState(3);
    step.execution.executionFrame -= inputDelay;
    step.execution.executionTime -= static_cast<float>(inputDelay) * engine::Engine::kFrameSeconds;
    player.UpdateAction(step);
}

// Compares this frame with the last and remembers it, so it must run exactly once per slot and
// frame. A second call would turn Down into Hold.
GameInputButtonState TestPad::NextState(int slot) {
    using enum GameInputButtonState;
    const bool wasHeld = std::exchange(_wasHeld[slot], isHeld[slot]);
    return isHeld[slot] ? (wasHeld ? Hold : Down) : (wasHeld ? Up : Default);
}

ArenaTest::ArenaTest() {
    engine::assets::Mount(engine::assets::ShippedFolder().parent_path() / "tests/entities/data");
    world.Spawn("Arena/Yard");
    world.Run(1.0f);
}

Node& ArenaTest::Place(std::string_view pathOrJson, Vec3 position) {
    Node& node = world.Spawn(pathOrJson);
    node.setPosition(position);
    return node;
}

GameEntity& ArenaTest::AddDummy(Vec3 position, int team) {
    GameEntity& dummy = *Place("Arena/Dummy", position).Get<GameEntity>();
    dummy.teamId = team;
    dummy.StartInitialize();
    return dummy;
}

GameCharacter& ArenaTest::AddFighter(std::initializer_list<const char*> abilities, Vec3 position, int team) {
    Node& node = Place("Arena/Fighter", position);
    GameCharacter& fighter = *node.Get<GameCharacter>();
    // A null name leaves its slot empty. Any other must be a child node of the template.
    for (const char* name : abilities) {
        fighter.actionController->equippedActions.emplace_back(name ? node.Find(name)->Get<AbilityAction>() : nullptr);
    }
    PlayerController& player = *node.Get<PlayerController>();
    player.canPollInput = player.canControl = false;
    node.Add<TestPad>();
    fighter.teamId = team;
    fighter.StartInitialize();
    // This moves the whole world on, earlier fighters included.
    world.Run(0.2f);  // To settle on the floor.
    return fighter;
}

TestPad& ArenaTest::PadOf(GameCharacter& fighter) { return *fighter.node().Get<TestPad>(); }

AbilityAction& ArenaTest::AbilityOf(GameCharacter& fighter, int slot) {
    return *fighter.actionController->equippedActions.at(slot);
}

void ArenaTest::Press(GameCharacter& fighter, int slot) {
    PadOf(fighter).isHeld[slot] = true;
    world.Step();
}

void ArenaTest::Release(GameCharacter& fighter, int slot) {
    PadOf(fighter).isHeld[slot] = false;
    // Cleared before the step, so the frame of the release carries no aim.
    PadOf(fighter).aim = {};
    world.Step();
}

void ArenaTest::Tap(GameCharacter& fighter, int slot) {
    Press(fighter, slot);
    Release(fighter, slot);
}

void ArenaTest::Boost(GameEntity& entity, EntityStatsName stat, float amount, bool isPermanent) {
    const EntityStatModifier modifier{.value = amount, .isPermanent = isPermanent};
    entity.entityStats()[stat]->AddModifier(modifier.Clone());
}

}  // namespace kestrelfall
