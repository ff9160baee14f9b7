/*
 * Checks that the sizes claimed in an AVI file's header list nest properly, each chunk ending
 * inside its parent. AviHeadersFit recognises the file and finds the list's end, then ChunksFit
 * walks the chunks by seeking from head to head, without reading their contents.
 */
#include "platform/AviHeaders.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// Going through unsigned char keeps bytes of 0x80 and above from sign-extending into the higher
// ones.
std::uint32_t Le32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 | static_cast<std::uint32_t>(b[2]) << 16 |
           static_cast<std::uint32_t>(b[3]) << 24;
}

// A list's chunks from begin to end, lists within it walked in turn; at most 4096 chunks and
// four levels, far more than any header holds.
bool ChunksFit(std::ifstream& in, std::uint64_t begin, std::uint64_t end, int depth, int& budget)
{
    std::uint64_t at = begin;
    while (at + 8 <= end) {
        if (--budget < 0 || depth > 4) return false;
        char head[12];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(head, 8)) return false;
        const std::uint64_t size = Le32(head + 4);
        // Chunks start on even offsets: one at 24 with size 5 puts the next at 24 + 8 + 5 + 1 =
        // 38. The 64-bit sum cannot wrap for a 32-bit size.
        const std::uint64_t next = at + 8 + size + (size & 1);
        // The pad byte is left out of this test, so a last chunk of odd size may end exactly at
        // the parent's end.
        if (at + 8 + size > end) return false;
        if (std::memcmp(head, "LIST", 4) == 0 && size >= 4 && !ChunksFit(in, at + 12, at + 8 + size, depth + 1, budget))
            return false;
        at = next;
    }
    return true;
}

}  // namespace

bool AviHeadersFit(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char riff[24];
    if (!in || !in.read(riff, 24)) return true;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "AVI ", 4) != 0) return true;
    in.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    // The header list comes first in the file.
    if (std::memcmp(riff + 12, "LIST", 4) != 0 || std::memcmp(riff + 20, "hdrl", 4) != 0) return true;
    // The list's size counts from byte 20, its type word included, while its first chunk starts at
    // 24.
    const std::uint64_t listEnd = 20 + static_cast<std::uint64_t>(Le32(riff + 16));
    if (listEnd > fileSize) return false;
    int budget = 4096;
    return ChunksFit(in, 24, listEnd, 1, budget);
}
