#include "platform/FileBytes.h"

#include <filesystem>
#include <fstream>

bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        // One read of the size the file says it has (a character at a time through a stream
        // iterator was a sixth of the program's start-up, which reads every button's picture),
        // then whatever it holds beyond that: a file still being written, or one of the kernel's
        // that says it is empty.
        const auto size = std::filesystem::file_size(path, ec);
        std::size_t got = 0;
        if (!ec && size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            got = static_cast<std::size_t>(in.gcount());
        }
        constexpr std::size_t kChunk = 64 * 1024;
        while (in && !in.eof()) {
            bytes.resize(got + kChunk);
            in.read(reinterpret_cast<char*>(bytes.data() + got), static_cast<std::streamsize>(kChunk));
            got += static_cast<std::size_t>(in.gcount());
        }
        bytes.resize(got);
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
