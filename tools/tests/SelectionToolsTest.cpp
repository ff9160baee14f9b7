// The selection tools of the painter on a scene: rectangle and ellipse drags, free-draw and
// curve shapes, line clicks, the selection move tool and the selection transform tool. Each
// change is one undo pair of the selection area.

#include "geometry/AffineMatrix.h"
#include "geometry/PathHandles.h"
#include "model/Comandmanger.h"
#include "tools/SelectAreaTool.h"
#include "tools/SelectionMoveTool.h"
#include "tools/ToolGroups.h"
#include "tools/ToolManager.h"
#include "tools/ToolServices.h"
#include "tools/tests/PainterToolTestSupport.h"
#include "tools/MenuItemList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <memory>

namespace {

class SelectionToolsTest : public PainterToolTest {};

// A rectangle and an ellipse tool, for the cases they share.
std::vector<std::unique_ptr<CSelectAreaTool>> ShapeTools()
{
    std::vector<std::unique_ptr<CSelectAreaTool>> tools;
    tools.push_back(std::make_unique<CRectSelectTool>());
    tools.push_back(std::make_unique<CElipseSelectTool>());
    return tools;
}

// The share of the pixels within `band` of the rectangle's edge that differ between two paints.
double ChangedNearEdge(const PresentedCanvas& a, const PresentedCanvas& b, const RECT& r, int band)
{
    int changed = 0, counted = 0;
    for (int y = r.top - band; y <= r.bottom + band; ++y)
        for (int x = r.left - band; x <= r.right + band; ++x) {
            const bool inner = x > r.left + band && x < r.right - band && y > r.top + band && y < r.bottom - band;
            if (inner) continue;
            ++counted;
            if (a.At(x, y) != b.At(x, y)) ++changed;
        }
    return counted ? static_cast<double>(changed) / counted : 0.0;
}

}  // namespace

TEST_F(SelectionToolsTest, AClickOutsideRemovesTheSelectionAndOneUndoBringsItBack)
{
    for (auto& tool : ShapeTools()) {
        SCOPED_TRACE(tool->GetName());
        GetComandManager().Clear();
        SelectRect(RECT{10, 10, 50, 50});
        PostDrag({});
        Press(*tool, 100, 80);
        EXPECT_TRUE(Area().GetPolygons().empty());
        EXPECT_FALSE(Selected(20, 20));
        EXPECT_EQ(Records(), 2);
        EXPECT_EQ(CSelectionArea::GetAnimate(), 1);
        ASSERT_TRUE(GetComandManager().Undo());
        EXPECT_TRUE(Selected(20, 20));
        EXPECT_FALSE(GetComandManager().CanUndo());
    }
}

TEST_F(SelectionToolsTest, ADragStartingInsideMovesTheSelectionShowingItsBoundsBeforeEachStep)
{
    for (auto& tool : ShapeTools()) {
        SCOPED_TRACE(tool->GetName());
        m_status.clear();
        SelectRect(RECT{10, 10, 50, 50});
        PostDrag({{35, 30}, {40, 30}});
        Press(*tool, 30, 30);
        // The bounds are those of the rectangle widened by 2, before each of the two steps.
        ASSERT_EQ(m_status.size(), 2u);
        EXPECT_EQ(m_status[0], "Lefttop:(8,8),Size(44,44)");
        EXPECT_EQ(m_status[1], "Lefttop:(13,8),Size(44,44)");
        EXPECT_TRUE(Selected(55, 20));
        EXPECT_FALSE(Selected(15, 20));
        EXPECT_EQ(tool->IsMoving(), 0);
    }
}

TEST_F(SelectionToolsTest, AShiftDragStartingInsideDrawsANewShapeJoinedToTheSelection)
{
    for (auto& tool : ShapeTools()) {
        SCOPED_TRACE(tool->GetName());
        SelectRect(RECT{10, 10, 50, 50});
        Shift(true);
        PostDrag({{60, 50}, {90, 90}}, MK_LBUTTON | MK_SHIFT);
        Press(*tool, 30, 30);
        Shift(false);
        EXPECT_TRUE(Selected(15, 15));
        EXPECT_TRUE(Selected(60, 60));
        EXPECT_FALSE(Selected(80, 20));
        // The old rectangle did not move.
        EXPECT_FALSE(Selected(5, 15));
    }
}

TEST_F(SelectionToolsTest, DragsInAllFourDirectionsGiveTheSameShape)
{
    for (auto& tool : ShapeTools()) {
        SCOPED_TRACE(tool->GetName());
        std::vector<RECT> bounds;
        const POINT corner{100, 60};
        for (const POINT d : {POINT{40, 30}, POINT{-40, 30}, POINT{40, -30}, POINT{-40, -30}}) {
            Area().Clear();
            const POINT start{corner.x - (d.x < 0 ? d.x : 0), corner.y - (d.y < 0 ? d.y : 0)};
            PostDrag({{start.x + d.x / 2, start.y + d.y / 2}, {start.x + d.x, start.y + d.y}});
            Press(*tool, start.x, start.y);
            bounds.push_back(Area().GetBoundsRect());
            EXPECT_TRUE(Selected(120, 75));
        }
        for (const RECT& b : bounds) {
            EXPECT_EQ(b.left, bounds[0].left);
            EXPECT_EQ(b.top, bounds[0].top);
            EXPECT_EQ(b.right, bounds[0].right);
            EXPECT_EQ(b.bottom, bounds[0].bottom);
        }
    }
}

TEST_F(SelectionToolsTest, TheCursorIs219OverTheSelectionAndWhileDraggingAnd218Elsewhere)
{
    CRectSelectTool tool;
    SelectRect(RECT{10, 10, 50, 50});
    HCURSOR inside = AfxLoadProgramCursor(kSelectionInsideCursor);
    HCURSOR outside = AfxLoadProgramCursor(kSelectionOutsideCursor);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(inside, outside);
    CPoint in(20, 20), out(100, 80);
    tool.OnSetCursor(&m_canvas, &in);
    EXPECT_EQ(::GetCursor(), inside);
    tool.OnSetCursor(&m_canvas, &out);
    EXPECT_EQ(::GetCursor(), outside);
    // While the selection is dragged the cursor stays, wherever the pointer is.
    HCURSOR during = nullptr;
    Post(WM_MOUSEMOVE, 150, 90, MK_LBUTTON);
    PostCallToUiThread([&] {
        CPoint far(190, 95);
        tool.OnSetCursor(&m_canvas, &far);
        during = ::GetCursor();
    });
    Post(WM_LBUTTONUP, 150, 90);
    Press(tool, 20, 20);
    EXPECT_EQ(during, inside);
}

TEST_F(SelectionToolsTest, FreeDrawAndCurveWithShiftInsideDrawANewShapeJoinedToTheKeptSelection)
{
    // Free draw: a triangle drawn from a press inside the selection.
    {
        CFreeSelectTool tool;
        SelectRect(RECT{10, 10, 50, 50});
        Shift(true);
        PostDrag({{120, 30}, {120, 90}, {30, 90}}, MK_LBUTTON | MK_SHIFT);
        Press(tool, 30, 30);
        Shift(false);
        EXPECT_TRUE(Selected(15, 15));
        EXPECT_TRUE(Selected(100, 70));
        EXPECT_FALSE(Selected(130, 20));
        EXPECT_EQ(Records(), 2);
    }
    // Curve: nodes placed by posted clicks, a double click ends the shape.
    {
        GetComandManager().Clear();
        CCurveSelectTool tool;
        SelectRect(RECT{10, 10, 50, 50});
        Shift(true);
        Post(WM_LBUTTONUP, 30, 30, MK_SHIFT);
        for (const POINT p : {POINT{150, 30}, POINT{150, 90}, POINT{60, 90}}) {
            Post(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON | MK_SHIFT);
            Post(WM_LBUTTONUP, p.x, p.y, MK_SHIFT);
        }
        Post(WM_LBUTTONDBLCLK, 60, 90, MK_LBUTTON | MK_SHIFT);
        Post(WM_LBUTTONUP, 60, 90, MK_SHIFT);
        Press(tool, 30, 30);
        Shift(false);
        EXPECT_TRUE(Selected(15, 15));
        EXPECT_TRUE(Selected(120, 70));
        EXPECT_FALSE(Selected(160, 20));
        EXPECT_EQ(Records(), 2);
    }
}

TEST_F(SelectionToolsTest, LineClicksSelectOneColumnOrRowOverTheWholeImage)
{
    CPainter* painter = AddPainter(40, 30, [](int, int) { return 0xff808080u; }, 20, 10);
    CVLineSelectTool vertical;
    CHLineSelectTool horizontal;

    // A click at the image's left edge selects the first column.
    Press(vertical, 20, 15);
    ASSERT_EQ(Area().GetPolygons().size(), 1u);
    EXPECT_TRUE(Selected(20, 10));
    EXPECT_TRUE(Selected(20, 39));
    EXPECT_FALSE(Selected(21, 20));
    EXPECT_FALSE(Selected(20, 41));
    EXPECT_EQ(Records(), 2);

    // With Shift a second line joins the first.
    Shift(true);
    Press(horizontal, 40, 25);
    Shift(false);
    EXPECT_TRUE(Selected(20, 30));
    EXPECT_TRUE(Selected(50, 25));
    EXPECT_TRUE(Selected(59, 25));
    EXPECT_FALSE(Selected(50, 26));

    // A click inside the selection followed by a drag moves it.
    PostDrag({{45, 25}, {50, 25}});
    Press(vertical, 20, 20);
    EXPECT_TRUE(Selected(50, 30));
    EXPECT_FALSE(Selected(20, 30));

    // A click outside the image still records its pair; Undo and Redo take one step each.
    GetComandManager().Clear();
    Press(vertical, 150, 90);
    EXPECT_EQ(Records(), 2);
    EXPECT_TRUE(GetComandManager().Undo());
    EXPECT_FALSE(GetComandManager().CanUndo());

    // On a painter rotated by 30 degrees the line turns with it, over the whole image height:
    // its corners are the image's top and bottom at the clicked object-space column.
    Area().Clear();
    CObjectTransform* transform = painter->GetTransform();
    transform->anchor = CFPoint(0.0f, 0.0f);
    transform->angle = 30.0f;
    CAffineMatrix m;
    transform->GetMatrix(m);
    const RECT image = painter->GetImageRect();
    const CFPoint aim = m.MapPointValue(CFPoint(static_cast<float>(image.left) + 10.5f, 0.0f));
    const POINT press{static_cast<int>(aim.x), static_cast<int>(aim.y)};
    const CFPoint local = transform->MapFPoint(CFPoint(press), true);
    Press(vertical, press.x, press.y);
    ASSERT_EQ(Area().GetPolygons().size(), 1u);
    const CFPointArray& strip = *Area().GetPolygons()[0];
    ASSERT_EQ(strip.GetSize(), 4);
    const CFPoint expected[4] = {
        m.MapPointValue(CFPoint(local.x, static_cast<float>(image.top))),
        m.MapPointValue(CFPoint(local.x, static_cast<float>(image.bottom))),
        m.MapPointValue(CFPoint(local.x + 1.0f, static_cast<float>(image.bottom))),
        m.MapPointValue(CFPoint(local.x + 1.0f, static_cast<float>(image.top))),
    };
    // Scene points are kept to whole units without feathering.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(strip[i].x, expected[i].x, 1.0f) << i;
        EXPECT_NEAR(strip[i].y, expected[i].y, 1.0f) << i;
    }
    EXPECT_NEAR(std::fabs(expected[1].x - expected[0].x), 15.0f, 0.01f);
}

TEST_F(SelectionToolsTest, TheMoveToolDragsTheSelectedPixelsAsOneUndoStep)
{
    const auto grey = [](int, int) { return 0xff808080u; };
    struct Case {
        bool shift;
        DWORD sourceAlpha;
    };
    for (const Case c : {Case{false, 0u}, Case{true, 0xffu}}) {
        SCOPED_TRACE(c.shift);
        GetComandManager().Clear();
        CPainter* painter = AddPainter(60, 40, grey);
        Pixel(*painter, 12, 12) = 0xffff0000u;
        SelectRect(RECT{10, 10, 20, 20});
        const std::vector<DWORD> before = Pixels(*painter);
        CSelectionMoveTool tool;
        Shift(c.shift);
        PostDrag({{25, 15}, {35, 15}});
        Press(tool, 15, 15);
        Shift(false);
        painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
        ASSERT_NE(painter, nullptr);
        // The lifted pixels float 20 to the right until the tool is left.
        ASSERT_NE(painter->GetLayerImage(), nullptr);
        EXPECT_EQ(Records(), 2);
        EXPECT_TRUE(Selected(35, 15));
        // Dragged again, the same layer goes on.
        PostDrag({{36, 15}});
        Press(tool, 35, 15);
        tool.Deactivate();
        EXPECT_EQ(painter->GetLayerImage(), nullptr);
        // The layer is laid through the selection mask, whose coverage may round a step below 255.
        const DWORD moved = Pixel(*painter, 33, 12);
        EXPECT_GE((moved >> 16) & 0xffu, 0xf0u) << std::hex << moved;
        EXPECT_LE(moved & 0xffu, 0x10u) << std::hex << moved;
        EXPECT_EQ(Pixel(*painter, 15, 15) >> 24, c.sourceAlpha);
        // Each drag is one step: two Undo bring the pixels back.
        GetComandManager().Undo();
        GetComandManager().Undo();
        painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
        ASSERT_NE(painter, nullptr);
        painter->FreeLayers();
        EXPECT_TRUE(Pixels(*painter) == before);
        GetScene().DeleteObjectAt(GetScene().IndexOfObject(painter));
    }
}

TEST_F(SelectionToolsTest, APressOfTheMoveToolOutsideTheSelectionChangesNoPixelAndRecordsNothing)
{
    CPainter* painter = AddPainter(60, 40, [](int x, int) { return 0xff000000u | static_cast<DWORD>(x); });
    SelectRect(RECT{10, 10, 20, 20});
    const std::vector<DWORD> before = Pixels(*painter);
    CSelectionMoveTool tool;
    PostDrag({{50, 35}});
    Press(tool, 40, 30);
    painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    painter->FreeLayers();
    EXPECT_TRUE(Pixels(*painter) == before);
    EXPECT_EQ(Records(), 0);
    EXPECT_TRUE(Selected(15, 15));

    // Without a painter the status bar says so and nothing is recorded.
    GetScene().DeleteObjectAt(GetScene().IndexOfObject(painter));
    GetComandManager().Clear();
    PostDrag({});
    Press(tool, 40, 30);
    EXPECT_EQ(GetStatusText(), "There is not selected painter object!");
    EXPECT_EQ(Records(), 0);
}

TEST_F(SelectionToolsTest, TheTransformToolRotatesTheOutlinesInItsBoxAsOneUndoStep)
{
    CTotalFormTool tool;
    SelectRect(RECT{40, 40, 100, 80});
    tool.Activate();
    EXPECT_EQ(Area().AreHandlesShown(), 1);

    // A press that misses the box changes nothing.
    Press(tool, 290, 240);
    EXPECT_EQ(Records(), 0);

    // The rotation handle, dragged a quarter turn about the box centre (70, 60) in two steps,
    // ended by a right press that keeps the change.
    CFPoint handles[5];
    Area().GetHandles().GetHandlePoints(handles, 1);
    const POINT rotate{static_cast<int>(handles[4].x), static_cast<int>(handles[4].y)};
    const int dx = rotate.x - 70, dy = rotate.y - 60;
    m_status.clear();
    Post(WM_MOUSEMOVE, 70 + (dx - dy) * 7 / 10, 60 + (dx + dy) * 7 / 10, MK_LBUTTON);
    Post(WM_MOUSEMOVE, 70 - dy, 60 + dx, MK_LBUTTON);
    Post(WM_RBUTTONDOWN, 70 - dy, 60 + dx, MK_LBUTTON | MK_RBUTTON);
    Press(tool, rotate.x, rotate.y);
    EXPECT_EQ(Records(), 2);
    // 60 x 40 turned upright: 40 wide, 60 high, about the same centre.
    const RECT b = Area().GetBoundsRect();
    EXPECT_NEAR(b.right - b.left, 44, 2);
    EXPECT_NEAR(b.bottom - b.top, 64, 2);
    ASSERT_FALSE(m_status.empty());
    char expected[96];
    std::snprintf(expected, sizeof(expected), "Lefttop:(%d,%d),Size(%d,%d)", static_cast<int>(b.left),
                  static_cast<int>(b.top), static_cast<int>(b.right - b.left), static_cast<int>(b.bottom - b.top));
    EXPECT_EQ(m_status.back(), expected);
    EXPECT_TRUE(Selected(70, 35));
    EXPECT_FALSE(Selected(45, 60));

    // One Undo puts the outlines back as they were before the drag.
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_TRUE(Selected(45, 60));
    EXPECT_FALSE(Selected(70, 35));

    tool.Deactivate();
    EXPECT_EQ(Area().AreHandlesShown(), 0);
}

TEST_F(SelectionToolsTest, ThePaletteHoldsTheSelectionToolsInGroupOrder)
{
    CSelectionAreaToolGroup group;
    ASSERT_EQ(group.GetSubToolCount(), 6);
    const int ids[] = {312, 317, kFreeDrawSelectionToolId, 319, 1808, 1809};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(group.GetSubTool(i)->GetId(), ids[i]);
        EXPECT_NE(dynamic_cast<CSelectAreaTool*>(group.GetSubTool(i)), nullptr);
    }
    // The sub-tools offer the seven selection-area entries.
    CMenuItemList items;
    group.GetSubTool(2)->GetMenuItems(&items);
    EXPECT_EQ(items.GetSize(), 7);
}

// The marching outline and the transform box are drawn over the painter on the canvas, also while
// a button is held down with the move tool current but no drag of its own under way.
TEST_F(SelectionToolsTest, TheCanvasShowsTheOutlineAndTheBoxUnlessTheMoveToolDrags)
{
    InstallToolServices();
    AddPainter(320, 240, [](int, int) { return 0xff808080u; });
    CToolManager& manager = GetScene().GetToolManager();
    manager.AddTool(std::make_unique<CSelectionMoveTool>());
    manager.AddTool(std::make_unique<CTotalFormTool>());
    manager.SetCurrentIndex(0);
    const PresentedCanvas plain = PaintCanvas();
    ASSERT_EQ(plain.width, 400);

    const RECT selected{60, 40, 160, 120};
    SelectRect(selected);
    const PresentedCanvas outlined = PaintCanvas();
    // Black and white dashes over grey: the one-pixel line changes a third of a three-pixel
    // band along the edge, and nothing a few pixels off it changes.
    EXPECT_GT(ChangedNearEdge(plain, outlined, selected, 1), 0.25);
    EXPECT_EQ(ChangedNearEdge(plain, outlined, RECT{64, 44, 156, 116}, 0), 0.0);
    EXPECT_EQ(ChangedNearEdge(plain, outlined, RECT{54, 34, 166, 126}, 0), 0.0);

    // The move tool current and the button held down, but no drag of the tool's (a click on a
    // thumbnail of the frame strip redraws the canvas before its release): the outline shows.
    SetKeyStateOverride(VK_LBUTTON, true);
    EXPECT_GT(ChangedNearEdge(plain, PaintCanvas(), selected, 1), 0.25);
    SetKeyStateOverride(VK_LBUTTON, false);

    // The transform tool current: its box's rotation handle shows off the outline, and goes
    // with the tool.
    manager.SetCurrentIndex(1);
    CFPoint handles[5];
    Area().GetHandles().GetHandlePoints(handles, 1);
    const int hx = static_cast<int>(std::lround(handles[4].x)), hy = static_cast<int>(std::lround(handles[4].y));
    ASSERT_GT(hx, selected.right + 6);
    const RECT rotation{hx - 2, hy - 2, hx + 2, hy + 2};
    EXPECT_GT(ChangedNearEdge(outlined, PaintCanvas(), rotation, 2), 0.15);
    manager.SetCurrentIndex(0);
    EXPECT_EQ(ChangedNearEdge(outlined, PaintCanvas(), rotation, 2), 0.0);

    manager.SetCurrentIndex(-1);
    RemoveToolServices();
}
