#pragma once

// A reference to one point of a set of feature lines: the line's index and the point's index
// within that line.

#include <cstdint>

class CLinePointRef {
public:
    int32_t line = 0;
    int32_t point = 0;

    bool operator==(const CLinePointRef&) const = default;
};
