/*
 * Exercises CShapeSet through its public calls: integer and float bounds, tweening, copying,
 * storing and loading, building outlines from glyph contours, and warping. Fill turns lists of
 * points into paths and adds them to a cleared set, while ContourBuffer lays out the bytes of a
 * glyph contour by hand, so a test can also make a damaged one. Archive tests write records with
 * StoreBytes and read them back with LoadBytes. The bounds are kept in the set, so the order of
 * GetBounds and the calls that follow it matters in some tests.
 */
#include "geometry/BezierPath.h"
#include "geometry/GlyphOutlineArray.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ShapeSet.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CBezierPath Polygon(std::initializer_list<CFPoint> points)
{
    CBezierPath path;
    for (const CFPoint& p : points) path.AddNode(p.x, p.y);
    return path;
}

// A set with one outline per point list.
void Fill(CShapeSet& set, std::initializer_list<std::initializer_list<CFPoint>> outlines)
{
    // Clearing first lets a test fill the same set again; otherwise the new outlines would join
    // the earlier ones and the bounds would cover both.
    set.Clear();
    for (const auto& points : outlines) set.AddPath(Polygon(points), 1);
}

// A glyph outline buffer: header, then the records.
struct ContourBuffer {
    // Layout: a 4-byte total size, the start point as two floats, then records of a 16-bit type, a
    // 16-bit point count and the points, low byte first.
    std::vector<BYTE> bytes;
    ContourBuffer(float x, float y)
    {
        Put32(0);
        PutF(x);
        PutF(y);
    }
    ContourBuffer& Record(std::uint16_t type, std::initializer_list<CFPoint> points)
    {
        bytes.push_back(BYTE(type));
        bytes.push_back(BYTE(type >> 8));
        bytes.push_back(BYTE(points.size()));
        bytes.push_back(BYTE(points.size() >> 8));
        for (const CFPoint& p : points) {
            PutF(p.x);
            PutF(p.y);
        }
        // The size in the header counts the whole buffer, itself included, so it is written again
        // after each record. A buffer without records keeps size 0.
        const std::uint32_t size = std::uint32_t(bytes.size());
        std::memcpy(bytes.data(), &size, 4);
        return *this;
    }
    void Put32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(v >> (8 * i)));
    }
    void PutF(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(v);
    }
    // The result points into bytes, so take it after the last Record call, since growing the
    // vector may move its storage, and keep the buffer alive while the contour is in use.
    CGlyphOutline Contour()
    {
        CGlyphOutline c;
        c.outline = bytes.data();
        return c;
    }
};

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

} // namespace

TEST(ShapeSet, GetBoundsTruncatesTheFirstPointAndRoundsTheRest)
{
    CShapeSet set;
    // An empty set starts with the stored rectangle 0, 0, 1, 1. GetBounds gives that rectangle
    // widened by 2 on each side: -2, -2, 3, 3.
    ExpectRect(set.GetStoredBounds(), 0, 0, 1, 1);
    ExpectRect(set.GetBounds(), -2, -2, 3, 3);
    Fill(set, {{{3.6f, 4.2f}}});
    ExpectRect(set.GetBounds(), 1, 1, 6, 7);
    ExpectRect(set.GetStoredBounds(), 1, 1, 6, 7);

    // The bounds span both outlines. On the left, -5.4 rounds to -5 and the margin of 2 makes it
    // -7; at the bottom, 20.5 rounds to 21 and becomes 23.
    Fill(set, {{{0, 0}, {10, 0}}, {{-5.4f, 20.5f}}});
    ExpectRect(set.GetBounds(), -7, -2, 12, 23);
    // The float bounds have neither rounding nor margin.
    const CFRect f = set.GetFloatBounds();
    EXPECT_FLOAT_EQ(f.left, -5.4f);
    EXPECT_FLOAT_EQ(f.bottom, 20.5f);
}

TEST(ShapeSet, TweenNeedsMatchingCounts)
{
    CShapeSet a, b, two;
    Fill(a, {{{0, 0}, {10, 0}}, {{0, 0}}});
    Fill(b, {{{10, 10}, {20, 10}}, {{4, 4}}, {{1, 1}}});
    Fill(two, {{{0, 0}, {10, 0}}, {{0, 0}}});
    // a has two outlines and b has three, so nothing is tweened. Had the first outline been
    // blended, its first node would lie at (5, 5).
    two.Tween(a, b, 0.5f);
    EXPECT_EQ((*two.GetOutline(0).nodes)[0].point, CFPoint(0, 0));

    // Equal outline counts: only outlines whose node counts agree are tweened.
    CShapeSet c, d, self;
    Fill(c, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}}});
    Fill(d, {{{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}}, {{8, 0}}});
    Fill(self, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}}});
    // Outline 0 has four nodes in c and five in d, so it stays at the origin instead of moving to
    // (2, 2). Outline 1 has one node in each, and a quarter of the way from (0, 0) to (8, 0) is
    // (2, 0).
    self.Tween(c, d, 0.25f);
    EXPECT_EQ((*self.GetOutline(0).nodes)[3].point, CFPoint(0, 0));
    EXPECT_EQ((*self.GetOutline(1).nodes)[0].point, CFPoint(2, 0));

    // Outlines whose node counts differ from a's are left alone, even where a and b agree.
    CShapeSet other;
    Fill(other, {{{5, 5}}, {{5, 5}, {5, 5}}});
    other.Tween(c, d, 0.25f);
    EXPECT_EQ((*other.GetOutline(0).nodes)[0].point, CFPoint(5, 5));
    EXPECT_EQ((*other.GetOutline(1).nodes)[0].point, CFPoint(5, 5));
}

TEST(ShapeSet, AssignCopiesOutlinesButNotTheTransform)
{
    CShapeSet src, dst;
    Fill(src, {{{1, 2}, {3, 4}}});
    src.GetOutline(0).width = 2.5f;
    src.GetOutline(0).closed = 0;
    // Brings the stored rectangle of src up to date before the copy. The points (1, 2) and (3, 4)
    // widened by 2 give -1, 0, 5, 6, which dst must report without computing bounds of its own.
    src.GetBounds();
    // The two positions differ from each other and from the default, so a transform carried over
    // by Assign would show.
    src.GetTransform().position = CFPoint(7, 7);
    dst.GetTransform().position = CFPoint(-1, -1);
    dst.Assign(src);
    ASSERT_EQ(dst.GetOutlineCount(), 1);
    EXPECT_EQ(dst.GetOutline(0).width, 2.5f);
    EXPECT_EQ(dst.GetOutline(0).closed, 0);
    EXPECT_EQ(dst.GetOutline(0).nodes->GetSize(), 2);
    // The copy needs its own node array; with a shared one, editing either set would change both.
    EXPECT_NE(dst.GetOutline(0).nodes.get(), src.GetOutline(0).nodes.get());
    EXPECT_EQ(dst.GetTransform().position, CFPoint(-1, -1));
    ExpectRect(dst.GetStoredBounds(), -1, 0, 5, 6);

    CShapeOutlineArray copies;
    src.AppendCopiesTo(copies);
    ASSERT_EQ(copies.GetSize(), 1);
    EXPECT_EQ((*copies[0]->nodes)[1].point, CFPoint(3, 4));
}

TEST(ShapeSet, RecordAcrossBuilds)
{
    CShapeSet set;
    Fill(set, {{{1, 2}, {3, 4}}, {{5, 6}}});
    (*set.GetOutline(0).nodes)[1].selected = 1;
    set.GetOutline(1).width = 3.0f;
    set.GetTransform().position = CFPoint(9, 8);
    const std::vector<BYTE> now = StoreBytes([&](CArchive& ar) { set.Serialize(ar); });

    CShapeSet back;
    LoadBytes(now, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetOutlineCount(), 2);
    EXPECT_EQ((*back.GetOutline(0).nodes)[1].selected, 1);
    EXPECT_EQ(back.GetOutline(1).width, 3.0f);
    EXPECT_EQ(back.GetTransform().position, CFPoint(9, 8));

    // Build 56 has no selected flag: 28-byte nodes, and the transform right after the last one.
    const std::vector<BYTE> old = StoreBytes([&](CArchive& ar) {
        // Outline count, then one int and one float for the outline, then its node count.
        ar << std::int32_t(1) << std::int32_t(1) << 1.0f << std::int32_t(2);
        // Seven 4-byte values make the 28 bytes of a node: one int and three points.
        for (int i = 0; i < 2; ++i) ar << std::int32_t(0) << 1.0f << 2.0f << 1.0f << 2.0f << 1.0f << 2.0f;
        set.GetTransform().Serialize(ar);
    });
    CShapeSet older;
    {
        // Must be alive while the record is loaded. Read with the present layout, each node would
        // take bytes for a flag that was not stored, and the transform would be read from the
        // wrong place.
        const CScopedFileBuild build(56);
        LoadBytes(old, [&](CArchive& ar) { older.Serialize(ar); });
    }
    ASSERT_EQ(older.GetOutlineCount(), 1);
    ASSERT_EQ(older.GetOutline(0).nodes->GetSize(), 2);
    EXPECT_EQ((*older.GetOutline(0).nodes)[1].selected, 0);
    EXPECT_EQ(older.GetTransform().position, CFPoint(9, 8));
}

TEST(ShapeSet, DamagedRecordLeavesTheSet)
{
    CShapeSet set;
    Fill(set, {{{1, 2}, {3, 4}}});
    set.GetTransform().position = CFPoint(9, 8);
    const std::vector<BYTE> good = StoreBytes([&](CArchive& ar) { set.Serialize(ar); });
    // In order: a negative outline count, a count with no outlines after it, a negative node
    // count, fifty nodes announced but none stored, and a whole record short of its last byte,
    // which fails only at the end.
    const std::vector<BYTE> cases[] = {
        StoreBytes([](CArchive& ar) { ar << std::int32_t(-3); }),
        StoreBytes([](CArchive& ar) { ar << std::int32_t(1000); }),
        StoreBytes([](CArchive& ar) { ar << std::int32_t(1) << std::int32_t(1) << 1.0f << std::int32_t(-1); }),
        StoreBytes([](CArchive& ar) { ar << std::int32_t(1) << std::int32_t(1) << 1.0f << std::int32_t(50); }),
        std::vector<BYTE>(good.begin(), good.end() - 1),
    };
    for (const std::vector<BYTE>& bytes : cases) {
        CShapeSet target;
        Fill(target, {{{7, 7}}});
        EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { target.Serialize(ar); }), CArchiveException);
        ASSERT_EQ(target.GetOutlineCount(), 1);
        EXPECT_EQ((*target.GetOutline(0).nodes)[0].point, CFPoint(7, 7));
        // The whole record holds position (9, 8), so (0, 0) shows that a load failing at its last
        // byte has not replaced the transform either. Nothing may reach the set until the entire
        // record has been read.
        EXPECT_EQ(target.GetTransform().position, CFPoint(0, 0));
    }
}

TEST(ShapeSet, OutlineFromContour)
{
    // A square as one line record, ending on its start point.
    ContourBuffer square(0, 0);
    // The start point and four line ends make five positions, but the last repeats the start and
    // is not kept as a node of its own, which leaves four.
    square.Record(1, {{10, 0}, {10, 10}, {0, 10}, {0, 0}});
    CShapeOutline out;
    CShapeSet::OutlineFromContour(square.Contour(), out);
    ASSERT_EQ(out.GetCount(), 4);
    const CFPoint corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        const CPathNode& n = (*out.nodes)[i];
        EXPECT_EQ(n.point, corners[i]);
        EXPECT_EQ(n.control1, corners[i]);
        EXPECT_EQ(n.control2, corners[i]);
        EXPECT_EQ(n.smooth, 1);
        EXPECT_EQ(n.selected, 0);
    }

    // A quadratic piece becomes its exact cubic: handles at 2/3 toward the control point.
    ContourBuffer curve(0, 0);
    // From (0, 0) with control point (30, 0), the first handle is two thirds of 30, so x = 20.
    // From the end (30, 30) back toward the control point, y is 30 - 20 = 10. The closing line to
    // the start adds no node.
    curve.Record(2, {{30, 0}, {30, 30}}).Record(1, {{0, 0}});
    CShapeSet::OutlineFromContour(curve.Contour(), out);
    ASSERT_EQ(out.GetCount(), 2);
    const CPathNode& start = (*out.nodes)[0];
    const CPathNode& end = (*out.nodes)[1];
    EXPECT_FLOAT_EQ(start.control2.x, 20.0f);
    EXPECT_FLOAT_EQ(start.control2.y, 0.0f);
    EXPECT_FLOAT_EQ(end.point.x, 30.0f);
    EXPECT_FLOAT_EQ(end.point.y, 30.0f);
    EXPECT_FLOAT_EQ(end.control1.x, 30.0f);
    EXPECT_FLOAT_EQ(end.control1.y, 10.0f);
    EXPECT_EQ(end.smooth, 1);

    // Three spline points: two pieces meeting in the middle of the two controls.
    ContourBuffer spline(0, 0);
    // The middle of (10, 0) and (20, 10) is (15, 5), which becomes a node between the start and
    // (20, 20).
    spline.Record(2, {{10, 0}, {20, 10}, {20, 20}}).Record(1, {{0, 0}});
    CShapeSet::OutlineFromContour(spline.Contour(), out);
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ((*out.nodes)[1].point, CFPoint(15, 5));

    // A record that runs past the buffer's size is not read.
    ContourBuffer broken(1, 1);
    broken.Record(1, {{5, 5}, {1, 1}});
    // The buffer is 12 bytes of header and 20 of record, 32 in all. Claiming 28 leaves the second
    // point half outside. The three nodes out still holds from the spline must be gone as well.
    const std::uint32_t shorter = std::uint32_t(broken.bytes.size() - 4);
    std::memcpy(broken.bytes.data(), &shorter, 4);
    CShapeSet::OutlineFromContour(broken.Contour(), out);
    EXPECT_EQ(out.GetCount(), 0);
    CShapeSet::OutlineFromContour(CGlyphOutline(), out);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(ShapeSet, MapThroughTapersOverTheStoredBounds)
{
    CShapeSet set;
    Fill(set, {{{2, 2}, {98, 98}}});
    ExpectRect(set.GetBounds(), 0, 0, 100, 100);
    // The taper is measured from the middle of the stored bounds, at 50. The rows y = 2 and y = 98
    // lie 48 of 50 away from it, hence 0.96. The shift is 0.96 * 96 * 0.5 = 46.08, taking x from 2
    // to -44.08 at the top and from 98 to 51.92 at the bottom.
    set.MapThrough(CFPoint(0.5f, 0.0f));
    const CBezierNodeArray& nodes = *set.GetOutline(0).nodes;
    // The top edge widens by the factor, the bottom edge narrows.
    EXPECT_NEAR(nodes[0].point.x, 2.0f - 0.96f * 96.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(nodes[0].point.y, 2.0f, 1e-5f);
    EXPECT_NEAR(nodes[1].point.x, 98.0f - 0.96f * 96.0f * 0.5f, 1e-3f);
    EXPECT_EQ(nodes[1].control1, nodes[1].point);

    // The reference taken above is still used here, so Offset has to move the nodes in place.
    set.Offset(1.0f, -1.0f);
    EXPECT_NEAR(nodes[0].point.y, 1.0f, 1e-5f);
}
