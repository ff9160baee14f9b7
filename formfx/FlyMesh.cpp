/*
 * Builds the quads of a picture sliding out of its rectangle. Build first describes the possible
 * pieces along each axis as a position range paired with a texture range, then combines one piece
 * across with one down for each quad, and SetQuad writes the corners. Because both ranges shrink
 * by the same share, the picture is cut off rather than squeezed.
 */
#include "formfx/FlyMesh.h"

#include "formfx/MeshArrays.h"

#include <algorithm>

void CFlyMesh::SetParams(int32_t flyDirection, float flyAmount, int32_t stripCount)
{
    direction = flyDirection;
    amount = flyAmount;
    strips = std::clamp(stripCount, kMinStrips, kMaxStrips);
}

void CFlyMesh::SetQuad(CMeshArrays& a, int m, const Piece& x, const Piece& y)
{
    // Piece positions are relative to the picture's centre, so the centre is added to each corner.
    const CFPoint c(frame.centreX, frame.centreY);
    // Vertex order: (x0, y0), (x0, y1), (x1, y1), (x1, y0); y's s0..s1 are tA..tB.
    a.Set(4 * m, CFPoint(x.x0, y.x0) + c, frame.MapFlipped(x.s0, y.s0));
    a.Set(4 * m + 1, CFPoint(x.x0, y.x1) + c, frame.MapFlipped(x.s0, y.s1));
    a.Set(4 * m + 2, CFPoint(x.x1, y.x1) + c, frame.MapFlipped(x.s1, y.s1));
    a.Set(4 * m + 3, CFPoint(x.x1, y.x0) + c, frame.MapFlipped(x.s1, y.s0));
    a.Quad(m);
}

int CFlyMesh::Build()
{
    if (frame.IsEmpty() || direction < 0 || direction >= kDirections) {
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }
    const float W = frame.width, H = frame.height, a = amount;
    // Clamped again because strips is a public member and can be set without SetParams.
    const int n = std::clamp(strips, kMinStrips, kMaxStrips);
    // The count sizes the arrays below, so it must cover each quad index used in the switch.
    int quads = 1;
    if (direction == 8 || direction == 10) quads = 2;
    else if (direction == 12) quads = 4;
    else if (direction == 9 || direction == 11) quads = n;

    // The pieces along one axis. x: "full" is -W/2..W/2 showing 0..1; t runs 1 at the top.
    const Piece fullX{-W / 2, W / 2, 0.0f, 1.0f}, fullY{-H / 2, H / 2, 1.0f, 0.0f};
    // With W = 200 and a = 0.25, toRight spans -50..100 and shows 0..0.75: 150 units for three
    // quarters of the picture. At a = 1 the piece has no width left.
    const Piece toRight{(a - 0.5f) * W, W / 2, 0.0f, 1.0f - a}, toLeft{-W / 2, (0.5f - a) * W, a, 1.0f};
    const Piece down{(a - 0.5f) * H, H / 2, 1.0f, a}, up{-H / 2, (0.5f - a) * H, 1.0f - a, 0.0f};
    // The halves part from the centre. With the same numbers the left one spans -100..-25 showing
    // 0.125..0.5 and the right one 25..100 showing 0.5..0.875, leaving a gap of 50.
    const Piece leftHalf{-W / 2, -a * W / 2, a / 2, 0.5f}, rightHalf{a * W / 2, W / 2, 0.5f, 1.0f - a / 2};
    const Piece topHalf{-H / 2, -a * H / 2, 1.0f - a / 2, 0.5f}, bottomHalf{a * H / 2, H / 2, 0.5f, a / 2};

    CMeshArrays m(4 * quads, 2 * quads);
    switch (direction) {
    case 0: SetQuad(m, 0, toRight, fullY); break;
    case 1: SetQuad(m, 0, toLeft, fullY); break;
    case 2: SetQuad(m, 0, fullX, down); break;
    case 3: SetQuad(m, 0, fullX, up); break;
    case 4: SetQuad(m, 0, toLeft, down); break;
    case 5: SetQuad(m, 0, toRight, up); break;
    case 6: SetQuad(m, 0, toRight, down); break;
    case 7: SetQuad(m, 0, toLeft, up); break;
    case 8:
        SetQuad(m, 0, leftHalf, fullY);
        SetQuad(m, 1, rightHalf, fullY);
        break;
    case 10:
        SetQuad(m, 0, fullX, topHalf);
        SetQuad(m, 1, fullX, bottomHalf);
        break;
    case 12:
        SetQuad(m, 0, leftHalf, topHalf);
        SetQuad(m, 1, rightHalf, topHalf);
        SetQuad(m, 2, leftHalf, bottomHalf);
        SetQuad(m, 3, rightHalf, bottomHalf);
        break;
    case 9:
    case 11: {
        const float fn = static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            if (direction == 9) {
                // A strip's lower edge uses the same expression as the next one's upper edge, so
                // neighbours meet without a seam. With H = 100 and n = 4, strip 1 spans -25..0 and
                // shows t from 0.75 to 0.5.
                const Piece strip{fi * H / fn - H / 2, (fi + 1.0f) * H / fn - H / 2, 1.0f - fi / fn, 1.0f - (fi + 1.0f) / fn};
                SetQuad(m, i, i % 2 == 0 ? toRight : toLeft, strip);
            } else {
                const Piece strip{fi * W / fn - W / 2, (fi + 1.0f) * W / fn - W / 2, fi / fn, (fi + 1.0f) / fn};
                SetQuad(m, i, strip, i % 2 == 0 ? down : up);
            }
        }
        break;
    }
    default: break;
    }
    m.MoveInto(*this);
    return 1;
}
