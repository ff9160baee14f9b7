#pragma once

// A band of constant width along a cubic Bezier control polygon, as a triangle strip between the
// two offset curves of the path. The image's u range runs along the path by chord length, its v
// range across: vMax on the side of the normal (-dy, dx) of the direction of travel (below the
// path when it runs left to right on the screen), vMin on the other side.

#include "geometry/Mesh2D.h"

class CPathStripMesh : public CMesh2D {
public:
    // The control polygon (3m + 1 points for m segments, not owned) and half the band's width.
    // The builder moves a control lying on its segment's end slightly off it, in place.
    void SetPath(CFPoint* points, int count, float halfWidth);
    // Builds the vertices and triangles; a polygon without a segment builds an empty mesh.
    int Build(float uMin, float uMax, float vMin, float vMax);
    int Build() override { return Build(0.0f, 1.0f, 0.0f, 1.0f); }

    int GetJointCount() const { return m_jointCount; }
    // The number of pieces the last build cut the path into.
    int GetPieceCount() const { return m_pieceCount; }

private:
    CFPoint* m_points = nullptr;
    int m_pointCount = 0;
    float m_halfWidth = 0.0f;
    int m_jointCount = 0;
    int m_pieceCount = 0;
};
