// BMP files and the device-independent bitmaps inside them and inside icons: 1, 4, 8, 16, 24 and
// 32 bits per pixel, run-length 4 and 8, bit fields, bottom-up and top-down rows.

#include "media/ImageCodecs.h"

#include "gif/DibImage.h"

#include <cstdint>
#include <cstring>

namespace {

// Turns BMP files, bare bitmaps and icon files into 32-bit pixels with the top row first, and
// builds BMP files in memory. DecodeBmp and DecodeDib differ in where the information header and
// the pixels start, and both end in DecodeDibAt, which checks the header, then moves past masks
// and palette to the rows. DecodeIco picks one picture of the icon and hands it to DecodePng or,
// with a height scale of 2, to DecodeDib. Both encoders let StartBmpFile lay out headers and
// palette, then fill in the rows behind them.
constexpr DWORD kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// One colour channel of a 16 or 32-bit pixel, kept as the position of its lowest bit and the
// length of the run of ones from there. Mask 0x03E0 gives shift 5 and bits 5.
struct MaskField {
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;

    void Set(DWORD m)
    {
        mask = m;
        shift = 0;
        bits = 0;
        // A zero mask has no lowest set bit, so the search below would shift past bit 31. With
        // bits left at 0, Get returns 0 for the channel.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // Scales the field to 8 bits, repeating its high bits into the low ones.
    BYTE Get(DWORD v) const
    {
        if (!bits) return 0;
        DWORD x = (v & mask) >> shift;
        // A field wider than 8 bits keeps its top eight: a 10-bit value loses its two lowest bits.
        if (bits >= 8) return static_cast<BYTE>(x >> (bits - 8));
        DWORD r = 0;
        int have = 0;
        // The field is repeated until at least 8 bits are there, and the surplus is dropped at the
        // low end. The 5-bit value 10101 becomes 1010110101 after two rounds, and shifting by 2
        // leaves 10101101. So 0 stays 0 and a full field becomes 255.
        while (have < 8) {
            r = (r << bits) | x;
            have += bits;
        }
        return static_cast<BYTE>(r >> (have - 8));
    }
};

// Decodes a run-length 8 or 4 stream into palette indexes, rows in file order (bottom-up).
bool DecodeRle(const BYTE* d, std::size_t n, int w, int h, bool four, std::vector<BYTE>& idx)
{
    // Pixels that the stream jumps over or never reaches keep index 0, so they take the first
    // palette colour.
    idx.assign(static_cast<std::size_t>(w) * h, 0);
    std::size_t p = 0;
    int x = 0, y = 0;
    // Pixels outside the picture are dropped, but x still advances: the test at the end needs x to
    // reach w to know that the last row was filled.
    auto put = [&](BYTE v) {
        if (x < w && y < h) idx[static_cast<std::size_t>(y) * w + x] = v;
        ++x;
    };
    while (p + 1 < n) {
        BYTE count = d[p++];
        BYTE code = d[p++];
        if (count) {
            // A run of 4-bit pixels alternates the two halves of its byte, high half first: count
            // 5 with code 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? (code & 15) : (code >> 4)) : code);
            continue;
        }
        // A zero count makes the second byte an escape: 0 ends the row, 1 ends the picture, 2
        // moves the position right and up by the next two bytes, and 3 or more announces that many
        // literal pixels.
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (p + 2 > n) return false;
            x += d[p];
            y += d[p + 1];
            p += 2;
        } else {
            std::size_t bytes = four ? (code + 1u) / 2u : code;
            if (p + bytes > n) return false;
            for (int i = 0; i < code; ++i) put(four ? ((i & 1) ? (d[p + i / 2] & 15) : (d[p + i / 2] >> 4)) : d[p + i]);
            // Literals are padded to an even length. Five 4-bit pixels take 3 bytes, so p moves by
            // 4. If the pad byte itself is cut off, p passes n and the loop ends.
            p += bytes + (bytes & 1);
        }
        // With all rows passed nothing more can be stored, so the rest of the stream is ignored,
        // even without an end marker.
        if (y >= h) return true;
    }
    // A stream without its end marker is whole only when it reached the last pixel; one that
    // stops earlier was cut, and a cut picture is refused rather than shown in part.
    return y >= h || (y == h - 1 && x >= w);
}

}  // namespace

// file/fileSize: the bytes that offsets count from; dibPos: where the information header starts;
// pixelOffset: where the pixels start, or 0 to take them right after the colour table.
static bool DecodeDibAt(const BYTE* file, std::size_t fileSize, std::size_t dibPos, std::size_t pixelOffset,
                        DecodedImage& out, bool sizeOnly, int heightScale)
{
    CByteReader r(file, fileSize);
    if (!r.Seek(dibPos)) return false;
    DWORD hdrSize;
    if (!r.U32(hdrSize)) return false;
    std::int64_t width, height;
    WORD planes, bpp;
    DWORD compression = kBiRgb, clrUsed = 0;
    // The 12-byte header has 16-bit sizes, no compression field and no colour count, and its
    // palette entries take 3 bytes instead of 4.
    bool core = hdrSize == 12;
    if (core) {
        WORD w16, h16;
        if (!r.U16(w16) || !r.U16(h16) || !r.U16(planes) || !r.U16(bpp)) return false;
        width = w16;
        height = static_cast<std::int16_t>(h16);
    } else {
        if (hdrSize < 40 || hdrSize > fileSize) return false;
        DWORD w32, h32, dummy;
        if (!r.U32(w32) || !r.U32(h32) || !r.U16(planes) || !r.U16(bpp) || !r.U32(compression)) return false;
        // The three values read into dummy are the image size and the two resolutions; they are
        // passed over to reach the colour count.
        if (!r.U32(dummy) || !r.U32(dummy) || !r.U32(dummy) || !r.U32(clrUsed)) return false;
        width = static_cast<std::int32_t>(w32);
        height = static_cast<std::int32_t>(h32);
    }
    // A negative height means that the top row comes first in the file. The 64-bit type lets even
    // the lowest 32-bit value be negated without overflow.
    bool topDown = height < 0;
    if (topDown) height = -height;
    // In an icon the header's height counts the colour rows and the transparency mask below them:
    // 64 stands for a picture of 32 rows. A height of 1 becomes 0 and is refused next.
    if (heightScale > 1) height /= heightScale;
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (compression == kBiRle8 && bpp != 8) return false;
    if (compression == kBiRle4 && bpp != 4) return false;
    if ((compression == kBiBitfields || compression == kBiAlphaBitfields) && bpp != 16 && bpp != 32) return false;
    if (compression != kBiRgb && compression != kBiRle8 && compression != kBiRle4 && compression != kBiBitfields &&
        compression != kBiAlphaBitfields)
        return false;
    if (topDown && (compression == kBiRle8 || compression == kBiRle4)) return false;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.clear();
    // A caller that wants the size alone gets it after the header checks; masks, palette and pixel
    // data have not been looked at by then.
    if (sizeOnly) return true;
    int w = out.width, h = out.height;

    // Colour masks: inside a V2+ header, or right after a 40-byte header.
    MaskField mr, mg, mb;
    // Without masks in the file, 16-bit pixels are read as 5-5-5 and 32-bit pixels as 8-8-8 with
    // blue in the lowest byte.
    if (bpp == 16) {
        mr.Set(0x7C00);
        mg.Set(0x03E0);
        mb.Set(0x001F);
    } else {
        mr.Set(0x00FF0000);
        mg.Set(0x0000FF00);
        mb.Set(0x000000FF);
    }
    std::size_t afterHeader = dibPos + hdrSize;
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        CByteReader m(file, fileSize);
        // The masks stand 40 bytes after the header's start in both cases. A longer header
        // contains them; after a 40-byte header they are extra data, so what follows moves on by
        // 12 bytes, or 16 when there is an alpha mask.
        if (!m.Seek(dibPos + 40)) return false;
        DWORD rm, gm, bm;
        if (!m.U32(rm) || !m.U32(gm) || !m.U32(bm)) return false;
        mr.Set(rm);
        mg.Set(gm);
        mb.Set(bm);
        if (hdrSize == 40) afterHeader += compression == kBiAlphaBitfields ? 16 : 12;
    }

    std::vector<DWORD> palette;
    if (bpp <= 8) {
        std::size_t count = clrUsed ? clrUsed : (1u << bpp);
        if (count > 256) count = 256;
        std::size_t entry = core ? 3 : 4;
        // The palette size is compared with the bytes left after the header, so no sum can wrap. A
        // palette cut short fails the decoding.
        if (afterHeader > fileSize || count * entry > fileSize - afterHeader) return false;
        // The table has 256 entries whatever the file supplies, so an 8-bit pixel can't index past
        // it; the entries not supplied are opaque black.
        palette.resize(256, 0xFF000000);
        for (std::size_t i = 0; i < count; ++i) {
            const BYTE* e = file + afterHeader + i * entry;
            palette[i] = 0xFF000000u | (static_cast<DWORD>(e[2]) << 16) | (static_cast<DWORD>(e[1]) << 8) | e[0];
        }
        afterHeader += count * entry;
    }
    std::size_t pixPos = pixelOffset ? pixelOffset : afterHeader;
    if (pixPos > fileSize) return false;
    const BYTE* pix = file + pixPos;
    std::size_t avail = fileSize - pixPos;

    if (!out.Allocate(w, h)) return false;
    // Maps a row's place in the file to its place in the output, whose first row is the top one:
    // with h = 10, file row 0 of a bottom-up picture goes to output row 9.
    auto rowOut = [&](int fileRow) -> DWORD* {
        int y = topDown ? fileRow : h - 1 - fileRow;
        return out.pixels.data() + static_cast<std::size_t>(y) * w;
    };

    if (compression == kBiRle8 || compression == kBiRle4) {
        std::vector<BYTE> idx;
        if (!DecodeRle(pix, avail, w, h, compression == kBiRle4, idx)) return false;
        for (int y = 0; y < h; ++y) {
            DWORD* dst = rowOut(y);
            for (int x = 0; x < w; ++x) dst[x] = palette[idx[static_cast<std::size_t>(y) * w + x]];
        }
        return true;
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes. In 64 bits neither this nor the product with h can wrap, and the check below
    // covers the row reads in the loop.
    std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
    if (stride * static_cast<std::uint64_t>(h) > avail) return false;
    const bool iconAlpha = heightScale > 1 && bpp == 32 && compression == 0;
    for (int y = 0; y < h; ++y) {
        const BYTE* s = pix + stride * y;
        DWORD* dst = rowOut(y);
        for (int x = 0; x < w; ++x) {
            DWORD c;
            switch (bpp) {
            // The leftmost pixel is in the highest bit: x = 10 reads bit 5 of the row's byte 1.
            case 1: c = palette[(s[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: c = palette[(x & 1) ? (s[x >> 1] & 15) : (s[x >> 1] >> 4)]; break;
            case 8: c = palette[s[x]]; break;
            case 16: {
                DWORD v = s[2 * x] | (s[2 * x + 1] << 8);
                c = 0xFF000000u | (static_cast<DWORD>(mr.Get(v)) << 16) | (static_cast<DWORD>(mg.Get(v)) << 8) | mb.Get(v);
                break;
            }
            case 24: c = 0xFF000000u | (static_cast<DWORD>(s[3 * x + 2]) << 16) | (static_cast<DWORD>(s[3 * x + 1]) << 8) | s[3 * x]; break;
            default: {
                const BYTE* q = s + 4 * x;
                // The fourth byte is widened before the shift, as a value of 128 or more would
                // otherwise move into the sign bit of an int.
                DWORD v = q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<DWORD>(q[3]) << 24);
                // Icon images keep their fourth byte: it is their alpha.
                const DWORD alpha = iconAlpha ? static_cast<DWORD>(q[3]) << 24 : 0xFF000000u;
                c = alpha | (static_cast<DWORD>(mr.Get(v)) << 16) | (static_cast<DWORD>(mg.Get(v)) << 8) | mb.Get(v);
            }
            }
            dst[x] = c;
        }
    }
    return true;
}

bool DecodeDib(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly, int heightScale)
{
    // A bare bitmap has no file header, so offsets count from its information header, and pixel
    // offset 0 makes the rows start right after the palette.
    return DecodeDibAt(data, size, 0, 0, out, sizeOnly, heightScale);
}

bool DecodeBmp(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    CByteReader r(data, size);
    BYTE b, m;
    DWORD fileSize, reserved, offset;
    if (!r.U8(b) || !r.U8(m) || b != 'B' || m != 'M') return false;
    if (!r.U32(fileSize) || !r.U32(reserved) || !r.U32(offset)) return false;
    // The offset is at least 14, the size of the file header, so it can't be taken for the 0 that
    // has a special meaning in DecodeDibAt. The size stored in the file is read but not compared.
    if (offset < 14 || offset > size) return false;
    return DecodeDibAt(data, size, 14, offset, out, sizeOnly, 1);
}

bool DecodeIco(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    CByteReader r(data, size);
    WORD reserved, type, count;
    if (!r.U16(reserved) || !r.U16(type) || !r.U16(count) || reserved != 0 || type != 1 || count == 0) return false;
    // The largest picture of the icon, and of those the deepest one.
    int best = -1;
    std::uint64_t bestScore = 0;
    DWORD bestSize = 0, bestOffset = 0;
    for (int i = 0; i < count; ++i) {
        BYTE w, h, colours, res;
        WORD planes, bits;
        DWORD bytes, offset;
        if (!r.U8(w) || !r.U8(h) || !r.U8(colours) || !r.U8(res) || !r.U16(planes) || !r.U16(bits) || !r.U32(bytes) ||
            !r.U32(offset))
            return false;
        // An entry whose data doesn't lie inside the file is passed over, so one bad entry doesn't
        // spoil the others; the decoding fails when none is left.
        if (offset > size || bytes > size - offset || bytes < 8) continue;
        // The area sits above the low 8 bits, which hold the depth, so depth decides between equal
        // areas only. 32 x 32 at 32 bits scores 262176 and loses to 48 x 48 at 4 bits with 589828.
        // A side stored as 0 means 256. On equal scores the earlier entry stays.
        std::uint64_t score = (static_cast<std::uint64_t>(w ? w : 256) * (h ? h : 256)) << 8 | (bits & 0xFF);
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
            bestSize = bytes;
            bestOffset = offset;
        }
    }
    if (best < 0) return false;
    const BYTE* img = data + bestOffset;
    bool ok = SniffImageFormat(img, bestSize) == ImageFormat::Png ? DecodePng(img, bestSize, out, sizeOnly)
                                                                   : DecodeDib(img, bestSize, out, sizeOnly, 2);
    if (ok) out.MakeOpaque();
    return ok;
}

namespace {

// The info header's fields besides the sizes: the files we write differ only in these.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    WORD bitCount = 24;
    DWORD imageSize = 0;  // 0 is allowed for uncompressed rows
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    DWORD colorsUsed = 0;  // written as the used and the important colours
};

constexpr std::size_t kBmpHeadersSize = 14 + 40;

// The file header, the info header and the palette, followed by rowBytes zero bytes at the end of
// out for the caller's rows; false when the file would not fit the header's 32-bit size.
bool StartBmpFile(const BmpLayout& layout, const BYTE* palette, std::size_t paletteBytes, std::size_t rowBytes,
                  std::vector<BYTE>& out)
{
    const std::size_t offset = kBmpHeadersSize + paletteBytes;
    if (paletteBytes > 0xFFFFFFFFu || rowBytes > 0xFFFFFFFFu - offset) return false;
    // The zero fill also supplies the fields not written below, the reserved words and the
    // compression, where 0 means uncompressed, and the padding of rows that EncodeBmp fills.
    out.assign(offset + rowBytes, 0);
    auto put16 = [&](std::size_t at, DWORD v) {
        out[at] = static_cast<BYTE>(v);
        out[at + 1] = static_cast<BYTE>(v >> 8);
    };
    auto put32 = [&](std::size_t at, DWORD v) {
        put16(at, v);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<DWORD>(offset + rowBytes));
    put32(10, static_cast<DWORD>(offset));
    put32(14, 40);
    put32(18, static_cast<DWORD>(layout.width));
    put32(22, static_cast<DWORD>(layout.height));
    put16(26, 1);  // planes
    put16(28, layout.bitCount);
    put32(34, layout.imageSize);
    put32(38, static_cast<DWORD>(layout.xPelsPerMeter));
    put32(42, static_cast<DWORD>(layout.yPelsPerMeter));
    put32(46, layout.colorsUsed);
    put32(50, layout.colorsUsed);
    if (paletteBytes) std::memcpy(out.data() + kBmpHeadersSize, palette, paletteBytes);
    return true;
}

}  // namespace

bool EncodeBmp(const DWORD* pixels, int width, int height, std::vector<BYTE>& out)
{
    if (width <= 0 || height <= 0 || !pixels) return false;
    // Three bytes a pixel, rounded up to a multiple of 4: width 5 gives 15 and so 16.
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    if (!StartBmpFile(layout, nullptr, 0, row * static_cast<std::size_t>(height), out)) return false;
    for (int i = 0; i < height; ++i) {
        // The source has its top row first and the file its bottom row first, so file row 0 takes
        // the last source row. The top byte of the pixels is dropped.
        const DWORD* src = pixels + static_cast<std::size_t>(height - 1 - i) * static_cast<std::size_t>(width);
        BYTE* dst = out.data() + kBmpHeadersSize + row * static_cast<std::size_t>(i);
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = static_cast<BYTE>(src[x]);
            dst[3 * x + 1] = static_cast<BYTE>(src[x] >> 8);
            dst[3 * x + 2] = static_cast<BYTE>(src[x] >> 16);
        }
    }
    return true;
}

bool EncodeDibAsBmp(const CDibImage& image, std::vector<BYTE>& out)
{
    if (!image.IsValid()) return false;
    const CDibImage::Header& head = image.GetHeader();
    // The height is widened before its sign changes, since the lowest 32-bit value has no positive
    // counterpart. The header keeps the sign, so the rows can be copied in the order they have.
    const std::size_t rows = static_cast<std::size_t>(image.GetEffWidth()) *
                             static_cast<std::size_t>(head.height < 0 ? -static_cast<std::int64_t>(head.height) : head.height);
    BmpLayout layout;
    layout.width = head.width;
    layout.height = head.height;
    layout.bitCount = head.bitCount;
    // The cast can cut off a large value, but StartBmpFile refuses rows that don't fit 32 bits
    // before it writes anything.
    layout.imageSize = static_cast<DWORD>(rows);
    layout.xPelsPerMeter = head.xPelsPerMeter;
    layout.yPelsPerMeter = head.yPelsPerMeter;
    layout.colorsUsed = image.GetNumColors();
    const std::size_t palette = image.GetPaletteSize();
    if (!StartBmpFile(layout, image.GetPalette(), palette, rows, out)) return false;
    if (rows) std::memcpy(out.data() + kBmpHeadersSize + palette, image.GetBits(), rows);
    return true;
}
