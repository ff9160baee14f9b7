#pragma once

// The finer variant of the Bezier patch mesh, for Free form's small grid sizes. The lattice is
// taken as one clamped uniform cubic B-spline piece and halved at its middle knots until each
// piece is flat within the edge tolerance; pieces down to 4 x 4 control points that are still
// curved go on as Bezier patches in the plain subdivision. Each halving splits the spline
// exactly at a knot, so new vertices lie on the surface with exact texture coordinates.

#include "formfx/PatchMesh.h"

#include <deque>

class CFinePatchMesh : public CPatchMesh {
public:
    // A part of the lattice between four edges.
    struct Piece {
        Cell edges;
        int32_t columns = 0; // control points per row minus 1
        int32_t rows = 0;    // control points per column minus 1
        const CFPoint* points = nullptr;
        int32_t splitAcrossU = 1;
        // Per row and per column: {known distance, computed distance}, -1 until measured.
        std::vector<std::pair<float, float>> rowCache, columnCache;
        float uStart = 0.0f, uEnd = 1.0f, vStart = 0.0f, vEnd = 1.0f;

        // Every line of control points lies within the tolerance of its chord.
        bool IsFlat(float tolerance);
        // The 4 x 4 piece as a Bezier patch record.
        Patch ToPatch() const;
    };

    int Build() override;
    void SubdividePiece(Piece& piece);
    void HalveAcrossU(Piece& piece);
    void HalveAcrossV(Piece& piece);

private:
    // n consecutive points from the pool, which grows by blocks of 16 x H x V points.
    CFPoint* TakePoints(size_t n);

    std::deque<std::vector<CFPoint>> m_pool;
    size_t m_poolUsed = 0;
};
