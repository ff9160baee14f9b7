// PCX pictures (1 to 8 bits per plane, 1 to 4 planes, run-length or raw) and WBMP (the
// one-bit wireless bitmap).

#include "media/ImageCodecs.h"

#include <cstdint>

// Checks the header, unpacks all planes into raw, builds a palette and turns each pixel into
// opaque ARGB. With sizeOnly it returns before looking at the pixel data, so true then promises a
// size, not a readable picture.
bool DecodePcx(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    if (size < 128 || data[0] != 0x0A || data[2] > 1) return false;
    auto u16 = [&](int at) { return static_cast<int>(data[at] | (data[at + 1] << 8)); };
    int bits = data[3];
    int xmin = u16(4), ymin = u16(6), xmax = u16(8), ymax = u16(10);
    int planes = data[65];
    int bytesPerLine = u16(66);
    if (xmax < xmin || ymax < ymin) return false;
    int w = xmax - xmin + 1, h = ymax - ymin + 1;
    bool supported = (bits == 8 && (planes == 1 || planes == 3 || planes == 4)) ||
                     (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1);
    if (!supported) return false;
    // Each plane's row must hold w pixels, or the pixel loop would read past it: 10 pixels at 4
    // bits need 40 bits, so bytesPerLine must be at least 5.
    if (static_cast<std::int64_t>(bytesPerLine) * 8 < static_cast<std::int64_t>(w) * bits) return false;
    out.width = w;
    out.height = h;
    out.pixels.clear();
    if (sizeOnly) return true;
    if (!out.Allocate(w, h)) return false;

    // Runs may cross scan lines, so the whole picture is unpacked as one stream.
    std::size_t lineBytes = static_cast<std::size_t>(planes) * bytesPerLine;
    std::vector<BYTE> raw(lineBytes * h, 0);
    std::size_t p = 128, o = 0;
    if (data[2] == 0) {
        if (size - 128 < raw.size()) return false;
        std::copy(data + 128, data + 128 + raw.size(), raw.begin());
        p = 128 + raw.size();
    } else {
        while (o < raw.size()) {
            if (p >= size) return false;
            BYTE c = data[p++];
            std::size_t count = 1;
            // Two high bits set mark a run, with its count in the low six: 0xC5 0x07 gives five
            // bytes of 0x07. A single value of 0xC0 or more therefore has to be stored as a run of
            // one, 0xC1 first. A count of 0 uses up its value byte and writes nothing.
            if ((c & 0xC0) == 0xC0) {
                count = c & 0x3F;
                if (p >= size) return false;
                c = data[p++];
            }
            for (std::size_t i = 0; i < count && o < raw.size(); ++i) raw[o++] = c;
        }
    }

    DWORD palette[256];
    for (int i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | (static_cast<DWORD>(data[16 + 3 * i]) << 16) | (data[17 + 3 * i] << 8) | data[18 + 3 * i];
    for (int i = 16; i < 256; ++i) palette[i] = 0xFF000000u;
    if (bits == 8 && planes == 1) {
        // The 256-colour table follows a 0x0C byte at the very end; without it the picture is grey.
        bool table = size >= 128 + 769 && data[size - 769] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            const BYTE* e = data + size - 768 + 3 * i;
            palette[i] = table ? (0xFF000000u | (static_cast<DWORD>(e[0]) << 16) | (e[1] << 8) | e[2])
                               : (0xFF000000u | static_cast<DWORD>(i) * 0x010101u);
        }
    } else if (bits == 1 && planes == 1) {
        // One-bit, one-plane pictures come out black and white whatever the header's palette
        // holds.
        palette[0] = 0xFF000000u;
        palette[1] = 0xFFFFFFFFu;
    }

    for (int y = 0; y < h; ++y) {
        const BYTE* line = raw.data() + lineBytes * y;
        DWORD* dst = out.pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            // The planes of a row lie bytesPerLine apart, red first; a fourth is skipped.
            if (bits == 8 && planes >= 3) {
                dst[x] = 0xFF000000u | (static_cast<DWORD>(line[x]) << 16) | (line[bytesPerLine + x] << 8) |
                         line[2 * bytesPerLine + x];
            } else if (bits == 8) {
                dst[x] = palette[line[x]];
            } else if (bits == 1) {
                // Plane pl gives bit pl of the index. Pixels start at the high end of a byte, so x
                // = 10 is bit 5 of byte 1.
                int index = 0;
                for (int pl = 0; pl < planes; ++pl)
                    index |= ((line[pl * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << pl;
                dst[x] = palette[index];
            } else {
                int perByte = 8 / bits;
                // At 2 bits, x = 5 is the second pixel of byte 1, so shift is 8 - 2 x 2 = 4.
                int shift = 8 - bits * (x % perByte + 1);
                dst[x] = palette[(line[x / perByte] >> shift) & ((1 << bits) - 1)];
            }
        }
    }
    return true;
}

namespace {

// Takes seven bits per byte, highest group first, while the high bit says more follow: 0x81 0x00
// gives 1 x 128 + 0 = 128. A fifth byte that still asks for more fails.
bool ReadMultiByteInt(CByteReader& r, DWORD& v)
{
    v = 0;
    for (int i = 0; i < 5; ++i) {
        BYTE b;
        if (!r.U8(b)) return false;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

}  // namespace

bool DecodeWbmp(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    CByteReader r(data, size);
    DWORD type, w, h;
    BYTE fix;
    if (!ReadMultiByteInt(r, type) || type != 0 || !r.U8(fix) || (fix & 0x9F) != 0) return false;
    if (!ReadMultiByteInt(r, w) || !ReadMultiByteInt(r, h) || w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return false;
    std::size_t stride = (w + 7) / 8;
    // All rows must be present, even for sizeOnly. Each row starts on a new byte, so a width of 10
    // takes a stride of 2.
    if (static_cast<std::uint64_t>(stride) * h > r.Left()) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels.clear();
    if (sizeOnly) return true;
    if (!out.Allocate(out.width, out.height)) return false;
    const BYTE* p = r.Ptr();
    for (DWORD y = 0; y < h; ++y)
        for (DWORD x = 0; x < w; ++x)
            out.pixels[static_cast<std::size_t>(y) * w + x] =
                ((p[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    return true;
}
