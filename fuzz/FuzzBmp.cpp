// The BMP decoder (file header, information header, colour table, rows or runs) on arbitrary bytes.
#include "fuzz/FuzzImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDecoder(DecodeBmp, data, size);
}
