#pragma once

// The mesh of "Twirl": a polar grid of rings and sectors about the rectangle's centre, cut to the
// rectangle, whose vertices turn about the centre by an angle that falls with their distance from
// it (the centre turns most, the farthest vertex half as much) while the whole shrinks.

#include "formfx/EffectMeshFrame.h"
#include "geometry/Mesh2D.h"

#include <vector>

class CTwirlMesh : public CMesh2D {
public:
    CEffectMeshFrame frame;

    // The grid of S sectors (max(W, H) / 10, at least 5) and 3S rings reaching twice the
    // diagonal, cut to the rectangle, at rest.
    int Build() override;
    // Positions for a twirl of x (0..1): at 1 the centre has turned four times and everything
    // has shrunk to the centre. Texture coordinates stay.
    void ApplyTwirl(float x);

    int GetSectors() const { return m_sectors; }
    int GetRings() const { return m_rings; }
    float GetReach() const { return m_reach; }
    // 1 at the centre, 2 at the farthest vertex.
    const std::vector<float>& GetRadiusFactors() const { return m_radiusFactors; }

    // The turn (degrees, at the centre) and the shrink factor of a twirl of x.
    static void TwirlOf(float x, float& turn, float& shrink);

private:
    void ClipTriangle(int a, int b, int c, const float rect[4]);
    void Compact();

    std::vector<int32_t> m_indexMap;
    std::vector<float> m_radiusFactors;
    std::vector<CFPoint> m_rest;
    // While building: the grid and clipped vertices, and the triangles, before compaction.
    std::vector<CMeshVertex2D> m_grid;
    std::vector<uint32_t> m_tris;
    float m_largest = 0.0f;
    int m_sectors = 0, m_rings = 0;
    float m_reach = 0.0f;
};
