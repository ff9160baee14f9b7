/*
 * Turns the raw bytes of the frame and settings resources into PackageFrames and PackageSettings.
 * DecompressFrames walks the records with one running offset and inflates each stream twice: first
 * eight bytes to learn the colour count, then the whole block once its recorded size matches the
 * computed one. Both parsers fill a local result and move it out at the end; on failure
 * DecompressFrames leaves an empty result, while ParseAnimAttrib leaves the caller's settings
 * untouched.
 */
#include "player/PackageData.h"

#include <zlib.h>

#include <cstring>

namespace {

// Builds the value byte by byte, lowest first, so neither alignment nor the host's byte order
// matters: bytes 2, 1, 0, 0 give 2 + 256 = 258.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int I32(const std::uint8_t* p)
{
    return static_cast<int>(U32(p));
}

int BitsForColors(int colors)
{
    return colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
}

}  // namespace

// Needs a block that DecompressFrames has filled; a default-made frame has no bytes to read.
int PackageFrame::ColorCount() const
{
    return I32(block.data());
}

int PackageFrame::Delay() const
{
    return I32(block.data() + 4);
}

int PackageFrame::BitsPerPixel() const
{
    return BitsForColors(ColorCount());
}

// Rounds the row's bits up to whole 32-bit words: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32
// = 2 words, so 8 bytes.
std::size_t PackageStride(int width, int bits)
{
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

bool DecompressFrames(const std::uint8_t* data, std::size_t size, PackageFrames& out, std::string& error)
{
    out = PackageFrames{};
    if (!data || size < 12) {
        error = "the frame data is shorter than its header";
        return false;
    }
    const int width = I32(data);
    const int height = I32(data + 4);
    const int count = I32(data + 8);
    if (width < 1 || width > kMaxPackageSide || height < 1 || height > kMaxPackageSide) {
        error = "the frame size is out of range";
        return false;
    }
    // Each record needs at least its 11-byte head, so the count cannot pass what the blob holds.
    if (count < 1 || static_cast<std::size_t>(count) > (size - 12) / 11) {
        error = "the frame count does not match the frame data";
        return false;
    }
    PackageFrames result;
    result.width = width;
    result.height = height;
    result.frames.resize(static_cast<std::size_t>(count));
    std::size_t pos = 12;
    for (int i = 0; i < count; ++i) {
        // The count check allowed for heads alone; the streams read so far have taken space too.
        // pos never exceeds size, so the subtraction cannot wrap.
        if (size - pos < 11) {
            error = "frame " + std::to_string(i) + " is cut short";
            return false;
        }
        const std::uint32_t raw = U32(data + pos);
        const std::uint32_t packed = U32(data + pos + 4);
        pos += 11;
        if (packed > size - pos) {
            error = "frame " + std::to_string(i) + " runs past the end of the frame data";
            return false;
        }
        // The raw size is fixed by the stream's own header fields; checking it before inflating
        // also keeps a damaged size from asking for gigabytes.
        if (raw < 8) {
            error = "frame " + std::to_string(i) + " has a wrong size";
            return false;
        }
        PackageFrame& frame = result.frames[static_cast<std::size_t>(i)];
        std::uint8_t head[8];
        uLongf headLength = sizeof head;
        // A partial inflate reads the colour count first, so the expected size is known.
        {
            z_stream z{};
            if (inflateInit(&z) != Z_OK) {
                error = "the inflater could not start";
                return false;
            }
            z.next_in = const_cast<Bytef*>(data + pos);
            z.avail_in = packed;
            z.next_out = head;
            z.avail_out = sizeof head;
            const int r = inflate(&z, Z_SYNC_FLUSH);
            headLength = sizeof head - z.avail_out;
            inflateEnd(&z);
            // Z_OK is the normal result here, because the eight-byte output fills up before the
            // stream ends.
            if ((r != Z_OK && r != Z_STREAM_END) || headLength != sizeof head) {
                error = "frame " + std::to_string(i) + " does not inflate";
                return false;
            }
        }
        const int colors = I32(head);
        if (colors != 2 && colors != 16 && colors != 256) {
            error = "frame " + std::to_string(i) + " has a colour count of " + std::to_string(colors);
            return false;
        }
        // For example, 10 by 5 pixels with 16 colours need 8 + 64 + 8 * 5 = 112 bytes. Rows() and
        // Palette() rely on this match to stay inside the block.
        const std::size_t expected = 8 + 4 * static_cast<std::size_t>(colors) +
                                     PackageStride(width, BitsForColors(colors)) * static_cast<std::size_t>(height);
        if (raw != expected) {
            error = "frame " + std::to_string(i) + " has a wrong size";
            return false;
        }
        frame.block.resize(raw);
        uLongf length = raw;
        // A stream that inflates to less than raw bytes returns Z_OK, so the length has to be
        // compared as well.
        if (uncompress(frame.block.data(), &length, data + pos, packed) != Z_OK || length != raw) {
            error = "frame " + std::to_string(i) + " does not inflate";
            return false;
        }
        pos += packed;
    }
    out = std::move(result);
    return true;
}

bool ParseAnimAttrib(const std::uint8_t* data, std::size_t size, PackageSettings& out, std::string& error)
{
    if (!data || size < kAnimAttribMinSize) {
        error = "the settings are too short";
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(data[124] | (data[125] << 8));
    // The minimum of 127 is the 126 fixed bytes plus the text's NUL, so a resource of 137 bytes
    // allows a text length of at most 10.
    if (length > size - kAnimAttribMinSize) {
        error = "the settings' text runs past their end";
        return false;
    }
    // The search stops at the field's 64 bytes, which limits the name to 63 characters.
    const void* nul = std::memchr(data, 0, 64);
    if (!nul) {
        error = "the settings' font name is not terminated";
        return false;
    }
    PackageSettings s;
    s.faceName.assign(reinterpret_cast<const char*>(data), static_cast<const std::uint8_t*>(nul) - data);
    // The font sizes are unsigned 16-bit values, so they arrive as 0 to 65535 and never negative,
    // unlike the I32 fields below.
    s.fontWidth = data[64] | (data[65] << 8);
    s.fontHeight = data[66] | (data[67] << 8);
    s.italic = data[68];
    s.bold = I32(data + 72);
    s.closing = I32(data + 76);
    s.sound = I32(data + 80);
    s.soundIsWave = I32(data + 84);
    s.startPos = I32(data + 88);
    s.endPos = I32(data + 92);
    s.closingSizeMode = I32(data + 96);
    s.closingWidth = I32(data + 100);
    s.closingHeight = I32(data + 104);
    s.limitedLoops = I32(data + 108);
    s.loopCount = I32(data + 112);
    s.textColor = U32(data + 116);
    s.transColor = U32(data + 120);
    // The text is NUL-terminated; a NUL inside it ends it early, as the player always read it.
    const char* text = reinterpret_cast<const char*>(data + 126);
    s.text.assign(text, strnlen(text, length));
    out = std::move(s);
    return true;
}
