// Re-optimises arbitrary bytes as a GIF file with a palette mode, cropped or whole: decoding,
// composing, reducing and encoding again must refuse or succeed, never crash.
#include "FuzzVariants.h"
#include "gif/BatchOptimize.h"
#include "platform/SystemMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Keep the frames of one input small, so that the caps are reached rather than the machine.
    SetAvailablePhysicalMemoryForTest(1ull * 1024 * 1024);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ForFuzzVariants(size, 4, [&](int mode) {
        CBatchOptions options;
        options.globalPalette = mode & 1;
        options.optimizeFrameSize = mode >> 1;
        options.colorCount = mode == 3 ? 2 : 255;
        options.ditherDegree = mode == 1 ? 50.0f : 0.0f;
        std::string out;
        if (OptimizeGifBytes(bytes, options, out) != BatchOptimizeResult::kLoadFailed && out.size() > bytes.size())
            __builtin_trap();  // an output is never larger than its source
    });
    return 0;
}
