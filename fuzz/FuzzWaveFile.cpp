// The RIFF WAVE reader on arbitrary bytes: the chunk walker over memory, and the file reader
// over the same bytes as a file. Both must agree, and what they report must lie in the file.
#include "fuzz/FuzzMemFile.h"
#include "media/WaveFileReader.h"
#include "platform/WaveFormat.h"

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

    CFuzzMemFile file("wave", data, size);
    if (!file.IsOpen()) return 0;
    CWaveFileReader reader;
    const int opened = reader.Open(file.Path());
    if ((opened == 0) != wave && file.Written() == size) __builtin_trap();
    if (opened == 0) {
        std::vector<BYTE> buffer(4096);
        DWORD total = 0, read = 0;
        while (reader.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &read) == 0 && read > 0) total += read;
        if (total != reader.GetDataSize()) __builtin_trap();
        reader.Seek(reader.GetDataSize() / 2);
        reader.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &read);
    }
    reader.Close();
    return 0;
}
