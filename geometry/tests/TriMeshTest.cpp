/*
 * Builds the smallest mesh with an inner edge, two triangles on one diagonal, and checks when the
 * mesh flips that diagonal and in which order corners are written. TwoFaces adds the diagonal
 * before the faces, because their sides refer to it by index, and links it back to the faces at
 * the end. One test lets the mesh improve itself before writing, the other writes the triangles as
 * they were built.
 */
#include "geometry/TriMesh.h"

#include "geometry/MeshVertex2D.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Two triangles on the inner edge s-t: (s, c, t) and (t, a, s), vertices 0 s, 1 t, 2 c, 3 a.
struct TwoFaces {
    explicit TwoFaces(CFPoint s, CFPoint t, CFPoint c, CFPoint a)
    {
        for (const CFPoint& p : {s, t, c, a}) {
            CMeshVertex2D v;
            v.position = p;
            vertices.push_back(v);
        }
        // All four vertices are in place before the pointer is handed over, since growing the
        // vector could move them.
        mesh.SetVertices(vertices.data());
        CMeshDiagonal st;
        st.start = 0;
        st.end = 1;
        diagonal = mesh.AddNode(st);
        CMeshTriangle f1;
        f1.SetSide(0, kSideDiagonal, diagonal);
        f1.SetSide(1, kSideBoundary, mesh.AddEdge({1, 2}));
        f1.SetSide(2, kSideBoundary, mesh.AddEdge({2, 0}));
        CMeshTriangle f2;
        f2.SetSide(0, kSideDiagonal, diagonal);
        f2.SetSide(1, kSideBoundary, mesh.AddEdge({0, 3}));
        f2.SetSide(2, kSideBoundary, mesh.AddEdge({3, 1}));
        // The face indices exist only from here on, so the diagonal gets its links last: first is
        // the face on the side of c, second the one on the side of a.
        mesh.Diagonal(diagonal).first = mesh.AddFace(f1);
        mesh.Diagonal(diagonal).second = mesh.AddFace(f2);
    }

    std::set<int32_t> DiagonalEnds() { return {mesh.Diagonal(diagonal).start, mesh.Diagonal(diagonal).end}; }

    std::vector<CMeshVertex2D> vertices;
    CTriMesh mesh;
    int32_t diagonal;
};

} // namespace

TEST(TriMesh, FlipsOnlyToAStrictlyShorterDiagonalOfAConvexQuadrilateral)
{
    struct Case {
        const char* name;
        CFPoint s, t, c, a;
        bool flips;
    };
    // Lengths of s-t against c-a: 10 against 4 flips, equal ones stay, 4 against 10 stays. In the
    // last case 9.5 against 2 would flip if length alone decided.
    const std::vector<Case> cases = {
        {"shorter other diagonal", {0, -5}, {0, 5}, {-2, 0}, {2, 0}, true},
        {"equal diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, false},
        {"longer other diagonal", {-2, 0}, {2, 0}, {0, -5}, {0, 5}, false},
        // s lies inside the triangle c, t, a: the shorter c-a runs outside the quadrilateral.
        {"corner inside the other three", {0, 0.5f}, {0, 10}, {-1, 0}, {1, 0}, false},
    };
    for (const Case& c : cases) {
        TwoFaces f(c.s, c.t, c.c, c.a);
        EXPECT_EQ(f.mesh.ImproveAndWrite(std::vector<uint32_t>(6).data()), 2);
        // A flipped diagonal joins c and a, vertices 2 and 3, in place of 0 and 1. A set is used
        // as the direction does not matter.
        const std::set<int32_t> expected = c.flips ? std::set<int32_t>{2, 3} : std::set<int32_t>{0, 1};
        EXPECT_EQ(f.DiagonalEnds(), expected) << c.name;
        // Both faces still close, with the diagonal on their common side.
        for (int i = 0; i < 2; ++i) {
            const CMeshTriangle& face = f.mesh.Face(i);
            // Neighbouring sides must meet in a vertex; -1 stands for none. Three different
            // corners mean the sides form a closed triangle.
            std::set<int32_t> corners = {f.mesh.CommonVertex(face, 0, 1), f.mesh.CommonVertex(face, 1, 2),
                                         f.mesh.CommonVertex(face, 2, 0)};
            EXPECT_EQ(corners.size(), 3u) << c.name;
            EXPECT_EQ(corners.count(-1), 0u) << c.name;
            EXPECT_GE(face.SlotOfDiagonal(f.diagonal), 0) << c.name;
        }
    }
}

TEST(TriMesh, EmitTrianglesWritesCornersInSlotOrder)
{
    TwoFaces f({0, 0}, {10, 10}, {0, 10}, {10, 0});
    // 99 is no vertex number here, so an entry left unwritten would show.
    std::vector<uint32_t> out(6, 99);
    EXPECT_EQ(f.mesh.EmitTriangles(out.data()), 2);
    // Face 1: slots {0-1}, {1-2}, {2-0}: corners 1 (slots 0/1), 2 (1/2), 0 (2/0).
    // Face 2: slots {0-1}, {0-3}, {3-1}: corners 0, 3, 1.
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 0, 0, 3, 1}));
    // The diagonal is in slot 0 of this face and meets slot 1 in vertex 1. An index that is none
    // of the face's diagonals gives -1.
    EXPECT_EQ(f.mesh.Face(0).NextCorner(f.diagonal), 1);
    EXPECT_EQ(f.mesh.Face(0).NextCorner(f.diagonal + 1), -1);
}
