/*
 * Pins down the defaults and stored bytes of a light, and how a frame count splits into a
 * timecode. The light is written to memory through an archive and the same bytes are loaded twice,
 * once under the normal file version and once under an older build set in the global version.
 */
#include "formfx/Light.h"
#include "formfx/Timecode.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

namespace {
// Puts the build into the upper 16 bits of the global version word and resets the version on
// leaving the block, even when an assertion returns early. It does not bring back an earlier
// value, so scopes must not be nested.
struct BuildScope {
    explicit BuildScope(int build) { g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16; }
    ~BuildScope() { ResetFileVersion(); }
};
} // namespace

TEST(LightTest, NewLightAndItsStoredForm)
{
    CLight light;
    EXPECT_EQ(light.enabled, 0);
    EXPECT_EQ(light.type, 2);
    EXPECT_EQ(light.position.x, 0.0f);
    EXPECT_EQ(light.position.y, 0.0f);
    EXPECT_EQ(light.position.z, 1.0f);
    EXPECT_EQ(light.position.w, 1.0f);
    EXPECT_EQ(light.red, 0.75f);
    EXPECT_EQ(light.green, 0.75f);
    EXPECT_EQ(light.blue, 0.75f);

    CLight written;
    written.enabled = 1;
    written.type = 1;
    written.position.Set(3.0f, -4.0f, 5.0f);
    written.red = 0.5f;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        written.Serialize(ar);
    }
    const std::vector<BYTE> bytes = file.Detach();
    // Eight four-byte values: enabled, type, x, y, z and three colours. That leaves no room for w.
    ASSERT_EQ(bytes.size(), 32u);

    {
        CLight read;
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        read.Serialize(ar);
        EXPECT_EQ(read.enabled, 1);
        EXPECT_EQ(read.type, 1);
        EXPECT_EQ(read.position.y, -4.0f);
        EXPECT_EQ(read.red, 0.5f);
    }
    {
        // A file of build 55 has no enabled word: 28 bytes, and the holder's value stays.
        BuildScope old(55);
        CLight read;
        // Neither the default 0 nor the stored 1, so a surviving 7 proves the load did not touch
        // it.
        read.enabled = 7;
        CMemFile in(std::vector<BYTE>(bytes.begin(), bytes.begin() + 28));
        CArchive ar(&in, CArchive::load);
        read.Serialize(ar);
        EXPECT_EQ(read.enabled, 7);
        EXPECT_EQ(read.position.z, 5.0f);
        EXPECT_EQ(in.GetPosition(), 28u);
    }
}

TEST(TimecodeTest, PacksAtTwentyFiveFramesASecondAndFormatsTheCount)
{
    struct Case {
        int frames;
        int h, m, s, f;
        const char* text;
    };
    // 1501 is 60 * 25 + 1, one minute and one frame. 5400000 would be 60 hours, so the fields stop
    // at 59:59:59:24 while the text still shows the full count.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "0"},          {25, 0, 0, 1, 0, "25"},           {24, 0, 0, 0, 24, "24"},
        {90000, 1, 0, 0, 0, "90000"},  {5400000, 59, 59, 59, 24, "5400000"}, {1501, 0, 1, 0, 1, "1501"},
    };
    for (const Case& c : cases) {
        const CTimecode code(c.frames);
        const CTimecodeFields& t = code.GetCode();
        EXPECT_EQ(t.hours, c.h) << c.frames;
        EXPECT_EQ(t.minutes, c.m) << c.frames;
        EXPECT_EQ(t.seconds, c.s) << c.frames;
        EXPECT_EQ(t.frame, c.f) << c.frames;
        EXPECT_EQ(code.Format(), c.text);
    }
}
