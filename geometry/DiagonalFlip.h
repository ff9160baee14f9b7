#pragma once

// What the triangulator and the patch-cell mesh share about triangles described by their
// sides: finding corners, and handing sides over when the diagonal between two triangles is
// flipped. `ends(kind, index, a, b)` gives the end points of a side.

#include "geometry/MeshDiagonal.h"
#include "geometry/MeshTriangle.h"

#include <cstdint>
#include <memory>
#include <vector>

// The vertex shared by the sides in two slots of a triangle (-1 when none).
template <class SideEnds>
int32_t CommonSideVertex(const CMeshTriangle& t, int slotA, int slotB, SideEnds ends)
{
    int32_t a0, a1, b0, b1;
    ends(t.kind[slotA], t.edge[slotA], a0, a1);
    ends(t.kind[slotB], t.edge[slotB], b0, b1);
    if (a0 == b0 || a0 == b1)
        return a0;
    if (a1 == b0 || a1 == b1)
        return a1;
    return -1;
}

// With the diagonal already turned, each triangle hands over one side: the first the one in
// the slot before its diagonal, the second the one before its own diagonal unless that shares
// a vertex with the first's (then the one after it). Each side goes into the slot the other
// left, and a diagonal that moves is relinked to its new triangle.
template <class SideEnds>
void ExchangeFlipSides(CMeshTriangle& t1, CMeshTriangle& t2, int32_t diagonal,
                       std::vector<std::unique_ptr<CMeshDiagonal>>& diagonals, SideEnds ends)
{
    const int give1 = (t1.SlotOfDiagonal(diagonal) + 2) % 3;
    const int s2 = t2.SlotOfDiagonal(diagonal);
    int give2 = (s2 + 2) % 3;
    int32_t g0, g1, h0, h1;
    ends(t1.kind[give1], t1.edge[give1], g0, g1);
    ends(t2.kind[give2], t2.edge[give2], h0, h1);
    if (h0 == g0 || h0 == g1 || h1 == g0 || h1 == g1)
        give2 = (s2 + 1) % 3;
    const int8_t kind1 = t1.kind[give1];
    const int32_t edge1 = t1.edge[give1];
    const int8_t kind2 = t2.kind[give2];
    const int32_t edge2 = t2.edge[give2];
    t1.SetSide(give1, kind2, edge2);
    t2.SetSide(give2, kind1, edge1);
    if (kind1 == kSideDiagonal) {
        CMeshDiagonal& moved = *diagonals[static_cast<size_t>(edge1)];
        (moved.first == &t1 ? moved.first : moved.second) = &t2;
    }
    if (kind2 == kSideDiagonal) {
        CMeshDiagonal& moved = *diagonals[static_cast<size_t>(edge2)];
        (moved.first == &t2 ? moved.first : moved.second) = &t1;
    }
}
