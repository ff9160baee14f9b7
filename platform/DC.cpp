/*
 * Draws GDI-style calls on images and paint devices through QPainter. A DC holds its pen, brush,
 * font, colours, origins and clip as plain state, and a drawing call turns that state into painter
 * settings only when it draws: CDCImpl::P() opens or resets the painter, the call draws, and
 * Touched() presents the result if the DC belongs to a window. Memory DCs draw on a one-pixel
 * scratch image until a bitmap is selected, and keep their painter open between calls. Blits read
 * the source DC's image, and DIB rows become a QImage first. Drawing coordinates are logical, but
 * clip regions are kept in device coordinates.
 */
#include "platform/DC.h"

#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"
#include "platform/Wnd.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <cmath>
#include <cstring>

// Window surfaces, kept by the window layer.
QImage* AfxWindowSurface(CWnd* wnd);
void AfxPresentWindow(CWnd* wnd);
// A false result makes CPaintDC leave its base clip unset, so that drawing is not limited to the
// region.
bool AfxBeginWindowPaint(CWnd* wnd, QRegion* region, bool* erase);

namespace {

// The white pixel that stands in for a missing bitmap. Users take a copy() of it, so that no DC
// draws on the shared image.
QImage& OneByOne()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.fill(0xFFFFFFFFu);
        return i;
    }();
    return image;
}

// Gives the mode with the same truth table, the pen being the source. R2_COPYPEN, R2_BLACK,
// R2_WHITE and R2_NOP fall to the default; for the last three MakePen changes the pen's colour or
// drops the pen.
QPainter::CompositionMode RopMode(int rop2)
{
    switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The blit raster operations, as Qt modes; false for the ones without a source.
QPainter::CompositionMode BlitMode(DWORD rop)
{
    // SRCCOPY and the codes not listed become a plain copy of the source. StretchBlt tries
    // PatternBlit first, so the codes that need no source are drawn there and do not reach this
    // switch from it.
    switch (rop) {
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

// Takes two corners in either order, with right and bottom exclusive: Norm(10, 5, 2, 9) starts at
// (2, 5) and is 8 wide and 4 high, so its right() is 9, the last pixel inside.
QRect Norm(int l, int t, int r, int b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

} // namespace

// ---- the DC's state ------------------------------------------------------------------------

QPainter* CDCImpl::P()
{
    // The painter is opened on first use and kept until EndPainter, so a memory DC can draw many
    // shapes through one painter. A device is preferred to the surface; with neither, callers get
    // null and must not draw.
    if (!painter) {
        QPaintDevice* target = device ? device : static_cast<QPaintDevice*>(surface);
        if (!target) return nullptr;
        painter = std::make_unique<QPainter>();
        // begin() fails on a null image and on one that another painter has open. The painter is
        // dropped then, so that the next call tries again instead of using an inactive one.
        if (!painter->begin(target)) {
            painter.reset();
            return nullptr;
        }
    }
    QPainter& p = *painter;
    // The kept painter may still carry the mode, clip or transform of the previous call, and the
    // DC's origins or clip may have changed since, so these are set anew each time. The brush, the
    // font and the opacity are not reset here.
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRegion clip = EffectiveClip();
    // Set while the transform is still the identity, because the clip is in device coordinates;
    // after the translation below it would move with the origins.
    if (hasBaseClip || state.hasClip) p.setClipRegion(clip);
    else p.setClipping(false);
    // translate() acts before the transform already set, so a logical point is first shifted by
    // the origins and then mapped into the preview.
    if (preview) p.setTransform(previewTransform);
    p.translate(state.viewportOrg - state.windowOrg);
    return &p;
}

// Must run before the surface pointer changes, before the image goes away and before another
// painter opens on the same image. Without an open painter it does nothing, and P() opens a new
// one when needed.
void CDCImpl::EndPainter()
{
    if (painter) {
        painter->end();
        painter.reset();
    }
}

// Only the pointer is stored, so the image must outlive its use here. The painter is closed first
// because it is bound to the old image.
void CDCImpl::SetSurface(QImage* image)
{
    EndPainter();
    surface = image;
}

// The base clip is the region CPaintDC was given to paint, and the state's clip is the one the
// program selected; the program can narrow the first but not widen it. With neither flag set the
// result means nothing, so callers use it only when a flag is set.
QRegion CDCImpl::EffectiveClip() const
{
    if (hasBaseClip && state.hasClip) return baseClip.intersected(state.clip);
    if (hasBaseClip) return baseClip;
    return state.clip;
}

void CDCImpl::ApplyRop(QPainter& p, int rop2) const { p.setCompositionMode(RopMode(rop2)); }

QPen CDCImpl::MakePen() const
{
    const GdiPen* pen = PenOf(state.pen);
    // Under R2_NOP an outline must leave the picture as it is, so it counts as no pen at all.
    if (!pen || pen->style == PS_NULL || state.rop2 == R2_NOP) return Qt::NoPen;
    QColor color = ColorToQ(pen->color);
    // Black and white are results that ignore the pen's colour, so the colour is forced while the
    // mode stays the default one. For R2_NOT the mode looks only at the destination, and white
    // merely marks the pixels.
    if (state.rop2 == R2_BLACK) color = Qt::black;
    if (state.rop2 == R2_WHITE) color = Qt::white;
    if (state.rop2 == R2_NOT) color = Qt::white;
    QPen q(color);
    q.setWidth(pen->width <= 1 ? 0 : pen->width); // 0: the one-pixel cosmetic pen
    switch (pen->style) {
    case PS_DASH: q.setStyle(Qt::DashLine); break;
    case PS_DOT: q.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: q.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: q.setStyle(Qt::DashDotDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    // A thin line needs the square cap to cover its last pixel, since DrawGdiLine has already
    // moved the end one pixel back; a flat cap could lose another.
    q.setCapStyle(pen->width <= 1 ? Qt::SquareCap : Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

QBrush CDCImpl::MakeBrush() const
{
    const GdiBrush* brush = BrushOf(state.brush);
    if (!brush) return Qt::NoBrush;
    QBrush b = brush->ToQ();
    // The inverting mode takes its result from the destination, so the colour only marks the
    // pixels to invert. An empty brush is left alone and must go on marking none.
    if (state.rop2 == R2_NOT && b.style() != Qt::NoBrush) b.setColor(Qt::white);
    return b;
}

QFont CDCImpl::MakeFont() const
{
    const GdiFont* font = FontOf(state.font);
    return font ? font->ToQ() : DefaultGuiFont();
}

// Keeps both directions of the link: the DC points to the bitmap, and the bitmap lists the DC in
// selectedBy so that its destructor can find it. The old entry is erased before the new one is
// added, so selecting the same bitmap again leaves one entry. With null, a DC without a window
// returns to its scratch image, while a window DC keeps its surface.
void CDCImpl::SelectBitmap(GdiBitmap* b)
{
    EndPainter();
    if (GdiBitmap* prev = BitmapOf(bitmap)) std::erase(prev->selectedBy, this);
    bitmap = b;
    if (b) {
        b->selectedBy.push_back(this);
        surface = &b->image;
    } else if (surface && !wnd) {
        surface = &scratch;
    }
}

// Moves each DC that still has this bitmap selected to its scratch image, closing the painter
// first, since a painter must not outlive what it paints on. The DC's pointer is cleared directly,
// so that a later SelectBitmap does not look up the destroyed bitmap.
GdiBitmap::~GdiBitmap()
{
    for (CDCImpl* dc : std::vector<CDCImpl*>(selectedBy)) {
        dc->EndPainter();
        dc->bitmap = nullptr;
        // A DC that never went through CreateCompatibleDC may have no scratch image yet.
        if (dc->scratch.isNull()) dc->scratch = OneByOne().copy();
        dc->surface = &dc->scratch;
    }
}

void CDCImpl::Touched()
{
    // Several DCs may draw on one window (a client DC kept by a tool while the window paints),
    // so a window DC lets go of the surface after each drawing; the window then shows it.
    if (wnd) {
        EndPainter();
        AfxPresentWindow(wnd);
    }
}

// ---- CDC ------------------------------------------------------------------------------------

CDC::CDC() : m_impl(std::make_unique<CDCImpl>())
{
    m_impl->owner = this;
    m_impl->state.pen = GetStockObject(BLACK_PEN);
    m_impl->state.brush = GetStockObject(WHITE_BRUSH);
    m_impl->state.font = GetStockObject(DEFAULT_GUI_FONT);
    // The handle is the object's own address, which FromHandle casts back. It holds only as long
    // as the CDC stays where it is and lives.
    m_hDC = reinterpret_cast<HDC>(this);
}

// The painter is closed while its image still exists. Deselecting then takes this DC off the
// bitmap's list, or the bitmap's destructor would later reach into a DC that is gone.
CDC::~CDC()
{
    if (m_impl) {
        m_impl->EndPainter();
        m_impl->SelectBitmap(nullptr);
    }
}

// The inverse of the cast in the constructor, with no check: null gives null, and any other value
// must be the handle of a living CDC.
CDC* CDC::FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }

// The argument is not needed, as memory DCs start the same way: on a white one-pixel image of
// their own. A program has to select a bitmap before it can draw anything larger.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    EnsureQtApplication();
    m_impl->scratch = OneByOne().copy();
    m_impl->SetSurface(&m_impl->scratch);
    return TRUE;
}

// The CDC object itself lives on, but without a surface, so P() gives null unless there is a
// device. Deselecting comes first, because it closes the painter and sets the surface back to the
// scratch image, which the next line then clears.
BOOL CDC::DeleteDC()
{
    m_impl->SelectBitmap(nullptr);
    m_impl->surface = nullptr;
    return TRUE;
}

CWnd* CDC::GetWindow() const { return m_impl->wnd; }

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    auto* h = static_cast<GdiHandle*>(object);
    // Null leaves the DC as it is, so handing back a null "old" handle deselects nothing.
    if (!h) return nullptr;
    CDCState& s = m_impl->state;
    HGDIOBJ old = nullptr;
    switch (h->kind) {
    case GdiKind::Pen: old = s.pen; s.pen = object; break;
    case GdiKind::Brush: old = s.brush; s.brush = object; break;
    case GdiKind::Font: old = s.font; s.font = object; break;
    // A region is copied into the clip and not held as a selected object, so there is no former
    // handle to return.
    case GdiKind::Region: SelectClipRgn(CRgn::FromHandle(static_cast<HRGN>(object))); return nullptr;
    case GdiKind::Bitmap: {
        // Null on the first selection, since the scratch image has no handle. The bitmap then
        // stays selected until another one is, or until the DC or the bitmap goes.
        old = m_impl->bitmap;
        m_impl->SelectBitmap(static_cast<GdiBitmap*>(h));
        break;
    }
    }
    return old;
}

// The previous object comes back wrapped, so the caller can select it again later. A null argument
// changes nothing and returns null.
CPen* CDC::SelectObject(CPen* pen) { return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr; }
CBrush* CDC::SelectObject(CBrush* brush) { return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject))) : nullptr; }
CFont* CDC::SelectObject(CFont* font) { return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr; }
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!bitmap) return nullptr;
    HGDIOBJ old = SelectObject(bitmap->m_hObject);
    return old ? CBitmap::FromHandle(static_cast<HBITMAP>(old)) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ h = GetStockObject(index);
    auto* g = static_cast<GdiHandle*>(h);
    if (!g) return nullptr;
    HGDIOBJ old = SelectObject(h);
    // SelectObject returns the former object of the same kind as the new one, so the kind of the
    // stock object tells which wrapper fits the old handle.
    switch (g->kind) {
    case GdiKind::Pen: return CPen::FromHandle(static_cast<HPEN>(old));
    case GdiKind::Brush: return CBrush::FromHandle(static_cast<HBRUSH>(old));
    case GdiKind::Font: return CFont::FromHandle(static_cast<HFONT>(old));
    default: return nullptr;
    }
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(m_impl->state.pen)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(m_impl->state.brush)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(m_impl->state.font)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(static_cast<HBITMAP>(m_impl->bitmap)); }

int CDC::SaveDC()
{
    // The copy holds what is in CDCState: pen, brush, font, colours, modes, origins, clip and
    // current position. The selected bitmap is kept outside it and is not saved. The result is the
    // depth after the push, 1 for the first save.
    m_impl->saved.push_back(m_impl->state);
    return static_cast<int>(m_impl->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    auto& stack = m_impl->saved;
    const int n = static_cast<int>(stack.size());
    // Negative numbers count back from the latest save and positive ones are what SaveDC returned.
    // With three saves, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is refused.
    const int index = saved < 0 ? n + saved : saved - 1;
    if (index < 0 || index >= n) return FALSE;
    m_impl->state = stack[static_cast<size_t>(index)];
    // Drops the restored level and those saved after it, so restoring level 1 of three empties the
    // stack.
    stack.resize(static_cast<size_t>(index));
    return TRUE;
}

// The setters here only store a value and hand back the former one. No open painter has to be
// told, because the drawing calls read the state again each time.
int CDC::SetROP2(int mode) { return std::exchange(m_impl->state.rop2, mode); }
int CDC::GetROP2() const { return m_impl->state.rop2; }
COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_impl->state.textColor, color); }
COLORREF CDC::GetTextColor() const { return m_impl->state.textColor; }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_impl->state.bkColor, color); }
COLORREF CDC::GetBkColor() const { return m_impl->state.bkColor; }
int CDC::SetBkMode(int mode) { return std::exchange(m_impl->state.bkMode, mode); }
int CDC::GetBkMode() const { return m_impl->state.bkMode; }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(m_impl->state.textAlign, flags); }
UINT CDC::GetTextAlign() const { return m_impl->state.textAlign; }
int CDC::SetPolyFillMode(int mode) { return std::exchange(m_impl->state.polyFillMode, mode); }
int CDC::SetStretchBltMode(int mode) { return std::exchange(m_impl->state.stretchMode, mode); }

// A device point is the logical point plus the viewport origin minus the window origin. With a
// viewport origin of 20 and a window origin of 5, logical x 10 lands on device x 25.
CPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint old = std::exchange(m_impl->state.viewportOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetViewportOrg() const { return CPoint(m_impl->state.viewportOrg.x(), m_impl->state.viewportOrg.y()); }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const QPoint old = m_impl->state.viewportOrg;
    m_impl->state.viewportOrg += QPoint(dx, dy);
    return CPoint(old.x(), old.y());
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint old = std::exchange(m_impl->state.windowOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetWindowOrg() const { return CPoint(m_impl->state.windowOrg.x(), m_impl->state.windowOrg.y()); }

// ---- clipping (kept in device coordinates) ---------------------------------------------------

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    CDCState& s = m_impl->state;
    GdiRegion* r = region ? RegionOf(region->m_hObject) : nullptr;
    if (!r) {
        // No region with RGN_COPY takes the program's clip away altogether. The other modes have
        // nothing to combine with and report an error.
        if (mode == RGN_COPY) { s.hasClip = false; s.clip = QRegion(); return SIMPLEREGION; }
        return ERROR;
    }
    // Region coordinates are device coordinates, as on Windows.
    const QRegion incoming = r->region;
    if (!s.hasClip || mode == RGN_COPY) {
        s.clip = incoming;
    } else {
        switch (mode) {
        case RGN_AND: s.clip = s.clip.intersected(incoming); break;
        case RGN_OR: s.clip = s.clip.united(incoming); break;
        case RGN_XOR: s.clip = s.clip.xored(incoming); break;
        case RGN_DIFF: s.clip = s.clip.subtracted(incoming); break;
        default: break;
        }
    }
    // An empty clip is still a clip: the flag tells "nothing is visible", reported as NULLREGION,
    // from "no clip was selected".
    s.hasClip = true;
    return s.clip.isEmpty() ? NULLREGION : (s.clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    CDCState& s = m_impl->state;
    // The logical rectangle is turned into device coordinates here, once, so moving the origins
    // later does not move the clip.
    const QRegion r(Norm(left, top, right, bottom).translated(s.viewportOrg - s.windowOrg));
    if (!s.hasClip) {
        // With no clip selected so far, the whole surface stands for the current clip. A DC
        // without a surface takes the rectangle alone.
        const QImage* img = m_impl->surface;
        s.clip = img ? QRegion(img->rect()).intersected(r) : r;
    } else {
        s.clip = s.clip.intersected(r);
    }
    s.hasClip = true;
    return s.clip.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    CDCState& s = m_impl->state;
    const QRegion r(Norm(left, top, right, bottom).translated(s.viewportOrg - s.windowOrg));
    if (!s.hasClip) {
        const QImage* img = m_impl->surface;
        // Something must be there to subtract from: the surface's area, or without a surface a
        // square of 32768 pixels from the device origin.
        s.clip = img ? QRegion(img->rect()) : QRegion(0, 0, 1 << 15, 1 << 15);
    }
    s.clip = s.clip.subtracted(r);
    s.hasClip = true;
    return s.clip.isEmpty() ? NULLREGION : COMPLEXREGION;
}

int CDC::GetClipBox(RECT* rect) const
{
    if (!rect) return ERROR;
    QRect box;
    if (m_impl->hasBaseClip || m_impl->state.hasClip) box = m_impl->EffectiveClip().boundingRect();
    else if (m_impl->surface) box = m_impl->surface->rect();
    // Takes the box back to logical coordinates, so a caller can compare it with what it is about
    // to draw. On an unclipped surface with a viewport origin of (10, 10) the box starts at (-10,
    // -10).
    box.translate(-(m_impl->state.viewportOrg - m_impl->state.windowOrg));
    *rect = FromQ(box);
    return box.isEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const
{
    const QPoint p = QPoint(x, y) + m_impl->state.viewportOrg - m_impl->state.windowOrg;
    // The surface is tested on its own because a selected clip may reach beyond the image. Without
    // a surface and without a clip, every point counts as visible.
    if (m_impl->surface && !m_impl->surface->rect().contains(p)) return FALSE;
    if (m_impl->hasBaseClip || m_impl->state.hasClip) return m_impl->EffectiveClip().contains(p);
    return TRUE;
}

// ---- lines and shapes ----------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    // The position is kept in logical coordinates, so a change of origin before the next LineTo
    // also moves where that line starts.
    const QPoint old = std::exchange(m_impl->state.current, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetCurrentPosition() const { return CPoint(m_impl->state.current.x(), m_impl->state.current.y()); }

namespace {

// A thin line stops one pixel short of its end, as the Windows line does; thick ones don't.
void DrawGdiLine(QPainter& p, const QPen& pen, QPoint a, QPoint b)
{
    if (pen.style() == Qt::NoPen || a == b) return;
    // The one-pixel pen has width 0 here (see MakePen), so this picks out only the thick pens.
    if (pen.width() > 1) {
        p.drawLine(a, b);
        return;
    }
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    const int major = std::max(std::abs(dx), std::abs(dy));
    const auto shorten = [major](int start, int d) {
        // Shortens along the longer axis by one step and the other in proportion. From (0, 0) to
        // (10, 5) major is 10, giving x 9 and y 4.5 rounded to 5. The equal points were returned
        // above, so major is at least 1 and the division is defined.
        return start + static_cast<int>(std::lround(static_cast<double>(d) * (major - 1) / major));
    };
    const QPoint end(shorten(a.x(), dx), shorten(a.y(), dy));
    // A line one step long ends where it starts once shortened, and still has to show its first
    // pixel.
    if (end == a) p.drawPoint(a);
    else p.drawLine(a, end);
}

} // namespace

BOOL CDC::LineTo(int x, int y)
{
    QPainter* p = m_impl->P();
    const QPoint to(x, y);
    if (p) {
        const QPen pen = m_impl->MakePen();
        p->setPen(pen);
        m_impl->ApplyRop(*p, m_impl->state.rop2);
        DrawGdiLine(*p, pen, m_impl->state.current, to);
        m_impl->Touched();
    }
    // The position moves even if nothing could be drawn, so the lines that follow still start at
    // the right place.
    m_impl->state.current = to;
    return p != nullptr;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2) return FALSE;
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    const QPen pen = m_impl->MakePen();
    p->setPen(pen);
    m_impl->ApplyRop(*p, m_impl->state.rop2);
    // A thick line goes to Qt in one piece so that its corners are joined. A thin one is drawn
    // segment by segment: each leaves out its end pixel, which the next one draws as its start, so
    // a joint is not touched twice under an XOR mode. The DC's current position is neither used
    // nor moved.
    if (pen.width() > 1) {
        QPolygon poly;
        for (int i = 0; i < count; ++i) poly << ToQ(points[i]);
        p->drawPolyline(poly);
    } else {
        for (int i = 1; i < count; ++i) DrawGdiLine(*p, pen, ToQ(points[i - 1]), ToQ(points[i]));
    }
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    if (!points || !counts) return FALSE;
    size_t at = 0;
    for (int i = 0; i < polylines; ++i) {
        // The polylines lie one after another in the array: with counts 3 and 4 the second starts
        // at points[3]. One with fewer than two points draws nothing, but its points are still
        // stepped over.
        Polyline(points + at, static_cast<int>(counts[i]));
        at += counts[i];
    }
    return TRUE;
}

namespace {

// Fills and outlines a shape, following the DC's raster operation.
template <class Fn> bool DrawShape(CDCImpl& d, Fn draw)
{
    // Pen, brush and mode are set after P(), which resets the mode. The callable must draw only on
    // the painter it is given: a drawing method of the DC would end in Touched(), which on a
    // window DC destroys this painter while it is in use.
    QPainter* p = d.P();
    if (!p) return false;
    p->setPen(d.MakePen());
    p->setBrush(d.MakeBrush());
    d.ApplyRop(*p, d.state.rop2);
    draw(*p);
    d.Touched();
    return true;
}

// The rectangle Qt strokes so that it covers left..right-1 with a one-pixel pen. Without a pen
// the filled area is one pixel smaller each way, as on Windows.
QRect ShapeRect(int l, int t, int r, int b)
{
    // For 0, 0, 10, 10 the result is 9 wide and high, and a one-pixel stroke around it covers
    // pixels 0 to 9. QRect's right() is then 8, so the last covered column is right() + 1.
    QRect q = Norm(l, t, r, b);
    return QRect(q.left(), q.top(), q.width() - 1, q.height() - 1);
}

bool HasPen(const CDCImpl& d) { const GdiPen* p = PenOf(d.state.pen); return p && p->style != PS_NULL; }

} // namespace

// The outline is closed from the last point back to the first, so the caller need not repeat the
// first point.
BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2) return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << ToQ(points[i]);
    const Qt::FillRule rule = m_impl->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    return DrawShape(*m_impl, [&](QPainter& p) { p.drawPolygon(poly, rule); });
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons)
{
    if (!points || !counts) return FALSE;
    // All the polygons go into one path and are filled together, so the fill rule works across
    // them: under the odd-even rule a ring inside another leaves a hole, which filling them one by
    // one would not.
    QPainterPath path;
    path.setFillRule(m_impl->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        QPolygon poly;
        for (int k = 0; k < counts[i]; ++k) poly << ToQ(points[at + k]);
        path.addPolygon(poly);
        // addPolygon leaves the figure open; without this the outline would lack the edge from the
        // last point to the first.
        path.closeSubpath();
        at += counts[i];
    }
    return DrawShape(*m_impl, [&](QPainter& p) { p.drawPath(path); });
}

BOOL CDC::PolyBezier(const POINT* points, int count)
{
    // One start point and three more for each curve: 4, 7 or 10 points pass, while 5 or 6 are
    // refused whole.
    if (!points || count < 4 || (count - 1) % 3 != 0) return FALSE;
    QPainterPath path(ToQ(points[0]));
    for (int i = 1; i + 2 < count; i += 3) path.cubicTo(ToQ(points[i]), ToQ(points[i + 1]), ToQ(points[i + 2]));
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    p->setPen(m_impl->MakePen());
    // drawPath would fill the area under the curve with whatever brush an earlier shape left on
    // the kept painter.
    p->setBrush(Qt::NoBrush);
    m_impl->ApplyRop(*p, m_impl->state.rop2);
    p->drawPath(path);
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    QRect r = ShapeRect(left, top, right, bottom);
    // Without a pen the right and bottom edges are left out. For 0, 0, 10, 10 the rectangle
    // shrinks from 9 to 8, and the fill below adds one again, so pixels 0 to 8 are filled where a
    // pen would reach 9.
    if (!HasPen(*m_impl)) r.adjust(0, 0, -1, -1);
    return DrawShape(*m_impl, [&](QPainter& p) {
        if (!HasPen(*m_impl)) {
            p.fillRect(r.adjusted(0, 0, 1, 1), p.brush());
            return;
        }
        const QPen pen = p.pen();
        if (pen.width() > 1) {
            p.drawRect(r);
            return;
        }
        // A thin frame is drawn side by side, each pixel once, so that an XOR frame drawn
        // twice leaves nothing behind (Qt's stroker would touch the corners twice).
        if (p.brush().style() != Qt::NoBrush && r.width() > 1 && r.height() > 1)
            p.fillRect(r.adjusted(1, 1, 0, 0), p.brush());
        // The corners are the outermost pixels covered: for 0, 0, 10, 10 they are 0 and 9. Each
        // side leaves out its end corner, which the next side draws, so on a frame at least two
        // pixels wide and high each pixel is drawn once. The fill above stays inside, on pixels 1
        // to 8.
        const QPoint c1 = r.topLeft(), c2(r.right() + 1, r.top()), c3(r.right() + 1, r.bottom() + 1), c4(r.left(), r.bottom() + 1);
        // For a one-pixel rectangle all four sides have no length and would draw nothing.
        if (c1 == c3) {
            p.drawPoint(c1);
            return;
        }
        DrawGdiLine(p, pen, c1, c2);
        DrawGdiLine(p, pen, c2, c3);
        DrawGdiLine(p, pen, c3, c4);
        DrawGdiLine(p, pen, c4, c1);
    });
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    const QRect r = ShapeRect(left, top, right, bottom);
    // The caller gives the full width and height of the corner ellipse, while Qt wants its radii.
    return DrawShape(*m_impl, [&](QPainter& p) { p.drawRoundedRect(r, ew / 2.0, eh / 2.0); });
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    const QRect r = ShapeRect(left, top, right, bottom);
    return DrawShape(*m_impl, [&](QPainter& p) { p.drawEllipse(r); });
}

namespace {

// Windows arcs run counter-clockwise from the start radial to the end radial; Qt wants
// sixteenths of a degree.
void ArcAngles(QRect r, int xs, int ys, int xe, int ye, int* start16, int* span16)
{
    const QPointF c = QRectF(r).center();
    // y grows downwards on the surface, so it is negated to get an angle that runs
    // counter-clockwise from three o'clock, as Qt counts. Around a centre of (50, 50), a start at
    // (100, 50) gives 0 degrees and an end at (50, 0) gives 90, so the start is 0 and the span
    // 1440 sixteenths.
    const double a0 = std::atan2(-(ys - c.y()), xs - c.x()) * 180.0 / M_PI;
    const double a1 = std::atan2(-(ye - c.y()), xe - c.x()) * 180.0 / M_PI;
    double span = a1 - a0;
    // Keeps the sweep counter-clockwise across the jump of atan2 at 180 degrees: from 170 to -170
    // is -340, which becomes 20. Equal radials give 0 and so the full ellipse.
    if (span <= 0) span += 360.0;
    *start16 = static_cast<int>(std::lround(a0 * 16));
    *span16 = static_cast<int>(std::lround(span * 16));
}

} // namespace

BOOL CDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    const QRect rect = ShapeRect(l, t, r, b);
    int a, s;
    ArcAngles(rect, xs, ys, xe, ye, &a, &s);
    // An arc has no inside, so it sets pen and mode itself and leaves the brush out, unlike Pie
    // and Chord.
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    p->setPen(m_impl->MakePen());
    m_impl->ApplyRop(*p, m_impl->state.rop2);
    p->drawArc(rect, a, s);
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    const QRect rect = ShapeRect(l, t, r, b);
    int a, s;
    ArcAngles(rect, xs, ys, xe, ye, &a, &s);
    return DrawShape(*m_impl, [&](QPainter& p) { p.drawPie(rect, a, s); });
}

BOOL CDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    const QRect rect = ShapeRect(l, t, r, b);
    int a, s;
    ArcAngles(rect, xs, ys, xe, ye, &a, &s);
    return DrawShape(*m_impl, [&](QPainter& p) { p.drawChord(rect, a, s); });
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (!rect || !brush) return;
    GdiBrush* b = BrushOf(brush->m_hObject);
    QPainter* p = m_impl->P();
    if (!b || !p) return;
    // Fills ignore the DC's drawing mode: P() has set the plain mode and ApplyRop is not called.
    // The right and bottom edges are exclusive.
    p->fillRect(Norm(rect->left, rect->top, rect->right, rect->bottom), b->ToQ());
    m_impl->Touched();
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    if (rect) FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    QPainter* p = m_impl->P();
    // An empty or negative size ends here, before the background colour is changed.
    if (!p || cx <= 0 || cy <= 0) return;
    p->fillRect(QRect(x, y, cx, cy), ColorToQ(color));
    // FillSolidRect leaves the background colour set to the colour, as on Windows.
    m_impl->state.bkColor = color;
    m_impl->Touched();
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    GdiRegion* r = region ? RegionOf(region->m_hObject) : nullptr;
    GdiBrush* b = brush ? BrushOf(brush->m_hObject) : nullptr;
    QPainter* p = m_impl->P();
    if (!r || !b || !p) return FALSE;
    // These rectangles go through the painter's transform, so the region is read in logical
    // coordinates here, while SelectClipRgn takes the same region as device coordinates.
    for (const QRect& q : r->region) p->fillRect(q, b->ToQ());
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    GdiRegion* r = region ? RegionOf(region->m_hObject) : nullptr;
    GdiBrush* b = brush ? BrushOf(brush->m_hObject) : nullptr;
    QPainter* p = m_impl->P();
    if (!r || !b || !p) return FALSE;
    // The frame is the region minus itself shrunk by the frame's width and height.
    QRegion inner = r->region.translated(width, 0).intersected(r->region.translated(-width, 0));
    // A pixel is inner if the region also holds its neighbours at the frame's distance on all four
    // sides. A square over pixels 0 to 9 with width and height 1 keeps 1 to 8, and the one-pixel
    // border is filled.
    inner = inner.intersected(r->region.translated(0, height)).intersected(r->region.translated(0, -height));
    for (const QRect& q : r->region.subtracted(inner)) p->fillRect(q, b->ToQ());
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    GdiBrush* b = BrushOf(m_impl->state.brush);
    return b ? FillRgn(region, CBrush::FromHandle(static_cast<HBRUSH>(m_impl->state.brush))) : FALSE;
}

BOOL CDC::InvertRgn(CRgn* region)
{
    GdiRegion* r = region ? RegionOf(region->m_hObject) : nullptr;
    QPainter* p = m_impl->P();
    if (!r || !p) return FALSE;
    // The mode flips the colours already there, so white only marks the pixels. Inverting the same
    // region twice restores the picture.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const QRect& q : r->region) p->fillRect(q, Qt::white);
    m_impl->Touched();
    return TRUE;
}

void CDC::FrameRect(const RECT* rect, CBrush* brush)
{
    if (!rect || !brush) return;
    GdiBrush* b = BrushOf(brush->m_hObject);
    QPainter* p = m_impl->P();
    const QRect r = Norm(rect->left, rect->top, rect->right, rect->bottom);
    if (!b || !p || r.isEmpty()) return;
    const QBrush qb = b->ToQ();
    // right() and bottom() are the last pixels inside, so the one-pixel frame stays within the
    // rectangle: for 0 to 10 its edges lie on 0 and 9.
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), qb);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), qb);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), qb);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), qb);
    m_impl->Touched();
}

void CDC::InvertRect(const RECT* rect)
{
    QPainter* p = m_impl->P();
    if (!rect || !p) return;
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->fillRect(Norm(rect->left, rect->top, rect->right, rect->bottom), Qt::white);
    m_impl->Touched();
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect) Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // FillSolidRect changes the background colour on its way, so the caller's colour is kept here
    // and put back at the end.
    const COLORREF bk = m_impl->state.bkColor;
    // The top and left strips stop one pixel short, which leaves the top-right and bottom-left
    // corners to the bottomRight colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
    m_impl->state.bkColor = bk;
}

void CDC::DrawFocusRect(const RECT* rect)
{
    if (!rect) return;
    // A dotted frame XORed on, so that drawing it twice takes it away.
    QPainter* p = m_impl->P();
    if (!p) return;
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QRect r = Norm(rect->left, rect->top, rect->right, rect->bottom);
    for (int x = r.left(); x <= r.right(); x += 2) {
        p->fillRect(QRect(x, r.top(), 1, 1), Qt::white);
        // In a rectangle one pixel high, top and bottom are the same row, and a second XOR would
        // wipe out the dots just drawn. The width is tested below for the same reason.
        if (r.height() > 1) p->fillRect(QRect(x, r.bottom(), 1, 1), Qt::white);
    }
    // Starts two pixels down, as the top row has already drawn the corner, and stops before the
    // bottom row, which has its own dots. A corner XORed twice would vanish.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        p->fillRect(QRect(r.left(), y, 1, 1), Qt::white);
        if (r.width() > 1) p->fillRect(QRect(r.right(), y, 1, 1), Qt::white);
    }
    m_impl->Touched();
}

void CDC::DrawDragRect(const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize)
{
    QPainter* p = m_impl->P();
    if (!p) return;
    auto frame = [&](const RECT* r, SIZE s) {
        if (!r) return;
        // The frame is the outer rectangle minus one drawn in by the given thickness, filled piece
        // by piece so that no pixel is XORed twice within it.
        QRegion outer(Norm(r->left, r->top, r->right, r->bottom));
        QRegion inner(Norm(r->left + s.cx, r->top + s.cy, r->right - s.cx, r->bottom - s.cy));
        for (const QRect& q : outer.subtracted(inner)) p->fillRect(q, Qt::white);
    };
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XORing the last frame again takes it off the screen before the new one goes on. This holds
    // only if the caller passes exactly the rectangle and thickness it drew last time.
    frame(lastRect, lastSize);
    frame(rect, size);
    m_impl->Touched();
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    QPainter* p = m_impl->P();
    if (!p) return static_cast<COLORREF>(-1);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRect(x, y, 1, 1), ColorToQ(color));
    m_impl->Touched();
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QImage* img = m_impl->surface;
    // Reads the image itself and not through the painter, so the origins are added by hand.
    const QPoint q = QPoint(x, y) + m_impl->state.viewportOrg - m_impl->state.windowOrg;
    if (!img || !img->rect().contains(q)) return static_cast<COLORREF>(-1); // CLR_INVALID
    // Reads the row as 32-bit pixels, so the surface must be in a 32-bit format. The alpha byte is
    // left out of the result.
    const QRgb px = reinterpret_cast<const QRgb*>(img->constScanLine(q.y()))[q.x()];
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

// ---- text ----------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    const CDCState& s = m_impl->state;
    const QFont font = m_impl->MakeFont();
    const QFontMetrics fm(font);
    const QString t = ToQ(text);
    const int width = fm.horizontalAdvance(t);
    // A font with an escapement writes along a baseline turned counter-clockwise by tenths of a
    // degree about the reference point; the alignment holds along that baseline.
    const GdiFont* selected = FontOf(s.font);
    // A full turn of 3600 tenths counts as level text. Text that follows the current position is
    // also written level, whatever the font's escapement.
    if (selected && selected->lf.lfEscapement % 3600 != 0 && !(s.textAlign & TA_UPDATECP)) {
        QPoint local(0, 0);
        // TA_CENTER has the bit of TA_RIGHT in it (6 and 2), so the two bits are masked out
        // together and compared as a value. TA_BASELINE likewise includes TA_BOTTOM, which is why
        // it is tested first below.
        const UINT horizontal = s.textAlign & TA_CENTER;
        if (horizontal == TA_CENTER) local.rx() -= width / 2;
        else if (horizontal == TA_RIGHT) local.rx() -= width;
        int top = 0;
        if ((s.textAlign & TA_BASELINE) == TA_BASELINE) top -= fm.ascent();
        else if (s.textAlign & TA_BOTTOM) top -= fm.height();
        p->save();
        p->translate(x, y);
        // rotate() turns clockwise on a surface whose y grows downwards, hence the minus sign. An
        // escapement of 900 becomes -90 degrees and the text runs upwards.
        p->rotate(-selected->lf.lfEscapement / 10.0);
        if (s.bkMode == OPAQUE) p->fillRect(QRect(local.x(), top, width, fm.height()), ColorToQ(s.bkColor));
        p->setFont(font);
        p->setPen(ColorToQ(s.textColor));
        p->drawText(QPoint(local.x(), top + fm.ascent()), t);
        p->restore();
        m_impl->Touched();
        return TRUE;
    }
    QPoint at(x, y);
    // In this mode the x and y given are ignored.
    if (s.textAlign & TA_UPDATECP) at = s.current;
    const UINT horizontal = s.textAlign & TA_CENTER;
    if (horizontal == TA_CENTER) at.rx() -= width / 2;
    else if (horizontal == TA_RIGHT) at.rx() -= width;
    int top = at.y();
    // Finds the top of the text box from the alignment. With baseline alignment at y 100 and an
    // ascent of 12 the top is 88, and drawText below, which wants the baseline, gets 100 again.
    if ((s.textAlign & TA_BASELINE) == TA_BASELINE) top -= fm.ascent();
    else if (s.textAlign & TA_BOTTOM) top -= fm.height();
    const QRect box(at.x(), top, width, fm.height());
    if (s.bkMode == OPAQUE) p->fillRect(box, ColorToQ(s.bkColor));
    p->setFont(font);
    p->setPen(ColorToQ(s.textColor));
    p->drawText(QPoint(at.x(), top + fm.ascent()), t);
    // Moves the position to the right end of the text so that the next call writes on from there:
    // drawn at x 20 and 30 wide, it becomes 50. y stays.
    if (s.textAlign & TA_UPDATECP) m_impl->state.current.rx() = at.x() + width;
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const std::string& text, const int*)
{
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    // Touched() is not called for this fill, because both ways on from here go through TextOut,
    // which presents the background and the text together.
    if (rect && (options & ETO_OPAQUE)) p->fillRect(Norm(rect->left, rect->top, rect->right, rect->bottom), ColorToQ(m_impl->state.bkColor));
    if (rect && (options & ETO_CLIPPED)) {
        // The narrower clip must hold for this text only, so it lives between a save and the
        // matching restore.
        const int saved = SaveDC();
        IntersectClipRect(rect);
        TextOut(x, y, text);
        RestoreDC(saved);
        return TRUE;
    }
    return TextOut(x, y, text);
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    if (!rect) return 0;
    const QFont font = m_impl->MakeFont();
    const QFontMetrics fm(font);
    QString t = ToQ(text);
    if (!(format & DT_NOPREFIX)) {
        // "&&" is an ampersand; a single one marks a mnemonic and is not drawn.
        t.replace(QLatin1String("&&"), QChar(0xE000));
        // Only single ampersands are left here, as the pairs wait as a private-use character:
        // "A&&B &File" becomes "A&B File". Removing first would lose the pairs as well.
        t.remove(QLatin1Char('&'));
        t.replace(QChar(0xE000), QLatin1Char('&'));
    }
    int flags = 0;
    if (format & DT_CENTER) flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count only for a single line, as on Windows; other
    // text starts at the top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
        else flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    QRect r = Norm(rect->left, rect->top, rect->right, rect->bottom);
    if (format & DT_END_ELLIPSIS) t = fm.elidedText(t, Qt::ElideRight, r.width());
    if (format & DT_PATH_ELLIPSIS) t = fm.elidedText(t, Qt::ElideMiddle, r.width());
    // Wrapped text is measured within the rectangle's width, other text in a box so large that it
    // sets no limit. Aligned text lies far off in that box, so only the size of the result is
    // used, not its place.
    const QRect bound = fm.boundingRect(format & DT_WORDBREAK ? r : QRect(r.left(), r.top(), 1 << 20, 1 << 20), flags, t);
    // Measuring ends before a painter is asked for, so it works without a surface. The left top
    // corner stays and the other one is moved to fit, after any shortening with an ellipsis.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + bound.width();
        rect->bottom = rect->top + bound.height();
        return bound.height();
    }
    QPainter* p = m_impl->P();
    if (!p) return 0;
    const CDCState& s = m_impl->state;
    // Narrows the painter's clip for this text only; P() sets the DC's own clip again at the next
    // drawing.
    if (!(format & DT_NOCLIP)) p->setClipRect(r, Qt::IntersectClip);
    if (s.bkMode == OPAQUE) {
        // The background goes behind the text and not over the whole rectangle. It is measured
        // again in the real rectangle, because the first measurement may come from the oversized
        // box.
        QRect drawn = fm.boundingRect(r, flags, t);
        p->fillRect(drawn, ColorToQ(s.bkColor));
    }
    p->setFont(font);
    p->setPen(ColorToQ(s.textColor));
    p->drawText(r, flags, t);
    m_impl->Touched();
    return bound.height();
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    const QFontMetrics fm(m_impl->MakeFont());
    // The height is that of the font and not of these characters, so an empty text still has one.
    // No surface is needed.
    return CSize(fm.horizontalAdvance(ToQ(text)), fm.height());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics) return FALSE;
    const QFont font = m_impl->MakeFont();
    const QFontMetrics fm(font);
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // The space inside the line height beyond the character size, held at 0 for a font whose line
    // is lower than that.
    metrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    metrics->tmExternalLeading = fm.leading();
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = font.weight();
    return TRUE;
}

// ---- blits ---------------------------------------------------------------------------------

namespace {

// The source pixels of a blit in device coordinates of the source DC.
bool SourceImage(CDC* source, int xSrc, int ySrc, int w, int h, QImage* out)
{
    if (!source || !source->Impl()->surface) return false;
    CDCImpl& s = *source->Impl();
    s.EndPainter(); // the source's pending drawing is in its memory already; release the image
    // copy() works in the image's own pixels, so the source DC's origins are added by hand.
    // Whatever lies outside the surface comes back as zero pixels.
    const QPoint o = s.state.viewportOrg - s.state.windowOrg;
    *out = s.surface->copy(QRect(xSrc + o.x(), ySrc + o.y(), w, h));
    return !out->isNull();
}

// Draws the operations that need no source. False means either that there is nothing to draw on or
// that the code is not one of these, and StretchBlt then goes on to look for a source.
bool PatternBlit(CDCImpl& d, const QRect& r, DWORD rop)
{
    QPainter* p = d.P();
    if (!p) return false;
    switch (rop) {
    case BLACKNESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, Qt::black); break;
    case WHITENESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, Qt::white); break;
    case DSTINVERT: p->setCompositionMode(QPainter::RasterOp_NotDestination); p->fillRect(r, Qt::white); break;
    case PATCOPY: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, d.MakeBrush()); break;
    case PATINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); p->fillRect(r, d.MakeBrush()); break;
    default: return false;
    }
    d.Touched();
    return true;
}

// A window's surface has no alpha: what a 32-bit DIB keeps in its fourth byte is not a
// coverage there (a GL read-back's alpha, say, after an inverting overlay), and must not darken
// the picture. Surfaces with alpha (32-bit DIB sections) take all four bytes as they are.
bool SurfaceIsOpaque(CDC* d)
{
    const QImage* surface = d->Impl()->surface;
    return surface && !surface->hasAlphaChannel();
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // Source and target have the same extents, signs included, so nothing is scaled or mirrored.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    if (width == 0 || height == 0) return TRUE;
    // A negative extent runs to the left or upwards: x 100 with width -20 covers 80 to 99.
    const QRect target = Norm(x, y, x + width, y + height);
    // Comes before the source is checked, since these operations are called with a null source.
    if (PatternBlit(*m_impl, target, rop)) return TRUE;
    if (!source || srcWidth == 0 || srcHeight == 0) return FALSE;
    const bool selfBlit = source == this;
    // An axis is mirrored only if exactly one of its two extents is negative; two negative ones
    // cancel out.
    const bool mirrored = (width < 0) != (srcWidth < 0) || (height < 0) != (srcHeight < 0);
    // Another DC's pixels that lie wholly inside its surface are drawn straight from it: a
    // double-buffered window blits a bitmap of its own size on every paint, and a copy of that
    // size for each blit costs more than the drawing.
    if (!selfBlit && !mirrored && source->Impl()->surface && source->Impl()->surface != m_impl->surface) {
        CDCImpl& s = *source->Impl();
        s.EndPainter();
        const QPoint o = s.state.viewportOrg - s.state.windowOrg;
        const QRect from = QRect(std::min(xSrc, xSrc + srcWidth), std::min(ySrc, ySrc + srcHeight), std::abs(srcWidth),
                                 std::abs(srcHeight)).translated(o);
        // A part outside the surface would make drawImage cut the source and leave target pixels
        // untouched, so such blits take the copy below, which has zero pixels there.
        if (s.surface->rect().contains(from)) {
            QPainter* p = m_impl->P();
            if (!p) return FALSE;
            p->setCompositionMode(BlitMode(rop));
            // Smooth scaling only for HALFTONE; it is set both ways because the kept painter
            // remembers the hint from an earlier blit.
            p->setRenderHint(QPainter::SmoothPixmapTransform, m_impl->state.stretchMode == HALFTONE);
            p->drawImage(target, *s.surface, from);
            m_impl->Touched();
            return TRUE;
        }
    }
    QImage img;
    if (!SourceImage(source, std::min(xSrc, xSrc + srcWidth), std::min(ySrc, ySrc + srcHeight), std::abs(srcWidth),
                     std::abs(srcHeight), &img))
        return FALSE;
    // Negative extents mirror, as on Windows.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    if (mirrorX || mirrorY) img = img.mirrored(mirrorX, mirrorY);
    // Asked for only after the copy: in a blit within one DC, SourceImage has just closed the
    // painter, and an earlier pointer would dangle.
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    (void)selfBlit;
    p->setCompositionMode(BlitMode(rop));
    p->setRenderHint(QPainter::SmoothPixmapTransform, m_impl->state.stretchMode == HALFTONE);
    p->drawImage(target, img);
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // Codes that need a source are not known to PatternBlit and give FALSE.
    return PatternBlit(*m_impl, Norm(x, y, x + width, y + height), rop) ? TRUE : FALSE;
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, BYTE constantAlpha)
{
    QImage img;
    if (!SourceImage(source, xSrc, ySrc, srcWidth, srcHeight, &img)) return FALSE;
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The colours of the source count as already multiplied by their alpha, as AlphaBlend expects
    // on Windows, so the bytes are only relabelled; a conversion would multiply them again. The
    // step before gives pixels of a surface without alpha a full one.
    img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    p->setOpacity(constantAlpha / 255.0);
    p->drawImage(QRect(x, y, width, height), img);
    // P() does not reset the opacity, so without this the next drawing of a memory DC would come
    // out translucent too.
    p->setOpacity(1.0);
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, COLORREF transparent)
{
    QImage img;
    if (!SourceImage(source, xSrc, ySrc, srcWidth, srcHeight, &img)) return FALSE;
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Compares the colour alone, with the alpha masked off on both sides. Pixels of the key colour
    // become fully transparent and all others fully opaque, whatever alpha they had; magenta, for
    // example, gives the key 0xFF00FF.
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent)) & 0xFFFFFF;
    for (int row = 0; row < img.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int col = 0; col < img.width(); ++col)
            line[col] = (line[col] & 0xFFFFFF) == key ? 0 : (line[col] | 0xFF000000u);
    }
    QPainter* p = m_impl->P();
    if (!p) return FALSE;
    p->drawImage(QRect(x, y, width, height), img);
    m_impl->Touched();
    return TRUE;
}

BOOL CDC::DrawIcon(int, int, HICON) { return FALSE; }

int CDC::GetDeviceCaps(int index) const
{
    const int w = m_impl->device ? m_impl->device->width() : (m_impl->surface ? m_impl->surface->width() : 0);
    const int h = m_impl->device ? m_impl->device->height() : (m_impl->surface ? m_impl->surface->height() : 0);
    // Printer and preview DCs draw on page images: the printer's resolution is theirs.
    const int dpiX = m_impl->printerDpiX > 0 ? m_impl->printerDpiX : m_impl->device ? m_impl->device->logicalDpiX() : 96;
    const int dpiY = m_impl->printerDpiY > 0 ? m_impl->printerDpiY : m_impl->device ? m_impl->device->logicalDpiY() : 96;
    // A preview draws on a smaller picture, but a program lays out its page by these numbers, so
    // they must be the printer's and not the picture's.
    if (m_impl->preview) {
        switch (index) {
        case HORZRES: case PHYSICALWIDTH: return m_impl->printerSize.width();
        case VERTRES: case PHYSICALHEIGHT: return m_impl->printerSize.height();
        case LOGPIXELSX: return m_impl->printerDpiX;
        case LOGPIXELSY: return m_impl->printerDpiY;
        // Pixels to millimetres in whole numbers, 25.4 mm to the inch: 2480 pixels at 300 dpi give
        // 629920 / 3000, cut to 209. The lower bound of 1 keeps a resolution of 0 from dividing by
        // zero.
        case HORZSIZE: return m_impl->printerSize.width() * 254 / (std::max(1, m_impl->printerDpiX) * 10);
        case VERTSIZE: return m_impl->printerSize.height() * 254 / (std::max(1, m_impl->printerDpiY) * 10);
        default: break;
        }
    }
    switch (index) {
    case HORZRES: case PHYSICALWIDTH: return w;
    case VERTRES: case PHYSICALHEIGHT: return h;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case HORZSIZE: return w * 254 / (dpiX * 10);
    case VERTSIZE: return h * 254 / (dpiY * 10);
    default: return 0;
    }
}

BOOL CDC::IsPrinting() const { return m_impl->printing; }

// ---- DIB rows ------------------------------------------------------------------------------

namespace {

// Converts DIB rows (any orientation, 32/24/8/4/1 bits) to a top-down 32-bit image. With
// `opaque` the fourth byte of 32-bit rows is unused, as it is for a blit to a screen: the rows
// become opaque whatever that byte holds. An image `out` already holds of the same size and
// format is written over instead of made anew.
bool DibToImage(const void* bits, const BITMAPINFO* info, QImage* out, bool opaque)
{
    if (!bits || !info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if (h.biWidth <= 0 || h.biHeight == 0 || (bpp != 32 && bpp != 24 && bpp != 8 && bpp != 4 && bpp != 1))
        return false;
    // Bit fields pass only with 32 bits, and their masks are not read: the rows must hold blue,
    // green, red and a fourth byte in that order.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp == 32)) return false;
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool bottomUp = h.biHeight > 0;
    // DIB rows are padded to a multiple of four bytes, so five 24-bit pixels take 16 bytes and not
    // 15.
    const LONG rowBytes = DibRowBytes(width, bpp);
    const QImage::Format format = bpp == 32 && !opaque ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Taken by move so that the pixels have one owner; with a second reference to them, scanLine()
    // would first copy the whole image.
    QImage img = std::move(*out);
    if (img.width() != width || img.height() != height || img.format() != format) img = QImage(width, height, format);
    if (img.isNull()) return false;
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: of four rows, y 0 reads row 3.
        const int srcRow = bottomUp ? height - 1 - y : y;
        const BYTE* in = static_cast<const BYTE*>(bits) + static_cast<size_t>(srcRow) * static_cast<size_t>(rowBytes);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        if (bpp == 32) {
            // A canvas frame comes this way on every paint: whole rows at once.
            std::memcpy(line, in, static_cast<size_t>(width) * 4);
            if (opaque)
                for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (bpp == 24) {
                // The bytes are stored blue, green, red.
                line[x] = qRgb(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
            } else {
                // Paletted rows keep their leftmost pixel in the byte's most significant bits.
                const int index = bpp == 8   ? in[x]
                                  : bpp == 4 ? (in[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F
                                             : (in[x / 8] >> (7 - (x & 7))) & 1;
                // In a 4-bit row the byte 0x5A holds index 5 for the even pixel and 10 for the odd
                // one; in a 1-bit row 0x80 sets only the first pixel. The table's length is not
                // checked, so it must reach the largest index used in the rows.
                const RGBQUAD& q = info->bmiColors[index];
                line[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
    }
    *out = std::move(img);
    return true;
}

} // namespace

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT)
{
    CDC* d = CDC::FromHandle(dc);
    // The canvas presents every frame this way, at the window's size: an image of that size made
    // for every frame costs a fresh mapping of memory each time, which takes longer than the
    // copy into it.
    static thread_local QImage img;
    // The DC is tested first because SurfaceIsOpaque reads through it. The image keeps the size of
    // the last frame on this thread, and DibToImage makes a new one only when size or format
    // differ.
    if (!d || !DibToImage(bits, info, &img, SurfaceIsOpaque(d))) return 0;
    (void)startScan;
    QPainter* p = d->Impl()->P();
    if (!p) return 0;
    // Replaces the target pixels instead of blending, so a surface with alpha takes the fourth
    // byte as it comes.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPoint(xDest, yDest), img, QRect(xSrc, ySrc, static_cast<int>(width), static_cast<int>(height)));
    d->Impl()->Touched();
    return static_cast<int>(scanLines);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop)
{
    CDC* d = CDC::FromHandle(dc);
    QImage img;
    if (!d || !DibToImage(bits, info, &img, SurfaceIsOpaque(d))) return 0;
    // Source coordinates of a bottom-up DIB count from its bottom row.
    int top = ySrc;
    // The image is already top-down, so the row is counted from the other end: in 100 rows, ySrc 0
    // with 20 rows starts at 80, the lowest ones.
    if (info->bmiHeader.biHeight > 0) top = img.height() - ySrc - srcHeight;
    QImage part = img.copy(QRect(xSrc, top, srcWidth, srcHeight));
    QPainter* p = d->Impl()->P();
    if (!p) return 0;
    p->setCompositionMode(BlitMode(rop));
    p->setRenderHint(QPainter::SmoothPixmapTransform, d->Impl()->state.stretchMode == HALFTONE);
    p->drawImage(QRect(xDest, yDest, destWidth, destHeight), part);
    d->Impl()->Touched();
    return srcHeight;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    CDC* d = CDC::FromHandle(dest);
    return d ? d->BitBlt(x, y, width, height, CDC::FromHandle(source), xSrc, ySrc, rop) : FALSE;
}

HDC CreateCompatibleDC(HDC)
{
    // The handle owns this object until DeleteDC deletes it.
    auto* dc = new CDC;
    dc->CreateCompatibleDC(nullptr);
    return dc->m_hDC;
}

// Only for handles made by CreateCompatibleDC: a CDC that is a local variable or a member must not
// be deleted through its handle.
BOOL DeleteDC(HDC dc)
{
    delete CDC::FromHandle(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    CDC* d = CDC::FromHandle(dc);
    return d ? d->SelectObject(object) : nullptr;
}

// ---- window DCs ------------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd)
{
    m_impl->wnd = wnd;
    m_impl->SetSurface(AfxWindowSurface(wnd));
    QRegion region;
    bool erase = false;
    // The region to paint becomes the base clip, which nothing the program selects can widen.
    if (AfxBeginWindowPaint(wnd, &region, &erase)) {
        m_impl->baseClip = region;
        m_impl->hasBaseClip = true;
    }
    // The handle in the structure is how EndPaint finds the DC again.
    m_ps.hdc = m_hDC;
    m_ps.fErase = erase;
    m_ps.rcPaint = FromQ(region.boundingRect());
}

CPaintDC::~CPaintDC()
{
    // The painter has to let go of the window's surface before the window shows it.
    m_impl->EndPainter();
    AfxPresentWindow(m_wnd);
}

// Has no base clip, so unlike a paint DC it may draw anywhere on the window's surface, at any
// time.
CClientDC::CClientDC(CWnd* wnd) : m_wnd(wnd)
{
    m_impl->wnd = wnd;
    m_impl->SetSurface(AfxWindowSurface(wnd));
}

CClientDC::~CClientDC()
{
    m_impl->EndPainter();
    AfxPresentWindow(m_wnd);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    // Lives on the heap until EndPaint deletes it through the hdc in the structure, so each
    // BeginPaint needs its EndPaint with the same values.
    auto* dc = new CPaintDC(CWnd::FromHandle(hwnd));
    if (ps) *ps = dc->m_ps;
    return dc->m_hDC;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (ps) delete CDC::FromHandle(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd ? wnd->GetDC()->m_hDC : nullptr;
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd) {
        // The window may be gone before its DC is released; the DC is then deleted here, as no
        // window is left to do it.
        delete CDC::FromHandle(dc);
        return 1;
    }
    return wnd->ReleaseDC(CDC::FromHandle(dc));
}
