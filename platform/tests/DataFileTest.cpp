#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/FileBytes.h"
#include "platform/MessageBox.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Reads a whole file. One that cannot be opened gives an empty vector, so a missing record shows
// up as a mismatch in the comparison.
std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts raw bytes on disk without going through the save functions, so a test can build records
// that those would not write. It creates the folder first because a test may not have saved
// anything yet.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(DataFile, RecordsRoundTripWithTheirCount)
{
    CTestFolder folder;
    std::vector<BYTE> data;
    EXPECT_EQ(LoadDataFile("Missing", data), 0) << "no data folder yet";
    EXPECT_FALSE(std::filesystem::exists(GetDataFolder()));

    ASSERT_EQ(SaveDataFile("Empty", nullptr, 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(GetDataFolder())) << "saving creates the data folder";
    EXPECT_EQ(FileBytes(GetDataFolder() + "Empty.dat"), (std::vector<BYTE>{0, 0, 0, 0}));
    // The leftover 9 shows that loading an empty record clears the buffer.
    data = {9};
    ASSERT_EQ(LoadDataFile("Empty", data), 1);
    EXPECT_TRUE(data.empty());

    ASSERT_EQ(SaveStringRecord("gifFilePath", "/a/b"), 1);
    EXPECT_EQ(FileBytes(GetDataFolder() + "gifFilePath.dat"),
              (std::vector<BYTE>{5, 0, 0, 0, '/', 'a', '/', 'b', 0}));
    std::string path;
    ASSERT_EQ(LoadStringRecord("gIFFilePath", path), 1) << "names match without regard to case";
    EXPECT_EQ(path, "/a/b");

    // A record of count 4 holding the characters without their zero reads back the same.
    WriteBytes(GetDataFolder() + "Plain.dat", {4, 0, 0, 0, '/', 'x', '/', 'y'});
    ASSERT_EQ(LoadStringRecord("plain", path), 1);
    EXPECT_EQ(path, "/x/y");

    // Saving under another spelling replaces the one record.
    ASSERT_EQ(SaveStringRecord("GIFFILEPATH", "/c"), 1);
    ASSERT_EQ(LoadStringRecord("gifFilePath", path), 1);
    EXPECT_EQ(path, "/c");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(GetDataFolder())) ++files;
    // The three are Empty, Plain and the single record that was saved under two spellings.
    EXPECT_EQ(files, 3) << "no temporary files are left behind";
}

TEST(DataFile, DamagedRecordsFailWithoutData)
{
    CTestFolder folder;
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The first two promise 8 bytes but hold 0 and 3, the third has a count of -1, and the last
    // ends after two of the count's four bytes.
    const Case cases[] = {
        {"TruncatedAfterCount", {8, 0, 0, 0}},
        {"ShortBody", {8, 0, 0, 0, 1, 2, 3}},
        {"NegativeCount", {0xFF, 0xFF, 0xFF, 0xFF, 1}},
        {"ShortCount", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(GetDataFolder() + c.name + ".dat", c.bytes);
        std::vector<BYTE> data = {42};
        EXPECT_THROW(LoadDataFile(c.name, data), CArchiveException);
        EXPECT_EQ(data, std::vector<BYTE>{42}) << "the caller's buffer is untouched";
    }
}

TEST(DataFile, NamesThatLeaveTheFolderAreRefused)
{
    CTestFolder folder;
    for (const char* name : {"../escape", "a/b", "..", "a\\b", ""}) {
        SCOPED_TRACE(name);
        std::vector<BYTE> data;
        EXPECT_FALSE(IsValidRecordName(name));
        EXPECT_EQ(LoadDataFile(name, data), 0);
        // Answers a message box, should the refused save show one, so the test cannot stop to wait
        // for a user.
        auto previous = SetMessageBoxHandler([](void*, const std::string&, const std::string&, UINT) { return IDOK; });
        EXPECT_EQ(SaveDataFile(name, "x", 1), 0);
        SetMessageBoxHandler(previous);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("escape.dat")));
}

TEST(DataFile, SaveFailureShowsTheSystemError)
{
    CTestFolder folder;
    // A directory already has the record's file name, so the file cannot be put in place and the
    // save has to fail.
    std::filesystem::create_directories(GetDataFolder() + "Blocked.dat");  // a folder where the file should go
    std::vector<std::string> shown;
    auto previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string& caption, UINT type) {
        shown.push_back(text);
        EXPECT_EQ(caption, "");
        EXPECT_EQ(type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        return IDOK;
    });
    EXPECT_EQ(SaveDataFile("Blocked", "abc", 3), 0);
    SetMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].empty());
}

TEST(DataFile, ObjectRecordsHoldTheArchiveAlone)
{
    CTestFolder folder;
    std::vector<std::string> paths = {"/img/one/", "/img/two/"};
    ASSERT_EQ(SaveObjectDataFile("IAMGE_PATH", [&](CArchive& ar) { ar.SerializeStringArray(paths); }), 1);
    // Two bytes for the number of strings, then one length byte and nine characters for each path,
    // 22 in all.
    EXPECT_EQ(FileBytes(GetDataFolder() + "IAMGE_PATH.dat").size(), 2u + 1 + 9 + 1 + 9);
    std::vector<std::string> back;
    ASSERT_EQ(LoadObjectDataFile("iamge_path", [&](CArchive& ar) { ar.SerializeStringArray(back); }), 1);
    EXPECT_EQ(back, paths);
    // The callback must not run when there is no record to read; FAIL() would report it if it did.
    EXPECT_EQ(LoadObjectDataFile("Nothing", [&](CArchive&) { FAIL(); }), 0);
}

