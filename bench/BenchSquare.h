#pragma once

// The square the drawing benchmarks fill their scenes with: a closed curve of half-side `half`
// centred at (x, y), its outline `width` wide, on frames 0 to 999.

#include "model/Curver.h"
#include "model/tests/SquarePath.h"

#include <memory>

inline std::unique_ptr<CCurver> BenchSquare(float x, float y, float half, int width = 1)
{
    auto c = std::make_unique<CCurver>(SquarePath(half), width);
    c->TransformField().position = CFPoint(x, y);
    c->SetFrameRange(0, 1000);
    return c;
}
