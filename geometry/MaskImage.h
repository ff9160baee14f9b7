#pragma once

// The 8-bit coverage mask of the program: 0 outside, 255 inside, values in between along soft
// edges. (x, y) places the first byte in the coordinate space of the image the mask belongs to.
// The mask owns `bits` (allocated with new[]); operations that combine two masks work byte by
// byte and expect equal sizes; origins play no part in them.

#include "platform/WinTypes.h"

class CArchive;

class CMaskImage {
public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    BYTE* bits = nullptr;

    CMaskImage() = default;
    // Origin (0, 0), all bytes 0.
    CMaskImage(int w, int h);
    // Origin (left, top), size (right - left) x (bottom - top), all bytes 0.
    CMaskImage(int left, int top, int right, int bottom);
    CMaskImage(const CMaskImage& other);
    CMaskImage& operator=(const CMaskImage& other);
    CMaskImage(CMaskImage&& other) noexcept;
    CMaskImage& operator=(CMaskImage&& other) noexcept;
    ~CMaskImage();

    // Replaces the buffer by w x h bytes, each the low byte of fill. A size below 0 counts as 0.
    void Create(int w, int h, int fill);
    void Free();
    void Fill(int value);
    std::size_t ByteCount() const;

    void CopyTo(CMaskImage& dst) const;
    void CopyFrom(const CMaskImage& src);
    // Copies the block that starts at column dx, row dy into dst's first byte, clipped to both.
    void CopySubRect(int dx, int dy, CMaskImage& dst) const;
    // Copies the whole mask into dst with its first byte at column px, row py of dst (the part
    // that falls outside dst is dropped).
    void PasteInto(int px, int py, CMaskImage& dst) const;

    // byte += trunc(factor x src byte), modulo 256: callers keep the sum within 255.
    void AddScaled(const CMaskImage& src, float factor);
    void Invert();
    void And(const CMaskImage& src);
    // Saturating: a byte smaller than src's becomes 0.
    void Subtract(const CMaskImage& src);

    // x, y, width, height as 4-byte ints, then the bytes. A damaged record raises
    // CArchiveException and leaves the mask as it was.
    void Serialize(CArchive& ar);

private:
    bool SameSize(const CMaskImage& other) const;
};
