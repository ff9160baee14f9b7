// The AVI reader (FFmpeg's demuxer and decoders behind it) on arbitrary bytes: opening and
// reading frames must fail cleanly, the pixels lying inside the DIB of the picture's size.
#include "media/AviReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("avi", 0);
    if (fd < 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    CAviReader reader;
    if (reader.Open("/proc/self/fd/" + std::to_string(fd))) {
        const std::size_t bytes = static_cast<std::size_t>(CAviReader::RowBytes(reader.GetWidth())) * reader.GetHeight();
        for (int i : {0, 1, 5, 2}) {
            const BYTE* pixels = reader.GetFrame(i);
            if (!pixels) break;
            volatile BYTE sum = pixels[0] ^ pixels[bytes - 1];
            (void)sum;
        }
    }
    close(fd);
    return 0;
}
