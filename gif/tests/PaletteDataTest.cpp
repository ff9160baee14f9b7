#include "gif/PaletteData.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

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

TEST(PaletteData, DamagedCountsFailAndLeaveThePalette)
{
    const std::vector<std::vector<BYTE>> cases = {
        {0x01, 0x01, 0, 0},          // 257 colours
        {0x05, 0, 0, 0, 1, 2, 3, 4},  // five colours announced, one present
        {0xFF, 0xFF, 0xFF, 0xFF},    // negative
    };
    for (const auto& bytes : cases) {
        CPaletteData p;
        const DWORD one[1] = {0x00090909};
        p.SetColors(one, 1);
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        EXPECT_THROW(p.Serialize(ar), CArchiveException);
        EXPECT_EQ(p.GetCount(), 1);
        EXPECT_EQ(p.GetColor(0), 0x00090909u);
    }
}
