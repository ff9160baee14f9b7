#pragma once

// A 2D point or vector of two floats, copied by value everywhere geometry is passed around.

#include "platform/WinTypes.h"

class CArchive;

class CFPoint {
public:
    float x = 0.0f;
    float y = 0.0f;

    CFPoint() = default;
    CFPoint(float px, float py) : x(px), y(py) {}
    explicit CFPoint(const POINT& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}

    void Set(float px, float py) { x = px; y = py; }
    void Copy(const CFPoint& p) { x = p.x; y = p.y; }
    bool Equals(const CFPoint& p) const { return x == p.x && y == p.y; }
    bool operator==(const CFPoint& p) const = default;

    CFPoint& operator+=(const CFPoint& p) { x += p.x; y += p.y; return *this; }
    CFPoint& operator-=(const CFPoint& p) { x -= p.x; y -= p.y; return *this; }
    CFPoint& operator*=(float f) { x *= f; y *= f; return *this; }
    CFPoint& operator/=(float f) { x /= f; y /= f; return *this; }
    CFPoint operator+(const CFPoint& p) const { return {x + p.x, y + p.y}; }
    CFPoint operator-(const CFPoint& p) const { return {x - p.x, y - p.y}; }
    CFPoint operator*(float f) const { return {x * f, y * f}; }
    CFPoint operator/(float f) const { return {x / f, y / f}; }

    float Length() const;
    // Scales to unit length; a zero or tiny vector (squared length at most 1e-16) is left alone
    // rather than divided into infinities.
    void Normalize();

    // Each coordinate truncated toward zero.
    void ToPoint(POINT& out) const;
    POINT ToPoint() const { POINT p; ToPoint(p); return p; }
    void FromPoint(const POINT& p) { x = static_cast<float>(p.x); y = static_cast<float>(p.y); }
};

inline float Dot2(const CFPoint& a, const CFPoint& b) { return a.x * b.x + a.y * b.y; }

// Archive form: x then y, two 4-byte IEEE floats.
CArchive& operator<<(CArchive& ar, const CFPoint& p);
CArchive& operator>>(CArchive& ar, CFPoint& p);
