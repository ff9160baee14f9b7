/*
 * Creates brushes as GdiBrush records holding a style, colour, hatch or pattern, and turns them
 * into Qt brushes through ToQ. The CBrush methods adopt the new handle, while the free
 * CreateSolidBrush returns it bare.
 */
#include "platform/Brush.h"

#include "platform/Bitmap.h"
#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"

QBrush GdiBrush::ToQ() const
{
    switch (style) {
    case BS_NULL: return Qt::NoBrush;
    case BS_HATCHED: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The table follows the order of the HS_ constants; an index outside 0 to 5, such as 7,
        // falls back to horizontal lines.
        return QBrush(ColorToQ(color), hatches[hatch >= 0 && hatch < 6 ? hatch : 0]);
    }
    case BS_PATTERN: return QBrush(pattern);
    default: return QBrush(ColorToQ(color));
    }
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    auto* h = new GdiBrush;
    h->color = color;
    GdiAdopt(this, h);
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    auto* h = new GdiBrush;
    h->style = BS_HATCHED;
    h->hatch = hatch;
    h->color = color;
    GdiAdopt(this, h);
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    GdiBitmap* b = bitmap ? BitmapOf(bitmap->m_hObject) : nullptr;
    if (!b) return FALSE;
    auto* h = new GdiBrush;
    h->style = BS_PATTERN;
    // A deep copy, since a DIB section's pixels can be written through a raw pointer without
    // QImage noticing; the brush keeps the pattern as it was at creation.
    h->pattern = b->image.copy();
    GdiAdopt(this, h);
    return TRUE;
}

CBrush* CBrush::FromHandle(HBRUSH brush) { return GdiWrapper<CBrush>(brush); }

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* h = new GdiBrush;
    h->color = color;
    return reinterpret_cast<HBRUSH>(static_cast<GdiHandle*>(h));
}
