// The WBMP decoder on arbitrary bytes.
#include "fuzz/FuzzImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDecoder(DecodeWbmp, data, size);
}
