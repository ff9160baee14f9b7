#pragma once

// A bitmap held as 32-bit pixels (0xAARRGGBB words, the layout of a 32-bit DIB). Bitmaps
// made for a device ("compatible") have an opaque alpha; DIB sections keep what is written.

#include "platform/GdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
    // Loads an image file from the program's resources/ folder (or a full path).
    BOOL LoadBitmapFile(const std::string& path);
    BOOL LoadBitmap(UINT resourceId);
    int GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;
    // Copies rows top-down, 4 bytes a pixel; returns the bytes copied.
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);
    static CBitmap* FromHandle(HBITMAP bitmap);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// A 32-bit section: the pixels are memory the caller writes directly, rows top-down
// (a section asked for bottom-up is stored top-down too: biHeight's sign only orients blits).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// Copies the bitmap's rows into the caller's DIB layout (32 or 24 bits, either orientation).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage);
int GetObject(HGDIOBJ object, int size, void* out);
