#include "platform/Folders.h"
#include "platform/HomeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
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

std::string GetUserFolder()
{
    if (auto o = Override(); !o.empty()) return o;
    static const std::string* folder = new std::string([] {
        std::string base;
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
            base = xdg;
        else if (const char* home = std::getenv("HOME"); home && *home)
            base = std::string(home) + "/.config";
        if (!base.empty()) {
            const std::string f = base + "/vexaloom";
            if (IsWritableFolder(f)) return f;
        }
        const std::string exeFolder = GetExecutableFolder();
        if (!exeFolder.empty() && ::access(exeFolder.c_str(), W_OK) == 0) return exeFolder;
        return base.empty() ? std::string("/tmp/vexaloom") : base + "/vexaloom";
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
