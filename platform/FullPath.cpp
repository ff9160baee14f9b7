#include "platform/FullPath.h"

#include <filesystem>
#include <system_error>

std::string AfxFullPath(const std::string& path)
{
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return path;
    std::string out = full.lexically_normal().string();
    // "/folder/" and "/folder" are one folder; the root keeps its slash.
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}
