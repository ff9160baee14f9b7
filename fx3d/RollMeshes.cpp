#include "fx3d/RollMeshes.h"

#include "geometry/Transform3f.h"
#include "geometry/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

int RoundCount(float v)
{
    return static_cast<int>(v + 0.5f);
}
} // namespace

CTransform3f RotationYXZ(const CVector3f& degrees)
{
    const float k = kPi / 180.0f;
    CTransform3f m;
    m.Rotate(0.0f, degrees.y * k, 0.0f);
    m.Rotate(degrees.x * k, 0.0f, 0.0f);
    m.Rotate(0.0f, 0.0f, degrees.z * k);
    return m;
}

void TurnAndShift(CMesh3DRenderer& mesh, const CVector3f& rotation, float shift)
{
    const CTransform3f m = RotationYXZ(rotation);
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        CVertex3D& v = mesh.Vertex(i);
        v.uv = CFPoint(mesh.MapU(v.uv.x), mesh.MapV(v.uv.y));
        CVector3f p;
        m.MapPoint(v.position, p);
        v.position.Copy(p);
        v.position.z += shift;
    }
}

int CCylinderMesh::BuildCylinder(float t, const CVector3f& rotation)
{
    Clear();
    const float W = m_worldWidth, H = m_worldHeight;
    if (!(W > 0.0f) || !(H > 0.0f)) return 1; // nothing to wrap
    int N = std::max(RoundCount(H / 3.0f), RoundCount(W / 3.0f));
    if (N < 5) N = 4;
    const float th = 0.1f + (2.0f * kPi - 0.1f) * t;
    const float R = W / (2.0f * th);
    const float p0 = 1.5f * kPi - th;
    const float d = 2.0f * th / static_cast<float>(N);
    m_vertices.reserve(static_cast<size_t>(2 * N + 2));
    for (int i = 0; i <= N; ++i) {
        const float p = p0 + static_cast<float>(i) * d;
        const float s = static_cast<float>(i) / static_cast<float>(N);
        for (int top = 0; top < 2; ++top) {
            CVertex3D v;
            v.position.Set(R * std::cos(p), top ? H * 0.5f : -H * 0.5f, R * std::sin(p));
            v.normal.Set(std::cos(p), 0.0f, std::sin(p));
            v.uv = CFPoint(s, top ? 0.0f : 1.0f);
            Append(v);
        }
    }
    for (int i = 0; i < N; ++i) {
        AddFace(2 * i, 2 * i + 1, 2 * i + 3);
        AddFace(2 * i + 3, 2 * i + 2, 2 * i);
    }
    // Column 0 goes onto the object's plane: the shift takes its depth away.
    TurnAndShift(*this, rotation, -R * std::sin(p0) - m_eyeDepth);
    return 1;
}

int CSphereMesh::BuildSphere(float t, const CVector3f& rotation)
{
    Clear();
    const float W = m_worldWidth, H = m_worldHeight;
    if (!(W > 0.0f) || !(H > 0.0f)) return 1; // the spans divide by both sizes
    int N = std::max(RoundCount(H * 0.2f), RoundCount(W * 0.2f));
    // The world sizes grow as the canvas is zoomed out (the eye depth follows the window, the
    // viewport the zoomed canvas), and the vertices with the square of the count: at 2 % a
    // picture of a few hundred pixels asked for millions of them and held the program for
    // seconds at every draw. No row or column is finer than a pixel of the screen, which is
    // all a finer one could show; at full size and off-screen the count is never that fine.
    const float shown = std::max(m_pixelWidth, m_pixelHeight) * GetViewTransform().GetZoom();
    if (shown >= 0.0f && static_cast<float>(N) > shown) N = RoundCount(shown);
    if (N < 5) N = 4;
    t = std::clamp(t, 0.0f, 1.0f);
    const float g = std::max(W, H), q = 0.625f * g * g;
    const float tv = H / q + t * (kPi - H / q);
    const float tu = W / q + std::min(1.0f, t * W / H) * (kPi - W / q);
    const float Rs = std::min(W / tu, H / tv);
    const float n = static_cast<float>(N);
    m_vertices.reserve(static_cast<size_t>((N + 1) * (N + 1)));
    for (int j = 0; j <= N; ++j) {
        const float a = (kPi - tv) / 2.0f + static_cast<float>(j) * tv / n;
        for (int k = 0; k <= N; ++k) {
            const float f = 1.5f * kPi - tu / 2.0f + static_cast<float>(k) * tu / n;
            CVertex3D v;
            v.normal.Set(std::sin(a) * std::cos(f), std::cos(a), std::sin(a) * std::sin(f));
            v.position.Set(Rs * v.normal.x, Rs * v.normal.y, Rs * v.normal.z);
            v.uv = CFPoint(1.0f - static_cast<float>(k) / n, static_cast<float>(j) / n);
            Append(v);
        }
    }
    const int row = N + 1;
    for (int j = 0; j < N; ++j)
        for (int k = 0; k < N; ++k) {
            const int A = j * row + k, B = (j + 1) * row + k + 1, C = (j + 1) * row + k, D = j * row + k + 1;
            AddFace(A, B, C);
            AddFace(B, A, D);
        }
    // Vertex (0, 0) goes onto the object's plane.
    TurnAndShift(*this, rotation, -m_vertices[0].position.z - m_eyeDepth);
    return 1;
}
