#pragma once

// The project's settings: nine 32-bit words kept in the data record "Project_Set" and in every
// project file.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

struct CProjectSet {
    static constexpr std::size_t kSize = 36;
    // The largest canvas side the program takes: a full canvas of 32-bit pixels at this size is
    // 1 GB, and every painter and drawing pass holds one.
    static constexpr std::int32_t kMaxCanvasSide = 16384;

    std::int32_t canvasWidth = 256;
    std::int32_t canvasHeight = 256;
    std::int32_t outputWidth = 256;
    std::int32_t outputHeight = 256;
    std::uint32_t fillColor = 0xff000000;  // transparent fill (background), 0xAARRGGBB
    std::int32_t quality = 1;              // 0 low, 1 middle, 2 high
    std::int32_t antiAlias = 0;
    float ditherDegree = 100.0f;           // percent
    std::int32_t interlaceGif = 0;

    std::array<BYTE, kSize> ToBytes() const;
    // Takes the record only when it is exactly 36 bytes; returns whether it did.
    bool FromBytes(const BYTE* bytes, std::size_t size);
    // A stored record is outside input: keep its fields in the ranges the setup dialog allows.
    void Clamp();
};
