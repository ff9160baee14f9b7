#pragma once

// The mesh of "Page Curl": the object's sheet cut into rows across the curl direction, the rows
// beyond the moving fold line rolled over a cylinder and laid down flipped on the far side. The
// work happens in a frame where the curl direction points up: the sheet is turned by the angle,
// split at the heights of its two middle corners into two triangles and a quadrilateral, each
// made a ladder of rows one world unit high, curled, and turned back.

#include "fx3d/Mesh3DRenderer.h"

#include <array>

class CPageCurlMesh : public CMesh3DRenderer {
public:
    CPageCurlMesh();

    // Angle in degrees, the roll's radius in world units, progress 0 (flat) to 1 (curled away).
    void SetParams(float angle, float radius, float progress);
    // Fills vertices and faces and curls them. Returns 1.
    int Build() override;
    // Every vertex put on the canvas (the faces keep their order).
    void PlaceCurl();

    // A piece of the split sheet: q0, q1 its lower edge, q2, q3 its upper one (q0 pairs with q2);
    // a triangle repeats one corner.
    using Piece = std::array<CVertex3D, 4>;
    // The pieces of the last build, lowest first, in the turned frame before curling.
    const std::vector<Piece>& GetPieces() const { return m_pieces; }
    // Rows of a piece of height h.
    static int RowsFor(float height);

    float m_radius = 20.0f;
    float m_progress = 0.5f;
    float m_unused = 5.0f;
    float m_angle = 0.0f;

private:
    void Curl(float span);

    std::vector<Piece> m_pieces;
};
