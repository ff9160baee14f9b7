/*
 * Turns TGA bytes into 0xAARRGGBB pixels, rows from the top, and writes such pixels back as 32-bit
 * TGA. There are two separate decoders: the CTgaReader methods keep header and colour table in
 * members and accept only the size the caller expects, while DecodeTga works on locals, takes
 * run-length files too and reports the size itself. Both go through the data in file order,
 * header, identification, colour map, pixels, so each step must consume exactly its own bytes.
 * They share ParseHeader, Pixel555 and Target.
 */
#include "media/TgaReader.h"

#include <cstdint>
#include <fstream>

namespace {

constexpr BYTE kRightToLeft = 0x10;
constexpr BYTE kTopToBottom = 0x20;

// Filled field by field, not copied over the file's bytes: aligned WORD members leave padding that
// the 18-byte header in the file does not have.
struct TgaHeader {
    BYTE idLength, colorMapType, imageType;
    WORD mapFirst, mapLength;
    BYTE mapBits;
    WORD xOrigin, yOrigin, width, height;
    BYTE depth, descriptor;
};

bool ParseHeader(CByteReader& r, TgaHeader& h)
{
    // The order of the reads is the file layout, and && stops at the first field that is cut off.
    return r.U8(h.idLength) && r.U8(h.colorMapType) && r.U8(h.imageType) && r.U16(h.mapFirst) && r.U16(h.mapLength) &&
           r.U8(h.mapBits) && r.U16(h.xOrigin) && r.U16(h.yOrigin) && r.U16(h.width) && r.U16(h.height) &&
           r.U8(h.depth) && r.U8(h.descriptor);
}

DWORD Pixel555(WORD v)
{
    // Each 5-bit channel is shifted up by 3, so 31 becomes 248, not 255. The top bit is ignored
    // and alpha is 255: 0x7C00 gives 0xFFF80000.
    return 0xFF000000u | (static_cast<DWORD>(((v >> 10) & 31) << 3) << 16) | (static_cast<DWORD>(((v >> 5) & 31) << 3) << 8) |
           static_cast<DWORD>((v & 31) << 3);
}

// Where file pixel (x, y) lands in a top-down picture, by the descriptor's two order bits.
std::size_t Target(int x, int y, int w, int h, BYTE descriptor)
{
    // With w 4, h 3 and neither bit set, file pixel (0, 0) gives ox 0, oy 2 and index 8, the start
    // of the bottom row. With kTopToBottom it gives index 0.
    int ox = (descriptor & kRightToLeft) ? w - 1 - x : x;
    int oy = (descriptor & kTopToBottom) ? y : h - 1 - y;
    return static_cast<std::size_t>(oy) * w + ox;
}

}  // namespace

bool CTgaReader::ReadHeader(CByteReader& r)
{
    // Parsed into a local first, so a header that is cut off leaves the members as they were.
    TgaHeader h;
    if (!ParseHeader(r, h)) return false;
    m_idLength = h.idLength;
    m_colorMapType = h.colorMapType;
    m_imageType = h.imageType;
    m_colorMapFirst = h.mapFirst;
    m_colorMapLength = h.mapLength;
    m_colorMapEntryBits = h.mapBits;
    m_xOrigin = h.xOrigin;
    m_yOrigin = h.yOrigin;
    m_width = h.width;
    m_height = h.height;
    m_pixelDepth = h.depth;
    m_descriptor = h.descriptor;
    return true;
}

bool CTgaReader::ReadColorMap(CByteReader& r)
{
    // The sum is taken in int and cannot wrap. First 250 with length 6 just fits the table, length
    // 7 is refused.
    if (m_colorMapFirst + m_colorMapLength > 256) return false;
    if (m_colorMapEntryBits != 24 && m_colorMapEntryBits != 32) return false;
    std::size_t entry = m_colorMapEntryBits / 8;
    // One check covers the whole map, which is why the loop can ignore the results of U8.
    if (!r.Has(entry * m_colorMapLength)) return false;
    for (int i = 0; i < m_colorMapLength; ++i) {
        BYTE b, g, red, a = 255;
        r.U8(b);
        r.U8(g);
        r.U8(red);
        if (entry == 4) r.U8(a);
        m_colorTable[m_colorMapFirst + i] =
            (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(g) << 8) | b;
    }
    return true;
}

bool CTgaReader::ReadPixels(const std::string& path, DWORD* buffer, int width, int height)
{
    std::vector<BYTE> bytes;
    return ReadFileBytes(path, bytes) && ReadPixels(bytes.data(), bytes.size(), buffer, width, height);
}

// The buffer must hold width * height DWORDs. It is written only on success, though the header
// members may already have changed on failure.
bool CTgaReader::ReadPixels(const BYTE* data, std::size_t size, DWORD* buffer, int width, int height)
{
    CByteReader r(data, size);
    if (!ReadHeader(r) || !r.Skip(m_idLength)) return false;
    // A map is read whatever the image type, because it lies between the identification and the
    // pixels.
    if (m_colorMapType == 1) {
        if (!ReadColorMap(r)) return false;
    } else if (m_colorMapType != 0) {
        return false;
    }
    if (m_imageType != 1 && m_imageType != 2 && m_imageType != 3) return false;
    int w = m_width, h = m_height;
    if (w == 0 || h == 0 || w != width || h != height) return false;

    // This is 0 for one-bit pictures, which use stride1 instead.
    std::size_t bpp = m_pixelDepth / 8;
    std::uint64_t need;
    std::size_t stride1 = 0;
    if (m_pixelDepth == 1) {
        // Rows are padded to four bytes: a width of 33 needs 5 bytes and takes 8.
        stride1 = ((static_cast<std::size_t>(w) + 7) / 8 + 3) / 4 * 4;
        need = static_cast<std::uint64_t>(stride1) * h;
    } else if (m_pixelDepth == 8 || m_pixelDepth == 16 || m_pixelDepth == 24 || m_pixelDepth == 32) {
        need = static_cast<std::uint64_t>(w) * h * bpp;
    } else {
        return false;
    }
    // The raw pointer reads below rely on this check. It also comes before the allocation, so a
    // short file claiming a huge size costs no memory.
    if (need > r.Left()) return false;

    std::vector<DWORD> picture(static_cast<std::size_t>(w) * h);
    const BYTE* p = r.Ptr();
    if (m_pixelDepth == 1) {
        // One-bit rows are taken from the top whatever the descriptor says.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture[static_cast<std::size_t>(y) * w + x] =
                    ((p[stride1 * y + (x >> 3)] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    } else {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const BYTE* s = p + (static_cast<std::size_t>(y) * w + x) * bpp;
                DWORD c;
                switch (m_pixelDepth) {
                // Multiplying by 0x010101 copies the grey into all three channels: 0x80 gives
                // 0xFF808080.
                case 8: c = m_imageType == 3 ? 0xFF000000u + s[0] * 0x010101u : m_colorTable[s[0]]; break;
                case 16: c = Pixel555(static_cast<WORD>(s[0] | (s[1] << 8))); break;
                case 24: c = 0xFF000000u | (static_cast<DWORD>(s[2]) << 16) | (s[1] << 8) | s[0]; break;
                default: c = (static_cast<DWORD>(s[3]) << 24) | (static_cast<DWORD>(s[2]) << 16) | (s[1] << 8) | s[0];
                }
                picture[Target(x, y, w, h, m_descriptor)] = c;
            }
        }
    }
    std::copy(picture.begin(), picture.end(), buffer);
    return true;
}

// With sizeOnly it returns after the colour map, with the size set and no pixels. Run-length data
// that ends early returns false with the pixels stored so far still in out.
bool DecodeTga(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    CByteReader r(data, size);
    TgaHeader h;
    if (!ParseHeader(r, h) || !r.Skip(h.idLength)) return false;
    // Run-length types are the plain ones plus 8, so type 10 becomes kind 2.
    bool rle = h.imageType >= 9 && h.imageType <= 11;
    int kind = rle ? h.imageType - 8 : h.imageType;  // 1 mapped, 2 true colour, 3 grey
    if (kind < 1 || kind > 3 || h.width == 0 || h.height == 0) return false;
    // True colour and grey files may carry a map as well; it is read only to get past it.
    if (h.colorMapType > 1 || (kind == 1 && h.colorMapType != 1)) return false;
    int depth = h.depth;
    if (kind == 2 ? (depth != 15 && depth != 16 && depth != 24 && depth != 32) : depth != 8) return false;

    DWORD table[256];
    // Indices the map does not define come out opaque black.
    for (DWORD& c : table) c = 0xFF000000u;
    if (h.colorMapType == 1) {
        // Rounded up, so 15-bit entries take 2 bytes.
        int entryBytes = (h.mapBits + 7) / 8;
        if (entryBytes < 2 || entryBytes > 4 || !r.Has(static_cast<std::size_t>(entryBytes) * h.mapLength)) return false;
        for (int i = 0; i < h.mapLength; ++i) {
            const BYTE* e = r.Ptr();
            // Skipped before the index test, so that entries beyond 255 are still consumed and the
            // reader ends up at the pixels.
            r.Skip(entryBytes);
            int index = h.mapFirst + i;
            if (index > 255) continue;
            table[index] = entryBytes == 2 ? Pixel555(static_cast<WORD>(e[0] | (e[1] << 8)))
                                           : 0xFF000000u | (static_cast<DWORD>(e[2]) << 16) | (e[1] << 8) | e[0];
        }
    }
    out.width = h.width;
    out.height = h.height;
    out.pixels.clear();
    if (sizeOnly) return true;
    if (!out.Allocate(h.width, h.height)) return false;

    std::size_t bpp = (depth + 7) / 8;
    auto decode = [&](const BYTE* s) -> DWORD {
        switch (bpp) {
        case 1: return kind == 3 ? 0xFF000000u + s[0] * 0x010101u : table[s[0]];
        case 2: return Pixel555(static_cast<WORD>(s[0] | (s[1] << 8)));
        case 3: return 0xFF000000u | (static_cast<DWORD>(s[2]) << 16) | (s[1] << 8) | s[0];
        default: return (static_cast<DWORD>(s[3]) << 24) | (static_cast<DWORD>(s[2]) << 16) | (s[1] << 8) | s[0];
        }
    };
    std::size_t total = static_cast<std::size_t>(h.width) * h.height, n = 0;
    auto store = [&](DWORD c) {
        // n counts pixels in file order: with width 4, n 6 is x 2, y 1.
        int x = static_cast<int>(n % h.width), y = static_cast<int>(n / h.width);
        out.pixels[Target(x, y, h.width, h.height, h.descriptor)] = c;
        ++n;
    };
    if (!rle) {
        if (!r.Has(total * bpp)) return false;
        for (std::size_t i = 0; i < total; ++i) store(decode(r.Ptr() + i * bpp));
        return true;
    }
    while (n < total) {
        BYTE packet;
        if (!r.U8(packet)) return false;
        // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x02 is
        // followed by 3 separate pixels.
        std::size_t count = (packet & 0x7F) + 1u;
        if (packet & 0x80) {
            if (!r.Has(bpp)) return false;
            DWORD c = decode(r.Ptr());
            r.Skip(bpp);
            // Packets may cross row ends, as n runs over the whole picture; one that passes the
            // last pixel is cut there.
            for (std::size_t i = 0; i < count && n < total; ++i) store(c);
        } else {
            if (!r.Has(count * bpp)) return false;
            for (std::size_t i = 0; i < count && n < total; ++i) store(decode(r.Ptr() + i * bpp));
            r.Skip(count * bpp);
        }
    }
    return true;
}

// Only the header is read and its values are not judged: true means no more than that 18 bytes
// were there.
bool ReadTgaHeader(const std::string& path, ImageInfo& info)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    BYTE bytes[18];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
    CByteReader r(bytes, sizeof bytes);
    TgaHeader h;
    // Cannot fail, since the array holds exactly the 18 bytes it reads.
    ParseHeader(r, h);
    info = ImageInfo{};
    info.left = h.xOrigin;
    info.top = h.yOrigin;
    info.width = h.width;
    info.height = h.height;
    info.bitsPerPixel = h.depth;
    return true;
}

bool WriteTgaFile(const std::string& path, int left, int top, int width, int height, const DWORD* pixels)
{
    // Width and height are stored as 16-bit fields, hence the upper limit.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !pixels) return false;
    std::vector<BYTE> file;
    file.reserve(18 + static_cast<std::size_t>(width) * height * 4);
    auto u8 = [&](int v) { file.push_back(static_cast<BYTE>(v)); };
    // Low byte first; a negative left or top keeps its low 16 bits, so -1 is stored as FF FF.
    auto u16 = [&](int v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    };
    u8(0);                  // identification length
    u8(0);                  // colour-map type
    u8(2);                  // true colour, uncompressed
    u16(0);                 // colour-map first index
    u16(0);                 // colour-map length
    u8(0);                  // colour-map entry size
    u16(left);
    u16(top);
    u16(width);
    u16(height);
    u8(32);
    u8(0x28);  // eight alpha bits, rows stored top to bottom
    // Pixels go out in memory order as B, G, R, A, which agrees with the top-to-bottom bit in the
    // descriptor.
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        DWORD c = pixels[i];
        u8(c & 0xFF);
        u8((c >> 8) & 0xFF);
        u8((c >> 16) & 0xFF);
        u8((c >> 24) & 0xFF);
    }
    return WriteFileReplacing(path, file);
}
