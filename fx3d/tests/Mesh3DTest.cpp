// The 3D mesh: de-duplicating insertion, the back-to-front face order, the plain and wire draws
// read back from the frame, and the renderer's placement through the camera.

#include "fx3d/Mesh3D.h"
#include "fx3d/Mesh3DRenderer.h"
#include "geometry/GLCamera.h"
#include "geometry/ObjectTransform.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr float kPi = 3.14159265358979f;

// The normal has only a z part, so a test can read the sum of merged normals from a single number.
CVertex3D MakeVertex(float x, float y, float z, float nz = 1.0f, float u = 0.0f, float v = 0.0f)
{
    CVertex3D vertex;
    vertex.position.Set(x, y, z);
    vertex.normal.Set(0.0f, 0.0f, nz);
    vertex.uv = CFPoint(u, v);
    return vertex;
}

// A closed tube about the y axis through (0, 0, -depth), its faces wound outward.
void BuildTube(CMesh3D& mesh, int columns, float radius, float depth)
{
    for (int i = 0; i < columns; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(columns);
        const float x = radius * std::cos(a), z = -depth + radius * std::sin(a);
        // Column i gets vertices 2i at the bottom and 2i + 1 at the top. The column number as u
        // keeps the texture coordinates distinct, so no two vertices merge and these indices hold.
        mesh.AddVertex(MakeVertex(x, -5.0f, z, 0.0f, static_cast<float>(i), 0.0f), 0);
        mesh.AddVertex(MakeVertex(x, 5.0f, z, 0.0f, static_cast<float>(i), 1.0f), 0);
    }
    for (int i = 0; i < columns; ++i) {
        // The last column joins up with the first: with 16 columns, i = 15 gives n = 0, which
        // closes the tube.
        const int n = (i + 1) % columns;
        // Wound so that the normals point away from the axis.
        mesh.AddFace(2 * i, 2 * i + 1, 2 * n + 1);
        mesh.AddFace(2 * i, 2 * n + 1, 2 * n);
    }
}

// Supplies the Build step with nothing but the plain card, so the tests see the base class's own
// placement and bounds.
class TestRenderer : public CMesh3DRenderer {
public:
    int Build() override
    {
        BuildCard();
        return 1;
    }
};

} // namespace

TEST(Mesh3DTest, AddVertexMergesOnlyEqualVerticesAndSumsTheirNormals)
{
    CMesh3D mesh;
    EXPECT_EQ(mesh.GetCapacity(), 0);
    EXPECT_EQ(mesh.AddVertex(MakeVertex(1.0f, 2.0f, 3.0f, 1.0f, 0.25f, 0.5f), 0), 0);
    // The cases build on each other, as one that finds no match is appended and takes the next
    // index. Position may differ slightly, by 0.00005 here, but the texture coordinates must be
    // equal: 0.2500001 against 0.25 already makes a new vertex.
    struct Case {
        const char* what;
        CVertex3D v;
        int index;
    } cases[] = {
        {"within tolerance, same texture", MakeVertex(1.00005f, 2.0f, 3.0f, 1.00005f, 0.25f, 0.5f), 0},
        {"within tolerance, other texture", MakeVertex(1.0f, 2.0f, 3.0f, 1.0f, 0.2500001f, 0.5f), 1},
        {"position off by 0.0002", MakeVertex(1.0002f, 2.0f, 3.0f, 1.0f, 0.25f, 0.5f), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(mesh.AddVertex(c.v, 0), c.index) << c.what;
    // The merged vertex adds its normal to the stored one: 1 + 1.00005 = 2.00005.
    EXPECT_NEAR(mesh.Vertex(0).normal.z, 2.00005f, 1e-5f);
    // A start past the match appends.
    EXPECT_EQ(mesh.AddVertex(MakeVertex(1.0f, 2.0f, 3.0f, 1.0f, 0.25f, 0.5f), 1), 3);
}

TEST(Mesh3DTest, StorageGrowsInStepsOf256AndKeepsOldIndices)
{
    CMesh3D mesh;
    // Each x is different, so nothing merges and the first block of 256 is exactly full.
    for (int i = 0; i < 256; ++i) mesh.AddVertex(MakeVertex(static_cast<float>(i), 0.0f, 0.0f), 0);
    EXPECT_EQ(mesh.GetCapacity(), 256);
    // The 257th vertex forces the growth, and its index carries on from the old ones.
    EXPECT_EQ(mesh.AddVertex(MakeVertex(1000.0f, 0.0f, 0.0f), 0), 256);
    EXPECT_EQ(mesh.GetCapacity(), 512);
    // Finding vertex 17 again shows that the old contents came through the growth and are still
    // searched.
    EXPECT_EQ(mesh.AddVertex(MakeVertex(17.0f, 0.0f, 0.0f), 0), 17);
    EXPECT_FLOAT_EQ(mesh.Vertex(255).position.x, 255.0f);
    mesh.Clear();
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetCapacity(), 0);
}

TEST(Mesh3DTest, AddVertexNearReturnsTheFirstCloseVertexUnchanged)
{
    CMesh3D mesh;
    mesh.AddVertex(MakeVertex(0.0f, 0.0f, 0.0f), 0);
    // 0.0005 is beyond AddVertex's merging distance, so this becomes a second vertex.
    mesh.AddVertex(MakeVertex(0.0005f, 0.0f, 0.0f), 0);
    // The new point is 0.0004 from vertex 0 and 0.0001 from vertex 1. Both lie within 0.001, and
    // the lower index wins over the nearer vertex; the differing normal and texture don't count.
    EXPECT_EQ(mesh.AddVertexNear(MakeVertex(0.0004f, 0.0f, 0.0f, -1.0f, 0.7f, 0.7f), 0, 0.001f), 0);
    // Unlike AddVertex, no normal is added; a sum would have given 1 - 1 = 0.
    EXPECT_FLOAT_EQ(mesh.Vertex(0).normal.z, 1.0f);
    EXPECT_EQ(mesh.AddVertexNear(MakeVertex(0.0004f, 0.0f, 0.0f), 1, 0.001f), 1);
    // The closest vertex is 0.0095 away, outside the given distance, so the point is appended.
    EXPECT_EQ(mesh.AddVertexNear(MakeVertex(0.01f, 0.0f, 0.0f), 0, 0.001f), 2);
}

TEST(Mesh3DTest, SortFacesPutsTheFarHalfOfAClosedTubeFirst)
{
    CMesh3D mesh;
    // Sixteen columns give 32 faces around an axis at z = -100, so the limits below leave out a
    // band of 3 units on either side of it.
    BuildTube(mesh, 16, 10.0f, 100.0f);
    mesh.SortFaces();
    // Faces plainly behind the axis all come before those plainly in front of it (the ones
    // near the silhouette may go either way in perspective).
    int lastFar = -1, firstNear = mesh.GetFaceCount(), far = 0;
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        const CMeshFace& f = mesh.Face(i);
        float z = 0.0f;
        // Averages the three corners to get the depth of the face's centre.
        for (int j = 0; j < 3; ++j) z += mesh.Vertex(f.indices[j]).position.z / 3.0f;
        if (z < -103.0f) {
            lastFar = i;
            ++far;
        }
        if (z > -97.0f) firstNear = std::min(firstNear, i);
    }
    EXPECT_LT(lastFar, firstNear);
    // With no far face, lastFar would stay -1 and the check above would pass on its own; this
    // count rules that out.
    EXPECT_GE(far, 8);
}

TEST(Mesh3DTest, SortFacesCountsAZeroDotAsFacingTheEyeAndMatchesAnExchangeSort)
{
    // Key 1 (facing): counter-clockwise seen from the eye at z = -10; key 0: clockwise; a face
    // through the eye has a dot of exactly 0.
    auto addFace = [](CMesh3D& mesh, int key, float tag) {
        // For key 2 this corner is at z = 0, and with a tag of 0 it sits on the eye itself. In the
        // long run below the tags are 3 apart and a face is 1 wide, so no two faces share a
        // vertex.
        const int a = mesh.AddVertex(MakeVertex(tag, 0.0f, key == 2 ? 0.0f : -10.0f), 0);
        const int b = mesh.AddVertex(MakeVertex(tag + 1.0f, 0.0f, -10.0f), 0);
        const int c = mesh.AddVertex(MakeVertex(tag, 1.0f, -10.0f), 0);
        if (key == 0)
            mesh.AddFace(a, c, b);
        else
            mesh.AddFace(a, b, c);
    };
    {
        CMesh3D mesh;
        addFace(mesh, 2, 0.0f);
        EXPECT_EQ(mesh.FaceKey(0), 1);
    }
    // A fixed seed gives the same keys on each run, and the standard defines this generator's
    // output, so other platforms get them too.
    std::mt19937 random(7);
    CMesh3D mesh;
    std::vector<int> keys;
    for (int i = 0; i < 200; ++i) {
        keys.push_back(static_cast<int>(random() % 2));
        addFace(mesh, keys.back(), static_cast<float>(i) * 3.0f);
    }
    // The exchange sort with an early stop, on the face numbers.
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    for (bool swapped = true; swapped;) {
        swapped = false;
        // Neighbours are exchanged only when the left key is strictly greater, so faces with equal
        // keys keep their order. Keys 1, 0, 1, 0 end as faces 1, 3, 0, 2, and SortFaces must keep
        // ties in the same way.
        for (size_t i = 0; i + 1 < order.size(); ++i)
            if (keys[static_cast<size_t>(order[i])] > keys[static_cast<size_t>(order[i + 1])]) {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
    }
    std::vector<int> firstIndex;
    // No vertex is shared and both windings start at a, so the first index identifies a face. It
    // has to be noted before SortFaces, which reorders the faces in place.
    for (int i = 0; i < mesh.GetFaceCount(); ++i) firstIndex.push_back(mesh.Face(i).indices[0]);
    mesh.SortFaces();
    for (int i = 0; i < mesh.GetFaceCount(); ++i)
        ASSERT_EQ(mesh.Face(i).indices[0], firstIndex[static_cast<size_t>(order[static_cast<size_t>(i)])]) << i;
}

class Mesh3DDrawTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        BeginImage(kWidth, kHeight);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Over the opaque black background a blended colour reads back as its own value times
        // alpha, which the expected numbers below rely on.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(Mesh3DDrawTest, WireIsHalfTransparentAndASharedEdgeIsDrawnTwice)
{
    // Two triangles sharing the diagonal of the square (10, 10) - (50, 50), in frame pixels.
    CMesh3D mesh;
    // The half-pixel offsets put the outer lines on pixel centres, so each falls on one definite
    // row or column.
    mesh.AddVertex(MakeVertex(10.5f, 10.5f, 0.0f), 0);
    mesh.AddVertex(MakeVertex(50.5f, 10.5f, 0.0f), 0);
    mesh.AddVertex(MakeVertex(50.5f, 50.5f, 0.0f), 0);
    mesh.AddVertex(MakeVertex(10.5f, 50.5f, 0.0f), 0);
    mesh.AddFace(0, 1, 2);
    mesh.AddFace(2, 3, 0);
    // Alpha 0x80 is 128 / 255, about 0.5. One pass over black leaves red at 128; a second adds
    // about half of the remaining 127 and gives about 191.
    mesh.DrawWire(0x80FF0000u);
    const std::vector<DWORD> frame = Frame();
    auto red = [&](int x, int y) { return static_cast<int>((frame[static_cast<size_t>(y * kWidth + x)] >> 16) & 0xFF); };
    auto green = [&](int x, int y) { return static_cast<int>((frame[static_cast<size_t>(y * kWidth + x)] >> 8) & 0xFF); };
    EXPECT_NEAR(red(30, 10), 128, 3);  // top edge, once
    EXPECT_EQ(green(30, 10), 0);
    EXPECT_NEAR(red(30, 30), 191, 3);  // the diagonal, twice
    EXPECT_EQ(red(30, 20), 0);         // inside: lines only
}

TEST_F(Mesh3DDrawTest, DrawWithoutColourIsOpaqueWhite)
{
    CMesh3D mesh;
    mesh.AddVertex(MakeVertex(10.0f, 10.0f, 0.0f), 0);
    mesh.AddVertex(MakeVertex(50.0f, 10.0f, 0.0f), 0);
    mesh.AddVertex(MakeVertex(50.0f, 50.0f, 0.0f), 0);
    mesh.AddFace(0, 1, 2);
    mesh.Draw(nullptr);
    EXPECT_EQ(Pixel(40, 15), 0xFFFFFFFFu);
    const DWORD half = 0x80FF0000u;
    // Without this clear the half-transparent red would blend over the white triangle just drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    mesh.Draw(&half);
    EXPECT_NEAR(static_cast<int>((Pixel(40, 15) >> 16) & 0xFF), 128, 2);
}

TEST_F(Mesh3DDrawTest, EyeDepthFollowsTheViewHeightAndIs100WithoutOne)
{
    const CGLCamera* camera = GetGLCamera();
    // The field of view is in degrees, so multiplying by pi / 360 gives half of it in radians: 60
    // degrees becomes pi / 6. Half the height over that tangent is the distance at which the view
    // fills the field, and 0.125 in place of 0.5 takes a quarter of it.
    const float expected = camera->GetViewHeight() / std::tan(camera->GetFieldOfView() * kPi / 360.0f) * 0.125f;
    EXPECT_GT(camera->GetViewHeight(), 0.0f);
    EXPECT_NEAR(TestRenderer().GetEyeDepth(), expected, 1e-3f);
    DestroyGLCamera();
    EXPECT_FLOAT_EQ(TestRenderer().GetEyeDepth(), 100.0f);
    DestroyGLCamera();
}

TEST_F(Mesh3DDrawTest, PlacementPutsTheCardOnTheObjectAndBoundsProjectThroughTheCamera)
{
    // The offset (60, 40) is the card's centre, so a size of 80 by 60 spans 60 - 40 = 20 to 100
    // across and 40 - 30 = 10 to 70 down. Zoom 2 doubles these numbers, unless the identity flag
    // is on, which sets the zoom aside.
    struct Case {
        const char* what;
        float zoom;
        int identity;
        CFPoint position;
        RECT expected;
    } cases[] = {
        {"at the origin", 1.0f, 0, {0.0f, 0.0f}, {20, 10, 100, 70}},
        {"moved", 1.0f, 0, {30.0f, 5.0f}, {50, 15, 130, 75}},
        {"zoom 2", 2.0f, 0, {0.0f, 0.0f}, {40, 20, 200, 140}},
        {"zoom 2 while rendering for output", 2.0f, 1, {0.0f, 0.0f}, {20, 10, 100, 70}},
    };
    for (const Case& c : cases) {
        GetViewTransform().SetZoom(c.zoom);
        GetViewTransform().SetIdentity(c.identity);
        TestRenderer mesh;
        mesh.SetOffset(CFPoint(60.0f, 40.0f));
        mesh.SetSize(80, 60);
        CObjectTransform t;
        t.position = c.position;
        mesh.SetTransform(t);
        // The vertices must exist before Place can move them, and the size, offset and transform
        // are set before both.
        mesh.Build();
        mesh.Place();
        // Bounds through the identity transform: the placed card's pixels.
        RECT r;
        mesh.GetBounds(r, CObjectTransform());
        EXPECT_NEAR(r.left, c.expected.left, 1) << c.what;
        EXPECT_NEAR(r.top, c.expected.top, 1) << c.what;
        EXPECT_NEAR(r.right, c.expected.right, 1) << c.what;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1) << c.what;
        // The card stays at the eye depth.
        EXPECT_NEAR(mesh.Vertex(0).position.z, -mesh.GetEyeDepth(), 1e-3f) << c.what;
    }
    // The zoom and the flag live outside the fixture, so they are put back for the part below and
    // for later tests.
    GetViewTransform().SetZoom(1.0f);
    GetViewTransform().SetIdentity(0);

    // Bounds map through the transform they are given, and an empty mesh is an empty point.
    TestRenderer mesh;
    mesh.SetOffset(CFPoint(60.0f, 40.0f));
    mesh.SetSize(80, 60);
    mesh.Build();
    mesh.Place();
    CObjectTransform moved;
    moved.position = CFPoint(7.0f, 3.0f);
    RECT r;
    // This transform was not used for placing the card, so the shift comes from GetBounds itself:
    // 20 + 7 = 27 and 10 + 3 = 13.
    mesh.GetBounds(r, moved);
    EXPECT_NEAR(r.left, 27, 1);
    EXPECT_NEAR(r.top, 13, 1);
    TestRenderer empty;
    empty.SetEmptyBoundsPoint(POINT{5, 6});
    // With no vertices the given point comes back as it is, without the shift: left is 5, not 5 +
    // 7 = 12.
    empty.GetBounds(r, moved);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 6);
}
