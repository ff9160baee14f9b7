#pragma once

// For fuzz entry points of records: stores an object's record and reads it into a fresh object
// at the program's own build; a record that was accepted once must come back the same.

#include "geometry/tests/ArchiveBytes.h"

#include <cstdlib>
#include <vector>

template <class T>
std::vector<BYTE> StoreRecord(T& object)
{
    return StoreBytes([&](CArchive& ar) { object.Serialize(ar); });
}

template <class T>
void CheckRoundTrip(T& object)
{
    const std::vector<BYTE> first = StoreRecord(object);
    T again;
    LoadBytes(first, [&](CArchive& ar) { again.Serialize(ar); });
    if (StoreRecord(again) != first) std::abort();
}
