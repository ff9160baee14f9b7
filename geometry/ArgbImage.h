#pragma once

// The common in-memory image: a rectangle in some coordinate space and width x height 32-bit
// pixels 0xAARRGGBB (not premultiplied), rows top first, stride = width. The image owns
// `pixels` (allocated with new[]); a caller may put its own new[] buffer there, freeing the old
// one, and Reset drops the pointer without freeing it for callers that have taken it over.
//
// Operations that say "buffer" address pixels by column and row from the first pixel; they are
// used on images whose rect starts at the origin.

#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>

class CArchive;
class CMaskImage;

class CArgbImage {
public:
    RECT rect{};
    DWORD* pixels = nullptr;

    CArgbImage() = default;
    CArgbImage(const CArgbImage& other);
    CArgbImage& operator=(const CArgbImage& other);
    CArgbImage(CArgbImage&& other) noexcept;
    CArgbImage& operator=(CArgbImage&& other) noexcept;
    ~CArgbImage();

    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    // width x height, 0 for an empty or inverted rect.
    std::size_t PixelCount() const;

    // Zeroes rect and pixels without freeing.
    void Reset();
    // rect = r and a new uninitialised buffer in place of the old one.
    void Create(const RECT& r);
    void Assign(const CArgbImage& src);
    void Free();
    void Fill(DWORD colour);
    void SwapRedBlue();
    // Same size and the same pixels; images of different sizes are never equal.
    bool EqualsBuffer(const CArgbImage& other) const;
    // rect = src.rect intersected with r, with those pixels copied from src.
    void CreateClipped(const CArgbImage& src, const RECT& r);
    // Plain copy of src's pixels where the two rects overlap (rect coordinates).
    void CopyOverlap(const CArgbImage& src);
    // Source-over composition of src where the two rects overlap (rect coordinates).
    void DrawOver(const CArgbImage& src);
    // Every pixel composed over a solid colour, in place.
    void FlattenOnto(DWORD colour);
    // Fills dst's whole buffer by nearest-neighbour scaling, each sample composed over the
    // colour when one is given.
    void ScaleInto(CArgbImage& dst, std::optional<DWORD> colour = std::nullopt) const;
    // Multiplies alpha by the mask placed at column dx, row dy of the buffer and clears the alpha
    // of the margins (dy rows at top and bottom, dx columns at left and right) that a centred
    // mask leaves. A mask that does not fit, or a negative offset, changes nothing.
    void ApplyMask(const CMaskImage& mask, int dx, int dy);
    // Alpha 0 everywhere, then the mask's bytes as alpha where its rectangle covers the image;
    // buffer rows are stride pixels apart.
    void SetAlphaFromMask(const CMaskImage& mask, int stride);
    // The smallest buffer rectangle holding every pixel that differs from previous (a same-sized
    // image), kept inside {0, 0, width, height}.
    RECT GetChangedRect(const CArgbImage& previous) const;
    // Grows rect by dx left and right and dy top and bottom; the margin is transparent black.
    void Expand(int dx, int dy);
    // The 16-byte rect, then the pixels little-endian. A damaged record raises
    // CArchiveException and leaves the image as it was.
    void Serialize(CArchive& ar);
    // Only the pixels, as Serialize writes them after the rectangle: 4 bytes each, little-endian.
    // ReadPixels fills the pixels of the rectangle the image already has.
    void WritePixels(CArchive& ar) const;
    void ReadPixels(CArchive& ar);
};

// Source-over composition of one pixel S over D, in the program's integer arithmetic.
DWORD BlendPixelOver(DWORD s, DWORD d);
// Fills dst (dstSize) by nearest-neighbour samples of src (srcSize), each composed over the
// colour when one is given.
void ScaleArgbNearest(const DWORD* src, SIZE srcSize, DWORD* dst, SIZE dstSize,
                      std::optional<DWORD> colour = std::nullopt);
