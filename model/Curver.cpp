/*
 * Couples a set of Bezier outlines with the object's transform, so that the nodes can lie around a
 * local origin while the position places them on the canvas. Centring and resizing change both
 * sides together, which keeps the picture where it was. Whether the first outline is closed also
 * decides how a new object is drawn: an open path swaps the decorations for a single brush stroke,
 * whose brush may come from a source installed by the tool layer.
 */
#include "model/Curver.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/ShapeOutline.h"
#include "model/BrushDecoration.h"
#include "model/DecorationSet.h"
#include "paint/PaintBrush.h"

#include <cmath>

namespace {
const CPaintBrush* (*g_paintToolBrush)() = nullptr;
}

void SetPaintToolBrushSource(const CPaintBrush* (*source)())
{
    g_paintToolBrush = source;
}

// The source is asked on every call, so the result follows the tool's present brush. With no
// source, or when the source returns null, the shared defaults are returned.
const CPaintBrush& GetPaintToolBrush()
{
    static const CPaintBrush defaults;
    const CPaintBrush* brush = g_paintToolBrush ? g_paintToolBrush() : nullptr;
    return brush ? *brush : defaults;
}

CCurver::CCurver()
{
    m_outline = std::make_unique<CShapeSet>();
    m_typeName = "Curver";
}

CCurver::CCurver(const CBezierPath& path, int width, const CPaintBrush* brush) : CCurver()
{
    m_outline->AddPath(path, path.IsClosed());
    m_typeName = "Curver";
    // Mode 0 is an open path; a closed one keeps the decorations it already has and ignores width
    // and brush.
    if (GetOutlineMode() == 0) {
        m_strokeWidth = width;
        m_decorations->DeleteAll();
        auto stroke = std::make_unique<CBrushDecoration>();
        stroke->brush = brush ? *brush : GetPaintToolBrush();
        // The width argument wins over the width stored in the copied brush.
        stroke->brush.width = static_cast<float>(m_strokeWidth);
        m_decorations->Add(std::move(stroke));
    }
}

CCurver::~CCurver() = default;

int CCurver::OnAfterLoad()
{
    if (!m_outline) return 0;
    GetTimeLineItem();
    m_rebuild = 1;
    return 1;
}

// Overwrites the position instead of adding to it, so the outline must still be in canvas
// coordinates. Bounds from 10 to 30 give centre 20: the nodes shift by -20 and the position
// becomes 20.
void CCurver::CenterOrigin()
{
    if (!m_outline) return;
    const RECT b = m_outline->GetBounds();
    const int cx = (b.left + b.right) / 2;
    const int cy = (b.top + b.bottom) / 2;
    m_outline->Offset(static_cast<float>(-cx), static_cast<float>(-cy));
    m_transform.position = CFPoint(static_cast<float>(cx), static_cast<float>(cy));
    m_transform.anchor = CFPoint(0.0f, 0.0f);
}

bool CCurver::ResizeRectangleKeepingCentre(int w, int h)
{
    if (w < 1 || h < 1 || !m_outline || m_outline->GetOutlineCount() == 0) return false;
    CShapeOutline& outline = m_outline->GetOutline(0);
    if (!outline.nodes || outline.nodes->GetSize() < 4) return false;
    CAffineMatrix before;
    m_transform.GetLocalMatrix(before);
    // The old centre has to be mapped before the nodes and the scale change below.
    const CFPoint centre = before.MapPointValue(m_outline->GetFloatBounds().GetCenter());

    // The rectangle grows from node 0, clockwise, as drawn by the rectangle tools.
    CBezierNodeArray& nodes = *outline.nodes;
    const float x0 = nodes[0].point.x, y0 = nodes[0].point.y;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    nodes[1].point = CFPoint(x0 + fw, y0);
    nodes[2].point = CFPoint(x0 + fw, y0 + fh);
    nodes[3].point = CFPoint(x0, y0 + fh);
    for (int i = 0; i < 4; ++i) nodes[i].control1 = nodes[i].control2 = nodes[i].point;
    outline.closed = 1;
    // Its corners on whole pixels around the origin, as CenterOrigin leaves a new object.
    const float left = static_cast<float>(-(w / 2)), top = static_cast<float>(-(h / 2));
    // A width of 5 gives left = -2, so the corners lie at -2 and 3 and the true centre at 0.5,
    // which is why the centre is mapped again below.
    m_outline->Offset(left - x0, top - y0);
    m_transform.scale = CFPoint(1.0f, 1.0f);

    // The object's position alone moves it: the rectangle's centre goes back to where the
    // object's centre was, rounded to a whole pixel so that an unturned picture stays sharp.
    CAffineMatrix after;
    m_transform.GetLocalMatrix(after);
    const CFPoint now = after.MapPointValue(CFPoint(left + fw / 2.0f, top + fh / 2.0f));
    m_transform.position = CFPoint(std::round(m_transform.position.x + centre.x - now.x),
                                   std::round(m_transform.position.y + centre.y - now.y));
    return true;
}

int CCurver::GetOutlineMode() const
{
    if (!m_outline || m_outline->GetOutlineCount() == 0) return 0;
    return m_outline->GetOutline(0).closed;
}

void CCurver::SetOutlineMode(int mode)
{
    if (m_outline && m_outline->GetOutlineCount() > 0) m_outline->GetOutline(0).closed = mode;
}

void CCurver::SetOutline(const CBezierPath& path)
{
    if (!m_outline) return;
    m_outline->Clear();
    m_outline->AddPath(path, 1);
}

// Keeps the path's own closed flag, where SetOutline forces it to 1.
void CCurver::ReplaceOutline(const CBezierPath& path)
{
    auto set = std::make_unique<CShapeSet>();
    set->AddPath(path, path.IsClosed());
    m_outline = std::move(set);
}
