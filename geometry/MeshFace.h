#pragma once

// A face of a 3D mesh: indices into the vertex array that the mesh holds, and the face normal.
// The face owns its index block.

#include "geometry/Vector3f.h"

class CVertex3D;

class CMeshFace {
public:
    int* indices = nullptr;
    int count = 0;
    CVector3f normal;

    CMeshFace() = default;
    CMeshFace(const CMeshFace& other);
    CMeshFace& operator=(const CMeshFace& other);
    CMeshFace(CMeshFace&& other) noexcept;
    CMeshFace& operator=(CMeshFace&& other) noexcept;
    ~CMeshFace();

    // Replaces the index block by a new block of three indices.
    void SetTriangle(int a, int b, int c);
    // normal = Cross3(b - a, c - b) normalised, a, b, c the positions of the first three indices.
    void ComputeNormal(const CVertex3D* vertices);

private:
    void FreeIndices();
};
