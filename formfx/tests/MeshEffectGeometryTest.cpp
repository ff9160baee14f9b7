// The meshes of the simple 2D mesh effects: what each builds for the cases that fix its shape,
// the settings that leave the picture as it is, and rectangles without area.

#include "formfx/CircleFormEffect.h"
#include "formfx/CircleFormMesh.h"
#include "formfx/FlyEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/IllusionEffect.h"
#include "formfx/IllusionMesh.h"
#include "formfx/LensGridMesh.h"
#include "formfx/LibrateFormEffect.h"
#include "formfx/RotateCircleEffect.h"
#include "formfx/ScaleLenEffect.h"
#include "formfx/SkewForm.h"
#include "formfx/SphereWaveEffect.h"
#include "formfx/TwirlEffect.h"
#include "formfx/TwirlMesh.h"
#include "geometry/ObjectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// The effect's mesh for a rectangle at the origin and the full texture range.
template <class Mesh = CMesh2D>
std::unique_ptr<Mesh> MeshOf(CFormEffect& effect, int w, int h)
{
    // The rectangle and texture range must be in place before CreateMesh, which builds from both.
    effect.SetRect(RECT{0, 0, w, h});
    effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    std::unique_ptr<CMesh> mesh = effect.CreateMesh();
    // Ownership passes on only when the cast succeeds. A mesh of another kind is deleted with the
    // first pointer and the caller gets null.
    auto* typed = dynamic_cast<Mesh*>(mesh.get());
    if (typed) mesh.release();
    return std::unique_ptr<Mesh>(typed);
}

// The index is not checked, and the reference is good only while the mesh lives.
const CMeshVertex2D& V(const CMesh2D& m, int i) { return m.GetVertices()[i]; }

} // namespace

TEST(MeshEffectGeometryTest, CircleFormRollsAWidePictureIntoARingAndANarrowOneIntoASector)
{
    CCircleFormEffect effect;
    auto wide = MeshOf<CCircleFormMesh>(effect, 200, 40);
    ASSERT_NE(wide, nullptr);
    // The line at mid-height keeps the picture's length: 200 wound once round has radius 31.83,
    // and half the height on top gives 51.83. The inner radius is then 11.83.
    const float R = 20.0f + 200.0f / (2.0f * kPi);
    EXPECT_NEAR(wide->outerRadius, R, 1e-4f);
    EXPECT_NEAR(wide->sweep, 2.0f * kPi, 1e-4f);
    // Each segment spans the angle at which a chord strays 0.01 from the outer circle. Here that
    // gives about 159.9, cut to 159, so the full segments fall just short of the sweep and a
    // further pair has to close it.
    const int n = static_cast<int>(2.0f * kPi / (2.0f * std::acos(1.0f - 0.01f / R)));
    EXPECT_EQ(wide->segments, n);
    EXPECT_EQ(wide->GetVertexCount(), 2 * n + 6);
    EXPECT_EQ(wide->GetTriangleCount(), 2 * n + 4);
    // The ring's centre lies R - H above the top edge at the picture's left end; every outer
    // vertex is R from it, every inner one R - H, and the ring closes.
    const CFPoint centre(0.0f, -(R - 40.0f));
    // Vertices come in pairs, the even one on the picture's top edge and so on the inner circle,
    // the odd one on the bottom edge. Pair n + 1 must land on pair 0 again.
    for (int i = 0; i <= n + 1; ++i) {
        EXPECT_NEAR(std::hypot(V(*wide, 2 * i + 1).position.x - centre.x, V(*wide, 2 * i + 1).position.y - centre.y), R, 2e-3f);
        EXPECT_NEAR(std::hypot(V(*wide, 2 * i).position.x - centre.x, V(*wide, 2 * i).position.y - centre.y), R - 40.0f, 2e-3f);
    }
    EXPECT_NEAR(V(*wide, 0).position.x, V(*wide, 2 * n + 2).position.x, 1e-3f);
    EXPECT_NEAR(V(*wide, 1).position.y, V(*wide, 2 * n + 3).position.y, 1e-3f);

    auto square = MeshOf<CCircleFormMesh>(effect, 40, 40);
    // A full turn would give radius 20 + 40 / 6.28 = 26.4, less than the height of 40, and the
    // inner radius would be negative. The radius therefore stays at the height, and the sweep
    // becomes 40 / 20 = 2 radians, which keeps the mid-height length of 40.
    EXPECT_EQ(square->outerRadius, 40.0f);
    EXPECT_NEAR(square->sweep, 2.0f, 1e-6f);
    // Inner radius 0: every top-edge vertex sits on the top-left corner.
    for (int i = 0; i <= square->segments + 1; ++i) EXPECT_NEAR(std::hypot(V(*square, 2 * i).position.x, V(*square, 2 * i).position.y), 0.0f, 1e-4f);

    effect.SetValue(100.0f);
    auto flat = MeshOf<CCircleFormMesh>(effect, 200, 40);
    // Unrolled, only three pairs remain. The strip starts at the picture's right end, hence x 200
    // and u 1 at vertex 0.
    EXPECT_EQ(flat->GetVertexCount(), 6);
    EXPECT_EQ(flat->GetTriangleCount(), 4);
    EXPECT_EQ(V(*flat, 0).position, CFPoint(200.0f, 0.0f));
    EXPECT_EQ(V(*flat, 1).position, CFPoint(200.0f, 40.0f));
    EXPECT_EQ(V(*flat, 0).uv, CFPoint(1.0f, 0.0f));
}

TEST(MeshEffectGeometryTest, RotateCircleWrapsThePictureOnceAroundItsRing)
{
    CRotateCircleEffect effect;
    effect.SetValue(25.0f);
    auto ring = MeshOf(effect, 60, 30);
    const int count = ring->GetVertexCount();
    ASSERT_GT(count, 4);
    const CFPoint c(30.0f, 15.0f);
    for (int i = 0; i < count; ++i) {
        // Measured from the rectangle's centre. The radii 40 and 10 differ by 30, the picture's
        // height, so the picture is not stretched across the ring.
        const CFPoint p = V(*ring, i).position - c;
        EXPECT_NEAR(std::hypot(p.x, p.y), i % 2 ? 40.0f : 10.0f, 1e-3f) << i;
    }
    // A quarter turn: the first pair points down (screen y), the seam pair carries s 0 and 1.
    EXPECT_NEAR(V(*ring, 1).position.x - c.x, 0.0f, 1e-3f);
    EXPECT_NEAR(V(*ring, 1).position.y - c.y, 40.0f, 1e-3f);
    EXPECT_EQ(V(*ring, 0).uv.x, 0.0f);
    // The last pair lies where the first does but has to be a pair of its own: sharing vertices
    // would make the texture run back from its end to 0 within the last segment.
    EXPECT_EQ(V(*ring, count - 1).uv.x, 1.0f);
    EXPECT_NEAR(V(*ring, count - 1).position.x, V(*ring, 1).position.x, 1e-3f);
    // The top row lies on the outer circle.
    EXPECT_EQ(V(*ring, 1).uv.y, 0.0f);
    EXPECT_EQ(V(*ring, 0).uv.y, 1.0f);
    // In a strip every vertex after the first two adds a triangle.
    EXPECT_EQ(ring->GetTriangleCount(), count - 2);
}

TEST(MeshEffectGeometryTest, LibrateSwaysStripsOnATravellingSine)
{
    CLibrateFormEffect effect;
    auto flat = MeshOf(effect, 30, 20);
    ASSERT_EQ(flat->GetVertexCount(), 2 * 11 + 2);
    for (int i = 0; i < flat->GetVertexCount(); ++i) EXPECT_EQ(V(*flat, i).position.y, i % 2 ? 20.0f : 0.0f);

    effect.SetValue(100.0f);
    auto full = MeshOf(effect, 90, 20);
    float most = 0.0f;
    for (int i = 0; i < full->GetVertexCount(); i += 2) {
        most = std::max(most, std::fabs(V(*full, i).position.y));
        // Top and bottom of a strip shift together, so the picture sways without changing its
        // height.
        EXPECT_NEAR(V(*full, i + 1).position.y - V(*full, i).position.y, 20.0f, 1e-4f);
    }
    EXPECT_LE(most, 5.0f + 1e-4f);
    // The lower bound shows that the strips are fine enough to come near the crest of 5.
    EXPECT_GT(most, 4.0f);

    // Frequency 1, velocity 0, full progress: top = 5 sin(2 pi x / W + pi) - H / 2 + cy.
    effect.Wave().frequency = 1.0f;
    effect.Wave().velocity = 0.0f;
    auto one = MeshOf(effect, 90, 20);
    for (int i = 0; i < one->GetVertexCount(); i += 2) {
        const float x = V(*one, i).position.x;
        // The last two terms of the formula cancel, since the centre lies at half the height. At x
        // = 22.5 the sine is -1, so the top edge there rises to -5.
        EXPECT_NEAR(V(*one, i).position.y, 5.0f * std::sin(2.0f * kPi * x / 90.0f + kPi), 1e-3f) << x;
    }
}

TEST(MeshEffectGeometryTest, TheLensGridsMoveOnlyInnerTextureCoordinates)
{
    CScaleLenEffect lens;
    lens.SetValue(0.0f);
    auto rest = MeshOf(lens, 100, 60);
    // A grid of 44 by 44 vertices, stored row by row, has 43 * 43 cells of two triangles, 3698 in
    // all. Index 1 is thus the next column and index 44 the next row.
    ASSERT_EQ(rest->GetVertexCount(), 1936);
    ASSERT_EQ(rest->GetTriangleCount(), 3698);
    EXPECT_NEAR(V(*rest, 1).position.x - V(*rest, 0).position.x, 100.0f / 43.0f, 1e-4f);
    EXPECT_NEAR(V(*rest, 44).position.y - V(*rest, 0).position.y, 60.0f / 43.0f, 1e-4f);
    for (int i = 0; i < 1936; ++i) {
        EXPECT_NEAR(V(*rest, i).uv.x, static_cast<float>(i % 44) / 43.0f, 1e-6f);
        EXPECT_NEAR(V(*rest, i).uv.y, static_cast<float>(i / 44) / 43.0f, 1e-6f);
    }
    CSphereWaveEffect wave;
    wave.SetValue(0.0f);
    auto still = MeshOf(wave, 100, 60);
    for (int i = 0; i < 1936; ++i) EXPECT_EQ(V(*still, i).uv, V(*rest, i).uv);

    lens.SetValue(100.0f);
    wave.SetValue(100.0f);
    auto magnified = MeshOf(lens, 100, 60);
    auto pushed = MeshOf(wave, 100, 60);
    for (int i = 0; i < 44; ++i)
        for (int j = 0; j < 44; ++j) {
            const int k = i * 44 + j;
            const bool edge = i == 0 || j == 0 || i == 43 || j == 43;
            const float ex = static_cast<float>(j) / 43.0f - 0.5f, ey = static_cast<float>(i) / 43.0f - 0.5f;
            // Dividing by r below is possible because 44 is even: no vertex falls on the middle,
            // the nearest being 0.0116 off on each axis.
            const float r = std::sqrt(ex * ex + ey * ey);
            if (edge) {
                // Edges and corners always show the picture's edges and corners.
                EXPECT_EQ(V(*magnified, k).uv, V(*rest, k).uv) << k;
                EXPECT_EQ(V(*pushed, k).uv, V(*rest, k).uv) << k;
                continue;
            }
            // The lens reads the texture nearer the middle than the vertex lies: a radius just
            // under 0.5 reads at about 1/3, which magnifies. From 0.6 outwards the coordinates
            // must be untouched.
            const float l = 2.0f / kPi * std::asin(r);
            if (r < 0.5f) {
                EXPECT_NEAR(V(*magnified, k).uv.x, l * ex / r + 0.5f, 1e-4f) << k;
            } else if (r >= 0.6f) {
                EXPECT_EQ(V(*magnified, k).uv, V(*rest, k).uv) << k;
            }
            // The wave reads a fixed 0.25 nearer the middle, in the direction of the vertex,
            // whatever its distance.
            const float s = std::clamp(V(*rest, k).uv.x - ex / r * 0.25f, 0.0f, 1.0f);
            const float t = std::clamp(V(*rest, k).uv.y - ey / r * 0.25f, 0.0f, 1.0f);
            EXPECT_NEAR(V(*pushed, k).uv.x, s, 1e-5f) << k;
            EXPECT_NEAR(V(*pushed, k).uv.y, t, 1e-5f) << k;
        }
    // Near the middle the push crosses over: the middle of the picture shows mirrored.
    const int left = 21 * 44 + 21, right = 21 * 44 + 22;
    // Worked through: the left vertex has u 0.488 and is pushed by 0.25 * 0.707 to 0.665, the
    // right one goes from 0.512 to 0.335. Close to the middle the shift exceeds the distance, so
    // the order reverses.
    EXPECT_GT(V(*pushed, left).uv.x, V(*pushed, right).uv.x);
}

TEST(MeshEffectGeometryTest, TwirlTurnsAPolarGridCutToTheRectangle)
{
    CTwirlEffect effect;
    effect.SetValue(0.0f);
    auto rest = MeshOf(effect, 100, 60);
    // The grid exists only after a mesh has been made. The pointer is used again further down,
    // which works because the rectangle and texture range stay the same and the effect keeps its
    // grid.
    const CTwirlMesh* grid = effect.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetSectors(), 10);
    EXPECT_EQ(grid->GetRings(), 30);
    // 13600 is 100 * 100 + 60 * 60, so the reach is twice the diagonal.
    EXPECT_NEAR(grid->GetReach(), 2.0f * std::sqrt(13600.0f), 1e-3f);
    // At rest the mesh covers the rectangle and maps positions straight to the picture.
    for (int i = 0; i < rest->GetVertexCount(); ++i) {
        const CMeshVertex2D& v = V(*rest, i);
        ASSERT_GE(v.position.x, 0.0f);
        ASSERT_LE(v.position.x, 100.0f);
        ASSERT_GE(v.position.y, 0.0f);
        ASSERT_LE(v.position.y, 60.0f);
        EXPECT_NEAR(v.uv.x, v.position.x / 100.0f, 1e-5f);
        EXPECT_NEAR(v.uv.y, v.position.y / 60.0f, 1e-5f);
    }
    double area = 0.0;
    for (int t = 0; t < rest->GetTriangleCount(); ++t) {
        const uint32_t* k = rest->GetTriangles() + 3 * t;
        const CFPoint a = V(*rest, k[0]).position, b = V(*rest, k[1]).position, c = V(*rest, k[2]).position;
        // Half the cross product of two sides, taken without sign so the winding does not matter.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    // All vertices lie inside the rectangle, so a sum of 100 * 60 rules out a gap or an overlap on
    // its own.
    EXPECT_NEAR(area, 6000.0, 1.0);

    CTwirlEffect small;
    MeshOf(small, 30, 20);
    EXPECT_EQ(small.GetGrid()->GetSectors(), 5);
    EXPECT_EQ(small.GetGrid()->GetRings(), 15);

    // Degree 50: the centre turns T, the farthest vertex T / 2, and everything shrinks by F.
    float turn = 0.0f, shrink = 0.0f;
    // Fills both out parameters; the turn is in degrees and applies in full at the centre.
    CTwirlMesh::TwirlOf(0.5f, turn, shrink);
    EXPECT_NEAR(turn, 305.8f, 0.05f);
    EXPECT_NEAR(shrink, 0.212f, 0.001f);
    effect.SetValue(50.0f);
    auto half = MeshOf(effect, 100, 60);
    const std::vector<float>& factors = grid->GetRadiusFactors();
    // One factor for each vertex of the cut mesh. It divides the turn and reaches 2 at the
    // farthest vertex, which turns by only 152.9 degrees.
    ASSERT_EQ(factors.size(), static_cast<size_t>(half->GetVertexCount()));
    for (int i = 0; i < half->GetVertexCount(); i += 7) {
        // Both meshes come from the same cut grid, so the same index names the same point before
        // and after the turn.
        const CFPoint r = V(*rest, i).position - CFPoint(50.0f, 30.0f);
        const CFPoint p = V(*half, i).position - CFPoint(50.0f, 30.0f);
        const float a = turn / factors[static_cast<size_t>(i)] * kPi / 180.0f;
        EXPECT_NEAR(p.x, shrink * (r.x * std::cos(a) - r.y * std::sin(a)), 2e-3f) << i;
        EXPECT_NEAR(p.y, shrink * (r.x * std::sin(a) + r.y * std::cos(a)), 2e-3f) << i;
    }
    EXPECT_FLOAT_EQ(*std::max_element(factors.begin(), factors.end()), 2.0f);

    effect.SetValue(100.0f);
    auto gone = MeshOf(effect, 100, 60);
    // At full degree the shrink factor reaches zero and every vertex ends on the centre.
    for (int i = 0; i < gone->GetVertexCount(); ++i) EXPECT_NEAR(std::hypot(V(*gone, i).position.x - 50.0f, V(*gone, i).position.y - 30.0f), 0.0f, 1e-3f);
}

TEST(MeshEffectGeometryTest, TwirlBuildsItsGridAnewForANewRectangle)
{
    CTwirlEffect effect;
    effect.SetValue(0.0f);
    MeshOf(effect, 100, 60);
    const CTwirlMesh* first = effect.GetGrid();
    MeshOf(effect, 100, 60);
    EXPECT_EQ(effect.GetGrid(), first); // built once for one rectangle
    auto resized = MeshOf(effect, 200, 90);
    RECT bounds{};
    effect.GetBounds(bounds, CObjectTransform());
    EXPECT_EQ(bounds.right, 200);
    EXPECT_EQ(bounds.bottom, 90);
    // The rebuild is recognised by the sector count, since a new grid could lie at the old address
    // and the pointer would prove nothing.
    EXPECT_EQ(effect.GetGrid()->GetSectors(), 20);
    // And for a new texture range.
    effect.SetTexCoords({0.0f, 0.5f}, {0.0f, 0.5f});
    // Calls CreateMesh directly because MeshOf would set the full range again. The rectangle is
    // unchanged, so a grid kept from before would still reach u 1.
    auto ranged = effect.CreateMesh();
    float most = 0.0f;
    const auto& m = dynamic_cast<CMesh2D&>(*ranged);
    for (int i = 0; i < m.GetVertexCount(); ++i) most = std::max(most, V(m, i).uv.x);
    EXPECT_FLOAT_EQ(most, 0.5f);
}

TEST(MeshEffectGeometryTest, IllusionLaysItsCopiesBackAlongTheMotion)
{
    CIllusionEffect effect;
    effect.SetPathDirection(CFPoint(1.0f, 0.0f));
    auto tail = MeshOf<CIllusionMesh>(effect, 40, 30);
    ASSERT_EQ(tail->GetCopies(), 100);
    ASSERT_EQ(tail->GetVertexCount(), 400);
    // The copies lie one pixel apart against the motion, four vertices each. Of 100 copies the
    // first is 99 steps back, and the object itself starts at vertex 396 and is drawn over the
    // others.
    EXPECT_EQ(V(*tail, 0).position, CFPoint(-99.0f, 0.0f));   // the farthest copy first
    EXPECT_EQ(V(*tail, 396).position, CFPoint(0.0f, 0.0f));   // the object last
    EXPECT_EQ(V(*tail, 396).uv, CFPoint(0.0f, 0.0f));         // upright: top-left shows (uMin, vMin)
    EXPECT_EQ(V(*tail, 397).uv, CFPoint(0.0f, 1.0f));

    const struct {
        float length;
        CFPoint direction;
        int copies;
        CFPoint farthest;
    } cases[] = {
        {0.4f, {1.0f, 0.0f}, 1, {0.0f, 0.0f}},
        {1.5f, {1.0f, 0.0f}, 2, {-1.0f, 0.0f}},
        // No motion: the track's (-1, 1) puts the tail to the right and up.
        {3.0f, {-1.0f, 1.0f}, 3, {2.0f * 0.70710677f, -2.0f * 0.70710677f}},
        {10.0f, {0.0f, 0.0f}, 1, {0.0f, 0.0f}},
        {1e9f, {0.0f, 1.0f}, 512, {0.0f, -511.0f}},
        {std::nanf(""), {1.0f, 0.0f}, 1, {0.0f, 0.0f}},
    };
    // The direction is scaled to length one: for (-1, 1) and three copies the farthest lies two
    // steps of 0.7071 back on each axis. A zero direction or a NaN length leaves the object alone,
    // and a huge length stops at 512 copies, 511 steps back.
    for (const auto& c : cases) {
        effect.SetValue(c.length);
        effect.SetPathDirection(c.direction);
        auto m = MeshOf<CIllusionMesh>(effect, 40, 30);
        EXPECT_EQ(m->GetCopies(), c.copies) << c.length;
        EXPECT_NEAR(V(*m, 0).position.x, c.farthest.x, 1e-3f) << c.length;
        EXPECT_NEAR(V(*m, 0).position.y, c.farthest.y, 1e-3f) << c.length;
    }
    // Of two copies the farther one fades to a tenth of the 200, while the last keeps it in full.
    EXPECT_EQ(CIllusionEffect::CopyAlpha(0, 2, 200, 100.0f), 20);
    EXPECT_EQ(CIllusionEffect::CopyAlpha(1, 2, 200, 100.0f), 200);
}

TEST(MeshEffectGeometryTest, FlySlidesItsPiecesOutOfTheRectangle)
{
    CFlyEffect effect;
    // Degree 0: every direction shows the whole picture, in abutting pieces.
    for (int d = 0; d < 13; ++d) {
        effect.direction = d;
        effect.SetValue(0.0f);
        auto m = MeshOf(effect, 100, 40);
        double area = 0.0;
        for (int q = 0; q < m->GetVertexCount() / 4; ++q) {
            const CMeshVertex2D* v = m->GetVertices() + 4 * q;
            // Four vertices make a piece: 0 and 1 are the top and bottom of its left side, 2 is
            // the corner opposite 0.
            const float w = v[2].position.x - v[0].position.x, h = v[1].position.y - v[0].position.y;
            area += static_cast<double>(w) * h;
            // Unscaled: a piece shows as much texture as it covers.
            EXPECT_NEAR((v[2].uv.x - v[0].uv.x) * 100.0f, w, 1e-3f) << d;
            EXPECT_NEAR((v[1].uv.y - v[0].uv.y) * 40.0f, h, 1e-3f) << d;
        }
        // The pieces add up to 100 * 40 in whatever way a direction cuts the picture.
        EXPECT_NEAR(area, 4000.0, 1e-2) << d;
        // Degree 100: nothing left.
        effect.SetValue(100.0f);
        auto gone = MeshOf(effect, 100, 40);
        for (int q = 0; q < gone->GetVertexCount() / 4; ++q) {
            const CMeshVertex2D* v = gone->GetVertices() + 4 * q;
            // A piece may remain in the mesh as long as its width or height is zero.
            EXPECT_NEAR((v[2].position.x - v[0].position.x) * (v[1].position.y - v[0].position.y), 0.0f, 1e-3f) << d;
        }
    }
    // "Left to right" at 50 on 100 x 40: one quad over the right half showing the left half.
    effect.direction = 0;
    effect.SetValue(50.0f);
    auto half = MeshOf(effect, 100, 40);
    ASSERT_EQ(half->GetVertexCount(), 4);
    // The picture has slid 50 to the right and is cut at the rectangle's edge, so x 50 to 100
    // shows u 0 to 0.5.
    EXPECT_EQ(V(*half, 0).position, CFPoint(50.0f, 0.0f));
    EXPECT_EQ(V(*half, 2).position, CFPoint(100.0f, 40.0f));
    EXPECT_EQ(V(*half, 0).uv, CFPoint(0.0f, 0.0f));
    EXPECT_EQ(V(*half, 2).uv, CFPoint(0.5f, 1.0f));

    // The curtain: 120 strips half a pixel high, moving right and left in turn.
    effect.direction = 9;
    effect.SetValue(20.0f);
    auto curtain = MeshOf(effect, 80, 60);
    ASSERT_EQ(curtain->GetVertexCount(), 480);
    for (int i = 0; i < 4; ++i) {
        const CMeshVertex2D* v = curtain->GetVertices() + 4 * i;
        EXPECT_NEAR(v[1].position.y - v[0].position.y, 0.5f, 1e-4f);
        // 20 percent of the width of 80 is 16. Even strips start at 16 and are cut at 80, odd ones
        // start cut at 0 and end at 64.
        EXPECT_NEAR(v[0].position.x, i % 2 ? 0.0f : 16.0f, 1e-4f) << i;
        EXPECT_NEAR(v[2].position.x, i % 2 ? 64.0f : 80.0f, 1e-4f) << i;
    }
    // A direction outside the list draws nothing.
    effect.direction = 13;
    // The result is an empty mesh, not a null one, so callers can still ask it for its counts.
    EXPECT_EQ(MeshOf(effect, 80, 60)->GetVertexCount(), 0);
}

TEST(MeshEffectGeometryTest, SkewShearsAboutTheObjectsOrigin)
{
    CSkewForm effect;
    // A skew of 100 shifts a point by its full distance from the origin on the other axis.
    effect.Params().Key().skew = CFPoint(100.0f, 0.0f);
    auto m = MeshOf(effect, 40, 50);
    // (0, 50) moves right by 50; (40, 50) too.
    EXPECT_EQ(V(*m, 1).position, CFPoint(50.0f, 50.0f));
    EXPECT_EQ(V(*m, 2).position, CFPoint(90.0f, 50.0f));
    effect.Params().Key().skew = CFPoint(100.0f, 100.0f);
    m = MeshOf(effect, 40, 50);
    // Then down by the new x.
    EXPECT_EQ(V(*m, 1).position, CFPoint(50.0f, 100.0f));
    // The order of the two shears shows here and above: (0, 50) first gets x 50 and then y 50 + 50
    // = 100, where the old x would have left y at 50. The top right corner (40, 0) keeps its x and
    // drops by 40.
    EXPECT_EQ(V(*m, 3).position, CFPoint(40.0f, 40.0f));
    effect.Params().Key().skew = CFPoint(0.0f, 0.0f);
    m = MeshOf(effect, 40, 50);
    EXPECT_EQ(V(*m, 2).position, CFPoint(40.0f, 50.0f));
}

TEST(MeshEffectGeometryTest, ARectangleWithoutAreaBuildsNothingAndKeepsItsBounds)
{
    for (int id : {3007, 3010, 3009, 1201, 1200, 204, 1000, 20, 36}) {
        // One rectangle has no width, the other no height; each of the listed effects has to cope
        // with both.
        for (const RECT& r : {RECT{10, 20, 10, 60}, RECT{10, 20, 50, 20}}) {
            auto effect = CFormEffectRegistry::Instance().CreateEffect(id);
            ASSERT_NE(effect, nullptr) << id;
            effect->GetParams().SetPreset(0);
            effect->SetRect(r);
            effect->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
            std::unique_ptr<CMesh> mesh = effect->CreateMesh();
            // The cast to a reference throws for any other kind of mesh. An empty mesh has to come
            // back even here, not null.
            EXPECT_EQ(dynamic_cast<CMesh2D&>(*mesh).GetVertexCount(), 0) << id;
            RECT bounds{};
            effect->GetBounds(bounds, CObjectTransform());
            // The bounds have to be the rectangle that was set, although no vertex exists to
            // derive them from.
            EXPECT_EQ(bounds.left, r.left) << id;
            EXPECT_EQ(bounds.top, r.top) << id;
            EXPECT_EQ(bounds.right, r.right) << id;
            EXPECT_EQ(bounds.bottom, r.bottom) << id;
        }
    }
}
