#pragma once

// The program's version record: the fixed file information block, thirteen 32-bit words, compiled
// into the program. Project files carry five of its words in their header.

#include "platform/WinTypes.h"

#include <array>

struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0;
    DWORD dwStrucVersion = 0;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

constexpr std::size_t kVersionRecordSize = 52;
constexpr int kProgramBuildNumber = 68;

// The program's own version record.
const VS_FIXEDFILEINFO& GetCompiledVersion();
// Copies the program's own version record; returns 1.
int GetProgramVersion(VS_FIXEDFILEINFO& out);
// The build number of a record: the high 16 bits of the low product-version word.
int GetBuildNumber(const VS_FIXEDFILEINFO& info);

// The record's 52 bytes, little-endian, field by field.
std::array<BYTE, kVersionRecordSize> VersionRecordToBytes(const VS_FIXEDFILEINFO& info);
VS_FIXEDFILEINFO VersionRecordFromBytes(const std::array<BYTE, kVersionRecordSize>& bytes);
