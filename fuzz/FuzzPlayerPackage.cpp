// The player's reading of a package's resources: the first input byte splits the rest into an
// AnimImageData and an AnimAttrib, both read as the player reads them at start-up.
#include "player/PackageData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t settingsSize = data[0] < size - 1 ? data[0] : size - 1;
    const std::uint8_t* settings = data + 1;
    const std::uint8_t* frames = settings + settingsSize;
    const std::size_t framesSize = size - 1 - settingsSize;
    std::string error;
    PackageSettings s;
    if (ParseAnimAttrib(settings, settingsSize, s, error)) (void)s.text.size();
    PackageFrames f;
    if (DecompressFrames(frames, framesSize, f, error)) {
        for (const PackageFrame& frame : f.frames) {
            // Every row the drawing reads must lie in the block.
            const std::size_t rows = PackageStride(f.width, frame.BitsPerPixel()) * static_cast<std::size_t>(f.height);
            volatile std::uint8_t last = frame.Rows()[rows - 1];
            (void)last;
        }
    }
    return 0;
}
