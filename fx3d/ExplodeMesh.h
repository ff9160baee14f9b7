#pragma once

// The mesh of "Explode": the picture as 162 triangular shards (two per cell of a 9 x 9 grid),
// each with its own flight direction and spin drawn at build time. Deform moves them out from
// their places by the effect's amount: far apart at 0, the whole picture at 1.

#include "fx3d/Mesh3DRenderer.h"

#include <cstdint>
#include <vector>

class CExplodeMesh : public CMesh3DRenderer {
public:
    static constexpr int kLattice = 10; // points across and down
    static constexpr int kShards = 2 * (kLattice - 1) * (kLattice - 1);

    struct Shard {
        CVector3f velocity;
        float spin[3]; // turn about x, y and z (each 0 .. 100), scaled by the travel
    };

    // The shards' directions and spins come from this seed: a mesh built again (for another
    // viewport size) flies the same way.
    void SetSeed(std::uint32_t seed) { m_seed = seed; }
    // The flat lattice cut into shards, their base positions kept, directions and spins drawn.
    int Build() override;
    // Every shard moved out by 1 - t (t the Degree / 100) and turned about its centre, in eye
    // space around z = 0.
    void Scatter(float t);
    // Scatter, then every vertex lowered to the eye depth and placed on the canvas; faces keep
    // their order.
    void Deform(float t);

    const std::vector<Shard>& Shards() const { return m_shards; }
    const std::vector<CVertex3D>& BaseVertices() const { return m_base; }

    float velocity = 45.0f;
    float accelerate = 0.0f;
    float gravity = 0.0f;

private:
    std::uint32_t m_seed = 1;
    std::vector<Shard> m_shards;
    std::vector<CVertex3D> m_base;
};
