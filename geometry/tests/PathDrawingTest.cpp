/*
 * Checks how paths, shape outlines and handle boxes are drawn, through OpenGL and on a device
 * context. The OpenGL tests build a path or box, run one drawing call inside a capture, and ask
 * the captured lines for total length, for length along a given side, or for small squares around
 * a point. The device context tests draw into a memory bitmap and compare pixels instead. Both
 * rest on one rule: drawing inverts what lies beneath, so a second identical call must bring the
 * old picture back. The last test covers the cursor chosen for each handle and needs no drawing.
 */
#include "geometry/PathDrawing.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/PathHandles.h"
#include "geometry/ShapeSet.h"
#include "geometry/SizingCursor.h"
#include "geometry/tests/GLFixture.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"
#include "platform/Wnd.h"

namespace {

// With handles false both control points fall on the node itself, whatever the other arguments
// say, so the segments between such nodes are straight and have the plain distance as length. The
// exact length checks on the square depend on this.
CPathNode Node(float x, float y, float c1x = 0, float c1y = 0, float c2x = 0, float c2y = 0, bool handles = false)
{
    CPathNode n;
    n.point = CFPoint(x, y);
    n.control1 = handles ? CFPoint(c1x, c1y) : n.point;
    n.control2 = handles ? CFPoint(c2x, c2y) : n.point;
    return n;
}

// Opens an image of kSide by kSide for each test after the base class has set itself up. The
// coordinates in these tests are small enough to keep the figures inside it.
class PathDrawingTest : public GLFixture {
protected:
    static constexpr int kSide = 96;
    void SetUp() override
    {
        GLFixture::SetUp();
        BeginImage(kSide, kSide);
    }

    static void SetNodes(CBezierPath& path, std::initializer_list<CPathNode> nodes)
    {
        CBezierNodeArray array;
        for (const CPathNode& n : nodes) array.Add(n);
        path.SetNodes(array);
    }

    Captured Draw(const std::function<void()>& draw) { return Capture(draw, kSide); }

    // Four corners of a square, straight sides.
    static void Square(CBezierPath& path)
    {
        SetNodes(path, {Node(20, 20), Node(50, 20), Node(50, 50), Node(20, 50)});
        path.SetClosed(1);
    }

    // An open path whose handles all stand apart from their points.
    static void Curvy(CBezierPath& path, int nodes)
    {
        // Nodes stand 12 apart from x = 10 on: 10, 22, 34, 46. Each has one handle up and to the
        // left and one down and to the right, so no two squares share a centre and each can be
        // counted by itself.
        CBezierNodeArray array;
        for (int i = 0; i < nodes; ++i) {
            const float x = 10.0f + 12.0f * static_cast<float>(i);
            array.Add(Node(x, 24, x - 4, 16, x + 4, 32, true));
        }
        path.SetNodes(array);
        path.SetClosed(0);
    }
};

} // namespace

TEST_F(PathDrawingTest, ClosingSegmentWaitsUntilThePathIsFinished)
{
    CBezierPath path;
    Square(path);
    // While the path is being created, the side from the last node back to the first is left out
    // although the path is closed: three sides of 30 give 90. In any finished mode the fourth side
    // brings it to 120.
    path.SetEditMode(PathEditMode::Create);
    const Captured creating = Draw([&] { DrawPathOverlay(path, 0); });
    EXPECT_NEAR(creating.TotalLength(), 90.0f, 0.01f);
    EXPECT_EQ(creating.LengthAlong(CFPoint(20, 50), CFPoint(20, 20)), 0.0f);
    path.SetEditMode(PathEditMode::ModifyPoints);
    const Captured drawn = Draw([&] { DrawPathOverlay(path, 0); });
    EXPECT_NEAR(drawn.TotalLength(), 120.0f, 0.01f);
    EXPECT_NEAR(drawn.LengthAlong(CFPoint(20, 50), CFPoint(20, 20)), 30.0f, 0.01f);
}

TEST_F(PathDrawingTest, EditModeThreeShowsTheBoxButNoNodeSquares)
{
    CBezierPath path;
    Square(path);
    path.SetEditMode(PathEditMode::TotalModify);
    const Captured drawn = Draw([&] { DrawPathOverlay(path, 1); });
    // Node squares are looked up with size 4 and box handles with size 3, so a box corner cannot
    // be taken for a node square.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn.Squares(path.GetNodePoint(i, -1), 4), 0) << i;
    // The box fits the path's hit rectangle; its corners carry handle squares.
    const RECT box = path.GetHitRect();
    EXPECT_EQ(drawn.Squares(POINT{box.left, box.top}, 3), 1);
    EXPECT_EQ(drawn.Squares(POINT{box.right, box.bottom}, 3), 1);
    EXPECT_NEAR(drawn.LengthAlong(CFPoint(20, 50), CFPoint(20, 20)), 30.0f, 0.01f);
}

TEST_F(PathDrawingTest, ArcPaths)
{
    CBezierPath arc;
    arc.SetType(kPathArc);
    // These nodes lie on a circle around (30, 30) with radius 20. Each node square is four lines,
    // so the three squares account for 12 and anything above that must come from the arc.
    SetNodes(arc, {Node(10, 30), Node(30, 10), Node(50, 30)});
    const Captured curved = Draw([&] { DrawPathOverlay(arc, 1); });
    EXPECT_GT(curved.lines.size(), 12u); // three squares and the arc's chords
    // Collinear nodes have no circle: the squares only.
    SetNodes(arc, {Node(10, 30), Node(30, 30), Node(50, 30)});
    const Captured straight = Draw([&] { DrawPathOverlay(arc, 1); });
    EXPECT_EQ(straight.lines.size(), 12u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(straight.Squares(arc.GetNodePoint(i, -1), 4), 1);
    // Fewer than three nodes: no curve and no arc either.
    SetNodes(arc, {Node(10, 30), Node(30, 10)});
    EXPECT_EQ(Draw([&] { DrawPathOverlay(arc, 1); }).lines.size(), 8u);
}

TEST_F(PathDrawingTest, SelectedFirstNodeOfAnOpenPathWrapsToTheLastNode)
{
    CBezierPath path;
    Curvy(path, 3);
    CBezierNodeArray nodes;
    path.GetNodes(nodes);
    // The selection is changed on a copy of the nodes and takes effect once SetNodes writes the
    // copy back.
    nodes[0].selected = 1;
    path.SetNodes(nodes);
    const Captured selected = Draw([&] { DrawSelectedNodeHandles(path); });
    // Index -1 asks for the node itself, 0 for the handle towards the previous node and 1 for the
    // one towards the next. Node 0 has no predecessor on an open path, yet the selected drawing
    // takes node 2 as one and shows its handle 1.
    EXPECT_EQ(selected.Squares(path.GetNodePoint(2, 1), 2), 1);
    EXPECT_EQ(selected.Count(CFPoint(path.GetNodePoint(2, -1)), CFPoint(path.GetNodePoint(2, 1))), 1);
    EXPECT_EQ(selected.Squares(path.GetNodePoint(0, 1), 2), 1);
    EXPECT_EQ(selected.Squares(path.GetNodePoint(1, 0), 2), 1);

    // The current node drawing does not wrap: at node 0 of the open path it leaves out both
    // handles of the missing segment before it and shows just the two of segment 0-1. Its handle
    // squares have size 3, those of the selected drawing size 2.
    const Captured current = Draw([&] { DrawCurrentNodeGL(path, 0); });
    EXPECT_EQ(current.Squares(path.GetNodePoint(2, 1), 3), 0);
    EXPECT_EQ(current.Squares(path.GetNodePoint(0, 0), 3), 0);
    EXPECT_EQ(current.Squares(path.GetNodePoint(0, 1), 3), 1);
    EXPECT_EQ(current.Squares(path.GetNodePoint(1, 0), 3), 1);
    EXPECT_EQ(current.Squares(path.GetNodePoint(0, -1), 4), 1);
    EXPECT_EQ(current.Count(CFPoint(path.GetNodePoint(1, 0)), CFPoint(path.GetNodePoint(1, -1))), 1);
}

TEST_F(PathDrawingTest, NeighbouringSelectedNodesShareHandleSquares)
{
    CBezierPath path;
    Curvy(path, 4);
    CBezierNodeArray nodes;
    path.GetNodes(nodes);
    // Segment 1-2 touches both selected nodes, but its two handles are not treated alike: handle 1
    // of node 1 is drawn once and handle 0 of node 2 twice. The counts pin this down, because with
    // inverting drawing an even number of passes cancels out.
    nodes[1].selected = nodes[2].selected = 1;
    path.SetNodes(nodes);
    const Captured drawn = Draw([&] { DrawSelectedNodeHandles(path); });
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(1, 1), 2), 1);
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(2, 0), 2), 2);
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(0, 1), 2), 1);
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(3, 0), 2), 1);
}

TEST_F(PathDrawingTest, CurrentNodeInTheMiddleShowsFourHandles)
{
    CBezierPath path;
    Curvy(path, 3);
    // Both segments that meet at node 1 show their handles, including the ones that belong to the
    // neighbours 0 and 2.
    const Captured drawn = Draw([&] { DrawCurrentNodeGL(path, 1); });
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(0, 1), 3), 1);
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(1, 0), 3), 1);
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(1, 1), 3), 1);
    EXPECT_EQ(drawn.Squares(path.GetNodePoint(2, 0), 3), 1);
    // Out-of-range nodes draw nothing.
    EXPECT_TRUE(Draw([&] { DrawCurrentNodeGL(path, 3); }).lines.empty());
}

TEST_F(PathDrawingTest, ShapeOutlinesIncludeTheirClosingSegments)
{
    CBezierPath path;
    Square(path);
    CShapeSet shapes;
    shapes.AddPath(path, 1);
    const Captured drawn = Draw([&] { DrawShapeOutlines(shapes); });
    EXPECT_NEAR(drawn.TotalLength(), 120.0f, 0.01f);
    EXPECT_NEAR(drawn.LengthAlong(CFPoint(20, 50), CFPoint(20, 20)), 30.0f, 0.01f);
}

TEST_F(PathDrawingTest, HandlesBoxInvertsWhatLiesBeneath)
{
    CPathHandles handles;
    CFRect box;
    box.Set(10, 10, 40, 30);
    handles.SetBox(box);
    const CAffineMatrix identity;
    const Captured drawn = Draw([&] { DrawPathHandlesGL(handles, identity, CFPoint(0, 0), 0); });
    EXPECT_EQ(drawn.Squares(POINT{10, 10}, 3), 1);
    // The middle of the top edge is at (10 + 40) / 2 = 25.
    EXPECT_EQ(drawn.Squares(POINT{25, 10}, 3), 1); // an edge middle
    EXPECT_NEAR(drawn.LengthAlong(CFPoint(40, 10), CFPoint(40, 30)), 20.0f, 0.01f);

    SetOffscreenRenderFlag(0);
    // The canvas is cleared once, before the first drawing, so the second frame holds both
    // drawings on top of each other. Blending is switched on for the inversion and off again
    // afterwards so that it does not reach later drawing.
    BeginCanvas({0, 0, kWidth, kHeight}, 0xFF306090);
    glEnable(GL_BLEND);
    DrawPathHandlesGL(handles, identity, CFPoint(0, 0), 0);
    const std::vector<DWORD> once = Frame();
    DrawPathHandlesGL(handles, identity, CFPoint(0, 0), 0);
    const std::vector<DWORD> twice = Frame();
    glDisable(GL_BLEND);
    bool inverted = false;
    // Inverting 306090 gives CF9F6F, as FF - 30 = CF, FF - 60 = 9F and FF - 90 = 6F. The mask
    // drops the alpha byte. One such pixel is enough here; the check on the second frame covers
    // the whole picture.
    for (size_t i = 0; i < once.size(); ++i) inverted = inverted || (once[i] & 0xFFFFFF) == 0xCF9F6F;
    EXPECT_TRUE(inverted);
    for (DWORD p : twice) ASSERT_EQ(p & 0xFFFFFF, 0x306090u);

    box.Set(10, 10, 10, 30); // no width: nothing at all
    handles.SetBox(box);
    EXPECT_TRUE(Draw([&] { DrawPathHandlesGL(handles, identity, CFPoint(0, 0), 0); }).lines.empty());
}

namespace {

// A memory bitmap in one colour to draw on, read back pixel by pixel.
struct MemoryDC {
    CDC dc;
    CBitmap bitmap;
    int width, height;
    MemoryDC(int w, int h) : width(w), height(h)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        // The bitmap has to be selected before the fill, or the background colour would not land
        // in it.
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(200, 150, 100));
    }
    std::vector<COLORREF> Pixels()
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }
};

} // namespace

TEST(PathDrawingDCTest, DrawingTwiceOnADeviceContextRestoresIt)
{
    CBezierPath path;
    CBezierNodeArray nodes;
    // The first node's square reaches 4 pixels out from (20, 20), which puts its corner at (16,
    // 16). Inverting the background there gives 255 - 200 = 55, 255 - 150 = 105 and 255 - 100 =
    // 155.
    nodes.Add(Node(20, 20, 10, 30, 30, 10, true));
    nodes.Add(Node(50, 40, 40, 50, 60, 30, true));
    path.SetNodes(nodes);
    path.SetCurrentNode(1);
    MemoryDC m(80, 60);
    const std::vector<COLORREF> before = m.Pixels();
    // Leaves a margin of 5 pixels on each side of the 80 by 60 bitmap, so that there are pixels
    // outside it to compare.
    const RECT rect{5, 5, 75, 55};
    DrawPathOnDC(path, &m.dc, &rect);
    const std::vector<COLORREF> once = m.Pixels();
    EXPECT_NE(once, before);
    // A node square's corner is inverted: the white drawing XORed over the background.
    EXPECT_EQ(m.dc.GetPixel(16, 16), RGB(55, 105, 155));
    // Outside the rectangle nothing changes.
    EXPECT_EQ(m.dc.GetPixel(2, 2), RGB(200, 150, 100));
    DrawPathOnDC(path, &m.dc, &rect);
    EXPECT_EQ(m.Pixels(), before);
    // The path was not moved.
    EXPECT_EQ(path.GetNode(0).point, CFPoint(20, 20));
}

TEST(PathDrawingDCTest, HandlesBoxOnADeviceContext)
{
    CPathHandles handles;
    CFRect box;
    box.Set(10, 10, 40, 30);
    handles.SetBox(box);
    MemoryDC m(60, 50);
    // A pen of another colour than the red drawing shows two things: the box does not use the
    // caller's pen, and that pen is selected again afterwards.
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* original = m.dc.SelectObject(&blue);
    // The offset moves corner (10, 10) to (12, 13). The top edge therefore runs along y = 13, and
    // the corner square, reaching 3 pixels out, has its own corner at (9, 10).
    DrawPathHandlesDC(handles, &m.dc, POINT{2, 3});
    EXPECT_EQ(m.dc.GetPixel(20, 13), RGB(255, 0, 0)); // the top edge, moved by the offset
    EXPECT_EQ(m.dc.GetPixel(9, 10), RGB(255, 0, 0));  // a corner square's edge
    EXPECT_EQ(m.dc.GetCurrentPen(), &blue);
    box.Set(10, 10, 10, 30);
    handles.SetBox(box);
    MemoryDC empty(60, 50);
    const std::vector<COLORREF> before = empty.Pixels();
    DrawPathHandlesDC(handles, &empty.dc, POINT{});
    EXPECT_EQ(empty.Pixels(), before);
    // The blue pen is destroyed before the device context, so it must not stay selected.
    m.dc.SelectObject(original);
}

TEST(PathDrawingDCTest, CursorsFollowTheHandlesDirection)
{
    CPathHandles handles;
    handles.angle = 30.0f;
    struct Case {
        int code;
        float direction;
    };
    // Each direction is the handle's direction in an unturned box less the angle of 30: 135 for
    // corners 0 and 2, 45 for corners 1 and 3, 90 for the top and bottom handles 5 and 7, and 0
    // for the side handles 6 and 8. Corner 0 thus gives 135 - 30 = 105.
    const Case sizing[] = {{0, 105}, {2, 105}, {1, 15}, {3, 15}, {5, 60}, {7, 60}, {6, -30}, {8, -30}};
    for (const Case& c : sizing)
        EXPECT_EQ(PathHandlesCursorId(handles, 0, c.code), static_cast<UINT>(GetSizingCursorForAngle(c.direction)))
            << c.code;
    EXPECT_EQ(PathHandlesCursorId(handles, 0, 4), kRotationCursorResource);
    // Without a handle the second argument decides: 1 gives the move cursor, 0 gives no cursor at
    // all.
    EXPECT_EQ(PathHandlesCursorId(handles, 1, -1), IDC_SIZEALL);
    EXPECT_EQ(PathHandlesCursorId(handles, 0, -1), 0u);

    handles.angle = 0.0f;
    PathHandleHit hit;
    hit.code = 6;
    EXPECT_EQ(SetPathHandlesCursor(handles, 0, hit), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    // With neither a handle nor the flag the call returns 0 and leaves the cursor from the step
    // before in place.
    hit.code = -1;
    EXPECT_EQ(SetPathHandlesCursor(handles, 0, hit), 0);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    EXPECT_EQ(SetPathHandlesCursor(handles, 1, hit), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEALL));
}
