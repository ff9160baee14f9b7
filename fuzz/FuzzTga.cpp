// The TGA pixel reader (uncompressed) and the fall-back decoder (run-length too) on arbitrary bytes.
#include "fuzz/FuzzImageReaders.h"
#include "media/TgaReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzDecoder(DecodeTga, data, size);
    if (size < 18) return 0;
    // The caller passes the header's size, or a wrong one that must be refused.
    int width = data[12] | (data[13] << 8), height = data[14] | (data[15] << 8);
    if (width > 512 || height > 512) return 0;
    std::vector<DWORD> buffer(static_cast<std::size_t>(width) * height + 1);
    CTgaReader reader;
    reader.ReadPixels(data, size, buffer.data(), width, height);
    CTgaReader other;
    if (other.ReadPixels(data, size, buffer.data(), 1, 1) && !(width == 1 && height == 1)) __builtin_trap();
    return 0;
}
