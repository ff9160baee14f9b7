#pragma once

// A 3D point or vector. The fourth word w travels with whole-value copies (assignment and the
// two-operand + and -) and is otherwise neither read nor set: the 3D renderers keep their own
// value there.

#include <cmath>

class CArchive;

class CVector3f {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    CVector3f() = default;
    CVector3f(float px, float py, float pz, float pw = 1.0f) : x(px), y(py), z(pz), w(pw) {}

    void Set(float px, float py, float pz) { x = px; y = py; z = pz; }
    void Set(float px, float py, float pz, float pw) { x = px; y = py; z = pz; w = pw; }
    void Copy(const CVector3f& v) { x = v.x; y = v.y; z = v.z; }
    // Each of x, y, z closer than 0.0001 to the other's.
    bool Equals(const CVector3f& v) const;

    CVector3f& operator+=(const CVector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    CVector3f& operator-=(const CVector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    CVector3f& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    CVector3f& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }
    CVector3f operator+(const CVector3f& v) const { return {x + v.x, y + v.y, z + v.z, w}; }
    CVector3f operator-(const CVector3f& v) const { return {x - v.x, y - v.y, z - v.z, w}; }
    CVector3f operator*(float f) const { return {x * f, y * f, z * f, w}; }

    // Unit length, unless the squared length is at most 1e-16 (then unchanged). Inline, as are
    // Dot3 and Cross3: the shaders call them several times for every pixel.
    void Normalize()
    {
        const float s = x * x + y * y + z * z;
        if (s <= 1e-16f) return;
        const float inv = 1.0f / std::sqrt(s);
        x *= inv;
        y *= inv;
        z *= inv;
    }
};

inline float Dot3(const CVector3f& a, const CVector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// out = a x b (right-handed); out's w is kept.
inline void Cross3(const CVector3f& a, const CVector3f& b, CVector3f& out)
{
    // Computed into temporaries first: out may alias a or b.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    out.Set(cx, cy, cz);
}
float Distance3(const CVector3f& a, const CVector3f& b);

// Archive form: x, y, z as 4-byte floats (12 bytes); reading leaves w as it was.
CArchive& operator<<(CArchive& ar, const CVector3f& v);
CArchive& operator>>(CArchive& ar, CVector3f& v);
