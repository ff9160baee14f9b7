#pragma once

// Large byte blocks through the archive, whose Read and Write take 32-bit counts.

#include "platform/Archive.h"

#include <cstdint>

void WriteArchiveBlock(CArchive& ar, const void* data, std::uint64_t count);
// Writes count zero bytes.
void WriteArchiveZeros(CArchive& ar, std::uint64_t count);
void ReadArchiveBlock(CArchive& ar, void* data, std::uint64_t count);
