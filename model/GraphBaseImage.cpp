// The object image: the bounds of an object and its picture from the decoration stack, and the
// stroked picture of fill mode 1.
//
// The decoration renderer is not in yet: until it is, the bounds are those of the outline with
// taper and shear (fill mode 1 widened by the stroke brush), and the picture of fill mode 0 is a
// transparent image over them. This file is where the renderer goes.

#include "model/GraphBase.h"

#include "geometry/ArgbImage.h"
#include "geometry/ShapeSet.h"
#include "geometry/StrokeShapeOutlines.h"

RECT CGraphBase::GetBounds()
{
    RECT b = GetWorldShape().GetBounds();
    if (m_fillMode == kFillStroke) {
        const CFRect stamp = m_strokeBrush.GetStampBounds();
        const int dx = static_cast<int>(stamp.Width() * 0.5f) + 1;
        const int dy = static_cast<int>(stamp.Height() * 0.5f) + 1;
        b.left -= dx;
        b.right += dx;
        b.top -= dy;
        b.bottom += dy;
    }
    return b;
}

RECT CGraphBase::GetBoundsBelow(const CDecoration*)
{
    return RECT{0, 0, 0, 0};
}

void CGraphBase::RenderDecorations()
{
    const RECT r = GetBounds();
    auto image = std::make_unique<CArgbImage>();
    image->Create(r);
    image->Fill(0);
    m_image = std::move(image);
}

void CGraphBase::BuildStrokeImage()
{
    if (!m_outline) return;
    const RECT first = GetBounds();
    m_outline->Offset(static_cast<float>(-first.left), static_cast<float>(-first.top));
    const RECT r = GetBounds();
    auto image = std::make_unique<CArgbImage>();
    image->Create(r);
    image->Fill(0);
    CPaintBrush brush;
    brush.colour = m_fill;
    StrokeShapeOutlines(*m_outline, brush, *image, 0, POINT{0, 0});
    m_image = std::move(image);
    m_outline->Offset(static_cast<float>(r.left), static_cast<float>(r.top));
}
