#pragma once

// Shared by the picture-reader fuzz targets: decode the bytes by size first, then, when the size
// is one the program reads, decode the pixels too.

#include "media/ImageCodecs.h"

#include <cstddef>
#include <cstdint>

template <class Decoder>
int FuzzDecoder(Decoder decode, const std::uint8_t* data, std::size_t size)
{
    DecodedImage image;
    if (!decode(data, size, image, true)) return 0;
    if (image.width <= 0 || image.height <= 0 || image.width > 512 || image.height > 512) return 0;
    DecodedImage full;
    if (decode(data, size, full, false) && full.pixels.size() != static_cast<std::size_t>(full.width) * full.height)
        __builtin_trap();
    return 0;
}
