/*
 * Turns a chain of cubic Bezier segments into a textured band. SetPath only stores its arguments,
 * so the point array must stay valid until Build has run. Build refines the segments into linked
 * pieces, flattens them, then takes vertices from the ends of the offset curves and texture
 * positions from the chord lengths.
 */
#include "formfx/PathStripMesh.h"

#include "geometry/OffsetPiece.h"
#include "geometry/PointMath.h"

#include <vector>

void CPathStripMesh::SetPath(CFPoint* points, int count, float halfWidth)
{
    m_points = points;
    m_pointCount = count;
    m_halfWidth = halfWidth;
}

int CPathStripMesh::Build(float uMin, float uMax, float vMin, float vMax)
{
    // Neighbouring segments share an end point, so 7 points give 2 segments; 6 points give 1 and
    // leave the last two unused. A null array or fewer than 4 points gives 0.
    const int m = m_points && m_pointCount >= 4 ? (m_pointCount - 1) / 3 : 0;
    m_jointCount = m + 1;
    m_pieceCount = 0;
    if (m == 0) {
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }

    // Each segment is refined on its own, then every piece of the whole chain is flattened.
    std::unique_ptr<COffsetPiece> head;
    COffsetPiece* last = nullptr;
    for (int i = 0; i < m; ++i) {
        auto piece = std::make_unique<COffsetPiece>();
        piece->SetSource(m_points + 3 * i);
        piece->distance = m_halfWidth;
        COffsetPiece* first = piece.get();
        if (last)
            last->LinkAfter(std::move(piece));
        else
            head = std::move(piece);
        first->Refine();
        // Refine can add pieces behind this one, so walk to the new tail; the next segment must be
        // linked there to keep the chain in path order.
        last = first;
        while (last->Next()) last = last->Next();
    }
    for (COffsetPiece* piece = last; piece; piece = piece->Prev()) piece->Flatten();

    std::vector<const COffsetPiece*> pieces;
    for (const COffsetPiece* piece = head.get(); piece; piece = piece->Next()) pieces.push_back(piece);
    const int c = static_cast<int>(pieces.size());
    m_pieceCount = c;

    auto triangles = std::make_unique<uint32_t[]>(static_cast<std::size_t>(c) * 6);
    for (int i = 0; i < c; ++i) {
        const uint32_t a = static_cast<uint32_t>(2 * i);
        // Vertices 2i and 2i + 1 start piece i, and the next two end it and start the following
        // piece: piece 1 uses 2, 3, 5 and 2, 5, 4.
        const uint32_t tri[6] = {a, a + 1, a + 3, a, a + 3, a + 2};
        std::copy(tri, tri + 6, triangles.get() + 6 * i);
    }

    // Running chord lengths with a leading 0: pieces of 3 and 1 give 0, 3, 4, hence shares of 0.75
    // and 1.
    std::vector<float> lengths(static_cast<std::size_t>(c) + 1, 0.0f);
    for (int i = 0; i < c; ++i)
        lengths[i + 1] = lengths[i] + FPointDistance(pieces[i]->source.First(), pieces[i]->source.Last());
    const float total = lengths[c];

    const int vertexCount = 2 * c + 2;
    auto vertices = std::make_unique<CMeshVertex2D[]>(static_cast<std::size_t>(vertexCount));
    // Only the first piece supplies its start; each later pair is a piece's end, so c pieces need
    // c + 1 pairs.
    vertices[0].position = pieces[0]->offset[0].First();
    vertices[0].uv = CFPoint(uMin, vMax);
    vertices[1].position = pieces[0]->offset[1].First();
    vertices[1].uv = CFPoint(uMin, vMin);
    for (int i = 0; i < c; ++i) {
        // A path without length spreads the image evenly over its pieces rather than dividing by 0.
        const float share = total > 0.0f ? lengths[i + 1] / total : static_cast<float>(i + 1) / static_cast<float>(c);
        const float u = uMin + (uMax - uMin) * share;
        CMeshVertex2D& bottom = vertices[2 * i + 2];
        CMeshVertex2D& top = vertices[2 * i + 3];
        bottom.position = pieces[i]->offset[0].Last();
        bottom.uv = CFPoint(u, vMax);
        top.position = pieces[i]->offset[1].Last();
        top.uv = CFPoint(u, vMin);
    }
    for (int i = 0; i < vertexCount; ++i) vertices[i].tag = -1;
    SetData(std::move(vertices), vertexCount, std::move(triangles), 2 * c);
    return 1;
}
