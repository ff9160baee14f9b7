// The AVI reader (FFmpeg's demuxer and decoders behind it) on arbitrary bytes: opening and
// reading frames must fail cleanly, the pixels lying inside the DIB of the picture's size.
#include "fuzz/FuzzMemFile.h"
#include "media/AviReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzMemFile file("avi", data, size);
    if (!file.IsOpen()) return 0;
    CAviReader reader;
    if (reader.Open(file.Path())) {
        const std::size_t bytes = static_cast<std::size_t>(CAviReader::RowBytes(reader.GetWidth())) * reader.GetHeight();
        for (int i : {0, 1, 5, 2}) {
            const BYTE* pixels = reader.GetFrame(i);
            if (!pixels) break;
            volatile BYTE sum = pixels[0] ^ pixels[bytes - 1];
            (void)sum;
        }
    }
    return 0;
}
