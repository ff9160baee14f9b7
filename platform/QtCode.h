#pragma once

// The QuickTime writer the QuickTime export uses, with the operations of the maker's codec
// library, over FFmpeg's mov muxer. Frames are coded as they arrive; the movie is put together
// when the writer is deleted, once the sound (which the export adds after the frames) is known.
//
// Compression 0 ("Normal") and 1 ("High") are MPEG-4 Part 2 at a moderate and a high quality;
// 2 ("Lossless") is QuickTime Animation, 32-bit with alpha. MPEG-4 takes even sizes only: an odd
// picture repeats its last column or row.

#include "platform/WaveFormat.h"
#include "platform/WinTypes.h"

// Reads up to count bytes of sound into buffer; read gets the bytes read. 0 on success.
using CodeReadCallback = int (*)(void* context, void* buffer, DWORD count, DWORD* read);

class CCode {
public:
    enum Compression { kNormal = 0, kHigh = 1, kLossless = 2 };

    virtual ~CCode() = default;
    // Nonzero when the movie was started for pictures of width x height.
    virtual int Create(const char* path, int width, int height) = 0;
    // Adds width x height 32-bit B, G, R, A pixels, top row first, lasting duration 1/600 s.
    virtual int AddFrame(const DWORD* pixels, int duration) = 0;
    // Adds the sound read through the callback, in the given PCM format.
    virtual int AddSound(const WAVEFORMATEX& format, void* context, CodeReadCallback read) = 0;
    virtual void SetCompression(int index) = 0;
    // Puts the movie together now rather than at deletion; 0 when the file could not be written
    // whole (a full disk, a size limit), so that the export can report it and keep the old file.
    virtual int Close() = 0;
};

CCode* CreateQTCode();
