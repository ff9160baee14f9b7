// The lattice of the grid effects: its default layout, sizes, comparison, blending, storage
// and the damaged records a load must refuse.

#include "TestGridEffect.h"

#include "formfx/MeshGrid.h"
#include "geometry/ObjectTransform.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<float> Row(const CMeshGrid& g, int j)
{
    std::vector<float> xs;
    for (int i = 0; i < g.H; ++i) xs.push_back(g.At(i, j).x);
    return xs;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 0.01f) << "at " << k;
}

} // namespace

TEST(MeshGridTest, DefaultLayoutEndsOnTheRectangleEdges)
{
    CTestGridEffect effect;
    effect.ResetGrid();
    ASSERT_TRUE(effect.Grid().HasPoints());
    ExpectNear(Row(effect.Grid(), 0), {0.0f, 85.33f, 170.67f, 256.0f});
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(effect.Grid().At(2, j).y, std::vector<float>({0.0f, 85.33f, 170.67f, 256.0f})[j], 0.01f);

    effect.Grid().H = 5;
    effect.ResetGrid();
    ExpectNear(Row(effect.Grid(), 3), {0.0f, 42.67f, 128.0f, 213.33f, 256.0f});
}

TEST(MeshGridTest, GridFormHasNoMarginAtFourPointsAndScalesWithMore)
{
    // 4 x 4: no margin, the plain steps of a third: 0, 100, 200, 300 on a 300-wide rectangle.
    std::vector<CFPoint> points;
    BuildDefaultLattice(RECT{0, 0, 300, 300}, 4, 4, true, points);
    EXPECT_NEAR(points[1].x, 100.0f, 1e-3f);
    EXPECT_NEAR(points[3].x, 300.0f, 1e-3f);
    // 6 columns on 0..300: dx = 100, R = -100..400, sx = 100: -100, 0, 100, 200, 300, 400; the
    // ends become 0, 33.33 and 266.67, 300; fx = 300 / (300 + 200 - 200) = 1. With 6 x 4 rows
    // stay unscaled too (dy = 0).
    BuildDefaultLattice(RECT{0, 0, 300, 300}, 6, 4, true, points);
    const float want[6] = {0.0f, 33.333f, 100.0f, 200.0f, 266.667f, 300.0f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(points[static_cast<size_t>(i)].x, want[i], 1e-2f) << i;
    EXPECT_NEAR(points[6].y, 100.0f, 1e-3f);
    // On a rectangle away from the origin the factor scales about the origin: with 5 columns
    // on 100..300, dx = 100, R = 0..400, sx = 100, fx = 200 / (200 + 200 - 200) = 1; with
    // 7 columns dx = 50, R = 50..350, sx = 50, fx = 200 / (200 + 100 - 100) = 1 as well. The
    // plain grid effect leaves the points where the B-spline puts them.
    BuildDefaultLattice(RECT{100, 0, 300, 300}, 7, 4, true, points);
    EXPECT_NEAR(points[0].x, 100.0f, 1e-2f);
    EXPECT_NEAR(points[6].x, 300.0f, 1e-2f);
}

TEST(MeshGridTest, GridSizeSetsTheCounts)
{
    struct Case {
        float size;
        int h, v;
    } cases[] = {{10.0f, 11, 7}, {64.0f, 4, 4}, {0.0f, 51, 31}, {-3.0f, 51, 31},
                 {std::numeric_limits<float>::quiet_NaN(), 51, 31}, {1e-9f, 4096, 4096}};
    for (const Case& c : cases) {
        CTestGridEffect effect;
        effect.SetRect(RECT{0, 0, 100, 60});
        effect.SetGridSize(33.0f); // the constructor's 10 would change nothing
        effect.SetGridSize(c.size);
        EXPECT_EQ(effect.Grid().H, c.h) << c.size;
        EXPECT_EQ(effect.Grid().V, c.v) << c.size;
        EXPECT_TRUE(effect.Grid().HasPoints());
    }
}

TEST(MeshGridTest, EnsureGridCountKeepsOrResetsAndNeverGoesBelowFour)
{
    CTestGridEffect effect;
    effect.SetRect(RECT{0, 0, 100, 60});
    effect.SetGridSize(20.0f);
    effect.SetGridSize(10.0f);
    effect.Grid().At(3, 3) = CFPoint(-500.0f, -500.0f);
    effect.EnsureGridCount(11, 7);
    EXPECT_EQ(effect.Grid().At(3, 3), CFPoint(-500.0f, -500.0f));
    effect.EnsureGridCount(5, 5);
    EXPECT_NE(effect.Grid().At(3, 3), CFPoint(-500.0f, -500.0f));
    EXPECT_EQ(effect.Grid().H, 11);

    // A grid size of more than a third of the rectangle asks for fewer than 4 points.
    CTestGridEffect big;
    big.SetRect(RECT{0, 0, 100, 60});
    big.SetGridSize(64.0f);
    big.EnsureGridCount(2, 3);
    EXPECT_EQ(big.Grid().H, 4);
    EXPECT_EQ(big.Grid().V, 4);
    for (const CFPoint& p : big.Grid().points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(MeshGridTest, EqualityTweenAndCopy)
{
    CMeshGridParams a(9001), b(9001);
    BuildDefaultLattice(RECT{0, 0, 100, 100}, 4, 4, false, a.Grid().points);
    b.Grid() = a.Grid();
    b.Grid().points[5].x += 0.00005f;
    EXPECT_EQ(a.IsEqual(b), 1);
    b.Grid().points[5].x += 0.00015f;
    EXPECT_EQ(a.IsEqual(b), 0);
    CMeshGridParams empty(9001);
    EXPECT_EQ(empty.IsEqual(empty), 0); // a lattice never built equals nothing

    a.Grid().points[0] = CFPoint(0.0f, 0.0f);
    b.Grid().points[0] = CFPoint(8.0f, 4.0f);
    CMeshGridParams t(9001);
    t.Tween(a, b, 0.25f);
    EXPECT_FLOAT_EQ(t.Grid().points[0].x, 2.0f);
    EXPECT_FLOAT_EQ(t.Grid().points[0].y, 1.0f);

    // Lattices of different sizes: the result is b, never a read past the smaller one.
    CMeshGridParams big(9001);
    big.Grid().H = big.Grid().V = 5;
    BuildDefaultLattice(RECT{0, 0, 100, 100}, 5, 5, false, big.Grid().points);
    t.Tween(a, big, 0.5f);
    EXPECT_EQ(t.Grid().H, 5);
    EXPECT_EQ(t.Grid().points, big.Grid().points);
    t.Tween(big, a, 0.5f);
    EXPECT_EQ(t.Grid().H, 4);
    EXPECT_EQ(t.Grid().points, a.Grid().points);

    // Copying an empty value into an effect lays out the effect's default lattice.
    CTestGridEffect effect;
    effect.GridParams().Copy(empty);
    EXPECT_TRUE(effect.Grid().HasPoints());
    auto created = effect.GetParams().Create();
    EXPECT_EQ(created->GetType(), 9001);
}

TEST(MeshGridTest, TheRecordIsTwentyEightBytesAndThePointsAndBuildsFirst)
{
    CTestGridEffect effect;
    effect.SetRect(RECT{10, 20, 110, 80});
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        effect.Serialize(ar);
    }
    EXPECT_EQ(file.GetLength(), 28u + 8u * 16u);
    effect.Grid().At(1, 1) = CFPoint(7.0f, 9.0f);
    CMemFile file2;
    {
        CArchive ar(&file2, CArchive::store);
        effect.Serialize(ar);
    }
    file2.Seek(0, CFile::begin);
    CTestGridEffect read;
    {
        CArchive ar(&file2, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.GetRect().left, 10);
    EXPECT_EQ(read.GetRect().bottom, 80);
    EXPECT_EQ(read.Grid().At(1, 1), CFPoint(7.0f, 9.0f));
    EXPECT_EQ(read.GetGridSize(), 10.0f);

    // The working copy keeps the object-space lattice while it is edited in canvas space.
    CObjectTransform transform;
    transform.position = CFPoint(50.0f, 0.0f);
    const std::vector<CFPoint> rest = read.Grid().points;
    read.MakeWorkingCopy(transform);
    EXPECT_NE(read.Grid().points, rest);
    EXPECT_EQ(read.GetWorkingCopy(), rest);
    read.RestoreFromWorkingCopy();
    EXPECT_EQ(read.Grid().points, rest);
}

TEST(MeshGridTest, DamagedRecordsFailAndChangeNothing)
{
    auto record = [](int32_t h, int32_t v, int points) {
        auto file = std::make_unique<CMemFile>();
        CArchive ar(file.get(), CArchive::store);
        ar << 10.0f << int32_t(0) << int32_t(0) << int32_t(50) << int32_t(50) << h << v;
        for (int k = 0; k < points; ++k) ar << 1.0f << 2.0f;
        ar.Close();
        file->Seek(0, CFile::begin);
        return file;
    };
    struct Case {
        int32_t h, v;
        int points;
    } cases[] = {{3, 4, 12}, {4, 5000, 16}, {5, 5, 24}, {-1, 4, 0}, {70000, 70000, 4}};
    for (const Case& c : cases) {
        CTestGridEffect effect;
        effect.SetRect(RECT{0, 0, 30, 30});
        const std::vector<CFPoint> before = effect.Grid().points;
        auto file = record(c.h, c.v, c.points);
        CArchive ar(file.get(), CArchive::load);
        EXPECT_THROW(effect.Serialize(ar), CArchiveException) << c.h << " x " << c.v;
        EXPECT_EQ(effect.Grid().points, before);
        EXPECT_EQ(effect.GetRect().right, 30);
    }
}
