#pragma once

// An inner edge of a triangulation with the triangles on its two sides (null until known).

#include <cstdint>

class CMeshTriangle;

class CMeshDiagonal {
public:
    int32_t start = -1;
    int32_t end = -1;
    CMeshTriangle* first = nullptr;
    CMeshTriangle* second = nullptr;

    bool Has(int32_t v) const { return start == v || end == v; }
};
