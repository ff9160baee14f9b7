#pragma once

// A device-independent bitmap with an optional palette: 1, 4 or 8 bits per pixel with 2, 16 or
// 256 palette entries, or 24 bits per pixel without a palette, plus an optional alpha plane.
// Rows are stored bottom-up and padded to 4 bytes. Besides the pixels it carries what one GIF
// frame needs (transparent index, delay, offsets, disposal), a colour cache that remembers the
// palette index chosen for a 32-bit colour, and a colour-count limit that bounds both the
// nearest-colour search and the size of the colour table the GIF encoder writes.
//
// Packed colours are B | G << 8 | R << 16 | reserved << 24, the palette entry read as one
// little-endian word; a 32-bit pixel 0xAARRGGBB is the same layout with alpha on top.

#include "gif/NearestColor.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDibImage {
public:
    enum { kHeaderSize = 40 };

    // The bitmap information header, kept as fields; the pixel block holds its stored form.
    struct Header {
        DWORD size = kHeaderSize;
        LONG width = 0;
        LONG height = 0;
        WORD planes = 1;
        WORD bitCount = 0;
        DWORD compression = 0;
        DWORD sizeImage = 0;
        LONG xPelsPerMeter = 0;
        LONG yPelsPerMeter = 0;
        DWORD clrUsed = 0;
        DWORD clrImportant = 0;
    };

    // The information record that Copy and CopyInfo carry from image to image.
    struct Info {
        DWORD effWidth = 0;        // row bytes
        DWORD type = 0;            // 0 plain, 2 GIF
        std::string lastError;     // at most 255 characters
        LONG progress = 0;
        LONG escape = 0;           // non-zero stops a running decode
        LONG transIndex = -1;      // transparent palette index, -1 for none
        DWORD transColor = 0;      // packed colour; 24-bit images and out-of-range reads
        BYTE quality = 75;
        LONG currentFrame = 0;
        LONG frameCount = 0;
        DWORD frameDelay = 0;      // hundredths of a second
        LONG xDpi = 72;
        LONG yDpi = 72;
        RECT selection{};
        BYTE alphaMax = 255;
        bool alphaPalette = false;
        bool enabled = true;
        LONG xOffset = 0;
        LONG yOffset = 0;
        LONG frameLeft = 0;        // the image descriptor as the GIF decoder read it
        LONG frameTop = 0;
        LONG frameWidth = 0;
        LONG frameHeight = 0;
        // Where a damaged or cut GIF frame stops being its own picture: the pixels, in the order
        // the stream carries them (interlaced or not), read before the damage. -1 for a whole
        // frame. Whoever composes the frames keeps what lay beneath past that point.
        LONG decodedPixels = -1;
        bool interlaced = false;
    };

    CDibImage();
    explicit CDibImage(DWORD type);
    CDibImage(LONG width, LONG height, int bits, DWORD type);
    CDibImage(const CDibImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
    CDibImage(const CDibImage& source) : CDibImage(source, true, true, true) {}
    virtual ~CDibImage();
    CDibImage& operator=(const CDibImage& source);

    // Lifetime and buffers.
    BYTE* Create(LONG width, LONG height, int bits, DWORD type, int colorLimit = 0);
    void Copy(const CDibImage& source, bool copyPixels = true, bool copySelection = true,
              bool copyAlpha = true);
    void CopyInfo(const CDibImage& source);
    void Transfer(CDibImage& source);
    // Gives target what a copy of this image would hold (pixels, palette, settings) by handing
    // over the buffers; this image keeps its settings but no pixels, as a writer that creates
    // its rows anew next wants it.
    void HandOverPixels(CDibImage& target);
    void Ghost(const CDibImage* source);
    void Clear(BYTE value = 0);
    bool IsValid() const { return m_block != nullptr; }
    bool IsInside(LONG x, LONG y) const;
    BYTE* GetBits(LONG row = 0) const;
    DWORD GetSize() const;
    DWORD GetPaletteSize() const { return m_head.clrUsed * 4; }
    LONG GetWidth() const { return m_head.width; }
    LONG GetHeight() const { return m_head.height; }
    WORD GetBpp() const { return m_head.bitCount; }
    DWORD GetNumColors() const { return m_head.clrUsed; }
    DWORD GetEffWidth() const { return m_info.effWidth; }
    DWORD GetType() const { return m_info.type; }
    const Header& GetHeader() const { return m_head; }
    const Info& GetInfo() const { return m_info; }
    // The block as stored: header, palette, rows.
    const BYTE* GetDib() const { return m_block; }

    // Palette.
    BYTE* GetPalette() const;
    void SetPalette(const DWORD* entries, DWORD n);
    void SetPalette(const BYTE* red, const BYTE* green, const BYTE* blue, DWORD n);
    void SetPaletteRgbTriples(const BYTE* rgb, DWORD n);
    void SetPaletteColor(int index, BYTE r, BYTE g, BYTE b, BYTE alpha = 0);
    void SetPaletteColor(int index, DWORD packed);
    DWORD GetPaletteColor(int index) const;
    bool GetPaletteRgb(int index, BYTE& r, BYTE& g, BYTE& b) const;
    void SetGrayPalette();
    bool IsGrayPalette() const;
    void SwapIndex(BYTE a, BYTE b);
    void SwapRedBlue(BYTE* buffer, DWORD length) const;
    static DWORD RgbToRgbQuad(COLORREF color);

    // Pixels; y counts from the bottom row.
    BYTE GetPixelIndex(LONG x, LONG y) const;
    void SetPixelIndex(LONG x, LONG y, BYTE index);
    DWORD SetPixelIndexGetColor(LONG x, LONG y, BYTE index);
    // The indices of `count` pixels of row y from x on, one byte each, and back: a row at a
    // time for copies between pictures of different depths. Pixels outside are skipped.
    void GetRowIndices(LONG y, LONG x, LONG count, BYTE* indices) const;
    void SetRowIndices(LONG y, LONG x, LONG count, const BYTE* indices);
    DWORD GetPixelColor(LONG x, LONG y) const;
    void SetPixelColor(LONG x, LONG y, DWORD packed, bool setAlpha);
    void SetPixelColorRef(LONG x, LONG y, COLORREF color);
    BYTE GetNearestIndex(DWORD packed) const;
    BYTE GetNearestIndexCached(const DWORD* pixel);
    void ResetColorCache(int buckets);
    // How many palette entries the nearest-colour search looks at: the colour-count limit, or
    // every entry, never more than the palette has.
    int GetSearchCount() const;
    bool CreateFromArgb(const DWORD* pixels, LONG width, LONG height);

    // Alpha plane and selection.
    bool AlphaCreate();
    void AlphaDelete();
    BYTE* AlphaGetPointer() const { return m_alpha; }
    bool SelectionCreate();
    void SelectionDelete();
    BYTE* SelectionGetPointer() const { return m_selection; }

    // Frame fields.
    DWORD GetTransColor() const;
    void SetTransColor(DWORD packed) { m_info.transColor = packed; }
    LONG GetTransIndex() const { return m_info.transIndex; }
    void SetTransIndex(LONG index) { m_info.transIndex = index; }
    void SetDisposal(int disposal) { m_disposal = disposal; }
    int GetDisposal() const { return m_disposal; }
    DWORD GetFrameDelay() const { return m_info.frameDelay; }
    void SetFrameDelay(DWORD delay) { m_info.frameDelay = delay; }
    LONG GetXOffset() const { return m_info.xOffset; }
    LONG GetYOffset() const { return m_info.yOffset; }
    void SetOffset(LONG x, LONG y) { m_info.xOffset = x; m_info.yOffset = y; }
    LONG GetCurrentFrame() const { return m_info.currentFrame; }
    void SetCurrentFrame(LONG frame) { m_info.currentFrame = frame; }
    LONG GetFrameCount() const { return m_info.frameCount; }
    void SetEscape(LONG escape) { m_info.escape = escape; }
    int GetColorLimit() const { return m_colorLimit; }
    void SetColorLimit(int limit) { m_colorLimit = limit; }
    const std::string& GetLastError() const { return m_info.lastError; }
    void SetXDpi(LONG dpi);
    void SetYDpi(LONG dpi);
    void GetFrameRect(LONG& left, LONG& top, LONG& width, LONG& height) const;

    // Used by the image-file readers and writers.
    void ConvertBitfields(const BYTE* source, DWORD redMask, DWORD greenMask, DWORD blueMask,
                          int bits);
    static int CompareLuma(const BYTE* a, const BYTE* b);
    int GetChannelKind() const;

protected:
    void SetLastError(const std::string& text);
    Info& MutableInfo() { return m_info; }
    // Create for a writer that stores every byte of the rows itself (their padding too): the
    // header and palette are cleared, the rows are left as they come. rowsZero tells whether
    // they came zero all the same (fresh memory), so that the writer may skip its zeros.
    BYTE* CreateForWriter(LONG width, LONG height, int bits, DWORD type, bool& rowsZero);

private:
    BYTE* CreateBlock(LONG width, LONG height, int bits, DWORD type, int colorLimit, bool clearRows, bool* rowsZero);
    void FreeBuffers();
    BYTE* PaletteEntry(int index) const;
    void WriteHeaderToBlock();

    BYTE* m_block = nullptr;            // header, palette and rows in one block
    Header m_head;
    Info m_info;
    BYTE* m_pixels = nullptr;           // first pixel row inside the block
    const CDibImage* m_viewOwner = nullptr;  // set for a view, which frees nothing
    BYTE* m_selection = nullptr;
    BYTE* m_alpha = nullptr;
    int m_disposal = 0;

    // Nearest palette entries, remembered per colour.
    CNearestColor m_nearest;
    int m_colorLimit = 0;
};

// The squared differences (a - b)^2 of two channel values, built at compile time.
int SquaredDifference(int a, int b);
