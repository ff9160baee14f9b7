// The PSD reader on arbitrary bytes: a picture, when made, has the header's size.
#include "media/PsdReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPsdReader reader;
    if (reader.Load(data, size) == 0 &&
        reader.m_picture.size() != static_cast<std::size_t>(reader.GetWidth()) * reader.GetHeight())
        __builtin_trap();
    return 0;
}
