/*
 * Fixes the growth, element initialisation, editing and stored form of the growable arrays, using
 * index, point and path node elements. Capacity is checked to the exact number, so a change in the
 * growth rule fails here even if the contents remain right. The storage tests write an array to
 * bytes, check the size and count prefix, then load it into another array. A count that the data
 * cannot back must throw and leave the target array as it was.
 */
#include "geometry/FPointArray.h"
#include "geometry/GrowableArray.h"
#include "geometry/PathNode.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

TEST(GrowableArray, CapacityFollowsTheGrowthRule)
{
    // Appending one at a time from empty: steps of max(4, count / 8), so that a quarter of a
    // million samples of one curve take 86 reallocations, not the 304 of a step capped at 1024.
    struct Case {
        int count, capacity, reallocations;
    };
    // For 5 elements the capacity goes 4, 8. The step stays 4 until the count reaches 40, where 40
    // / 8 = 5 takes over: 40, 45, 50, 56 and so on up to 97, then 97 + 12 = 109 on the 19th
    // reallocation.
    const Case cases[] = {{5, 8, 2}, {100, 109, 19}, {20000, 21171, 64}, {1 << 18, 282511, 86}};
    for (const Case& c : cases) {
        CIndexArray a;
        int reallocations = 0;
        for (int i = 0; i < c.count; ++i) {
            const int before = a.GetCapacity();
            a.Add(std::uint32_t(i));
            // A changed capacity is taken as one reallocation.
            if (a.GetCapacity() != before) ++reallocations;
        }
        EXPECT_EQ(a.GetCapacity(), c.capacity) << c.count;
        EXPECT_EQ(reallocations, c.reallocations) << c.count;
        EXPECT_EQ(a[c.count - 1], std::uint32_t(c.count - 1));
    }
}

TEST(GrowableArray, SetGrowthStepWinsAndMinusOneKeepsIt)
{
    CFPointArray a;
    a.SetSize(1, 100);
    EXPECT_EQ(a.GetCapacity(), 100);  // max(1, 0 + 100)
    // A step of -1 means keep the present one: max(101, 100 + 100) = 200.
    a.SetSize(101, -1);
    EXPECT_EQ(a.GetCapacity(), 200);
    a.SetSize(450);  // the request is larger than one step
    EXPECT_EQ(a.GetCapacity(), 450);
    // The call without a step kept the 100 as well.
    EXPECT_EQ(a.GetGrowBy(), 100);
}

TEST(GrowableArray, NewElementsAreZero)
{
    CBezierNodeArray nodes;
    CPathNode n;
    n.point = CFPoint(5.0f, 6.0f);
    n.smooth = n.selected = 1;
    // Writing at index 3 of an empty array extends it to four elements; the three skipped ones
    // must come out zeroed, not uninitialised.
    nodes.SetAtGrow(3, n);
    ASSERT_EQ(nodes.GetSize(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i].point, CFPoint(0.0f, 0.0f));
        EXPECT_EQ(nodes[i].control2, CFPoint(0.0f, 0.0f));
        EXPECT_EQ(nodes[i].smooth, 0);
        EXPECT_EQ(nodes[i].selected, 0);
    }
    EXPECT_EQ(nodes[3].point, CFPoint(5.0f, 6.0f));

    // Shrinking and growing again does not bring old values back.
    nodes.SetSize(1);
    nodes.SetSize(4);
    EXPECT_EQ(nodes[3].point, CFPoint(0.0f, 0.0f));
    EXPECT_EQ(nodes[3].selected, 0);
}

TEST(GrowableArray, InsertAndRemoveKeepOrder)
{
    CIndexArray a;
    for (std::uint32_t v : {1u, 2u, 4u}) a.Add(v);
    // The contents go from 1 2 4 to 1 2 3 4, then 0 1 2 3 4, and removing index 4 leaves 0 1 2 3,
    // so each value equals its index.
    a.InsertAt(2, 3u);
    a.InsertAt(0, 0u);
    a.RemoveAt(4);
    ASSERT_EQ(a.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], std::uint32_t(i));
}

TEST(GrowableArray, StoredFormUsesShortOrLongCount)
{
    CFPointArray three;
    for (int i = 0; i < 3; ++i) three.Add(CFPoint(float(i), -float(i)));
    const std::vector<BYTE> small = StoreBytes([&](CArchive& ar) { SerializeArray(ar, three); });
    // A 16-bit count, low byte first, then 8 bytes per point.
    ASSERT_EQ(small.size(), 2u + 24u);
    EXPECT_EQ(small[0], 3);
    EXPECT_EQ(small[1], 0);

    CFPointArray many;
    // 70000 does not fit in 16 bits, so the short count holds the marker 0xFFFF and the real count
    // follows in 32 bits. Setting just the last point makes the check after loading cover the far
    // end of the data.
    many.SetSize(70000);
    many[69999] = CFPoint(1.5f, 2.5f);
    const std::vector<BYTE> big = StoreBytes([&](CArchive& ar) { SerializeArray(ar, many); });
    ASSERT_EQ(big.size(), 2u + 4u + 70000u * 8u);
    EXPECT_EQ(big[0], 0xFF);
    EXPECT_EQ(big[1], 0xFF);
    EXPECT_EQ(big[2] | big[3] << 8 | big[4] << 16 | big[5] << 24, 70000);

    CFPointArray back;
    LoadBytes(big, [&](CArchive& ar) { SerializeArray(ar, back); });
    ASSERT_EQ(back.GetSize(), 70000);
    EXPECT_EQ(back[69999], CFPoint(1.5f, 2.5f));

    CBezierNodeArray nodes;
    nodes.SetSize(2);
    nodes[1].control2 = CFPoint(7.0f, 8.0f);
    nodes[1].selected = 1;
    const std::vector<BYTE> nodeBytes = StoreBytes([&](CArchive& ar) { SerializeArray(ar, nodes); });
    // A stored node takes 32 bytes, so changing the node's fields changes the file format and
    // fails here.
    EXPECT_EQ(nodeBytes.size(), 2u + 2u * 32u);
    CBezierNodeArray nodesBack;
    LoadBytes(nodeBytes, [&](CArchive& ar) { SerializeArray(ar, nodesBack); });
    ASSERT_EQ(nodesBack.GetSize(), 2);
    EXPECT_EQ(nodesBack[1].control2, CFPoint(7.0f, 8.0f));
    EXPECT_EQ(nodesBack[1].selected, 1);
}

TEST(GrowableArray, CountBeyondTheDataIsRejectedAndKeepsTheArray)
{
    // A 32-bit count of 0x7fffffff points with only 8 bytes behind it.
    const std::vector<BYTE> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    // 0x7fffffff * 8 exceeds 32 bits, so the count must be compared with the remaining data
    // without overflow, and before the array is resized, or the point added here would be lost.
    CFPointArray a;
    a.Add(CFPoint(9.0f, 9.0f));
    EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { SerializeArray(ar, a); }), CArchiveException);
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a[0], CFPoint(9.0f, 9.0f));
}
