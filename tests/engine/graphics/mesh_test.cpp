/*
 * Builds meshes from JSON shapes and measures the triangles that come out, instead of comparing
 * vertex lists. Each shape goes through a spawned MeshRenderer, and its sections are walked
 * triangle by triangle to sum a signed volume for solids or a signed area for flat forms. Other
 * tests cover what a group hands down to its shapes and the messages for malformed ones.
 */
#include "engine/graphics/mesh.h"

#include "engine/core/data_error.h"
#include "engine/graphics/mesh_renderer.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;

class MeshTest : public support::WorldTest {
protected:
    // The text is pasted in as the value of "mesh", so it has to be complete JSON: an object, or a
    // quoted reference such as "@Snake".
    const Mesh& Make(const std::string& json) {
        return *world.Spawn(R"({"MeshRenderer": {"mesh": )" + json + "}}").Get<MeshRenderer>()->mesh();
    }
};

template <class Visit>
void ForEachTriangle(const Mesh& mesh, Visit visit) {
    // Indices count from the start of their own section's vertices, and their number has to be a
    // multiple of three, or the last corner would be read past the end.
    for (const MeshSection& section : mesh.sections()) {
        for (std::size_t at = 0; at < section.indices.size(); at += 3) {
            const auto corner = [&](int index) { return section.vertices[section.indices[at + index]]; };
            visit(corner(0), corner(1), corner(2));
        }
    }
}

// Away from the origin, a hole or a face turned inside out gives a wildly wrong volume.
TEST_F(MeshTest, SolidsAreClosedAndFaceOutwards) {
    // The volumes come from geometry: the box tapered to 0 is a pyramid of 2 * 2 * 3 / 3 = 4, the
    // capsule of radius 1 and full height 4 is 2π + 4π/3 = 10.47, and the mirrored box is 1 * 2 *
    // 1 in four copies. Its negative scale would turn the faces inside out if the winding were not
    // turned back.
    const struct {
        const char* shape;
        float volume;
    } cases[] = {
        {R"("box": [1, 2, 3])", 6.0f},
        {R"("box": [2, 2, 2], "round": 0.3)", 7.5f},
        {R"("box": [2, 3, 2], "taper": 0)", 4.0f},
        {R"("box": 1, "scale": [-1, 2, 1], "mirror": "XZ")", 8.0f},
        {R"("box": 1, "repeat": 2, "step": [2, 0, 0], "around": 3)", 6.0f},
        {R"("sphere": [1, 2, 1])", 8.38f},
        {R"("dome": 1)", 2.09f},
        {R"("rock": 1, "sides": 16)", 4.19f},
        {R"("capsule": [1, 4])", 10.47f},
        {R"("cylinder": [1, 2], "arc": 90)", 1.57f},
        {R"("cylinder": [1, 2], "round": 0.05)", 6.28f},
        {R"("cone": [1, 3])", 3.14f},
        {R"("torus": [2, 0.5], "arc": 180)", 4.5f},
        {R"("lathe": [[1, 2], [1, 0]])", 6.28f},
        {R"("lathe": [[1, 0], [2, 0], [2, 1], [1, 1], [1, 0]])", 9.42f},
        {R"("extrude": [[0, 0], [0, 2], [1, 2], [1, 1], [2, 1], [2, 0]], "depth": 2, "round": 0.05)", 6.0f},
        {R"("prism": [[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]], "depth": 2)", 6.0f},
        {R"("tube": [[0, 0, 0, 0.5], [0, -4, 0, 0.5], [4, -4, 0, 0.5]], "curved": true)", 5.5f},
    };
    for (const auto& [shape, volume] : cases) {
        SCOPED_TRACE(shape);
        float measured = 0.0f;
        ForEachTriangle(Make(fmt::format(R"({{{}, "at": [9, 7, 5]}})", shape)), [&](auto a, auto b, auto c) {
            // Sums the signed tetrahedra between the origin and each triangle. On a closed surface
            // the parts outside the solid cancel, so the offset in "at" does not matter.
            measured += Dot(a.position, Cross(b.position, c.position)) / 6.0f;
            // The winding has to agree with the stored normal; a triangle without area fails too.
            EXPECT_GT(Dot(Cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
        });
        // The tolerance leaves room for flat facets, which cut off part of a curved surface.
        EXPECT_NEAR(measured, volume, volume * 0.08f);
    }
}

TEST_F(MeshTest, FlatFormsFaceUp) {
    const struct {
        const char* shape;
        float area;
    } cases[] = {
        {R"({"disc": 2, "jitter": 0.01})", 12.57f},
        {R"({"ring": [1, 2], "arc": 90})", 2.36f},
        {R"({"prism": [[0, 0], [0, 2], [1, 2], [1, 1], [2, 1], [2, 0]]})", 3.0f},
        {R"({"ribbon": [[0, 0, 2], [5, 0], [10, 0]], "curved": true})", 23.0f},
    };
    for (const auto& [shape, area] : cases) {
        SCOPED_TRACE(shape);
        float measured = 0.0f;
        const Mesh& mesh = Make(shape);
        ForEachTriangle(mesh, [&](auto a, auto b, auto c) {
            // Half of the cross product's y is the area seen from above, and it is negative for a
            // triangle that faces down, which would therefore lower the sum.
            measured += Cross(b.position - a.position, c.position - a.position).y / 2.0f;
        });
        EXPECT_NEAR(measured, area, area * 0.03f);
        EXPECT_EQ(mesh.bounds().size().y, 0.0f);
    }
}

TEST_F(MeshTest, GroupsPlaceAndColourWhatIsInsideThem) {
    const Mesh& mesh = Make(R"({"turn": [0, 90, 0], "color": "#ff8080", "paint": "cloth", "shapes": [
        {"box": 1, "at": [0, 0, 3], "color": "#80ff00"}, {"box": 1, "paint": "skin", "material": 1}]})");
    // The group's turn carries the first box from z = 3 to x = 3, and half its width makes 3.5.
    EXPECT_THAT(mesh.bounds().max, IsNear(Vec3(3.5f, 0.5f, 0.5f)));
    ASSERT_EQ(mesh.sections().size(), 2u);
    EXPECT_EQ(mesh.sections()[0].paint, "cloth");
    // Colours multiply per channel: ff8080 by 80ff00 gives 255 * 128 / 255 = 128, 128 * 255 / 255
    // = 128 and 0. Paint is replaced instead: the first box inherits "cloth", the second keeps its
    // own "skin".
    EXPECT_EQ(mesh.sections()[0].vertices[0].color, (Color32{128, 128, 0}));
    EXPECT_EQ(mesh.sections()[1].paint, "skin");
    EXPECT_EQ(mesh.sections()[1].material, 1);
}

TEST_F(MeshTest, BadShapesAreLoud) {
    world.AddFile("resources/Snake.json", R"({"$type": "Mesh", "shapes": [{"mesh": "@Snake"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"shapes": [{"box": 1}, {"at": 1}]})", "shapes.1: a shape needs exactly one form"},
        {R"({"box": 1, "sphere": 1})", "exactly one form"},
        {R"({"tube": [[0, 0, 0, 1]]})", "two points"},
        {R"({"prism": [[0, 0], [1, 1]]})", "three points"},
        {R"({"cone": [1, 1], "sides": 0})", "sides"},
        {R"("@Snake")", "contains itself"},
    };
    for (const auto& [shape, message] : cases) {
        // The lambda covers both the spawning and the call of sections(), so the error may come
        // from either.
        EXPECT_THAT([&] { Make(shape).sections(); }, testing::ThrowsMessage<DataError>(testing::HasSubstr(message)));
    }
}

}  // namespace
}  // namespace engine
