// Every skin and pose that the shipped items name. The world fails a test for any error that is logged.

#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_graph.h"
#include "engine/animation/animator.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "entities/presentation/entity_model.h"
#include "entities/presentation/entity_riding_mode.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Node;

// Holds for one model, counting only the pieces that are switched on.
constexpr int kTriangleBudget = 2600;

// Collects the shipped definitions of one type as their concrete class. The cast to a reference
// throws if a definition has another class, so a wrong pairing of `Definition` and `type` can't
// slip by.
template <class Definition>
std::vector<Definition*> Shipped(EquipmentType type) {
    std::vector<Definition*> definitions;
    for (EquipmentDefinition* definition : InventoryResources::LoadEquipmentDefinitionsOfType(type)) {
        definitions.push_back(&dynamic_cast<Definition&>(*definition));
    }
    // With an empty list the loops over it would pass without checking anything.
    EXPECT_FALSE(definitions.empty());
    return definitions;
}

class ShippedModelsTest : public testing::Test {
protected:
    static EntityModel& Spawn(const EquipmentDefinition_Skin& skin, EntityModelType type) {
        const Node* prefab = skin.LoadModelPrefab(type);
        // The function returns a reference and has no null to give back, so a skin without a model
        // ends the test here with its id in the message.
        if (!prefab || !prefab->Get<EntityModel>()) throw std::runtime_error(skin.id + " lacks a model");
        return engine::Instantiate(*prefab->Get<EntityModel>());
    }

    /// A colour that the palette lacks is no error to the renderer, so only this would notice a misspelt one.
    static void ExpectPaintedAndWithinBudget(EntityModel& model) {
        const engine::Material& palette = *model.mainRenderer->sharedMaterials().at(0);
        int triangles = 0;
        // Inactive pieces are searched too, because their colours must be right once they are
        // shown. They are left out of the triangle count, which goes by each piece's own flag and
        // not by its parents'.
        for (const auto* piece : model.node().GetAllInChildren<engine::MeshRenderer>(engine::Search::IncludeInactive)) {
            if (piece->node().activeSelf()) triangles += piece->mesh()->triangleCount();
            for (const engine::MeshSection& section : piece->mesh()->sections()) {
                EXPECT_TRUE(section.paint.empty() || palette.colors.Contains(section.paint)) << section.paint;
            }
        }
        EXPECT_LE(triangles, kTriangleBudget);
    }

    // Compares the left hand's place before and after the clip is laid over the figure, with a
    // step after each Overlay() so that the pose is applied. Any movement passes, however small,
    // but a clip that leaves the hand exactly where it was fails. The figure must have a node
    // named HandL.
    void ExpectToMoveTheFigure(EntityModel& model, const engine::AnimationClip& clip) {
        const Node& hand = *model.node().Find("**/HandL");
        model.animator->Overlay(clip, 0.0f, 0.0f);
        world.Step();
        const engine::Vec3 before = hand.position();
        model.animator->Overlay(clip, clip.length / 3.0f, 1.0f);
        world.Step();
        EXPECT_GT(engine::Distance(hand.position(), before), 0.0f) << clip.path();
    }

    support::TestWorld world{{}, support::Viewer::Present};
};

TEST_F(ShippedModelsTest, EverySkinIsPaintedAndPlaysEveryClipOfItsGraphs) {
    for (const auto* skin : Shipped<EquipmentDefinition_Skin>(EquipmentType::Skin)) {
        for (const EntityModelType type : {EntityModelType::InGame, EntityModelType::Display}) {
            SCOPED_TRACE(skin->id);
            EntityModel& model = Spawn(*skin, type);
            ExpectPaintedAndWithinBudget(model);

            // Stops the graph's own playback, which could otherwise move the hand and hide a clip
            // that does nothing.
            model.animator->speed = 0.0f;
            for (const auto& [layerName, layer] : model.animator->graph->layers) {
                for (const auto& [stateName, state] : layer.states) {
                    // A state may hold a single clip, a row of blended clips or both. A single
                    // clip in Idle is exempt, and so is a blend point at 0; the others must move
                    // the hand.
                    if (state.clip && stateName != "Idle") ExpectToMoveTheFigure(model, *state.clip);
                    for (const auto& point : state.clips) {
                        if (point.clip && point.at > 0.0f) ExpectToMoveTheFigure(model, *point.clip);
                    }
                }
            }
            // The model is switched off, not destroyed, before the next one is spawned.
            model.node().SetActive(false);
        }
    }
}

TEST_F(ShippedModelsTest, EveryPoseIsAStateOfItsCharactersDisplayModels) {
    for (const auto* pose : Shipped<EquipmentDefinition_Pose>(EquipmentType::Pose)) {
        const EntityPoseAnimationData* data = pose->LoadAnimationData();
        // ASSERT ends the test at once, because the clip is dereferenced further down.
        ASSERT_TRUE(data && data->clip) << pose->id;
        for (const auto* skin : Shipped<EquipmentDefinition_Skin>(EquipmentType::Skin)) {
            // A pose is tried only on the skins of its own character.
            if (skin->characterId != pose->characterId) continue;
            SCOPED_TRACE(skin->id);
            engine::Animator& animator = *Spawn(*skin, EntityModelType::Display).animator;
            animator.CrossFadeInSeconds(pose->animatorStateName, 0.05f);
            // Twice the length of the fade, so the pose is the current state by then and no longer
            // the one being faded in.
            world.Run(0.1f);
            EXPECT_TRUE(animator.CurrentState().IsName(pose->animatorStateName));
            // The name alone would not show that the state plays the pose's clip, so the lengths
            // are compared as well.
            EXPECT_EQ(animator.CurrentState().length, data->clip->length);
        }
    }
}

TEST_F(ShippedModelsTest, AServerRidesAndAnimatesWithoutTheFigure) {
    engine::Options server;
    server.isServer = true;
    // The restart comes before the first spawn, so that the models are made under the server's
    // options.
    world.Restart(server);
    for (const auto* skin : Shipped<EquipmentDefinition_Skin>(EquipmentType::Skin)) {
        SCOPED_TRACE(skin->id);
        EntityModel& model = Spawn(*skin, EntityModelType::InGame);
        // Not each model needs to support riding; those that do must manage it without the figure.
        if (auto* riding = model.node().Get<EntityRidingModeModelController>()) riding->setInRidingMode(true);
        world.Run(0.1f);
        EXPECT_EQ(model.node().Find("Figure"), nullptr);
        // Time in the state still advances although there is no figure to move.
        EXPECT_GT(model.animator->CurrentState().normalizedTime, 0.0f);
    }
}

}  // namespace
}  // namespace kestrelfall
