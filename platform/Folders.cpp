#include "platform/Folders.h"
#include "platform/HomeFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Leaked on purpose: objects destroyed at exit (the scene saving its records) still ask for
// the folders after static destructors have run.
std::mutex& FolderMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

std::string& OverrideSlot()
{
    static auto* s = new std::string;
    return *s;
}

bool IsWritableFolder(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

std::string Override()
{
    std::lock_guard lock(FolderMutex());
    return OverrideSlot();
}

}  // namespace

std::string GetExecutablePath()
{
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string GetExecutableFolder()
{
    return fs::path(GetExecutablePath()).parent_path().string();
}

std::string GetModuleFolder()
{
    if (auto o = Override(); !o.empty()) return o;
    const std::string exeFolder = GetExecutableFolder();
    std::error_code ec;
    const fs::path beside = fs::path(exeFolder) / "resources";
    if (fs::is_directory(beside, ec)) return beside.string();
    // Test programs and tools sit in sub-folders of the build folder.
    const fs::path above = fs::path(exeFolder).parent_path() / "resources";
    if (fs::is_directory(above, ec)) return above.string();
    return beside.string();
}

namespace {

// A folder that only this user can have put anything into: a real directory (not a link), the
// user's own, writable by no one else.
bool IsPrivateFolder(const std::string& folder, unsigned uid)
{
    struct stat st{};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           (st.st_mode & 077) == 0;
}

// Creates the folder with mode 0700 unless it exists, then checks that it is private.
bool MakePrivateFolder(const std::string& folder, unsigned uid)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(folder, uid);
}

}  // namespace

std::string ChooseUserFolder(const UserFolderPlaces& places, bool* kept)
{
    if (kept) *kept = true;
    std::string base;
    if (!places.configHome.empty() && places.configHome[0] == '/')
        base = places.configHome;
    else if (!places.home.empty())
        base = places.home + "/.config";
    if (!base.empty()) {
        const std::string f = base + "/vexaloom";
        if (IsWritableFolder(f)) return f;
    }
    if (!places.exeFolder.empty() && ::access(places.exeFolder.c_str(), W_OK) == 0) return places.exeFolder;
    // Shared places such as /tmp are open to every local user, who could plant a profile or data
    // records (or links) under a well-known name: only a folder of the user's own will do.
    if (!places.runtimeDir.empty() && places.runtimeDir[0] == '/' && IsPrivateFolder(places.runtimeDir, places.uid)) {
        const std::string f = places.runtimeDir + "/vexaloom";
        if (MakePrivateFolder(f, places.uid)) return f;
    }
    const std::string shared = places.tempRoot + "/vexaloom-" + std::to_string(places.uid);
    if (MakePrivateFolder(shared, places.uid)) return shared;
    // Someone else holds that name: a new folder for this run alone, so the settings work but
    // are not kept.
    if (kept) *kept = false;
    std::string fresh = shared + "-XXXXXX";
    if (::mkdtemp(fresh.data())) return fresh;
    return {};
}

std::string GetUserFolder()
{
    if (auto o = Override(); !o.empty()) return o;
    static const std::string* folder = new std::string([] {
        auto env = [](const char* name) {
            const char* v = std::getenv(name);
            return std::string(v ? v : "");
        };
        UserFolderPlaces places;
        places.configHome = env("XDG_CONFIG_HOME");
        places.home = env("HOME");
        places.exeFolder = GetExecutableFolder();
        places.runtimeDir = env("XDG_RUNTIME_DIR");
        places.uid = static_cast<unsigned>(::geteuid());
        bool kept = true;
        std::string f = ChooseUserFolder(places, &kept);
        if (!kept)
            std::fprintf(stderr, "Vexaloom: %s belongs to someone else; the settings of this run go to %s and will "
                                 "not be kept.\n",
                         (places.tempRoot + "/vexaloom-" + std::to_string(places.uid)).c_str(), f.c_str());
        return f;
    }());
    return *folder;
}

std::string GetDataFolder()
{
    return GetUserFolder() + "/Data/";
}

std::string GetHomeFolder()
{
    std::error_code ec;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/' && fs::is_directory(home, ec)) return home;
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && account->pw_dir[0] == '/')
        return account->pw_dir;
    return "/";
}

void SetFolderOverride(const std::string& folder)
{
    std::lock_guard lock(FolderMutex());
    OverrideSlot() = folder;
}

std::filesystem::path CreatePrivateTempFolder()
{
    const char* root = std::getenv("TMPDIR");
    std::string pattern = (root && *root ? std::string(root) : std::string("/tmp")) + "/vexaloom-XXXXXX";
    // mkdtemp makes the folder with mode 0700 and a name nobody could have reserved.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}
