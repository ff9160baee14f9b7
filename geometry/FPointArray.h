#pragma once

// The growable array of float points, and its stored element (x then y, 4-byte floats).

#include "geometry/FPoint.h"
#include "geometry/GrowableArray.h"

using CFPointArray = CGrowableArray<CFPoint>;

template <>
struct ArrayElementIO<CFPoint> {
    static constexpr std::size_t size = 8;
    static void Write(CArchive& ar, const CFPoint& p) { ar << p.x << p.y; }
    static void Read(CArchive& ar, CFPoint& p) { ar >> p.x >> p.y; }
};
