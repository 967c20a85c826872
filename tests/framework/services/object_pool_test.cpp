/*
 * Exercises a pool of prefab copies through its static functions, along with the components that
 * build on it: timed recycling, a spawner and a helper that sizes lists of elements. The fixture
 * registers one prefab and a running pool that holds two copies of it, and the counts in the tests
 * start from those two. Copies move between pooled and spawned, and are really destroyed when
 * there is no enabled pool to take them back.
 */
#include "framework/services/object_pool.h"

#include "engine/scene/assets.h"
#include "framework/services/prefab_spawner.h"
#include "support/allocations.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Ref;
using engine::Vec3;
using support::IsNear;

class ObjectPoolTest : public support::WorldTest {
protected:
    ObjectPoolTest() {
        // The two-second life and the recycling on disable apply to each copy in these tests, so a
        // test that runs the clock for longer than that loses its spawned copies.
        world.AddFile("resources/Spark.json", R"({"AutoRecycle": {"duration": 2, "recycleOnDisable": true}})");
        spark = engine::assets::Load<Node>("Spark");
        pool = world.Spawn(R"({"ObjectPool": {"startupPools": [[2, "@Spark"]]}})").Get<ObjectPool>();
    }

    Node* spark;
    ObjectPool* pool;
};

TEST_F(ObjectPoolTest, ReusesCopiesFirstInFirstOut) {
    // The prefab already has its startup pool, so asking for 5 changes nothing and the size stays
    // 2.
    ObjectPool::CreatePool(spark, 5);
    const std::vector<Node*> pooled = ObjectPool::GetPooled(*spark);
    ASSERT_EQ(pooled.size(), 2);
    // Preparing inactive copies must leave the prefab itself active.
    EXPECT_TRUE(spark->activeSelf());
    EXPECT_EQ(ObjectPool::GetPrefab(ObjectPool::GetPrefabId(spark)), spark);

    Node& parent = Node::Create("Parent");
    parent.setPosition({10, 0, 0});
    // The position is taken relative to the parent: (0, 1, 0) under a parent at (10, 0, 0) lands
    // at (10, 1, 0).
    EXPECT_EQ(ObjectPool::Spawn(spark, &parent, Vec3(0, 1, 0)), pooled[0]);
    EXPECT_THAT(pooled[0]->position(), IsNear(Vec3(10, 1, 0)));
    ObjectPool::Recycle(pooled[0]);
    EXPECT_FALSE(pooled[0]->activeSelf());

    // The recycled copy went to the back of the queue, so the second copy comes next and the first
    // one after it. Spawning by component hands back the same component on the copy.
    EXPECT_EQ(&ObjectPool::Spawn(spark->Get<AutoRecycle>())->node(), pooled[1]);
    EXPECT_EQ(ObjectPool::Spawn(spark), pooled[0]);
    // Both copies are out by now, so this makes a third, which stays in the pool after recycling.
    ObjectPool::Spawn(spark);
    EXPECT_EQ(ObjectPool::CountSpawned(spark), 3);
    ObjectPool::RecycleAll();
    EXPECT_EQ(ObjectPool::CountAllPooled(), 3);
    ObjectPool::DestroyAll(spark);
    // Destruction takes effect by the end of a step, so the children are checked after it.
    world.Step();
    EXPECT_TRUE(pool->node().children().empty());
}

TEST_F(ObjectPoolTest, NeverHandsOutADestroyedCopy) {
    Node* first = ObjectPool::Spawn(spark);
    ObjectPool::Recycle(first);
    ObjectPool::Recycle(first);  // No longer spawned, so this destroys it.
    // The entry at the front is the copy that was never spawned. With it gone as well, neither
    // startup copy may be handed out.
    ObjectPool::GetPooled(*spark)[0]->DestroyNow();

    const Ref<Node> fresh = ObjectPool::Spawn(spark);
    // A copy with a pending destruction would still look alive right after the spawn; the step
    // makes the reference tell.
    world.Step();
    EXPECT_TRUE(ObjectPool::IsSpawned(fresh));
}

TEST_F(ObjectPoolTest, WithoutARunningPoolCopiesArePlain) {
    pool->setEnabled(false);
    const Ref<Node> whileDisabled = ObjectPool::Spawn(spark);
    ObjectPool::Recycle(whileDisabled);
    // A copy made while the pool is disabled does not join it when recycled, so the count keeps
    // its 2.
    EXPECT_EQ(ObjectPool::CountPooled(spark), 2);

    pool->node().DestroyNow();
    const Ref<Node> without = ObjectPool::Spawn(spark, Vec3(1, 2, 3));
    EXPECT_THAT(without->position(), IsNear(Vec3(1, 2, 3)));
    ObjectPool::Recycle(without);
    world.Step();
    EXPECT_FALSE(whileDisabled || without);
}

TEST_F(ObjectPoolTest, AWarmPoolAllocatesNothing) {
    const auto churn = [&] {
        // Up to 21 copies are out at once, well above the startup size, so the first round has to
        // grow the pool.
        for (int count = 0; count < 20; ++count) ObjectPool::Spawn(spark, Vec3(count));
        ObjectPool::Recycle(ObjectPool::Spawn(spark));
        world.Step();
        ObjectPool::RecycleAll(spark);
        world.Step();
    };
    // These rounds bring the pool and its bookkeeping to full size before counting starts; without
    // them the growth would be counted.
    for (int round = 0; round < 3; ++round) churn();
    const support::AllocationCounter allocations;
    for (int round = 0; round < 10; ++round) churn();
    EXPECT_EQ(allocations.count(), 0);
}

TEST_F(ObjectPoolTest, AutoRecycleCountsEachLifeAnewAndWaitsOutAHiddenParent) {
    // With two copies in a queue, the third life reuses the first copy. Time left over from its
    // earlier life would end this one before 1.9 seconds.
    for (int life = 0; life < 3; ++life) {
        Node* copy = ObjectPool::Spawn(spark);
        world.Run(1.9f);
        EXPECT_TRUE(ObjectPool::IsSpawned(copy));
        world.Run(0.2f);
        EXPECT_FALSE(ObjectPool::IsSpawned(copy));
    }
    Node& parent = Node::Create("Parent");
    Node* copy = ObjectPool::Spawn(spark, &parent);
    // Hiding the parent disables the copy too, but it is not recycled until the parent is shown
    // again, despite recycleOnDisable.
    parent.SetActive(false);
    EXPECT_TRUE(ObjectPool::IsSpawned(copy));
    parent.SetActive(true);
    EXPECT_EQ(ObjectPool::CountPooled(spark), 2);
}

TEST_F(ObjectPoolTest, ASpawnerReportsThePoseThatWasAskedFor) {
    auto& spawner = *world
                         .Spawn(R"({"position": [5, 0, 0], "PrefabSpawner": {"prefab": "@Spark", "setParent": true,
        "parent": ".", "resetPosition": true, "dontSpawnWhenDisabled": true}})")
                         .Get<PrefabSpawner>();
    std::vector<Vec3> reported;
    spawner.spawnedEvent.Add([&](Node&, Vec3 position, engine::Quat) { reported.push_back(position); });

    // resetPosition puts the copy at the parent's (5, 0, 0), while the event still carries the
    // requested (1, 2, 3).
    EXPECT_THAT(spawner.Spawn(Vec3(1, 2, 3), engine::kNoRotation)->position(), IsNear(Vec3(5, 0, 0)));
    spawner.setEnabled(false);
    EXPECT_EQ(spawner.Spawn(), nullptr);
    EXPECT_THAT(reported, testing::ElementsAre(Vec3(1, 2, 3)));
}

TEST_F(ObjectPoolTest, AListOfElementsGrowsAndShrinksAtItsEnd) {
    Node& parent = Node::Create("List");
    std::vector<Ref<AutoRecycle>> elements;
    // The list grows to three and is then cut to one. The element at the front has to survive as
    // the same object, so code holding a reference to it stays valid.
    PrefabCreationHelper::FillElementsList(*spark->Get<AutoRecycle>(), elements, 3, &parent);
    const Ref<AutoRecycle> first = elements.at(0);
    PrefabCreationHelper::FillElementsList(*spark->Get<AutoRecycle>(), elements, 1, &parent);
    world.Step();
    EXPECT_THAT(parent.GetAllInChildren<AutoRecycle>(), testing::ElementsAre(first.get()));
}

}  // namespace
}  // namespace kestrelfall
