#pragma once

// The packed time code: hours, minutes, seconds and the frame within the second.

#include <cstdint>

struct CTimecodeFields {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t frame = 0;
};
