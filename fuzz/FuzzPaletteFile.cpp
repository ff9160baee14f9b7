// Reads arbitrary bytes as a RIFF palette file.
#include "gif/PaletteData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The process id keeps fuzzers running side by side from overwriting each other's input; one
    // process reuses the path for each input.
    static const std::string path = "/tmp/vexaloom-fuzz-pal-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    // Empty input skips the write but still leaves a zero-length file for ReadFile to open.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    CPaletteData palette;
    const DWORD grey = 0x808080;
    palette.SetColors(&grey, 1);
    if (palette.ReadFile(path)) {
        palette.Sort(CPaletteData::ByHue);
        palette.DeleteAt(0);
        (void)palette.GetColorAt(palette.GetCount() - 1);
    }
    std::remove(path.c_str());
    return 0;
}
