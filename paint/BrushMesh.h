#pragma once

// The quad on which a brush's stamp texture is drawn: the dab quad of the brush (aspect and angle
// applied) with the stamp's range inside its padded texture, movable to each dab position.

#include "geometry/Mesh2D.h"
#include "paint/PaintBrush.h"

class CBrushMesh : public CMesh2D {
public:
    explicit CBrushMesh(const CPaintBrush& brush) : m_brush(brush) {}

    // The stamp's part of the padded texture.
    void SetTexRange(float uMin, float uMax, float vMin, float vMax);
    // Four corners from the brush's dab quad, texture coordinates (0, 0), (1, 0), (1, 1), (0, 1)
    // mapped into the range with v flipped, triangles (0, 1, 2) and (2, 3, 0).
    int Build() override;
    // Every vertex at its built position plus p.
    void MoveTo(const CFPoint& p);

    float u0 = 0.0f, u1 = 1.0f;
    float v0 = 0.0f, v1 = 1.0f;

private:
    CPaintBrush m_brush;
    CFPoint m_quad[4]{};
};
