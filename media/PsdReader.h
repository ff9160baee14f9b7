#pragma once

// Reads the merged picture of a Photoshop document (version 1) into a 32-bit picture. Layers are
// not read. Grey, duotone, indexed, RGB, CMYK, multichannel and Lab documents of 8 or 16 bits
// per sample, raw or run-length, are converted to RGB.

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CByteReader;

class CPsdReader {
public:
    enum Result {
        kOk = 0,
        kCannotOpen = -1,
        kBadHeader = -2,
        kBadModeData = -3,
        kBadResources = -4,
        kBadImageData = -6,
        kNoPicture = -9,
        kZip = -10,
        kZipPredicted = -11,
        kUnknownCompression = -12,
    };

    CPsdReader() { Reset(); }

    // 0 when the picture was made, else one of the results above. The file is read whole and
    // closed before decoding starts.
    int Load(const std::string& path);
    int Load(const BYTE* data, std::size_t size);

    // Header.
    int m_nChannels;
    int m_nRows;
    int m_nColumns;
    int m_nDepth;
    int m_nMode;
    // Colour mode data (the 768-byte colour table of indexed documents).
    std::vector<BYTE> m_modeData;
    // Resource 1046; -1 when absent.
    int m_nIndexedColors;
    int m_nTransparentIndex;  // resource 1047

    // The picture: columns x rows pixels 0xAARRGGBB, top row first (white where nothing was drawn).
    std::vector<DWORD> m_picture;
    int GetWidth() const { return m_nColumns; }
    int GetHeight() const { return m_nRows; }

private:
    void Reset();
    int ReadResources(CByteReader& r);
    int ReadImageData(CByteReader& r, std::vector<BYTE>& planes);
    void Convert(const std::vector<BYTE>& planes);
};
