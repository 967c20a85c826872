/*
 * Turns four lists of scene nodes on or off through parameterless methods registered by name. One
 * template does the work, and each registered method is an instance of it with the list and the
 * wanted state fixed at compile time. The helper keeps no record of earlier states, so whoever
 * disables a group must enable it again.
 */
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

/// Switches groups of a map's nodes, so that a designer can bind them round a `NavMeshSurface`'s "Bake".
struct NavMeshBakingHelper : engine::Component {
    using Nodes = std::vector<engine::Ref<engine::Node>>;

    Nodes bakingExcludedObjects;
    Nodes bakingOnlyObjects;
    Nodes obstaclesForGenerateLinks;
    Nodes jaroPathObjectsForBaking;

    // The group is a member pointer among the template arguments, which leaves a function that
    // needs nothing passed to it.
    template <Nodes NavMeshBakingHelper::* kGroup, bool kIsActive>
    void Switch() {
        for (const auto& member : this->*kGroup) {
            // Slots whose node is empty or gone are passed over.
            if (member) member->SetActive(kIsActive);
        }
    }
};

// A further group needs its list, one field line and an enable and a disable line here.
ENGINE_TYPE(NavMeshBakingHelper, engine::Component) {
    using Helper = NavMeshBakingHelper;
    type.Field("bakingExcludedObjects", &Helper::bakingExcludedObjects);
    type.Field("bakingOnlyObjects", &Helper::bakingOnlyObjects);
    type.Field("obstaclesForGenerateLinks", &Helper::obstaclesForGenerateLinks);
    type.Field("jaroPathObjectsForBaking", &Helper::jaroPathObjectsForBaking);
    type.Method("EnableBakingExcludedObjects", &Helper::Switch<&Helper::bakingExcludedObjects, true>);
    type.Method("DisableBakingExcludedObjects", &Helper::Switch<&Helper::bakingExcludedObjects, false>);
    type.Method("EnableBakingOnlyObjects", &Helper::Switch<&Helper::bakingOnlyObjects, true>);
    type.Method("DisableBakingOnlyObjects", &Helper::Switch<&Helper::bakingOnlyObjects, false>);
    type.Method("EnableObstaclesForGenerateLinks", &Helper::Switch<&Helper::obstaclesForGenerateLinks, true>);
    type.Method("DisableObstaclesForGenerateLinks", &Helper::Switch<&Helper::obstaclesForGenerateLinks, false>);
    type.Method("EnableJaroPathObjectsForBaking", &Helper::Switch<&Helper::jaroPathObjectsForBaking, true>);
    type.Method("DisableJaroPathObjectsForBaking", &Helper::Switch<&Helper::jaroPathObjectsForBaking, false>);
}

}  // namespace kestrelfall
