#pragma once

// The package's resources as the player reads them (the exporter writes them):
//
// AnimImageData: int32 width, int32 height, int32 frame count, then per frame uint32 raw size R,
// uint32 packed size P, three bytes skipped, P bytes of zlib stream that inflate to exactly R
// bytes: int32 colour count c (2, 16 or 256), int32 delay (1/100 s), c palette entries (blue,
// green, red, unused), then bottom-up DIB rows at 1, 4 or 8 bits, each padded to 4 bytes.
//
// AnimAttrib: the settings, 126 fixed bytes then the text (uint16 length L at 124, the text and
// its NUL from 126); L + 127 bytes.
//
// Resources come from the file itself and are trusted by nobody: every count and length is
// checked against the resource's size before it is used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One unpacked frame: the frame block exactly as the exporter packed it.
struct PackageFrame {
    std::vector<std::uint8_t> block;

    int ColorCount() const;
    int Delay() const;
    int BitsPerPixel() const;  // 1, 4 or 8
    const std::uint8_t* Palette() const { return block.data() + 8; }
    const std::uint8_t* Rows() const { return block.data() + 8 + 4 * static_cast<std::size_t>(ColorCount()); }
};

struct PackageFrames {
    int width = 0;
    int height = 0;
    std::vector<PackageFrame> frames;
};

// The largest side a package frame may have.
constexpr int kMaxPackageSide = 4096;

// Row bytes of a DIB row of the width at the bits per pixel, padded to 4 bytes.
std::size_t PackageStride(int width, int bits);

// Unpacks every frame of an AnimImageData. False with a reason when the blob is damaged.
bool DecompressFrames(const std::uint8_t* data, std::size_t size, PackageFrames& out, std::string& error);

// The playback settings.
struct PackageSettings {
    std::string faceName;
    int fontWidth = 0;
    int fontHeight = 0;
    int italic = 0;
    int bold = 0;
    int closing = 0;
    int sound = 0;
    int soundIsWave = 0;
    int startPos = 0;
    int endPos = 0;
    int closingSizeMode = 0;
    int closingWidth = 0;
    int closingHeight = 0;
    int limitedLoops = 0;
    int loopCount = 0;
    std::uint32_t textColor = 0;   // COLORREF
    std::uint32_t transColor = 0;  // COLORREF; the top byte is not read
    std::string text;              // lines separated by CR LF
};

constexpr std::size_t kAnimAttribMinSize = 127;

// Reads an AnimAttrib. False with a reason when it is too short, its text length runs past its
// end or its face name is not terminated within 64 bytes.
bool ParseAnimAttrib(const std::uint8_t* data, std::size_t size, PackageSettings& out, std::string& error);
