/*
 * Bakes navigation meshes over a floor with boxes on it and checks the paths that agents of two
 * sizes find there. A test puts its boxes down first and then calls Bake(), which adds the floor
 * and the surface and steps the world once, so that the surface bakes in its first frame. Path()
 * and Reaches() then ask a fresh agent for corners. Reaches() is the stricter of the two, as a
 * path can stop short of its goal.
 */
#include "engine/navigation/navigation.h"

#include "engine/core/data_error.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;

constexpr int kLarge = 0;
constexpr int kSmall = 1;

/// A square floor with whatever the test puts on it.
class NavigationTest : public support::WorldTest {
protected:
    // The foot is the middle of the bottom face, while the node sits at the middle of the box. The
    // floor's foot at y = -1 with a height of 1 gives a centre at -0.5 and a top at 0.
    void AddBox(Vec3 foot, Vec3 size) {
        world.Spawn(
            fmt::format(R"({{"layer": "Ground", "position": [{}, {}, {}], "BoxCollider": {{"size": [{}, {}, {}]}}}})",
                        foot.x, foot.y + size.y / 2, foot.z, size.x, size.y, size.z));
    }

    void Bake(float floorSize = 20) {
        AddBox({0, -1, 0}, {floorSize, 1, floorSize});
        surface = world.Add<NavMeshSurface>();
        world.Step();
    }

    std::vector<Vec3> Path(Vec3 from, Vec3 to, int agentType = kLarge) {
        auto& agent = world.Add<NavMeshAgent>();
        agent.agentTypeID = agentType;
        agent.node().setPosition(from);
        std::vector<Vec3> corners;
        agent.CalculatePath(to, corners);
        EXPECT_EQ(agent.node().position(), from);
        return corners;
    }

    bool Reaches(Vec3 from, Vec3 to, int agentType = kLarge) {
        const std::vector<Vec3> corners = Path(from, to, agentType);
        return !corners.empty() && Distance(corners.back(), to) < 0.2f;
    }

    Ref<NavMeshSurface> surface;
};

TEST_F(NavigationTest, AFirstFrameBakeIsSkippedWhereNoPathsAreWantedAndAnExplicitOneStillBakes) {
    bool isWanted = false;
    navigation::SetFirstFrameBakes([&] { return isWanted; });
    Bake();
    EXPECT_FALSE(NavMeshSurface::FindMesh(kLarge));
    surface->Bake();
    EXPECT_TRUE(NavMeshSurface::FindMesh(kLarge));

    isWanted = true;
    world.Add<NavMeshSurface>();
    world.Step();
    EXPECT_TRUE(Reaches({-8, 0, -8}, {8, 0, 8}));
}

TEST_F(NavigationTest, PathsGoRoundSolidsAndNeverEndInsideThem) {
    AddBox({0, 0, 0}, {6, 4, 6});
    Bake();

    const std::vector<Vec3> corners = Path({-8, 0, 0}, {8, 0, 0});
    ASSERT_GE(corners.size(), 4u);
    EXPECT_THAT(corners.front(), IsNear(Vec3(-8, 0, 0), 0.1f));
    EXPECT_THAT(corners.back(), IsNear(Vec3(8, 0, 0), 0.1f));
    // The box reaches 3 from the middle, so each corner has to keep more than 0.3 off its walls.
    for (const Vec3& corner : corners) EXPECT_GT(std::max(std::abs(corner.x), std::abs(corner.z)), 3.3f);

    EXPECT_THAT(Path({-8, 0, 0}, {0, 0, 0}), testing::IsEmpty());
    EXPECT_THAT(Path({-8, 0, 0}, {13, 0, 0}), testing::IsEmpty());
    const auto& agent = world.Add<NavMeshAgent>();
    // The mesh stops about half a unit inside the floor's edge at 10. From 13 that is 3.5 away,
    // within the 4 allowed; from 14 it is 4.5.
    EXPECT_THAT(*agent.NearestPoint({13, 0, 0}, 4), IsNear(Vec3(9.5f, 0, 0), 0.3f));
    EXPECT_FALSE(agent.NearestPoint({14, 0, 0}, 4));
}

TEST_F(NavigationTest, AGapIsOpenToThoseWhoFitItWhereverItLiesOnTheGrid) {
    const struct {
        float width;
        bool fitsSmall;
        bool fitsLarge;
    } gaps[] = {{0.58f, false, false}, {0.78f, true, false}, {1.4f, true, true}};
    for (const auto& [width, fitsSmall, fitsLarge] : gaps) {
        for (const float middle : {0.0f, 0.025f, 0.05f, 0.075f, 0.1f, 0.125f}) {
            SCOPED_TRACE(fmt::format("{} wide at {}", width, middle));
            world.Restart();
            // The inner faces lie width / 2 to either side of middle, and the boxes reach past the
            // floor's edges at 4, so the gap is the one way through.
            for (const float side : {-1.0f, 1.0f}) AddBox({0, 0, middle + side * (2 + width / 2)}, {3, 4, 4});
            Bake(8);
            EXPECT_EQ(Reaches({-3, 0, 2}, {3, 0, 2}, kSmall), fitsSmall);
            EXPECT_EQ(Reaches({-3, 0, 2}, {3, 0, 2}, kLarge), fitsLarge);
            EXPECT_THAT(Path({-3, 0, 2}, {3, 0, 2}), testing::Not(testing::IsEmpty())) << "It goes as far as it can.";
        }
    }
}

TEST_F(NavigationTest, LedgesAreHoppedAndDroppedFromByTheirHeight) {
    const struct {
        Vec3 top;
        bool canGoUp;
        bool canGoDown;
    } ledges[] = {{{-6, 0.8f, 5}, true, true}, {{0, 2, 5}, false, true}, {{6, 4, 5}, false, false}};
    // Each box stands on the floor and is as high as its top, so the top doubles as the goal of
    // the path.
    for (const auto& ledge : ledges) AddBox(Flattened(ledge.top), {4, ledge.top.y, 4});
    Bake();

    for (const auto& [top, canGoUp, canGoDown] : ledges) {
        SCOPED_TRACE(top.y);
        EXPECT_EQ(Reaches({0, 0, -5}, top), canGoUp);
        EXPECT_EQ(Reaches(top, {0, 0, -5}), canGoDown);
    }
}

TEST_F(NavigationTest, AnAgentPlansOnlyWhileEnabledAndNearALiveSurface) {
    auto& agent = world.Add<NavMeshAgent>();
    EXPECT_FALSE(agent.isOnNavMesh());
    Bake();
    EXPECT_TRUE(agent.isOnNavMesh());

    agent.node().setPosition({30, 0, 0});
    EXPECT_FALSE(agent.isOnNavMesh());
    // The floor's edge is off the mesh itself, but near enough to count.
    agent.node().setPosition({10, 0, 0});
    EXPECT_TRUE(agent.isOnNavMesh());
    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());

    agent.setEnabled(true);
    surface->node().DestroyNow();
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_THROW(navigation::GetAgentType(7), DataError);
}

}  // namespace
}  // namespace engine
