#pragma once

// TGA pictures: the header reader, the uncompressed pixel reader (colour-mapped, true colour and
// grey; 1, 8, 16, 24 and 32 bits) and the 32-bit writer. Run-length files are left to DecodeTga.

#include "media/ImageReaders.h"
#include "platform/WinTypes.h"

#include <string>

class CTgaReader {
public:
    CTgaReader() = default;

    // True when the file is an uncompressed TGA this reader handles and its size is width x height.
    bool ReadPixels(const std::string& path, DWORD* buffer, int width, int height);
    bool ReadPixels(const BYTE* data, std::size_t size, DWORD* buffer, int width, int height);

    // Header fields, as the last read found them.
    BYTE m_idLength = 0;
    BYTE m_colorMapType = 0;
    BYTE m_imageType = 0;
    WORD m_colorMapFirst = 0;
    WORD m_colorMapLength = 0;
    BYTE m_colorMapEntryBits = 0;
    WORD m_xOrigin = 0;
    WORD m_yOrigin = 0;
    WORD m_width = 0;
    WORD m_height = 0;
    BYTE m_pixelDepth = 0;
    BYTE m_descriptor = 0;
    DWORD m_colorTable[256] = {};

private:
    bool ReadHeader(CByteReader& r);
    bool ReadColorMap(CByteReader& r);
};

bool ReadTgaHeader(const std::string& path, ImageInfo& info);
bool WriteTgaFile(const std::string& path, int left, int top, int width, int height, const DWORD* pixels);
