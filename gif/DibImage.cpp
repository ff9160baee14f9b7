/*
 * Keeps a picture of 1, 4, 8 or 24 bits per pixel in one block of header, palette and rows, with
 * optional selection and alpha planes beside it. Create sets up the block and the header fields
 * that the accessors rely on; without a block they do nothing or return a default. Header values
 * live both in m_head and as bytes in the block, so a change has to reach both. Buffers have one
 * owner: Ghost only borrows them and sets m_viewOwner, which keeps FreeBuffers from releasing
 * them, while Transfer and HandOverPixels pass them on.
 */
#include "gif/DibImage.h"

#include "gif/PixelBlockCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Built by the compiler, so the dithering's hot loop never waits for it and no thread races to
// fill it.
constexpr std::array<int, 256 * 256> MakeSquareTable()
{
    std::array<int, 256 * 256> t{};
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) t[a * 256 + b] = (a - b) * (a - b);
    return t;
}
constexpr std::array<int, 256 * 256> kSquare = MakeSquareTable();

// For a packed colour these give blue, green, red and the fourth byte, in that order.
constexpr BYTE B0(DWORD c) { return static_cast<BYTE>(c); }
constexpr BYTE B1(DWORD c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE B2(DWORD c) { return static_cast<BYTE>(c >> 16); }
constexpr BYTE B3(DWORD c) { return static_cast<BYTE>(c >> 24); }

// Works byte by byte, so the stored form is little-endian on any host and p needs no alignment.
DWORD LoadWord(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

void StoreWord(BYTE* p, DWORD v)
{
    p[0] = B0(v);
    p[1] = B1(v);
    p[2] = B2(v);
    p[3] = B3(v);
}

void StoreShort(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Rounds up to a depth the rest of the class handles: 2 becomes 4, while 16 and 32 both become 24.
int NormaliseBits(int bits)
{
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    return 24;
}

int PopCount(DWORD v)
{
    int n = 0;
    // v & (v - 1) clears the lowest set bit, so the loop runs once per set bit: 0xF800 takes 5
    // rounds.
    for (; v; v &= v - 1) ++n;
    return n;
}

constexpr std::size_t kCacheMinSlots = 32;
constexpr std::size_t kCacheMaxSlots = 1 << 16;

}  // namespace

// Arguments are cut to their low 8 bits to stay inside the table, so 256 counts as 0. For 10 and
// 13 the entry is 10 * 256 + 13 = 2573, which holds 9.
int SquaredDifference(int a, int b)
{
    return kSquare[static_cast<std::size_t>((a & 0xFF) * 256 + (b & 0xFF))];
}

CDibImage::CDibImage() = default;

CDibImage::CDibImage(DWORD type)
{
    m_info.type = type;
}

CDibImage::CDibImage(LONG width, LONG height, int bits, DWORD type)
{
    // The result is dropped here, so a failure shows only as an image without a block.
    Create(width, height, bits, type, 0);
}

CDibImage::CDibImage(const CDibImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    m_info.type = source.m_info.type;
    Copy(source, copyPixels, copySelection, copyAlpha);
}

CDibImage::~CDibImage()
{
    FreeBuffers();
}

CDibImage& CDibImage::operator=(const CDibImage& source)
{
    if (this != &source) Copy(source, true, true, true);
    return *this;
}

// A view just forgets its pointers. An owner returns the block to the cache it came from and
// deletes the two planes; m_pixels points into the block and is never released by itself. m_head
// and m_info are left for the caller to reset.
void CDibImage::FreeBuffers()
{
    if (!m_viewOwner) {
        GiveBackBlock(m_block);
        delete[] m_selection;
        delete[] m_alpha;
    }
    m_block = nullptr;
    m_pixels = nullptr;
    m_selection = nullptr;
    m_alpha = nullptr;
    m_viewOwner = nullptr;
}

// Writes m_head at the fixed offsets of a BITMAPINFOHEADER, independent of struct padding. m_block
// must be set already.
void CDibImage::WriteHeaderToBlock()
{
    BYTE* p = m_block;
    StoreWord(p + 0, m_head.size);
    StoreWord(p + 4, static_cast<DWORD>(m_head.width));
    StoreWord(p + 8, static_cast<DWORD>(m_head.height));
    StoreShort(p + 12, m_head.planes);
    StoreShort(p + 14, m_head.bitCount);
    StoreWord(p + 16, m_head.compression);
    StoreWord(p + 20, m_head.sizeImage);
    StoreWord(p + 24, static_cast<DWORD>(m_head.xPelsPerMeter));
    StoreWord(p + 28, static_cast<DWORD>(m_head.yPelsPerMeter));
    StoreWord(p + 32, m_head.clrUsed);
    StoreWord(p + 36, m_head.clrImportant);
}

BYTE* CDibImage::Create(LONG width, LONG height, int bits, DWORD type, int colorLimit)
{
    return CreateBlock(width, height, bits, type, colorLimit, true, nullptr);
}

// Only the header and palette are requested as zeroed, so the caller has to fill the rows. The
// colour limit of 0 lets searches use the whole palette.
BYTE* CDibImage::CreateForWriter(LONG width, LONG height, int bits, DWORD type, bool& rowsZero)
{
    return CreateBlock(width, height, bits, type, 0, false, &rowsZero);
}

// The old buffers go first, so after any failure the image is empty and its former picture is
// lost, planes included. The pointer returned is the start of the block, not of the rows.
BYTE* CDibImage::CreateBlock(LONG width, LONG height, int bits, DWORD type, int colorLimit, bool clearRows, bool* rowsZero)
{
    if (rowsZero) *rowsZero = false;
    FreeBuffers();
    m_head = Header{};
    m_info.effWidth = 0;
    m_info.type = type;
    if (width < 0 || height < 0) return nullptr;

    const int bpp = NormaliseBits(bits);
    const DWORD colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    // Rows are padded to whole 32-bit words. A width of 5 at 24 bits is 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes. The arithmetic is 64-bit so that large sizes reach the check below
    // instead of wrapping.
    const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(height);
    const std::uint64_t total = kHeaderSize + colours * 4 + imageBytes;
    // Leaves room for the header and the largest palette, 256 * 4 = 1024 bytes, so that the sum in
    // GetSize fits a DWORD.
    if (imageBytes > std::numeric_limits<DWORD>::max() - kHeaderSize - 1024) return nullptr;

    // Zeroed, so that rows a damaged stream never reaches read as index 0, not as garbage; a
    // writer's rows are its own to fill.
    const std::size_t heads = static_cast<std::size_t>(kHeaderSize + colours * 4);
    BYTE* block = TakeBlock(static_cast<std::size_t>(total), clearRows ? static_cast<std::size_t>(total) : heads, rowsZero);
    if (!block) return nullptr;

    m_colorLimit = colorLimit;
    m_head.width = width;
    m_head.height = height;
    m_head.bitCount = static_cast<WORD>(bpp);
    m_head.sizeImage = static_cast<DWORD>(imageBytes);
    // Dots per inch become pixels per metre, rounded: 96 * 39.37 gives 3779.53, stored as 3780.
    // The resolution is whatever m_info held before the call.
    m_head.xPelsPerMeter = static_cast<LONG>(std::floor(m_info.xDpi * 39.37007874015748 + 0.5));
    m_head.yPelsPerMeter = static_cast<LONG>(std::floor(m_info.yDpi * 39.37007874015748 + 0.5));
    // A count of 0 marks a 24-bit image; the other methods test this field to tell palette images
    // from true colour.
    m_head.clrUsed = colours;
    m_info.effWidth = static_cast<DWORD>(rowBytes);

    m_block = block;
    // A new selection starts as an inverted box that later unions grow from.
    m_info.selection = RECT{width, 0, 0, height};
    WriteHeaderToBlock();
    m_pixels = m_block + kHeaderSize + GetPaletteSize();
    return m_block;
}

// Makes an independent copy, even of a view. Without copyPixels the palette still comes along and
// the rows stay zero from Create; a plane is copied only if it is asked for and the source has
// one.
void CDibImage::Copy(const CDibImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    if (this == &source) return;
    Info info = source.m_info;
    FreeBuffers();
    // Set before Create, because Create computes the header's resolution from m_info.
    m_info = info;
    if (!source.m_block) {
        m_head = Header{};
        m_info.effWidth = 0;
        m_disposal = source.m_disposal;
        m_colorLimit = source.m_colorLimit;
        return;
    }
    if (!Create(source.m_head.width, source.m_head.height, source.m_head.bitCount, source.m_info.type,
                source.m_colorLimit))
        return;
    // Set a second time because Create has replaced the selection box with an empty one.
    m_info = info;
    m_disposal = source.m_disposal;
    // Both blocks have the same layout, since Create was given the source's size and depth, so one
    // copy covers header, palette and rows.
    if (copyPixels)
        std::memcpy(m_block, source.m_block, GetSize());
    else
        std::memcpy(m_block + kHeaderSize, source.m_block + kHeaderSize,
                    std::min<DWORD>(GetPaletteSize(), 256 * 4));
    // The planes hold one byte per pixel without row padding, so their rows are width bytes apart
    // and not effWidth.
    const std::size_t plane = static_cast<std::size_t>(m_head.width) * m_head.height;
    if (copySelection && source.m_selection) {
        m_selection = new BYTE[plane];
        std::memcpy(m_selection, source.m_selection, plane);
    }
    if (copyAlpha && source.m_alpha) {
        m_alpha = new BYTE[plane];
        std::memcpy(m_alpha, source.m_alpha, plane);
    }
}

void CDibImage::CopyInfo(const CDibImage& source)
{
    // Refused once a block exists: m_info holds effWidth, and a foreign value there would break
    // the addressing of the rows.
    if (!m_block) m_info = source.m_info;
}

// Moves the buffers together with the role of owner or view, then blanks the source so that its
// destructor releases nothing.
void CDibImage::Transfer(CDibImage& source)
{
    if (this == &source) return;
    FreeBuffers();
    m_head = source.m_head;
    m_info = source.m_info;
    m_block = source.m_block;
    m_pixels = source.m_pixels;
    m_selection = source.m_selection;
    m_alpha = source.m_alpha;
    m_viewOwner = source.m_viewOwner;
    source.m_head = Header{};
    source.m_info = Info{};
    source.m_block = nullptr;
    source.m_pixels = nullptr;
    source.m_selection = nullptr;
    source.m_alpha = nullptr;
    source.m_viewOwner = nullptr;
}

// Gives the block away without copying rows, and takes m_disposal and m_colorLimit along. This
// image keeps its m_info but has no pixels afterwards. Views made of it still point at the block,
// which now lives only as long as the target keeps it.
void CDibImage::HandOverPixels(CDibImage& target)
{
    if (&target == this) return;
    // A view's pixels belong to another image: the target gets them copied.
    if (m_viewOwner || !m_block) {
        target.Copy(*this);
        return;
    }
    // This also clears the target's m_viewOwner, which makes it the owner of the block it receives
    // next.
    target.FreeBuffers();
    target.m_head = m_head;
    target.m_info = m_info;
    target.m_block = m_block;
    target.m_pixels = m_pixels;
    target.m_selection = m_selection;
    target.m_alpha = m_alpha;
    target.m_disposal = m_disposal;
    target.m_colorLimit = m_colorLimit;
    m_head = Header{};
    m_block = nullptr;
    m_pixels = nullptr;
    m_selection = nullptr;
    m_alpha = nullptr;
}

// Borrows the source's buffers without copying, so pixel and palette changes on either side show
// in both. The header and info are copies taken now. The source must keep its buffers for as long
// as the view is used, as nothing tells the view when they are released.
void CDibImage::Ghost(const CDibImage* source)
{
    if (!source || source == this) return;
    FreeBuffers();
    m_head = source->m_head;
    m_info = source->m_info;
    m_block = source->m_block;
    m_pixels = source->m_pixels;
    m_selection = source->m_selection;
    m_alpha = source->m_alpha;
    m_viewOwner = source;
    m_colorLimit = source->m_colorLimit;
}

// Fills raw bytes, not indices: at 4 bits, 0x11 sets every pixel to index 1, and at 1 bit, 0xFF
// sets them all to 1.
void CDibImage::Clear(BYTE value)
{
    if (m_pixels) std::memset(m_pixels, value, m_head.sizeImage);
}

bool CDibImage::IsInside(LONG x, LONG y) const
{
    return x >= 0 && y >= 0 && x < m_head.width && y < m_head.height;
}

// A row outside the image gives the first row, not null, so the caller has to check its range.
// Rows are counted in memory order, with no flipping.
BYTE* CDibImage::GetBits(LONG row) const
{
    if (!m_pixels) return nullptr;
    if (row <= 0 || row >= m_head.height) return m_pixels;
    return m_pixels + static_cast<std::size_t>(row) * m_info.effWidth;
}

DWORD CDibImage::GetSize() const
{
    return m_head.size + GetPaletteSize() + m_head.sizeImage;
}

// Null for a 24-bit image as well as an empty one, which is how the palette setters come to ignore
// both.
BYTE* CDibImage::GetPalette() const
{
    if (!m_block || m_head.clrUsed == 0) return nullptr;
    return m_block + kHeaderSize;
}

// The index wraps to 8 bits before the range check: -1 becomes 255, the last entry of a 256-colour
// palette but null for 16 colours.
BYTE* CDibImage::PaletteEntry(int index) const
{
    BYTE* pal = GetPalette();
    const int i = index & 0xFF;
    if (!pal || static_cast<DWORD>(i) >= m_head.clrUsed) return nullptr;
    return pal + i * 4;
}

// Surplus entries are ignored, and a short list leaves the remaining palette as it was.
void CDibImage::SetPalette(const DWORD* entries, DWORD n)
{
    BYTE* pal = GetPalette();
    if (!pal || !entries) return;
    const DWORD count = std::min(n, m_head.clrUsed);
    for (DWORD i = 0; i < count; ++i) StoreWord(pal + i * 4, entries[i]);
}

void CDibImage::SetPalette(const BYTE* red, const BYTE* green, const BYTE* blue, DWORD n)
{
    BYTE* pal = GetPalette();
    if (!pal || !red) return;
    // A missing channel takes the one before it, so red alone gives a grey palette. Green has to
    // be settled first, as blue may fall back on it.
    if (!green) green = red;
    if (!blue) blue = green;
    const DWORD count = std::min(n, m_head.clrUsed);
    for (DWORD i = 0; i < count; ++i) {
        pal[i * 4 + 0] = blue[i];
        pal[i * 4 + 1] = green[i];
        pal[i * 4 + 2] = red[i];
        pal[i * 4 + 3] = 0;
    }
}

void CDibImage::SetPaletteRgbTriples(const BYTE* rgb, DWORD n)
{
    BYTE* pal = GetPalette();
    if (!pal || !rgb) return;
    const DWORD count = std::min(n, m_head.clrUsed);
    for (DWORD i = 0; i < count; ++i) {
        // Input triples run red, green, blue; palette entries are stored blue, green, red and a
        // zero byte.
        pal[i * 4 + 0] = rgb[i * 3 + 2];
        pal[i * 4 + 1] = rgb[i * 3 + 1];
        pal[i * 4 + 2] = rgb[i * 3 + 0];
        pal[i * 4 + 3] = 0;
    }
}

void CDibImage::SetPaletteColor(int index, BYTE r, BYTE g, BYTE b, BYTE alpha)
{
    if (BYTE* e = PaletteEntry(index)) {
        e[0] = b;
        e[1] = g;
        e[2] = r;
        e[3] = alpha;
    }
}

void CDibImage::SetPaletteColor(int index, DWORD packed)
{
    if (BYTE* e = PaletteEntry(index)) StoreWord(e, packed);
}

DWORD CDibImage::GetPaletteColor(int index) const
{
    const BYTE* e = PaletteEntry(index);
    return e ? LoadWord(e) : 0;
}

// On false the three outputs are left untouched.
bool CDibImage::GetPaletteRgb(int index, BYTE& r, BYTE& g, BYTE& b) const
{
    const BYTE* e = PaletteEntry(index);
    if (!e) return false;
    b = e[0];
    g = e[1];
    r = e[2];
    return true;
}

void CDibImage::SetGrayPalette()
{
    BYTE* pal = GetPalette();
    if (!pal || m_head.clrUsed < 2) return;
    // The ramp ends at 255 for each palette size: the step is 255 for 2 entries, 17 for 16 and 1
    // for 256. The check above keeps the divisor from being 0.
    const DWORD step = 255 / (m_head.clrUsed - 1);
    for (DWORD i = 0; i < m_head.clrUsed; ++i) {
        const BYTE v = static_cast<BYTE>(i * step);
        pal[i * 4 + 0] = pal[i * 4 + 1] = pal[i * 4 + 2] = v;
    }
}

// Asks for more than grey: each entry must equal its own index. The 16-entry ramp of
// SetGrayPalette fails at entry 1, which is 17.
bool CDibImage::IsGrayPalette() const
{
    const BYTE* pal = GetPalette();
    if (!pal) return false;
    for (DWORD i = 0; i < m_head.clrUsed; ++i)
        if (pal[i * 4] != i || pal[i * 4 + 1] != i || pal[i * 4 + 2] != i) return false;
    return true;
}

// Exchanges the two colours and renumbers the pixels to match, so the picture looks the same. Both
// entries must exist, otherwise nothing is changed.
void CDibImage::SwapIndex(BYTE a, BYTE b)
{
    BYTE* ea = PaletteEntry(a);
    BYTE* eb = PaletteEntry(b);
    if (!ea || !eb) return;
    for (int i = 0; i < 4; ++i) std::swap(ea[i], eb[i]);
    for (LONG y = 0; y < m_head.height; ++y)
        for (LONG x = 0; x < m_head.width; ++x) {
            const BYTE v = GetPixelIndex(x, y);
            if (v == a)
                SetPixelIndex(x, y, b);
            else if (v == b)
                SetPixelIndex(x, y, a);
        }
}

void CDibImage::SwapRedBlue(BYTE* buffer, DWORD length) const
{
    if (!buffer || m_head.clrUsed != 0) return;
    // At most one row is handled per call, and the loop stops before an incomplete triple at the
    // end.
    const DWORD n = std::min(length, m_info.effWidth);
    for (DWORD i = 0; i + 2 < n; i += 3) std::swap(buffer[i], buffer[i + 2]);
}

// A COLORREF has red in its low byte while packed colours have blue there: 0x000080FF becomes
// 0x00FF8000.
DWORD CDibImage::RgbToRgbQuad(COLORREF color)
{
    return static_cast<DWORD>(GetBValue(color)) | static_cast<DWORD>(GetGValue(color)) << 8 |
           static_cast<DWORD>(GetRValue(color)) << 16;
}

// Outside the image the answer is the transparent index, or 0 if there is none. The leftmost pixel
// sits in the highest bits: at 1 bit, x = 10 is in byte 1, shifted down by 5.
BYTE CDibImage::GetPixelIndex(LONG x, LONG y) const
{
    if (!m_pixels || m_head.clrUsed == 0) return 0;
    if (!IsInside(x, y)) return m_info.transIndex >= 0 ? static_cast<BYTE>(m_info.transIndex) : 0;
    const BYTE* row = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
    switch (m_head.bitCount) {
    case 8: return row[x];
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// Pixels outside are ignored. At the lower depths the index is cut to its low bits and the
// neighbours in the same byte are preserved.
void CDibImage::SetPixelIndex(LONG x, LONG y, BYTE index)
{
    if (!m_pixels || m_head.clrUsed == 0 || !IsInside(x, y)) return;
    BYTE* row = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
    switch (m_head.bitCount) {
    case 8: row[x] = index; break;
    case 4: {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F))
                    : static_cast<BYTE>((b & 0x0F) | (index & 0x0F) << 4);
        break;
    }
    default: {
        BYTE& b = row[x >> 3];
        const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        b = (index & 1) ? static_cast<BYTE>(b | mask) : static_cast<BYTE>(b & ~mask);
    }
    }
}

// Unpacks part of a row to one byte per pixel. Entries for columns outside the image are not
// written, unlike GetPixelIndex, which supplies a value there.
void CDibImage::GetRowIndices(LONG y, LONG x, LONG count, BYTE* indices) const
{
    if (!m_pixels || m_head.clrUsed == 0 || y < 0 || y >= m_head.height) return;
    // With x = -3, count = 10 and width 5 the range is 0 to 5, and entries 3 to 7 of indices are
    // filled.
    const LONG first = std::max<LONG>(x, 0), last = std::min<LONG>(x + count, m_head.width);
    const BYTE* row = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
    BYTE* out = indices + (first - x);
    switch (m_head.bitCount) {
    case 8:
        if (last > first) std::memcpy(out, row + first, static_cast<std::size_t>(last - first));
        break;
    case 4:
        for (LONG i = first; i < last; ++i) *out++ = (i & 1) ? (row[i >> 1] & 0x0F) : (row[i >> 1] >> 4);
        break;
    default:
        for (LONG i = first; i < last; ++i) *out++ = (row[i >> 3] >> (7 - (i & 7))) & 1;
    }
}

// The counterpart of GetRowIndices with the same clipping; indices[0] still belongs to column x
// even when that column is cut off.
void CDibImage::SetRowIndices(LONG y, LONG x, LONG count, const BYTE* indices)
{
    if (!m_pixels || m_head.clrUsed == 0 || y < 0 || y >= m_head.height) return;
    const LONG first = std::max<LONG>(x, 0), last = std::min<LONG>(x + count, m_head.width);
    BYTE* row = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
    const BYTE* in = indices + (first - x);
    switch (m_head.bitCount) {
    case 8:
        if (last > first) std::memcpy(row + first, in, static_cast<std::size_t>(last - first));
        break;
    case 4:
        for (LONG i = first; i < last; ++i) {
            // The byte is merged, not overwritten, because a range may start or end in the middle
            // of it.
            BYTE& b = row[i >> 1];
            const BYTE v = *in++ & 0x0F;
            b = (i & 1) ? static_cast<BYTE>((b & 0xF0) | v) : static_cast<BYTE>((b & 0x0F) | v << 4);
        }
        break;
    default:
        for (LONG i = first; i < last; ++i) {
            BYTE& b = row[i >> 3];
            const BYTE mask = static_cast<BYTE>(0x80 >> (i & 7));
            b = (*in++ & 1) ? static_cast<BYTE>(b | mask) : static_cast<BYTE>(b & ~mask);
        }
    }
}

DWORD CDibImage::SetPixelIndexGetColor(LONG x, LONG y, BYTE index)
{
    SetPixelIndex(x, y, index);
    return GetPaletteColor(index);
}

// Outside the image this gives the transparent colour. At 24 bits the top byte is the alpha
// plane's value, or 0 without a plane; for palette images it is the entry's fourth byte.
DWORD CDibImage::GetPixelColor(LONG x, LONG y) const
{
    if (!m_pixels || !IsInside(x, y)) {
        if (m_head.clrUsed && m_info.transIndex >= 0) return GetPaletteColor(m_info.transIndex);
        return m_info.transColor;
    }
    if (m_head.clrUsed) return GetPaletteColor(GetPixelIndex(x, y));
    const BYTE* p = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth + x * 3;
    const BYTE a = m_alpha ? m_alpha[static_cast<std::size_t>(y) * m_head.width + x] : 0;
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(a) << 24;
}

// In a palette image the pixel gets the nearest existing colour and setAlpha has no effect. At 24
// bits alpha is written only if the plane exists already.
void CDibImage::SetPixelColor(LONG x, LONG y, DWORD packed, bool setAlpha)
{
    if (!m_pixels || !IsInside(x, y)) return;
    if (m_head.clrUsed) {
        SetPixelIndex(x, y, GetNearestIndex(packed));
        return;
    }
    BYTE* p = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth + x * 3;
    p[0] = B0(packed);
    p[1] = B1(packed);
    p[2] = B2(packed);
    if (setAlpha && m_alpha) m_alpha[static_cast<std::size_t>(y) * m_head.width + x] = B3(packed);
}

void CDibImage::SetPixelColorRef(LONG x, LONG y, COLORREF color)
{
    SetPixelColor(x, y, RgbToRgbQuad(color), false);
}

// Searches the whole palette by the sum of channel differences, without regard to m_colorLimit. Of
// equally near entries the lowest index wins, and an exact match ends the search.
BYTE CDibImage::GetNearestIndex(DWORD packed) const
{
    const BYTE* pal = GetPalette();
    if (!pal) return 0;
    const int b = B0(packed), g = B1(packed), r = B2(packed);
    // Above the largest possible distance, 3 * 255 = 765, so the first entry is always taken.
    int best = 200000;
    int found = 0;
    for (DWORD i = 0; i < m_head.clrUsed; ++i) {
        const BYTE* e = pal + i * 4;
        const int d = std::abs(e[0] - b) + std::abs(e[1] - g) + std::abs(e[2] - r);
        if (d == 0) return static_cast<BYTE>(i);
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return static_cast<BYTE>(found);
}

void CDibImage::ResetColorCache(int buckets)
{
    // Answers never change, only how often they are recomputed; the table stays small enough
    // for the processor's caches however many colours a picture has.
    const std::size_t pixels = static_cast<std::size_t>(std::max<LONG>(m_head.width, 0)) *
                               static_cast<std::size_t>(std::max<LONG>(m_head.height, 0));
    std::size_t slots = kCacheMinSlots;
    // Doubles until the table covers twice the buckets and the pixel count, or reaches its limit:
    // 100 x 100 pixels with 17 buckets give 16384 slots.
    while (slots < std::max<std::size_t>(static_cast<std::size_t>(std::max(buckets, 1)) * 2, pixels) &&
           slots < kCacheMaxSlots)
        slots <<= 1;
    m_nearest.Reset(slots);
}

int CDibImage::GetSearchCount() const
{
    // A limit of 0 means the whole palette.
    const int n = m_colorLimit > 0 ? m_colorLimit : static_cast<int>(m_head.clrUsed);
    // A limit beyond the palette would read past it.
    return std::min(n, static_cast<int>(m_head.clrUsed));
}

BYTE CDibImage::GetNearestIndexCached(const DWORD* pixel)
{
    // Sets the table up on first use; 17 buckets ask for 34 slots, so even a tiny image gets 64.
    if (!m_nearest.IsReady()) ResetColorCache(17);
    return m_nearest.Find(*pixel, GetPalette(), GetSearchCount());
}

// Splits each pixel into 24-bit colour and an alpha plane. If only the plane cannot be allocated,
// the result is false but the new colour image remains.
bool CDibImage::CreateFromArgb(const DWORD* pixels, LONG width, LONG height)
{
    if (!pixels || !Create(width, height, 24, 0, 0)) return false;
    if (!AlphaCreate()) return false;
    for (LONG r = 0; r < height; ++r) {
        const DWORD* src = pixels + static_cast<std::size_t>(r) * width;
        // Rows are stored upside down relative to the input, colour and alpha alike: with height
        // 3, input row 0 goes to row 2.
        const LONG y = height - 1 - r;
        BYTE* dst = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
        BYTE* alpha = m_alpha + static_cast<std::size_t>(y) * width;
        for (LONG x = 0; x < width; ++x) {
            dst[x * 3 + 0] = B0(src[x]);
            dst[x * 3 + 1] = B1(src[x]);
            dst[x * 3 + 2] = B2(src[x]);
            alpha[x] = B3(src[x]);
        }
    }
    return true;
}

// An existing plane is kept with its contents, so calling this again is harmless; a new one starts
// at zero. Running out of memory gives false, not an exception.
bool CDibImage::AlphaCreate()
{
    if (!m_block) return false;
    if (!m_alpha) {
        m_alpha = new (std::nothrow) BYTE[static_cast<std::size_t>(m_head.width) * m_head.height]();
        if (!m_alpha) return false;
    }
    return true;
}

void CDibImage::AlphaDelete()
{
    // A view only drops its pointer, since the plane belongs to the owner.
    if (!m_viewOwner) delete[] m_alpha;
    m_alpha = nullptr;
}

bool CDibImage::SelectionCreate()
{
    if (!m_block) return false;
    if (!m_selection) {
        m_selection =
            new (std::nothrow) BYTE[static_cast<std::size_t>(m_head.width) * m_head.height]();
        if (!m_selection) return false;
    }
    return true;
}

void CDibImage::SelectionDelete()
{
    if (!m_viewOwner) delete[] m_selection;
    m_selection = nullptr;
    // Back to the empty box that Create sets, with left at the width and right at 0, as no plane
    // backs the old one.
    m_info.selection = RECT{m_head.width, 0, 0, m_head.height};
}

// The palette decides only below 24 bits and with an index of 0 or more; otherwise the colour
// stored in m_info applies.
DWORD CDibImage::GetTransColor() const
{
    if (m_head.bitCount < 24 && m_info.transIndex >= 0) return GetPaletteColor(m_info.transIndex);
    return m_info.transColor;
}

// The value is kept in three places, m_info, m_head and the block; offset 24 must match
// WriteHeaderToBlock.
void CDibImage::SetXDpi(LONG dpi)
{
    m_info.xDpi = dpi;
    m_head.xPelsPerMeter = static_cast<LONG>(std::floor(dpi * 39.37007874015748 + 0.5));
    if (m_block) StoreWord(m_block + 24, static_cast<DWORD>(m_head.xPelsPerMeter));
}

void CDibImage::SetYDpi(LONG dpi)
{
    m_info.yDpi = dpi;
    m_head.yPelsPerMeter = static_cast<LONG>(std::floor(dpi * 39.37007874015748 + 0.5));
    if (m_block) StoreWord(m_block + 28, static_cast<DWORD>(m_head.yPelsPerMeter));
}

void CDibImage::GetFrameRect(LONG& left, LONG& top, LONG& width, LONG& height) const
{
    left = m_info.frameLeft;
    top = m_info.frameTop;
    width = m_info.frameWidth;
    height = m_info.frameHeight;
}

void CDibImage::SetLastError(const std::string& text)
{
    // Only the first 255 characters are kept.
    m_info.lastError = text.substr(0, 255);
}

// Expands 16-bit or 32-bit source pixels into the rows of an existing 24-bit image of the same
// size; for other depths nothing happens.
void CDibImage::ConvertBitfields(const BYTE* source, DWORD redMask, DWORD greenMask,
                                 DWORD blueMask, int bits)
{
    if (!m_pixels || !source || m_head.bitCount != 24) return;
    const LONG w = m_head.width;
    if (bits == 16) {
        const int r = PopCount(redMask), g = PopCount(greenMask), b = PopCount(blueMask);
        // Source rows are padded to 4 bytes: 5 pixels take 10 bytes and occupy 12.
        const std::size_t srcRow = static_cast<std::size_t>((w + 1) / 2) * 4;
        auto shift = [](DWORD v, int s) -> BYTE {
            return static_cast<BYTE>(s >= 0 ? (v << s) : (v >> -s));
        };
        // Going from the last pixel to the first works even when the source lies at the start of
        // these rows, because a 2-byte pixel never sits beyond the 3-byte one it becomes.
        for (LONG y = m_head.height - 1; y >= 0; --y) {
            const BYTE* src = source + y * srcRow;
            BYTE* dst = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
            for (LONG x = w - 1; x >= 0; --x) {
                const DWORD word = static_cast<DWORD>(src[x * 2]) | static_cast<DWORD>(src[x * 2 + 1]) << 8;
                // The shifts expect red on top, then green, then blue in the lowest bits, with red
                // as wide as blue. For 5-6-5 they are 3 left, 3 right and 8 right, so 0xFFFF gives
                // blue 248, green 252 and red 248.
                dst[x * 3 + 0] = shift(word & blueMask, 8 - r);
                dst[x * 3 + 1] = shift(word & greenMask, -(r + g - 8));
                dst[x * 3 + 2] = shift(word & redMask, -(r + g + b - 8));
            }
        }
    } else if (bits == 32) {
        const std::size_t srcRow = static_cast<std::size_t>(w) * 4;
        for (LONG y = m_head.height - 1; y >= 0; --y) {
            const BYTE* src = source + y * srcRow;
            BYTE* dst = m_pixels + static_cast<std::size_t>(y) * m_info.effWidth;
            for (LONG x = w - 1; x >= 0; --x) {
                // The masks play no part here: the bytes are taken as blue, green, red, and the
                // fourth is dropped.
                const BYTE sb = src[x * 4], sg = src[x * 4 + 1], sr = src[x * 4 + 2];
                dst[x * 3 + 0] = sb;
                dst[x * 3 + 1] = sg;
                dst[x * 3 + 2] = sr;
            }
        }
    }
}

// Compares two colours stored blue, green, red by weighted brightness. The division drops
// fractions, so close colours count as equal: blue 9 against black is 99 / 100 = 0 on both sides.
int CDibImage::CompareLuma(const BYTE* a, const BYTE* b)
{
    const int la = (59 * a[1] + 30 * a[2] + 11 * a[0]) / 100;
    const int lb = (59 * b[1] + 30 * b[2] + 11 * b[0]) / 100;
    if (la == lb) return 0;
    return la > lb ? 1 : -1;
}

int CDibImage::GetChannelKind() const
{
    // Alpha is tested first, so a palette image with an alpha plane also gives 4.
    if (m_alpha) return 4;
    return m_head.bitCount <= 8 ? 1 : 2;
}
