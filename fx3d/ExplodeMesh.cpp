/*
 * Cuts the picture into loose triangles and moves them along flights drawn from a seed. Build must
 * come first: it fills m_base with the resting places and m_shards with one flight and spin per
 * triangle. Shard s owns vertices 3s to 3s + 2, the link Scatter relies on. Each Scatter starts
 * again from m_base, so Deform can be called repeatedly with the amounts in any order.
 */
#include "fx3d/ExplodeMesh.h"

#include "geometry/Transform3f.h"
#include "platform/RandomGenerator.h"

#include <algorithm>
#include <cmath>

int CExplodeMesh::Build()
{
    Clear();
    m_shards.clear();
    const float W = m_worldWidth, H = m_worldHeight;
    const float last = static_cast<float>(kLattice - 1);
    CVertex3D lattice[kLattice][kLattice];
    for (int j = 0; j < kLattice; ++j)
        for (int i = 0; i < kLattice; ++i) {
            CVertex3D& v = lattice[j][i];
            v.position.Set(static_cast<float>(i) * W / last - W / 2.0f, static_cast<float>(j) * H / last - H / 2.0f, 0.0f);
            v.normal.Set(0.0f, 0.0f, -1.0f);
            v.uv = CFPoint(MapU(static_cast<float>(i) / last), MapV(1.0f - static_cast<float>(j) / last));
        }
    m_vertices.reserve(static_cast<size_t>(3 * kShards));
    m_faces.reserve(static_cast<size_t>(kShards));
    for (int j = 1; j < kLattice; ++j)
        for (int i = 1; i < kLattice; ++i) {
            const CVertex3D* cell[6] = {&lattice[j - 1][i - 1], &lattice[j][i - 1], &lattice[j][i],
                                        &lattice[j][i],         &lattice[j - 1][i], &lattice[j - 1][i - 1]};
            const int first = GetVertexCount();
            // Corners shared by neighbouring triangles are appended again for each, 6 per cell and
            // 486 in total, so that the shards can part.
            for (const CVertex3D* v : cell) Append(*v);
            AddFace(first, first + 1, first + 2);
            AddFace(first + 3, first + 4, first + 5);
        }
    m_base = m_vertices;

    CRandomGenerator random(m_seed);
    const auto r = [&random] { return static_cast<float>(random.Next()) / 32767.0f; };
    m_shards.resize(static_cast<size_t>(kShards));
    for (Shard& s : m_shards) {
        for (float& spin : s.spin) spin = r() * 100.0f;
        // The order of the draws, three spins and then x, y and z, decides what a seed yields;
        // changing it changes the flights for the same seed.
        const float x = r(), y = r(), z = r();
        s.velocity.Set(x - 0.5f, y - 0.5f, z - 0.5f);
        s.velocity.Normalize();
        s.velocity = s.velocity * (velocity * 0.25f);
    }
    return 1;
}

void CExplodeMesh::Scatter(float t)
{
    if (m_base.size() != m_vertices.size() || m_shards.size() * 3 != m_base.size()) return;
    // The floor keeps the shards flying when accelerate is 0, where the logarithm below would
    // otherwise stay 0.
    const float k = std::max(accelerate * 0.001f, 0.001f);
    const float f = 1.0f - t;
    const float fall = 50.0f * f * f;
    // At t = 1, f is 0, so fall, travel and turn are 0 and the picture is whole. At t = 0 with
    // accelerate 10, k is 0.01 and travel is ln(1.2) = 0.18; with gravity 3 the shard also drops
    // by 150.
    const float travel = std::log(1.0f + 20.0f * k * f);
    const float turn = travel * velocity * 0.0125f;
    for (size_t s = 0; s < m_shards.size(); ++s) {
        const Shard& shard = m_shards[s];
        const CVector3f d = CVector3f(0.0f, -gravity * fall, 0.0f) + shard.velocity * (100.0f * travel);
        CVector3f c(0.0f, 0.0f, 0.0f);
        for (size_t k3 = 0; k3 < 3; ++k3) {
            CVector3f& p = m_vertices[3 * s + k3].position;
            p = m_base[3 * s + k3].position + d;
            c = c + p;
        }
        c = c * (1.0f / 3.0f);
        CTransform3f m;
        // Moves the shard's centre to the origin, turns it there and moves it back; turning
        // without these shifts would swing the shard around the picture's centre.
        m.SetTranslation(CVector3f(-c.x, -c.y, -c.z));
        CTransform3f rotation;
        rotation.Rotate(shard.spin[0] * turn, shard.spin[1] * turn, shard.spin[2] * turn);
        m.Multiply(rotation);
        CTransform3f back;
        back.SetTranslation(c);
        m.Multiply(back);
        for (size_t k3 = 0; k3 < 3; ++k3) {
            CVector3f& p = m_vertices[3 * s + k3].position;
            const CVector3f in = p;
            m.MapPoint(in, p);
        }
    }
}

void CExplodeMesh::Deform(float t)
{
    Scatter(t);
    for (CVertex3D& v : m_vertices) v.position.z -= m_eyeDepth;
    PlaceVertices();
}
