#pragma once

// Small binary records kept in the data folder, one file per record: "<name>.dat" holding a
// signed 32-bit little-endian byte count and then the bytes. Record names are matched without
// regard to case, so "gifFilePath" and "gIFFilePath" are one record. A name holding a path
// separator or ".." is refused.
//
// A record that exists but is damaged (shorter than its count, or a negative count) raises
// CArchiveException and returns no data; a file that cannot be opened raises CFileException.

#include "platform/Archive.h"
#include "platform/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Returns 1 and the record's bytes; 0 with `data` untouched when the record does not exist or
// the name is refused.
int LoadDataFile(std::string_view name, std::vector<BYTE>& data);
// Creates the data folder when missing and writes the record through a temporary file renamed
// over it, so that a failed save never leaves half a record. Returns 1; on failure shows the
// system error box and returns 0.
int SaveDataFile(std::string_view name, const void* bytes, int length);

// Object records: the file holds what the object's archive serialisation writes, with no count.
int LoadObjectDataFile(std::string_view name, const std::function<void(CArchive&)>& serialize);
int SaveObjectDataFile(std::string_view name, const std::function<void(CArchive&)>& serialize);

template <class T>
int LoadObjectDataFile(std::string_view name, T& object)
{
    return LoadObjectDataFile(name, std::function<void(CArchive&)>([&](CArchive& ar) { object.Serialize(ar); }));
}
template <class T>
int SaveObjectDataFile(std::string_view name, T& object)
{
    return SaveObjectDataFile(name, std::function<void(CArchive&)>([&](CArchive& ar) { object.Serialize(ar); }));
}

// Path records (remembered folders and files): the characters and a terminating zero byte.
// A reader takes at most the record's bytes and stops at the first zero.
int LoadStringRecord(std::string_view name, std::string& value);
int SaveStringRecord(std::string_view name, const std::string& value);
std::string StringFromRecord(const std::vector<BYTE>& data);

// True when the name can be a record name (no separator, no "..", not empty).
bool IsValidRecordName(std::string_view name);
// Full path of the record's file: an existing file whose name matches without regard to case,
// else data folder + name + ".dat". Empty for a refused name.
std::string GetDataFilePath(std::string_view name);
