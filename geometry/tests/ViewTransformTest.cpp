/*
 * Checks the view transform in four ways: the numbers it maps points and rectangles to, the
 * identity switch, the loading of its stored record and the shared instance. The mapping and
 * identity tests start from the same zoomed view, so their expected figures can be worked out from
 * its zoom 2, origin (100, 50) and offset (10, 0). The record tests build the file's bytes by hand
 * and compare them with what Save writes, or feed them to Load.
 */
#include "geometry/ViewTransform.h"
#include "platform/DataFile.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

// Lays the floats out as consecutive 4-byte values, lowest byte first whatever the host's byte
// order; four values make 16 bytes.
std::vector<BYTE> Record(std::vector<float> values)
{
    std::vector<BYTE> out;
    for (float f : values) {
        const auto v = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    return out;
}

void ExpectPoint(const CFPoint& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
}

CViewTransform Zoomed()
{
    CViewTransform v;
    v.SetZoom(2);
    v.SetOrigin({100, 50});
    v.SetOffset({10, 0});
    return v;
}

} // namespace

// The expected figures follow view = (scene - origin) * zoom + origin + offset. For scene x = 0
// that is (0 - 100) * 2 + 100 + 10 = -90; the origin itself moves only by the offset, to 110.
TEST(ViewTransform, Mapping)
{
    const CViewTransform v = Zoomed();
    CAffineMatrix m;
    v.GetMatrix(m);
    ExpectPoint(m.MapPointValue({100, 50}), 110, 50);
    ExpectPoint(m.MapPointValue({0, 0}), -90, -50);
    CAffineMatrix inv;
    v.GetInverseMatrix(inv);
    ExpectPoint(inv.MapPointValue({110, 50}), 100, 50);
    ExpectPoint(inv.MapPointValue({-90, -50}), 0, 0);

    const RECT view = v.SceneToViewRect({0, 0, 100, 50});
    EXPECT_EQ(view.left, -90);
    EXPECT_EQ(view.top, -50);
    EXPECT_EQ(view.right, 110);
    EXPECT_EQ(view.bottom, 50);
    const RECT scene = v.ViewToSceneRect(view);
    EXPECT_EQ(scene.left, 0);
    EXPECT_EQ(scene.right, 100);
    EXPECT_EQ(scene.bottom, 50);
}

TEST(ViewTransform, IdentitySwitch)
{
    CTestFolder folder;
    CViewTransform v = Zoomed();
    v.SetIdentity(1);
    EXPECT_EQ(v.GetZoom(), 1.0f);
    EXPECT_EQ(v.GetOffset(), CFPoint(0, 0));
    EXPECT_EQ(v.GetOrigin(), CFPoint(100, 50));
    CAffineMatrix m;
    m.SetTranslate({3, 4});  // left as passed
    v.GetMatrix(m);
    v.GetInverseMatrix(m);
    EXPECT_EQ(m.MapPointValue({0, 0}), CFPoint(3, 4));
    const RECT r = v.SceneToViewRect({1, 2, 3, 4});
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);

    // A save writes the stored values, whatever the switch says.
    v.SetOutputScale(1.5f);
    v.Save();
    std::vector<BYTE> data;
    ASSERT_EQ(LoadDataFile("Scene Form", data), 1);
    // The order in the file is zoom, output scale, offset x, offset y.
    EXPECT_EQ(data, Record({2, 1.5f, 10, 0}));
}

TEST(ViewTransform, LoadingTheRecord)
{
    CTestFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        bool present;
        std::vector<BYTE> record;
        float zoom;
        CFPoint offset;
    };
    // A refused record leaves the zoom set beforehand (1.5) and takes the offset passed to Load
    // (40, 30); one bad value rejects the whole record, not just its own field. Bytes beyond the
    // fourth float are ignored.
    const Case cases[] = {
        {"valid", true, Record({3, 9, -4, 5}), 3, {-4, 5}},
        {"missing", false, {}, 1.5f, {40, 30}},
        {"short", true, Record({3, 9, -4}), 1.5f, {40, 30}},
        {"zoom 0", true, Record({0, 1, 7, 7}), 1.5f, {40, 30}},
        {"zoom NaN", true, Record({nan, 1, 7, 7}), 1.5f, {40, 30}},
        {"negative zoom", true, Record({-2, 1, 7, 7}), 1.5f, {40, 30}},
        {"infinite offset", true, Record({2, 1, inf, 7}), 1.5f, {40, 30}},
        {"longer", true, Record({2, 1, 6, 7, 99}), 2, {6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file must go first, or "missing" would load the record that "valid"
        // left behind.
        std::filesystem::remove(GetDataFilePath("Scene Form"));
        if (c.present) {
            ASSERT_EQ(SaveDataFile("Scene Form", c.record.data(), static_cast<int>(c.record.size())), 1);
        }
        CViewTransform v;
        v.SetZoom(1.5f);
        v.SetOutputScale(0.25f);
        v.Load({40, 30});
        EXPECT_EQ(v.GetZoom(), c.zoom);
        EXPECT_EQ(v.GetOffset(), c.offset);
        EXPECT_EQ(v.GetOutputScale(), 0.25f);  // never taken from the record
    }
}

TEST(ViewTransform, ProcessWideInstance)
{
    CViewTransform& v = GetViewTransform();
    EXPECT_EQ(&v, &GetViewTransform());
    EXPECT_EQ(v.GetOutputScale(), 1.0f);
    EXPECT_FALSE(v.WasLoaded());  // so a test run never saves it into the user's folder
}
