/*
 * Checks resources that are appended to an executable, from both sides: the update calls write
 * them into a copied probe program, and the copy is then run to see whether it finds them in its
 * own file. A table read straight from the file with CResourceTable covers what the probe's output
 * can't show, such as the size of the base program. The remaining tests feed the reader broken
 * tables, made either by overwriting bytes of a good file or by building a small file by hand, and
 * expect a refusal that leaves no entries.
 */
#include "platform/ExeResources.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    // Stays -1 when the probe could not be started or did not exit normally, so it can't be
    // mistaken for the 3 that the tests expect for a resource that isn't found.
    int exitCode = -1;
    std::string output;
};

// Runs the probe copy with fixed arguments; the paths come from the test itself.
RunResult RunProbe(const std::string& exe, const std::string& type, const std::string& name)
{
    RunResult r;
    // The single quotes keep spaces in a path together, but an argument that itself holds a single
    // quote would break the command.
    const std::string cmd = "'" + exe + "' '" + type + "' '" + name + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe is read to its end first: waiting earlier could hang, because a probe writing
    // 100000 bytes may block on a full pipe.
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string CopyProbe(const CTestFolder& folder)
{
    // The tests write into the executable, so each works on its own copy and the built probe stays
    // as it was. copy_file throws if the target exists, which allows one copy per folder.
    const std::string copy = folder.File("probe");
    std::filesystem::copy_file(RESOURCE_PROBE_PATH, copy);
    return copy;
}

}  // namespace

TEST(ExeResources, AppendedResourcesAreFoundByTheRunningProgram)
{
    CTestFolder folder;
    const std::string exe = CopyProbe(folder);
    // Taken before the first update, as the later BaseSize check needs the length of the bare
    // program.
    const auto originalSize = std::filesystem::file_size(exe);

    HANDLE_UPDATE h = BeginUpdateResourceA(exe.c_str(), FALSE);
    ASSERT_NE(h, nullptr);
    // Far larger than the 4096-byte buffer in RunProbe, so the comparison also covers output
    // gathered over many reads.
    const std::string frames(100000, 'f');
    ASSERT_TRUE(UpdateResourceA(h, "IMAGE_DATA", "IDR_IMAGE_DATA1", 1033, frames.data(), static_cast<DWORD>(frames.size())));
    ASSERT_TRUE(UpdateResourceA(h, "WAVE", "IDR_WAVE", 1033, "RIFF", 4));
    ASSERT_TRUE(EndUpdateResourceA(h, FALSE));

    EXPECT_EQ(RunProbe(exe, "WAVE", "IDR_WAVE").output, "RIFF");
    EXPECT_EQ(RunProbe(exe, "IMAGE_DATA", "IDR_IMAGE_DATA1").output, frames);
    // This name was not added although its type exists, so a match on the type alone would fail
    // here.
    EXPECT_EQ(RunProbe(exe, "IMAGE_DATA", "IDR_ANIM_ATTRIB").exitCode, 3);

    // A second update replaces one resource and removes another; the base program is kept once.
    h = BeginUpdateResourceA(exe.c_str(), FALSE);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(UpdateResourceA(h, "WAVE", "IDR_WAVE", 1033, "RIFX", 4));
    // Null data with a size of zero removes the entry instead of storing an empty one.
    ASSERT_TRUE(UpdateResourceA(h, "IMAGE_DATA", "IDR_IMAGE_DATA1", 1033, nullptr, 0));
    ASSERT_TRUE(EndUpdateResourceA(h, FALSE));
    EXPECT_EQ(RunProbe(exe, "WAVE", "IDR_WAVE").output, "RIFX");
    EXPECT_EQ(RunProbe(exe, "IMAGE_DATA", "IDR_IMAGE_DATA1").exitCode, 3);
    CResourceTable table;
    ASSERT_EQ(table.ReadFromFile(exe), CResourceTable::ReadResult::ok);
    // Had the second update taken the first table for part of the program, the base would now be
    // larger than the original file.
    EXPECT_EQ(table.BaseSize(), originalSize);

    // Deleting the existing resources leaves a table with none.
    h = BeginUpdateResourceA(exe.c_str(), TRUE);
    ASSERT_TRUE(EndUpdateResourceA(h, FALSE));
    EXPECT_EQ(RunProbe(exe, "WAVE", "IDR_WAVE").exitCode, 3);
}

TEST(ExeResources, DamagedTablesAreRefusedWithoutACrash)
{
    CTestFolder folder;
    const std::string exe = CopyProbe(folder);
    HANDLE_UPDATE h = BeginUpdateResourceA(exe.c_str(), FALSE);
    ASSERT_TRUE(UpdateResourceA(h, "WAVE", "IDR_WAVE", 1033, "RIFF", 4));
    ASSERT_TRUE(EndUpdateResourceA(h, FALSE));
    // Includes the table, since the offsets in the cases below count back from the end of the
    // finished file.
    const auto size = std::filesystem::file_size(exe);

    struct Case {
        const char* name;
        std::uint64_t offsetFromEnd;  // where to write
        std::vector<BYTE> bytes;
    };
    // The file ends with the area start, the directory start and an 8-byte mark, 24 bytes in all,
    // so the directory start lies 16 from the end. The directory before them holds a 4-byte count
    // and one entry: 2+4 for the type, 2+8 for the name, 2 for the language, 8+8 for offset and
    // length, which makes 38. Its last 8 bytes are the length, at 24 + 8, and its first 4 the
    // count, at 24 + 38.
    const Case cases[] = {
        {"directory start beyond the file", 16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"area start beyond the directory", 24, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"entry size beyond the area", 24 + 8, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"huge entry count", 24 + 38, {0xFF, 0xFF, 0xFF, 0x7F}},  // the directory is 38 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = folder.File("damaged");
        // Overwriting gives every case an undamaged file to start from, so faults don't add up.
        std::filesystem::copy_file(exe, damaged, std::filesystem::copy_options::overwrite_existing);
        {
            // Opening for both reading and writing keeps the rest of the file, where out alone
            // would truncate it. The enclosing block closes the stream, so the bytes are on file
            // before the table is read.
            std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(size - c.offsetFromEnd));
            f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        CResourceTable table;
        EXPECT_EQ(table.ReadFromFile(damaged), CResourceTable::ReadResult::damaged);
        EXPECT_EQ(BeginUpdateResourceA(damaged.c_str(), FALSE), nullptr);
        // The damage lies behind the program's own bytes, so the probe must still start and report
        // the resource as not found.
        EXPECT_EQ(RunProbe(damaged, "WAVE", "IDR_WAVE").exitCode, 3);
    }
}

namespace {

// A file with a hand-made table: 16 base bytes, an area of areaSize bytes and one directory
// entry per (offset, length).
std::vector<BYTE> TableFile(std::uint64_t areaSize, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& entries)
{
    std::vector<BYTE> f(16, 'b');
    auto put = [&](std::uint64_t v, int n) {
        // Lowest byte first: put(1033, 2) appends 0x09 and then 0x04.
        for (int i = 0; i < n; ++i) f.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    const std::uint64_t areaStart = f.size();
    f.resize(f.size() + areaSize, 'd');
    const std::uint64_t dirStart = f.size();
    put(entries.size(), 4);
    int k = 0;
    for (const auto& [offset, length] : entries) {
        put(1, 2);
        f.push_back('T');
        // Every entry gets a name of its own, so a refusal can only come from the ranges and not
        // from a repeated name.
        const std::string name = "N" + std::to_string(k++);
        put(name.size(), 2);
        f.insert(f.end(), name.begin(), name.end());
        put(1033, 2);
        put(offset, 8);
        put(length, 8);
    }
    put(areaStart, 8);
    put(dirStart, 8);
    for (char c : std::string("VLMRSRC1")) f.push_back(static_cast<BYTE>(c));
    return f;
}

}  // namespace

// Entries that share bytes would let a small file claim many times its size in memory (250
// entries naming the same 8 MB read 2 GB): the table must lay its entries apart inside the area.
TEST(ExeResources, EntriesMustLieApartInsideTheArea)
{
    CTestFolder folder;
    using Entries = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    // 250 entries of 4096 bytes claim 1,024,000 bytes from an area of 4096.
    Entries sameBytes(250, {0, 4096});
    const struct {
        const char* name;
        std::uint64_t areaSize;
        Entries entries;
        // Offsets count from the start of the area. An empty entry may sit at its very end, as
        // {30, 0} does, while {25, 6} would end at 31 of 30 bytes, and {0, 10} with {9, 5} share
        // byte 9.
        bool ok;
    } cases[] = {
        {"end to end, in any order", 30, {{10, 20}, {0, 10}}, true},
        {"with gaps and empty entries", 30, {{0, 5}, {5, 0}, {20, 10}, {30, 0}}, true},
        {"the same bytes twice", 30, {{0, 10}, {0, 10}}, false},
        {"one byte shared", 30, {{0, 10}, {9, 5}}, false},
        {"one inside another", 30, {{0, 30}, {10, 1}}, false},
        {"250 entries on the same bytes", 4096, sameBytes, false},
        {"past the end of the area", 30, {{25, 6}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("table");
        const auto bytes = TableFile(c.areaSize, c.entries);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        CResourceTable table;
        const auto result = table.ReadFromFile(path);
        EXPECT_EQ(result == CResourceTable::ReadResult::ok, c.ok);
        if (!c.ok) {
            EXPECT_TRUE(table.Entries().empty());
            continue;
        }
        std::uint64_t total = 0;
        for (const auto& e : table.Entries()) total += e.data.size();
        // Follows from entries that lie apart: what is loaded can't exceed the area in the file.
        EXPECT_LE(total, c.areaSize);
        EXPECT_EQ(table.Entries().size(), c.entries.size());
    }
}
