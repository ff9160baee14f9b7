#pragma once

// What one frame keeps of its last rendering: the 32-bit image at output size and the paletted
// image that the GIF export writes, made from it by QuantizeFrame.

#include "geometry/ArgbImage.h"
#include "gif/DibImage.h"
#include "gif/PaletteData.h"
#include "gif/QuantizeFrame.h"
#include "model/FrameInfo.h"

#include <cstdint>
#include <memory>

class CFrameCache {
public:
    CFrameCache();
    CFrameCache(const CFrameCache&) = delete;
    CFrameCache& operator=(const CFrameCache&) = delete;

    // Deletes the paletted image, then the 32-bit image.
    void Release();

    void SetInfo(const CFrameInfo& info)
    {
        m_info = info;
        Changed();
    }
    const CFrameInfo& GetInfo() const { return m_info; }
    CFrameInfo& GetInfo(CFrameInfo& out) const
    {
        out = m_info;
        return out;
    }
    void SetArgbImage(std::unique_ptr<CArgbImage> image)
    {
        m_argb = std::move(image);
        Changed();
    }
    // A number no other cache, and no earlier content of this one, has had: the 32-bit image
    // and the info as they are now. Work made from them can be kept under it.
    std::uint64_t GetSerial() const { return m_serial; }
    CArgbImage* GetArgbImage() const { return m_argb.get(); }
    // A picture the frame shows unchanged, read in place of a 32-bit image of the cache's own
    // while the cache has none: the reduction reads it where it is instead of a copy. The owner
    // keeps it alive and unchanged until it is set back to null.
    void SetBorrowedImage(const CArgbImage* picture) { m_borrowed = picture; }
    const CArgbImage* GetBorrowedImage() const { return m_borrowed; }
    // Frees the 32-bit image; the paletted image, the info and the serial stay.
    void DropArgbImage() { m_argb.reset(); }
    // The 32-bit image drawn again after a drop: the same pixels, so the serial and what was
    // made from them stay.
    void RestoreArgbImage(std::unique_ptr<CArgbImage> image) { m_argb = std::move(image); }
    CDibImage* GetPalImage() const { return m_pal.get(); }
    void ClearPalImage() { m_pal.reset(); }
    // The frame's own palette with per-frame palettes, else the frame list's global one.
    void SetPaletteData(CPaletteData* palette) { m_palette = palette; }
    CPaletteData* GetPaletteData() const { return m_palette; }

    // Replaces the paletted image. A blank one is a zeroed placeholder of the 32-bit image's
    // size with a 2-entry zero palette; otherwise the 32-bit image is reduced by QuantizeFrame.
    void CreatePalImage(int colorCount, DWORD background, int blank);
    // The reduced image of the 32-bit image, made without touching the cache: it reads the
    // cache's info and image and the given palette (which receives a palette built here), so
    // that several frames can be reduced on several threads at once. With remember, what a
    // reduction at another dither strength can use again is kept beside the image (see
    // ForgetPaletteMemo); whoever lets go of the image right after has no use for it.
    std::unique_ptr<CDibImage> Reduce(const FrameQuantizeSettings& settings, int colorCount, DWORD background,
                                      CPaletteData* palette, bool remember = true) const;
    void SetPalImage(std::unique_ptr<CDibImage> image) { m_pal = std::move(image); }
    // Lets go of the palette and search kept for a reduction at another dither strength.
    void ForgetPaletteMemo() { m_paletteMemo = FramePaletteMemo(); }

private:
    void Changed();

    // The pixels a reduction reads: the cache's own image, else the borrowed one.
    const CArgbImage* Source() const { return m_argb ? m_argb.get() : m_borrowed; }

    std::unique_ptr<CArgbImage> m_argb;
    const CArgbImage* m_borrowed = nullptr;  // not owned
    std::unique_ptr<CDibImage> m_pal;
    CFrameInfo m_info;
    CPaletteData* m_palette = nullptr;  // not owned
    std::uint64_t m_serial = 0;
    // The frame's own palette as the last reduction cut it: a reduction at another dither
    // strength reuses it. Only the thread that reduces this frame touches it.
    mutable FramePaletteMemo m_paletteMemo;
};

// The frame list's palette mode and style and the project's dither degree, as the reduction
// reads them.
FrameQuantizeSettings CurrentQuantizeSettings();

// Reduces one frame with the frame list's palette mode and style and the project's dither
// degree; see QuantizeFramePixels.
std::unique_ptr<CDibImage> QuantizeFrame(const CFrameInfo& info, const DWORD* pixels, LONG width,
                                         LONG height, int colorCount, DWORD background,
                                         CPaletteData* palette);
