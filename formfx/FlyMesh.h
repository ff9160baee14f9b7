#pragma once

// The mesh of "Fly": the picture cut into one, two, four or many pieces that slide out of the
// rectangle in one of 13 directions as the amount grows from 0 to 1, each piece keeping the
// picture's scale and losing its texture at the edge it moves through.

#include "formfx/EffectMeshFrame.h"
#include "geometry/Mesh2D.h"

class CFlyMesh : public CMesh2D {
public:
    static constexpr int kDirections = 13;
    static constexpr int kMinStrips = 2;
    static constexpr int kMaxStrips = 512;

    int32_t direction = 8;
    int32_t strips = 120;
    float amount = 0.0f;
    CEffectMeshFrame frame;

    void SetParams(int32_t flyDirection, float flyAmount, int32_t stripCount);
    // The direction's quads; a direction outside 0..12 builds none.
    int Build() override;

private:
    // Quad m over x0..x1 and y0..y1 (from the centre, y down) showing s0..s1 and tA..tB
    // (t = 1 the top row).
    struct Piece {
        float x0, x1, s0, s1;
    };
    void SetQuad(class CMeshArrays& a, int m, const Piece& across, const Piece& down);
};
