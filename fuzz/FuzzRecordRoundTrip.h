#pragma once

// For fuzz entry points of records: stores an object's record and reads it into a fresh object
// at the program's own build; a record that was accepted once must come back the same.

#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <vector>

template <class T>
std::vector<BYTE> StoreRecord(T& object)
{
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return out.Detach();
}

template <class T>
void CheckRoundTrip(T& object)
{
    const std::vector<BYTE> first = StoreRecord(object);
    T again;
    {
        CMemFile in(first.data(), first.size());
        CArchive ar(&in, CArchive::load);
        again.Serialize(ar);
    }
    if (StoreRecord(again) != first) std::abort();
}
