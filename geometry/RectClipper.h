#pragma once

// Cuts a polygon down to an axis-aligned rectangle with four chained clipping stages (left,
// right, top, bottom); points on a side count as inside. The mesh effects use it to keep a
// deformed triangle within the object's rectangle.

#include "geometry/PolygonNode.h"

#include <optional>

class CMeshVertex2D;
class CVertex3D;

class CRectClipper {
public:
    // At most this many points come out; a longer result is cut short rather than overrun.
    static constexpr int kMaxOutput = 256;

    CRectClipper(const CPolygonNode* input, CPolygonNode* output) : m_input(input), m_output(output) {}

    void SetRect(float left, float right, float top, float bottom);
    // Clips; stores the result in the output polygon when there is a result and an output
    // polygon; returns the number of points.
    int Run();

    const CFPoint* GetOutputPoints() const { return m_points; }

private:
    bool Inside(int stage, const CFPoint& p) const;
    CFPoint Crossing(int stage, const CFPoint& p, const CFPoint& q) const;
    void Feed(int stage, const CFPoint& p);

    const CPolygonNode* m_input;
    CPolygonNode* m_output;
    float m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    std::optional<CFPoint> m_first[4];
    CFPoint m_points[kMaxOutput];
    int m_count = 0;
    CFPoint m_previous[4];
};

// Append to out the triangles of the part of the triangle p0, p1, p2 (x and y only) inside
// rect = {left, right, top, bottom}; nothing when it lies outside.
void ClipTriangleToRect(const CMeshVertex2D& p0, const CMeshVertex2D& p1, const CMeshVertex2D& p2,
                        const float rect[4], CPolygonNodeList& out);
void ClipTriangleToRect3D(const CVertex3D& p0, const CVertex3D& p1, const CVertex3D& p2,
                          const float rect[4], CPolygonNodeList& out);
