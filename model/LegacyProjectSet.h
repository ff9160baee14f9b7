#pragma once

// The settings record of project files written before build 39: up to twenty 32-bit words, of
// which a file holds only those its build number reaches. Words a file does not hold keep their
// defaults.

#include <array>
#include <cstdint>

class CArchive;

struct CLegacyProjectSet {
    std::int32_t canvasWidth = 256;
    std::int32_t canvasHeight = 256;
    std::uint32_t fillColor = 0xff000000;
    std::int32_t quality = 1;
    std::int32_t antiAlias = 0;
    std::array<std::int32_t, 4> words20{1, 5, 1, 256};
    float ditherDegree = 100.0f;
    std::int32_t outputWidth = 256;
    std::int32_t outputHeight = 256;
    std::array<std::int32_t, 3> words48{20, 20, 20};
    std::int32_t word60 = 10;
    std::int32_t word64 = 0;
    std::array<std::int32_t, 2> words68{0, 0};
    std::int32_t word76 = 1;

    // The bytes a file of this build holds: 40 before build 3, then 48, 60 (build 4), 64 (11),
    // 68 (23), 76 (34) and 80 (37).
    static int RecordSize(int build);
};
