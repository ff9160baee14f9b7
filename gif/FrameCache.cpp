/*
 * Turns a frame's 32-bit pixels into its paletted image by gathering frame fields and settings for
 * QuantizeFramePixels. CreatePalImage reads the current scene settings and stores the result,
 * while Reduce is given its settings and leaves the stored image alone, handing over at most the
 * memo for reuse. SetInfo, SetArgbImage and Release go through Changed, which takes a new serial
 * and invalidates that memo.
 */
#include "gif/FrameCache.h"

#include <algorithm>
#include <atomic>

#include "gif/QuantizeFrame.h"
#include "model/FrameList.h"
#include "model/Scene.h"

namespace {

// One counter serves all caches; the atomic increment gives each caller a different number, even
// across threads.
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

CFrameCache::CFrameCache() : m_serial(g_nextSerial++) {}

void CFrameCache::Changed()
{
    m_serial = g_nextSerial++;
    // The memo was made from the old pixels and info, so the next reduction must not reuse it.
    m_paletteMemo.valid = false;
}

void CFrameCache::Release()
{
    m_pal.reset();
    m_argb.reset();
    m_borrowed = nullptr;
    Changed();
}

void CFrameCache::CreatePalImage(int colorCount, DWORD background, int blank)
{
    // Frees the old paletted image first, so that it and its replacement are not held together.
    m_pal.reset();
    const CArgbImage* source = Source();
    const LONG w = source ? source->Width() : 0;
    const LONG h = source ? source->Height() : 0;
    if (blank) {
        // A placeholder that the frame list replaces on the next request; it never reaches a
        // file, since a cancelled reduction aborts the export.
        auto image = std::make_unique<CDibImage>();
        image->Create(std::max<LONG>(w, 0), std::max<LONG>(h, 0), BitsForColorCount(colorCount), 0, 2);
        m_pal = std::move(image);
        return;
    }
    m_pal = Reduce(CurrentQuantizeSettings(), colorCount, background, m_palette);
}

std::unique_ptr<CDibImage> CFrameCache::Reduce(const FrameQuantizeSettings& settings, int colorCount, DWORD background,
                                               CPaletteData* palette, bool remember) const
{
    FrameQuantizeInfo frame;
    frame.transparent = m_info.transparent != 0;
    frame.delay = static_cast<DWORD>(m_info.delay);
    frame.disposal = m_info.disposal;
    frame.frameRect = m_info.rect;
    const CArgbImage* source = Source();
    const LONG w = source ? source->Width() : 0;
    const LONG h = source ? source->Height() : 0;
    // With neither an own nor a borrowed image, this passes null pixels and a 0 by 0 size.
    return QuantizeFramePixels(frame, settings, source ? source->pixels : nullptr, w, h, colorCount, background, palette,
                               remember ? &m_paletteMemo : nullptr);
}

FrameQuantizeSettings CurrentQuantizeSettings()
{
    CScene& scene = GetScene();
    const CFrameList* list = scene.GetFrameList();
    FrameQuantizeSettings settings;
    // Without a frame list, the settings are per-frame palettes and no user palette.
    settings.perFramePalettes = list ? list->paletteMode == 1 : true;
    settings.userPalette = list && list->paletteStyle == 1;
    settings.ditherDegree = scene.GetProjectSet().ditherDegree;
    return settings;
}

std::unique_ptr<CDibImage> QuantizeFrame(const CFrameInfo& info, const DWORD* pixels, LONG width,
                                         LONG height, int colorCount, DWORD background,
                                         CPaletteData* palette)
{
    FrameQuantizeInfo frame;
    frame.transparent = info.transparent != 0;
    frame.delay = static_cast<DWORD>(info.delay);
    frame.disposal = info.disposal;
    frame.frameRect = info.rect;
    // Unlike Reduce, this passes no memo.
    return QuantizeFramePixels(frame, CurrentQuantizeSettings(), pixels, width, height, colorCount, background, palette);
}
