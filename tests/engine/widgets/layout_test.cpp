/*
 * Checks where widgets end up and what a canvas draws for them. Show spawns a canvas from JSON and
 * steps the world once; Frame then gives a widget's place in whole pixels, and Draw fills the
 * fixture's draw list from the canvas source that was added last. Tests compare these with numbers
 * worked out by hand for a screen of 1280 by 720, with the origin at the bottom left. Later tests
 * also count triangles, allocations and drawn rows, to see that a canvas draws no more than it
 * needs.
 */
#include <fmt/core.h>

#include <set>

#include "engine/core/routine.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/layout_group.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "support/allocations.h"
#include "support/pointers.h"

namespace engine {
namespace {

using support::FindWidget;
using support::IsNear;
using support::ScreenPoint;

class LayoutTest : public support::WorldTest {
protected:
    Node& Show(const std::string& children) {
        Node& canvas = world.Spawn(R"({"Canvas": {}, "children": {)" + children + "}}");
        world.Step();
        return canvas;
    }

    // The path must lead to a node with a Widget, as the result is dereferenced unchecked.
    static Widget& WidgetAt(std::string_view path) { return *FindWidget(path).Get<Widget>(); }

    /// Left, bottom, width and height in screen pixels.
    static std::array<int, 4> Frame(std::string_view path) {
        // Corner 0 is the bottom left and corner 2 the top right, so their difference is the size.
        const auto corners = WidgetAt(path).worldCorners();
        const Vec3 size = corners[2] - corners[0];
        return {RoundToInt(corners[0].x), RoundToInt(corners[0].y), RoundToInt(size.x), RoundToInt(size.y)};
    }

    // The list is reused, so a second call overwrites what the reference from the first one shows.
    // Copy a number out before drawing again.
    CanvasDrawList& Draw() {
        _list.Clear();
        CanvasSource::all().back()->FillDrawList(_list);
        return _list;
    }

    /// What is drawn, weighted by its alpha.
    float DrawnArea() {
        const CanvasDrawList& list = Draw();
        float area = 0.0f;
        for (const CanvasDrawList::Piece& piece : list.pieces()) {
            for (std::uint32_t index = piece.firstIndex; index < piece.firstIndex + piece.indexCount; index += 3) {
                // Indices count from the first vertex of their piece, not from the start of the
                // list.
                const auto at = [&](int corner) {
                    return list.vertices()[piece.firstVertex + list.indices()[index + corner]];
                };
                const float alpha = static_cast<float>(at(0).color.a + at(1).color.a + at(2).color.a) / (3 * 255.0f);
                // Half the length of the cross product is the triangle's area. An opaque square of
                // 200 gives two triangles of 20000, so 40000; areas that overlap count twice.
                area += alpha * Length(Cross(at(1).position - at(0).position, at(2).position - at(0).position)) / 2;
            }
        }
        return area;
    }

private:
    CanvasDrawList _list;
};

TEST_F(LayoutTest, WidgetsKeepToTheirAnchorsAtAnyAspectRatio) {
    Show(R"("Corner": {"Widget": {"anchor": "TopRight", "size": [100, 50], "margin": 10}},
            "Plain": {"children": {"Bar": {"Widget": {"anchor": "StretchBottom", "size": [0, 40], "margin": [20, 0]}}}},
            "Middle": {"Widget": {"size": 100, "offset": [0, 10]}})");
    // 1280 - 100 - 10 = 1170 and 720 - 50 - 10 = 660. The bar's parent has no widget of its own,
    // so the bar stretches across the canvas, less 20 at either side.
    EXPECT_EQ(Frame("Corner"), (std::array{1170, 660, 100, 50}));
    EXPECT_EQ(Frame("Bar"), (std::array{20, 0, 1240, 40}));
    EXPECT_EQ(Frame("Middle"), (std::array{590, 320, 100, 100}));

    // The scale is the smaller of the two ratios to 1280 by 720: here 2 from the height rather
    // than 2.625 from the width, and 0.5 from the width at 640 by 480. Sizes and margins both
    // follow it. No step is needed before the frames are read.
    screen::Resize(3360, 1440);
    EXPECT_EQ(Frame("Corner"), (std::array{3140, 1320, 200, 100}));
    EXPECT_EQ(Frame("Bar"), (std::array{40, 0, 3280, 80}));
    screen::Resize(640, 480);
    EXPECT_EQ(Frame("Corner"), (std::array{585, 450, 50, 25}));
}

TEST_F(LayoutTest, MovingTheNodeMovesTheOffsetAndCopiesAndNewParentsKeepIt) {
    Show(R"("Stick": {"Widget": {"anchor": "BottomLeft", "size": 20}},
            "Box": {"Widget": {"anchor": "TopRight", "size": 100}})");
    Widget& stick = WidgetAt("Stick");
    stick.node().setPosition({30, 40, 0});
    EXPECT_EQ(stick.offset(), Vec2(30, 40));

    Widget& copy = Instantiate(stick, &FindWidget("Box"));
    // The copy keeps the offset (30, 40), now measured from the bottom left corner of Box at
    // (1180, 620).
    EXPECT_THAT(copy.node().position(), IsNear(Vec3(1210, 660, 0)));
    // Keeping the world pose changes the offset to suit the new parent, while keeping the local
    // pose, as for the copy below, carries the offset over.
    stick.node().SetParent(&FindWidget("Box"), Keep::WorldPose);
    EXPECT_THAT(stick.node().position(), IsNear(Vec3(30, 40, 0)));
    copy.node().SetParent(FindWidget("Box").parent(), Keep::LocalPose);
    EXPECT_THAT(copy.node().position(), IsNear(Vec3(30, 40, 0)));
}

TEST_F(LayoutTest, ARowSharesWhatIsLeftAndFollowsChangesOfItsChildren) {
    Show(R"("Row": {"Widget": {"anchor": "BottomLeft", "size": [400, 100]}, "Row": {"spacing": 10, "padding": 5},
                    "children": {"A": {"Widget": {"size": [50, 20]}}, "Rest": {"Widget": {}},
                                 "B": {"Widget": {"size": [70, 0]}}}})");
    // Of the 400, padding takes 10, the two gaps 20, and A and B 120, which leaves 250 for Rest,
    // the one without a width. A keeps its height of 20 and is centred in the 90 inside the
    // padding; a height of 0 is stretched to 90.
    EXPECT_EQ(Frame("A"), (std::array{5, 40, 50, 20}));
    EXPECT_EQ(Frame("Rest"), (std::array{65, 5, 250, 90}));
    EXPECT_EQ(Frame("B"), (std::array{325, 5, 70, 90}));

    Row& row = *FindWidget("Row").Get<Row>();
    row.reversed = true;
    // The field is assigned directly, so the layout has to be told that it is out of date.
    row.widget().InvalidateLayout();
    world.Step();
    EXPECT_EQ(Frame("B")[0], 5) << "the last child leads";
    EXPECT_EQ(Frame("Rest"), (std::array{85, 5, 250, 90}));
    EXPECT_EQ(Frame("A")[0], 345);
    row.reversed = false;
    row.widget().InvalidateLayout();
    world.Step();

    // With nobody left to take the spare room, the children are centred: A, the gap and B make
    // 130, and 5 + (390 - 130) / 2 = 135. With B in front A moves on by 80 to 215, and alone it
    // starts at 5 + (390 - 50) / 2 = 175.
    FindWidget("Rest").SetActive(false);
    world.Step();
    EXPECT_EQ(Frame("A")[0], 135);
    FindWidget("B").setSiblingIndex(0);
    world.Step();
    EXPECT_EQ(Frame("A")[0], 215);
    FindWidget("B").SetParent(nullptr);
    world.Step();
    EXPECT_EQ(Frame("A")[0], 175);
}

TEST_F(LayoutTest, NestedGroupsFitWrappedTextAndGridsInOneFrame) {
    Show(R"("List": {"Widget": {"anchor": "TopLeft", "size": [110, 0], "fit": "Height"}, "Column": {}, "children": {
              "Note": {"Widget": {"fit": "Height"}, "Text": {"text": "one", "wrap": true, "size": 25}},
              "Grid": {"Widget": {"fit": "Height"}, "Grid": {"cellSize": 50, "spacing": 10},
                       "children": {"A": {"Widget": {}}, "B": {"Widget": {}}, "C": {"Widget": {}}}}}})");
    // One line of text is 30 high. The grid fits two cells across the width of 110 and needs two
    // rows, 50 + 10 + 50, so the list is 140 high and its bottom lies at 720 - 140 = 580.
    EXPECT_EQ(Frame("List"), (std::array{0, 580, 110, 140}));
    FindWidget("Note").Get<Text>()->setText("one two three");
    world.Step();
    // The text now wraps into two lines, which makes the list 30 higher and pushes the grid down.
    // One step has to carry this from the text through the column to the list.
    EXPECT_EQ(Frame("List"), (std::array{0, 550, 110, 170}));
    EXPECT_EQ(Frame("B"), (std::array{60, 610, 50, 50}));
    EXPECT_EQ(Frame("C"), (std::array{0, 550, 50, 50}));
}

/// Fills a list from a routine, as a screen does when it opens, and notes where the last entry lies once the routine
/// goes on at the end of the frame.
struct ListFiller : Component {
    std::vector<std::array<int, 4>> seen;

    // The function that measures is passed in because Frame is a protected member of the fixture,
    // out of reach of this component. The list has to outlive the routine, which holds it by
    // reference across its waits.
    Routine Fill(Node& list, int count, std::function<std::array<int, 4>(std::string_view)> frame) {
        for (int index = 0; index < count; ++index) {
            Node& entry = Node::Create(fmt::format("Entry{}", index));
            // A width of 0 lets the column stretch the entry to its own width, 200 in the test.
            entry.Add<Widget>().setSize({0.0f, 40.0f});
            entry.SetParent(&list, Keep::LocalPose);
        }
        co_await EndOfFrame();
        seen.push_back(frame(fmt::format("Entry{}", count - 1)));
        // This happens after the layout of the first frame, so the change shows in the entry noted
        // at the end of the second.
        list.children()[0].SetActive(false);
        co_await EndOfFrame();
        seen.push_back(frame(fmt::format("Entry{}", count - 1)));
    }
};

TEST_F(LayoutTest, AListFilledInAFrameHasSettledByTheEndOfThatFrame) {
    Show(R"("List": {"Widget": {"anchor": "TopLeft", "size": [200, 0], "fit": "Height"}, "Column": {"spacing": 10}})");
    auto& filler = world.Add<ListFiller>();
    filler.Start(filler.Fill(FindWidget("List"), 3, &LayoutTest::Frame));
    world.Step();
    ASSERT_EQ(filler.seen.size(), 1u);
    // Three entries of 40 with two gaps of 10 make 140, so the last one lies at 720 - 140 = 580.
    // With the first switched off 90 remain, which gives 630.
    EXPECT_EQ(filler.seen[0], (std::array{0, 580, 200, 40}));
    world.Step();
    ASSERT_EQ(filler.seen.size(), 2u);
    EXPECT_EQ(filler.seen[1], (std::array{0, 630, 200, 40})) << "an entry switched off is out of the column at once";
}

TEST_F(LayoutTest, ACameraSpaceCanvasCoversItsCameraAndIsHitThroughIt) {
    Node& rig = world.Spawn(R"({"children": {
        "Eye": {"position": [3, 4, 5], "rotation": [30, 70, 0], "Camera": {}},
        "Hud": {"Canvas": {"space": "Camera", "camera": "../Eye"},
                "children": {"Corner": {"Widget": {"anchor": "TopLeft", "size": 100}, "Image": {}}}}}})");
    // The camera moves after the canvas was placed before it and keeps its rotation, so the canvas
    // has to follow for the corner to stay at the same point of the screen.
    rig.Find("Eye")->setPosition({9, 0, 0});
    world.Step();
    EXPECT_THAT(ScreenPoint(FindWidget("Corner")), IsNear(Vec2(50, 670), 0.1f));
    // The corner covers x from 0 to 100 and y from 620 to 720: the first point is 5 inside its
    // right edge, the second 5 beyond it.
    EXPECT_EQ(Canvas::HitTest({95, 625}), &FindWidget("Corner"));
    EXPECT_EQ(Canvas::HitTest({105, 625}), nullptr);
}

TEST_F(LayoutTest, ShapesAndFillsCoverTheirArea) {
    // The image is 200 by 200. The tangent of 26.565 degrees is 0.5, so the slant takes 100 off
    // the width and leaves 100 * 200. The outline leaves a hole of 180 by 180, so 40000 - 32400 =
    // 7600. The fills cover their share of 40000, whichever way they turn.
    const struct {
        const char* fields;
        float area;
    } cases[] = {
        {"", 40000},
        {R"("round": true)", kPi * 10000},
        {R"("slant": 26.565)", 20000},
        {R"("hollow": true, "outline": 10)", 7600},
        {R"("fillAmount": 0.25)", 10000},
        {R"("fill": "Clockwise", "fillAmount": 0.125)", 5000},
        {R"("fill": "CounterClockwise", "fillAmount": 0.875)", 35000},
        {R"("fillAmount": 0)", 0},
    };
    for (const auto& [fields, area] : cases) {
        // Canvases of earlier cases stay in the world; Draw takes the newest, so they do not add
        // to the area.
        Show(R"("Shape": {"Widget": {"size": 200}, "Image": {)" + std::string(fields) + "}}");
        EXPECT_NEAR(DrawnArea(), area, 200.0f) << fields;
    }
}

TEST_F(LayoutTest, ARoundShapeHasAsManyCornersAsItsSizeOnTheScreenNeeds) {
    Show(R"("Dot": {"Widget": {"size": 10}, "Image": {"round": true}})");
    const auto triangles = [&] {
        std::uint32_t count = 0;
        for (const CanvasDrawList::Piece& piece : Draw().pieces()) count += piece.indexCount / 3;
        return count;
    };
    const std::uint32_t small = triangles();

    // Grown by its node's scale, not its own size: it is built again all the same, as smooth as a large one.
    FindWidget("Dot").setLocalScale(Vec3(20.0f));
    world.Step();
    EXPECT_GT(triangles(), small * 2);
    // Scaled by 20, the size of 10 becomes 200, hence a radius of 100.
    EXPECT_NEAR(DrawnArea(), kPi * 10000, 200.0f);
}

TEST_F(LayoutTest, GroupsAndMasksPassDownAndASteadyPictureAllocatesNothing) {
    Show(R"("Outer": {"Widget": {"size": 100}, "CanvasGroup": {"alpha": 0.5}, "Mask": {}, "children": {
              "Inner": {"Widget": {"offset": [40, 0]}, "Image": {}, "CanvasGroup": {"alpha": 0.5}, "Mask": {},
                        "children": {"Label": {"Text": {"text": "Hi"}}}}}})");
    // The two groups multiply: 0.5 * 0.5 * 255 is about 64.
    EXPECT_NEAR(Draw().vertices().back().color.a, 64, 1);
    // The clip is the overlap of both masks, measured from the middle of the canvas: Outer spans
    // -50 to 50 and Inner, moved by 40, -10 to 90, which leaves 60 across.
    EXPECT_EQ(Draw().pieces().back().paint.clip, (Rect{-10, -50, 60, 100}));

    // Counting starts after the draws above, which have already given the list its room; a frame
    // without changes must then get by with it.
    const support::AllocationCounter allocations;
    world.Step();
    Draw();
    EXPECT_EQ(allocations.count(), 0u);

    const std::size_t vertices = Draw().vertices().size();
    FindWidget("Label").Get<Text>()->setText("Hi!");
    // The added character is one more quad of four vertices.
    EXPECT_EQ(Draw().vertices().size(), vertices + 4);
}

TEST_F(LayoutTest, AScrollViewDrawsOnlyTheRowsThatItsViewportShows) {
    std::string rows;
    for (int index = 0; index < 200; ++index) {
        if (index) rows += ",";
        // The doubled braces are how fmt writes a single one.
        rows += fmt::format(R"("Row{}": {{"Widget": {{"size": [0, 50]}}, "Image": {{}},
                               "children": {{"Label": {{"Text": {{"text": "Row {}"}}}}}}}})",
                            index, index);
    }
    Show(R"("List": {"Widget": {"size": [400, 300]}, "Image": {}, "Mask": {}, "ScrollView": {"content": "Content"},
                     "children": {"Content": {"Widget": {"anchor": "StretchTop", "fit": "Height"},
                                              "Column": {"align": "Top"}, "children": {)" +
         rows + "}}}}");
    // Six rows of 50 fill the 300 of the viewport; part of one more at each edge may show as the list moves.
    const auto drawnRows = [&] { return (Draw().pieces().size() - 1) / 2; };
    EXPECT_LE(drawnRows(), 8u);
    EXPECT_GE(drawnRows(), 6u);

    auto& list = *FindWidget("List").Get<ScrollView>();
    // The content is 200 * 50 = 10000 high and can move by 9700, so half way is 4850. Row 100
    // begins at 5000, 150 below the viewport's top edge at 510.
    list.setNormalizedPosition({0.0f, 0.5f});
    world.Step();
    EXPECT_LE(drawnRows(), 8u) << "half way down too";
    EXPECT_GE(drawnRows(), 6u);
    const auto corners = WidgetAt("Row100").worldCorners();
    EXPECT_GT(corners[2].y, 210.0f) << "the middle row is in view";
    EXPECT_LT(corners[0].y, 510.0f);
}

TEST_F(LayoutTest, ListsInsideListsDrawWhatScrollsIntoViewAndCulledRowsAreNeverHit) {
    // Each row and cell draws in a colour of its own: red counts the rows from 1, blue the cells of the inner strip.
    std::string rows;
    for (int index = 0; index < 40; ++index) {
        if (index) rows += ",";
        rows += fmt::format(R"("Row{}": {{"Widget": {{"size": [0, 50]}}, "Image": {{"color": "#{:02x}0000"}})", index,
                            index + 1);
        // A single row holds the inner strip, so whether its cells are drawn depends on both
        // lists.
        if (index == 20) {
            std::string cells;
            for (int cell = 0; cell < 30; ++cell) {
                if (cell) cells += ",";
                cells +=
                    fmt::format(R"("Cell{}": {{"Widget": {{"size": [60, 0]}}, "Image": {{"color": "#0000{:02x}"}}}})",
                                cell, cell + 1);
            }
            rows += R"(, "children": {"Strip": {"Widget": {"anchor": "Stretch"}, "Mask": {},
                                                "ScrollView": {"content": "Cells", "horizontal": true, "vertical": false},
                                                "children": {"Cells": {"Widget": {"anchor": "StretchLeft", "fit": "Width"},
                                                                       "Row": {"align": "Left"}, "children": {)" +
                    cells + "}}}}}";
        }
        rows += "}";
    }
    Show(R"("List": {"Widget": {"size": [400, 300]}, "Mask": {}, "ScrollView": {"content": "Content"},
                     "children": {"Content": {"Widget": {"anchor": "StretchTop", "fit": "Height"},
                                              "Column": {"align": "Top"}, "children": {)" +
         rows + "}}}}");
    struct Drawn {
        std::set<int> rows, cells;
    };
    const auto drawn = [&] {
        Drawn seen;
        for (const CanvasVertex& vertex : Draw().vertices()) {
            // Rows have no blue and cells no red, so the channels can be read apart. The colours
            // count from 1 because 0 means that the channel is not in use, hence the 1 taken off
            // here.
            if (vertex.color.r) seen.rows.insert(vertex.color.r - 1);
            if (vertex.color.b) seen.cells.insert(vertex.color.b - 1);
        }
        return seen;
    };
    // What overlaps the viewport, found from where things are rather than from what was drawn.
    const auto showing = [&](std::string_view viewport, std::string_view prefix, int count, int axis) {
        const auto view = WidgetAt(viewport).worldCorners();
        std::set<int> shown;
        for (int index = 0; index < count; ++index) {
            const auto corners = WidgetAt(fmt::format("{}{}", prefix, index)).worldCorners();
            if (corners[2][axis] > view[0][axis] && corners[0][axis] < view[2][axis]) shown.insert(index);
        }
        return shown;
    };
    auto& list = *FindWidget("List").Get<ScrollView>();
    auto& strip = *FindWidget("Strip").Get<ScrollView>();
    const Vec2 middle = ScreenPoint(FindWidget("List"));

    list.setNormalizedPosition({0.0f, 0.437f});  // Row 20 lies about the middle, cut by neither edge.
    world.Step();
    Drawn seen = drawn();
    EXPECT_EQ(seen.rows, showing("List", "Row", 40, 1));
    EXPECT_TRUE(seen.rows.contains(20));
    EXPECT_EQ(seen.cells, showing("Strip", "Cell", 30, 0)) << "the strip draws only the cells in its own viewport";
    EXPECT_LE(seen.cells.size(), 8u);

    // The 30 cells of 60 are 1800 wide and can move by 1400 in the viewport of 400. At 0.61 they
    // have moved by 854, so cells 14 to 20 show and cell 0 is long gone.
    strip.setNormalizedPosition({0.61f, 0.0f});
    world.Step();
    seen = drawn();
    EXPECT_EQ(seen.cells, showing("Strip", "Cell", 30, 0)) << "the cells scrolled into view are drawn";
    EXPECT_FALSE(seen.cells.contains(0));

    // The content can move by 2000 - 300 = 1700 and is 0.005 of that, or 8.5, from its top. The
    // middle of the viewport is then 158.5 down the content, in row 3, which spans 150 to 200. A
    // point 175 lower is at 333.5, in row 6, but 25 below the viewport's edge.
    list.setNormalizedPosition({0.0f, 0.995f});
    world.Step();
    seen = drawn();
    EXPECT_EQ(seen.rows, showing("List", "Row", 40, 1)) << "back near the top";
    EXPECT_TRUE(seen.cells.empty()) << "the strip has scrolled out of view with its row";

    // The rows that are not drawn cannot be pressed either: beyond the viewport's edge there is nothing to hit.
    EXPECT_EQ(Canvas::HitTest(middle), &FindWidget("Row3"));
    EXPECT_EQ(Canvas::HitTest(middle - Vec2(0.0f, 175.0f)), nullptr) << "row 6 lies there, outside the viewport";
}

}  // namespace
}  // namespace engine
