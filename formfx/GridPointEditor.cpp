/*
 * Turns a mouse press into a selection, a pivot move or a change of the selected control points,
 * and draws the result. Track maps the press to editor coordinates, HitTest names what lies there,
 * and the drag loops feed small steps to the move, scale or rotate code. Positions and rectangle
 * are held multiplied by m_scale; SetPoints and GetPoints convert at the boundary, so code that
 * touches m_rows works on scaled values. Two notices leave the editor: GridChanged tells the owner
 * about the lattice, Changed runs the owner's change callback.
 */
#include "formfx/GridPointEditor.h"

#include "formfx/MeshFormEffect.h"
#include "formfx/PatchMesh.h"
#include "geometry/AffineMatrix.h"
#include "geometry/CanvasRubberBand.h"
#include "geometry/OverlayDraw.h"
#include "geometry/PointMath.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MouseDragLoop.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cmath>

namespace {
// The edit-handle colours: selected points and the pivot, the other points and the curves.
constexpr DWORD kHighlightColour = 0xFFFF0000;
constexpr DWORD kNormalColour = 0xFF0000FF;
constexpr int kPointHit = 6;
constexpr int kPivotHit = 3;
constexpr int kHandleHalf = 3;
constexpr int kPivotCross = 6;

bool SamePoint(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

float Distance(const POINT& a, const POINT& b)
{
    const float dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

// translate(-pivot), m, translate(+pivot)
CAffineMatrix AboutPivot(const POINT& pivot, const CAffineMatrix& m)
{
    CAffineMatrix result, step;
    // Moving the pivot to the origin first is what leaves it fixed under m. With the pivot at
    // (100, 50) and a scale of 2, the point (110, 50) becomes (10, 0), then (20, 0), then (120,
    // 50).
    result.SetTranslate(CFPoint(static_cast<float>(-pivot.x), static_cast<float>(-pivot.y)));
    result.Multiply(m);
    step.SetTranslate(CFPoint(static_cast<float>(pivot.x), static_cast<float>(pivot.y)));
    result.Multiply(step);
    return result;
}

// Half-open: the right and bottom edges are outside. A handle at x = 100 with a half size of 6 is
// hit from 94 to 105.
bool Inside(const RECT& r, int x, int y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}
} // namespace

POINT CPointEditor::MapMouse(int x, int y) const
{
    POINT p = m_transform.MapPoint(POINT{x, y}, true);
    p.x += m_offset.x;
    p.y += m_offset.y;
    return p;
}

// Does nothing without an owner or without a callback, so the editing code calls it
// unconditionally.
void CPointEditor::Changed() const
{
    if (m_owner && m_owner->GetChangeCallback()) m_owner->GetChangeCallback()();
}

void CPointEditor::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_rect.left) << static_cast<int32_t>(m_rect.top) << static_cast<int32_t>(m_rect.right)
           << static_cast<int32_t>(m_rect.bottom) << static_cast<int32_t>(m_offset.x) << static_cast<int32_t>(m_offset.y);
        return;
    }
    // The values come back in the order they were written and go through a local array, so a read
    // that throws leaves the old rectangle and offset in place.
    int32_t v[6];
    for (int32_t& value : v) ar >> value;
    m_rect = RECT{v[0], v[1], v[2], v[3]};
    m_offset = POINT{v[4], v[5]};
}

void CGridPointEditor::SetRect(const RECT& rect)
{
    if (rect.left != m_rect.left || rect.top != m_rect.top || rect.right != m_rect.right || rect.bottom != m_rect.bottom)
        m_pivot = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    m_rect = ScaleRect(rect, m_scale);
}

void CGridPointEditor::SetPoints(const CFPoint* points, int h, int v)
{
    h = std::max(h, 0);
    v = std::max(v, 0);
    // Rows without columns hold no point: the grid is empty (and is stored so).
    if (h == 0) v = 0;
    // Has to be worked out before the resize below, which changes what Rows() returns.
    const bool resized = v != Rows() || h != Columns();
    m_rows.resize(static_cast<size_t>(v));
    for (auto& row : m_rows) {
        // With unchanged dimensions the points stay and just their positions are overwritten, so
        // the selection survives a reload of the lattice.
        if (!resized) continue;
        row.assign(static_cast<size_t>(h), ControlPoint{});
    }
    for (int j = 0; j < v; ++j)
        for (int i = 0; i < h; ++i) At(j, i).position = points[j * h + i];
    // The incoming positions are unscaled. Setting m_scale to 1 first makes SetScale multiply them
    // by the full old scale: at scale 2 a coordinate of 50 is stored as 100, and GetPoints returns
    // 50 again.
    if (std::fabs(m_scale - 1.0f) > 1e-6f) {
        const float old = m_scale;
        m_scale = 1.0f;
        SetScale(old);
    }
}

std::vector<CFPoint> CGridPointEditor::GetPoints(int& h, int& v) const
{
    v = Rows();
    h = Columns();
    std::vector<CFPoint> out;
    out.reserve(static_cast<size_t>(h) * static_cast<size_t>(v));
    for (const auto& row : m_rows)
        for (const ControlPoint& p : row) out.push_back(p.position / m_scale);
    return out;
}

void CGridPointEditor::SetScale(float scale)
{
    // The factor is relative to the scale already applied, so repeated calls do not compound:
    // going from 2 to 3 multiplies by 1.5. It must be taken before m_scale changes, and the
    // current scale must not be zero.
    const float r = scale / m_scale;
    for (auto& row : m_rows)
        for (ControlPoint& p : row) p.position *= r;
    m_rect = ScaleRect(m_rect, r);
    m_scale = scale;
}

// Points are tried before the pivot and the pivot before the rectangle, so a handle lying over the
// pivot takes the press. Where handles overlap, the first in row-major order wins. Row and column
// are -1 for a result other than kZonePoint.
int CGridPointEditor::HitTest(const POINT& p, int& row, int& column) const
{
    for (int j = 0; j < Rows(); ++j) {
        for (int i = 0; i < static_cast<int>(m_rows[static_cast<size_t>(j)].size()); ++i) {
            const CFPoint& q = At(j, i).position;
            const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
            if (Inside(RECT{x - kPointHit, y - kPointHit, x + kPointHit, y + kPointHit}, p.x, p.y)) {
                row = j;
                column = i;
                return kZonePoint;
            }
        }
    }
    row = column = -1;
    if (Inside(RECT{m_pivot.x - kPivotHit, m_pivot.y - kPivotHit, m_pivot.x + kPivotHit, m_pivot.y + kPivotHit}, p.x, p.y))
        return kZonePivot;
    return Inside(m_rect, p.x, p.y) ? kZoneInside : kZoneNone;
}

void CGridPointEditor::ClearSelection()
{
    for (auto& row : m_rows)
        for (ControlPoint& p : row) p.selected = 0;
}

void CGridPointEditor::SelectHit(int row, int column)
{
    // Lets a caller pass the -1 pair that HitTest leaves when it finds no point.
    if (row < 0 || row >= Rows() || column < 0 || column >= static_cast<int>(m_rows[static_cast<size_t>(row)].size())) return;
    At(row, column).selected = 1;
    if (m_selectionMode == 1 || m_selectionMode == 3)
        for (ControlPoint& p : m_rows[static_cast<size_t>(row)]) p.selected = 1;
    if (m_selectionMode == 2 || m_selectionMode == 3)
        for (auto& r : m_rows)
            if (column < static_cast<int>(r.size())) r[static_cast<size_t>(column)].selected = 1;
}

// Adds to the selection without clearing it. Unlike Inside, all four edges count, so a band of
// zero size still selects a point at exactly that pixel.
void CGridPointEditor::SelectInside(const RECT& r)
{
    for (auto& row : m_rows)
        for (ControlPoint& p : row) {
            const int x = static_cast<int>(p.position.x), y = static_cast<int>(p.position.y);
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) p.selected = 1;
        }
}

void CGridPointEditor::Clamp(CFPoint& p) const
{
    // With clamping on, the rectangle must have left <= right and top <= bottom, since std::clamp
    // is undefined for reversed bounds.
    if (m_clampingOff) return;
    p.x = std::clamp(p.x, static_cast<float>(m_rect.left), static_cast<float>(m_rect.right));
    p.y = std::clamp(p.y, static_cast<float>(m_rect.top), static_cast<float>(m_rect.bottom));
}

void CGridPointEditor::MoveSelected(const POINT& from, const POINT& to)
{
    const CFPoint d(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y));
    const int lastRow = Rows() - 1;
    for (int j = 0; j <= lastRow; ++j) {
        auto& row = m_rows[static_cast<size_t>(j)];
        const int lastColumn = static_cast<int>(row.size()) - 1;
        for (int i = 0; i <= lastColumn; ++i) {
            ControlPoint& p = row[static_cast<size_t>(i)];
            if (!p.selected) continue;
            // With the border rule on and a drag of (5, 3) in a 4 x 4 lattice, point (1, 1) moves
            // by both amounts, (0, 2) by 5 in x, (2, 0) by 3 in y, and the corner (0, 0) matches
            // no branch and gets no movement.
            const bool edgeRow = j == 0 || j == lastRow;
            const bool edgeColumn = i == 0 || i == lastColumn;
            if (!m_borderRule || (!edgeRow && !edgeColumn)) p.position += d;
            else if (edgeRow && !edgeColumn) p.position.x += d.x;
            else if (edgeColumn && !edgeRow) p.position.y += d.y;
            Clamp(p.position);
        }
    }
}

// Shared by scaling and rotating. The border rule is not consulted here, so border points and
// corners follow the matrix like the others.
void CGridPointEditor::TransformSelected(const CAffineMatrix& matrix)
{
    for (auto& row : m_rows)
        for (ControlPoint& p : row) {
            if (!p.selected) continue;
            p.position = matrix.MapPointValue(p.position);
            Clamp(p.position);
        }
}

void CGridPointEditor::ScaleSelected(const POINT& from, const POINT& to)
{
    // A start on the pivot would divide by zero. An end on it would give a factor of 0 and
    // collapse the selected points onto the pivot, from where no later factor could spread them
    // again.
    if (SamePoint(from, m_pivot) || SamePoint(to, m_pivot)) return;
    const float s = Distance(m_pivot, to) / Distance(m_pivot, from);
    CAffineMatrix scale;
    scale.SetScale(CFPoint(s, s));
    TransformSelected(AboutPivot(m_pivot, scale));
}

void CGridPointEditor::RotateSelected(const POINT& from, const POINT& to)
{
    if (SamePoint(from, m_pivot) || SamePoint(to, m_pivot)) return;
    const float ux = static_cast<float>(from.x - m_pivot.x), uy = static_cast<float>(from.y - m_pivot.y);
    const float vx = static_cast<float>(to.x - m_pivot.x), vy = static_cast<float>(to.y - m_pivot.y);
    // The cross product over the two lengths is the sine of the angle between the arms. With the
    // pivot at (0, 0), from (10, 0) to (8, 6) gives 60 / 100 = 0.6, a turn of about 36.9 degrees.
    const float sine = (ux * vy - uy * vx) / (Distance(from, m_pivot) * Distance(to, m_pivot));
    CAffineMatrix rotate;
    // Rounding can push the sine just past 1, where asin returns NaN, hence the clamp. asin covers
    // -90 to 90 degrees, so a single step has to stay within a quarter turn.
    rotate.SetRotate(std::asin(std::clamp(sine, -1.0f, 1.0f)) * 57.295784f);
    TransformSelected(AboutPivot(m_pivot, rotate));
}

void CGridPointEditor::GridChanged() const
{
    if (m_owner) m_owner->OnGridChanged();
}

void CGridPointEditor::Track(UINT flags, CWnd* canvas, int x, int y)
{
    const POINT p = MapMouse(x, y);
    int row = -1, column = -1;
    const int zone = HitTest(p, row, column);
    if (zone == kZoneNone || zone == kZoneInside) {
        // Holding Ctrl adds the band's points to the earlier selection.
        if (!(flags & MK_CONTROL)) ClearSelection();
        RECT band{};
        RunCanvasRubberBand(band, 0, POINT{x, y});
        const POINT a = MapMouse(std::min(band.left, band.right), std::min(band.top, band.bottom));
        const POINT b = MapMouse(std::max(band.left, band.right), std::max(band.top, band.bottom));
        // Mapping can swap the order of the corners, for instance under a mirrored object, so they
        // are sorted again; SelectInside finds nothing in a reversed rectangle.
        SelectInside(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        Changed();
    } else if (zone == kZonePivot) {
        DragPivot(canvas);
    } else {
        // The earlier selection is kept here, so dragging one handle carries the other selected
        // points along.
        SelectHit(row, column);
        Changed();
        DragSelected(canvas, x, y, zone);
    }
    // Reached after each kind of press, even one that changed just the selection or the pivot.
    GridChanged();
}

// The lattice does not change during this drag, so each step runs Changed alone.
void CGridPointEditor::DragPivot(CWnd* canvas)
{
    TrackMouseMoves(canvas ? canvas->GetSafeHwnd() : nullptr, [&](int x, int y) {
        m_pivot = MapMouse(x, y);
        Changed();
    });
}

void CGridPointEditor::DragSelected(CWnd* canvas, int x, int y, int zone)
{
    POINT previous = MapMouse(x, y);
    TrackMouseMoves(canvas ? canvas->GetSafeHwnd() : nullptr, [&](int mx, int my) {
        const POINT current = MapMouse(mx, my);
        if (zone == kZonePoint) {
            if (m_transformMode == kScale) ScaleSelected(previous, current);
            else if (m_transformMode == kRotate) RotateSelected(previous, current);
            else MoveSelected(previous, current);
            GridChanged();
        }
        Changed();
        // Each step applies just the movement since the last one. For a press at 0 with the mouse
        // at 3 and then 5, the steps are 3 and 2; measured from the press they would add up to 8.
        previous = current;
    });
}

void CGridPointEditor::Draw()
{
    const auto toCanvas = [&](const CFPoint& p) {
        POINT q = m_transform.MapFPointToPoint(p, false);
        q.x -= m_offset.x;
        q.y -= m_offset.y;
        return q;
    };
    for (const auto& row : m_rows)
        for (const ControlPoint& p : row) {
            const POINT c = toCanvas(p.position);
            const RECT box{c.x - kHandleHalf, c.y - kHandleHalf, c.x + kHandleHalf, c.y + kHandleHalf};
            if (p.selected) GLFillRect(box, kHighlightColour, 0);
            else GLFrameRect(box, kNormalColour, 0);
        }
    const int h = Columns(), v = Rows();
    // A patch needs two points in both directions; a smaller grid shows its handles without
    // curves.
    if (h >= 2 && v >= 2) {
        std::vector<CFPoint> lattice;
        lattice.reserve(static_cast<size_t>(h * v));
        for (const auto& row : m_rows)
            for (const ControlPoint& p : row) lattice.push_back(p.position);
        CPatchMesh mesh;
        mesh.SetLattice(lattice.data(), h, v);
        int columns = 0, rows = 0;
        const std::vector<CFPoint> net = mesh.InterpolateNet(columns, rows);
        std::vector<POINT> curve;
        // In a net of cubic patches every third row is a patch border, and the two between hold
        // inner control points. With 7 rows the loop draws rows 0, 3 and 6.
        for (int j = 0; j < rows; j += 3) {
            curve.clear();
            for (int i = 0; i < columns; ++i) curve.push_back(toCanvas(net[static_cast<size_t>(j * columns + i)]));
            GLDrawBezier(curve.data(), static_cast<unsigned>(curve.size()), kNormalColour, 0);
        }
        for (int i = 0; i < columns; i += 3) {
            curve.clear();
            for (int j = 0; j < rows; ++j) curve.push_back(toCanvas(net[static_cast<size_t>(j * columns + i)]));
            GLDrawBezier(curve.data(), static_cast<unsigned>(curve.size()), kNormalColour, 0);
        }
    }
    const POINT c = m_transform.MapPoint(m_pivot, false);
    const POINT cross[2][2] = {{{c.x - kPivotCross, c.y - kPivotCross}, {c.x + kPivotCross, c.y + kPivotCross}},
                               {{c.x + kPivotCross, c.y - kPivotCross}, {c.x - kPivotCross, c.y + kPivotCross}}};
    for (const auto& line : cross) GLDrawPolyline(line, 2, kHighlightColour);
}

void CGridPointEditor::Serialize(CArchive& ar)
{
    CPointEditor::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_selectionMode << m_transformMode << m_clampingOff << m_borderRule << m_scale;
        ar << static_cast<int32_t>(Rows());
        // The column count is written only when there are rows, and the loading branch must skip
        // it under the same condition.
        if (Rows() > 0) ar << static_cast<int32_t>(Columns());
        for (const auto& row : m_rows)
            for (const ControlPoint& p : row) ar << p.selected << p.position.x << p.position.y;
        return;
    }
    // The modes and points are read into locals and stored at the end, so a failed load keeps the
    // old ones; the base class has replaced rectangle and offset by then.
    int32_t selectionMode, transformMode, clampingOff, borderRule;
    float scale;
    ar >> selectionMode >> transformMode >> clampingOff >> borderRule >> scale;
    // Each point takes 12 bytes: counts that cannot fit in what is left fail the load.
    int32_t v = 0, h = 0;
    ar >> v;
    if (v < 0) throw CArchiveException(CArchiveException::badIndex, "point editor size");
    if (v > 0) {
        ar >> h;
        // A grid with rows has columns: with none the byte bound below would be zero and let any
        // row count through.
        if (h <= 0) throw CArchiveException(CArchiveException::badIndex, "point editor size");
        ar.EnsureAvailable(static_cast<std::uint64_t>(v) * static_cast<std::uint64_t>(h) * 12u);
    }
    std::vector<std::vector<ControlPoint>> rows(static_cast<size_t>(v), std::vector<ControlPoint>(static_cast<size_t>(h)));
    for (auto& row : rows)
        for (ControlPoint& p : row) ar >> p.selected >> p.position.x >> p.position.y;
    m_selectionMode = selectionMode;
    m_transformMode = transformMode;
    m_clampingOff = clampingOff;
    m_borderRule = borderRule;
    // Rectangle and positions were stored already scaled, so the factor is just taken over. Going
    // through SetScale would scale them again.
    m_scale = scale;
    m_rows = std::move(rows);
}

void CGridPointEditor::Assign(const CGridPointEditor& source)
{
    // The whole-object assignment also copies the owner pointer and the transform, so the pivot is
    // saved around it.
    const POINT pivot = m_pivot;
    *this = source;
    m_pivot = pivot;
}

int CGridPointEditor::IsEqual(const CGridPointEditor& other) const
{
    if (Rows() != other.Rows()) return 0;
    for (int j = 0; j < Rows(); ++j) {
        const auto& a = m_rows[static_cast<size_t>(j)];
        const auto& b = other.m_rows[static_cast<size_t>(j)];
        if (a.size() != b.size()) return 0;
        // The tolerance applies to the distance, not to each coordinate: a difference of (0.0008,
        // 0.0008) is about 0.0011 long and counts as unequal. Scaled positions are compared, so
        // the same lattice at another scale differs.
        for (size_t i = 0; i < a.size(); ++i)
            if ((a[i].position - b[i].position).Length() > 0.001f) return 0;
    }
    return 1;
}

void CGridPointEditor::Tween(const CGridPointEditor& a, const CGridPointEditor& b, float t)
{
    // Overwrites this editor first, so b must be a different object. Points that b lacks keep a's
    // position; for the others, 100 toward 200 at t = 0.25 gives 125.
    Assign(a);
    const int rows = std::min(a.Rows(), b.Rows());
    for (int j = 0; j < rows; ++j) {
        auto& row = m_rows[static_cast<size_t>(j)];
        const auto& other = b.m_rows[static_cast<size_t>(j)];
        const size_t columns = std::min(row.size(), other.size());
        for (size_t i = 0; i < columns; ++i) row[i].position += (other[i].position - row[i].position) * t;
    }
}
