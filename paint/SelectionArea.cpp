/*
 * Keeps a selection as polygons in scene coordinates and derives a byte mask, a merged outline for
 * drawing and a handle box from them. A new shape clears the old one, is mapped from view to scene
 * where needed, is clipped to the permitted square and then gets the saved polygons appended. The
 * mask is a cache: GetMask builds it when there is none, and code that reshapes the outline drops
 * it. Draw keeps its own cache, comparing the polygons with the ones its outline was made from.
 * The feather width of the scene decides between whole-pixel hard edges and a soft mask.
 */
#include "paint/SelectionArea.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CurveSampling.h"
#include "geometry/FRect.h"
#include "geometry/GLRenderer.h"
#include "geometry/KeyState.h"
#include "geometry/MaskBytes.h"
#include "geometry/OverlayDraw.h"
#include "geometry/RegionBooleans.h"
#include "geometry/ShapeSet.h"
#include "geometry/SpanFiller.h"
#include "geometry/ViewTransform.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/ArcApproximator.h"
#include "paint/Painter.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One flag shared by all selection areas: it lets the timer ask for repaints and Draw advance the
// dash phase.
int g_animate = 0;

// The square every selection stays inside: no canvas is larger, and a record whose points lie
// outside it is not one of ours (its mask could not be allocated).
constexpr float kMaxSelectionCoordinate = 16384.0f;

// The limits themselves count as inside. A coordinate that is not a number fails the comparison
// and so counts as outside.
bool InsideRecordable(const CFPoint& p)
{
    return std::fabs(p.x) <= kMaxSelectionCoordinate && std::fabs(p.y) <= kMaxSelectionCoordinate;
}

// The part of a polygon inside the square, edge by edge of the square (each clip keeps the
// polygon's region on the inner side exactly, whatever its shape). Points that are no numbers
// are dropped first.
void ClipToRecordable(CFPointArray& polygon)
{
    std::vector<CFPoint> pts;
    for (const CFPoint& p : polygon)
        if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back(p);
    // Each pass: the coordinate (x or y) and the side (+1 keeps <= limit, -1 keeps >= -limit).
    for (const auto& pass : {std::pair{true, 1.0f}, std::pair{true, -1.0f}, std::pair{false, 1.0f}, std::pair{false, -1.0f}}) {
        const bool useX = pass.first;
        const float side = pass.second;
        const float limit = side * kMaxSelectionCoordinate;
        auto along = [&](const CFPoint& p) { return useX ? p.x : p.y; };
        // Multiplying by the side lets one comparison serve both limits: for side -1, x = -20000
        // becomes 20000 and is outside.
        auto inside = [&](const CFPoint& p) { return side * along(p) <= kMaxSelectionCoordinate; };
        auto crossing = [&](const CFPoint& a, const CFPoint& b) {
            // Called just for edges with one end inside and one outside, so the divisor is not 0.
            // From x = 16000 to 17000 t is 0.384.
            const float t = (limit - along(a)) / (along(b) - along(a));
            return useX ? CFPoint(limit, a.y + t * (b.y - a.y)) : CFPoint(a.x + t * (b.x - a.x), limit);
        };
        std::vector<CFPoint> kept;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // The first point's predecessor is the last one, which clips the closing edge too.
            // With no points left the loop does not run, so the remainder by size is not taken
            // with 0.
            const CFPoint& prev = pts[(i + pts.size() - 1) % pts.size()];
            const CFPoint& cur = pts[i];
            // An edge coming in adds its crossing before the point, an edge going out adds the
            // crossing alone, so the kept points stay in outline order.
            if (inside(cur)) {
                if (!inside(prev)) kept.push_back(crossing(prev, cur));
                kept.push_back(cur);
            } else if (inside(prev)) {
                kept.push_back(crossing(prev, cur));
            }
        }
        pts = std::move(kept);
    }
    polygon.RemoveAll();
    // A crossing computed in floats may land a hair outside.
    for (const CFPoint& p : pts)
        polygon.Add(CFPoint(std::clamp(p.x, -kMaxSelectionCoordinate, kMaxSelectionCoordinate),
                            std::clamp(p.y, -kMaxSelectionCoordinate, kMaxSelectionCoordinate)));
}

std::unique_ptr<CFPointArray> CopyPolygon(const CFPointArray& src) { return std::make_unique<CFPointArray>(src); }

// Appends deep copies without clearing dst, which AppendSaved relies on; SaveForRestore has to
// clear its target first. Null entries are passed over.
void CopyList(const CSelectionPolygonList& src, CSelectionPolygonList& dst)
{
    for (const auto& p : src)
        if (p) dst.push_back(CopyPolygon(*p));
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
LONG RoundAway(float v) { return static_cast<LONG>(std::lround(v)); }

CAffineMatrix InverseViewMatrix()
{
    CAffineMatrix m;
    GetViewTransform().GetInverseMatrix(m);
    return m;
}

CAffineMatrix ViewMatrix()
{
    CAffineMatrix m;
    GetViewTransform().GetMatrix(m);
    return m;
}

// Same number of polygons, same point counts, every point within 0.002.
bool SameOutlines(const CAreaPolygonList& a, const CAreaPolygonList& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i]->points.size() != b[i]->points.size()) return false;
        for (std::size_t k = 0; k < a[i]->points.size(); ++k) {
            const float dx = a[i]->points[k].x - b[i]->points[k].x;
            const float dy = a[i]->points[k].y - b[i]->points[k].y;
            // Compares squares to spare the root. Points are matched by index, so the same outline
            // starting at another corner counts as different.
            if (dx * dx + dy * dy > 0.002f * 0.002f) return false;
        }
    }
    return true;
}

// Replaces the contents of dst, unlike CopyList, which adds to them.
void CopyAreaList(const CAreaPolygonList& src, CAreaPolygonList& dst)
{
    dst.clear();
    for (const auto& p : src)
        dst.push_back(std::make_unique<CAreaPolygon>(p->points.data(), p->GetCount()));
}

void OffsetAreaList(CAreaPolygonList& list, const CFPoint& d)
{
    for (auto& p : list)
        for (CFPoint& pt : p->points) {
            pt.x += d.x;
            pt.y += d.y;
        }
}

void MapAreaList(CAreaPolygonList& list, const CAffineMatrix& m)
{
    for (auto& p : list)
        for (CFPoint& pt : p->points) pt = m.MapPointValue(pt);
}

} // namespace

// Without a scene the width is 0, which callers treat as a hard edge on whole pixels.
int GetSelectionFeatherWidth()
{
    CScene* scene = FindScene();
    return scene ? scene->GetSystemSet().featherWidth : 0;
}

// Orders the corners, so a drag in any direction gives left <= right and top <= bottom.
RECT RectFromPoints(const POINT& a, const POINT& b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Appends to out and leaves out null and empty polygons, so positions in the two lists need not
// match.
void ToAreaPolygons(const CSelectionPolygonList& polygons, CAreaPolygonList& out)
{
    for (const auto& p : polygons)
        if (p && p->GetSize() > 0) out.push_back(std::make_unique<CAreaPolygon>(p->GetData(), p->GetSize()));
}

void ToAreaPolygonsReversed(const CSelectionPolygonList& polygons, CAreaPolygonList& out)
{
    for (const auto& p : polygons) {
        if (!p || p->GetSize() == 0) continue;
        auto a = std::make_unique<CAreaPolygon>(p->GetData(), p->GetSize());
        std::reverse(a->points.begin(), a->points.end());
        out.push_back(std::move(a));
    }
}

// Replaces out. The area list must hold no null entries.
void FromAreaPolygons(const CAreaPolygonList& area, CSelectionPolygonList& out)
{
    out.clear();
    for (const auto& a : area) {
        auto p = std::make_unique<CFPointArray>();
        p->SetSize(a->GetCount());
        for (int i = 0; i < a->GetCount(); ++i) (*p)[i] = a->points[static_cast<std::size_t>(i)];
        out.push_back(std::move(p));
    }
}

void DeleteAreaPolygons(CAreaPolygonList& list) { list.clear(); }

void DeletePolygonList(CSelectionPolygonList& list) { list.clear(); }

CSelectionArea::CSelectionArea()
{
    m_handles.handleWidth = 6;
    m_handles.handleHeight = 6;
    m_handles.showOutline = 0;
}

CSelectionArea::~CSelectionArea() = default;

void CSelectionArea::SetAnimate(int flag) { g_animate = flag; }

int CSelectionArea::GetAnimate() { return g_animate; }

// May return null: BuildMask makes nothing while no polygon has a point. It passes snap 0, so
// asking for the mask does not alter the polygons.
CMaskImage* CSelectionArea::GetMask()
{
    if (!m_mask) BuildMask(0);
    return m_mask.get();
}

// Looks at the existing mask without building one, so the answer is false until GetMask or
// BuildMask has run. The point goes from view to scene and then to mask cells.
bool CSelectionArea::HitTest(const POINT& viewPoint) const
{
    if (!m_mask || !m_mask->bits) return false;
    const CFPoint s = InverseViewMatrix().MapPointValue(CFPoint(viewPoint));
    const int x = static_cast<int>(s.x - m_maskOrigin.x);
    const int y = static_cast<int>(s.y - m_maskOrigin.y);
    if (x < 0 || y < 0 || x >= m_mask->width || y >= m_mask->height) return false;
    // On a feathered edge a byte of 101 still counts as a hit and 100 does not.
    return m_mask->bits[static_cast<std::size_t>(y) * m_mask->width + x] > 100;
}

int CSelectionArea::HitTestHandles(const POINT& viewPoint, PathHandleHit& hit) const
{
    return m_handles.HitTest(ViewMatrix(), viewPoint, hit, 1);
}

// The rounded bounds grow by 2 on each side; Draw takes these 4 off again. With no points the
// result is -2, -2, 2, 2.
RECT CSelectionArea::GetBoundsRect() const
{
    RECT r{0, 0, 0, 0};
    bool first = true;
    for (const auto& p : m_polygons) {
        if (!p) continue;
        for (const CFPoint& pt : *p) {
            const LONG x = RoundAway(pt.x), y = RoundAway(pt.y);
            if (first) {
                r = RECT{x, y, x, y};
                first = false;
            } else {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x);
                r.bottom = std::max(r.bottom, y);
            }
        }
    }
    return RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

// Leaves m_active, the saved polygons and the display lists alone; Draw notices the changed
// polygons by comparison.
void CSelectionArea::Clear()
{
    m_mask.reset();
    m_polygons.clear();
}

// Keeps the rule that Serialize checks on reading: a stored point outside the square would make
// the record unreadable. Polygons wholly inside stay untouched, clipped ones drop the mask and
// those with nothing left are erased. The list must hold no null entries.
void CSelectionArea::ConfineToRecordable()
{
    for (auto it = m_polygons.begin(); it != m_polygons.end();) {
        CFPointArray& polygon = **it;
        if (std::all_of(polygon.begin(), polygon.end(), InsideRecordable)) {
            ++it;
            continue;
        }
        ClipToRecordable(polygon);
        m_mask.reset();
        it = polygon.GetSize() == 0 ? m_polygons.erase(it) : it + 1;
    }
}

void CSelectionArea::SetSingle(std::unique_ptr<CFPointArray> polygon, bool fromView)
{
    m_active = 1;
    Clear();
    m_polygons.push_back(std::move(polygon));
    // The order matters: clipping needs scene coordinates, and the saved polygons are in scene
    // coordinates already, so appending them before this step would map them twice.
    if (fromView) ViewToScene();
    ConfineToRecordable();
    AppendSaved();
}

// Takes view coordinates, as do the ellipse and the point lists. The polygon closes implicitly, so
// the first corner is not repeated.
void CSelectionArea::SetRectangle(const RECT& r)
{
    auto p = std::make_unique<CFPointArray>();
    p->Add(CFPoint(static_cast<float>(r.left), static_cast<float>(r.top)));
    p->Add(CFPoint(static_cast<float>(r.left), static_cast<float>(r.bottom)));
    p->Add(CFPoint(static_cast<float>(r.right), static_cast<float>(r.bottom)));
    p->Add(CFPoint(static_cast<float>(r.right), static_cast<float>(r.top)));
    SetSingle(std::move(p), true);
}

void CSelectionArea::SetEllipse(const RECT& r)
{
    auto p = std::make_unique<CFPointArray>();
    BuildEllipsePolygon(r, *p);
    SetSingle(std::move(p), true);
}

// Null points or a count of 0 still replace the old selection, leaving an empty polygon that
// BuildMask skips.
void CSelectionArea::SetPolygon(const CFPoint* points, int count)
{
    auto p = std::make_unique<CFPointArray>();
    for (int i = 0; points && i < count; ++i) p->Add(points[i]);
    SetSingle(std::move(p), true);
}

void CSelectionArea::SetPolygonFromPoints(const POINT* points, int count)
{
    auto p = std::make_unique<CFPointArray>();
    for (int i = 0; points && i < count; ++i) p->Add(CFPoint(points[i]));
    SetSingle(std::move(p), true);
}

void CSelectionArea::SetFromObject(CGraphObj* object)
{
    // Returns before anything is cleared, so the current selection survives an object without a
    // transform.
    if (!object || !object->GetTransform()) return;
    CAffineMatrix m;
    object->GetTransform()->GetMatrix(m);
    SetFromShape(object->GetWorldShape(), m);
}

void CSelectionArea::SetFromShape(const CShapeSet& shape, const CAffineMatrix& toView)
{
    m_active = 1;
    Clear();
    // The selection follows curves closely, so they are flattened finer than for drawing.
    const float savedFlatness = SegmentFlatness;
    SegmentFlatness = 0.01f;
    CAreaPolygonList area;
    for (const auto& outline : shape.GetOutlines()) {
        if (!outline || outline->GetCount() == 0) continue;
        const CBezierNodeArray& n = *outline->nodes;
        const int d = n.GetSize();
        CFPointArray pts;
        // Puts in its own start point and then the flattened curve; the end of the whole outline
        // is added once after the loop.
        auto segment = [&](const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& e) {
            const CFPoint seg[4] = {a, b, c, e};
            pts.Add(a);
            AppendFlattenedSegment(seg, pts);
        };
        for (int i = 0; i + 1 < d; ++i) segment(n[i].point, n[i].control2, n[i + 1].control1, n[i + 1].point);
        // A closed outline has one more segment, from the last node back to the first: three nodes
        // give 0-1, 1-2 and 2-0. A single node has none.
        if (outline->closed && d > 1) segment(n[d - 1].point, n[d - 1].control2, n[0].control1, n[0].point);
        pts.Add(outline->closed ? n[0].point : n[d - 1].point);
        auto a = std::make_unique<CAreaPolygon>();
        // Mapped after flattening, so the flatness of 0.01 is measured in the shape's own units
        // and not in view pixels.
        for (const CFPoint& p : pts) a->points.push_back(toView.MapPointValue(p));
        area.push_back(std::move(a));
    }
    // The flatness is shared with other code and must be put back as soon as the outlines are
    // done.
    SegmentFlatness = savedFlatness;
    if (!area.empty()) {
        UnionPolygons(area);
        FromAreaPolygons(area, m_polygons);
    }
    // toView has put the points into view coordinates; this takes them back to the scene and,
    // without feathering, cuts them to whole pixels.
    ViewToScene();
    ConfineToRecordable();
    AppendSaved();
}

void CSelectionArea::SetFromContours(const std::vector<std::unique_ptr<CPointArray>>& contours, const CFPoint& offset)
{
    m_active = 1;
    Clear();
    CSelectionPolygonList polys;
    for (const auto& c : contours) {
        if (!c) continue;
        auto p = std::make_unique<CFPointArray>();
        // The contour points plus the offset are taken as scene coordinates, so ViewToScene is not
        // called here.
        for (const POINT& pt : *c)
            p->Add(CFPoint(static_cast<float>(pt.x) + offset.x, static_cast<float>(pt.y) + offset.y));
        polys.push_back(std::move(p));
    }
    if (!polys.empty()) {
        // The first contour is the outer boundary and the rest are holes to be cut from it, so the
        // order of the contours matters.
        std::unique_ptr<CFPointArray> outer = std::move(polys.front());
        polys.erase(polys.begin());
        CAreaPolygonList holes;
        ToAreaPolygonsReversed(polys, holes);
        CAreaPolygon outerArea(outer->GetData(), outer->GetSize());
        // The result comes back in the first argument: from here `holes` contains the outer area
        // without the holes.
        SubtractPolygons(holes, outerArea);
        FromAreaPolygons(holes, m_polygons);
    }
    ConfineToRecordable();
    AppendSaved();
}

// The list must not be this selection's own m_polygons, because Clear empties that before the copy
// is made.
void CSelectionArea::SetPolygons(const CSelectionPolygonList& scenePolygons)
{
    m_active = 1;
    Clear();
    CopyList(scenePolygons, m_polygons);
    ConfineToRecordable();
    AppendSaved();
}

// Turns the polygons into m_mask and m_maskOrigin. With no points it returns and leaves the old
// mask in place, so Reverse and Serialize drop theirs beforehand.
void CSelectionArea::BuildMask(int snap)
{
    bool anyPoint = false;
    for (const auto& p : m_polygons) anyPoint = anyPoint || (p && p->GetSize() > 0);
    if (!anyPoint) return;
    const int feather = GetSelectionFeatherWidth();
    // Snapping rewrites the stored polygons themselves, cutting 10.7 to 10, and is done just for
    // selections without feathering.
    if (feather <= 0 && snap)
        for (auto& p : m_polygons)
            for (CFPoint& pt : *p) pt = CFPoint(std::trunc(pt.x), std::trunc(pt.y));

    CShapeSet set;
    for (const auto& p : m_polygons) {
        if (!p || p->GetSize() == 0) continue;
        auto outline = std::make_unique<CShapeOutline>();
        outline->closed = 1;
        outline->nodes = std::make_unique<CBezierNodeArray>();
        for (const CFPoint& pt : *p) {
            CPathNode node;
            node.point = feather == 0 ? CFPoint(std::trunc(pt.x), std::trunc(pt.y)) : pt;
            // Both control points sit on the node, which makes the edges straight.
            node.control1 = node.control2 = node.point;
            node.smooth = 1;
            outline->nodes->Add(node);
        }
        set.GetOutlines().Add(std::move(outline));
    }
    RECT b = set.GetBounds();
    m_mask.reset();

    std::unique_ptr<CMaskImage> mask;
    if (feather != 0) {
        mask = std::make_unique<CMaskImage>(b.left, b.top, b.right, b.bottom);
        set.FillMask(*mask, 1, 0.0f, 0.0f, 0.0f);
        // The mask is laid into one larger by the feather width on every side, giving the blur
        // room to spread: 100 x 40 with feather 5 becomes 110 x 50. The paste offset equals the
        // added margin, so the content keeps its scene position. A feather of 1 goes without the
        // blur.
        if (feather > 1) {
            auto wide = std::make_unique<CMaskImage>(b.left - feather, b.top - feather, b.right + feather,
                                                     b.bottom + feather);
            mask->PasteInto(feather, feather, *wide);
            GaussianBlurMask(wide->bits, SIZE{wide->width, wide->height}, feather);
            mask = std::move(wide);
        }
    } else {
        // The hard-edged mask is 2 pixels tighter on each side than the bounds. It is filled from
        // the polygons; the shape set serves here for its bounds alone.
        mask = std::make_unique<CMaskImage>(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2);
        std::vector<const CFPointArray*> polys;
        for (const auto& p : m_polygons)
            if (p) polys.push_back(p.get());
        FillPolygonsToMask(polys, mask.get());
    }
    m_mask = std::move(mask);
    // Taken from the finished mask, so with feathering it is the corner of the widened one.
    // HitTest subtracts it to find a cell.
    m_maskOrigin = CFPoint(static_cast<float>(m_mask->x), static_cast<float>(m_mask->y));
}

void CSelectionArea::RebuildCurrentPainterMask()
{
    CScene* scene = FindScene();
    if (!scene) return;
    // The cast gives null for an object that is no painter, and nothing is done then.
    if (auto* painter = dynamic_cast<CPainter*>(scene->GetCurrentObject())) painter->BuildSelectionMask();
}

void CSelectionArea::Broadcast()
{
    if (CScene* scene = FindScene()) scene->UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CSelectionArea::Cancel()
{
    m_active = 0;
    // Has to run before Clear, or there would be nothing for Restore to bring back. The painter is
    // rebuilt after Clear and so meets an empty selection.
    SaveForRestore();
    Clear();
    RebuildCurrentPainterMask();
    Broadcast();
}

void CSelectionArea::Restore()
{
    m_active = 1;
    // Adds to whatever polygons are there instead of replacing them. Clearing the saved list
    // afterwards keeps a second Restore from adding them again.
    AppendSaved();
    ClearSaved();
    BuildMask(0);
    RebuildCurrentPainterMask();
    Broadcast();
}

// Subtracts the selection from the canvas rectangle, which starts at the scene origin. Selected
// parts outside the canvas are lost, so reversing twice gives back just the part within it.
void CSelectionArea::Reverse()
{
    CAreaPolygonList a;
    ToAreaPolygons(m_polygons, a);
    int w = 0, h = 0;
    if (CScene* scene = FindScene()) scene->GetCanvasSize(w, h);
    const CFPoint corners[4] = {CFPoint(0, 0), CFPoint(0, static_cast<float>(h)),
                                CFPoint(static_cast<float>(w), static_cast<float>(h)),
                                CFPoint(static_cast<float>(w), 0)};
    CAreaPolygon canvas(corners, 4);
    SubtractPolygons(a, canvas);
    FromAreaPolygons(a, m_polygons);
    m_mask.reset();
    BuildMask(0);
    if (CScene* scene = FindScene())
        if (CWnd* canvasWnd = scene->GetCanvas()) canvasWnd->Invalidate(FALSE);
}

void CSelectionArea::SaveForRestore()
{
    m_saved.clear();
    CopyList(m_polygons, m_saved);
}

void CSelectionArea::ClearSaved() { m_saved.clear(); }

// The setters call this last, so while saved polygons exist a new shape joins them instead of
// replacing them.
void CSelectionArea::AppendSaved() { CopyList(m_saved, m_polygons); }

void CSelectionArea::MergeWithSaved()
{
    // Without Shift or saved polygons the list stays as it is, with its mask.
    if (!IsPathKeyDown(kPathKeyShift) || m_saved.empty()) return;
    CAreaPolygonList a;
    ToAreaPolygons(m_polygons, a);
    for (auto& p : a) {
        // Brings the polygons to one orientation before the union.
        if (p->GetOrientation() == 2) p->Reverse();
        p->RemoveNearDuplicates(0.0f);
        p->Simplify(0.2f);
    }
    CAreaPolygonList q;
    ToAreaPolygons(m_saved, q);
    int n = 0;
    for (auto& p : a) {
        if (p->GetCount() == 0) continue;
        q.push_back(std::move(p));
        // Counts just the polygons really moved over: q holds the saved ones first and then n
        // current ones, which is how the union tells the two groups apart.
        ++n;
    }
    UnionPolygonGroups(q, n);
    m_mask.reset();
    FromAreaPolygons(q, m_polygons);
}

// Must run once per set of points, since a second call would map scene coordinates again. The cut
// goes towards zero: 10.9 becomes 10 and -0.9 becomes 0.
void CSelectionArea::ViewToScene()
{
    const CAffineMatrix inv = InverseViewMatrix();
    const bool truncate = GetSelectionFeatherWidth() == 0;
    for (auto& p : m_polygons)
        for (CFPoint& pt : *p) {
            pt = inv.MapPointValue(pt);
            if (truncate) pt = CFPoint(std::trunc(pt.x), std::trunc(pt.y));
        }
}

void CSelectionArea::Move(const POINT& from, const POINT& to)
{
    const CAffineMatrix inv = InverseViewMatrix();
    const CFPoint a = inv.MapPointValue(CFPoint(from));
    const CFPoint b = inv.MapPointValue(CFPoint(to));
    // Taking the difference after mapping cancels the view's offset and leaves its scale: at zoom
    // 2 a drag of 20 pixels moves the selection by 10.
    Offset(CFPoint(b.x - a.x, b.y - a.y));
    // Offset does not shift the mask's origin, so the old mask would stay behind; GetMask builds a
    // new one.
    m_mask.reset();
}

void CSelectionArea::Offset(const CFPoint& d)
{
    for (auto& p : m_polygons)
        for (CFPoint& pt : *p) {
            pt.x += d.x;
            pt.y += d.y;
        }
    // Moving both display lists along keeps them equal to the polygons, so Draw need not repeat
    // the union. If clipping then changes a polygon, the comparison in Draw fails and the outline
    // is made anew.
    OffsetAreaList(m_displayOutline, d);
    OffsetAreaList(m_displaySource, d);
    ConfineToRecordable();
}

void CSelectionArea::TransformByHandles()
{
    for (auto& p : m_polygons)
        for (CFPoint& pt : *p) m_handles.MapPoint(pt, pt);
    // Both display lists get the same mapping for Draw's comparison, whose tolerance of 0.002
    // absorbs small rounding differences.
    MapAreaList(m_displayOutline, m_handles.matrix);
    MapAreaList(m_displaySource, m_handles.matrix);
    ConfineToRecordable();
}

void CSelectionArea::UpdateHandles()
{
    CFRect r;
    bool first = true;
    for (const auto& p : m_polygons)
        for (const CFPoint& pt : *p) {
            // The first point sets the box, so the initial rectangle does not stretch it.
            if (first) {
                r.Set(pt.x, pt.y, pt.x, pt.y);
                first = false;
            } else {
                r.left = std::min(r.left, pt.x);
                r.top = std::min(r.top, pt.y);
                r.right = std::max(r.right, pt.x);
                r.bottom = std::max(r.bottom, pt.y);
            }
        }
    // The box is upright around the current points, so a rotation left from earlier handle use
    // must not stay.
    m_handles.angle = 0.0f;
    m_handles.SetBox(r);
}

void CSelectionArea::OnAnimationTimer()
{
    CGLRenderer* renderer = GetGLRenderer();
    // While the renderer is busy this tick is dropped and no repaint is asked for; the phase
    // itself advances in Draw.
    if (renderer && renderer->busy) return;
    if (!g_animate || IsEmpty()) return;
    if (CScene* scene = FindScene())
        if (CWnd* canvas = scene->GetCanvas()) canvas->Invalidate(FALSE);
}

void CSelectionArea::Draw(int dash)
{
    CAreaPolygonList a;
    ToAreaPolygons(m_polygons, a);
    // The union is redone just when the polygons differ from the remembered source. The source
    // keeps the polygons before merging, because the merged outline could not be compared with
    // them.
    if (!SameOutlines(a, m_displaySource)) {
        CopyAreaList(a, m_displaySource);
        CopyAreaList(a, m_displayOutline);
        const RECT b = GetBoundsRect();
        // The 4 takes off the margin of GetBoundsRect, so a selection with no width or height is
        // drawn without a union.
        if (!m_displayOutline.empty() && b.right - b.left - 4 > 0 && b.bottom - b.top - 4 > 0)
            UnionPolygons(m_displayOutline);
    }
    if (m_handlesShown && !m_polygons.empty()) m_handles.DrawGL(ViewMatrix(), CFPoint(0, 0), 1);

    const CViewTransform& view = GetViewTransform();
    const float zoom = view.GetZoom();
    const CFPoint offset = view.GetOffset();
    const CFPoint centre = view.GetOrigin();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(offset.x, offset.y, 0.0f);
    // Together with the scale this zooms about the centre: at zoom 2 and centre 100, x = 100 maps
    // to -100 + 200 = 100 before the offset is added.
    glTranslatef(centre.x * (1.0f - zoom), centre.y * (1.0f - zoom), 0.0f);
    glScalef(zoom, zoom, 1.0f);

    // Advances once per Draw, so the speed follows the repaints. The phase runs from 1 to 16 and
    // then starts over.
    if (g_animate) ++m_phase;
    for (const auto& p : m_displayOutline) GLDrawDashedPolygon(p->points.data(), p->GetCount(), dash, m_phase);
    if (g_animate && m_phase > 15) m_phase = 0;
    // Leaves the matrix at identity, so the zoom does not carry over into later drawing.
    glLoadIdentity();
}

void CSelectionArea::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_polygons.size());
        for (const auto& p : m_polygons) {
            // A null polygon is stored as one with 0 points, which keeps the count written above
            // correct.
            const int n = p ? p->GetSize() : 0;
            ar << static_cast<std::int32_t>(n);
            for (int i = 0; i < n; ++i) ar << (*p)[i].x << (*p)[i].y;
        }
        return;
    }
    // Files and clipboard records come from outside: every count is checked against the bytes
    // that are left, and the selection changes only once the whole record has been read.
    CSelectionPolygonList read;
    // A polygon takes at least the 4 bytes of its own count, and a point below takes 8 for its two
    // floats.
    const std::size_t count = ar.ReadInt32Count(4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = ar.ReadInt32Count(8);
        auto p = std::make_unique<CFPointArray>();
        p->SetSize(static_cast<int>(n));
        for (std::size_t k = 0; k < n; ++k) {
            CFPoint& pt = (*p)[static_cast<int>(k)];
            ar >> pt.x >> pt.y;
            // Every selection the program makes stays inside the square: anything else is not a
            // record of ours.
            if (!InsideRecordable(pt))
                throw CArchiveException(CArchiveException::badSchema, "bad selection point");
        }
        read.push_back(std::move(p));
    }
    // From here on nothing is read from the archive. The points have passed the range check, so no
    // clipping is needed, and saved polygons are not appended.
    m_active = 1;
    Clear();
    m_polygons = std::move(read);
    BuildMask(0);
    UpdateHandles();
}
