#pragma once

// The first video stream of an AVI file, frame by frame as 24-bit bottom-up DIB pixels (rows
// padded to 4 bytes). The AVI movie decoder reads through it, normally in order.

#include "platform/MovieFrameDecoder.h"
#include "platform/WinTypes.h"

#include <string>

class CAviReader {
public:
    // 1 when the file has a video stream that decodes.
    int Open(const std::string& path);
    // The pixels of frame index, valid until the next call; null when the frame cannot be read,
    // and the reader is then closed.
    const BYTE* GetFrame(int index);
    void Close();

    bool IsOpen() const { return m_decoder.IsOpen(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFrameCount() const { return m_frameCount; }
    // Bytes of one row: (width x 24 + 31) / 8 rounded down to a multiple of 4.
    static int RowBytes(int width) { return ((width * 24 + 31) / 8) & ~3; }

private:
    CMovieFrameDecoder m_decoder;
    int m_width = 0;
    int m_height = 0;
    int m_frameCount = 0;
};
