// The RIFF WAVE reader on arbitrary bytes: the chunk walker over memory, and the file reader
// over the same bytes as a file. Both must agree, and what they report must lie in the file.
#include "media/WaveFileReader.h"
#include "platform/WaveFormat.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WaveLayout layout;
    const bool wave = FindWaveLayout(data, size, layout);
    if (wave) {
        if (layout.dataOffset > size || layout.dataSize > size - layout.dataOffset) __builtin_trap();
        if (layout.format.nBlockAlign == 0 || layout.dataSize % layout.format.nBlockAlign != 0) __builtin_trap();
    }

    const int fd = memfd_create("wave", 0);
    if (fd < 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    CWaveFileReader reader;
    const int opened = reader.Open("/proc/self/fd/" + std::to_string(fd));
    if ((opened == 0) != wave && written == size) __builtin_trap();
    if (opened == 0) {
        std::vector<BYTE> buffer(4096);
        DWORD total = 0, read = 0;
        while (reader.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &read) == 0 && read > 0) total += read;
        if (total != reader.GetDataSize()) __builtin_trap();
        reader.Seek(reader.GetDataSize() / 2);
        reader.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &read);
    }
    reader.Close();
    close(fd);
    return 0;
}
