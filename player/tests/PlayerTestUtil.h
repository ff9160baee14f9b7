/*
 * Turns plain values into the little-endian bytes a package carries: FrameBlock makes an
 * uncompressed picture, Blob deflates such pictures behind a size header, Attrib lays out the
 * settings and SmallWave the sound. Each returns a new vector and keeps no state, so the only
 * order is that a block exists before Blob packs it. Damage comes from the overrides of Blob and
 * RawRecord or from a test patching the returned bytes, so the offsets here are relied on outside.
 */
#pragma once

// Package resources built byte by byte for the player's tests, independent of the exporter.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace playertest {

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites bytes that already exist and never grows the vector, so at + 4 must not pass its end.
inline void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A frame block of colours c with every pixel index fill; palette entry i is (i, 255 - i, 7).
inline std::vector<std::uint8_t> FrameBlock(int width, int height, int colours, int delay, int fill = 0)
{
    const int bits = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    // Rows are padded to whole 32-bit words: 8 pixels of 1 bit still take 4 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    std::vector<std::uint8_t> b;
    Put32(b, static_cast<std::uint32_t>(colours));
    Put32(b, static_cast<std::uint32_t>(delay));
    for (int i = 0; i < colours; ++i) {
        // Blue comes first, then green and red: index 3 shows on screen as 0x07FC03.
        b.push_back(static_cast<std::uint8_t>(i));
        b.push_back(static_cast<std::uint8_t>(255 - i));
        b.push_back(7);
        b.push_back(255);
    }
    std::uint8_t byte = static_cast<std::uint8_t>(fill);
    // Two pixels share a byte, so fill 3 becomes 0x33; fill must stay below 16.
    if (bits == 4) byte = static_cast<std::uint8_t>(fill << 4 | fill);
    if (bits == 1) byte = fill ? 0xFF : 0;
    b.insert(b.end(), stride * static_cast<std::size_t>(height), byte);
    return b;
}

struct RawRecord {
    std::vector<std::uint8_t> block;
    // A negative override writes the true size; any other value changes only the number in the
    // record, so 5000 promises packed bytes that are not there.
    std::int64_t rawOverride = -1;
    std::int64_t packedOverride = -1;
    bool corruptStream = false;
};

inline std::vector<std::uint8_t> Blob(int width, int height, const std::vector<RawRecord>& records,
                                      std::int64_t countOverride = -1)
{
    std::vector<std::uint8_t> out;
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put32(out, static_cast<std::uint32_t>(countOverride >= 0 ? countOverride : static_cast<std::int64_t>(records.size())));
    for (const RawRecord& r : records) {
        // Goes in as the buffer's capacity and comes back as the length used, hence the resize
        // after compressing.
        uLongf packed = compressBound(static_cast<uLong>(r.block.size()));
        std::vector<std::uint8_t> stream(packed);
        compress2(stream.data(), &packed, r.block.data(), static_cast<uLong>(r.block.size()), 9);
        stream.resize(packed);
        // The two-byte zlib header stays intact, so the damage lies in the data behind it.
        if (r.corruptStream)
            for (std::size_t i = 2; i < stream.size(); ++i) stream[i] ^= 0x5A;
        Put32(out, static_cast<std::uint32_t>(r.rawOverride >= 0 ? r.rawOverride : static_cast<std::int64_t>(r.block.size())));
        Put32(out, static_cast<std::uint32_t>(r.packedOverride >= 0 ? r.packedOverride : static_cast<std::int64_t>(packed)));
        out.insert(out.end(), 3, 0);
        out.insert(out.end(), stream.begin(), stream.end());
    }
    return out;
}

struct Settings {
    std::string face = "DejaVu Sans";
    int fontWidth = 8, fontHeight = 16, italic = 0, bold = 0, closing = 0, sound = 0, soundIsWave = 1;
    int startPos = 5, endPos = 9, sizeMode = 0, closingWidth = 256, closingHeight = 256;
    int limited = 1, loops = 1;
    // Red sits in the low byte, so 0x0000FF is red.
    std::uint32_t textColor = 0x0000FF, transColor = 0xFF000000;
    std::string text;
};

inline std::vector<std::uint8_t> Attrib(const Settings& s)
{
    std::vector<std::uint8_t> out(126, 0);
    // Stops at 63 characters so that byte 63 remains the terminating zero.
    for (std::size_t i = 0; i < s.face.size() && i < 63; ++i) out[i] = static_cast<std::uint8_t>(s.face[i]);
    out[64] = static_cast<std::uint8_t>(s.fontWidth);
    out[65] = static_cast<std::uint8_t>(s.fontWidth >> 8);
    out[66] = static_cast<std::uint8_t>(s.fontHeight);
    out[67] = static_cast<std::uint8_t>(s.fontHeight >> 8);
    Set32(out, 68, static_cast<std::uint32_t>(s.italic));
    // The order is the layout: eleven fields from offset 72 end at 116, where the colours start.
    const int fields[] = {s.bold, s.closing, s.sound, s.soundIsWave, s.startPos, s.endPos, s.sizeMode,
                          s.closingWidth, s.closingHeight, s.limited, s.loops};
    for (std::size_t i = 0; i < std::size(fields); ++i) Set32(out, 72 + 4 * i, static_cast<std::uint32_t>(fields[i]));
    Set32(out, 116, s.textColor);
    Set32(out, 120, s.transColor);
    // The length leaves out the zero appended after the text.
    out[124] = static_cast<std::uint8_t>(s.text.size());
    out[125] = static_cast<std::uint8_t>(s.text.size() >> 8);
    out.insert(out.end(), s.text.begin(), s.text.end());
    out.push_back(0);
    return out;
}

// A tiny RIFF WAVE: 0.1 s of silence, 8 kHz mono 16-bit.
inline std::vector<std::uint8_t> SmallWave()
{
    std::vector<std::uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
               1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    Put32(w, 1600);
    w.insert(w.end(), 1600, 0);
    // The RIFF size omits its own first 8 bytes: 1644 - 8 = 1636. It is set last, once the samples
    // are in.
    Set32(w, 4, static_cast<std::uint32_t>(w.size() - 8));
    return w;
}

}  // namespace playertest
