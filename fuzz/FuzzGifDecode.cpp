// Decodes arbitrary bytes as a GIF stream: all frames, then the first frame alone.
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "platform/SystemMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Keep the frames of one input small, so that the caps are reached rather than the machine.
    SetAvailablePhysicalMemoryForTest(8ull * 1024 * 1024);
    {
        CMemoryStream in(data, size);
        CGifImage gif;
        std::vector<CDibImage> frames;
        bool globalOnly = false;
        if (gif.Decode(&in, &frames, true, &globalOnly)) {
            for (const CDibImage& f : frames)
                if (f.IsValid()) (void)f.GetPixelColor(f.GetWidth() - 1, f.GetHeight() - 1);
        }
    }
    {
        CMemoryStream in(data, size);
        CGifImage gif;
        if (gif.DecodeFirst(&in)) (void)gif.GetPixelColor(0, 0);
    }
    return 0;
}
