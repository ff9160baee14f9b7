#pragma once

// The adaptive approximation of ellipses and elliptic arcs behind the ellipse object, the
// ellipse selection and the ellipse rubber band. It works in the ellipse's own frame: centre at
// the origin, radii rx and ry, angles in degrees as the parameter of (rx cos a, ry sin a).
//
// The output is a quadratic chain: the start point, then for each segment its control point and
// its end point. A span is halved until its control point lies within 0.05 of the ellipse, and
// never below one degree.

#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "platform/WinTypes.h"

class CBezierPath;

class CArcApproximator {
public:
    // Appends the chain of the arc from a0 to a1.
    void Build(int rx, int ry, float a0, float a1, CFPointArray& out);
    void Subdivide(float a0, float a1, float c0, float s0, float c1, float s1);

    // The point of the quadratic (a, b, e) on the line through the origin along v; (65536, 65536)
    // when there is none.
    static CFPoint QuadraticPointOnRay(const CFPoint& v, const CFPoint& a, const CFPoint& b, const CFPoint& e);
    // The point of this ellipse on the ray along v, between the angles given by their cosines and sines.
    CFPoint EllipsePointOnRay(const CFPoint& v, float c0, float s0, float c1, float s1) const;
    // Cosine and sine of the middle angle am of two angles given by their cosines and sines.
    static void MidAngleCosSin(float am, float c0, float s0, float c1, float s1, float& cm, float& sm);

private:
    CFPointArray* m_out = nullptr;
    int m_rx = 0;
    int m_ry = 0;
};

// Adds the nodes of the arc from a0 to a1 (0 and 360: the whole ellipse) inside the rectangle to
// the path, with a centre node when `pie` is set and the arc is not whole. Closing the path is the
// caller's choice. Nothing for a rectangle 1 unit wide or high.
void BuildEllipsePath(const RECT& rect, float a0, int pie, float a1, CBezierPath& path);
// Replaces the points by the flattened whole ellipse inside the rectangle.
void BuildEllipsePolygon(const RECT& rect, CFPointArray& out);
