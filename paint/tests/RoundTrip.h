#pragma once

// Writes a record through an archive and reads it back: the round trip of every stored type here.

#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <vector>

template <class T>
std::vector<BYTE> StoreRecord(T& record)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
    }
    return file.Detach();
}

template <class T>
void LoadRecord(T& record, std::vector<BYTE> bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    record.Serialize(ar);
}
