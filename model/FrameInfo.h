#pragma once

// The GIF frame information of one frame: eight 32-bit values, copied and stored as they are.

#include "platform/WinTypes.h"

#include <cstdint>

class CArchive;

struct CFrameInfo {
    // The defaults: no transparency, the system settings' default delay and colour count,
    // disposal 2 ("Background color") and a zero rectangle (the whole frame).
    CFrameInfo();

    std::int32_t transparent = 0;
    std::int32_t delay = 5;        // 1/100 s
    std::int32_t disposal = 2;     // GIF numbering: 0 browser decides, 1 leave alone, 2 background, 3 previous
    std::int32_t colorCount = 256;
    RECT rect{};                   // all zero: the whole frame

    bool IsEqual(const CFrameInfo& other) const;
    // Four values and the rectangle; the rectangle is read only from files of build 9 on.
    void Serialize(CArchive& ar);
};
