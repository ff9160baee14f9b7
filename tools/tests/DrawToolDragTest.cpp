#include "geometry/FRect.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "model/Star.h"
#include "platform/Messages.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/FreeHandStroke.h"
#include "tools/ShapeDrag.h"
#include "tools/StarGeometry.h"
#include "tools/ZoomSteps.h"
#include "geometry/StatusZoom.h"
#include "geometry/AffineMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Bounds {
    float left, top, right, bottom;
};

// The object's outline in scene coordinates (position plus outline, no rotation in these tests).
Bounds SceneBounds(CGraphObj* object)
{
    const CFRect b = object->GetOutline()->GetFloatBounds();
    const CFPoint p = object->TransformField().position;
    return {b.left + p.x, b.top + p.y, b.right + p.x, b.bottom + p.y};
}

class DragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "canvas", WS_POPUP, 0, 0, 600, 400, nullptr, 0));
        SetCanvasWnd(&m_canvas);
        CViewTransform& view = GetViewTransform();
        view.SetZoom(1.0f);
        view.SetOrigin(CFPoint(0.0f, 0.0f));
        view.SetOffset(CFPoint(0.0f, 0.0f));
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        ResetMessageQueue();
    }
    void TearDown() override
    {
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        SetCanvasWnd(nullptr);
        m_canvas.DestroyWindow();
        ResetMessageQueue();
    }
    void Post(UINT message, WPARAM flags, int x, int y)
    {
        ::PostMessage(m_canvas.m_hWnd, message, flags, MAKELPARAM(x, y));
    }
    // Moves with the button down through the points, then the release at the last one.
    void Drag(const std::vector<POINT>& points, WPARAM keys = 0)
    {
        for (const POINT& p : points) Post(WM_MOUSEMOVE, MK_LBUTTON | keys, p.x, p.y);
        Post(WM_LBUTTONUP, keys, points.back().x, points.back().y);
    }
    CGraphObj* Rectangle(POINT from, POINT to, int shape = 0, int k = 8, WPARAM keys = 0)
    {
        Drag({to}, keys);
        return CreateShapeByDrag(static_cast<UINT>(keys), from, shape, "Curver", "", k);
    }

    CTestFolder m_folder;
    CWnd m_canvas;
};

}  // namespace

TEST_F(DragTest, RectangleDrags)
{
    // Shift keeps a square of the mean side.
    CGraphObj* square = Rectangle({10, 10}, {40, 20}, 0, 8, MK_SHIFT);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetTypeName(), "Curver");
    Bounds b = SceneBounds(square);
    EXPECT_FLOAT_EQ(b.left, 10.0f);
    EXPECT_FLOAT_EQ(b.top, 10.0f);
    EXPECT_FLOAT_EQ(b.right - b.left, 20.0f);
    EXPECT_FLOAT_EQ(b.bottom - b.top, 20.0f);
    EXPECT_TRUE(square->IsSelected());

    // The rounded rectangle's corner: half the shorter side below the radius, else the radius.
    const struct {
        POINT to;
        float corner;
    } rounded[] = {{{110, 140}, 5.0f}, {{200, 200}, 8.0f}};
    for (const auto& c : rounded) {
        CGraphObj* shape = Rectangle({100, 100}, c.to, 6, 8);
        ASSERT_NE(shape, nullptr);
        const CShapeOutline& outline = shape->GetOutline()->GetOutline(0);
        const float left = shape->GetOutline()->GetFloatBounds().left;
        EXPECT_FLOAT_EQ((*outline.nodes)[0].point.x - left, c.corner);
    }

    // The right button ends the drag at the last mouse position.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 50, 60);
    Post(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 90, 90);
    CGraphObj* ended = CreateShapeByDrag(0, POINT{20, 30}, 0, "Curver", "", 8);
    ASSERT_NE(ended, nullptr);
    b = SceneBounds(ended);
    EXPECT_FLOAT_EQ(b.right, 50.0f);
    EXPECT_FLOAT_EQ(b.bottom, 60.0f);
    EXPECT_EQ(GetScene().GetObjectCount(), 4);
    // Only the newest object is selected.
    EXPECT_EQ(GetScene().GetCurrentObject(), ended);
    EXPECT_FALSE(square->IsSelected());
}

TEST_F(DragTest, ACreationIsOneUndoStepAndRedoBringsItBack)
{
    CGraphObj* made = Rectangle({10, 10}, {60, 40});
    ASSERT_NE(made, nullptr);
    const Bounds before = SceneBounds(made);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetScene().GetObjectCount(), 0);
    EXPECT_FALSE(GetComandManager().CanUndo());
    ASSERT_TRUE(GetComandManager().Redo());
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    const Bounds after = SceneBounds(GetScene().GetObjectAt(0));
    EXPECT_FLOAT_EQ(after.left, before.left);
    EXPECT_FLOAT_EQ(after.right, before.right);
    EXPECT_FLOAT_EQ(after.bottom, before.bottom);
}

TEST_F(DragTest, ShortDragsAreClicksThatPick)
{
    CGraphObj* first = Rectangle({10, 10}, {60, 60});
    CGraphObj* second = Rectangle({100, 10}, {150, 60});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->IsSelected());
    const int undo = GetComandManager().GetUndoCount();

    const struct {
        const char* name;
        POINT at;
        POINT to;
        WPARAM keys;
        bool firstSelected, secondSelected;
    } clicks[] = {
        {"click on the first", {40, 30}, {41, 31}, 0, true, false},
        {"ctrl adds the second", {130, 25}, {130, 25}, MK_CONTROL, true, true},
        {"empty canvas clears", {300, 300}, {301, 300}, 0, false, false},
        {"click selects the second alone", {130, 25}, {130, 26}, 0, false, true},
    };
    for (const auto& c : clicks) {
        Post(WM_MOUSEMOVE, MK_LBUTTON | c.keys, c.to.x, c.to.y);
        Post(WM_LBUTTONUP, c.keys, c.to.x, c.to.y);
        EXPECT_EQ(CreateShapeByDrag(static_cast<UINT>(c.keys), c.at, 0, "Curver", "", 8), nullptr) << c.name;
        EXPECT_EQ(first->IsSelected() != 0, c.firstSelected) << c.name;
        EXPECT_EQ(second->IsSelected() != 0, c.secondSelected) << c.name;
    }
    EXPECT_EQ(GetScene().GetObjectCount(), 2);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo);

    // The ellipse takes anything under 2 pixels for a click.
    Drag({{41, 30}});
    EXPECT_EQ(CreateEllipseByDrag(0, POINT{40, 30}, 0.0f, 360.0f, 1, 0), nullptr);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
}

TEST_F(DragTest, EllipsesFillTheBandEitherWayAndCirclesTakeTheMeanSide)
{
    Drag({{60, 50}});
    CGraphObj* forward = CreateEllipseByDrag(0, POINT{20, 30}, 0.0f, 360.0f, 1, 0);
    Drag({{20, 30}});
    CGraphObj* backward = CreateEllipseByDrag(0, POINT{60, 50}, 0.0f, 360.0f, 1, 0);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    EXPECT_EQ(forward->GetTypeName(), "Elipse");
    const Bounds a = SceneBounds(forward), b = SceneBounds(backward);
    EXPECT_FLOAT_EQ(a.left, b.left);
    EXPECT_FLOAT_EQ(a.top, b.top);
    EXPECT_FLOAT_EQ(a.right, b.right);
    EXPECT_FLOAT_EQ(a.bottom, b.bottom);
    EXPECT_NEAR(a.right - a.left, 40.0f, 0.5f);
    EXPECT_NEAR(a.bottom - a.top, 20.0f, 0.5f);

    // Shift, or the circle box, makes a circle.
    for (const auto& [keys, circle] : {std::pair<WPARAM, int>{MK_SHIFT, 0}, {0, 1}}) {
        Drag({{100, 60}}, keys);
        auto* round = dynamic_cast<CEllipse*>(CreateEllipseByDrag(static_cast<UINT>(keys), POINT{10, 10}, 0.0f, 360.0f, 1, circle));
        ASSERT_NE(round, nullptr);
        const Bounds r = SceneBounds(round);
        EXPECT_NEAR(r.right - r.left, r.bottom - r.top, 0.5f) << circle;
    }
}

TEST_F(DragTest, StarsInTwoDrags)
{
    StarSettings settings;
    settings.edgeCount = 5;
    // The first drag spans the outer circle; the second (after a release) sets the inner radius.
    Drag({{150, 100}, {200, 100}});
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 150, 130);
    Drag({{150, 120}});
    auto* star = dynamic_cast<CStar*>(CreateStarByDrag(0, POINT{100, 100}, settings));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetTypeName(), "star");
    EXPECT_FLOAT_EQ(star->radius, 50.0f);
    // The outer points lie 50 from (150, 100), the inner ones 20.
    const CFPoint position = star->TransformField().position;
    const CShapeOutline& outline = star->GetOutline()->GetOutline(0);
    for (int i = 0; i < outline.GetCount(); ++i) {
        const CFPoint p = (*outline.nodes)[i].point;
        EXPECT_NEAR(std::hypot(p.x + position.x - 150.0f, p.y + position.y - 100.0f), i % 2 ? 50.0f : 20.0f, 0.5f) << i;
    }
    // r = 20 from the centre; the ratio rebuilds that inner radius.
    const float ratio = 20.0f / (50.0f * std::cos(std::numbers::pi_v<float> / 5.0f));
    EXPECT_NEAR(settings.ratio, ratio, 1e-4f);
    EXPECT_NEAR(star->ratio, ratio, 1e-4f);
    EXPECT_FLOAT_EQ(settings.direction, 90.0f);
    EXPECT_EQ(star->GetOutline()->GetOutline(0).GetCount(), 10);

    // The next star previews with that ratio: its first move puts the inner nodes there.
    settings.edgeCount = 7;
    Drag({{300, 100}, {300, 100}});
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 250, 100);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 250, 100);  // exactly onto the centre
    Post(WM_LBUTTONUP, 0, 250, 100);
    std::vector<float> innerRadii;
    auto shown = [](void* context) {
        const CPathNode& inner = GetStarDragPath()->GetNode(0);
        static_cast<std::vector<float>*>(context)->push_back(std::hypot(inner.point.x - 250.0f, inner.point.y - 100.0f));
    };
    const float previewRatio = settings.ratio;
    auto* second = dynamic_cast<CStar*>(CreateStarByDrag(0, POINT{200, 100}, settings, shown, &innerRadii));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetOutline()->GetOutline(0).GetCount(), 14);
    ASSERT_EQ(innerRadii.size(), 3u);
    EXPECT_NEAR(innerRadii[1], 50.0f * std::cos(std::numbers::pi_v<float> / 7.0f) * previewRatio, 1e-3f);
    // On the centre the star keeps the direction of the first drag, and its path stays finite.
    EXPECT_FLOAT_EQ(settings.direction, 0.0f);
    for (const CPathNode& node : *second->GetOutline()->GetOutline(0).nodes) {
        EXPECT_TRUE(std::isfinite(node.point.x));
        EXPECT_TRUE(std::isfinite(node.point.y));
    }

    // A drag under 3 pixels of radius is a click: it selects the star under the point.
    Drag({{167, 100}});
    EXPECT_EQ(CreateStarByDrag(0, POINT{165, 100}, settings), nullptr);
    EXPECT_TRUE(star->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(GetScene().GetObjectCount(), 2);
}

TEST_F(DragTest, FreeHandStrokes)
{
    const std::vector<POINT> stroke = {{20, 20}, {30, 25}, {40, 35}, {50, 50}, {60, 70}, {70, 75}};
    // An open line and a closed shape.
    for (int closed : {0, 1}) {
        Drag(stroke);
        auto* curve = dynamic_cast<CCurver*>(CreateFreeHandByDrag(POINT{10, 10}, closed, 3, nullptr));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetOutlineMode(), closed);
        EXPECT_EQ(curve->GetStrokeWidth(), 3);
        EXPECT_EQ(GetScene().GetCurrentObject(), curve);
        EXPECT_EQ(GetScene().CountSelectedInFrame(), 1);
    }
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
    GetScene().GetObjectAt(0)->SetSelected(1);

    // Too few samples, or moves with the button up, make nothing and keep the selection.
    Drag({{20, 20}, {30, 30}});
    EXPECT_EQ(CreateFreeHandByDrag(POINT{10, 10}, 0, 1, nullptr), nullptr);
    for (const POINT& p : stroke) Post(WM_MOUSEMOVE, 0, p.x, p.y);
    Post(WM_LBUTTONUP, 0, 80, 80);
    EXPECT_EQ(CreateFreeHandByDrag(POINT{10, 10}, 1, 1, nullptr), nullptr);
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_TRUE(GetScene().GetObjectAt(0)->IsSelected());

    // A release over another window of the program still ends the stroke.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0));
    for (const POINT& p : stroke) Post(WM_MOUSEMOVE, MK_LBUTTON, p.x, p.y);
    ::PostMessage(other.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_NE(CreateFreeHandByDrag(POINT{10, 10}, 1, 1, nullptr), nullptr);
    other.DestroyWindow();
}

TEST_F(DragTest, BandZoomAndPan)
{
    GetScene().SetCanvasSize(400, 300);
    CViewTransform& view = GetViewTransform();
    view.SetOrigin(CFPoint(200.0f, 150.0f));
    RECT client{};
    m_canvas.GetClientRect(&client);
    ASSERT_EQ(client.right, 600);
    ASSERT_EQ(client.bottom, 400);

    // A 100 x 50 band: (600 + 400) / (100 + 50), and its corner goes to the window's corner.
    Drag({{120, 80}});
    ZoomInAt(0, POINT{20, 30});
    EXPECT_NEAR(view.GetZoom(), 1000.0f / 150.0f, 1e-4f);
    EXPECT_EQ(FormatCanvasZoom(view.GetZoom()), "Canvas Zoom ( 667% )");
    CAffineMatrix m;
    view.GetMatrix(m);
    const CFPoint corner = m.MapPointValue(CFPoint(20.0f, 30.0f));
    EXPECT_NEAR(corner.x, 0.0f, 7.0f);
    EXPECT_NEAR(corner.y, 0.0f, 7.0f);
    EXPECT_FLOAT_EQ(view.GetOrigin().x, 200.0f);

    // A click zooms one step; Ctrl one step out.
    view.SetZoom(1.0f);
    Drag({{20, 30}});
    ZoomInAt(0, POINT{20, 30});
    EXPECT_FLOAT_EQ(view.GetZoom(), 2.0f);
    ZoomInAt(MK_CONTROL, POINT{20, 30});
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.0f);

    // The whole canvas fits: nothing to pan.
    view.SetOffset(CFPoint(100.0f, 50.0f));
    EXPECT_FALSE(CanPanCanvas());
    Drag({{60, 70}});
    PanCanvasByDrag(POINT{10, 10});
    EXPECT_FLOAT_EQ(view.GetOffset().x, 100.0f);
    EXPECT_EQ(GetQueuedMessageCount(), 2);
    ResetMessageQueue();

    // Larger than the window: the offset follows the mouse; a right press ends the pan and keeps it.
    view.SetZoom(2.0f);
    ASSERT_TRUE(CanPanCanvas());
    Post(WM_MOUSEMOVE, MK_LBUTTON, 30, 25);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 40, 45);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, 0, 0);
    PanCanvasByDrag(POINT{10, 10});
    EXPECT_FLOAT_EQ(view.GetOffset().x, 130.0f);
    EXPECT_FLOAT_EQ(view.GetOffset().y, 85.0f);
    EXPECT_EQ(GetCapture(), nullptr);

    // The pen's barrel button: one message, then the pen's movement since the press.
    POINT screen{30, 25};
    m_canvas.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    Post(WM_MOUSEMOVE, 0, 30, 25);
    PanCanvasByPen(POINT{10, 10});
    EXPECT_FLOAT_EQ(view.GetOffset().x, 150.0f);
    EXPECT_FLOAT_EQ(view.GetOffset().y, 100.0f);
    EXPECT_EQ(GetCapture(), nullptr);
}
