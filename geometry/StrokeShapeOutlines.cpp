/*
 * Turns outlines of cubic nodes into polylines and runs the brush along them. StrokeShapeOutlines
 * has the stamps prepared once and hands each non-empty outline to StrokeOutline, which flattens
 * it, fits the stamp spacing to its length, strokes it piece by piece and puts the old spacing
 * back.
 */
#include "geometry/StrokeShapeOutlines.h"

#include "geometry/CurveSampling.h"
#include "geometry/ShapeSet.h"
#include "geometry/StampBrush.h"

#include <cmath>

void FlattenOutline(const CPathNode* nodes, int count, bool closed, CFPointArray& out)
{
    out.RemoveAll();
    if (!nodes || count <= 0) return;
    const int segments = closed ? count : count - 1;
    const float savedFlatness = SegmentFlatness;
    // SegmentFlatness is not local: the value set here must not outlive the loop.
    SegmentFlatness = 0.01f;
    for (int j = 0; j < segments; ++j) {
        const CPathNode& a = nodes[j];
        // The modulo joins the last node to the first: with 3 closed nodes, piece 2 runs from node
        // 2 to node 0.
        const CPathNode& b = nodes[(j + 1) % count];
        const CFPoint seg[4] = {a.point, a.control2, b.control1, b.point};
        out.Add(a.point);
        AppendFlattenedSegment(seg, out);
    }
    SegmentFlatness = savedFlatness;
    out.Add(closed ? nodes[0].point : nodes[count - 1].point);
}

void StrokeOutline(const CPathNode* nodes, int count, bool closed, CStampBrush& brush, CArgbImage& image, int mode,
                   POINT offset)
{
    CFPointArray polyline;
    FlattenOutline(nodes, count, closed, polyline);
    if (polyline.GetSize() < 2) return;
    float length = 0.0f;
    for (int i = 1; i < polyline.GetSize(); ++i) length += (polyline[i] - polyline[i - 1]).Length();

    const float spacing = brush.GetStampSpacing();
    if (length > 0.0f && spacing > 0.0f) {
        // Length 100 with spacing 30 gives 3.33 + 0.5, cut to 3 intervals of 33.33.
        const int m = static_cast<int>(length / spacing + 0.5f);
        // An outline shorter than half the spacing gets one stamp interval over its length,
        // rather than an infinite spacing.
        brush.SetStampSpacing(m > 0 ? length / static_cast<float>(m) : length);
    }
    const CFPoint shift(static_cast<float>(offset.x), static_cast<float>(offset.y));
    const float pressure[2] = {1.0f, 1.0f};
    // Both run on from piece to piece, so the stamps keep their distance across the polyline's
    // corners.
    float carried = 0.0f;
    float direction = 0.0f;
    for (int i = 1; i < polyline.GetSize(); ++i)
        direction = brush.StrokeSegment(image, mode, polyline[i - 1] + shift, polyline[i] + shift, i == 1, carried,
                                        direction, pressure);
    brush.SetStampSpacing(spacing);
}

void StrokeShapeOutlines(const CShapeSet& shapes, CStampBrush& brush, CArgbImage& image, int mode, POINT offset)
{
    brush.PrepareStamps();
    for (int k = 0; k < shapes.GetOutlineCount(); ++k) {
        const CShapeOutline& outline = shapes.GetOutline(k);
        if (!outline.nodes || outline.nodes->GetSize() == 0) continue;
        StrokeOutline(outline.nodes->GetData(), outline.nodes->GetSize(), outline.closed != 0, brush, image, mode,
                      offset);
    }
}
