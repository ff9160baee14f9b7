#include "media/ImagePaths.h"

#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Position of the last separator, or -1.
long LastSeparator(const std::string& path)
{
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

// The last component of a stored path, or "" when it could name anything but a file.
std::string SafeName(const std::string& path)
{
    std::string name = path.substr(static_cast<std::size_t>(LastSeparator(path) + 1));
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    return name;
}

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// "\Image\" or "/Image/" as a relative folder "Image/".
std::string SubFolder(const std::string& folder)
{
    std::string out;
    for (char c : folder) out += c == '\\' ? '/' : c;
    while (!out.empty() && out.front() == '/') out.erase(out.begin());
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string JoinFolder(std::string folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

}  // namespace

std::vector<std::string> LoadImageSearchList()
{
    std::vector<std::string> folders;
    try {
        if (!LoadObjectDataFile("IAMGE_PATH", [&](CArchive& ar) { ar.SerializeStringArray(folders); })) folders.clear();
    } catch (const CException&) {
        folders.clear();
    }
    return folders;
}

std::string ResolveImagePath(const std::string& path)
{
    long i = LastSeparator(path);
    if (i <= 0) return {};  // a bare name never resolves
    if (IsFile(path)) return path;
    std::string name = SafeName(path);
    if (name.empty()) return {};
    for (const std::string& folder : LoadImageSearchList()) {
        if (folder.empty()) continue;
        std::string candidate = JoinFolder(folder, name);
        if (IsFile(candidate)) return candidate;
    }
    for (const std::string& base : {GetDataFolder(), GetModuleFolder()}) {
        std::string candidate = JoinFolder(base, "Image/" + name);
        if (IsFile(candidate)) return candidate;
    }
    return {};
}

std::string ResolveDataPath(const std::string& path, const std::string& folder)
{
    long i = LastSeparator(path);
    // A stored path is taken as it stands only when it is absolute: a relative one would be read
    // against whatever folder the program was started in, so "../../x" in a project could
    // reach any file. Otherwise its name is looked for in the data folders.
    if (i > 0 && !path.empty() && path.front() == '/' && IsFile(path)) return path;
    std::string name = SafeName(path);
    if (name.empty()) return {};
    if (i <= 0 && name.find_last_of('.') == std::string::npos) return {};
    // The user's copy of a data file wins over the one shipped with the program.
    for (const std::string& base : {GetDataFolder(), GetModuleFolder()}) {
        std::string candidate = JoinFolder(base, SubFolder(folder) + name);
        if (IsFile(candidate)) return candidate;
    }
    return {};
}
