/*
 * Tests how sets of Bezier outlines become rasterizer contours, masks and distance grids.
 * CShapeFill converts the nodes into lines and quadratics in 1/16 pixel and leaves the rasterizer
 * in the slot it was given, where the tests look at it afterwards. Several results are checked by
 * building the same mask through more basic calls and comparing bytes. The last test goes through
 * CGlyphShape, which starts from ready contours and must keep its rasterizer in step when
 * transformed.
 */
#include "geometry/GlyphShape.h"
#include "geometry/MaskImage.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/SegmentGrid.h"
#include "geometry/ShapeFill.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"
#include "geometry/AffineMatrix.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace outline_buffer;

namespace {

// With both handles on the point itself, the sides between two such nodes are straight.
CPathNode Corner(float x, float y)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = CFPoint(x, y);
    n.smooth = 1;
    return n;
}

void AddOutline(CShapeSet& set, std::vector<CPathNode> nodes, int closed, float width = 1.0f)
{
    auto o = std::make_unique<CShapeOutline>();
    o->closed = closed;
    o->width = width;
    o->nodes = std::make_unique<CBezierNodeArray>();
    for (const CPathNode& n : nodes) o->nodes->Add(n);
    set.GetOutlines().Add(std::move(o));
}

// A set with its own stored bounds and rasterizer slot, as the set's members will hold them.
struct Filled {
    CShapeSet set;
    RECT bounds{0, 0, 1, 1};
    std::unique_ptr<CPolygonRasterizer> rasterizer;
    CShapeFill Fill() { return CShapeFill(set, bounds, rasterizer); }
};

// Copies the records into plain vectors that compare by value. The contour's start point is not
// part of a record and so does not appear.
std::vector<std::pair<WORD, std::vector<std::pair<float, float>>>> Records(const BYTE* buf)
{
    std::vector<std::pair<WORD, std::vector<std::pair<float, float>>>> out;
    ForEachRecord(buf, [&](const Record& r) {
        std::vector<std::pair<float, float>> pts;
        for (int k = 0; k < r.count; ++k) pts.emplace_back(r.At(k).x, r.At(k).y);
        out.emplace_back(r.type, pts);
    });
    return out;
}

std::vector<BYTE> Bytes(const CMaskImage& m) { return {m.bits, m.bits + m.width * m.height}; }

}  // namespace

TEST(ShapeFill, CubicsBecomeLinesAndQuadratics)
{
    // Raising a quadratic with control q to a cubic puts the handles two thirds of the way from
    // each end to q. The third case does this, so the conversion has to find q = (10, 40) again.
    const CFPoint p0(0, 0), p3(30, 12), q(10, 40);
    struct Case {
        CFPoint seg[4];
        int pieces;
        int kind;
    } cases[] = {
        {{p0, p0, p3, p3}, 1, 1},                                         // handles on the ends
        {{p0, p0 + (p3 - p0) * (1 / 3.0f), p0 + (p3 - p0) * (2 / 3.0f), p3}, 1, 1},  // at the thirds
        {{p0, p0 + (q - p0) * (2 / 3.0f), p3 + (q - p3) * (2 / 3.0f), p3}, 1, 2},  // an exact quadratic
        {{p0, p0, p0, p0}, 0, 0},                                         // degenerate
    };
    for (const Case& c : cases) {
        CFlatPointArray list;
        EXPECT_EQ(CShapeFill::AppendCubicAsQuadratics(c.seg, list), c.pieces);
        // A line adds one entry, its end point; a quadratic adds two, the control and then the
        // end. The degenerate cubic adds none, which is why the kind is looked up only when one is
        // expected.
        ASSERT_EQ(list.GetSize(), c.kind == 2 ? 2 : c.pieces);
        if (c.kind) {
            EXPECT_EQ(list[list.GetSize() - 1].kind, c.kind);
        }
        if (c.kind == 2) {
            EXPECT_NEAR(list[0].point.x, q.x, 1e-3);
            EXPECT_NEAR(list[0].point.y, q.y, 1e-3);
        }
    }
    // A real cubic splits into several pieces that end on its end point.
    CFPoint s[4] = {{0, 0}, {0, 50}, {50, 50}, {50, 0}};
    CFlatPointArray list;
    EXPECT_GT(CShapeFill::AppendCubicAsQuadratics(s, list), 2);
    // The last point must equal the end exactly, or the next segment of the outline would not join
    // up.
    EXPECT_EQ(list[list.GetSize() - 1].point, s[3]);
}

TEST(ShapeFill, OpenOutlinesRunOutAndBackAndFillAsStrokes)
{
    Filled f;
    AddOutline(f.set, {Corner(0, 0), Corner(10, 0)}, 0);
    CPolygonRasterizer& r = f.Fill().BuildRasterizer();
    ASSERT_EQ(r.Contours().GetSize(), 1);
    using R = std::pair<WORD, std::vector<std::pair<float, float>>>;
    // 10 pixels become 160 units. The way back to the start closes the contour without enclosing
    // any area.
    EXPECT_EQ(Records(r.Contours()[0].outline), (std::vector<R>{{1, {{160, 0}}}, {1, {{0, 0}}}}));

    // Filled with bold 0 it is a stroke of half its width; with bold 2, of 2.5.
    for (auto [bold, expected] : {std::pair{0.0f, 0.5f}, std::pair{2.0f, 2.5f}}) {
        // The outline's width of 1 adds half a pixel to bold: 0 + 0.5 and 2 + 0.5.
        Filled g;
        AddOutline(g.set, {Corner(3, 6), Corner(14, 9)}, 0);
        CMaskImage viaSet(0, 0, 20, 16), direct(0, 0, 20, 16);
        g.Fill().FillMask(viaSet, 1, bold, 0, 0);
        Filled h;
        AddOutline(h.set, {Corner(3, 6), Corner(14, 9)}, 0);
        CPolygonRasterizer& raw = h.Fill().BuildRasterizer();
        raw.SetBounds(0, 0, 20, 16);
        // Half a pixel in 1/16 units, the same shift FillMask applies. The bounds and this shift
        // come before the fill, and a fixture of its own keeps these contours apart from those of
        // the first path.
        raw.Offset(8, 8);
        raw.FillCoverage(&direct, 1, expected, 0, 0, 0);
        EXPECT_EQ(Bytes(viaSet), Bytes(direct)) << bold;
        // The centre of pixel (8, 7) is (8.5, 7.5), which lies on the line, so two empty masks
        // cannot pass as equal.
        EXPECT_GT(viaSet.bits[7 * 20 + 8], 100);
    }
}

TEST(ShapeFill, FillMaskPlacesContoursRelativeToTheMask)
{
    Filled f;
    AddOutline(f.set, {Corner(10, 10), Corner(20, 10), Corner(20, 20), Corner(10, 20)}, 1);
    CMaskImage mask(5, 5, 30, 30);
    f.Fill().FillMask(mask, 1, 0, 0, 0);
    ASSERT_TRUE(f.rasterizer);
    float lo = FLT_MAX, hi = -FLT_MAX;
    ForEachRecord(f.rasterizer->Contours()[0].outline, [&](const Record& r) {
        for (int k = 0; k < r.count; ++k) {
            lo = std::min({lo, r.At(k).x, r.At(k).y});
            hi = std::max({hi, r.At(k).x, r.At(k).y});
        }
    });
    // The mask starts at 5, so the side at 10 becomes (10 - 5) * 16 + 8 = 88 and the one at 20
    // becomes 248.
    EXPECT_EQ(lo, 88);
    EXPECT_EQ(hi, 248);
    // Pixel centres fall on whole 1/16 units: the square covers mask pixels 5 to 14 fully.
    EXPECT_EQ(mask.bits[10 * 25 + 10], 255);
    EXPECT_EQ(mask.bits[10 * 25 + 4], 0);
}

TEST(ShapeFill, TwoWayCopiesAndSoftStrokes)
{
    Filled f;
    AddOutline(f.set, {Corner(4, 4), Corner(16, 5), Corner(12, 14)}, 0);
    std::unique_ptr<CShapeSet> copy = f.Fill().MakeTwoWayCopy();
    ASSERT_EQ(copy->GetOutlineCount(), 1);
    EXPECT_EQ(copy->GetOutline(0).closed, 1);
    // Three nodes out and three back make the open outline a closed one.
    EXPECT_EQ(copy->GetOutline(0).GetCount(), 6);

    CMaskImage soft(0, 0, 24, 20);
    // The old content must not show in the result, which has to equal a sum started from a fresh
    // mask.
    soft.Fill(99);
    f.Fill().SoftStrokeIntoMask(soft, 1, 100, 3, 0, 0);
    CMaskImage sum(0, 0, 24, 20);
    // The soft stroke of size 3 is the average of three plain strokes, each weighted by a third.
    for (float bold : {3.0f, 2.0f, 1.0f}) {
        CMaskImage one(0, 0, 24, 20);
        f.Fill().StrokeIntoMask(one, 1, bold, 0, 0);
        sum.AddScaled(one, 1.0f / 3);
    }
    EXPECT_EQ(Bytes(soft), Bytes(sum));
    EXPECT_GT(soft.bits[4 * 24 + 10], 200);

    CMaskImage none(0, 0, 8, 8);
    none.Fill(7);
    // With 0 in place of 100 nothing is drawn, yet the mask is still cleared of its 7s.
    f.Fill().SoftStrokeIntoMask(none, 1, 0, 3, 0, 0);
    EXPECT_EQ(Bytes(none), std::vector<BYTE>(64, 0));
}

TEST(ShapeFill, SegmentGridGivesExactBorderDistances)
{
    Filled f;
    AddOutline(f.set, {Corner(10, 10), Corner(20, 10), Corner(20, 20), Corner(10, 20)}, 1);
    CSegmentGrid grid;
    grid.Allocate({0, 0, 30, 30});
    f.Fill().BuildSegmentGrid(grid, 3, 0, 0);
    ASSERT_TRUE(f.rasterizer && f.rasterizer->HasSegmentTables());
    // Takes the smallest distance among the segments listed in the cell; an empty cell gives
    // FLT_MAX.
    auto nearest = [&](int x, int y) {
        float best = FLT_MAX;
        for (SegmentRef* e = grid.At(x, y); e; e = e->next) best = std::min(best, f.rasterizer->DistanceToSegment(x, y, *e, nullptr));
        return best;
    };
    // Distances are in pixels and measured from whole coordinates, without the half-pixel shift of
    // FillMask. They carry no sign: (15, 12) inside the square gives 2 just as (8, 15) outside
    // does.
    EXPECT_FLOAT_EQ(nearest(10, 15), 0);
    EXPECT_FLOAT_EQ(nearest(8, 15), 2);
    EXPECT_FLOAT_EQ(nearest(21, 15), 1);
    EXPECT_FLOAT_EQ(nearest(15, 12), 2);
    // Two pixels off in both directions from the corner gives the square root of 8, about 2.83,
    // still within the radius of 3.
    EXPECT_FLOAT_EQ(nearest(8, 8), std::sqrt(8.0f));
    EXPECT_EQ(grid.At(15, 15), nullptr);  // the middle lies farther than the radius
}

TEST(ShapeFill, BuildFromContoursKeepsTheRasterizer)
{
    COutlineList lists;
    lists.SetSize(1);
    for (auto [x, y] : {std::pair{2.0f, 2.0f}, {12.0f, 2.0f}, {12.0f, 8.0f}, {2.0f, 8.0f}}) {
        CFigurePoint p;
        p.curve = 0;
        p.point = CFPoint(x, y);
        lists[0].Add(p);
    }
    CGlyphShape glyph;
    RECT b = glyph.BuildFromContours(lists);
    CPolygonRasterizer* rasterizer = glyph.GetRasterizer();
    ASSERT_TRUE(rasterizer);
    EXPECT_EQ(glyph.GetOutlineCount(), 1);
    EXPECT_EQ(glyph.GetOutline(0).GetCount(), 4);
    // The rasterizer's part counts in 1/16 pixel: (2, 2, 12, 8) adds the pixel at the origin.
    EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right, b.bottom}), (std::vector<LONG>{-2, -2, 14, 10}));

    CAffineMatrix shift;
    shift.SetTranslate(CFPoint(3, 1));
    glyph.Transform(shift);
    RECT moved;
    // The pointer was fetched before the transform, so this shows that the existing rasterizer was
    // moved along with the nodes: left goes from 2 to 5.
    rasterizer->GetBounds(&moved);
    EXPECT_EQ(moved.left, 5);
    // Node 0 is the contour's start, the list's last point (2, 8).
    EXPECT_EQ(glyph.GetOutline(0).nodes->GetAt(0).point, CFPoint(5, 9));
}
