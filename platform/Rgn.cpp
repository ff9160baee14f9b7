/*
 * Builds and edits regions on top of QRegion. Each creating call makes a QRegion and hands it to
 * NewRegion, which stores it in a GdiRegion; the CRgn methods pass themselves as owner, while the
 * free functions pass null and return the bare handle. Later calls reach the data again through
 * RegionOf on m_hObject and treat a null result as no region. Shapes built from edges go through
 * NormRect, and calls that report a region's complexity take it from Kind.
 */
#include "platform/Rgn.h"

#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"

#include <QPolygon>

namespace {

// With a null owner nothing adopts the new object, so the caller must keep the returned pointer.
GdiRegion* NewRegion(CRgn* owner, const QRegion& r)
{
    auto* h = new GdiRegion;
    h->region = r;
    if (owner) GdiAdopt(owner, h);
    return h;
}

int Kind(const QRegion& r)
{
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Swapped edges are put in order, and the right and bottom edges stay outside: edges 10 and 4 give
// left 4 and width 6, so pixels 4 to 9.
QRect NormRect(int l, int t, int r, int b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

QPolygon Poly(const POINT* points, int count)
{
    QPolygon p;
    for (int i = 0; i < count; ++i) p << QPoint(points[i].x, points[i].y);
    return p;
}

} // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    NewRegion(this, QRegion(NormRect(left, top, right, bottom)));
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    NewRegion(this, QRegion(NormRect(left, top, right, bottom), QRegion::Ellipse));
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 3) return FALSE;
    NewRegion(this, QRegion(Poly(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
    return TRUE;
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons <= 0) return FALSE;
    QRegion r;
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        // Leaves before NewRegion, so the object keeps whatever it held.
        if (counts[i] < 0) return FALSE;
        // Xor makes overlaps between polygons cancel: a square inside a larger one cuts a hole.
        // The fill mode only matters within a single polygon.
        r = r.xored(QRegion(Poly(points + at, counts[i]), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
        // All polygons share one point array: counts 4 and 3 read points 0 to 3, then 4 to 6.
        at += counts[i];
    }
    NewRegion(this, r);
    return TRUE;
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh)
{
    // Corners approximated by ellipse quarters, as a union of a cross and four ellipses.
    const QRect r = NormRect(left, top, right, bottom);
    // A corner ellipse can be no larger than the rectangle, or it would stick out on the far side.
    ew = std::min(ew, r.width());
    eh = std::min(eh, r.height());
    // For 0, 0, 100, 50 with a 20 x 10 ellipse, this bar covers x 10 to 89 at full height and the
    // next one y 5 to 44 at full width.
    QRegion region(r.adjusted(ew / 2, 0, -ew / 2, 0));
    region += QRegion(r.adjusted(0, eh / 2, 0, -eh / 2));
    region += QRegion(QRect(r.left(), r.top(), ew, eh), QRegion::Ellipse);
    // QRect::right() is the last pixel inside, hence the + 1: with right() 99 and ew 20 the
    // ellipse starts at 80 and ends at 99.
    region += QRegion(QRect(r.right() + 1 - ew, r.top(), ew, eh), QRegion::Ellipse);
    region += QRegion(QRect(r.left(), r.bottom() + 1 - eh, ew, eh), QRegion::Ellipse);
    region += QRegion(QRect(r.right() + 1 - ew, r.bottom() + 1 - eh, ew, eh), QRegion::Ellipse);
    NewRegion(this, region);
    return TRUE;
}

BOOL CRgn::CreateFromRects(const std::vector<RECT>& rects)
{
    // An empty list still succeeds and gives an empty region.
    QRegion r;
    for (const RECT& rc : rects) r += NormRect(rc.left, rc.top, rc.right, rc.bottom);
    NewRegion(this, r);
    return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    GdiRegion* ra = a ? RegionOf(a->m_hObject) : nullptr;
    GdiRegion* rb = b ? RegionOf(b->m_hObject) : nullptr;
    // Only RGN_COPY can do without b. On ERROR this object is left as it was.
    if (!ra || (mode != RGN_COPY && !rb)) return ERROR;
    QRegion result;
    switch (mode) {
    case RGN_AND: result = ra->region.intersected(rb->region); break;
    case RGN_OR: result = ra->region.united(rb->region); break;
    case RGN_XOR: result = ra->region.xored(rb->region); break;
    case RGN_DIFF: result = ra->region.subtracted(rb->region); break;
    case RGN_COPY: result = ra->region; break;
    default: return ERROR;
    }
    // The result is complete before it is stored, so this object may also be a or b. A region
    // already held is changed in place, which keeps its handle.
    if (GdiRegion* self = RegionOf(m_hObject)) self->region = result;
    else NewRegion(this, result);
    return Kind(result);
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    GdiRegion* a = RegionOf(m_hObject);
    GdiRegion* b = other ? RegionOf(other->m_hObject) : nullptr;
    // Two objects without a region do not count as equal.
    return a && b && a->region == b->region;
}

int CRgn::OffsetRgn(int dx, int dy)
{
    GdiRegion* r = RegionOf(m_hObject);
    if (!r) return ERROR;
    r->region.translate(dx, dy);
    return Kind(r->region);
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    if (GdiRegion* r = RegionOf(m_hObject)) r->region = QRegion(NormRect(left, top, right, bottom));
    else CreateRectRgn(left, top, right, bottom);
}

int CRgn::GetRgnBox(RECT* rect) const
{
    GdiRegion* r = RegionOf(m_hObject);
    // On ERROR the rectangle is not written; an empty region sets it to zeros and returns
    // NULLREGION.
    if (!r || !rect) return ERROR;
    *rect = r->region.isEmpty() ? RECT{} : FromQ(r->region.boundingRect());
    return Kind(r->region);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    GdiRegion* r = RegionOf(m_hObject);
    return r && r->region.contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(const RECT* rect) const
{
    GdiRegion* r = RegionOf(m_hObject);
    // Any overlap is enough; the rectangle need not lie wholly inside.
    return r && rect && r->region.intersects(ToQ(*rect));
}

std::vector<RECT> CRgn::GetRects() const
{
    std::vector<RECT> out;
    if (GdiRegion* r = RegionOf(m_hObject))
        for (const QRect& q : r->region) out.push_back(FromQ(q));
    return out;
}

CRgn* CRgn::FromHandle(HRGN region) { return GdiWrapper<CRgn>(region); }

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The cast to GdiHandle* comes first because reinterpret_cast does not adjust the address: the
    // handle must hold the address of the GdiHandle part.
    return reinterpret_cast<HRGN>(static_cast<GdiHandle*>(NewRegion(nullptr, QRegion(NormRect(left, top, right, bottom)))));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return reinterpret_cast<HRGN>(static_cast<GdiHandle*>(
        NewRegion(nullptr, QRegion(NormRect(left, top, right, bottom), QRegion::Ellipse))));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 3) return nullptr;
    return reinterpret_cast<HRGN>(static_cast<GdiHandle*>(NewRegion(
        nullptr, QRegion(Poly(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill))));
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode)
{
    CRgn* d = CRgn::FromHandle(destination);
    return d ? d->CombineRgn(CRgn::FromHandle(a), CRgn::FromHandle(b), mode) : ERROR;
}
