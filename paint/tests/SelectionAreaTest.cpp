/*
 * Checks a selection area through the three forms it takes: its polygons, the mask of coverage
 * bytes drawn from them, and its archive record. Outlines go in through SetRectangle or
 * SetPolygons, and the mask must be built before the area counts as selected. Feather width and
 * the Shift state are set outside the area, so they have to be in place before the mask is built
 * or the saved selection merged. Records are compared byte by byte, which stands in for comparing
 * polygons.
 */
#include "PainterFixture.h"
#include "RoundTrip.h"

#include "platform/Exceptions.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Building the mask is part of selecting here: with the outline alone IsEmpty stays true.
void SelectRect(CSelectionArea& a, const RECT& r)
{
    a.SetRectangle(r);
    a.BuildMask(0);
}

std::vector<BYTE> MaskBytes(const CMaskImage& m) { return std::vector<BYTE>(m.bits, m.bits + m.ByteCount()); }

// Right and bottom are exclusive: x 10 with width 40 gives right 50.
RECT Rect(const CMaskImage& m) { return RECT{m.x, m.y, m.x + m.width, m.y + m.height}; }

// Used inside EXPECT_TRUE, where ordinary lookup finds this operator; the comparison EXPECT_EQ
// makes inside gtest might not see it in an unnamed namespace.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(PainterTest, ReverseSelectsTheCanvasAndTwiceGivesTheRegionBack)
{
    int w = 0, h = 0;
    GetScene().GetCanvasSize(w, h);
    CSelectionArea& a = Area();
    a.Reverse();
    ASSERT_NE(a.PeekMask(), nullptr);
    EXPECT_TRUE(Rect(*a.PeekMask()) == (RECT{0, 0, w, h}));
    for (BYTE b : MaskBytes(*a.PeekMask())) ASSERT_EQ(b, 255);

    SelectRect(a, RECT{10, 12, 50, 40});
    // A copy, because the two Reverse calls work on the area's own mask. The masks need not cover
    // the same rectangle, so they are compared by canvas position through MaskAt, which gives 0
    // outside a mask, rather than byte for byte.
    const CMaskImage before = *a.PeekMask();
    a.Reverse();
    EXPECT_EQ(MaskAt(*a.PeekMask(), 20, 20), 0);
    EXPECT_EQ(MaskAt(*a.PeekMask(), 5, 5), 255);
    a.Reverse();
    // The same region, compared over the canvas.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) ASSERT_EQ(MaskAt(*a.PeekMask(), x, y), MaskAt(before, x, y)) << x << "," << y;
}

TEST_F(PainterTest, FeatherWidthShapesTheMask)
{
    struct Case {
        int feather;
        RECT rect;
        bool soft;
    };
    const RECT sel{10, 10, 50, 40};
    // The mask's rectangle grows with the feather: width 0 adds nothing, width 1 adds 2 pixels a
    // side (10 - 2 = 8, 50 + 2 = 52), and width 8 adds 10 (0 and 60).
    for (const Case& c : {Case{0, RECT{10, 10, 50, 40}, false}, Case{1, RECT{8, 8, 52, 42}, true},
                          Case{8, RECT{0, 0, 60, 50}, true}}) {
        SCOPED_TRACE(c.feather);
        SetFeather(c.feather);
        SelectRect(Area(), sel);
        const CMaskImage& m = *Area().PeekMask();
        EXPECT_TRUE(Rect(m) == c.rect);
        int partial = 0;
        // Values strictly between 0 and 255 occur only along a soft edge, so a hard-edged mask
        // must have none.
        for (BYTE b : MaskBytes(m)) partial += b != 0 && b != 255;
        EXPECT_EQ(partial > 0, c.soft);
        EXPECT_EQ(MaskAt(m, 30, 25), 255);
        // At width 8 the mask's rectangle starts at x 0, so column 2 lies within the feather's
        // reach and need not be 0.
        if (c.feather < 8) {
            EXPECT_EQ(MaskAt(m, 2, 25), 0);
        }
    }
    // A wide feather reaches well outside the outline.
    EXPECT_GT(MaskAt(*Area().PeekMask(), 7, 25), 0);
}

TEST_F(PainterTest, CancelAndRestore)
{
    CSelectionArea& a = Area();
    EXPECT_FALSE(a.CanCancel());
    EXPECT_FALSE(a.CanRestore());
    SelectRect(a, RECT{1, 2, 30, 40});
    // Kept so the restored selection can be shown to have exactly the same polygons, not merely to
    // be non-empty.
    std::vector<BYTE> polygons = StoreRecord(a);
    EXPECT_TRUE(a.CanCancel());
    EXPECT_FALSE(a.CanRestore());
    a.Cancel();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_FALSE(a.CanCancel());
    EXPECT_TRUE(a.CanRestore());
    a.Restore();
    EXPECT_FALSE(a.CanRestore());
    EXPECT_TRUE(a.CanCancel());
    EXPECT_EQ(StoreRecord(a), polygons);
    EXPECT_FALSE(a.IsEmpty());
}

// IsEmpty depends on the mask, not on the polygons: one outline is present, yet the area counts as
// empty until GetMask builds the mask on demand.
TEST_F(PainterTest, EmptyUntilTheMaskIsBuilt)
{
    CSelectionArea& a = Area();
    a.SetRectangle(RECT{0, 0, 10, 10});
    EXPECT_EQ(a.GetPolygons().size(), 1u);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_NE(a.GetMask(), nullptr);
    EXPECT_FALSE(a.IsEmpty());
}

TEST_F(PainterTest, ShiftMergeUnitesWithTheSavedSelection)
{
    CSelectionArea& a = Area();
    SelectRect(a, RECT{10, 10, 40, 40});
    a.SaveForRestore();
    a.SetRectangle(RECT{30, 30, 60, 60});
    EXPECT_EQ(a.GetPolygons().size(), 2u);  // the saved one is appended while dragging
    // Shift is read when the merge runs, so it must be set before the call. The two overlapping
    // squares then become one outline.
    ShiftHeldForTest() = true;
    a.MergeWithSaved();
    ASSERT_EQ(a.GetPolygons().size(), 1u);
    a.BuildMask(0);
    const CMaskImage& m = *a.PeekMask();
    EXPECT_EQ(MaskAt(m, 15, 15), 255);
    EXPECT_EQ(MaskAt(m, 35, 35), 255);  // the overlap stays selected (even-odd would drop it)
    EXPECT_EQ(MaskAt(m, 55, 55), 255);
    // This point is inside the bounding box of both squares but in neither of them, so the merge
    // must be a true union.
    EXPECT_EQ(MaskAt(m, 15, 55), 0);

    // Without Shift nothing is merged.
    ShiftHeldForTest() = false;
    a.SetRectangle(RECT{0, 0, 5, 5});
    a.MergeWithSaved();
    EXPECT_EQ(a.GetPolygons().size(), 2u);
}

TEST_F(PainterTest, MarchingAntsPhaseWrapsAfterSixteenRedraws)
{
    CSelectionArea& a = Area();
    SelectRect(a, RECT{0, 0, 10, 10});
    a.Draw(1);
    EXPECT_EQ(a.GetPhase(), 0);  // no animation, no step
    // The switch is static: it belongs to the class, not to this one area.
    CSelectionArea::SetAnimate(1);
    // Each animated draw advances the phase by one, modulo 16: fifteen draws reach 15 and the next
    // returns to 0.
    for (int i = 1; i <= 15; ++i) a.Draw(1);
    EXPECT_EQ(a.GetPhase(), 15);
    a.Draw(1);
    EXPECT_EQ(a.GetPhase(), 0);
}

TEST_F(PainterTest, SelectionRecordLayout)
{
    CSelectionPolygonList polys;
    polys.push_back(std::make_unique<CFPointArray>());
    polys.push_back(std::make_unique<CFPointArray>());
    for (int i = 0; i < 4; ++i) polys[0]->Add(CFPoint(static_cast<float>(i * 10), 2.5f));
    for (int i = 0; i < 3; ++i) polys[1]->Add(CFPoint(1.0f, static_cast<float>(i * 10)));
    CSelectionArea& a = Area();
    a.SetPolygons(polys);
    std::vector<BYTE> bytes = StoreRecord(a);
    // A 4-byte polygon count, then for each polygon a 4-byte point count and 8 bytes a point: 4 +
    // (4 + 4 x 8) + (4 + 3 x 8) = 68. The second point count therefore starts at 4 + 36 = 40.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(bytes[40], 3);

    CSelectionArea b;
    LoadRecord(b, bytes);
    EXPECT_TRUE(b.IsActive());
    EXPECT_EQ(StoreRecord(b), bytes);
    // Nothing here calls BuildMask on b, so a loaded selection has to arrive with its mask.
    EXPECT_NE(b.PeekMask(), nullptr);
}

// However a selection comes to reach past the square its records hold, the program keeps only the
// part inside it, exactly, and records what it holds in a form it reads back.
TEST_F(PainterTest, ASelectionMadeBeyondTheRecordableSquareKeepsWhatIsInsideAndReadsBack)
{
    auto polygon = [](std::initializer_list<CFPoint> points) {
        CSelectionPolygonList list;
        list.push_back(std::make_unique<CFPointArray>());
        for (const CFPoint& p : points) list[0]->Add(p);
        return list;
    };
    const struct Case {
        const char* name;
        std::function<void(CSelectionArea&)> make;
        // Coordinates are cut at 16384, so the first case, reaching to 40000, ends at 16384 + 2 =
        // 16386 and starts at 16000 - 2 = 15998.
        RECT bounds;  // of the selection kept, 2 pixels wider on every side
    } cases[] = {
        {"a rectangle past the right edge",
         [&](CSelectionArea& a) { a.SetPolygons(polygon({{16000, 0}, {16000, 100}, {40000, 100}, {40000, 0}})); },
         RECT{15998, -2, 16386, 102}},
        {"a triangle over a corner of the square",
         [&](CSelectionArea& a) { a.SetPolygons(polygon({{16000, 16000}, {16000, 17000}, {17000, 16000}})); },
         RECT{15998, 15998, 16386, 16386}},
        {"a selection moved far off",
         [&](CSelectionArea& a) {
             a.SetPolygons(polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
             // None of the square remains inside the limits; the bounds expected are then just the
             // 2-pixel margin around the origin.
             a.Offset(CFPoint(0, -65400));
         },
         RECT{-2, -2, 2, 2}},
        {"Select All of a painter far above the canvas",
         [&](CSelectionArea&) {
             auto owned = MakePainter(64, 120, CFPoint(5000, -65340), Pattern);
             owned->SelectAll();
         },
         RECT{-2, -2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSelectionArea& a = Area();
        // The cases share one area, so each starts from a cleared one.
        a.Clear();
        c.make(a);
        EXPECT_TRUE(a.GetBoundsRect() == c.bounds);
        for (const auto& p : a.GetPolygons())
            for (const CFPoint& pt : *p) EXPECT_TRUE(std::fabs(pt.x) <= 16384.0f && std::fabs(pt.y) <= 16384.0f);
        const std::vector<BYTE> record = StoreRecord(a);
        CSelectionArea b;
        ASSERT_NO_THROW(LoadRecord(b, record));
        EXPECT_EQ(StoreRecord(b), record);
    }
    // The triangle covers the whole corner of the square: clipped, not its corners pulled in
    // (which would cut the corner off along a new slanted edge).
    Area().SetPolygons(polygon({{16000, 16000}, {16000, 17000}, {17000, 16000}}));
    Area().BuildMask(0);
    // The slanted edge runs along x + y = 33000, and 16380 + 16380 = 32760 is inside it. Pulling
    // the corners in to 16384 would move that edge to x + y = 32384 and lose this pixel.
    EXPECT_GT(MaskAt(*Area().GetMask(), 16380, 16380), 0);
    EXPECT_GT(MaskAt(*Area().GetMask(), 16001, 16383), 0);
}

TEST_F(PainterTest, DamagedSelectionRecordsLeaveTheSelectionAlone)
{
    CSelectionArea& a = Area();
    SelectRect(a, RECT{3, 4, 20, 30});
    const std::vector<BYTE> before = StoreRecord(a);
    std::vector<BYTE> good = before;
    // Takes the record by value, so each damaged version is its own copy and good stays intact.
    // Offset 0 holds the polygon count, 4 the first point count and 8 the first point's x.
    auto put = [](std::vector<BYTE> v, std::size_t at, std::int32_t value) {
        std::memcpy(v.data() + at, &value, 4);
        return v;
    };
    const std::vector<std::vector<BYTE>> bad = {
        std::vector<BYTE>(good.begin(), good.begin() + 20),  // truncated
        put(good, 0, 0x7FFFFFFF),                             // polygon count beyond the bytes
        put(good, 0, -1),
        put(good, 4, 1000),                                   // point count beyond the bytes
        put(good, 4, -3),
        std::vector<BYTE>{0xFF, 0xFF},
        put(good, 8, 0x7F800000),                             // a point that is not a number
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // All the records are loaded into the same area, so a failed load must leave it untouched:
        // it may replace the selection only once the whole record has proved readable.
        EXPECT_THROW(LoadRecord(a, bad[i]), CArchiveException);
        EXPECT_EQ(StoreRecord(a), before);
        EXPECT_FALSE(a.IsEmpty());
    }
}

// An area moved far off the canvas (or to where no number is) is still recorded so that its
// record reads back: an Undo of its move then finds both halves of the pair.
TEST_F(PainterTest, AnAreaMovedFarOffIsRecordedWithinWhatItsRecordReadsBack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const CFPoint far : {CFPoint(-40000.0f, 0.0f), CFPoint(0.0f, 50000.0f), CFPoint(1e30f, -1e30f), CFPoint(nan, 3.0f)}) {
        SCOPED_TRACE(testing::Message() << far.x << "," << far.y);
        CSelectionArea& a = Area();
        // Selected afresh for each offset, because moves would otherwise add up, and a move by NaN
        // could not be undone by another.
        SelectRect(a, RECT{3, 4, 20, 30});
        a.Offset(far);
        const std::vector<BYTE> bytes = StoreRecord(a);
        CSelectionArea b;
        ASSERT_NO_THROW(LoadRecord(b, bytes));
        EXPECT_EQ(StoreRecord(b), bytes);
    }
}
