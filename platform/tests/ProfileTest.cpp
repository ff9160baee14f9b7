/*
 * Checks that settings written through a profile reach its ini file and read back unchanged. The
 * tests write through one object and then read through a second one opened on the same path, so
 * the answer comes from disk and not from the writer's memory. The recent file list is stored
 * through a profile too, and batches are tested by comparing what the batching profile answers
 * with what a fresh one finds in the file.
 */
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
        // The zero byte and the bytes above 0x7F would expose storage that stops at a null or
        // mangles the sign.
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
        // Five names and a repeat: after /e.anb the list is e, d, c, b, with /a.anb pushed out.
        // Adding /c.anb again moves it to the front instead of storing it twice, so /b.anb keeps
        // the last place.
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

// A batch keeps its writes in memory (the file as before, its values readable at once) and
// writes them together when the outermost batch ends; a profile pointed at another file first
// writes what it kept to the file it was kept for.
TEST(Profile, BatchWritesTheFileOnceAtItsEnd)
{
    CTestFolder folder;
    const std::string path = folder.File("VLM.ini"), other = folder.File("Other.ini");
    CProfile p(path);
    // Puts 1 on disk before the batch, so the check inside it can tell the old file from a missing
    // key, which would give 0.
    ASSERT_TRUE(p.WriteProfileInt("Bar", "Width", 1));
    {
        const CProfileBatch outer(p);
        {
            const CProfileBatch inner(p);
            EXPECT_TRUE(p.WriteProfileInt("Bar", "Width", 2));
            EXPECT_TRUE(p.WriteProfileString("Bar", "Name", "Tool"));
            // Deleting a key that was never there still counts as success.
            EXPECT_TRUE(p.DeleteKey("Gone", "Key"));
        }
        EXPECT_EQ(p.GetProfileInt("Bar", "Width", 0), 2) << "the profile answers with what it kept";
        EXPECT_EQ(CProfile(path).GetProfileInt("Bar", "Width", 0), 1) << "an inner batch's end writes nothing";
        EXPECT_FALSE(CProfile(path).HasKey("Bar", "Name"));
    }
    CProfile reread(path);
    EXPECT_EQ(reread.GetProfileInt("Bar", "Width", 0), 2);
    EXPECT_EQ(reread.GetProfileString("Bar", "Name"), "Tool");

    {
        const CProfileBatch batch(p);
        p.WriteProfileInt("Bar", "Width", 3);
        // Changing the path inside the open batch writes the 3 to the first file at once; the 4
        // written afterwards belongs to the second file and lands there when the batch ends.
        p.SetPath(other);
        EXPECT_EQ(CProfile(path).GetProfileInt("Bar", "Width", 0), 3) << "kept values reach their own file";
        EXPECT_FALSE(p.HasKey("Bar", "Width")) << "the other file is read as it is";
        p.WriteProfileInt("Other", "Key", 4);
    }
    EXPECT_EQ(CProfile(other).GetProfileInt("Other", "Key", 0), 4);
    EXPECT_EQ(CProfile(path).GetProfileInt("Other", "Key", 0), 0);
}
