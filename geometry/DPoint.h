#pragma once

// A point or vector of two doubles: the freehand curve fit works in double precision so that its
// least-squares sums and Newton steps stay stable on long strokes.

#include <cmath>

class CDPoint {
public:
    double x = 0.0;
    double y = 0.0;

    CDPoint() = default;
    CDPoint(double px, double py) : x(px), y(py) {}

    CDPoint operator+(const CDPoint& o) const { return {x + o.x, y + o.y}; }
    CDPoint operator-(const CDPoint& o) const { return {x - o.x, y - o.y}; }
    CDPoint operator-() const { return {-x, -y}; }
    CDPoint operator*(double f) const { return {x * f, y * f}; }
    CDPoint operator/(double f) const { return {x / f, y / f}; }
    CDPoint& operator+=(const CDPoint& o) { x += o.x; y += o.y; return *this; }
    CDPoint& operator-=(const CDPoint& o) { x -= o.x; y -= o.y; return *this; }

    double Dot(const CDPoint& o) const { return x * o.x + y * o.y; }
    double SquaredLength() const { return x * x + y * y; }
    double Length() const { return std::hypot(x, y); }
    bool Equals(const CDPoint& o) const { return x == o.x && y == o.y; }
    bool IsZeroVector() const { return x == 0.0 && y == 0.0; }

    // The unit vector in this direction. A zero vector stays zero: for a tangent that means
    // "unconstrained", which is what the fit does with it, where a division would give NaN.
    CDPoint Normalized() const
    {
        const double len = Length();
        if (len == 0.0) return {0.0, 0.0};
        return {x / len, y / len};
    }
};
