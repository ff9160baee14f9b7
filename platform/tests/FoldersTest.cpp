// Where the settings go when the usual folders are missing: never a shared folder that another
// local user could have planted files or links in.

#include "platform/Folders.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Permission bits of the path itself, with a link not followed, so a link can't pass for the
// folder it points to. The failure value 0xFFFF lies outside the 07777 mask and so equals no real
// mode.
unsigned Mode(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

}  // namespace

TEST(UserFolder, WithoutHomeOrProgramFolderTheSettingsGoToAFolderOfTheUsersOwn)
{
    namespace fs = std::filesystem;
    CTestFolder root;
    const unsigned uid = static_cast<unsigned>(::geteuid());
    // Any id but our own will do; no such account has to exist.
    const unsigned other = uid + 4242;
    const std::string tmp = root.File("tmp"), runtime = root.File("run"), elsewhere = root.File("elsewhere");
    const std::string own = tmp + "/vexaloom-" + std::to_string(uid);
    // Changing an owner needs privileges that an ordinary account lacks; those cases are left out
    // then.
    auto chownTo = [](const std::string& path, unsigned owner) { return ::lchown(path.c_str(), owner, static_cast<gid_t>(-1)) == 0; };

    // Each prepare step runs on freshly made folders and spoils one thing. The chmod after mkdir
    // is needed because the umask would cut 0777 down at creation.
    const struct {
        const char* name;
        bool withRuntime;
        std::function<bool()> prepare;  // false: the case cannot be set up here
        std::string expected;           // empty: a new folder for this run alone
    } cases[] = {
        {"a private runtime folder", true, [] { return true; }, runtime + "/vexaloom"},
        {"no runtime folder", false, [] { return true; }, own},
        {"a runtime folder open to others", true, [&] { return ::chmod(runtime.c_str(), 0777) == 0; }, own},
        {"a runtime folder of someone else", true, [&] { return chownTo(runtime, other); }, own},
        {"our own folder left from before", false, [&] { return ::mkdir(own.c_str(), 0700) == 0; }, own},
        {"a link planted under the name", false,
         [&] { return ::mkdir(elsewhere.c_str(), 0700) == 0 && ::symlink(elsewhere.c_str(), own.c_str()) == 0; }, ""},
        {"a folder open to others under the name", false,
         [&] { return ::mkdir(own.c_str(), 0700) == 0 && ::chmod(own.c_str(), 0777) == 0; }, ""},
        {"a folder of someone else under the name", false,
         [&] { return ::mkdir(own.c_str(), 0700) == 0 && chownTo(own, other); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Clears what the case before left, including a planted link or changed modes; remove_all
        // deletes a link without touching its target.
        for (const std::string& p : {tmp, runtime, elsewhere}) fs::remove_all(p, ec);
        // The mode is set by a separate call to be independent of the umask; 01777 makes the
        // folder writable by everyone with the sticky bit, like a usual shared temporary folder.
        fs::create_directory(tmp, ec);
        ::chmod(tmp.c_str(), 01777);
        fs::create_directory(runtime, ec);
        ::chmod(runtime.c_str(), 0700);
        if (!c.prepare()) continue;

        UserFolderPlaces places;
        places.exeFolder = root.File("read-only-program-folder");  // missing: not writable
        places.runtimeDir = c.withRuntime ? runtime : std::string();
        places.tempRoot = tmp;
        places.uid = uid;
        bool kept = false;
        const std::string folder = ChooseUserFolder(places, &kept);
        EXPECT_NE(folder, "/tmp/vexaloom");
        if (c.expected.empty()) {
            EXPECT_FALSE(kept);
            // The name must begin with the per-user name and a dash: for uid 1000 that is
            // vexaloom-1000- plus some ending, so the planted folder itself doesn't match.
            EXPECT_EQ(folder.rfind(own + "-", 0), 0u) << folder;
        } else {
            EXPECT_TRUE(kept);
            EXPECT_EQ(folder, c.expected);
        }
        EXPECT_EQ(Mode(folder), 0700u);
        // symlink_status looks at the entry itself, so a link to a folder fails here.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
        // Only the link case creates this folder. In the others is_empty fails and gives false,
        // which is why a missing folder is accepted too.
        EXPECT_TRUE(fs::is_empty(elsewhere, ec) || !fs::exists(elsewhere)) << "nothing is written through a link";
    }

    // The usual folders still come first.
    UserFolderPlaces places;
    // The program and runtime folders stay unset, and the temporary root is still there from the
    // last case, so the result shows that the configuration folder is preferred to it.
    places.configHome = root.File("config");
    places.tempRoot = tmp;
    places.uid = uid;
    EXPECT_EQ(ChooseUserFolder(places), root.File("config") + "/vexaloom");
}

TEST(PrivateTempFolder, EachCallMakesANewFolderOnlyTheUserCanEnterUnderTmpdir)
{
    CTestFolder root;
    const char* before = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", root.Path().c_str(), 1);
    const std::filesystem::path a = CreatePrivateTempFolder();
    const std::filesystem::path b = CreatePrivateTempFolder();
    // A TMPDIR that cannot take folders gives an empty path, not a folder elsewhere.
    ::setenv("TMPDIR", root.File("missing/deeper").c_str(), 1);
    const std::filesystem::path none = CreatePrivateTempFolder();
    // Restored before any check, since a failing ASSERT leaves the test at once and would pass the
    // changed TMPDIR on to later tests. A variable that was unset is removed again, not set to
    // empty.
    if (before) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), std::filesystem::path(root.Path()));
    EXPECT_EQ(Mode(a.string()), 0700u);
    EXPECT_TRUE(none.empty());
}
