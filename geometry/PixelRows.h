#pragma once

// Routines on bare 32-bit pixel buffers.

#include "platform/WinTypes.h"

#include <cstddef>

// Overlapping areas allowed.
void CopyDWords(DWORD* dst, const DWORD* src, std::size_t n);
void FillDWords(DWORD* dst, DWORD value, std::size_t n);
// Copies the pixels of r out of a source of `stride` pixels a row (origin at column 0, row 0)
// into a tightly packed dst, top row first.
void CopyPixelRows(DWORD* dst, const RECT& r, const DWORD* src, int stride);
// The same with the rows in reverse order: dst's first row is source row r.bottom - 1.
void CopyPixelRowsFlipped(DWORD* dst, const RECT& r, const DWORD* src, int stride);
// Width x height pixels (the size of r) as blue, green, red bytes, rows tightly packed; reading
// starts at src's first pixel and moves on by stride pixels a row.
void PixelsTo24Bit(BYTE* dst, const RECT& r, const DWORD* src, int stride);
