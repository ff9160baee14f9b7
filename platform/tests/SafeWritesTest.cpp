// Files the program replaces: every writer syncs its new file before renaming it over the
// target, and no writer can be led through a link planted under a name it would use.

#include "platform/AtomicFile.h"
#include "platform/DataFile.h"
#include "platform/ExeResources.h"
#include "platform/Profile.h"
#include "platform/TestFolder.h"
#include "platform/tests/SyncRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Resolved(const std::string& path)
{
    return std::filesystem::weakly_canonical(path).string();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A writer and the file it replaces.
struct WriteCase {
    const char* name;
    std::string target;
    std::function<bool()> write;
};

bool WriteProfile(const std::string& path)
{
    return CProfile(path).WriteProfileInt("a", "b", 1) != 0;
}

// Adds one resource to a program file, as the package builder does.
bool AddResource(const std::string& program, const char* type, const char* name, const std::string& bytes)
{
    HANDLE_UPDATE h = BeginUpdateResourceA(program.c_str(), FALSE);
    return h && UpdateResourceA(h, type, name, 1033, bytes.data(), static_cast<DWORD>(bytes.size())) &&
           EndUpdateResourceA(h, FALSE);
}

}  // namespace

// After a crash the target is the old file or the new one, never a renamed file whose bytes
// never reached the disk.
TEST(SafeWrites, EveryReplacedFileIsSyncedBeforeItsRename)
{
    CTestFolder folder;
    const std::string program = folder.File("program");
    WriteText(program, std::string(100, 'p'));
    const WriteCase cases[] = {
        {"project file", folder.File("p.anb"),
         [&] {
             CAtomicFile f;
             if (!f.Create(folder.File("p.anb"))) return false;
             f.Write("anb", 3);
             f.Commit();
             return true;
         }},
        {"profile", folder.File("VLM.ini"), [&] { return WriteProfile(folder.File("VLM.ini")); }},
        {"data record", GetDataFolder() + "Record.dat", [] { return SaveDataFile("Record", "abc", 3) != 0; }},
        {"package resources", program, [&] { return AddResource(program, "IMAGE_DATA", "IDR_IMAGE_DATA1", "frames"); }},
        {"export written by path", folder.File("e.gif"),
         [&] {
             const std::string temp = CreateTempFileBeside(folder.File("e.gif"));
             std::FILE* f = std::fopen(temp.c_str(), "wb");
             if (!f) return false;
             std::fputs("GIF89a", f);
             std::fclose(f);
             return ReplaceFileWithTemp(temp, folder.File("e.gif"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSyncRecorder recorder;
        ASSERT_TRUE(c.write());
        int onTarget = 0;
        for (const RenameRecord& r : recorder.Renames()) {
            if (Resolved(r.to) != Resolved(c.target)) continue;
            ++onTarget;
            EXPECT_TRUE(r.synced) << r.from << " was renamed over the target unsynced";
        }
        EXPECT_EQ(onTarget, 1);
    }
}

// Temporary files used to have names anyone could guess (the target's name and the process id);
// a link planted there sent the write to another file. Now they are made new, exclusively, and
// stay private until they are committed.
TEST(SafeWrites, PlantedLinksAreNeverFollowed)
{
    CTestFolder folder;
    const std::string victim = folder.File("victim");
    const std::string pid = std::to_string(::getpid());
    const std::string program = folder.File("program");
    WriteText(program, std::string(100, 'p'));
    const WriteCase cases[] = {
        {"profile", folder.File("VLM.ini"), [&] { return WriteProfile(folder.File("VLM.ini")); }},
        {"package resources", program, [&] { return AddResource(program, "WAVE", "IDR_WAVE", "RIFF"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(victim, "precious");
        const std::string planted = c.target + ".tmp" + pid;
        std::filesystem::remove(planted);
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
        ASSERT_TRUE(c.write());
        EXPECT_EQ(ReadText(victim), "precious");
        EXPECT_FALSE(std::filesystem::is_symlink(c.target)) << "the target is the file written";
        std::filesystem::remove(planted);
    }

    // Made with mode 0600, whatever the umask.
    const mode_t mask = ::umask(0);
    const std::string temp = CreateTempFileBeside(folder.File("t.gif"));
    struct stat st{};
    ASSERT_EQ(::lstat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    CAtomicFile file;
    ASSERT_TRUE(file.Create(folder.File("p.anb")));
    ASSERT_EQ(::lstat(file.GetTempPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::umask(mask);
    file.Commit();
    ASSERT_EQ(::stat(folder.File("p.anb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "a committed file gets the usual permissions";
}
