/*
 * Drives one puppet character through its animation, equipment, riding, invisibility and material
 * effects, and reads the results from its nodes, animator and materials. The fixture mounts the
 * test data and spawns the puppet, whose legs report whatever gait a test sets and record the
 * forces they are given. A test then changes something, lets the world step or run for a while,
 * and looks again. Components are looked up afresh on the current puppet at each call, so the
 * helpers follow a respawned puppet or a changed model.
 */
#include "content/resources/entity_definition.h"
#include "content/resources/equipment_definition.h"
#include "engine/animation/animator.h"
#include "engine/graphics/lighting.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/assets.h"
#include "entities/abilities/ability_action.h"
#include "entities/abilities/ability_animation_event_relay.h"
#include "entities/core/game_character.h"
#include "entities/motion/entity_movement_controller.h"
#include "entities/motion/entity_targeting_controller.h"
#include "entities/presentation/animator_controllers.h"
#include "entities/presentation/entity_animation_controller.h"
#include "entities/presentation/entity_equipment_controller.h"
#include "entities/presentation/entity_invisibility_controller.h"
#include "entities/presentation/entity_model_binder.h"
#include "entities/presentation/entity_riding_mode.h"
#include "entities/presentation/invisibility_renderer.h"
#include "entities/presentation/material_effects.h"
#include "support/test_match.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Vec3;
using support::IsNear;
using Id = CharacterAnimationStateId;

enum class Gait { Standing, Running, Rising, Falling };

/// Moves however the test says it does.
struct PuppetLegs : EntityMovementController {
    Gait gait = Gait::Standing;
    Vec3 force{};

    // Only Rising has a velocity. Falling is told by its own flag, and Standing and Running differ
    // only in hasMovement().
    Vec3 velocity() const override { return {0.0f, gait == Gait::Rising ? 2.0f : 0.0f, 0.0f}; }
    bool isGrounded() const override { return gait == Gait::Standing || gait == Gait::Running; }
    bool isFalling() const override { return gait == Gait::Falling; }
    bool hasMovement() const override { return gait == Gait::Running; }
    void setVelocity(Vec3) override {}
    void StopMovement() override {}
    // Adding and replacing are kept apart, so a force that should have been cleared first shows up
    // in the sum.
    void AddForce(Vec3 added) override { force += added; }
    void SetForce(Vec3 replacement) override { force = replacement; }
    void CancelForce() override { force = {}; }
};

ENGINE_TYPE(PuppetLegs, EntityMovementController) {}

class PresentationTest : public support::WorldTest {
protected:
    PresentationTest() {
        // The mount comes before Spawn(), which loads the puppet by its path.
        engine::assets::Mount(engine::assets::ShippedFolder() / "../tests/entities/presentation/data");
        Spawn();
    }

    // Points `puppet` at a new character and leaves the former one in the world, so a test can
    // keep a reference to the first and compare the two. The owner flag is set before
    // initialization starts, and the step afterwards lets the new character settle before it is
    // examined.
    void Spawn(std::initializer_list<EquipmentEntry> worn = {}, bool isOwner = true) {
        EquipmentList equipments;
        for (const EquipmentEntry& entry : worn) equipments.push_back(std::make_shared<EquipmentEntry>(entry));
        puppet = world.Spawn("Puppet/Puppet").Get<GameCharacter>();
        puppet->isOwner = isOwner;
        puppet->StartInitialize(puppet->definition.get(), equipments);
        world.Step();
    }

    /// On the puppet or below it.
    template <class T>
    T& The() {
        // The result is dereferenced unchecked, so ask only for components that the puppet or its
        // current model has.
        return *puppet->node().GetInChildren<T>();
    }

    EntityAnimationController& animation() { return The<EntityAnimationController>(); }
    // Reads the renderer's present first material, so it shows swaps made by invisibility or a
    // flash. Call it again after such a change instead of keeping the reference.
    engine::Material& material() { return *puppet->mainRenderer->sharedMaterials().front(); }
    Node& Child(const std::string& name) { return *puppet->node().Find("**/" + name); }

    void ChangeModel() {
        The<EntityModelBinder>().InstantiateEntityModel(
            *engine::assets::Load<EntityModel>("GameEntity/Models/Puppet/FancyModel"));
    }

    // Members are built before the constructor's body runs, so the match already exists when the
    // first puppet is spawned.
    support::TestMatch match;
    GameCharacter* puppet = nullptr;
};

TEST_F(PresentationTest, LocomotionStatesFollowTheBody) {
    using enum Gait;
    // Some rows are easy to get wrong: a jump that ends in a run still lands first, while a fall
    // that ends in a run goes straight to Movement. A dash that rises becomes a Fall and not a
    // Jump, and neither Landed while falling nor Hurt while running is left.
    const struct {
        int from;
        Gait gait;
        int to;
    } cases[] = {
        {Id::Idle, Standing, Id::Idle},    {Id::Idle, Running, Id::Movement},  {Id::Idle, Rising, Id::Jump},
        {Id::Idle, Falling, Id::Fall},     {Id::Movement, Standing, Id::Idle}, {Id::Movement, Rising, Id::Jump},
        {Id::Movement, Falling, Id::Fall}, {Id::Jump, Rising, Id::Jump},       {Id::Jump, Running, Id::Landed},
        {Id::Jump, Falling, Id::Fall},     {Id::Fall, Standing, Id::Landed},   {Id::Fall, Running, Id::Movement},
        {Id::Fall, Rising, Id::Jump},      {Id::Landed, Falling, Id::Landed},  {Id::Landed, Running, Id::Movement},
        {Id::Landed, Rising, Id::Jump},    {Id::Dash, Standing, Id::Idle},     {Id::Dash, Running, Id::Movement},
        {Id::Dash, Rising, Id::Fall},      {Id::Hurt, Running, Id::Hurt},
    };
    for (const auto& [from, gait, to] : cases) {
        The<PuppetLegs>().gait = gait;
        // The starting state is forced after the gait is set, so the single step applies one rule
        // to a known pair.
        animation().ChangeState(from, 0);
        world.Step();
        EXPECT_EQ(animation().GetCurrentState(0), to) << "from " << from << " in gait " << static_cast<int>(gait);
    }
}

TEST_F(PresentationTest, AnOnlookerRunsNoRulesYetEndsAHurtAboveTheTolerance) {
    std::vector<int> changedLayers;
    animation().StateChangedEvent.Add([&](int layer) { changedLayers.push_back(layer); });
    animation().enableStateUpdate = false;
    // With the rules running, this gait would turn Idle into Movement within the two steps below.
    The<PuppetLegs>().gait = Gait::Running;
    animation().ChangeState(Id::Idle, 0);
    animation().ChangeState(Id::Fall, 2);
    // A hurt of level 1 is tolerated and changes nothing; level 2 below gets through.
    puppet->Hurt(1.0f, 1);
    world.Step(2);
    EXPECT_TRUE(changedLayers.empty());

    puppet->Hurt(1.0f, 2);
    // The hurt lasts 1 second: it still holds at 0.9 and is over at 1.1. It then gives way to
    // Movement, the state that fits the gait, although the rules are off.
    world.Run(0.9f);
    EXPECT_EQ(animation().GetCurrentState(0), Id::Hurt);
    world.Run(0.2f);
    EXPECT_EQ(animation().GetCurrentState(0), Id::Movement);
    // One event for entering Hurt and one for leaving it, both on layer 0.
    EXPECT_EQ(changedLayers, (std::vector{0, 0}));
}

TEST_F(PresentationTest, AStatusEffectHoldsItsStateWhileItLasts) {
    puppet->statusEffectController->TryAdd(StatusEffectType::Stun, 0.5f);
    world.Run(0.4f);
    EXPECT_TRUE(animation().animator()->CurrentState(1).IsName("Stunned"));
    world.Run(0.2f);
    EXPECT_TRUE(animation().animator()->CurrentState(1).IsName("Free"));
}

TEST_F(PresentationTest, AForceTextReplacesTheForceInTheEntitysOwnFrame) {
    puppet->node().setRotation(engine::FromEuler(0, 90, 0));
    const Vec3 before(0, 9, 0);
    // At a yaw of 90 the entity's forward is world +x and its right is world -z. Empty pieces are
    // dropped, so "1,,2" reads as (1, 2, 0) and becomes (0, 2, -1). Pieces that are no finite
    // number count as 0 but keep their place, so "x,nan,3" is 3 forward. A fourth number is
    // ignored, and a text without a single number leaves the force alone.
    const std::pair<const char*, Vec3> cases[] = {
        {"0, 1.5, 4, 7", {4, 1.5f, 0}}, {"1,,2", {0, 2, -1}}, {"x,nan,3", {3, 0, 0}}, {"no,number", before}};
    for (const auto& [text, force] : cases) {
        The<PuppetLegs>().force = before;
        animation().SetRelativeForce(text);
        EXPECT_THAT(The<PuppetLegs>().force, IsNear(force)) << text;
    }

    std::string handled;
    // Once set, the handlers are called in place of the legs, cancel before add. The legs
    // therefore still hold the force that the last row above left untouched.
    animation().cancelForceHandler = [&] { handled += "cancel "; };
    animation().addForceHandler = [&](Vec3) { handled += "add"; };
    animation().SetRelativeForce("1");
    // This shuts out the handlers as well: the second call adds nothing to `handled`.
    animation().canUpdateForce = false;
    animation().SetRelativeForce("1");
    EXPECT_EQ(handled, "cancel add");
    EXPECT_EQ(The<PuppetLegs>().force, before);
}

TEST_F(PresentationTest, ALungeIsLeftOutWhenTheTargetIsAlreadyClose) {
    Node& target = world.Spawn(R"({"GameEntity": {}})");
    const struct {
        // Empty means that no target is locked, and then the lunge goes ahead in full.
        std::optional<float> gap;
        float force;
    } cases[] = {{{}, 4.0f}, {1.2f, 0.0f}, {1.8f, 4.0f}};
    for (const auto& [gap, force] : cases) {
        // A new puppet for each row starts without force, so nothing carries over from the row
        // before.
        Spawn();
        if (gap) puppet->targetingController->lockOnTarget = target;
        // The gap is the distance along z less 1: a gap of 1.2 puts the target at z = 2.2, where
        // the lunge is dropped, and 1.8 puts it at 2.8, where it isn't.
        target.setPosition({0.0f, 3.0f, gap.value_or(0.0f) + 1.0f});
        animation().ChangeState(10, 0);
        world.Step();
        EXPECT_EQ(The<PuppetLegs>().force.z, force);
    }
}

TEST_F(PresentationTest, ATogglesStateFiresItsEventsAndTurnsTheHeadUntilItGoesOff) {
    // Neither an index outside the ability's events nor an unknown ability may touch the shield.
    for (const int outOfRange : {-1, 2})
        The<AbilityAnimationEventRelay>().InvokeAbilityAnimationEvent("Guard", outOfRange);
    The<AbilityAnimationEventRelay>().InvokeAbilityAnimationEvent("Nobody", 0);
    EXPECT_FALSE(Child("Shield").activeSelf());

    The<AbilityAction>().Execute();
    world.Step();
    // After one step the head is halfway through its turn of 90 degrees.
    EXPECT_NEAR(engine::ToEuler(Child("Head").rotation()).y, 45.0f, 0.1f);
    world.Run(2.0f);
    EXPECT_TRUE(Child("Shield").activeSelf());
    EXPECT_THAT(Child("Head").forward(), IsNear(engine::kRight));

    The<AbilityAction>().Cancel();
    world.Run(0.5f);
    EXPECT_FALSE(Child("Shield").activeSelf());
    EXPECT_THAT(Child("Head").forward(), IsNear(engine::kForward));
}

TEST_F(PresentationTest, ADeathInTheMiddleOfAnAbilityLeavesNothingBehind) {
    The<AbilityAction>().Execute();
    animation().ChangeState(10, 0);
    world.Step();
    puppet->Kill();
    // Checked without a step in between: the kill itself must switch the shield off.
    EXPECT_FALSE(Child("Shield").activeSelf());

    // Clears what state 10 pushed with, so that any force found after the respawn would be a new
    // one.
    The<PuppetLegs>().force = {};
    puppet->Respawn();
    world.Step();
    EXPECT_EQ(animation().GetCurrentState(0), Id::Idle);
    EXPECT_EQ(animation().GetCurrentState(1), 0);
    EXPECT_EQ(The<PuppetLegs>().force, Vec3());
}

TEST_F(PresentationTest, GraphsLearnTheMeasuredVelocityAndLeaveALoopInTime) {
    engine::Animator& animator = *animation().animator();
    animator.node().Add<AnimatorLocomotionController>([](auto& locomotion) {
        locomotion.param_VelocityX = "sideways";
        locomotion.param_VelocityY = "forward";
        locomotion.param_MovementSpeed = "pace";
    });
    animator.Play("Waiting");
    puppet->node().setRotation(engine::FromEuler(0, 90, 0));
    // 119 steps of 1/60 second are 1.98 seconds, in which the loop is still playing; it has been
    // left by 3.08 seconds.
    for (int frame = 0; frame < 119; ++frame) {
        puppet->node().setPosition(puppet->node().position() + Vec3(3, 0, 1) / 60.0f);
        world.Step();
    }
    // The node moves by (3, 0, 1) a second in the world. Turned by 90 degrees, its forward is +x
    // and its right is -z, so it measures 3 forward and -1 sideways. The position is set directly,
    // so the legs' own velocity can't supply these numbers.
    EXPECT_THAT(Vec3(animator.GetFloat("sideways"), animator.GetFloat("forward"), animator.GetFloat("pace")),
                IsNear(Vec3(-1, 3, 1)));
    EXPECT_TRUE(animator.CurrentState().IsName("Waiting"));
    world.Run(1.1f);
    EXPECT_TRUE(animator.CurrentState().IsName("Idle"));
    // Standing still settles the pace at 0.5, not at 0.
    EXPECT_EQ(animator.GetFloat("pace"), 0.5f);
}

TEST_F(PresentationTest, TheFirstSkinChoosesTheModelAndAMissingOneFallsBack) {
    EXPECT_EQ(The<EntityModel>().node().name, "PlainModel");
    // Without parentheses this tests whether a check is set at all. The owner's animator has none,
    // while the onlooker's below has one that answers false.
    EXPECT_FALSE(animation().animator()->isOnScreen);

    Spawn({EquipmentEntry("Fancy"), EquipmentEntry("Plain")}, /*isOwner=*/false);
    EXPECT_EQ(The<EntityModel>().node().name, "FancyModel");
    EXPECT_EQ(The<EntityModel>().node().localPosition().y, 0.5f);
    EXPECT_TRUE(Child("Fancy").Get<EquipmentObject>());
    EXPECT_FALSE(animation().animator()->isOnScreen());

    Spawn({EquipmentEntry("Lost")});
    EXPECT_EQ(The<EntityModel>().node().name, "PlainModel");
}

TEST_F(PresentationTest, ANewModelReplacesTheOldAndTakesUpItsState) {
    The<EntityInvisibilityController>().setIsInvisible(true);
    The<EntityRidingModeController>().setInRidingMode(true);
    animation().ChangeState(7, 1);
    ChangeModel();
    // Long enough for the riding blend to finish on the new model. The look, the board and the
    // layer 1 state were all set on the old one and must have been carried over.
    world.Run(0.25f);
    EXPECT_EQ(puppet->node().GetAllInChildren<EntityModel>().size(), 1);
    EXPECT_EQ(material().name, "Ghost");
    EXPECT_TRUE(Child("Board").activeSelf());
    EXPECT_EQ(animation().animator()->GetFloat("riding"), 1.0f);
    EXPECT_TRUE(animation().animator()->CurrentState(1).IsName("Stunned"));
}

TEST_F(PresentationTest, GearAppliesItsLevelsBundleToItsOwnWearer) {
    // Blank leaves the base of 100, so a Plate adds 10 at level 0, 20 at level 2 and 30 at level
    // 9.
    for (const auto& [id, level, hp] :
         {std::tuple("Plate", 0, 110), {"Plate", 2, 120}, {"Plate", 9, 130}, {"Blank", 1, 100}}) {
        Spawn({EquipmentEntry(id, level)});
        EXPECT_EQ(puppet->hp(), hp) << id << level;
    }

    Spawn({EquipmentEntry("Plate"), EquipmentEntry("Plate", 2)});
    GameCharacter& first = *puppet;
    Spawn({EquipmentEntry("Plate")});
    // Two pieces of one name add up: 100 + 10 + 20 = 130. Unequipping by name takes both off and
    // leaves the second puppet's 110 alone.
    EXPECT_EQ(first.hpMax(), 130.0f);
    first.equipmentController->Unequip("Plate");
    EXPECT_EQ(first.hpMax(), 100.0f);
    EXPECT_TRUE(first.equipmentController->equipmentObjects().empty());
    EXPECT_EQ(puppet->hpMax(), 110.0f);
}

TEST_F(PresentationTest, WhatCannotBeEquippedIsReportedAndSkipped) {
    Spawn({EquipmentEntry("Unknown"), EquipmentEntry("Junk"), EquipmentEntry("Plate")});
    // The two failures come first in the list, and the Plate after them is still put on.
    EXPECT_EQ(puppet->equipmentController->equipmentObjects().size(), 1);
    EXPECT_THAT(world.log.TakeWarnings(), testing::IsSupersetOf({"Failed to get equipment definition of Unknown",
                                                                 "Failed to create equipment object of Junk"}));
}

TEST_F(PresentationTest, AlliesSeeAGhostAndEnemiesNothingAndTheOwnMaterialsComeBack) {
    match.localTeam = 1;
    // Only the viewer's own team sees the ghost; team 0 counts as foreign here.
    for (const auto& [team, look] : {std::pair(1, "Ghost"), {2, "Gone"}, {0, "Gone"}}) {
        puppet->teamId = team;
        The<EntityInvisibilityController>().setIsInvisible(true);
        EXPECT_EQ(material().name, look);
        EXPECT_FALSE(puppet->isTargetable());

        // Changing the look while already invisible must not overwrite the remembered materials,
        // or Cloth could not come back.
        for (const int again : {0, 1, 2, -1}) The<InvisibilityRenderer>().SetInvisible(again);
        The<EntityInvisibilityController>().setIsInvisible(false);
        EXPECT_EQ(material().name, "Cloth");
        EXPECT_TRUE(puppet->isTargetable());
    }
}

TEST_F(PresentationTest, AFlashRisesAndFadesOnItsOwnMaterialAndNeverSticks) {
    auto& flasher = The<RendererFlasher>();
    flasher.Flash();
    world.Run(0.12f);
    EXPECT_GT(material().flash.a, 0.99f);
    // The flash must light a material of the puppet's own, since a change to the shared asset
    // would show on everything else that wears it.
    EXPECT_EQ(engine::assets::Load<engine::Material>("Puppet/Cloth")->flash.a, 0.0f);

    The<EntityInvisibilityController>().setIsInvisible(true);
    flasher.Flash();
    world.Run(0.25f);
    EXPECT_EQ(material().flash.a, 0.0f);
    The<EntityInvisibilityController>().setIsInvisible(false);
    EXPECT_EQ(material().flash.a, 0.0f);

    flasher.Flash();
    world.Step(3);
    flasher.CancelAndReset();
    world.Step();
    EXPECT_EQ(material().flash.a, 0.0f);
}

TEST_F(PresentationTest, RidingBlendsBackFromWhereItIsAndEndsWithTheModel) {
    auto& riding = The<EntityRidingModeController>();
    auto& model = The<EntityRidingModeModelController>();
    riding.setInRidingMode(true);
    world.Run(0.1f);
    EXPECT_NEAR(model.ridingModeValue(), 0.75f, 1e-3f);
    riding.setInRidingMode(false);
    world.Run(0.1f);
    // The way back starts at the 0.75 reached so far. In the same 0.1 seconds it covers three
    // quarters of that, which leaves 0.1875; a start from 1 would leave 0.25.
    EXPECT_NEAR(model.ridingModeValue(), 0.75f * 0.25f, 1e-3f);

    riding.setInRidingMode(true);
    model.setEnabled(false);
    EXPECT_FALSE(Child("Board").activeSelf());
}

TEST_F(PresentationTest, APropHandsOnItsLightsTogglesItsMaterialAndSwitchesItselfOff) {
    Node& lamp =
        world.Spawn(R"({"position": [1, 2, 3], "Light": {}, "ModelRenderer": {}, "AutoDisable": {"duration": 0.5},
        "CustomCharacterShaderLightingController": {"lights": ["."]},
        "RendererMaterialPropertyToggle": {"target": ".", "propertyInfoList": [["_Glow"], ["_Rim", true], ["_None"]]}})");
    auto& toggle = *lamp.Get<RendererMaterialPropertyToggle>();
    toggle.AssignRenderers();
    toggle.setIsOn(true);
    const engine::Material& own = lamp.Get<engine::Renderer>()->material();
    // Switched on, _Glow goes to 1, while _Rim is marked true and works the other way round, so it
    // goes to 0. _None matches neither and is passed over.
    EXPECT_EQ(std::pair(own.glow, own.rim), std::pair(1.0f, 0.0f));

    // The second round shows that the half second is counted anew at each activation.
    for (int round = 0; round < 2; ++round) {
        lamp.SetActive(true);
        world.Run(0.45f);
        EXPECT_TRUE(lamp.activeSelf());
        world.Run(0.1f);
        EXPECT_FALSE(lamp.activeSelf());
    }
    // The lamp has switched itself off by now, yet its light is still listed; only destroying it
    // brings the count to 0.
    EXPECT_EQ(engine::shader_globals::GetFloat("_CustomPointLitArray"), 1.0f);
    EXPECT_EQ(engine::shader_globals::GetVectors("_CustomPointLitPosList")[0], engine::Vec4(1, 2, 3, 0));
    lamp.DestroyNow();
    EXPECT_EQ(engine::shader_globals::GetFloat("_CustomPointLitArray"), 0.0f);
}

}  // namespace
}  // namespace kestrelfall
