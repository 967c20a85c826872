#include "engine/navigation/navigation.h"

#include "engine/core/data_error.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;

constexpr int kLarge = 0;
constexpr int kSmall = 1;

/// A floor of 20 by 20 with whatever the test puts on it.
class NavigationTest : public support::WorldTest {
protected:
    void AddBox(Vec3 foot, Vec3 size) {
        world.Spawn(
            fmt::format(R"({{"layer": "Ground", "position": [{}, {}, {}], "BoxCollider": {{"size": [{}, {}, {}]}}}})",
                        foot.x, foot.y + size.y / 2, foot.z, size.x, size.y, size.z));
    }

    void Bake() {
        AddBox({0, -1, 0}, {20, 1, 20});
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

TEST_F(NavigationTest, PathsGoRoundSolidsAndNeverEndInsideThem) {
    AddBox({0, 0, 0}, {6, 4, 6});
    Bake();

    const std::vector<Vec3> corners = Path({-8, 0, 0}, {8, 0, 0});
    ASSERT_GE(corners.size(), 4u);
    EXPECT_THAT(corners.front(), IsNear(Vec3(-8, 0, 0), 0.1f));
    EXPECT_THAT(corners.back(), IsNear(Vec3(8, 0, 0), 0.1f));
    for (const Vec3& corner : corners) EXPECT_GT(std::max(std::abs(corner.x), std::abs(corner.z)), 3.3f);

    EXPECT_THAT(Path({-8, 0, 0}, {0, 0, 0}), testing::IsEmpty());
    EXPECT_THAT(Path({-8, 0, 0}, {13, 0, 0}), testing::IsEmpty());
    const auto& agent = world.Add<NavMeshAgent>();
    EXPECT_THAT(*agent.NearestPoint({13, 0, 0}, 4), IsNear(Vec3(9.5f, 0, 0), 0.3f));
    EXPECT_FALSE(agent.NearestPoint({14, 0, 0}, 4));
}

TEST_F(NavigationTest, OnlyTheSmallAgentFitsANarrowGap) {
    AddBox({0, 0, 5.2f}, {4, 4, 9.6f});
    AddBox({0, 0, -5.2f}, {4, 4, 9.6f});
    Bake();

    EXPECT_TRUE(Reaches({-8, 0, 3}, {8, 0, 3}, kSmall));
    EXPECT_NEAR(Path({-8, 0, 3}, {8, 0, 3}, kLarge).back().x, -2.5f, 0.3f);
}

TEST_F(NavigationTest, LedgesAreHoppedAndDroppedFromByTheirHeight) {
    const struct {
        Vec3 top;
        bool canGoUp;
        bool canGoDown;
    } ledges[] = {{{-6, 0.8f, 5}, true, true}, {{0, 2, 5}, false, true}, {{6, 4, 5}, false, false}};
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
