#include "platform/Profile.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

TEST(Profile, ValuesRoundTripThroughTheFile)
{
    CTestFolder folder;
    const std::string path = folder.File("VLM.ini");
    {
        CProfile p(path);
        EXPECT_EQ(p.GetProfileInt("ruler", "Show", 1), 1) << "missing keys give the caller's default";
        EXPECT_EQ(p.GetProfileString("Tool", "Name", "none"), "none");
        EXPECT_TRUE(p.WriteProfileInt("ruler", "Show", 0));
        EXPECT_TRUE(p.WriteProfileInt("Tool", "Current Tool", -12));
        EXPECT_TRUE(p.WriteProfileString("SplitterWnd6", "Panes_0", "-1 150 -1 150"));
        const BYTE blob[] = {0x00, 0x1F, 0xA5, 0xFF};
        EXPECT_TRUE(p.WriteProfileBinary("Vexaloom-Bar0", "Data", blob, sizeof blob));
    }
    CProfile q(path);  // as after a restart
    EXPECT_EQ(q.GetProfileInt("RULER", "show", 1), 0) << "sections and keys match without regard to case";
    EXPECT_EQ(q.GetProfileInt("Tool", "Current Tool", 9), -12);
    EXPECT_EQ(q.GetProfileString("SplitterWnd6", "Panes_0"), "-1 150 -1 150");
    std::vector<BYTE> blob;
    ASSERT_TRUE(q.GetProfileBinary("Vexaloom-Bar0", "Data", blob));
    EXPECT_EQ(blob, (std::vector<BYTE>{0x00, 0x1F, 0xA5, 0xFF}));
    EXPECT_FALSE(q.GetProfileBinary("Vexaloom-Bar0", "Missing", blob));
}

TEST(Profile, RecentFileListKeepsFourNewestFirst)
{
    CTestFolder folder;
    CProfile p(folder.File("VLM.ini"));
    {
        CRecentFileList list(p);
        for (const char* f : {"/a.anb", "/b.anb", "/c.anb", "/d.anb", "/e.anb", "/c.anb"}) list.Add(f);
        list.WriteList();
    }
    CRecentFileList list(p);
    list.ReadList();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], "/c.anb");
    EXPECT_EQ(list[1], "/e.anb");
    EXPECT_EQ(list[2], "/d.anb");
    EXPECT_EQ(list[3], "/b.anb");
    EXPECT_EQ(p.GetProfileString("Recent File List", "File1"), "/c.anb");
}
