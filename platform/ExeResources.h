#pragma once

// Resources of an executable: a table of (type, name, language, bytes) appended to the file.
// The running program reads its own table through /proc/self/exe; a copy of an executable gets
// resources added, replaced or removed with BeginUpdateResourceA / UpdateResourceA /
// EndUpdateResourceA. Names and types are strings ("IMAGE_DATA", "IDR_IMAGE_DATA1"); a numeric
// id is written "#123".
//
// Layout at the end of the file (all integers little-endian):
//   original bytes | resource data ... | directory | footer
//   directory: u32 count, then per entry: u16 type length, type, u16 name length, name,
//              u16 language, u64 offset from the start of the resource area, u64 size
//   footer (24 bytes): u64 start of the resource area, u64 start of the directory, "VLMRSRC1"
// A table whose offsets, sizes or counts do not fit the file is refused as damaged.

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ResourceEntry {
    std::string type;
    std::string name;
    WORD language = 1033;
    std::vector<BYTE> data;
};

class CResourceTable {
public:
    enum class ReadResult { ok, noTable, damaged, unreadable };

    // Reads the table of a file. noTable leaves an empty table and the whole file as the base.
    ReadResult ReadFromFile(const std::string& path);
    // Writes base bytes + table to the file, through a temporary file renamed over it, keeping
    // the file's permission bits.
    bool WriteToFile(const std::string& path) const;

    const ResourceEntry* Find(const std::string& type, const std::string& name) const;
    void Set(ResourceEntry entry);  // adds or replaces by type, name and language
    bool Remove(const std::string& type, const std::string& name, WORD language);
    void Clear() { m_entries.clear(); }
    const std::vector<ResourceEntry>& Entries() const { return m_entries; }
    std::uint64_t BaseSize() const { return m_baseSize; }

private:
    std::vector<ResourceEntry> m_entries;
    std::uint64_t m_baseSize = 0;
    std::string m_basePath;
};

// Windows-shaped calls. A null module is the running program.
struct ResourceUpdate;
using HANDLE_UPDATE = ResourceUpdate*;
using HRSRC = const ResourceEntry*;
using HGLOBAL = const ResourceEntry*;
using HMODULE = void*;

HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL resource);

// Returns null when the file cannot be read or its table is damaged.
HANDLE_UPDATE BeginUpdateResourceA(const char* fileName, BOOL deleteExistingResources);
// Null data with size 0 removes the resource.
BOOL UpdateResourceA(HANDLE_UPDATE update, const char* type, const char* name, WORD language,
                     const void* data, DWORD size);
// Writes the file unless discard is set; frees the handle in every case.
BOOL EndUpdateResourceA(HANDLE_UPDATE update, BOOL discard);
