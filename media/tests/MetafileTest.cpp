// Metafiles built here draw into pictures of their own frame size.

#include "media/ImageCache.h"
#include "media/ImageFileWatcher.h"
#include "media/tests/MediaTestUtil.h"

#include <gtest/gtest.h>

namespace {

// A placeable WMF of 100 x 50 units at 96 units an inch: a red rectangle from (10, 10) to (60, 40).
std::vector<BYTE> Wmf()
{
    Bytes body;
    auto record = [&](int function, std::initializer_list<int> words) {
        body.u32(static_cast<std::uint32_t>(3 + words.size())).u16(function);
        for (int w : words) body.u16(w);
    };
    record(0x020B, {0, 0});                  // window origin
    record(0x020C, {50, 100});               // window extent
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // solid red brush
    record(0x012D, {0});                     // select it
    record(0x041B, {40, 60, 10, 10});        // rectangle: bottom, right, top, left
    record(0x0000, {});                      // end
    Bytes head;
    head.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(100).u16(50).u16(96).u32(0);
    WORD checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) checksum ^= WORD(head.v[i] | (head.v[i + 1] << 8));
    head.u16(checksum);
    std::uint32_t words = 9 + static_cast<std::uint32_t>(body.v.size() / 2);
    head.u16(1).u16(9).u16(0x0300).u32(words).u16(1).u32(7).u16(0);
    return head.add(body.v).v;
}

// An EMF whose frame is 25 x 12.5 mm on a device of 4 pixels a millimetre: 100 x 50 pixels.
std::vector<BYTE> Emf()
{
    Bytes records;
    records.u32(39).u32(24).u32(1).u32(0).u32(0x000000FF).u32(0);  // solid red brush, handle 1
    records.u32(37).u32(12).u32(1);                                  // select it
    records.u32(43).u32(24).u32(10).u32(10).u32(60).u32(40);        // rectangle
    records.u32(14).u32(20).u32(0).u32(16).u32(20);                  // end
    Bytes head;
    std::uint32_t total = 88 + static_cast<std::uint32_t>(records.v.size());
    head.u32(1).u32(88).u32(0).u32(0).u32(99).u32(49).u32(0).u32(0).u32(2500).u32(1250);
    head.u32(0x464D4520).u32(0x10000).u32(total).u32(5).u16(2).u16(0).u32(0).u32(0).u32(0);
    head.u32(1000).u32(1000).u32(250).u32(250);
    return head.add(records.v).v;
}

}  // namespace

TEST(Metafile, WmfAndEmfRenderAtTheirFrameSize)
{
    ResetFileWatchForTests();
    GetImageCache().ResetForTests();
    CTestFolder folder;
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {{"a.wmf", Wmf()}, {"a.emf", Emf()}};
    for (const auto& c : cases) {
        std::string path = folder.File(c.name);
        WriteFile(path, c.bytes);
        auto r = ReadPicture(path);
        ASSERT_TRUE(r.read) << c.name;
        EXPECT_EQ(r.width, 100) << c.name;
        EXPECT_EQ(r.height, 50) << c.name;
        EXPECT_EQ(r.pixels[25 * 100 + 35] & 0xFFFFFF, 0xFF0000u) << c.name << " inside the rectangle";
        EXPECT_EQ(r.pixels[2 * 100 + 90], 0xFFFFFFFFu) << c.name << " the white page";

        // Cut files are refused before a library sees them.
        std::string cut = folder.File(std::string("cut_") + c.name);
        WriteFile(cut, std::vector<BYTE>(c.bytes.begin(), c.bytes.end() - 8));
        EXPECT_FALSE(ReadPicture(cut).open) << c.name;
    }
}
