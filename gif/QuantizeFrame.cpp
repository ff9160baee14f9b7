#include "gif/QuantizeFrame.h"

#include "gif/ColorBoxList.h"
#include "gif/PalettedImage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Working memory that a thread keeps from frame to frame: fresh pages for every frame cost page
// faults that showed plainly in the reduction's profile.
struct QuantizeScratch {
    std::vector<DWORD> sort;
    std::vector<ColorCount> colors;
};
thread_local QuantizeScratch t_scratch;

// How many frames keep a search with their palette memo at once. A search of a busy frame's
// palette holds about half a megabyte whatever the frame's size; past this many, frames use the
// search of the thread that reduces them.
constexpr int kKeptSearches = 64;
std::atomic<int> g_keptSearches{0};

std::unique_ptr<CNearestColor, FramePaletteMemo::SearchDeleter> NewKeptSearch()
{
    if (g_keptSearches.fetch_add(1) >= kKeptSearches) {
        g_keptSearches.fetch_sub(1);
        return nullptr;
    }
    return std::unique_ptr<CNearestColor, FramePaletteMemo::SearchDeleter>(new CNearestColor);
}

}  // namespace

void FramePaletteMemo::SearchDeleter::operator()(CNearestColor* search) const
{
    delete search;
    g_keptSearches.fetch_sub(1);
}

void ReleaseQuantizeScratch()
{
    t_scratch = QuantizeScratch();
    ReleaseDitherScratch();
}

int BitsForColorCount(int count)
{
    if (count > 16) return 8;
    if (count < 3) return 1;
    return 4;
}

int NearestPaletteEntry(const DWORD* entries, int count, DWORD color)
{
    const int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    int best = 0x7FFFFFFF;
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const DWORD e = entries[i];
        const int d = std::abs(static_cast<int>((e >> 16) & 0xFF) - r) +
                      std::abs(static_cast<int>((e >> 8) & 0xFF) - g) + std::abs(static_cast<int>(e & 0xFF) - b);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

std::unique_ptr<CDibImage> QuantizeFramePixels(const FrameQuantizeInfo& info,
                                               const FrameQuantizeSettings& settings,
                                               const DWORD* pixels, LONG width, LONG height,
                                               int colorCount, DWORD background,
                                               CPaletteData* palette, FramePaletteMemo* memo)
{
    width = std::max<LONG>(width, 0);
    height = std::max<LONG>(height, 0);
    if (!pixels) width = height = 0;

    // Crop to the frame's rectangle; an empty rectangle or one outside the picture keeps all.
    LONG left = 0, top = 0, cw = width, ch = height;
    const RECT& fr = info.frameRect;
    if (fr.left != fr.right && fr.top != fr.bottom) {
        const LONG l = std::max<LONG>(std::min(fr.left, fr.right), 0);
        const LONG t = std::max<LONG>(std::min(fr.top, fr.bottom), 0);
        const LONG r = std::min<LONG>(std::max(fr.left, fr.right), width);
        const LONG b = std::min<LONG>(std::max(fr.top, fr.bottom), height);
        if (l < r && t < b) {
            left = l;
            top = t;
            cw = r - l;
            ch = b - t;
        }
    }
    // Nothing below writes to the pixels: the frame's rectangle is read where it lies, a row at
    // a time, never copied out.
    const DWORD* cropped = pixels ? pixels + static_cast<std::size_t>(top) * width + left : nullptr;
    const std::size_t croppedCount = static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch);

    // The working table is zero-filled, so entries past the palette's count are black.
    DWORD table[256] = {};
    int count = 0;
    // A frame's own palette is searched with the search kept beside it; a shared palette with
    // the thread's, which keeps it from frame to frame.
    CNearestColor* search = nullptr;
    if (settings.userPalette || !settings.perFramePalettes) {
        if (palette) palette->GetColors(table, count);
    } else {
        const RECT& r = info.frameRect;
        const bool remembered = memo && memo->valid && memo->pixels == pixels && memo->width == width &&
                                memo->height == height && memo->frameRect.left == r.left && memo->frameRect.top == r.top &&
                                memo->frameRect.right == r.right && memo->frameRect.bottom == r.bottom &&
                                memo->colorCount == colorCount && memo->transparent == info.transparent &&
                                memo->background == background;
        if (remembered) {
            count = memo->count;
            std::copy(memo->table, memo->table + 256, table);
        } else {
            CColorBoxList boxes(std::clamp(colorCount, 2, 256));
            if (static_cast<std::uint64_t>(cw) * static_cast<std::uint64_t>(ch) <= 0x7FFFFFFF) {
                std::vector<PixelSpan> rows;
                if (cw == width) {
                    rows.push_back(PixelSpan{cropped, croppedCount});
                } else {
                    rows.reserve(static_cast<std::size_t>(ch));
                    for (LONG y = 0; y < ch; ++y)
                        rows.push_back(PixelSpan{cropped + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(cw)});
                }
                CountColors(rows, t_scratch.colors, t_scratch.sort);
                boxes.Build(std::move(t_scratch.colors), std::move(rows));
            }
            count = boxes.GetPalette(table);
            t_scratch.colors = boxes.TakeColors();
            if (info.transparent && count > 0) {
                const int near = NearestPaletteEntry(table, count, background);
                if ((table[near] & 0x00FFFFFF) != (background & 0x00FFFFFF))
                    table[near] = background & 0x00FFFFFF;
            }
            if (memo) {
                memo->valid = true;
                memo->pixels = pixels;
                memo->width = width;
                memo->height = height;
                memo->frameRect = r;
                memo->colorCount = colorCount;
                memo->transparent = info.transparent;
                memo->background = background;
                memo->count = count;
                std::copy(table, table + 256, memo->table);
            }
        }
        if (palette) palette->SetColors(table, count);
        if (memo && !memo->search) memo->search = NewKeptSearch();
        if (memo) search = memo->search.get();
    }
    count = std::clamp(count, 2, 256);

    // The depth follows the final count, so a user palette never holds more entries than the
    // image can index.
    const int bits = BitsForColorCount(count);
    auto image = CreatePalettedImage(cropped, cw, ch, bits, count, table, settings.ditherDegree * 0.01f,
                                     search, width);
    image->SetTransIndex(info.transparent ? NearestPaletteEntry(table, count, background) : -1);
    image->SetFrameDelay(info.delay);
    image->SetDisposal(info.disposal);
    image->SetOffset(left, top);
    return image;
}
