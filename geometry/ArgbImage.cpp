/*
 * Owns a rectangle of 32-bit pixels and copies, clips, composes, masks, compares and stores it.
 * Operations that match two images by position meet in the coordinate space of their rects:
 * Overlap finds the common area and PixelAt turns a coordinate into an address, while the rest
 * walk the buffer by index. Composition goes through BlendWithTable, be it for one pixel, a whole
 * image or a scaled copy. Create, Assign and the loading half of Serialize obtain the new buffer
 * before giving up the old one, so a failed allocation leaves the image whole. A rect may have an
 * area while pixels is null, and the drawing methods then do nothing.
 */
#include "geometry/ArgbImage.h"

#include "geometry/ArchiveBlocks.h"
#include "geometry/MaskImage.h"
#include "geometry/PixelRows.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Works in 64 bits because right - left can exceed 32 bits. The sign test comes before the
// product, since two negative sides would otherwise multiply to a positive area.
std::size_t AreaOf(const RECT& r)
{
    const long long w = static_cast<long long>(r.right) - r.left;
    const long long h = static_cast<long long>(r.bottom) - r.top;
    if (w <= 0 || h <= 0) return 0;
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// The overlap of two rects; false when they do not overlap.
bool Overlap(const RECT& a, const RECT& b, RECT& out)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    // Right and bottom are exclusive, so rects that merely touch do not overlap. out has been
    // written even when the answer is false.
    return out.left < out.right && out.top < out.bottom;
}

// Takes rect coordinates and checks nothing: x and y must lie inside img.rect and the image must
// have a buffer.
DWORD* PixelAt(const CArgbImage& img, LONG x, LONG y)
{
    return img.pixels + static_cast<std::size_t>(y - img.rect.top) * img.Width() + (x - img.rect.left);
}

} // namespace

namespace {

// Reciprocals ceil(2^24 / ra): (sa x 256 x recip) >> 24 is exactly (sa x 256) / ra for every
// numerator below 2^16 and divisor up to 256, so composition needs no division per pixel.
struct BlendTable {
    std::uint32_t recip[256];
    BlendTable()
    {
        // Entry 0 only avoids a division by zero. BlendWithTable looks up ra when both alphas are
        // at least 1, and ra is then at least 3.
        recip[0] = 0;
        // For d = 128 the entry is 131072; with sa = 64 the product 16384 * 131072 >> 24 gives
        // 128, the same as 16384 / 128.
        for (std::uint32_t d = 1; d < 256; ++d) recip[d] = ((1u << 24) + d - 1) / d;
    }
};

const BlendTable& GetBlendTable()
{
    // Built on the first call, so static objects elsewhere may blend before main runs. The
    // in-place loops fetch the reference once and not per pixel.
    static const BlendTable table;
    return table;
}

// Mixes straight, not premultiplied, channels: k is the share of s in 256ths and ra the resulting
// alpha. With both alphas 128, ra = 255 - (127 * 127 >> 8) = 192 and k = 32768 / 192 = 170. In
// this branch ra is at least sa + 1, so k stays below 256 and each channel lands between its two
// inputs.
inline DWORD BlendWithTable(DWORD s, DWORD d, const BlendTable& table)
{
    const DWORD sa = s >> 24;
    if (sa == 0) return d;
    const DWORD da = d >> 24;
    if (sa == 255 || da == 0) return s;
    DWORD ra = 255;
    int k = static_cast<int>(sa);
    if (da != 255) {
        ra = 255 - (((255 - da) * (255 - sa)) >> 8);
        k = static_cast<int>((static_cast<std::uint64_t>(sa << 8) * table.recip[ra]) >> 24);
    }
    const int db = static_cast<int>(d & 0xFF), dg = static_cast<int>((d >> 8) & 0xFF),
              dr = static_cast<int>((d >> 16) & 0xFF);
    // The difference may be negative and the shift rounds down, so a mix can come out one lower
    // than the exact value: from 1 towards 0 at k = 128 gives 1 + (-128 >> 8) = 0.
    const int b = db + (((static_cast<int>(s & 0xFF) - db) * k) >> 8);
    const int g = dg + (((static_cast<int>((s >> 8) & 0xFF) - dg) * k) >> 8);
    const int r = dr + (((static_cast<int>((s >> 16) & 0xFF) - dr) * k) >> 8);
    return ra << 24 | static_cast<DWORD>(r & 0xFF) << 16 | static_cast<DWORD>(g & 0xFF) << 8 |
           static_cast<DWORD>(b & 0xFF);
}

} // namespace

DWORD BlendPixelOver(DWORD s, DWORD d)
{
    return BlendWithTable(s, d, GetBlendTable());
}

// The in-class defaults have already set pixels to null, so the delete[] in Assign has nothing to
// free.
CArgbImage::CArgbImage(const CArgbImage& other)
{
    Assign(other);
}

CArgbImage& CArgbImage::operator=(const CArgbImage& other)
{
    if (this != &other) Assign(other);
    return *this;
}

CArgbImage::CArgbImage(CArgbImage&& other) noexcept : rect(other.rect), pixels(std::exchange(other.pixels, nullptr))
{
    // Together with the null pointer this leaves the source a valid empty image whose destructor
    // frees nothing.
    other.rect = RECT{};
}

CArgbImage& CArgbImage::operator=(CArgbImage&& other) noexcept
{
    if (this != &other) {
        delete[] pixels;
        rect = std::exchange(other.rect, RECT{});
        pixels = std::exchange(other.pixels, nullptr);
    }
    return *this;
}

CArgbImage::~CArgbImage()
{
    delete[] pixels;
}

std::size_t CArgbImage::PixelCount() const
{
    return AreaOf(rect);
}

void CArgbImage::Reset()
{
    rect = RECT{};
    pixels = nullptr;
}

// The new buffer is allocated before the old one is freed, so a throwing new changes nothing. An
// empty or inverted r is still stored as the rect, with null pixels.
void CArgbImage::Create(const RECT& r)
{
    const std::size_t n = AreaOf(r);
    DWORD* p = n ? new DWORD[n] : nullptr;
    delete[] pixels;
    pixels = p;
    rect = r;
}

// A source without a buffer passes on its rect and null pixels.
void CArgbImage::Assign(const CArgbImage& src)
{
    if (this == &src) return;
    const std::size_t n = src.pixels ? src.PixelCount() : 0;
    DWORD* p = n ? new DWORD[n] : nullptr;
    if (n) std::memcpy(p, src.pixels, n * sizeof(DWORD));
    delete[] pixels;
    pixels = p;
    rect = src.rect;
}

// Keeps rect, so the image still has a size but no pixels; WritePixels stores such an image as
// zeros.
void CArgbImage::Free()
{
    delete[] pixels;
    pixels = nullptr;
}

void CArgbImage::Fill(DWORD colour)
{
    if (pixels) FillDWords(pixels, colour, PixelCount());
}

void CArgbImage::SwapRedBlue()
{
    if (!pixels) return;
    const std::size_t n = PixelCount();
    for (std::size_t i = 0; i < n; ++i) {
        const DWORD p = pixels[i];
        // Alpha and green stay in place while the outer colour bytes trade: 0xFF112233 becomes
        // 0xFF332211.
        pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

// Only sizes are compared, not positions. Images of equal size without any pixels to hold are
// equal, and a missing buffer matches only another missing buffer.
bool CArgbImage::EqualsBuffer(const CArgbImage& other) const
{
    if (Width() != other.Width() || Height() != other.Height()) return false;
    const std::size_t n = PixelCount();
    if (n == 0) return true;
    if (!pixels || !other.pixels) return pixels == other.pixels;
    return std::memcmp(pixels, other.pixels, n * sizeof(DWORD)) == 0;
}

void CArgbImage::CreateClipped(const CArgbImage& src, const RECT& r)
{
    RECT clip;
    if (!src.pixels || !Overlap(src.rect, r, clip)) {
        Free();
        rect = RECT{};
        return;
    }
    // Filled aside and moved in last, so src may be this same image.
    CArgbImage out;
    out.Create(clip);
    const int w = clip.right - clip.left;
    for (LONG y = clip.top; y < clip.bottom; ++y)
        std::memcpy(PixelAt(out, clip.left, y), PixelAt(src, clip.left, y), w * sizeof(DWORD));
    *this = std::move(out);
}

// Uses memmove because an image may be copied onto itself, where both rows are the same memory.
void CArgbImage::CopyOverlap(const CArgbImage& src)
{
    RECT o;
    if (!pixels || !src.pixels || !Overlap(rect, src.rect, o)) return;
    const int w = o.right - o.left;
    for (LONG y = o.top; y < o.bottom; ++y)
        std::memmove(PixelAt(*this, o.left, y), PixelAt(src, o.left, y), w * sizeof(DWORD));
}

void CArgbImage::DrawOver(const CArgbImage& src)
{
    RECT o;
    if (!pixels || !src.pixels || !Overlap(rect, src.rect, o)) return;
    const int w = o.right - o.left;
    const BlendTable& table = GetBlendTable();
    for (LONG y = o.top; y < o.bottom; ++y) {
        DWORD* d = PixelAt(*this, o.left, y);
        const DWORD* s = PixelAt(src, o.left, y);
        for (int i = 0; i < w; ++i) d[i] = BlendWithTable(s[i], d[i], table);
    }
}

// With an opaque colour each pixel comes out opaque, since BlendWithTable returns either the
// colour, an opaque source or a mix with ra = 255.
void CArgbImage::FlattenOnto(DWORD colour)
{
    if (!pixels) return;
    const std::size_t n = PixelCount();
    const BlendTable& table = GetBlendTable();
    for (std::size_t i = 0; i < n; ++i) pixels[i] = BlendWithTable(pixels[i], colour, table);
}

// dst must already have its size and buffer, which decide the scale; without a buffer nothing
// happens.
void CArgbImage::ScaleInto(CArgbImage& dst, std::optional<DWORD> colour) const
{
    ScaleArgbNearest(pixels, SIZE{Width(), Height()}, dst.pixels, SIZE{dst.Width(), dst.Height()}, colour);
}

void ScaleArgbNearest(const DWORD* src, SIZE srcSize, DWORD* dst, SIZE dstSize, std::optional<DWORD> colour)
{
    const int sw = srcSize.cx, sh = srcSize.cy, dw = dstSize.cx, dh = dstSize.cy;
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    std::vector<int> columns(dw);
    // Rounding down keeps the index below sw: 3 source columns onto 6 give 0, 0, 1, 1, 2, 2. The
    // column table is computed once and reused for each row.
    for (int i = 0; i < dw; ++i) columns[i] = static_cast<int>(static_cast<long long>(i) * sw / dw);
    for (int j = 0; j < dh; ++j) {
        const DWORD* s = src + static_cast<std::size_t>(static_cast<long long>(j) * sh / dh) * sw;
        DWORD* d = dst + static_cast<std::size_t>(j) * dw;
        if (colour)
            for (int i = 0; i < dw; ++i) d[i] = BlendPixelOver(s[columns[i]], *colour);
        else
            for (int i = 0; i < dw; ++i) d[i] = s[columns[i]];
    }
}

void CArgbImage::ApplyMask(const CMaskImage& mask, int dx, int dy)
{
    const int w = Width(), h = Height();
    if (!pixels || !mask.bits || dx < 0 || dy < 0) return;
    if (static_cast<long long>(dx) + mask.width > w || static_cast<long long>(dy) + mask.height > h) return;
    for (int i = 0; i < mask.height; ++i) {
        const BYTE* m = mask.bits + static_cast<std::size_t>(i) * mask.width;
        DWORD* p = pixels + static_cast<std::size_t>(dy + i) * w + dx;
        for (int j = 0; j < mask.width; ++j) {
            const DWORD mv = m[j];
            const DWORD a = p[j] >> 24;
            DWORD na;
            // The extreme values are handled apart because a * mv >> 8 falls short of them: 255 *
            // 128 >> 8 would be 127, while the mask value 128 is wanted. Between them, alpha 128
            // under mask 128 gives 64.
            if (mv == 0) na = 0;
            else if (mv == 255 || a == 0) na = a;
            else if (a == 255) na = mv;
            else na = (a * mv) >> 8;
            p[j] = (p[j] & 0x00FFFFFFu) | (na << 24);
        }
    }
    // Clear the margins the mask does not cover.
    const auto clearAlpha = [&](int x0, int x1, int y0, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, w);
        y1 = std::min(y1, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[static_cast<std::size_t>(y) * w + x] &= 0x00FFFFFFu;
    };
    // dx and dy stand for the margin on both sides, so the mask is taken to be centred: width 10
    // with a mask of 6 and dx = 2 clears columns 0-1 and 8-9.
    clearAlpha(0, w, 0, dy);
    clearAlpha(0, w, h - dy, h);
    clearAlpha(0, dx, 0, h);
    clearAlpha(w - dx, w, 0, h);
}

void CArgbImage::SetAlphaFromMask(const CMaskImage& mask, int stride)
{
    const int w = Width(), h = Height();
    if (!pixels || w <= 0 || h <= 0) return;
    // A stride shorter than a row would make rows overlap; treat it as the row length.
    if (stride < w) stride = w;
    // Alpha is cleared before the mask is looked at, so a mask without bits leaves the whole image
    // transparent. Pixels between the row's width and the stride are not touched, and the buffer
    // must be large enough for the stride.
    for (int y = 0; y < h; ++y) {
        DWORD* row = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x) row[x] &= 0x00FFFFFFu;
    }
    if (!mask.bits) return;
    // The mask's own x and y place it in rect coordinates, so it may cover just a part of the
    // image.
    const RECT mr{mask.x, mask.y, mask.x + mask.width, mask.y + mask.height};
    RECT o;
    if (!Overlap(rect, mr, o)) return;
    for (LONG y = o.top; y < o.bottom; ++y) {
        DWORD* row = pixels + static_cast<std::size_t>(y - rect.top) * stride;
        const BYTE* m = mask.bits + static_cast<std::size_t>(y - mask.y) * mask.width;
        for (LONG x = o.left; x < o.right; ++x)
            row[x - rect.left] = (row[x - rect.left] & 0x00FFFFFFu) | (static_cast<DWORD>(m[x - mask.x]) << 24);
    }
}

RECT CArgbImage::GetChangedRect(const CArgbImage& previous) const
{
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return RECT{};
    // Without two comparable buffers everything counts as changed.
    if (!pixels || !previous.pixels || previous.Width() != w || previous.Height() != h) return RECT{0, 0, w, h};

    // One pass, reading memory in order: top and bottom are the first and one past the last
    // differing row, left and last the first and the last differing column of any row (rows
    // without differences have none, so this is the same as looking only within top..bottom).
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(DWORD);
    int top = h, bottom = h;
    int left = w;
    int last = -1;
    for (int y = 0; y < h; ++y) {
        const DWORD* a = pixels + static_cast<std::size_t>(y) * w;
        const DWORD* b = previous.pixels + static_cast<std::size_t>(y) * w;
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top == h) top = y;
        bottom = y + 1;
        // Only columns outside the span found so far can widen it, so later rows stop at left here
        // and at last below.
        for (int x = 0; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        for (int x = w - 1; x > last; --x)
            if (a[x] != b[x]) {
                last = x;
                break;
            }
    }
    if (left == w) left = w - 1;
    // right is exclusive, so left 5 and last 7 give 8. A single differing column gives right ==
    // left and relies on the enlargement below: column 5 in row 3 becomes {4, 2, 6, 5}.
    const int right = last > left ? last + 1 : left;
    RECT r{left, top, right, bottom};
    // Equal images also come here, with top == h: at 10 x 10 the result is {8, 9, 10, 10} after
    // clamping, a small rectangle and not an empty one.
    if (left == right || top == h) {
        r.left -= 1;
        r.top -= 1;
        r.right += 1;
        r.bottom += 1;
    }
    // The enlargement must not leave the image: the rectangle becomes a GIF frame rectangle.
    r.left = std::clamp<LONG>(r.left, 0, w);
    r.top = std::clamp<LONG>(r.top, 0, h);
    r.right = std::clamp<LONG>(r.right, 0, w);
    r.bottom = std::clamp<LONG>(r.bottom, 0, h);
    return r;
}

// The old pixels keep their coordinates, so CopyOverlap puts them inside the new margin: {0, 0,
// 10, 10} with dx 2 and dy 1 becomes {-2, -1, 12, 11}. The fill is needed because Create leaves
// its buffer uninitialised.
void CArgbImage::Expand(int dx, int dy)
{
    const RECT grown{rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
    CArgbImage out;
    out.Create(grown);
    out.Fill(0);
    out.CopyOverlap(*this);
    *this = std::move(out);
}

void CArgbImage::WritePixels(CArchive& ar) const
{
    const std::size_t n = PixelCount();
    if (!pixels) {
        // Keeps the record as long as its rectangle promises, so a reader finds the following data
        // in the right place.
        WriteArchiveZeros(ar, static_cast<std::uint64_t>(n) * 4);
    } else if constexpr (std::endian::native == std::endian::little) {
        WriteArchiveBlock(ar, pixels, static_cast<std::uint64_t>(n) * 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) ar << static_cast<std::uint32_t>(pixels[i]);
    }
}

// Does not allocate: unless the rect is empty, pixels must already hold PixelCount() entries, as
// after Create.
void CArgbImage::ReadPixels(CArchive& ar)
{
    const std::uint64_t n = PixelCount();
    ar.EnsureAvailable(n * 4);
    if (!n) return;
    ReadArchiveBlock(ar, pixels, n * 4);
    if constexpr (std::endian::native == std::endian::big)
        for (std::uint64_t i = 0; i < n; ++i) {
            // The block was read as raw little-endian bytes, so each value is reversed in place:
            // 0x11223344 becomes 0x44332211.
            const DWORD v = pixels[i];
            pixels[i] = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
        }
}

void CArgbImage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(rect.left) << static_cast<std::int32_t>(rect.top)
           << static_cast<std::int32_t>(rect.right) << static_cast<std::int32_t>(rect.bottom);
        WritePixels(ar);
        return;
    }
    std::int32_t l, t, r, b;
    ar >> l >> t >> r >> b;
    // The sides are 64-bit because r - l can overflow 32. The limit of INT32_MAX fits the int that
    // Width returns and keeps w * h * 4 just below 2^64, so the check that follows cannot wrap.
    const long long w = static_cast<long long>(r) - l, h = static_cast<long long>(b) - t;
    if (w < 0 || h < 0 || w > INT32_MAX || h > INT32_MAX)
        throw CArchiveException(CArchiveException::badIndex, "bad image size");
    // Checked before the pixels are allocated: a damaged size allocates nothing.
    ar.EnsureAvailable(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4);
    CArgbImage loaded;
    loaded.Create(RECT{l, t, r, b});
    loaded.ReadPixels(ar);
    *this = std::move(loaded);
}
