/*
 * Keeps a curve's control points and turns them into a percent-to-percent lookup. Edits work on
 * the raw 0..255 points and clear m_prepared; the next Evaluate then loads the points into the
 * private model, rescales it and rebuilds it. Reading goes through a copy, so a failed read
 * changes nothing. The free helpers work on plain point arrays and need no curve object.
 */
#include "paint/PaintBrushCurve.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <utility>

void ResetCurveSlots(CFPoint* points, const CFPoint& first, const CFPoint& second)
{
    for (int i = 0; i < CPaintBrushCurve::kMaxPoints; ++i) points[i] = {static_cast<float>(i) / 255.0f, 1.0f};
    points[0] = first;
    points[1] = second;
}

int UsedCurvePoints(int count)
{
    return std::clamp(count, 0, CPaintBrushCurve::kMaxPoints);
}

void LoadCurvePoints(CCurveModel& model, int lineMode, const CFPoint* points, int count)
{
    model.SetLineMode(lineMode);
    model.SetRangeValues(0.0f, 255.0f, 0.0f, 255.0f);
    model.CSplineCurve::SetPoints(points, UsedCurvePoints(count));
    model.ClearSegments();
}

std::int32_t ReadCurvePointCount(CArchive& ar)
{
    std::int32_t n = 0;
    ar >> n;
    if (n < 2 || n > CPaintBrushCurve::kMaxPoints)
        throw CArchiveException(CArchiveException::badIndex, "curve point count");
    // Each point is two 4-byte floats, so 256 points need 2048 bytes; a short archive fails here
    // before any point is read.
    ar.EnsureAvailable(static_cast<std::uint64_t>(n) * 8);
    return n;
}

CPaintBrushCurve::CPaintBrushCurve()
{
    Reset();
}

CPaintBrushCurve& CPaintBrushCurve::operator=(const CPaintBrushCurve& other)
{
    if (this == &other) return *this;
    count = other.count;
    lineMode = other.lineMode;
    std::copy(std::begin(other.points), std::end(other.points), points);
    m_prepared = false;
    return *this;
}

void CPaintBrushCurve::Invert()
{
    for (CFPoint& p : points) p.y = 255.0f - p.y;
    m_prepared = false;
}

void CPaintBrushCurve::Mirror()
{
    // Only y moves, so the x values keep their order: y values 0, 200, 255 become 255, 200, 0, the
    // middle one of an odd count staying put.
    const int n = UsedCurvePoints(count);
    for (int i = 0; i < n / 2; ++i) std::swap(points[i].y, points[n - 1 - i].y);
    m_prepared = false;
}

void CPaintBrushCurve::Reset()
{
    ResetCurveSlots(points, {0.0f, 0.0f}, {255.0f, 255.0f});
    count = 2;
    m_prepared = false;
}

void CPaintBrushCurve::SetFrom(const CCurveModel& model)
{
    const int n = std::min(model.GetPointCount(), kMaxPoints);
    if (n < 2) return;
    for (int i = 0; i < n; ++i) points[i] = model.Points()[i];
    // The line mode is not taken from the model; the curve keeps its own.
    count = n;
    m_prepared = false;
}

void CPaintBrushCurve::LoadInto(CCurveModel& model) const
{
    LoadCurvePoints(model, lineMode, points, count);
}

void CPaintBrushCurve::Prepare()
{
    LoadInto(m_model);
    // Rescaling comes before the rebuild, so a point at 255 is fitted at 100.
    m_model.SetRange(0.0f, 100.0f, 0.0f, 100.0f);
    m_model.Rebuild();
    m_prepared = true;
}

float CPaintBrushCurve::Evaluate(float percent)
{
    if (!m_prepared) Prepare();
    return m_model.Evaluate(percent);
}

void CPaintBrushCurve::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int n = UsedCurvePoints(count);
        ar << static_cast<std::int32_t>(n);
        for (int i = 0; i < n; ++i) ar << points[i].x << points[i].y;
        ar << lineMode;
        return;
    }
    CPaintBrushCurve read(*this);
    read.count = ReadCurvePointCount(ar);
    for (int i = 0; i < read.count; ++i) ar >> read.points[i].x >> read.points[i].y;
    ar >> read.lineMode;
    *this = read;
}
