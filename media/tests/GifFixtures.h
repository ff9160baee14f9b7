#pragma once

// GIF fixtures written with giflib (so that they do not depend on our encoder) and ImageMagick's
// coalesced frames as the judge of what a viewer shows.

#include "media/tests/MovieTestUtil.h"
#include "platform/TestFolder.h"
#include "platform/WinTypes.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

struct GifFrame {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<BYTE> indices;           // w x h, top row first
    std::vector<DWORD> localColours;     // 0xRRGGBB; empty uses the global table
    int trans = -1;
    int disposal = 0;
    int delay = 5;
};

inline ColorMapObject* MakeMap(const std::vector<DWORD>& colours)
{
    std::vector<GifColorType> c(256);
    for (std::size_t i = 0; i < colours.size() && i < 256; ++i)
        c[i] = GifColorType{static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8),
                            static_cast<GifByteType>(colours[i])};
    return GifMakeMapObject(256, c.data());
}

// Written with giflib, so the files do not depend on our encoder.
// loops < 0 writes no NETSCAPE loop block; a comment, when given, comes before the frames.
inline void WriteGif(const std::string& path, int w, int h, const std::vector<DWORD>& global, const std::vector<GifFrame>& frames,
                     int loops = -1, const std::string& comment = "")
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    EGifSetGifVersion(gif, true);
    ColorMapObject* globalMap = MakeMap(global);
    EGifPutScreenDesc(gif, w, h, 8, 0, globalMap);
    if (loops >= 0) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const GifByteType block[3] = {1, static_cast<GifByteType>(loops & 0xFF), static_cast<GifByteType>(loops >> 8)};
        EGifPutExtensionBlock(gif, 3, block);
        EGifPutExtensionTrailer(gif);
    }
    if (!comment.empty()) EGifPutComment(gif, comment.c_str());
    for (const GifFrame& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.trans < 0 ? NO_TRANSPARENT_COLOR : f.trans;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        ColorMapObject* local = f.localColours.empty() ? nullptr : MakeMap(f.localColours);
        // giflib drops its copy of the previous frame's local table without freeing it.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, false, local);
        for (int y = 0; y < f.h; ++y)
            EGifPutLine(gif, const_cast<GifPixelType*>(f.indices.data() + static_cast<std::size_t>(y) * f.w), f.w);
        if (local) GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(globalMap);
}

inline GifFrame Solid(int left, int top, int w, int h, BYTE index, int disposal = 0)
{
    GifFrame f;
    f.left = left, f.top = top, f.w = w, f.h = h, f.disposal = disposal;
    f.indices.assign(static_cast<std::size_t>(w) * h, index);
    return f;
}

inline std::vector<DWORD> Ramp()
{
    std::vector<DWORD> c(256);
    for (int i = 0; i < 256; ++i) c[static_cast<std::size_t>(i)] = static_cast<DWORD>(i * 0x010203 + 0x102030) & 0xFFFFFF;
    return c;
}

inline bool HaveImageMagick() { return std::system("convert -version > /dev/null 2>&1") == 0; }

// ImageMagick's coalesced frames as 0xAARRGGBB words.
inline std::vector<DWORD> Coalesced(const std::string& path)
{
    const std::string raw = movietest::RunCommand("convert \"" + path + "\" -coalesce -depth 8 rgba:- 2>/dev/null");
    std::vector<DWORD> out(raw.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto* p = reinterpret_cast<const BYTE*>(raw.data()) + i * 4;
        out[i] = (static_cast<DWORD>(p[3]) << 24) | (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
    }
    return out;
}

// Pixels that differ; two fully transparent pixels are equal whatever their colour.
inline int CountDifferences(const std::vector<DWORD>& ours, const DWORD* judge, std::size_t n)
{
    int bad = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((ours[i] >> 24) == 0 && (judge[i] >> 24) == 0) continue;
        if (ours[i] != judge[i]) ++bad;
    }
    return bad;
}

// A GIF of n full frames, frame k painted with index k + 1.
inline std::string NumberedGif(const CTestFolder& folder, int n, int w = 8, int h = 6)
{
    std::vector<GifFrame> frames;
    for (int k = 0; k < n; ++k) frames.push_back(Solid(0, 0, w, h, static_cast<BYTE>(k + 1)));
    const std::string path = folder.File("numbered" + std::to_string(n) + ".gif");
    WriteGif(path, w, h, Ramp(), frames);
    return path;
}

inline DWORD RampColour(int index) { return Ramp()[static_cast<std::size_t>(index)] | 0xFF000000u; }
