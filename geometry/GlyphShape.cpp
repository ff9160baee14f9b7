/*
 * Fills a shape set with the outline of one character. BuildGlyph has a rasterizer read the glyph
 * and turns each of its contours into one outline. The rasterizer is kept, so that WarpThrough can
 * send the raw contours through the same mapper as the outline points.
 */
#include "geometry/GlyphShape.h"

#include "geometry/FloatToInt.h"

#include "geometry/PolygonRasterizer.h"
#include "geometry/QuadMapper.h"
#include "platform/GlyphOutline.h"

#include <algorithm>

CGlyphShape::~CGlyphShape() = default;

RECT CGlyphShape::GetBounds()
{
    // The ink itself, without the margin the shape set's bounds keep for drawing: the layout
    // centres and maps glyphs by it.
    RECT r{0, 0, 0, 0};
    // The first point seeds all four sides: starting from the zero rectangle would pull (0, 0)
    // into the bounds of a glyph that spans x 5 to 9. Without points the result stays zero.
    bool first = true;
    ForEachPoint([&](CFPoint& p) {
        const LONG x = SaturatingRoundAway(p.x), y = SaturatingRoundAway(p.y);
        if (first) {
            r = RECT{x, y, x, y};
            first = false;
            return;
        }
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x);
        r.bottom = std::max(r.bottom, y);
    });
    m_bounds = r;
    return r;
}

int CGlyphShape::BuildGlyph(UINT code, const GlyphFontSpec* font, int turned)
{
    Clear();
    m_rasterizer = std::make_unique<CPolygonRasterizer>();
    cell = RECT{0, 0, 0, 0};
    if (font) m_rasterizer->ReadGlyph(code, *font, &cell, turned ? TRUE : FALSE);
    const CGlyphOutlineArray& contours = m_rasterizer->Contours();
    for (int i = 0; i < contours.GetSize(); ++i) {
        auto outline = std::make_unique<CShapeOutline>();
        OutlineFromContour(contours.GetAt(i), *outline);
        m_outlines.Add(std::move(outline));
    }
    m_rasterizer->GetBounds(&m_bounds);
    return 1;
}

void CGlyphShape::WarpThrough(CQuadMapper& mapper)
{
    ForEachPoint([&mapper](CFPoint& p) {
        CFPoint out;
        mapper.Map(out, p);
        p = out;
    });
    if (m_rasterizer) m_rasterizer->WarpThrough(mapper);
}
