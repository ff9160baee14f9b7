#include "platform/FileBytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        // Read in whole blocks, the first the file's size and one more byte, so that a file that
        // kept its size ends in one read: taken a character at a time through a stream iterator,
        // a picture file of two megabytes cost more to read than to decode. A file that grew
        // meanwhile is read on to its end.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        std::size_t block = ec ? kBlock : static_cast<std::size_t>(size) + 1;
        for (;;) {
            const std::size_t at = bytes.size();
            bytes.resize(at + block);
            in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(block));
            const std::size_t got = static_cast<std::size_t>(in.gcount());
            bytes.resize(at + got);
            if (got < block) break;
            block = kBlock;
        }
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
