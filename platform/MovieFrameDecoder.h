#pragma once

// The first video stream of any movie FFmpeg opens (AVI, QuickTime, Flash video ...), decoded
// frame by frame into one of the two pixel layouts the program uses. Reading in order decodes one
// frame per call; any other index seeks to the key frame before it and decodes forward.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CMovieFrameDecoder {
public:
    enum Layout {
        kBgraTopDown = 0,     // 32-bit B, G, R, A words, top row first; alpha 255 without an alpha plane
        kBgr24BottomUp = 1,   // a 24-bit DIB: B, G, R, rows padded to 4 bytes, bottom row first
    };

    CMovieFrameDecoder();
    ~CMovieFrameDecoder();
    CMovieFrameDecoder(const CMovieFrameDecoder&) = delete;
    CMovieFrameDecoder& operator=(const CMovieFrameDecoder&) = delete;

    bool Open(const std::string& path, Layout layout);
    void Close();
    bool IsOpen() const;

    int GetWidth() const;
    int GetHeight() const;
    // The stream's frame count, else its duration times its rate.
    int GetFrameCount() const;
    // Frames per second, as the stream gives it.
    double GetFrameRate() const;
    // Bytes from one row of the picture to the next.
    int GetStride() const;
    // Index of the frame in the picture, -1 before the first.
    int GetCurrentIndex() const;

    // The picture of frame index (0 .. count - 1), valid until the next call; null when the
    // frame cannot be decoded.
    const BYTE* GetFrame(int index);
    // The next frame in order; null at the end of the stream.
    const BYTE* NextFrame();
    // The picture last decoded; null when there is none.
    const BYTE* GetPicture() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
