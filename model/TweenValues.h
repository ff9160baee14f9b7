#pragma once

// The blends of plain fields that every tween of the program uses: the value at t = 0 is a, at
// t = 1 b, and a field equal on both sides is copied unchanged.

#include <cstdint>

// trunc((1 - t) a) + trunc(t b), each product truncated toward zero on its own.
std::int32_t TweenInt(std::int32_t a, std::int32_t b, float t);
// (1 - t) a + t b.
float TweenFloat(float a, float b, float t);
