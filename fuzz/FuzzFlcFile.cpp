// The FLC reader (FLI, FLC and our 32-bit variant) on arbitrary bytes, from a file and from its
// copy in memory: every frame is read into a buffer of exactly the picture's size.
#include "fuzz/FuzzMemFile.h"
#include "media/FlcFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzMemFile file("flc", data, size);
    if (!file.IsOpen()) return 0;
    const std::string path = file.Path();
    for (bool memory : {false, true}) {
        CFlcFile file;
        if (!file.Open(path, nullptr, memory)) continue;
        const int w = file.GetWidth(), h = file.GetHeight();
        if (w < 1 || h < 1 || w > 4096 || h > 4096) __builtin_trap();
        if (static_cast<std::size_t>(w) * h > (1u << 20)) continue;  // keep each run quick
        std::vector<DWORD> picture(static_cast<std::size_t>(w) * h);
        const int frames = std::min(file.GetFrameCount(), 64);
        for (int i = 0; i < frames; ++i) file.ReadFrame(i, picture.data(), w);
        file.ReadFrame(0, picture.data(), w);
        if (frames > 2) file.ReadFrame(frames - 1, picture.data(), w);
    }
    return 0;
}
