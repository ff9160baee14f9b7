// Finding moved picture and data files, and keeping stored names inside the searched folders.

#include "media/ImagePaths.h"
#include "media/tests/MediaTestUtil.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ImagePaths : public ::testing::Test {
protected:
    void SaveSearchList(std::vector<std::string> folders)
    {
        ASSERT_TRUE(SaveObjectDataFile("IAMGE_PATH", [&](CArchive& ar) { ar.SerializeStringArray(folders); }));
    }
    std::string Make(const std::string& relative)
    {
        fs::path p = fs::path(folder.Path()) / relative;
        fs::create_directories(p.parent_path());
        WriteFile(p.string(), {1});
        return p.string();
    }
    CTestFolder folder;
};

}  // namespace

TEST_F(ImagePaths, ResolveImagePathSearchOrder)
{
    std::string root = folder.Path();
    std::string existing = Make("pics/a.png");
    EXPECT_EQ(ResolveImagePath(existing), existing);

    // A bare name never resolves, even when the Image folder holds it.
    Make("Image/a.png");
    EXPECT_EQ(ResolveImagePath("a.png"), "");

    // The first search folder holding the name, then the user's Image folder, then the shipped one.
    Make("two/b.png");
    Make("three/b.png");
    SaveSearchList({root + "/one/", root + "/two/", root + "/three"});
    EXPECT_EQ(ResolveImagePath("/gone/away/b.png"), root + "/two/b.png");
    std::string shipped = Make("Image/c.png");
    EXPECT_EQ(ResolveImagePath("/gone/c.png"), shipped);
    std::string user = Make("Data/Image/c.png");
    EXPECT_EQ(ResolveImagePath("/gone/c.png"), user);
    EXPECT_EQ(ResolveImagePath("/gone/none.png"), "");

    // Windows paths stored in older projects resolve by their file name.
    EXPECT_EQ(ResolveImagePath("C:\\pics\\b.png"), root + "/two/b.png");
}

TEST_F(ImagePaths, StoredNamesNeverLeaveTheSearchedFolders)
{
    std::string root = folder.Path();
    fs::create_directories(root + "/deep/one/two");
    SaveSearchList({root + "/deep/one/two/"});
    Make("x.png");  // two levels above the search folder
    Make("deep/secret");
    for (const char* stored : {"../../x.png", "..\\..\\x.png", "/a/b/..", "C:\\a\\..", "/a/b/.", "/a/b/", "/a/../../../secret"})
        EXPECT_EQ(ResolveImagePath(stored), "") << stored;
    EXPECT_EQ(ResolveDataPath("..\\..\\x.png", "\\deep\\one\\two\\"), "");
    EXPECT_EQ(ResolveDataPath("/a/..", "\\deep\\"), "");
}

TEST_F(ImagePaths, ResolveDataPathLooksInTheUserThenTheProgramSubFolder)
{
    std::string root = folder.Path();
    std::string existing = Make("elsewhere/w.bmp");
    EXPECT_EQ(ResolveDataPath(existing, "\\Wipe\\"), existing);
    std::string moved = Make("Wipe/w.bmp");
    EXPECT_EQ(ResolveDataPath("C:\\old\\Wipe\\w.bmp", "\\Wipe\\"), moved);
    EXPECT_EQ(ResolveDataPath("/old/w.bmp", "\\Wipe\\"), moved);
    EXPECT_EQ(ResolveDataPath("w.bmp", "\\Wipe\\"), moved);
    EXPECT_EQ(ResolveDataPath("/old/none.bmp", "\\Wipe\\"), "");
    // The user's copy comes before the shipped one.
    std::string user = Make("Data/Wipe/w.bmp");
    EXPECT_EQ(ResolveDataPath("/old/w.bmp", "\\Wipe\\"), user);
    EXPECT_EQ(ResolveDataPath("w.bmp", "\\Wipe\\"), user);
}

TEST_F(ImagePaths, LookupsCreateNoFolder)
{
    std::string root = folder.Path();
    EXPECT_EQ(ResolveImagePath("/gone/a.png"), "");
    EXPECT_EQ(ResolveDataPath("/gone/a.png", "\\Mask\\"), "");
    EXPECT_FALSE(fs::exists(root + "/Image"));
    EXPECT_FALSE(fs::exists(root + "/Data/Image"));
    EXPECT_FALSE(fs::exists(root + "/Mask"));
}
