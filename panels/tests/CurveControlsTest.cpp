// The curve, graph table and light controls, driven with posted mouse and key messages: what
// each press, drag and key does to the curve, the table or the lights, and what the owner hears.

#include "ControlTestSupport.h"

#include "geometry/CurveModel.h"
#include "panels/CurverCtrl.h"
#include "panels/GraphTableCtrl.h"
#include "panels/LightCtrl.h"
#include "panels/TLCurverCtrl.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"

#include <algorithm>

namespace {

// The dialog has no controls of its own; each test creates the one it needs as a child of it.
const char* kScript = R"(
9311 DIALOG 0, 0, 400, 300
STYLE WS_POPUP | WS_CAPTION
CAPTION "Curves"
FONT 8, "Verdana"
BEGIN
END
)";

// Shared by the control of every test, since Changes and Notes pick out the parent's records by
// this id.
constexpr int kCurveId = 700;

class CurveControlsTest : public ControlTest {
protected:
    // The base class must go first, as it registers the common classes and empties the queue. The
    // script has to be loaded before Create can find template 9311, and the pump clears the
    // messages of showing the dialog before a test posts its own.
    void SetUp() override
    {
        ControlTest::SetUp();
        CGraphTableCtrl::RegisterClass(nullptr);
        LoadScript(kScript);
        ASSERT_TRUE(m_parent.Create(9311));
        m_parent.ShowWindow(SW_SHOW);
        Pump();
    }
    // The controls are locals of the test body and are gone by now. The parent is destroyed before
    // the base class empties the queue, so nothing it posted reaches the next test.
    void TearDown() override
    {
        m_parent.DestroyWindow();
        ControlTest::TearDown();
    }
    // Counts the notifications of one code that the parent recorded. It runs over the whole test,
    // so later expectations include the earlier ones.
    int Changes(UINT code = CVN_CHANGED) const
    {
        const auto notes = m_parent.Notes(kCurveId);
        return static_cast<int>(std::count(notes.begin(), notes.end(), code));
    }
    // Press, moves and release as the mouse sends them.
    void Drag(CWnd* wnd, POINT from, std::initializer_list<POINT> moves)
    {
        // Everything is posted first and pumped once at the end. The release falls on the last
        // move's point, so it brings no new position.
        PostMouse(wnd, WM_LBUTTONDOWN, from.x, from.y);
        POINT last = from;
        for (const POINT& p : moves) {
            PostMouse(wnd, WM_MOUSEMOVE, p.x, p.y);
            last = p;
        }
        PostMouse(wnd, WM_LBUTTONUP, last.x, last.y);
        Pump();
    }
    CRecorderDialog m_parent{9311};
};

// A curve in 0..255 on both axes.
CSplineCurve Curve(std::initializer_list<CFPoint> points)
{
    CSplineCurve c;
    const std::vector<CFPoint> p(points);
    c.SetPoints(p.data(), static_cast<int>(p.size()));
    c.SetRangeValues(0, 255, 0, 255);
    return c;
}

// The control's picture, drawn into a bitmap for reading pixels.
struct Picture {
    // The destructor puts the old bitmap back before the members are destroyed, because a bitmap
    // should not be deleted while it is selected into a DC.
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    Picture(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Picture() { dc.SelectObject(old); }
    // Drops the top byte so that only the colour is compared. A COLORREF keeps red in its lowest
    // byte, so 0x0000FF is red.
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
};

}  // namespace

// ---- curve control ----------------------------------------------------------------------------

// A 216 x 226 control: the curve rectangle is (8, 18)-(208, 218), 200 pixels each way, so a
// value v of 0..255 lies at x = 8 + v * 200 / 255 and y = 218 - v * 200 / 255.

TEST_F(CurveControlsTest, AClickOnTheCurveAddsAPointThereAndDragsItOneMoveBehind)
{
    CCurverCtrl curve;
    ASSERT_TRUE(curve.Create(0, CRect(0, 0, 216, 226), &m_parent, kCurveId));
    curve.SetCurve(Curve({{0, 0}, {255, 255}}));
    // Value 0 lies at x = 8 and, because pixel rows count downwards, at y = 218.
    EXPECT_EQ(curve.GetModel().Points()[0], CFPoint(8, 218));

    // At x = 58 the diagonal has risen 50 pixels from 218 to 168. The press at 170 is two pixels
    // off, near enough to add a point, which is then placed on the curve itself.
    PostMouse(&curve, WM_LBUTTONDOWN, 58, 170);
    Pump();
    // A reference to the control's own model, so the checks further down see each change without
    // fetching it again.
    CCurveEditModel& m = curve.GetModel();
    ASSERT_EQ(m.GetPointCount(), 3);
    EXPECT_EQ(m.GetSelected(), 1);
    EXPECT_EQ(m.Points()[1].x, 58.0f);
    EXPECT_NEAR(m.Points()[1].y, 168.0f, 0.01f) << "on the curve, not at the cursor";
    EXPECT_TRUE(curve.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), &curve);
    EXPECT_EQ(Changes(), 0);

    // Each move applies the cursor stored by the event before it. This one moves the point to the
    // press's 170 and stores 140 for the next.
    PostMouse(&curve, WM_MOUSEMOVE, 58, 140);
    Pump();
    EXPECT_EQ(m.Points()[1].y, 170.0f) << "the point takes the stored cursor's y";
    // Applies the stored 140 and stores 120. The release neither moves the point nor notifies, so
    // 120 is never used and the count stays at two, one for each move.
    PostMouse(&curve, WM_MOUSEMOVE, 70, 120);
    PostMouse(&curve, WM_LBUTTONUP, 70, 120);
    Pump();
    EXPECT_EQ(m.Points()[1], CFPoint(58, 140)) << "x never changes";
    EXPECT_EQ(Changes(), 2);
    EXPECT_FALSE(curve.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(CurveControlsTest, DraggedOutTheEndsStayAnInnerPointGoesAndTheOwnerHears)
{
    CCurverCtrl curve;
    ASSERT_TRUE(curve.Create(0, CRect(0, 0, 216, 226), &m_parent, kCurveId));
    curve.SetCurve(Curve({{0, 0}, {127.5f, 127.5f}, {255, 255}}));
    CCurveEditModel& m = curve.GetModel();
    struct Case {
        POINT press, out;
        int countAfter;
    };
    // The cases run on one curve and build on each other. The inner point, 127.5 at pixel (108,
    // 118), comes last because its removal changes the count.
    for (const Case& c : {Case{{8, 218}, {-40, 218}, 3}, Case{{208, 18}, {208, -40}, 3}, Case{{108, 118}, {108, 300}, 2}}) {
        const int before = Changes();
        Drag(&curve, c.press, {c.out});
        EXPECT_EQ(m.GetPointCount(), c.countAfter) << c.press.x;
        EXPECT_EQ(Changes(), before + 1);
        EXPECT_FALSE(curve.IsDragging());
    }
    // With the inner point gone, the right end has moved from index 2 to index 1.
    EXPECT_EQ(m.Points()[0], CFPoint(8, 218));
    EXPECT_EQ(m.Points()[1], CFPoint(208, 18));
}

TEST_F(CurveControlsTest, DeleteKeepsTheEndsButAlwaysTellsTheOwner)
{
    CCurverCtrl curve;
    ASSERT_TRUE(curve.Create(0, CRect(0, 0, 216, 226), &m_parent, kCurveId));
    curve.SetCurve(Curve({{0, 0}, {127.5f, 127.5f}, {255, 255}}));
    // A press and release without a move selects the point and notifies nobody, so the count of 1
    // below comes from the key alone.
    Click(&curve, 8, 218);
    ASSERT_EQ(curve.GetModel().GetSelected(), 0);
    PressKey(&curve, VK_DELETE);
    EXPECT_EQ(curve.GetModel().GetPointCount(), 3);
    EXPECT_EQ(Changes(), 1);
    Click(&curve, 108, 118);
    PressKey(&curve, VK_DELETE);
    EXPECT_EQ(curve.GetModel().GetPointCount(), 2);
    EXPECT_EQ(Changes(), 2);
}

TEST_F(CurveControlsTest, ACurveSetAndReadBackInItsRangeKeepsItsPoints)
{
    CCurverCtrl curve;
    ASSERT_TRUE(curve.Create(0, CRect(0, 0, 216, 226), &m_parent, kCurveId));
    const CSplineCurve in = Curve({{0, 0}, {60, 90}, {200, 30}, {255, 255}});
    curve.SetCurve(in);
    // Pixel rows grow downwards: 90 lies near row 147 and 30 near row 194, so the larger value has
    // the smaller y.
    EXPECT_LT(curve.GetModel().Points()[1].y, curve.GetModel().Points()[2].y) << "larger values lie higher";
    CCurveModel out;
    // Evaluating first makes the model build its segments. Without that, the later count of 0
    // would not show that GetCurve discarded them.
    out.Evaluate(128);
    ASSERT_GT(out.GetSegmentCount(), 0);
    curve.GetCurve(out);
    EXPECT_EQ(out.GetSegmentCount(), 0) << "a model rebuilds from the new points";
    out.SetRange(0, 255, 0, 255);
    ASSERT_EQ(out.GetPointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out.Points()[i].x, in.Points()[i].x, 1e-3) << i;
        EXPECT_NEAR(out.Points()[i].y, in.Points()[i].y, 1e-3) << i;
    }
    EXPECT_NEAR(out.Evaluate(60), 90.0f, 1e-3);
}

TEST_F(CurveControlsTest, ASmallControlPaintsNoGridAndALargerOneDoes)
{
    struct Case {
        int size;
        bool grid;
    };
    for (const Case& c : {Case{20, false}, Case{64, true}}) {
        CCurverCtrl curve;
        ASSERT_TRUE(curve.Create(0, CRect(0, 0, c.size, c.size), &m_parent, kCurveId));
        curve.RedrawWindow();
        Pump();
        Picture picture(c.size, c.size);
        curve.DrawAll(&picture.dc);
        // A new bitmap has no defined content, so this first proves that DrawAll filled the
        // background. Only then does counting black pixels say anything about the grid.
        EXPECT_EQ(picture.At(0, 0), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
        // The grid's default pen is black; the curve is red and the points blue.
        int black = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) black += picture.At(x, y) == 0;
        EXPECT_EQ(black > 0, c.grid) << c.size;
        curve.DestroyWindow();
    }
}

TEST_F(CurveControlsTest, TheTimeLineDragStopsAtTheLastFrameWhileRightReachesTheCount)
{
    CTLCurverCtrl curve;
    ASSERT_TRUE(curve.Create(0, CRect(0, 0, 240, 120), &m_parent, kCurveId));
    const RECT r = curve.GetCurveRect();
    EXPECT_EQ(r.right, 208);
    const int x = curve.GetTimeLineX();
    // The press lands two pixels beside the line and still grabs it. The second move, to 600, is
    // far beyond the right edge at 208, so the frame stops at 99 and the line at 207. Each move
    // sends one notification.
    Drag(&curve, {x + 2, 60}, {{x + 50, 60}, {600, 60}});
    EXPECT_EQ(curve.GetCurrentFrame(), 99);
    EXPECT_EQ(curve.GetTimeLineX(), 207);
    EXPECT_EQ(Changes(CVN_TIMELINE), 2);
    // The first key press goes from 99 to 100 and the other two change nothing. None of them
    // notifies or moves the line.
    for (int i = 0; i < 3; ++i) PressKey(&curve, VK_RIGHT);
    EXPECT_EQ(curve.GetCurrentFrame(), 100);
    EXPECT_EQ(curve.GetTimeLineX(), 207) << "the keys move the frame only";
    EXPECT_EQ(Changes(CVN_TIMELINE), 2);
    // A point dragged out of this one stays.
    const int count = curve.GetModel().GetPointCount();
    const CFPoint inner = curve.GetModel().Points()[1];
    // In the plain curve control, the same drag below the rectangle removes an inner point.
    Drag(&curve, {static_cast<int>(inner.x), static_cast<int>(inner.y)}, {{static_cast<int>(inner.x), 400}});
    EXPECT_EQ(curve.GetModel().GetPointCount(), count);
}

// ---- graph table control ----------------------------------------------------------------------

namespace {

// Range 0..400 by 0..200, steps 10, cells of 20 pixels: 2 pixels per unit each way. In a 300 x 260
// control the origin's x may lie from -500 to 20 and its y from 212 to 410.
CGraphTable Graph(std::initializer_list<CFPoint> points, int step = 10)
{
    CGraphTable t;
    // Removes whatever points a new table starts with, so that the list passed in is all it holds.
    t.Points().RemoveAll();
    for (const CFPoint& p : points) t.Points().Add(p);
    t.SetRange(RECT{0, 0, 400, 200});
    // The cell grows with the step, which keeps the scale at 2 pixels per unit: step 10 has cells
    // of 20 pixels, step 20 cells of 40.
    t.SetExtent(CFPoint(2.0f * step, 2.0f * step));
    t.SetGridSteps(step, step);
    // Places value 0 at pixel (20, 212), so (50, 50) lies at x = 20 + 100 = 120 and y = 212 - 100
    // = 112.
    t.SetOrigin(POINT{20, 212});
    return t;
}

}  // namespace

TEST_F(CurveControlsTest, AGraphClickAddsOnTheFlatPartsAndSegmentsAndPansElsewhere)
{
    CGraphTableCtrl graph;
    ASSERT_TRUE(graph.Create(0, CRect(0, 0, 300, 260), &m_parent, kCurveId));
    // Pixels: (50, 50) at (120, 112), (100, 100) at (220, 12).
    graph.SetTable(Graph({{50, 50}, {100, 100}}));

    // Left of the first point the curve runs level at row 112. The press one row below is taken at
    // the cursor, not on the curve: (60 - 20) / 2 = 20 and (212 - 113) / 2 = 49.5.
    Click(&graph, 60, 113);
    const CFPointArray& p = graph.Table().Points();
    ASSERT_EQ(p.GetSize(), 3) << "left of the first point, on its flat extension";
    EXPECT_EQ(p[0], CFPoint(20, 49.5f));
    EXPECT_EQ(graph.Table().GetSelected(), 0);
    EXPECT_EQ(Changes(), 1);

    // On the segment: added between its ends and dragged.
    PostMouse(&graph, WM_LBUTTONDOWN, 170, 62);
    PostMouse(&graph, WM_MOUSEMOVE, 170, 52);
    PostMouse(&graph, WM_LBUTTONUP, 170, 52);
    Pump();
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(graph.Table().GetSelected(), 2);
    // Pixel (170, 62) is value (75, 75) on the segment, and the move to row 52 raises it to (212 -
    // 52) / 2 = 80. Adding and moving notify once each, which takes the count from 1 to 3.
    EXPECT_EQ(p[2], CFPoint(75, 80));
    EXPECT_EQ(Changes(), 3);

    // Far from the curve: the view pans and the curve stays.
    Drag(&graph, {170, 150}, {{150, 150}});
    EXPECT_EQ(p.GetSize(), 4);
    EXPECT_EQ(graph.Table().GetOrigin().x, 0);
    EXPECT_EQ(Changes(), 3);
    // Panned past the right margin the origin stops at the clamp.
    Drag(&graph, {170, 150}, {{290, 150}});
    EXPECT_EQ(graph.Table().GetOrigin().x, 20);
}

TEST_F(CurveControlsTest, AGraphPointDraggedAboveTheTopStaysAtYMaxAndTheViewFollows)
{
    CGraphTableCtrl graph;
    ASSERT_TRUE(graph.Create(0, CRect(0, 0, 300, 260), &m_parent, kCurveId));
    graph.SetTable(Graph({{50, 50}, {100, 100}}));
    // Row -400 would mean (212 + 400) / 2 = 306, which is limited to the range's 200. With the
    // origin scrolled to 410, that value lies at row 410 - 400 = 10, inside the control.
    Drag(&graph, {120, 112}, {{120, -400}});
    EXPECT_EQ(graph.Table().Points()[0], CFPoint(50, 200));
    EXPECT_EQ(graph.Table().GetOrigin().y, 410) << "scrolled up to the clamp";
    EXPECT_EQ(Changes(), 1);
}

TEST_F(CurveControlsTest, GraphMenuCommandsDeleteResetAndZoomWithinBounds)
{
    CGraphTableCtrl graph;
    ASSERT_TRUE(graph.Create(0, CRect(0, 0, 300, 260), &m_parent, kCurveId));
    // Sends the command the way a menu choice would. SendMessage returns after the control has
    // handled it, so the checks that follow need no pump.
    auto command = [&](UINT id) { graph.SendMessage(WM_COMMAND, id, 0); };

    graph.SetTable(Graph({{10, 10}}));
    command(ID_GRAPH_RESET);
    command(ID_GRAPH_DELETE);
    EXPECT_EQ(graph.Table().Points().GetSize(), 1);
    EXPECT_EQ(Changes(), 0) << "a one-point table takes neither";

    CGraphTable three = Graph({{0, 0}, {50, 50}, {100, 100}}, 20);
    // Selects the last point, so the deletion also shows where the selection goes when its index
    // no longer exists.
    three.SetSelected(2);
    graph.SetTable(three);
    PressKey(&graph, VK_DELETE);
    EXPECT_EQ(graph.Table().Points().GetSize(), 2);
    EXPECT_EQ(graph.Table().GetSelected(), 1) << "the new last point";
    command(ID_GRAPH_RESET);
    EXPECT_EQ(graph.Table().Points().GetSize(), 1);
    EXPECT_EQ(graph.Table().GetSelected(), 0);
    EXPECT_EQ(Changes(), 2);

    int x = 0, y = 0;
    // Each zoom in halves the step in whole numbers, 5 to 2 and 2 to 1, and 1 is the smallest.
    // Four of the five commands change something, which takes the count from 2 to 6.
    for (int expected : {10, 5, 2, 1, 1}) {
        command(ID_GRAPH_ZOOM_IN_X);
        graph.Table().GetGridSteps(x, y);
        EXPECT_EQ(x, expected);
    }
    EXPECT_EQ(Changes(), 6) << "a zoom that changes nothing is not told";
    // Each zoom out doubles the step. 160 is still below the range of 200 and may double, while
    // 320 already spans it and stays.
    for (int expected : {40, 80, 160, 320, 320}) {
        command(ID_GRAPH_ZOOM_OUT_Y);
        graph.Table().GetGridSteps(x, y);
        EXPECT_EQ(y, expected) << "stops once a step spans the range of 200";
    }
    command(ID_GRAPH_NORMAL_SCALE);
    graph.Table().GetGridSteps(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    // Four of the zooms out count, and the return to normal scale counts once although it sets
    // both axes: 6 + 4 + 1.
    EXPECT_EQ(Changes(), 11);
    // The grid still paints at the smallest step.
    command(ID_GRAPH_ZOOM_IN_Y);
    graph.RedrawWindow();
    Pump();
}

TEST_F(CurveControlsTest, AnEmptyGraphTablePaintsItsGridAndTakesNoClick)
{
    CGraphTableCtrl graph;
    ASSERT_TRUE(graph.Create(0, CRect(0, 0, 300, 260), &m_parent, kCurveId));
    graph.SetTable(Graph({}));
    Picture picture(300, 260);
    graph.DrawAll(&picture.dc);
    // Column 20 is the origin's x, and column 40 is one cell further on. Row 100 falls between the
    // horizontal lines, which lie whole cells of 20 from row 212, so both pixels show vertical
    // lines.
    EXPECT_EQ(picture.At(20, 100), 0x0000FFu) << "the red zero line";
    EXPECT_EQ(picture.At(40, 100), 0xC8C8C8u) << "a grey grid line";
    Click(&graph, 120, 112);
    EXPECT_EQ(graph.Table().Points().GetSize(), 0);
    EXPECT_EQ(Changes(), 0);
}

// ---- light control ----------------------------------------------------------------------------

namespace {

// An 84 x 84 control: the inner rectangle is (2, 2)-(82, 82), four pixels per unit.
struct Lights {
    CLight lights[3];
    CVector3f eye;
    // A coordinate v lies at pixel 2 + (v + 10) * 4, so 0 is at 42, -10 at 2 and 5 at 62. Unlike
    // in the curve controls, y grows downwards here. The eye is placed between pixels on purpose,
    // to exercise the rounding.
    Lights()
    {
        for (CLight& l : lights) l.enabled = 1;
        lights[0].position = CVector3f(0, 0, 5);
        lights[1].position = CVector3f(-10, -10, 5);
        lights[1].red = 1, lights[1].green = 0, lights[1].blue = 0;
        lights[2].position = CVector3f(5, 5, 5);
        lights[2].enabled = 0;
        eye = CVector3f(3.3f, -7.77f, 9);
    }
};

// A pair can be compared and printed by the test macros in one expectation.
std::pair<int, int> At(const CLightCtrl& control, LightItem item)
{
    const POINT p = control.GetItemPos(item);
    return {p.x, p.y};
}

}  // namespace

TEST_F(CurveControlsTest, LightsSitOnTheirPixelsAndReadBackWithinAPixel)
{
    CLightCtrl control;
    ASSERT_TRUE(control.Create(WS_VISIBLE, CRect(0, 0, 84, 84), &m_parent, kCurveId));
    Lights in;
    control.SetLights(in.lights, in.eye);
    EXPECT_EQ(At(control, LightItem::Light0), std::make_pair(42, 42)) << "on the centre marker";
    EXPECT_EQ(At(control, LightItem::Light1), std::make_pair(2, 2)) << "the inner top-left corner";
    Picture picture(84, 84);
    control.Draw(&picture.dc);
    EXPECT_EQ(picture.At(2, 2), 0x0000FFu) << "light 1's red colour";
    EXPECT_EQ(picture.At(62, 62), 0xC4C4C4u) << "light 2 is off: not drawn";
    EXPECT_EQ(picture.At(42, 42), 0xBFBFBFu) << "light 0's grey over the marker";

    Lights out;
    // Differs from the 5 in the input, so a GetLights that wrote z as well would be noticed.
    out.lights[0].position.z = 7;
    control.GetLights(out.lights, out.eye);
    for (int i = 0; i < 3; ++i) {
        // One pixel is a quarter of a unit, which is the most that storing a position as a pixel
        // may cost.
        EXPECT_NEAR(out.lights[i].position.x, in.lights[i].position.x, 0.25f) << i;
        EXPECT_NEAR(out.lights[i].position.y, in.lights[i].position.y, 0.25f) << i;
    }
    EXPECT_NEAR(out.eye.x, 3.3f, 0.25f);
    EXPECT_NEAR(out.eye.y, -7.77f, 0.25f);
    EXPECT_EQ(out.lights[0].position.z, 7) << "only x and y are written";
    EXPECT_EQ(out.eye.z, 9);
}

TEST_F(CurveControlsTest, ADraggedLightStopsAtTheEdgeOffLightsToAndReleaseTellsTheHost)
{
    CLightCtrl control;
    ASSERT_TRUE(control.Create(WS_VISIBLE, CRect(0, 0, 84, 84), &m_parent, kCurveId));
    Lights in;
    control.SetLights(in.lights, in.eye);
    // The press is one pixel off the light at (42, 42) and still picks it up. The target is
    // limited to the inner corner (82, 2), which reads back as (10, -10).
    Drag(&control, {43, 41}, {{500, -30}});
    Lights out;
    control.GetLights(out.lights, out.eye);
    EXPECT_EQ(out.lights[0].position.x, 10.0f);
    EXPECT_EQ(out.lights[0].position.y, -10.0f);
    // The switched-off light is picked up all the same.
    PostMouse(&control, WM_LBUTTONDOWN, 62, 62);
    PostMouse(&control, WM_MOUSEMOVE, 22, 70);
    Pump();
    EXPECT_EQ(control.GetSelected(), LightItem::Light2);
    EXPECT_EQ(At(control, LightItem::Light2), std::make_pair(22, 70));
    PostMouse(&control, WM_LBUTTONUP, 22, 70);
    // PostMouse sends a move with the left button flag set unless told otherwise, so the control
    // must ignore this one because its drag has ended, not because of the flag.
    PostMouse(&control, WM_MOUSEMOVE, 30, 30);
    Pump();
    EXPECT_EQ(At(control, LightItem::Light2), std::make_pair(22, 70)) << "released: moves do nothing";
    // A press on nothing selects nothing, and a light picked up and put down where it was has
    // not moved: only the two drags above were news for the host.
    Click(&control, 70, 20);
    EXPECT_EQ(control.GetSelected(), LightItem::None);
    Click(&control, 22, 70);
    EXPECT_EQ(control.GetSelected(), LightItem::Light2);
    // One notification per drag that moved a light, sent at its release, however many clicks came
    // between or after.
    EXPECT_EQ(m_parent.Notes(kCurveId), (std::vector<UINT>{LCN_MOVED, LCN_MOVED}));
}

TEST_F(CurveControlsTest, ALightControlWithoutRoomKeepsEverythingAtItsCorner)
{
    CLightCtrl control;
    // Two pixels of border on each side leave an inner rectangle of no size. There is no scale to
    // divide by, so every item sits at (2, 2) and reads back as the lower limit of -10.
    ASSERT_TRUE(control.Create(WS_VISIBLE, CRect(0, 0, 4, 4), &m_parent, kCurveId));
    Lights in;
    control.SetLights(in.lights, in.eye);
    EXPECT_EQ(At(control, LightItem::Eye), std::make_pair(2, 2));
    Lights out;
    control.GetLights(out.lights, out.eye);
    EXPECT_EQ(out.eye.x, -10.0f);
    EXPECT_EQ(out.lights[2].position.y, -10.0f);
}
