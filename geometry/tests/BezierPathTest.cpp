#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/KeyState.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

CBezierPath Polygon(std::initializer_list<CFPoint> points, int closed)
{
    CBezierPath path;
    for (const CFPoint& p : points) path.AddNode(p.x, p.y);
    path.SetClosed(closed);
    return path;
}

void ExpectNode(const CPathNode& n, CFPoint p, CFPoint c1, CFPoint c2)
{
    EXPECT_FLOAT_EQ(n.point.x, p.x);
    EXPECT_FLOAT_EQ(n.point.y, p.y);
    EXPECT_FLOAT_EQ(n.control1.x, c1.x);
    EXPECT_FLOAT_EQ(n.control1.y, c1.y);
    EXPECT_FLOAT_EQ(n.control2.x, c2.x);
    EXPECT_FLOAT_EQ(n.control2.y, c2.y);
}

short g_keysDown[256];
short KeysForTest(int vk)
{
    return vk >= 0 && vk < 256 ? g_keysDown[vk] : 0;
}

bool ArcIsValid(const CBezierPath& p)
{
    const RECT r = CircleThroughPoints(p.GetNode(0).point, p.GetNode(1).point, p.GetNode(2).point);
    return r.left != r.right;
}

} // namespace

TEST(BezierPath, CreateShapeEdgeCases)
{
    CBezierPath path = Polygon({{1, 1}, {2, 2}}, 0);
    path.CreateShape(0, nullptr, 0.0f);
    EXPECT_EQ(path.GetType(), kPathFree);
    EXPECT_EQ(path.GetCount(), 2);

    const RECT r{0, 0, 40, 40};
    path.CreateShape(12, &r, 0.0f);
    EXPECT_EQ(path.GetType(), 12);
    EXPECT_EQ(path.GetCount(), 2);

    // A bar of zero length collapses onto its point.
    const RECT dot{10, 10, 10, 10};
    path.CreateShape(7, &dot, 5.0f);
    ASSERT_EQ(path.GetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(path.GetNode(i).point, CFPoint(10, 10));
    EXPECT_EQ(path.IsClosed(), 0);  // callers close their shapes themselves

    // The right arrow turns the left arrow about the integer centre (1, 1), not (1.5, 1.5).
    const RECT small{0, 0, 3, 3};
    path.CreateShape(3, &small, 0.0f);
    ASSERT_EQ(path.GetCount(), 7);
    EXPECT_NEAR(path.GetNode(0).point.x, 2.0f, 1e-5f);   // (0, 1.5) turned
    EXPECT_NEAR(path.GetNode(0).point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(path.GetNode(1).point.x, 0.5f, 1e-5f);   // (1.5, 3) turned
    EXPECT_NEAR(path.GetNode(1).point.y, -1.0f, 1e-5f);

    // The ellipse's handles reach 13/24 of the radius.
    const RECT oval{0, 0, 48, 24};
    path.CreateShape(9, &oval, 0.0f);
    ASSERT_EQ(path.GetCount(), 4);
    ExpectNode(path.GetNode(0), {24, 0}, {11, 0}, {37, 0});
    ExpectNode(path.GetNode(1), {48, 12}, {48, 5.5f}, {48, 18.5f});

    const RECT box{0, 0, 100, 50};
    path.CreateShape(6, &box, 10.0f);
    ASSERT_EQ(path.GetCount(), 8);
    ExpectNode(path.GetNode(0), {10, 0}, {5, 0}, {10, 0});
    ExpectNode(path.GetNode(7), {0, 10}, {0, 10}, {0, 5});
    const RECT expected{-2, -2, 102, 52};
    EXPECT_EQ(path.GetBounds().right, expected.right);
    EXPECT_EQ(path.GetBounds().left, expected.left);
}

TEST(BezierPath, ArcNodeStopsBeforeTheLine)
{
    CBezierPath arc;
    const RECT r{0, 0, 100, 100};
    arc.CreateShape(8, &r, 0.0f);
    ASSERT_EQ(arc.GetCount(), 3);
    EXPECT_EQ(arc.GetNode(0).point, CFPoint(50, 0));
    // The arc's bounds are its circle's square.
    EXPECT_EQ(arc.GetBounds().left, 50 - 62);

    // Onto the line through the other two nodes there is no circle.
    arc.MoveNode(0, 50.0f, 100.0f);
    const CFPoint stop = arc.GetNode(0).point;
    EXPECT_TRUE(ArcIsValid(arc));
    EXPECT_EQ(stop.x, 50.0f);
    EXPECT_LT(stop.y, 100.0f);
    arc.MoveNode(0, 50.0f, stop.y + 2.0f);
    EXPECT_EQ(arc.GetNode(0).point.y, stop.y) << "2 units further has no circle either";

    // An arc that does not have its three nodes yet moves like a free path.
    CBezierPath partial;
    partial.SetType(kPathArc);
    partial.AddNode(0, 0);
    partial.AddNode(10, 0);
    partial.MoveNode(1, 20.0f, 5.0f);
    EXPECT_EQ(partial.GetNode(1).point, CFPoint(20, 5));
    EXPECT_EQ(partial.GetNode(1).control2, CFPoint(20, 5));
}

TEST(BezierPath, MoveControlRules)
{
    CBezierPath path;
    const CFPoint h[2] = {{-10, 0}, {10, 0}};
    path.AddNode(0, 0, h);
    path.AddNode(50, 0);
    path.SetSmooth(0, 1);

    // A smooth node turns its other handle with the moved one, keeping its length.
    path.MoveControl(0, 1, 0.0f, 20.0f);
    EXPECT_NEAR(path.GetNode(0).control1.x, 0.0f, 1e-5f);
    EXPECT_NEAR(path.GetNode(0).control1.y, -10.0f, 1e-5f);
    EXPECT_EQ(path.GetNode(0).control2, CFPoint(0, 20));

    // Pulled onto its node, the handle has no direction: the node becomes a corner.
    path.MoveControl(0, 1, 0.5f, 0.0f);
    EXPECT_EQ(path.IsSmooth(0), 0);
    EXPECT_NEAR(path.GetNode(0).control1.y, -10.0f, 1e-5f);
    EXPECT_EQ(path.GetNode(0).control2, CFPoint(0.5f, 0));

    // Type 12 keeps the handles on one line through the node, whatever the smooth flag.
    CBezierPath pair;
    pair.SetType(kPathCollinearHandles);
    const CFPoint h2[2] = {{-3, -4}, {6, 8}};
    pair.AddNode(0, 0, h2);
    pair.MoveControl(0, 1, 0.0f, 7.0f);
    EXPECT_NEAR(pair.GetNode(0).control1.x, 0.0f, 1e-5f);
    EXPECT_NEAR(pair.GetNode(0).control1.y, -5.0f, 1e-5f);
    EXPECT_EQ(pair.GetNode(0).control2, CFPoint(0, 7));
}

TEST(BezierPath, HandleShaping)
{
    CBezierPath path = Polygon({{0, 0}, {30, 40}, {60, 0}}, 0);
    path.MakeSmoothHandles(1);
    // Length 20 along the direction from the next node to the previous one.
    ExpectNode(path.GetNode(1), {30, 40}, {10, 40}, {50, 40});

    // With the neighbours on one point the handles lie along x.
    CBezierPath loop = Polygon({{0, 0}, {5, 5}}, 1);
    loop.MakeSmoothHandles(0);
    ExpectNode(loop.GetNode(0), {0, 0}, {20, 0}, {-20, 0});

    CBezierPath one = Polygon({{3, 3}}, 0);
    one.MakeSmoothHandles(0);
    ExpectNode(one.GetNode(0), {3, 3}, {3, 3}, {3, 3});

    // The other handle keeps its length and lies opposite.
    CBezierPath align;
    const CFPoint h[2] = {{0, 10}, {3, 4}};
    align.AddNode(0, 0, h);
    align.AlignOppositeControl(0, 0);
    EXPECT_NEAR(align.GetNode(0).control2.x, 0.0f, 1e-5f);
    EXPECT_NEAR(align.GetNode(0).control2.y, -5.0f, 1e-5f);
}

TEST(BezierPath, HitTest)
{
    // A square; the chord from the last node back to the first runs along x = 0.
    CBezierPath open = Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
    PathHitInfo info;
    EXPECT_EQ(open.HitTest(POINT{0, 50}, info), kPathHitNothing);
    EXPECT_EQ(open.HitTest(POINT{500, 50}, info), kPathHitOutside);
    EXPECT_EQ(open.HitTest(POINT{50, 2}, info), kPathHitSegment);
    EXPECT_EQ(info.index, 0);
    EXPECT_NEAR(info.t, 0.5f, 0.05f);
    EXPECT_EQ(open.HitTest(POINT{101, 99}, info), kPathHitNode);
    EXPECT_EQ(info.index, 2);

    CBezierPath closed = open;
    closed.SetClosed(1);
    EXPECT_EQ(closed.HitTest(POINT{0, 50}, info), kPathHitSegment);
    EXPECT_EQ(info.index, 3);

    // Moving mode passes over the handles of a retracted node: the node itself is hit.
    closed.SetType(kPathMotion);
    closed.SetCurrentNode(1);
    EXPECT_EQ(closed.HitTest(POINT{100, 0}, info), kPathHitNode);
    EXPECT_EQ(info.index, 1);

    // A handle away from its node is found in moving mode.
    CBezierPath curve = open;
    curve.MoveControl(1, 1, 100.0f, 30.0f);
    EXPECT_EQ(curve.HitTest(POINT{101, 31}, info), kPathHitHandle);
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(info.which, 1);

    // In transform mode the handles box, fitted to the hit rectangle, answers.
    curve.SetEditMode(PathEditMode::TotalModify);
    EXPECT_EQ(curve.HitTest(POINT{-10, -10}, info), 1);
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(curve.HitTest(POINT{60, 40}, info), 1);
    EXPECT_EQ(info.index, -1);
}

TEST(BezierPath, DeletingNodes)
{
    CBezierPath motion = Polygon({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 0);
    motion.SetType(kPathMotion);
    EXPECT_EQ(motion.DeleteNode(4), -1);
    EXPECT_EQ(motion.DeleteNode(3), 0);
    EXPECT_EQ(motion.GetCount(), 3);
    EXPECT_EQ(motion.GetCurrentNode(), 2);

    CBezierPath closed = Polygon({{0, 0}, {10, 0}, {10, 10}}, 1);
    closed.SelectNode(1);
    EXPECT_EQ(closed.CanDeleteSelected(), 0);
    CBezierPath open = Polygon({{0, 0}, {10, 0}, {10, 10}}, 0);
    open.SelectNode(1);
    EXPECT_EQ(open.CanDeleteSelected(), 1);
    EXPECT_EQ(open.DeleteNode(1), -1);
    ASSERT_EQ(open.GetCount(), 2);
    EXPECT_EQ(open.GetNode(1).point, CFPoint(10, 10));
}

TEST(BezierPath, SelectionFollowsShiftAndCtrl)
{
    CBezierPath path = Polygon({{0, 0}, {10, 0}, {20, 0}}, 0);
    SetPathKeyStateQuery(&KeysForTest);
    path.SelectNode(0);
    path.SelectNode(2);
    EXPECT_EQ(path.CountSelected(), 1);
    g_keysDown[kPathKeyShift] = -128;
    path.SelectNode(0);
    EXPECT_EQ(path.CountSelected(), 2);
    g_keysDown[kPathKeyShift] = 0;
    g_keysDown[kPathKeyControl] = -128;
    path.SelectInRect(RECT{5, -5, 11, 5});
    EXPECT_EQ(path.CountSelected(), 3);
    g_keysDown[kPathKeyControl] = 0;
    // Right and bottom edges are outside.
    path.SelectInRect(RECT{5, -5, 10, 5});
    EXPECT_EQ(path.CountSelected(), 0);
    SetPathKeyStateQuery(nullptr);
}

TEST(BezierPath, InsertOnTheClosingSegmentMakesNodeZero)
{
    CBezierPath path = Polygon({{0, 0}, {30, 0}, {30, 30}}, 1);
    path.InsertNodeOnSegment(2, 0.5f);
    ASSERT_EQ(path.GetCount(), 4);
    EXPECT_EQ(path.GetNode(0).point, CFPoint(15, 15));
    EXPECT_EQ(path.GetNode(1).point, CFPoint(0, 0));
    EXPECT_EQ(path.GetNode(3).point, CFPoint(30, 30));
    // The split keeps the straight segment straight.
    EXPECT_EQ(path.GetNode(3).control2, CFPoint(30, 30));
    EXPECT_EQ(path.GetNode(0).control1, CFPoint(22.5f, 22.5f));
}

TEST(BezierPath, CopiesAndTween)
{
    CBezierPath a = Polygon({{0, 0}, {10, 0}}, 1);
    a.SetEditMode(PathEditMode::InsertPoint);
    a.SetCurrentNode(1);
    CBezierPath copy;
    copy.Assign(a);
    EXPECT_EQ(copy.Equals(a), 1);
    copy.SetCurrentNode(0);
    EXPECT_EQ(copy.Equals(a), 0);

    CBezierPath b = Polygon({{20, 10}, {10, 40}}, 1);
    CBezierPath t = a;
    t.Tween(a, b, 0.25f);
    EXPECT_EQ(t.GetNode(0).point, CFPoint(5, 2.5f));
    EXPECT_EQ(t.GetNode(1).point, CFPoint(10, 10));

    // A path whose node count differs from a's is left alone.
    CBezierPath other = Polygon({{1, 1}}, 0);
    other.Tween(a, b, 0.5f);
    EXPECT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.GetNode(0).point, CFPoint(1, 1));
    CBezierPath c = Polygon({{0, 0}, {1, 1}, {2, 2}}, 0);
    CBezierPath same = a;
    same.Tween(a, c, 0.5f);
    EXPECT_EQ(same.Equals(a), 1);
}

TEST(BezierPath, BoundsAndTransform)
{
    CBezierPath moved = Polygon({{0, 0}, {10, 20}}, 0);
    EXPECT_EQ(moved.GetBounds().right, 12);
    CAffineMatrix m;
    m.SetTranslate(CFPoint(5.0f, -5.0f));
    moved.Transform(m);
    EXPECT_EQ(moved.GetNode(1).point, CFPoint(15, 15));
    EXPECT_EQ(moved.GetBounds().left, 3);
    EXPECT_EQ(moved.GetBounds().top, -7);
    moved.OffsetBy(POINT{1, 1});
    EXPECT_EQ(moved.GetNode(0).control2, CFPoint(6, -4));
    const RECT hit = moved.GetHitRect();
    EXPECT_EQ(hit.left, 6 - 2 - 8);
    EXPECT_EQ(hit.bottom, 16 + 2 + 8);
}

TEST(BezierPath, EmptyPathKeepsItsBounds)
{
    // Remove both nodes through the selection; the bounds of the last update stay.
    CBezierPath copy = Polygon({{0, 0}, {10, 20}}, 0);
    copy.SelectNode(0);
    g_keysDown[kPathKeyShift] = -128;
    SetPathKeyStateQuery(&KeysForTest);
    copy.SelectNode(1);
    SetPathKeyStateQuery(nullptr);
    g_keysDown[kPathKeyShift] = 0;
    const RECT before = copy.GetBounds();
    copy.DeleteSelected();
    ASSERT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetBounds().left, before.left);
    EXPECT_EQ(copy.GetBounds().right, before.right);
    EXPECT_EQ(copy.GetBounds().bottom, before.bottom);
}

TEST(BezierPath, RecordLayout)
{
    CBezierPath path;
    path.SetType(6);
    const CFPoint h[2] = {{1, 2}, {3, 4}};
    path.AddNode(5, 6, h);
    path.SetSmooth(0, 1);
    path.SelectNode(0);
    path.SetClosed(1);
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { path.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 4u + 4u + 32u + 8u + 4u);
    auto i32 = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto f32 = [&](std::size_t at) {
        float v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    EXPECT_EQ(i32(0), 6);                         // type
    EXPECT_EQ(i32(4), 1);                         // node count
    EXPECT_EQ(i32(8), 1);                         // smooth
    EXPECT_EQ(f32(12), 5.0f);                     // point
    EXPECT_EQ(f32(16), 6.0f);
    EXPECT_EQ(f32(20), 1.0f);                     // control1
    EXPECT_EQ(f32(28), 3.0f);                     // control2
    EXPECT_EQ(i32(36), 1);                        // selected
    EXPECT_EQ(i32(40), 0);                        // offset
    EXPECT_EQ(i32(44), 0);
    EXPECT_EQ(i32(48), 1);                        // closed

    CBezierPath back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetType(), 6);
    EXPECT_EQ(back.IsClosed(), 1);
    ASSERT_EQ(back.GetCount(), 1);
    ExpectNode(back.GetNode(0), {5, 6}, {1, 2}, {3, 4});
    EXPECT_EQ(back.GetNode(0).selected, 1);
    EXPECT_EQ(back.GetBounds().left, -1);
}

TEST(BezierPath, OldRecordsHaveNoSelection)
{
    // A build-56 record: nodes of 28 bytes, without the selected flag.
    const std::vector<BYTE> old = StoreBytes([](CArchive& ar) {
        ar << std::int32_t(10) << std::int32_t(2);
        for (int i = 0; i < 2; ++i) ar << std::int32_t(1) << 1.0f * i << 2.0f << 3.0f << 4.0f << 5.0f << 6.0f;
        ar << std::int32_t(0) << std::int32_t(0) << std::int32_t(1);
    });
    CBezierPath path = Polygon({{9, 9}, {9, 9}, {9, 9}}, 0);
    path.SelectNode(0);
    path.SetCurrentNode(2);
    {
        const CScopedFileBuild build(56);
        LoadBytes(old, [&](CArchive& ar) { path.Serialize(ar); });
    }
    ASSERT_EQ(path.GetCount(), 2);
    EXPECT_EQ(path.CountSelected(), 0);
    EXPECT_EQ(path.GetNode(1).point, CFPoint(1, 2));
    EXPECT_EQ(path.IsClosed(), 1);
    EXPECT_EQ(path.GetCurrentNode(), -1);
    // Written back, the record has the flags.
    path.SelectNode(1);
    const std::vector<BYTE> now = StoreBytes([&](CArchive& ar) { path.Serialize(ar); });
    EXPECT_EQ(now.size(), 8u + 2u * 32u + 12u);
    CBezierPath back;
    LoadBytes(now, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetNode(1).selected, 1);
}

TEST(BezierPath, DamagedRecordLeavesThePath)
{
    const CBezierPath original = Polygon({{1, 2}, {3, 4}}, 1);
    const std::vector<BYTE> negative = StoreBytes([](CArchive& ar) { ar << std::int32_t(10) << std::int32_t(-1); });
    const std::vector<BYTE> tooMany = StoreBytes([](CArchive& ar) {
        ar << std::int32_t(10) << std::int32_t(3);
        for (int i = 0; i < 2 * 8; ++i) ar << std::int32_t(0);  // two nodes' worth
    });
    std::vector<BYTE> truncated = StoreBytes([&](CArchive& ar) { CBezierPath(original).Serialize(ar); });
    truncated.resize(truncated.size() - 2);
    for (const std::vector<BYTE>* bytes : {&negative, &tooMany, static_cast<const std::vector<BYTE>*>(&truncated)}) {
        CBezierPath path = original;
        EXPECT_THROW(LoadBytes(*bytes, [&](CArchive& ar) { path.Serialize(ar); }), CArchiveException);
        EXPECT_EQ(path.Equals(original), 1);
    }
}

TEST(BezierPath, PolylinesAndControlPolygons)
{
    CBezierPath path = Polygon({{0, 0}, {30, 0}, {30, 30}}, 1);
    // Flattening ignores the closing segment: each straight segment gives its start and midpoint.
    CFPointArray line;
    path.Flatten(line);
    const CFPoint expected[5] = {{0, 0}, {15, 0}, {30, 0}, {30, 15}, {30, 30}};
    ASSERT_EQ(line.GetSize(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(line[i], expected[i]);
    CFPointArray none;
    CBezierPath().Flatten(none);
    EXPECT_EQ(none.GetSize(), 0);

    // The free form serves outlines: a triangle's three nodes flatten like the path does, appended
    // after what the array holds; a single node gives nothing.
    CFPointArray outline;
    outline.Add(CFPoint(-1, -1));
    FlattenBezierNodes(path.GetNodeArray(), outline);
    ASSERT_EQ(outline.GetSize(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(outline[i + 1], expected[i]);
    CBezierNodeArray one;
    one.Add(CPathNode{});
    FlattenBezierNodes(one, none);
    EXPECT_EQ(none.GetSize(), 0);

    int count = 0;
    const auto closed = CBezierPath::GetControlPolygon(path.GetNodeArray(), 1, count);
    ASSERT_EQ(count, 10);
    EXPECT_EQ(closed[9], CFPoint(0, 0));
    EXPECT_EQ(closed[6], CFPoint(30, 30));
    const auto open = CBezierPath::GetControlPolygon(path.GetNodeArray(), 0, count);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(open[6], CFPoint(30, 30));
    EXPECT_EQ(CBezierPath::GetControlPolygon(CBezierNodeArray(), 0, count), nullptr);
    EXPECT_EQ(count, 0);

    // A segment hit strictly inside: the closing segment only counts on a closed path.
    CFPoint seg[4];
    int k = -1;
    float t = 0.0f;
    EXPECT_EQ(FindSegmentHit(path.GetNodeArray(), 1, CFPoint(15, 16), seg, k, t), 1);
    EXPECT_EQ(k, 2);
    EXPECT_NEAR(t, 0.5f, 0.05f);
    EXPECT_EQ(seg[0], CFPoint(30, 30));
    EXPECT_EQ(FindSegmentHit(path.GetNodeArray(), 0, CFPoint(15, 16), seg, k, t), 0);
    // Near a node the parameter is at an end, which does not count.
    EXPECT_EQ(FindSegmentHit(path.GetNodeArray(), 0, CFPoint(30, 1), seg, k, t), 0);
}
