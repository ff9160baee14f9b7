/*
 * Edits polylines with the mouse, in an image view or on the canvas, and draws them with GDI or
 * OpenGL. A press enters through the view or the canvas variant, which sets m_canvasMode;
 * EditPosition turns window pixels into line coordinates, HitTest finds what lies there, and a
 * nested message loop follows the drag. The selection holds pairs of line and point index and is
 * reached through a pointer, so it has to be cleared when indices change. The listener is told of
 * changes in structure so that it can repeat them on matching sets.
 */
#include "formfx/FeatureLineEditor.h"

#include "geometry/AffineMatrix.h"
#include "geometry/OverlayDraw.h"
#include "geometry/PointMath.h"
#include "geometry/ViewTransform.h"
#include "platform/Archive.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include <GL/gl.h>
#include "platform/Messages.h"
#include "platform/Pen.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

float Side(LONG from, LONG to) { return static_cast<float>(RectSide(from, to)); }

constexpr int kPointHalf = 3;         // a point's square runs from -3 inclusive to +3 exclusive
constexpr float kSegmentDistance = 1.0f;
// Keeps a press near an end of a segment from inserting a second point right beside the existing
// one.
constexpr float kSegmentEndClearance = 5.0f;
constexpr UINT kCursorDelete = 191;
constexpr UINT kCursorSegment = 1527;
constexpr UINT kCursorPoint = 122;
constexpr UINT kCursorNothing = 245;

// The high bit says that the key is down, and it is the sign of the returned SHORT.
bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

float Distance(const CFPoint& a, const CFPoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The point of segment a-b nearest to p.
CFPoint NearestOnSegment(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // Coinciding ends have no direction, and the division below would be by zero.
    if (length2 <= 0.0f) return a;
    // The clamp keeps the result between the ends: for a = (0, 0), b = (10, 0) and p = (14, 3), t
    // is 1.4, becomes 1 and gives b.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f);
    return {a.x + dx * t, a.y + dy * t};
}

CAffineMatrix FullMatrix(const CObjectTransform& transform)
{
    CAffineMatrix m;
    transform.GetMatrix(m);
    return m;
}

CAffineMatrix LocalMatrix(const CObjectTransform& transform)
{
    CAffineMatrix m;
    transform.GetLocalMatrix(m);
    return m;
}

void SetProgramCursor(UINT id)
{
    HCURSOR cursor = AfxLoadProgramCursor(id);
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
}

HWND WindowOf(CWnd* wnd) { return wnd ? wnd->GetSafeHwnd() : nullptr; }

} // namespace

void CFeatureLineEditor::Notify(void (CFeatureLineListener::*call)())
{
    if (m_listener) (m_listener->*call)();
}

// Null for an index out of range, which lets callers work with a selection or another set that
// does not match this one.
CFeatureLine* CFeatureLineEditor::LineAt(int32_t line)
{
    if (line < 0 || static_cast<size_t>(line) >= m_lines.size()) return nullptr;
    return m_lines[static_cast<size_t>(line)].get();
}

// An index equal to the point count appends, and one beyond it is ignored. Later points move up by
// one, while pairs in the selection that name them are not adjusted.
void CFeatureLineEditor::InsertPointAt(int32_t line, int32_t point, const CFPoint& p)
{
    CFeatureLine* l = LineAt(line);
    if (!l || point < 0 || point > l->points.GetSize()) return;
    if (point == l->points.GetSize())
        l->points.Add(p);
    else
        l->points.InsertAt(point, p);
}

// The pointer leads into the point array, so it must not be kept across an insertion or removal.
CFPoint* CFeatureLineEditor::PointAt(const CLinePointRef& ref)
{
    CFeatureLine* line = LineAt(ref.line);
    if (!line || ref.point < 0 || ref.point >= line->points.GetSize()) return nullptr;
    return &line->points[ref.point];
}

void CFeatureLineEditor::SetZoom(float z)
{
    // Points are stored multiplied by the zoom, so a change from 2 to 3 multiplies them by 1.5. A
    // zoom of 0 offers nothing to scale from: the new value is stored and the points stay.
    if (m_zoom != 0.0f) {
        const float f = z / m_zoom;
        for (auto& line : m_lines)
            for (CFPoint& p : line->points) {
                p.x *= f;
                p.y *= f;
            }
        m_box.ScaleBox(f);
    }
    m_zoom = z;
}

// Gives copies at zoom 1, which the caller owns and may change. A point stored at 30 under zoom 2
// comes out at 15.
void CFeatureLineEditor::GetLines(CFeatureLineArray& out) const
{
    out.clear();
    const float z = m_zoom != 0.0f ? m_zoom : 1.0f;
    for (const auto& line : m_lines) {
        auto copy = std::make_unique<CFeatureLine>();
        copy->Assign(*line);
        for (CFPoint& p : copy->points) {
            p.x /= z;
            p.y /= z;
        }
        out.push_back(std::move(copy));
    }
}

// The offset is added after the zoom is divided out: 30 under zoom 2 with an offset of 5 gives 20.
// The mask flag is not copied.
void CFeatureLineEditor::GetLinesOffset(CFeatureLineArray& out, const POINT& offset) const
{
    out.clear();
    const float z = m_zoom != 0.0f ? m_zoom : 1.0f;
    for (const auto& line : m_lines) {
        auto copy = std::make_unique<CFeatureLine>();
        copy->closed = line->closed;
        copy->points.Copy(line->points);
        for (CFPoint& p : copy->points) {
            p.x = p.x / z + static_cast<float>(offset.x);
            p.y = p.y / z + static_cast<float>(offset.y);
        }
        out.push_back(std::move(copy));
    }
}

// Turns the coordinates into shares of the rectangle, which MapFromUnit can spread over another
// one. A rectangle without width or height leaves the points as they are, since it would divide by
// zero.
void CFeatureLineEditor::MapToUnit(const RECT& r)
{
    const float w = Side(r.left, r.right);
    const float h = Side(r.top, r.bottom);
    if (w == 0.0f || h == 0.0f) return;
    for (auto& line : m_lines)
        for (CFPoint& p : line->points) {
            p.x = (p.x - static_cast<float>(r.left)) / w;
            p.y = (p.y - static_cast<float>(r.top)) / h;
        }
}

// Expects points that MapToUnit has made into shares. A side of length zero puts them all on the
// left or top edge.
void CFeatureLineEditor::MapFromUnit(const RECT& r)
{
    const float w = Side(r.left, r.right);
    const float h = Side(r.top, r.bottom);
    for (auto& line : m_lines)
        for (CFPoint& p : line->points) {
            p.x = p.x * w + static_cast<float>(r.left);
            p.y = p.y * h + static_cast<float>(r.top);
        }
}

// Puts the selected points on one and the same place. TrackNewLine relies on this with a single
// point selected, the loose end of the line.
void CFeatureLineEditor::SetSelectedPoints(const CFPoint& p)
{
    if (!m_selection) return;
    for (const CLinePointRef& ref : *m_selection)
        if (CFPoint* q = PointAt(ref)) *q = p;
}

void CFeatureLineEditor::MoveSelected(const POINT& from, const POINT& to)
{
    MoveSelected(CFPoint(from), CFPoint(to));
}

// Works by difference, so the selected points keep their distances. A drag passes its previous
// position as `from`, step by step, and pairs that name no point are skipped.
void CFeatureLineEditor::MoveSelected(const CFPoint& from, const CFPoint& to)
{
    if (!m_selection) return;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    for (const CLinePointRef& ref : *m_selection)
        if (CFPoint* q = PointAt(ref)) {
            q->x += dx;
            q->y += dy;
        }
}

void CFeatureLineEditor::DeleteSelected()
{
    if (!m_selection) return;
    // Mark first, so that the pairs keep naming the points they named before any removal.
    std::vector<std::vector<char>> doomed(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) doomed[i].assign(static_cast<size_t>(m_lines[i]->points.GetSize()), 0);
    for (const CLinePointRef& ref : *m_selection)
        if (PointAt(ref)) doomed[static_cast<size_t>(ref.line)][static_cast<size_t>(ref.point)] = 1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        CFPointArray& points = m_lines[i]->points;
        // Goes from the end, so that a removal does not shift the points still to be looked at.
        for (int k = points.GetSize() - 1; k >= 0; --k)
            if (doomed[i][static_cast<size_t>(k)]) points.RemoveAt(k);
    }
    // A line without points disappears and the lines after it move down one index. The selection
    // still holds the old pairs afterwards, so the caller has to clear it once the other sets have
    // used it.
    std::erase_if(m_lines, [](const std::unique_ptr<CFeatureLine>& line) { return line->points.GetSize() == 0; });
}

// Empties the array behind the pointer, and with it the selection of other editors that share it.
// The swap also gives its memory back.
void CFeatureLineEditor::ClearSelection()
{
    if (m_selection) CLinePointRefArray().swap(*m_selection);
}

int CFeatureLineEditor::IsSelected(const CLinePointRef& ref) const
{
    if (!m_selection) return 0;
    return std::find(m_selection->begin(), m_selection->end(), ref) != m_selection->end() ? 1 : 0;
}

void CFeatureLineEditor::UpdateBoxFromSelection()
{
    // With fewer than two selected points the old box is left as it is.
    if (!m_selection || m_selection->size() <= 1) return;
    bool any = false;
    CFRect r;
    for (const CLinePointRef& ref : *m_selection) {
        const CFPoint* p = PointAt(ref);
        if (!p) continue;
        // The first point found starts the rectangle. Growing it from a default one could draw in
        // a corner where no point lies.
        if (!any) {
            r.Set(p->x, p->y, p->x, p->y);
            any = true;
            continue;
        }
        r.left = std::min(r.left, p->x);
        r.right = std::max(r.right, p->x);
        r.top = std::min(r.top, p->y);
        r.bottom = std::max(r.bottom, p->y);
    }
    if (any) m_box.SetBox(r);
}

// A point index of -1 takes the whole line. A pair already present is not added again, because
// MoveSelected would shift a doubled point twice.
void CFeatureLineEditor::Select(int32_t line, int32_t point, int updateBox)
{
    if (!m_selection) return;
    const CFeatureLine* l = LineAt(line);
    if (!l) return;
    if (point == -1) {
        for (int k = 0; k < l->points.GetSize(); ++k)
            if (!IsSelected({line, k})) m_selection->push_back({line, k});
    } else if (point >= 0 && point < l->points.GetSize() && !IsSelected({line, point})) {
        m_selection->push_back({line, point});
    }
    if (updateBox) UpdateBoxFromSelection();
}

void CFeatureLineEditor::SelectInRect(const RECT& r)
{
    if (!m_selection) return;
    for (size_t i = 0; i < m_lines.size(); ++i)
        for (int k = 0; k < m_lines[i]->points.GetSize(); ++k) {
            const CFPoint& p = m_lines[i]->points[k];
            // The coordinates are cut to whole pixels and the right and bottom edges are excluded:
            // a rectangle from 10 to 20 takes a point at 19.9 but not one at 20.
            const int x = static_cast<int>(p.x);
            const int y = static_cast<int>(p.y);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Select(static_cast<int32_t>(i), k, 0);
        }
}

void CFeatureLineEditor::SelectInRectCanvas(const RECT& r)
{
    if (!m_selection) return;
    // The rectangle lies in the object's scene placement, so the points go through the local
    // matrix before they are compared.
    const CAffineMatrix local = LocalMatrix(m_transform);
    for (size_t i = 0; i < m_lines.size(); ++i)
        for (int k = 0; k < m_lines[i]->points.GetSize(); ++k) {
            const CFPoint p = local.MapPointValue(m_lines[i]->points[k]);
            const int x = static_cast<int>(p.x);
            const int y = static_cast<int>(p.y);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Select(static_cast<int32_t>(i), k, 0);
        }
}

// The first match wins, line by line, and within a line a point is tested before the segment that
// starts at it. A segment of an earlier line thus comes before a point of a later one, and the
// selection box is reached when no line was hit.
void CFeatureLineEditor::HitTest(const CFPoint& editPoint, CFeatureLineHit& hit)
{
    hit = CFeatureLineHit();
    const bool canvas = m_canvasMode != 0;
    const CAffineMatrix full = FullMatrix(m_transform);
    // On the canvas the comparison is made after the object's transform, so that the tolerances
    // stay the same number of pixels however the object is scaled.
    const auto toView = [&](const CFPoint& q) { return canvas ? full.MapPointValue(q) : q; };
    const CFPoint p = toView(editPoint);
    const int px = static_cast<int>(p.x);
    const int py = static_cast<int>(p.y);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const CFeatureLine& line = *m_lines[i];
        const int n = line.points.GetSize();
        for (int j = 0; j < n; ++j) {
            const CFPoint a = toView(line.points[j]);
            const int ax = static_cast<int>(a.x);
            const int ay = static_cast<int>(a.y);
            // For a point at 100 this accepts the pixels 97 to 102.
            if (px >= ax - kPointHalf && px < ax + kPointHalf && py >= ay - kPointHalf && py < ay + kPointHalf) {
                hit.kind = kFeatureHitPoint;
                hit.line = static_cast<int32_t>(i);
                hit.point = j;
                return;
            }
            // The last point starts a segment in a closed line alone, where it leads back to point
            // 0.
            if (j + 1 >= n && !line.closed) continue;
            if (n < 2) continue;
            const CFPoint b = toView(line.points[(j + 1) % n]);
            const CFPoint q = NearestOnSegment(p, a, b);
            if (Distance(p, q) < kSegmentDistance && Distance(p, a) > kSegmentEndClearance &&
                Distance(p, b) > kSegmentEndClearance) {
                hit.kind = kFeatureHitSegment;
                hit.line = static_cast<int32_t>(i);
                hit.point = j;
                // The nearest point was found in view pixels. On the canvas it is mapped back, so
                // that the caller can insert it among the line's points as it stands.
                hit.point2 = canvas ? m_transform.MapFPoint(q, true) : q;
                return;
            }
        }
    }
    // A hit on the box keeps these values too, since it belongs to no line.
    hit.line = -1;
    hit.point = -1;
    // The box stands only around a selection of more than one point.
    if (!m_selection || m_selection->size() <= 1) return;
    PathHandleHit boxHit;
    const int onBox = canvas ? m_box.HitTestF(full, editPoint, boxHit)
                             : m_box.HitTestView(POINT{static_cast<LONG>(px), static_cast<LONG>(py)}, boxHit);
    if (onBox) {
        hit.kind = kFeatureHitBox;
        hit.code = boxHit.code;
    }
}

// Takes over lines, offset and zoom. State, selection, listener, box and rectangle stay those of
// this editor, so copying one set onto another does not rewire it.
void CFeatureLineEditor::Assign(const CFeatureLineEditor& other)
{
    if (m_lines.size() != other.m_lines.size()) {
        m_lines.clear();
        for (size_t i = 0; i < other.m_lines.size(); ++i) m_lines.push_back(std::make_unique<CFeatureLine>());
    }
    for (size_t i = 0; i < m_lines.size(); ++i) m_lines[i]->Assign(*other.m_lines[i]);
    m_offset = other.m_offset;
    m_zoom = other.m_zoom;
}

// Offset and zoom do not count, so two sets that differ in these alone are equal.
int CFeatureLineEditor::IsEqual(const CFeatureLineEditor& other) const
{
    if (m_lines.size() != other.m_lines.size()) return 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i]->IsEqual(*other.m_lines[i])) return 0;
    return 1;
}

// Coordinates are left out. What it checks is that points can be paired by index, which Tween
// depends on.
int CFeatureLineEditor::SameStructure(const CFeatureLineEditor& other) const
{
    if (m_lines.size() != other.m_lines.size()) return 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const CFeatureLine& a = *m_lines[i];
        const CFeatureLine& b = *other.m_lines[i];
        if (a.closed != b.closed || a.mask != b.mask || a.points.GetSize() != b.points.GetSize()) return 0;
    }
    return 1;
}

void CFeatureLineEditor::Tween(const CFeatureLineEditor& a, const CFeatureLineEditor& b, float t)
{
    m_state = a.m_state;
    if (!a.SameStructure(b)) {
        // Only damaged or hand-made files hold such keys; show a rather than read past b.
        if (this != &a) Assign(a);
        m_zoom = a.m_zoom;
        return;
    }
    m_zoom = a.m_zoom;
    // The counts of a and b agree here, so b's serves for both. If this set is itself a or b, its
    // own count matches too, and its lines are not cleared before Interpolate reads them.
    if (m_lines.size() != b.m_lines.size()) {
        m_lines.clear();
        for (size_t i = 0; i < b.m_lines.size(); ++i) m_lines.push_back(std::make_unique<CFeatureLine>());
    }
    for (size_t i = 0; i < m_lines.size(); ++i) m_lines[i]->Interpolate(*a.m_lines[i], *b.m_lines[i], t);
}

void CFeatureLineEditor::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order of zoom, offset, rectangle, line count and lines is the stored format, and the
        // loading half below has to follow it.
        ar << m_zoom << static_cast<int32_t>(m_offset.x) << static_cast<int32_t>(m_offset.y);
        ar << static_cast<int32_t>(m_rect.left) << static_cast<int32_t>(m_rect.top) << static_cast<int32_t>(m_rect.right)
           << static_cast<int32_t>(m_rect.bottom);
        ar << static_cast<int32_t>(m_lines.size());
        for (auto& line : m_lines) line->Serialize(ar);
        return;
    }
    // Everything is read into locals and handed over at the end, so a read that throws midway
    // leaves the set as it was.
    float zoom = 1.0f;
    int32_t ox = 0, oy = 0, l = 0, t = 0, r = 0, b = 0;
    ar >> zoom >> ox >> oy >> l >> t >> r >> b;
    // The smallest stored line is 8 bytes (closed and point count, before the mask field).
    const std::size_t count = ar.ReadInt32Count(8);
    CFeatureLineArray lines;
    for (std::size_t i = 0; i < count; ++i) {
        auto line = std::make_unique<CFeatureLine>();
        line->Serialize(ar);
        lines.push_back(std::move(line));
    }
    m_zoom = zoom;
    m_offset = POINT{ox, oy};
    m_rect = RECT{l, t, r, b};
    m_lines = std::move(lines);
}

// On the canvas the object's transform is applied backwards; in an image view the offset is added,
// so with an offset of 40 the pixel 10 becomes 50.
CFPoint CFeatureLineEditor::EditPosition(int x, int y) const
{
    if (m_canvasMode) return m_transform.MapFPoint(CFPoint(static_cast<float>(x), static_cast<float>(y)), true);
    return CFPoint(static_cast<float>(x + m_offset.x), static_cast<float>(y + m_offset.y));
}

void CFeatureLineEditor::OnLButtonDownView(UINT flags, CWnd* wnd, int x, int y)
{
    // EditPosition and HitTest look at this member and not at the argument, so it has to be set
    // before the press is handled.
    m_canvasMode = 0;
    OnLButtonDown(flags, wnd, x, y, false);
}

void CFeatureLineEditor::OnLButtonDownCanvas(UINT flags, CWnd* wnd, int x, int y)
{
    m_canvasMode = 1;
    OnLButtonDown(flags, wnd, x, y, true);
}

void CFeatureLineEditor::TrackNewLineView(UINT flags, CWnd* wnd, int x, int y)
{
    m_canvasMode = 0;
    TrackNewLine(flags, wnd, x, y, false);
}

void CFeatureLineEditor::TrackNewLineCanvas(UINT flags, CWnd* wnd, int x, int y)
{
    m_canvasMode = 1;
    TrackNewLine(flags, wnd, x, y, true);
}

// The state decides first: drawing starts a new line, deleting asks the listener. Otherwise the
// hit decides between dragging points, dragging the box and drawing a selection band. The drags
// run in their own message loops, so the call returns when the button action is over.
void CFeatureLineEditor::OnLButtonDown(UINT flags, CWnd* wnd, int x, int y, bool canvas)
{
    if (m_state == kFeatureNewLines) {
        if (canvas)
            TrackNewLineCanvas(flags, wnd, x, y);
        else
            TrackNewLineView(flags, wnd, x, y);
        return;
    }
    CFeatureLineHit hit;
    HitTest(EditPosition(x, y), hit);
    if (m_state == kFeatureDeletePoints) {
        if (hit.kind != kFeatureHitPoint) return;
        ClearSelection();
        Select(hit.line, hit.point, 1);
        // The editor removes nothing itself. It selects the point and leaves the removal to the
        // listener, which can take it out of every matching set.
        Notify(&CFeatureLineListener::OnDeleteSelection);
        return;
    }
    if (!canvas && wnd && wnd->GetSafeHwnd()) {
        // Describes the hit before a segment hit is turned into a point below. SendMessage waits
        // for the handler, so the record can live on the stack.
        CFeatureLineHitNotify record{wnd, hit};
        ::SendMessage(wnd->GetSafeHwnd(), kFeatureLineHitMessage, 0, reinterpret_cast<LPARAM>(&record));
    }
    if (hit.kind == kFeatureHitSegment) {
        CFeatureLine* line = LineAt(hit.line);
        if (!line) return;
        // A hit on segment 2 becomes point 3, and the old point 3 moves to 4. The hit then counts
        // as a point hit, so the same press goes on to drag the new point.
        line->points.InsertAt(hit.point + 1, hit.point2);
        hit.point += 1;
        // Called after the insertion and the index change, because the listener reads the new
        // point back from this editor.
        if (m_listener) m_listener->OnPointInserted(*this, hit);
        hit.kind = kFeatureHitPoint;
    }
    if (hit.kind == kFeatureHitBox) {
        if (canvas)
            DragBoxCanvas(hit.code, wnd, x, y);
        else
            DragBoxView(hit.code, wnd, x, y);
        return;
    }
    if (hit.kind == kFeatureHitNone) {
        ClearSelection();
        // A rubber band of our own: the tools' tracker lives above this folder.
        const HWND window = WindowOf(wnd);
        // Without a window there is no loop, and the band stays an empty rectangle at the pressed
        // place.
        POINT end{x, y};
        if (window) {
            ::SetCapture(window);
            MSG msg;
            while (NextCaptureMessage(msg, window)) {
                if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
                    end = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                    if (msg.message == WM_LBUTTONUP) break;
                    continue;
                }
                ::DispatchMessage(&msg);
            }
            // A message dispatched in the loop may have given the capture to another window, which
            // must keep it.
            if (::GetCapture() == window) ::ReleaseCapture();
        }
        CFPoint a, b;
        if (canvas) {
            // From window pixels into the object's scene placement (local matrix space).
            CAffineMatrix view;
            GetViewTransform().GetInverseMatrix(view);
            a = view.MapPointValue(CFPoint(POINT{x, y}));
            b = view.MapPointValue(CFPoint(end));
        } else {
            a = CFPoint(static_cast<float>(x + m_offset.x), static_cast<float>(y + m_offset.y));
            b = CFPoint(static_cast<float>(end.x + m_offset.x), static_cast<float>(end.y + m_offset.y));
        }
        // Minimum and maximum put the corners in order, so a drag from (30, 40) to (10, 20) gives
        // the rectangle 10, 20, 30, 40.
        RECT r{static_cast<LONG>(std::min(a.x, b.x)), static_cast<LONG>(std::min(a.y, b.y)),
               static_cast<LONG>(std::max(a.x, b.x)), static_cast<LONG>(std::max(a.y, b.y))};
        CFRect box;
        box.Set(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                static_cast<float>(r.bottom));
        m_box.SetBox(box);
        if (canvas)
            SelectInRectCanvas(r);
        else
            SelectInRect(r);
        // On the canvas the box shrinks from the drawn band to the points it caught; in an image
        // view it keeps the band's size.
        if (canvas && m_selection && m_selection->size() > 1) UpdateBoxFromSelection();
        Notify(&CFeatureLineListener::OnRedraw);
        return;
    }
    // A point.
    CFeatureLine* line = LineAt(hit.line);
    if (!line) return;
    // The key turns the line's mask on or off, and the press then goes on to select and drag as
    // usual.
    if (canvas && (KeyDown('M') || KeyDown(VK_SUBTRACT))) {
        ToggleMaskAt(x, y);
    } else if (KeyDown(VK_TAB)) {
        if (line->closed) {
            const int n = line->points.GetSize();
            const int k = hit.point;
            CFPointArray rotated;
            rotated.SetSize(n);
            // Opening cuts the line at the clicked point: A B C D opened at index 2 becomes C D A
            // B, so the former neighbours B and C are now its ends.
            for (int i = 0; i < n; ++i) rotated[i] = line->points[(k + i) % n];
            line->points.Swap(rotated);
            line->closed = 0;
            if (m_listener) m_listener->OnClosedChanged(*this, hit, 0);
            // Changed after the listener call, because the listener needs the old index to turn
            // the other sets the same way. The clicked point itself is now the first.
            hit.point = 0;
        } else {
            line->closed = 1;
            if (m_listener) m_listener->OnClosedChanged(*this, hit, 1);
        }
        Notify(&CFeatureLineListener::OnRedraw);
    }
    Notify(&CFeatureLineListener::OnRedraw);
    // Ctrl adds to the selection. Otherwise it starts anew, and the box is reset with it, since
    // Select gives it new bounds just for two or more points.
    if (!(flags & MK_CONTROL)) {
        m_box.SetBox(CFRect());
        ClearSelection();
    }
    // Shift takes the whole line.
    Select(hit.line, (flags & MK_SHIFT) ? -1 : hit.point, 1);
    DragPoints(wnd, x, y, canvas);
}

void CFeatureLineEditor::DragPoints(CWnd* wnd, int x, int y, bool canvas)
{
    const HWND window = WindowOf(wnd);
    // Without a window to capture the mouse, the press ends with the selection.
    if (!window) return;
    ::SetCapture(window);
    CFPoint previous = EditPosition(x, y);
    // An image view moves in whole pixels, while the canvas needs fractions, because the inverse
    // transform seldom lands on whole numbers.
    POINT previousInt{x + m_offset.x, y + m_offset.y};
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        // The right button ends the drag as well and leaves the points where they are at that
        // moment.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            // Other messages are passed on, so that painting goes on during the drag.
            continue;
        }
        const int mx = GET_X_LPARAM(msg.lParam);
        const int my = GET_Y_LPARAM(msg.lParam);
        if (canvas) {
            const CFPoint current = EditPosition(mx, my);
            MoveSelected(previous, current);
            previous = current;
        } else {
            const POINT current{mx + m_offset.x, my + m_offset.y};
            MoveSelected(previousInt, current);
            previousInt = current;
        }
        Notify(&CFeatureLineListener::OnRedraw);
    }
    if (::GetCapture() == window) ::ReleaseCapture();
}

void CFeatureLineEditor::TrackNewLine(UINT, CWnd* wnd, int x, int y, bool canvas)
{
    const HWND window = WindowOf(wnd);
    if (window) ::SetCapture(window);
    auto line = std::make_unique<CFeatureLine>();
    const CFPoint start = EditPosition(x, y);
    // The line starts with two equal points: the first stays, and the second is selected and
    // follows the mouse.
    line->points.Add(start);
    line->points.Add(start);
    m_lines.push_back(std::move(line));
    const int32_t index = static_cast<int32_t>(m_lines.size()) - 1;
    ClearSelection();
    Select(index, 1, 0);
    // The line must already stand in m_lines, since the listener copies the last line of this
    // editor.
    if (m_listener) m_listener->OnLineGrown(*this);
    if (canvas && m_listener) m_listener->RepaintCanvas();
    MSG msg;
    while (window && NextCaptureMessage(msg, window)) {
        CFeatureLine& l = *m_lines[static_cast<size_t>(index)];
        const int mx = GET_X_LPARAM(msg.lParam);
        const int my = GET_Y_LPARAM(msg.lParam);
        if (msg.message == WM_MOUSEMOVE) {
            SetSelectedPoints(EditPosition(mx, my));
            // The canvas is repainted without OnRedraw while the line grows, which leaves the
            // editor's state alone until the line is finished.
            if (canvas) {
                if (m_listener) m_listener->RepaintCanvas();
            } else {
                Notify(&CFeatureLineListener::OnRedraw);
            }
        } else if (msg.message == WM_LBUTTONDOWN) {
            // The end reached so far stays, and a new one at the same place becomes the selected,
            // moving point.
            l.points.Add(EditPosition(mx, my));
            if (m_listener) m_listener->OnLineGrown(*this);
            ClearSelection();
            Select(index, l.points.GetSize() - 1, 0);
        } else if (msg.message == WM_LBUTTONUP) {
        } else if (msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDOWN) {
            const bool ctrl = (msg.wParam & MK_CONTROL) != 0;
            // The image views close by default and the canvas leaves open by default.
            l.closed = canvas ? (ctrl ? 1 : 0) : (ctrl ? 0 : 1);
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    if (window && ::GetCapture() == window) ::ReleaseCapture();
    CFPointArray& points = m_lines[static_cast<size_t>(index)]->points;
    // The line began with two equal points, and the first press of a double click has added
    // another, so neighbours on the same whole pixel are merged. From (5.2, 7), (5.9, 7), (20, 7)
    // the first is removed. The index stays put after a removal, so that longer runs collapse too.
    for (int b = 0; b + 1 < points.GetSize();) {
        const CFPoint& p = points[b];
        const CFPoint& q = points[b + 1];
        if (static_cast<int>(p.x) == static_cast<int>(q.x) && static_cast<int>(p.y) == static_cast<int>(q.y))
            points.RemoveAt(b);
        else
            ++b;
    }
    // A mere click leaves a single point and hence no line. `points` refers into the erased line
    // and must not be used after this.
    if (points.GetSize() < 2) m_lines.erase(m_lines.begin() + index);
    ClearSelection();
    // Comes after the cleanup, so the listener either copies the final points or, seeing one line
    // fewer, drops its copies.
    if (m_listener) m_listener->OnLineGrown(*this);
    Notify(&CFeatureLineListener::OnRedraw);
    Notify(&CFeatureLineListener::OnLineDone);
}

// While points are being deleted, the one under the mouse is selected to show what a click would
// remove. Off the points, the last one stays selected.
void CFeatureLineEditor::OnMouseMoveView(int x, int y)
{
    if (m_state != kFeatureDeletePoints) return;
    CFeatureLineHit hit;
    HitTest(EditPosition(x, y), hit);
    if (hit.kind != kFeatureHitPoint) return;
    ClearSelection();
    Select(hit.line, hit.point, 1);
    Notify(&CFeatureLineListener::OnHoverPoint);
}

// Makes its own hit test and accepts a point, not a segment. The flag is changed before the
// listener is called, because the new value is what it passes on.
void CFeatureLineEditor::ToggleMaskAt(int x, int y)
{
    CFeatureLineHit hit;
    HitTest(EditPosition(x, y), hit);
    CFeatureLine* line = hit.kind == kFeatureHitPoint ? LineAt(hit.line) : nullptr;
    if (!line) return;
    line->mask = line->mask ? 0 : 1;
    if (m_listener) m_listener->OnMaskChanged(hit.line, line->mask);
    Notify(&CFeatureLineListener::OnRedraw);
}

int CFeatureLineEditor::SetCursorAt(const POINT& p)
{
    if (m_state == kFeatureDeletePoints) {
        SetProgramCursor(kCursorDelete);
        return 1;
    }
    // Returning 0 means that no cursor was set here, as when new lines are drawn.
    if (m_state != kFeatureModifyLines) return 0;
    CFeatureLineHit hit;
    HitTest(EditPosition(p.x, p.y), hit);
    switch (hit.kind) {
    case kFeatureHitBox: {
        PathHandleHit boxHit;
        // The line hit keeps just the code of the box hit, so a box hit is put together again from
        // it.
        boxHit.code = hit.code;
        if (!m_box.SetCursorFor(1, boxHit)) SetProgramCursor(kCursorNothing);
        return 1;
    }
    case kFeatureHitSegment:
        SetProgramCursor(kCursorSegment);
        return 1;
    case kFeatureHitPoint:
        SetProgramCursor(kCursorPoint);
        return 1;
    default:
        SetProgramCursor(kCursorNothing);
        return 1;
    }
}

void CFeatureLineEditor::DrawGDI(CDC* dc)
{
    if (!dc) return;
    if (m_state == kFeatureModifyLines && m_selection && m_selection->size() > 1) m_box.DrawDC(dc, m_offset);
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&green);
    // Takes the offset off again, the reverse of what EditPosition adds in an image view.
    const auto at = [this](const CFPoint& p) {
        return POINT{static_cast<LONG>(p.x) - m_offset.x, static_cast<LONG>(p.y) - m_offset.y};
    };
    for (const auto& line : m_lines) {
        const int n = line->points.GetSize();
        if (n < 2) continue;
        dc->SelectObject(line->mask ? &red : &green);
        dc->MoveTo(at(line->points[0]));
        for (int i = 1; i < n; ++i) dc->LineTo(at(line->points[i]));
        if (line->closed) dc->LineTo(at(line->points[0]));
    }
    // The pens are destroyed at the end of the method, and a pen must not be selected in a device
    // context at that time.
    dc->SelectObject(old);
    CBrush frame(RGB(0, 255, 0));
    CBrush fill(RGB(255, 0, 0));
    for (size_t i = 0; i < m_lines.size(); ++i)
        for (int k = 0; k < m_lines[i]->points.GetSize(); ++k) {
            const POINT p = at(m_lines[i]->points[k]);
            // The same half-open square of 6 by 6 pixels that HitTest accepts, so what is seen is
            // what can be hit.
            const RECT r{p.x - kPointHalf, p.y - kPointHalf, p.x + kPointHalf, p.y + kPointHalf};
            dc->FrameRect(&r, &frame);
            if (IsSelected({static_cast<int32_t>(i), k})) dc->FillRect(&r, &fill);
        }
}

void CFeatureLineEditor::DrawGL()
{
    // Drawing on the canvas also switches hit tests and positions to the canvas transform, which
    // later cursor queries use.
    m_canvasMode = 1;
    const CAffineMatrix full = FullMatrix(m_transform);
    const auto at = [&](const CFPoint& q) {
        const CFPoint p = full.MapPointValue(q);
        return POINT{static_cast<LONG>(p.x) - m_offset.x, static_cast<LONG>(p.y) - m_offset.y};
    };
    if (m_state == kFeatureModifyLines && m_selection && m_selection->size() > 1) {
        CAffineMatrix view;
        GetViewTransform().GetMatrix(view);
        // The box is stored in the object's placement space, so it needs the local matrix and the
        // view, while the points go through the full matrix.
        CAffineMatrix boxMatrix = LocalMatrix(m_transform);
        boxMatrix.Multiply(view);
        m_box.DrawGL(boxMatrix, CFPoint(0.0f, 0.0f), 1);
    }
    glColor4ub(255, 255, 255, 255);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < m_lines.size(); ++i)
        for (int k = 0; k < m_lines[i]->points.GetSize(); ++k) {
            const POINT p = at(m_lines[i]->points[k]);
            const RECT r{p.x - kPointHalf, p.y - kPointHalf, p.x + kPointHalf, p.y + kPointHalf};
            GLFrameRect(r, 0xFFFFFFFF, 1);
            if (IsSelected({static_cast<int32_t>(i), k})) GLFillRect(r, 0xFFFFFFFF, 1);
        }
    glEnable(GL_BLEND);
    for (const auto& line : m_lines) {
        const int n = line->points.GetSize();
        if (n < 2) continue;
        if (line->mask) {
            glBlendFunc(GL_ONE, GL_ZERO);
            glColor4ub(255, 0, 0, 255);
        } else {
            // White times one minus the background inverts what lies below: 0.2 turns into 0.8, so
            // the line shows on dark and on light pictures. Mask lines are drawn in plain red
            // instead.
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
            glColor4ub(255, 255, 255, 255);
        }
        glBegin(GL_LINES);
        // With 4 points a closed line has 4 segments and an open one 3; the modulo leads the last
        // segment back to point 0.
        const int segments = line->closed ? n : n - 1;
        for (int j = 0; j < segments; ++j) {
            const POINT a = at(line->points[j]);
            const POINT b = at(line->points[(j + 1) % n]);
            glVertex2i(a.x, a.y);
            glVertex2i(b.x, b.y);
        }
        glEnd();
    }
    // Puts back ordinary alpha blending, so that the inverting mode does not reach later drawing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CFeatureLineEditor::DragBoxView(int code, CWnd* wnd, int x, int y)
{
    m_canvasMode = 0;
    DragBox(code, wnd, x, y, false);
}

void CFeatureLineEditor::DragBoxCanvas(int code, CWnd* wnd, int x, int y)
{
    m_canvasMode = 1;
    DragBox(code, wnd, x, y, true);
}

void CFeatureLineEditor::DragBox(int code, CWnd* wnd, int x, int y, bool canvas)
{
    const HWND window = WindowOf(wnd);
    if (!window) return;
    ::SetCapture(window);
    const auto position = [&](int mx, int my) {
        if (canvas) return m_transform.MapFPoint(CFPoint(static_cast<float>(mx), static_cast<float>(my)), true);
        return CFPoint(static_cast<float>(mx + m_offset.x), static_cast<float>(my + m_offset.y));
    };
    CFPoint previous = position(x, y);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            continue;
        }
        const CFPoint current = position(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        // A negative code moves the selection and the box together. Code 4 turns the box, and the
        // other codes drag one of its handles.
        if (code < 0) {
            MoveSelected(previous, current);
            m_box.Offset(CFPoint(current.x - previous.x, current.y - previous.y));
        } else {
            if (code == 4) {
                if (canvas)
                    m_box.RotateByDragF(previous, current, POINT{0, 0});
                else
                    m_box.RotateByDrag(previous.ToPoint(), current.ToPoint(), POINT{0, 0});
            } else {
                m_box.DragHandleF(code, previous, current);
            }
            // The box is changed first and its mapping is then applied to the selected points.
            // They are overwritten in place, so each step builds on the result of the one before,
            // and a pair listed twice would be mapped twice.
            if (m_selection)
                for (const CLinePointRef& ref : *m_selection)
                    if (CFPoint* p = PointAt(ref)) {
                        CFPoint mapped;
                        m_box.MapPoint(*p, mapped);
                        *p = mapped;
                    }
        }
        // Handing the position on makes the next step relative to this one and not to the start of
        // the drag.
        previous = current;
        Notify(&CFeatureLineListener::OnRedraw);
    }
    if (::GetCapture() == window) ::ReleaseCapture();
}

void DrawRectHandlesGDI(const RECT& r, CDC* dc)
{
    if (!dc) return;
    // The first four are the corners in drawing order, which the outline loop relies on; the other
    // four are the middles of the sides. Integer division puts the middle of 10 and 21 at 15.
    const POINT points[8] = {{r.left, r.top},
                             {r.right, r.top},
                             {r.right, r.bottom},
                             {r.left, r.bottom},
                             {(r.left + r.right) / 2, r.top},
                             {r.right, (r.top + r.bottom) / 2},
                             {(r.left + r.right) / 2, r.bottom},
                             {r.left, (r.top + r.bottom) / 2}};
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&red);
    dc->MoveTo(points[0]);
    for (int i = 1; i < 4; ++i) dc->LineTo(points[i]);
    dc->LineTo(points[0]);
    for (const POINT& p : points) {
        // Each handle is an outline reaching two pixels to every side of its point.
        dc->MoveTo(p.x - 2, p.y - 2);
        dc->LineTo(p.x + 2, p.y - 2);
        dc->LineTo(p.x + 2, p.y + 2);
        dc->LineTo(p.x - 2, p.y + 2);
        dc->LineTo(p.x - 2, p.y - 2);
    }
    dc->SelectObject(old);
}
