/*
 * Checks how CPaletteData stores, sorts, edits and converts its colours. Colours stay in index
 * order beside a separate sorted order: GetColor takes a colour index, while GetColorAt, DeleteAt
 * and the selection go by sorted position. Two stored forms are covered, a RIFF file whose
 * reserved byte is dropped on reading and an archive record that keeps the whole colour word.
 */
#include "gif/PaletteData.h"
#include "gif/tests/GifTestUtil.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace giftest;

namespace {

CPaletteData FivePalette()
{
    // Only the first colour has a non-zero top byte, so the round trip can follow it into the file
    // and see it dropped on reading.
    const DWORD c[5] = {0x01FF0000, 0x0000FF00, 0x000000FF, 0x00808080, 0x00102030};
    CPaletteData p;
    p.SetColors(c, 5);
    return p;
}

TEST(PaletteData, FileRoundTripAndLayout)
{
    const CPaletteData p = FivePalette();
    const std::string path = TempDir() + "/five.pal";
    ASSERT_TRUE(p.WriteFile(path));
    const auto bytes = ReadAll(path);
    // 24 header bytes and 4 * 5 colour bytes. The RIFF length leaves out the first eight bytes, 44
    // - 8 = 36; the data length covers version, count and colours, 4 + 20 = 24.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 36);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "PAL data");
    EXPECT_EQ(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24, 24);
    EXPECT_EQ(bytes[20], 0x00);
    EXPECT_EQ(bytes[21], 0x03);
    EXPECT_EQ(bytes[22], 5);
    EXPECT_EQ((std::vector<BYTE>(bytes.begin() + 24, bytes.begin() + 28)), (std::vector<BYTE>{0xFF, 0, 0, 1}));

    CPaletteData back;
    ASSERT_TRUE(back.ReadFile(path));
    ASSERT_EQ(back.GetCount(), 5);
    EXPECT_EQ(back.GetColor(0), 0x00FF0000u) << "reserved byte read as 0";
    for (int i = 1; i < 5; ++i) EXPECT_EQ(back.GetColor(i), p.GetColor(i));
}

TEST(PaletteData, BadFilesLeaveThePaletteAlone)
{
    const CPaletteData p = FivePalette();
    const std::string good = TempDir() + "/good.pal";
    ASSERT_TRUE(p.WriteFile(good));
    auto bytes = ReadAll(good);

    // 300 is 0x012C, so both count bytes change; a palette holds at most 256. The truncated file
    // lacks the last byte of its last colour, and tiny ends inside the header.
    auto huge = bytes;
    huge[22] = 300 & 0xFF;
    huge[23] = 300 >> 8;
    auto truncated = bytes;
    truncated.resize(24 + 4 * 5 - 1);
    const std::vector<BYTE> tiny(10, 0);
    for (const auto& bad : {huge, truncated, tiny}) {
        CPaletteData q = FivePalette();
        // The reds FF, 0, 0, 80, 10 are not in sorted order, so the order now differs from 0 to 4
        // and a failed read that reset it would show.
        q.Sort(CPaletteData::ByRed);
        std::vector<int> order;
        for (int i = 0; i < 5; ++i) order.push_back(q.GetOrder(i));
        const std::string path = WriteTemp("bad.pal", bad);
        EXPECT_FALSE(q.ReadFile(path));
        EXPECT_EQ(q.GetCount(), 5);
        EXPECT_EQ(q.GetColor(3), 0x808080u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(q.GetOrder(i), order[static_cast<std::size_t>(i)]) << "order untouched";
    }
    CPaletteData q;
    EXPECT_FALSE(q.ReadFile(TempDir() + "/missing.pal"));
    EXPECT_FALSE(p.WriteFile(TempDir() + "/no/such/folder/x.pal"));
}

TEST(PaletteData, SerializeRefusesBadCounts)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CPaletteData p = FivePalette();
        p.Serialize(ar);
        // A second record that is only a count. The first load must consume exactly 4 + 20 bytes
        // for the next one to start here and throw.
        ar << std::int32_t(300);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CPaletteData q;
    q.Serialize(ar);
    EXPECT_EQ(q.GetCount(), 5);
    EXPECT_EQ(q.GetColor(4), 0x102030u);
    EXPECT_THROW(q.Serialize(ar), CArchiveException);
    EXPECT_EQ(q.GetCount(), 5);
}

TEST(PaletteData, DeleteAppendAndSelect)
{
    const DWORD c[3] = {0x10, 0x20, 0x30};
    CPaletteData p;
    p.SetColors(c, 3);
    p.Sort(CPaletteData::ByBlue);
    p.Sort(CPaletteData::NotSorted);
    // Order 2, 0, 1 by hand: sort by a key that puts colour 2 first.
    const DWORD d[3] = {0x20, 0x30, 0x10};
    p.SetColors(d, 3);
    p.Sort(CPaletteData::ByBlue);
    ASSERT_EQ(p.GetOrder(0), 2);
    ASSERT_EQ(p.GetOrder(1), 0);
    ASSERT_EQ(p.GetOrder(2), 1);
    // Position 2 holds colour 1, 0x30. Deleting position 0 removes colour 2, 0x10, so the
    // selection moves down to 1 and stays on 0x30.
    p.SetSelected(2);
    p.DeleteAt(0);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.GetOrder(0), 0);
    EXPECT_EQ(p.GetOrder(1), 1);
    EXPECT_EQ(p.GetColor(0), 0x20u);
    EXPECT_EQ(p.GetColor(1), 0x30u);
    EXPECT_EQ(p.GetSelected(), 1);
    p.DeleteAt(0);  // fewer than 3 colours: nothing happens
    EXPECT_EQ(p.GetCount(), 2);

    p.Append(0x777777);
    EXPECT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetColorAt(2), 0x777777u);
    EXPECT_EQ(p.SelectIndex(2), 2);
    // No colour has index 9; the result is the count, one past the last position.
    EXPECT_EQ(p.SelectIndex(9), 3);
    CPaletteData full;
    full.Reset();
    // The palette is already full at 256, so the append does not raise the count.
    full.Append(1);
    EXPECT_EQ(full.GetCount(), 256);
}

TEST(PaletteData, SortKeepsTheSelectionAndNotSortRestoresIdentity)
{
    // Red, blue, green, grey: hue puts red (0) first, then green (120), then blue (240).
    const DWORD c[4] = {0xFF0000, 0x0000FF, 0x00FF00, 0x808080};
    CPaletteData p;
    p.SetColors(c, 4);
    p.SetSelected(1);  // blue
    p.Sort(CPaletteData::ByRed);
    // The colour index stays 1 through a sort, while GetSelected gives the position, which moves
    // with blue to 3 in the hue sort.
    EXPECT_EQ(p.GetSelectedIndex(), 1);
    p.Sort(CPaletteData::ByHue);
    EXPECT_EQ(p.GetColorAt(p.GetSelected()), 0x0000FFu);
    EXPECT_EQ(p.GetColorAt(3), 0x0000FFu) << "hue 240 last";
    p.Sort(CPaletteData::ByValue);
    EXPECT_EQ(p.GetColorAt(0), 0x808080u);
    p.Sort(CPaletteData::NotSorted);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.GetOrder(i), i);
    EXPECT_EQ(p.GetSelected(), 1);
}

TEST(PaletteData, GrayAndWebPalette)
{
    const DWORD red = 0xFF0000;
    CPaletteData p;
    p.SetColors(&red, 1);
    p.MakeGray();
    // The plain mean of the channels: (255 + 0 + 0) / 3 = 85 = 0x55.
    EXPECT_EQ(p.GetColor(0), 0x555555u);

    // The shipped web palette: 216 colours on six levels.
    const std::string src = VEXALOOM_SOURCE_DIR;
    SetFolderOverride(TempDir());
    const std::string shipped = CPaletteData::ShippedWebPalettePath();
    std::filesystem::create_directories(std::filesystem::path(shipped).parent_path());
    std::filesystem::copy_file(src + "/resources/Data/Web216.Pal", shipped,
                               std::filesystem::copy_options::overwrite_existing);
    CPaletteData web;
    ASSERT_TRUE(web.ReadFile(shipped));
    ASSERT_EQ(web.GetCount(), 216);
    // Blue changes fastest: index 36r + 6g + b has channels of r, g and b times 0x33, so 215 = 180
    // + 30 + 5 is white.
    EXPECT_EQ(web.GetColor(0), 0x000000u);
    EXPECT_EQ(web.GetColor(1), 0x000033u);
    EXPECT_EQ(web.GetColor(6), 0x003300u);
    EXPECT_EQ(web.GetColor(36), 0x330000u);
    EXPECT_EQ(web.GetColor(215), 0xFFFFFFu);

    DWORD all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<DWORD>(i * 0x010203 + i * 77);
    CPaletteData q;
    q.SetColors(all, 256);
    ASSERT_TRUE(q.ToWeb216());
    EXPECT_EQ(q.GetCount(), 216);
    for (int i = 0; i < 216; ++i)
        for (int s : {0, 8, 16}) EXPECT_EQ(((q.GetColor(i) >> s) & 0xFF) % 51, 0u);

    // The user's own copy comes first.
    const DWORD white = 0xFFFFFF;
    CPaletteData mine;
    mine.SetColors(&white, 1);
    std::filesystem::create_directories(GetDataFolder());
    ASSERT_TRUE(mine.WriteFile(CPaletteData::UserWebPalettePath()));
    // The shipped palette starts with black and all[0] is 0, so white at index 0 can only come
    // from the user's file.
    q.SetColors(all, 3);
    ASSERT_TRUE(q.ToWeb216());
    EXPECT_EQ(q.GetColor(0), 0xFFFFFFu);

    // Neither readable: unchanged, false.
    std::filesystem::remove(CPaletteData::UserWebPalettePath());
    std::filesystem::remove(shipped);
    q.SetColors(all, 3);
    EXPECT_FALSE(q.ToWeb216());
    EXPECT_EQ(q.GetColor(1), all[1]);
    // Left set, the override would still apply to tests run later in the same process.
    SetFolderOverride("");
}

}  // namespace

TEST(PaletteData, RecordIsTheCountAndTheColourWords)
{
    CPaletteData p;
    const DWORD colors[3] = {0x04030201, 0x08070605, 0x0C0B0A09};
    p.SetColors(colors, 3);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        p.Serialize(ar);
        ar.Close();
    }
    // Count and colours are 32-bit little-endian words, so 0x04030201 is stored as 1, 2, 3, 4, top
    // byte included.
    const std::vector<BYTE> expect = {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(file.Data(), expect);

    CPaletteData back;
    CMemFile in(expect);
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetColor(2), 0x0C0B0A09u);

    back.Reset();
    EXPECT_EQ(back.GetCount(), 256);
    EXPECT_EQ(back.GetColor(2), 0x0C0B0A09u) << "Reset keeps the colours";
}
