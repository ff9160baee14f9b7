// The graph table: its lookup, and its record read back whole or refused whole.

#include "geometry/GraphTable.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// A new table already holds points, as its constant value of 10 in the first test shows, so they
// are removed before the given ones go in.
CGraphTable Table(std::initializer_list<CFPoint> points)
{
    CGraphTable t;
    t.Points().RemoveAll();
    for (const CFPoint& p : points) t.Points().Add(p);
    return t;
}

// The count and the number of zeroed point bytes are independent, which lets a test claim more
// points than the record holds.
std::vector<BYTE> Record(std::int32_t count, std::size_t pointBytes)
{
    std::vector<BYTE> bytes(4 + pointBytes, 0);
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

}  // namespace

TEST(GraphTable, EvaluatesFlatBeyondTheEndsAndLinearBetween)
{
    const CGraphTable fresh;
    for (float x : {-1000.0f, 0.0f, 1000.0f}) EXPECT_EQ(fresh.Evaluate(x), 10.0f) << x;

    const CGraphTable t = Table({{0, 0}, {10, 100}, {20, 50}});
    struct Case {
        float x, y;
    };
    // Outside the points the nearest end's y holds: -5 gives 0 and 25 gives 50. Between them, 15
    // is halfway from 100 to 50, so it gives 75.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{5, 50}, Case{10, 100}, Case{15, 75}, Case{20, 50}, Case{25, 50}})
        EXPECT_FLOAT_EQ(t.Evaluate(c.x), c.y) << c.x;
    EXPECT_EQ(Table({}).Evaluate(3), 0.0f) << "an empty table, possible in files";
    EXPECT_EQ(Table({{0, 1}, {0, 7}, {5, 2}}).Evaluate(0), 1.0f) << "a vertical step gives its first y";
}

TEST(GraphTable, ARecordRoundTripsItsPointsWithTheFirstSelected)
{
    CGraphTable written = Table({{0, 1}, {2.5f, -3}, {7, 4}});
    // The writer selects 2 and the reader starts with 5, so a 0 after loading can come from
    // neither of them: loading itself must set it.
    written.SetSelected(2);
    CMemFile file;
    {
        // The block destroys the archive before Detach, since an archive may hold buffered bytes
        // until it is closed.
        CArchive ar(&file, CArchive::store);
        written.Serialize(ar);
    }
    const std::vector<BYTE> bytes = file.Detach();
    // A 4-byte count and two floats per point, with no room for the selection, steps or range.
    EXPECT_EQ(bytes.size(), 4u + 3 * 8);

    CGraphTable read;
    read.SetSelected(5);
    read.SetGridSteps(3, 4);
    read.SetRange(RECT{0, 0, 10, 10});
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    read.Serialize(ar);
    ASSERT_EQ(read.Points().GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read.Points()[i], written.Points()[i]);
    EXPECT_EQ(read.GetSelected(), 0);
    int sx = 0, sy = 0;
    read.GetGridSteps(sx, sy);
    EXPECT_EQ(sx, 3) << "the steps and range are the reader's own";
    EXPECT_EQ(read.GetRange().right, 10);
}

TEST(GraphTable, CountsThatCannotFitAreRefusedAndTheTableStays)
{
    // The 16 bytes hold two points, so 3 is the smallest count that is too large. The minimum
    // value times 8 wraps to 0 in 32 bits, so a check made on a wrapped product would let it
    // through.
    for (std::int32_t count : {-1, 1000, 3, std::numeric_limits<std::int32_t>::min()}) {
        CGraphTable t = Table({{1, 2}});
        t.SetSelected(0);
        CMemFile in(Record(count, 16));
        CArchive ar(&in, CArchive::load);
        EXPECT_THROW(t.Serialize(ar), CArchiveException) << count;
        // The count has to be rejected before the old points are dropped; otherwise a failed load
        // would leave an empty table.
        ASSERT_EQ(t.Points().GetSize(), 1) << count;
        EXPECT_EQ(t.Points()[0], CFPoint(1, 2));
    }
    // Two points fill 16 bytes exactly; none reads as an empty table.
    for (std::int32_t count : {2, 0}) {
        // With a count of 0 the 16 bytes that follow stay unread without an error, and the points
        // a new table starts with are replaced by none.
        CGraphTable t;
        CMemFile in(Record(count, 16));
        CArchive ar(&in, CArchive::load);
        t.Serialize(ar);
        EXPECT_EQ(t.Points().GetSize(), count);
    }
}

TEST(GraphTable, StepsStayAtLeastOne)
{
    CGraphTable t;
    // Zero and negative steps are both raised to 1.
    t.SetGridSteps(0, -4);
    int x = 0, y = 0;
    t.GetGridSteps(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}
