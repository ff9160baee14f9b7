#pragma once

// What the GIF decoder found wrong with a stream: why it refused it, or the damage it read past
// while still giving frames (a cut file keeps the frames before the cut). Callers put the text
// under their own message, so that a refusal says why and a damaged source can be pointed out.

#include <cstdint>
#include <string>

enum class GifTrouble {
    kNone,
    kUnreadable,      // no stream, or the file could not be opened
    kBadHeader,       // the first bytes are not a GIF signature
    kScreenTooLarge,  // the logical screen is above the largest side (size in width, height)
    kFrameTooLarge,   // an image descriptor is above the largest side (size in width, height)
    kBadCodeSize,     // an LZW minimum code size outside 2 to 8 (in codeSize)
    kNoFrames,        // no image at all, or none with the asked number
    kOverBudget,      // the frames would take more memory than a decode may
    kOutOfMemory,
    kCut,             // the file ends inside a block, at byte offset
    kBadData,         // a frame's picture data is damaged: bad codes or pixels missing
    kStrayBytes,      // bytes that start no block, the first at byte offset
};

struct GifDecodeNote {
    GifTrouble trouble = GifTrouble::kNone;
    int frame = -1;           // the frame concerned, counted from 0; -1 for the file as a whole
    std::int64_t offset = 0;  // the byte where it was met
    int width = 0;
    int height = 0;
    int codeSize = 0;

    explicit operator bool() const { return trouble != GifTrouble::kNone; }
};

// One line for the user, e.g. "bad LZW code size 11 in frame 2 (it must be 2 to 8)"; frames are
// counted from 1 there, as the frame strip counts them. Empty for no trouble.
std::string DescribeGifNote(const GifDecodeNote& note);
