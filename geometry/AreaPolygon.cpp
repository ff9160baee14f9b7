/*
 * Tells which way round a selection outline runs and thins out its points. Both clean-up passes
 * build a new point list, copy the record of each kept point beside it and swap the results in at
 * the end, so an index means the same point in both lists. Records whose count differs from the
 * point count are left alone by these passes, as no pairing exists.
 */
#include "geometry/AreaPolygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

CAreaPolygon::~CAreaPolygon() = default;

// At the topmost point the two neighbours show the direction of travel. For (0,0), (10,0),
// (10,10), (0,10) the start is index 0, after is 10 and before is 0, which gives 2.
int CAreaPolygon::GetOrientation() const
{
    const int n = GetCount();
    if (n == 0)
        return 1;
    int b = 0;
    for (int i = 1; i < n; ++i)
        if (points[i].y < points[b].y)
            b = i;
    for (int i = 1; i <= n / 2; ++i) {
        const float after = points[(b + i) % n].x;
        // b - i can be negative and % keeps the sign, hence the added n and the second %.
        const float before = points[((b - i) % n + n) % n].x;
        if (std::fabs(after - before) >= 0.0001f)
            return after > before ? 2 : 1;
    }
    return 1;
}

void CAreaPolygon::Reverse()
{
    std::reverse(points.begin(), points.end());
    if (!HasRecords())
        return;
    const size_t n = records.size();
    for (size_t i = 0; i < n / 2; ++i) {
        std::swap(records[i], records[n - 1 - i]);
        std::swap(records[i].first, records[i].second);
        std::swap(records[n - 1 - i].first, records[n - 1 - i].second);
    }
}

void CAreaPolygon::RemoveNearDuplicates(float tolerance)
{
    const int n = GetCount();
    const bool withRecords = HasRecords() && static_cast<int>(records.size()) == n;
    std::vector<CFPoint> kept;
    std::vector<PointRecord> keptRecords;
    for (int i = 0; i < n; ++i) {
        // The neighbour comes from the incoming list, kept or not, so a run of short steps is
        // dropped even when together they cover a long way.
        const CFPoint& prev = points[(i + n - 1) % n];
        if (std::fabs(points[i].x - prev.x) > tolerance || std::fabs(points[i].y - prev.y) > tolerance) {
            kept.push_back(points[i]);
            if (withRecords)
                keptRecords.push_back(records[i]);
        }
    }
    while (kept.size() > 1 && kept.back().Equals(kept.front())) {
        kept.pop_back();
        if (withRecords)
            keptRecords.pop_back();
    }
    points.swap(kept);
    if (withRecords)
        records.swap(keptRecords);
}

bool CAreaPolygon::Simplify(float tolerance)
{
    const int n = GetCount();
    if (n == 0)
        return false;
    const bool withRecords = HasRecords() && static_cast<int>(records.size()) == n;
    std::vector<CFPoint> kept{points[0]};
    std::vector<PointRecord> keptRecords;
    if (withRecords)
        keptRecords.push_back(records[0]);
    bool dropped = false;
    // Point 0 stays wherever it lies, and the last point is measured against it through the wrap.
    for (int i = 1; i < n; ++i) {
        // A point whose two line points coincide measures not a number and is dropped.
        if (DistanceToLine(points[i], kept.back(), points[(i + 1) % n]) > tolerance) {
            kept.push_back(points[i]);
            if (withRecords)
                keptRecords.push_back(records[i]);
        } else {
            dropped = true;
        }
    }
    points.swap(kept);
    if (withRecords)
        records.swap(keptRecords);
    return dropped;
}

float DistanceToLine(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    const CFPoint ab = b - a;
    const float s = Dot2(p - a, ab) / Dot2(ab, ab);
    const CFPoint foot = a + ab * s;
    return (p - foot).Length();
}
