/*
 * Copies, compares, blends and stores feature lines, and builds the frame line around a rectangle.
 * The set functions work line by line on owned pointers, so a set passed to them must hold no null
 * entry. Serialize both writes and reads, and its two halves must keep the same field order.
 */
#include "geometry/FeatureLine.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"

#include <cmath>

namespace {
// Files before this build store no mask flag.
constexpr int kMaskFieldBuild = 21;
constexpr float kEqualDistance = 0.002f;
} // namespace

void CFeatureLine::Assign(const CFeatureLine& other)
{
    closed = other.closed;
    mask = other.mask;
    points.Copy(other.points);
}

int CFeatureLine::IsEqual(const CFeatureLine& other) const
{
    // Equal sizes are settled first, so the loop can index both lines with one i.
    if (closed != other.closed || mask != other.mask || points.GetSize() != other.points.GetSize()) return 0;
    for (int i = 0; i < points.GetSize(); ++i) {
        const float dx = points[i].x - other.points[i].x;
        const float dy = points[i].y - other.points[i].y;
        // The tolerance does not chain: points at x 0, 0.0015 and 0.003 match their neighbours,
        // yet the first and last differ.
        if (std::sqrt(dx * dx + dy * dy) > kEqualDistance) return 0;
    }
    return 1;
}

void CFeatureLine::Interpolate(const CFeatureLine& a, const CFeatureLine& b, float t)
{
    closed = a.closed;
    if (a.points.GetSize() != b.points.GetSize()) {
        // Sets of different structure come only from damaged or hand-made files: keep a's shape.
        points.Copy(a.points);
        return;
    }
    points.SetSize(b.points.GetSize());
    for (int i = 0; i < points.GetSize(); ++i) {
        // At t 0.25, an x going from 10 to 20 becomes 12.5.
        points[i].x = a.points[i].x + (b.points[i].x - a.points[i].x) * t;
        points[i].y = a.points[i].y + (b.points[i].y - a.points[i].y) * t;
    }
}

void CFeatureLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << closed << mask << static_cast<int32_t>(points.GetSize());
        for (const CFPoint& p : points) ar << p.x << p.y;
        return;
    }
    int32_t readClosed = 0;
    int32_t readMask = 0;
    ar >> readClosed;
    // In a file of build 20 the point count follows closed directly; reading a mask there would
    // swallow the count and shift every later field.
    if (GetFileBuild() >= kMaskFieldBuild) ar >> readMask;
    // Each point takes 8 bytes, two 4-byte floats, so the count is checked against the bytes left
    // before the array is sized from it.
    const std::size_t count = ar.ReadInt32Count(8);
    CFPointArray readPoints;
    readPoints.SetSize(static_cast<int>(count));
    for (CFPoint& p : readPoints) ar >> p.x >> p.y;
    // The members change only after every field has been read, so an exception partway leaves the
    // line as it was.
    closed = readClosed;
    mask = readMask;
    points.Swap(readPoints);
}

CFeatureLineArray CopyFeatureLines(const CFeatureLineArray& lines)
{
    CFeatureLineArray out;
    out.reserve(lines.size());
    for (const auto& line : lines) {
        auto copy = std::make_unique<CFeatureLine>();
        copy->Assign(*line);
        out.push_back(std::move(copy));
    }
    return out;
}

bool SamePointCounts(const CFeatureLineArray& a, const CFeatureLineArray& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]->points.GetSize() != b[i]->points.GetSize()) return false;
    return true;
}

std::unique_ptr<CFeatureLine> MakeFrameLine(const RECT& r)
{
    auto frame = std::make_unique<CFeatureLine>();
    frame->closed = 1;
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    // A rectangle 0, 0, 100, 50 gives (0,0), (0,50), (100,50), (100,0); closed supplies the last
    // side, so the first point is not repeated.
    frame->points.Add(CFPoint(l, t));
    frame->points.Add(CFPoint(l, b));
    frame->points.Add(CFPoint(rr, b));
    frame->points.Add(CFPoint(rr, t));
    return frame;
}
