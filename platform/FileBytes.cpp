#include "platform/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            bytes.clear();
            return false;
        }
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
    return true;
}
