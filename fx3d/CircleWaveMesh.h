#pragma once

// The surface of "Circle water wave": the object's texture on concentric ripples around its
// centre, seen in perspective. A polar grid of 60 rings by 60 angular samples, reaching twice the
// rectangle's diagonal, is clipped to the rectangle once when built; every frame recomputes the
// heights and normals of the kept vertices from their flat places and puts them on the canvas.

#include "formfx/WaveKey.h"
#include "fx3d/Mesh3DRenderer.h"

#include <vector>

class CCircleWaveMesh : public CMesh3DRenderer {
public:
    CCircleWaveMesh();

    // The wave as the mesh uses it (the effect scales Strength, Frequency and Velocity by 0.1).
    void SetWave(const CWaveKey& key) { m_wave = key; }
    const CWaveKey& GetWave() const { return m_wave; }
    // Both sample counts back to 60 (the arguments are not used).
    void SetGrid(int, int);
    // The clipped flat grid; nothing for a rectangle without area. Returns 1.
    int Build() override;
    // Heights and normals for the current wave from the flat places, then every vertex placed
    // on the canvas (faces keep their order). The vertex count.
    int Deform();

    int GetAngularCount() const { return m_angular; }
    int GetRadialCount() const { return m_radial; }
    int GetFlatVertexCount() const { return m_flatCount; }
    const std::vector<int>& GetRemap() const { return m_remap; }
    const std::vector<CVertex3D>& GetBaseVertices() const { return m_base; }
    // The face room the build starts with; clipping may need more, and the array then grows.
    int GetFaceCapacity() const { return (2 * m_radial + 3) * m_angular + 4 * m_radial; }

private:
    // A clip corner at (x, y) on the wave of the build.
    CVertex3D SurfacePoint(float x, float y, float kb) const;
    void TexCoords(CVertex3D& v) const;

    CWaveKey m_wave;
    int m_angular = 10;
    int m_radial = 60;
    int m_flatCount = 0;
    std::vector<int> m_remap;
    std::vector<CVertex3D> m_base;
};
