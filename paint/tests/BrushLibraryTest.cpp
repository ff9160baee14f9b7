/*
 * Checks reading and writing of brush libraries, files that begin with a 4-byte record count. A
 * library is loaded by its current name, from the user's folder if it is there and otherwise from
 * the shipped one, and is written back to the user's folder. The tests follow files through that
 * path, including damaged ones, which must keep their bytes whatever is done to the library in
 * memory. The current name and other state are shared by all library objects, so the fixture
 * resets them around each test.
 */
#include "paint/BrushLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Fills in more than the arguments ask for, so that the transparency curve and the texture path
// also go through the file.
CPaintBrush Brush(const std::string& name, float width, int style, float aspect = 1.0f)
{
    CPaintBrush b;
    b.name = name;
    b.width = width;
    b.style = style;
    b.aspect = aspect;
    b.transparencyCount = 3;
    b.transparencyPoints[0] = CFPoint(0, 255);
    b.transparencyPoints[1] = CFPoint(100, 128);
    b.transparencyPoints[2] = CFPoint(255, 0);
    b.shapeTexture.path = "Leaf.bmp";
    return b;
}

// Gives an empty vector if the file cannot be opened, so a missing file compares unequal to one
// with content.
std::vector<BYTE> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    // An ofstream does not create folders, so the parent must exist before it opens.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Numbers are compared exactly, since a trip through the file must not round them. Points beyond
// transparencyCount are not looked at.
void ExpectSameBrush(const CPaintBrush& a, const CPaintBrush& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.aspect, b.aspect);
    EXPECT_EQ(a.transparencyCount, b.transparencyCount);
    for (int i = 0; i < a.transparencyCount; ++i) EXPECT_EQ(a.transparencyPoints[i].y, b.transparencyPoints[i].y);
    EXPECT_EQ(a.shapeTexture, b.shapeTexture);
}

struct LibraryFiles : ::testing::Test {
    void SetUp() override { CBrushLibrary::ResetForTest(); }
    void TearDown() override { CBrushLibrary::ResetForTest(); }
    // A member outlives TearDown, so the test folder still exists while the library is reset.
    CTestFolder folder;
};

}  // namespace

TEST_F(LibraryFiles, WrittenLibrariesReadBackInOrder)
{
    const std::vector<CPaintBrushArray> cases = {
        {},
        {Brush("one", 5, CPaintBrush::kChalk)},
        {Brush("a", 40, CPaintBrush::kBristle, 0.35f), Brush("b", 3, CPaintBrush::kPaintBrush),
         Brush("\xe5\xa2\xa8", 200, CPaintBrush::kChineseBrush)},
    };
    const std::string path = UserBrushLibraryPath("Test.Sys");
    for (const CPaintBrushArray& brushes : cases) {
        WriteBrushLibrary(brushes, path);
        // Starts with 7 brushes to show that reading replaces the content and does not append; the
        // empty case must end with 0.
        CPaintBrushArray read(7);
        ReadBrushLibrary(read, path);
        ASSERT_EQ(read.size(), brushes.size());
        for (std::size_t i = 0; i < read.size(); ++i) ExpectSameBrush(read[i], brushes[i]);
    }
}

TEST_F(LibraryFiles, GbkNamesBecomeUtf8)
{
    CPaintBrushArray brushes = {Brush(std::string("\xd6\xd0"), 5, 0)};  // GBK for U+4E2D
    WriteBrushLibrary(brushes, UserBrushLibraryPath("Gbk.Sys"));
    CPaintBrushArray read;
    ReadBrushLibrary(read, UserBrushLibraryPath("Gbk.Sys"));
    ASSERT_EQ(read.size(), 1u);
    // Two GBK bytes went in through the writer, and three UTF-8 bytes come out of the reader.
    EXPECT_EQ(read[0].name, "\xe4\xb8\xad");
}

TEST_F(LibraryFiles, MissingUserFileReadsTheShippedOne)
{
    CPaintBrushArray shipped = {Brush("s1", 9, 0), Brush("s2", 19, 2)};
    WriteBrushLibrary(shipped, folder.Path() + "/BrushLibraries/BrushAir.Sys");
    CBrushLibrary library;
    // The name is set before Load, which takes no name of its own.
    CBrushLibrary::SetCurrentName("BrushAir.Sys");
    ASSERT_TRUE(library.Load());
    ASSERT_EQ(library.brushes.size(), 2u);
    EXPECT_EQ(library.brushes[1].name, "s2");
    // Writing back goes to the user's folder, never over the shipped file.
    library.brushes.pop_back();
    ASSERT_TRUE(library.WriteBack());
    CPaintBrushArray user;
    ReadBrushLibrary(user, UserBrushLibraryPath("BrushAir.Sys"));
    // One brush was removed, so the user's copy has 1 while the shipped file keeps its 2.
    EXPECT_EQ(user.size(), 1u);
    CPaintBrushArray still;
    ReadBrushLibrary(still, folder.Path() + "/BrushLibraries/BrushAir.Sys");
    EXPECT_EQ(still.size(), 2u);
}

TEST_F(LibraryFiles, DamagedFilesAreNeverWrittenBack)
{
    const std::string good = UserBrushLibraryPath("Good.Sys");
    WriteBrushLibrary({Brush("a", 5, 0), Brush("b", 6, 0)}, good);
    const std::vector<BYTE> whole = Bytes(good);
    // Copies the good file and overwrites its leading count, leaving the two records as they are.
    // A count of 3 then promises one record more than the file holds.
    auto withCount = [&](std::int32_t n) {
        std::vector<BYTE> b = whole;
        std::memcpy(b.data(), &n, 4);
        return b;
    };
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"negative count", withCount(-1)},
        {"count beyond the bytes", withCount(0x10000000)},
        {"one record more than there is", withCount(3)},
        {"record cut short", std::vector<BYTE>(whole.begin(), whole.end() - 7)},
        {"count cut short", std::vector<BYTE>(whole.begin(), whole.begin() + 3)},
    };
    // A folder in the file's place is refused as a file that cannot be read.
    std::filesystem::create_directories(UserBrushLibraryPath("Folder.Sys"));
    CPaintBrushArray fromFolder(1);
    EXPECT_THROW(ReadBrushLibrary(fromFolder, UserBrushLibraryPath("Folder.Sys")), CFileException);
    // A read that throws leaves the caller's array as it was, here with its one brush.
    EXPECT_EQ(fromFolder.size(), 1u);
    for (const auto& c : cases) {
        // Clears the shared state, so that the previous case's verdict on BrushFX.Sys does not
        // carry over to this one.
        CBrushLibrary::ResetForTest();
        const std::string damaged = UserBrushLibraryPath("BrushFX.Sys");
        WriteBytes(damaged, c.bytes);
        CPaintBrushArray direct(1);
        EXPECT_THROW(ReadBrushLibrary(direct, damaged), CException) << c.what;
        EXPECT_EQ(direct.size(), 1u) << c.what;

        CBrushLibrary library;
        // Switch reports success even though the file is damaged; the library is just empty.
        EXPECT_TRUE(library.Switch("BrushFX.Sys"));
        EXPECT_TRUE(library.brushes.empty()) << c.what;
        // The added brush gives the library something to save, so the next Switch would overwrite
        // the file if nothing held it back.
        library.brushes.push_back(Brush("added", 4, 0));
        EXPECT_TRUE(library.Switch(kDefaultBrushLibrary));   // away: no write-back of the damaged one
        EXPECT_TRUE(library.Switch("BrushFX.Sys"));           // back: still empty, not re-read
        EXPECT_TRUE(library.brushes.empty()) << c.what;
        library.brushes.push_back(Brush("added", 4, 0));
        EXPECT_TRUE(library.WriteBack());  // as when the window closes
        EXPECT_EQ(Bytes(damaged), c.bytes) << c.what;
    }
}

TEST_F(LibraryFiles, FailedWriteKeepsTheOldFileAndSaysSo)
{
    const std::string path = UserBrushLibraryPath(kDefaultBrushLibrary);
    WriteBrushLibrary({Brush("a", 5, 0)}, path);
    const std::vector<BYTE> before = Bytes(path);
    CBrushLibrary library;
    ASSERT_TRUE(library.Load());
    library.brushes.push_back(Brush("b", 5, 0));
    // The limit is global and makes the write fail part-way. The call that follows is checked with
    // EXPECT, not ASSERT, so the limit is lifted again even if that check fails.
    CAtomicFile::SetWriteLimitForTest(10);
    std::string error;
    EXPECT_FALSE(library.WriteBack(&error));
    CAtomicFile::SetWriteLimitForTest(std::nullopt);
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(Bytes(path), before);
}
