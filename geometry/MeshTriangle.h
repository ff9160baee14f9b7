#pragma once

// A triangle of the triangulator and of the patch-cell mesh, described by its three sides. A
// side is either a boundary edge (kind 1, an index into the boundary edges) or an inner edge
// (kind 0, an index into the diagonals). Corners are the vertices shared by neighbouring sides:
// slots 0 and 1, 1 and 2, 2 and 0, in that order.

#include <cstdint>

enum : int8_t { kSideDiagonal = 0, kSideBoundary = 1 };

class CMeshTriangle {
public:
    int8_t kind[3] = {kSideBoundary, kSideBoundary, kSideBoundary};
    int32_t edge[3] = {-1, -1, -1};

    void SetSide(int slot, int8_t sideKind, int32_t index)
    {
        kind[slot] = sideKind;
        edge[slot] = index;
    }
    // The slot of the first side that is this diagonal, or -1.
    int SlotOfDiagonal(int32_t diagonal) const
    {
        for (int i = 0; i < 3; ++i)
            if (kind[i] == kSideDiagonal && edge[i] == diagonal)
                return i;
        return -1;
    }
    // The slot after the first side that is this diagonal, or -1 when the triangle lacks it.
    int NextCorner(int32_t diagonal) const
    {
        const int slot = SlotOfDiagonal(diagonal);
        return slot < 0 ? -1 : (slot + 1) % 3;
    }
};
