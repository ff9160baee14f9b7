/*
 * Checks CSegmentBuckets against a brute-force search. Random segments are inserted under integer
 * ids, a third are removed again, and each query collects the ids offered to its callback. The
 * plain distance functions then tell which of the remaining segments had to be among them.
 * Segments offered from farther away are accepted, since the buckets only narrow down candidates.
 * A second test covers unusable and flat bounds.
 */
#include "geometry/SegmentBuckets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// Projects p onto the line and clamps to the ends. A segment of zero length skips the division and
// is measured as a point.
double DistanceToSegment(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// How near two segments come (0 when they cross).
double SegmentDistance(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d)
{
    auto side = [](const CFPoint& p, const CFPoint& q, const CFPoint& r) {
        return (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) - (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
    };
    // Only a true crossing passes this strict test. Touching or collinear segments give a product
    // of 0 and fall through to the end point distances, whose minimum is 0 if they meet.
    if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0.0;
    return std::min({DistanceToSegment(a, c, d), DistanceToSegment(b, c, d), DistanceToSegment(c, a, b), DistanceToSegment(d, a, b)});
}

struct Segment {
    CFPoint a, b;
};

} // namespace

// Every stored segment that comes within the margin of a query segment is offered, once; long,
// short, upright, level and single-point segments alike; removed segments are not.
TEST(SegmentBuckets, OffersEverySegmentNearTheQueryOnce)
{
    // The fixed seed keeps the sequence of random numbers the same from run to run.
    std::mt19937 rng(3);
    // Multiples of 1/8 from 0 up to just below the range, which a float holds exactly.
    auto coordinate = [&](int range) { return static_cast<float>(static_cast<int>(rng() % static_cast<unsigned>(range * 8))) / 8.0f; };
    auto randomSegment = [&]() {
        CFPoint a(coordinate(400), coordinate(300)), b;
        switch (rng() % 5) {
        case 0: b = CFPoint(a.x, coordinate(300)); break;                          // upright
        case 1: b = CFPoint(coordinate(400), a.y); break;                          // level
        case 2: b = a; break;                                                      // a point
        case 3: b = CFPoint(a.x + coordinate(8) - 4.0f, a.y + coordinate(8) - 4.0f); break; // short
        // Offsets run from -4 to 3.875, so a short segment near the border can end outside the
        // bounds given to Reset.
        default: b = CFPoint(coordinate(400), coordinate(300)); break;
        }
        return Segment{a, b};
    };
    const float margin = 0.05f;
    CSegmentBuckets buckets;
    ASSERT_TRUE(buckets.Reset({0, 0}, {400, 300}, 300, margin));
    std::map<int32_t, Segment> stored;
    for (int32_t id = 0; id < 600; ++id) {
        stored[id] = randomSegment();
        buckets.Insert(id, stored[id].a, stored[id].b);
    }
    for (int32_t id = 0; id < 600; id += 3) {
        // Removal is given the same end points as the insertion.
        buckets.Remove(id, stored[id].a, stored[id].b);
        stored.erase(id);
    }
    for (int q = 0; q < 400; ++q) {
        const Segment query = randomSegment();
        std::map<int32_t, int> offered;
        // Refusing each candidate keeps the query going to its end, so offered holds all
        // candidates and AnyNear returns false.
        EXPECT_FALSE(buckets.AnyNear(query.a, query.b, [&](int32_t id) {
            ++offered[id];
            return false;
        }));
        for (const auto& [id, times] : offered) {
            EXPECT_EQ(times, 1) << id;
            EXPECT_TRUE(stored.count(id)) << "removed " << id << " offered";
        }
        for (const auto& [id, s] : stored)
            if (SegmentDistance(query.a, query.b, s.a, s.b) <= margin)
                EXPECT_TRUE(offered.count(id)) << "query " << q << " missed " << id;
    }
    // A query stops at the first segment the test accepts.
    int asked = 0;
    // The second candidate is accepted, so a third call would show up in asked.
    EXPECT_TRUE(buckets.AnyNear({0, 0}, {400, 300}, [&](int32_t) { return ++asked == 2; }));
    EXPECT_EQ(asked, 2);
}

TEST(SegmentBuckets, AreUnusableWithCoordinatesThatAreNotFinite)
{
    CSegmentBuckets buckets;
    EXPECT_FALSE(buckets.Reset({0, 0}, {NAN, 10}, 10, 0.1f));
    EXPECT_FALSE(buckets.IsReady());
    EXPECT_FALSE(buckets.Reset({-INFINITY, 0}, {10, 10}, 10, 0.1f));
    // A flat rectangle still makes a row of cells.
    EXPECT_TRUE(buckets.Reset({0, 5}, {100, 5}, 10, 0.1f));
    // The same object works again after the failed resets, and a query of a single point finds the
    // segment it lies on.
    buckets.Insert(0, {10, 5}, {20, 5});
    EXPECT_TRUE(buckets.AnyNear({15, 5}, {15, 5}, [](int32_t id) { return id == 0; }));
}
