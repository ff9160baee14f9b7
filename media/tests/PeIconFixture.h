/*
 * Builds a Windows executable in memory, byte by byte, so that tests know its pixels and offsets
 * in advance. The picture builders turn the two pixel formulas into bitmaps, and a third encodes a
 * PNG. GroupDir describes the pictures of one group, ResourceSection lays pictures and groups out
 * as a resource tree, and PeWithResources puts the headers in front; ThreeIconGroups runs that
 * whole chain. The last two builders must agree on the section address 0x1000. The pixel formulas
 * also serve the tests as expected values.
 */
#pragma once

// A small PE32 file written for the tests, holding three icon groups: "MASKED" (an 8-bit
// 32 x 32 icon whose AND mask makes its left half transparent), 1 (a 32-bit 32 x 32 icon with an
// alpha ramp, listed beside the 8-bit one so that the deeper wins the tie) and 3 (a 48 x 48 PNG).

#include "media/ImageCodecs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pe_fixture {

// Writes in place, low byte first, and never grows the buffer, so at + 1 must already lie inside
// it. The Append helpers are the ones that extend.
inline void Put16(std::vector<BYTE>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void Put32(std::vector<BYTE>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
inline void Append16(std::vector<BYTE>& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
inline void Append32(std::vector<BYTE>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The colour of the 32-bit icon's pixel (x, y), top row first: alpha grows to the right.
inline DWORD AlphaIconPixel(int x, int y)
{
    // Runs from 7 at x = 0 to 255 at x = 31. The colour terms also stay within a byte for y up to
    // 31 (red ends at 76, green at 195), so no channel spills into its neighbour.
    const DWORD a = static_cast<DWORD>(x * 8 + 7);
    return (a << 24) | (static_cast<DWORD>(200 - y * 4) << 16) | (static_cast<DWORD>(40 + y * 5) << 8) | 120u;
}
// The 8-bit icon's palette colour of pixel (x, y) where it is opaque (x >= 16).
inline DWORD MaskIconPixel(int x, int y)
{
    static const DWORD palette[4] = {0, 0xFF2040C0u, 0xFFE0A010u, 0xFF30C050u};
    // Index 0 is kept for the masked half, so the sum only picks 1 to 3: pixel (16, 0) gives 1 +
    // 16 % 3 = 2, which is 0xFFE0A010.
    return palette[1 + (x + y) % 3];
}

inline std::vector<BYTE> AlphaIconDib()
{
    std::vector<BYTE> b(40, 0);
    Put32(b, 0, 40);
    Put32(b, 4, 32);
    // An icon's bitmap header counts the colour rows and the AND mask rows together, hence 64 for
    // a picture 32 high.
    Put32(b, 8, 64);
    Put16(b, 12, 1);
    Put16(b, 14, 32);
    // Bitmap rows are stored bottom first, so row 31 is written first while the pixel formula
    // keeps counting from the top.
    for (int row = 31; row >= 0; --row)
        for (int x = 0; x < 32; ++x) Append32(b, AlphaIconPixel(x, row));
    b.insert(b.end(), 32 * 4, 0);  // AND mask: nothing masked
    return b;
}

inline std::vector<BYTE> MaskIconDib()
{
    std::vector<BYTE> b(40, 0);
    Put32(b, 0, 40);
    Put32(b, 4, 32);
    Put32(b, 8, 64);
    Put16(b, 12, 1);
    Put16(b, 14, 8);
    Put32(b, 32, 4);  // colours used
    // Must stay equal to the palette in MaskIconPixel, or the expected colours no longer match the
    // file. The alpha byte is stripped because that byte of a bitmap palette entry is reserved.
    const DWORD palette[4] = {0, 0xFF2040C0u, 0xFFE0A010u, 0xFF30C050u};
    for (DWORD c : palette) Append32(b, c & 0x00FFFFFFu);
    for (int row = 31; row >= 0; --row)
        for (int x = 0; x < 32; ++x) b.push_back(static_cast<BYTE>(x < 16 ? 0 : 1 + (x + row) % 3));
    for (int row = 31; row >= 0; --row) {
        (void)row;
        // One mask row is 32 bits, a set bit meaning transparent: two 0xFF bytes cover x = 0 to
        // 15. All rows are alike, so their order does not matter.
        const BYTE left[4] = {0xFF, 0xFF, 0x00, 0x00};
        b.insert(b.end(), left, left + 4);
    }
    return b;
}

inline std::vector<BYTE> PngIcon()
{
    std::vector<DWORD> pixels(48 * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) pixels[static_cast<std::size_t>(y) * 48 + x] = 0xFF000000u | (x * 5) << 16 | (y * 5);
    std::vector<BYTE> out;
    EncodePng(pixels.data(), 48, 48, out);
    return out;
}

// One picture of a group. The id refers to the icon resource with that number, not to a position
// in a list.
struct Entry {
    BYTE w, h;
    WORD bits;
    std::uint32_t bytes;
    WORD id;
};
// Yields a 6-byte header and 14 bytes per entry, so two entries take 34 bytes. The entry count
// always matches the list given.
inline std::vector<BYTE> GroupDir(const std::vector<Entry>& entries)
{
    std::vector<BYTE> b;
    Append16(b, 0);
    Append16(b, 1);
    Append16(b, static_cast<unsigned>(entries.size()));
    for (const Entry& e : entries) {
        b.push_back(e.w);
        b.push_back(e.h);
        b.push_back(0);
        b.push_back(0);
        Append16(b, 1);
        Append16(b, e.bits);
        Append32(b, e.bytes);
        Append16(b, e.id);
    }
    return b;
}

struct Resource {
    std::string name;  // empty: numeric id
    WORD id = 0;
    std::vector<BYTE> data;
};

// A resource section at RVA 0x1000: types 3 and 14, each named entry with one language.
inline std::vector<BYTE> ResourceSection(const std::vector<Resource>& icons, const std::vector<Resource>& groups)
{
    // Works in two passes: the first only adds up offsets, the second fills a buffer of the final
    // size. The tree needs this because directories point forward to parts that come later.
    const std::vector<const std::vector<Resource>*> types = {&icons, &groups};
    const DWORD typeIds[2] = {3, 14};
    // Sizes: root, type directories, language directories, data entries, strings, data.
    std::size_t at = 16 + 8 * 2;
    std::size_t typeDir[2];
    for (int t = 0; t < 2; ++t) {
        typeDir[t] = at;
        at += 16 + 8 * types[t]->size();
    }
    // These lists run through the icons and then the groups, and k below walks them in the same
    // order. An unnamed resource still gets a stringAt entry, which keeps the indexes in step.
    std::vector<std::size_t> langDir, dataEntry, stringAt, dataAt;
    for (int t = 0; t < 2; ++t)
        for (std::size_t i = 0; i < types[t]->size(); ++i) {
            langDir.push_back(at);
            at += 24;
        }
    for (int t = 0; t < 2; ++t)
        for (std::size_t i = 0; i < types[t]->size(); ++i) {
            dataEntry.push_back(at);
            at += 16;
        }
    for (int t = 0; t < 2; ++t)
        for (const Resource& r : *types[t]) {
            stringAt.push_back(at);
            if (!r.name.empty()) at += 2 + 2 * r.name.size();
        }
    for (int t = 0; t < 2; ++t)
        for (const Resource& r : *types[t]) {
            // Rounds each data block up to a multiple of four. In the three-group file the strings
            // end at 366, so the first picture starts at 368.
            at = (at + 3) & ~std::size_t(3);
            dataAt.push_back(at);
            at += r.data.size();
        }
    std::vector<BYTE> s(at, 0);
    Put16(s, 14, 2);
    for (int t = 0; t < 2; ++t) {
        Put32(s, 16 + 8 * t, typeIds[t]);
        Put32(s, 16 + 8 * t + 4, 0x80000000u | static_cast<std::uint32_t>(typeDir[t]));
    }
    std::size_t k = 0;
    for (int t = 0; t < 2; ++t) {
        unsigned named = 0;
        for (const Resource& r : *types[t]) named += r.name.empty() ? 0 : 1;
        // Named entries are counted apart from numbered ones, and the format wants them first.
        // Nothing is sorted here, so the caller must pass the names ahead of the ids.
        Put16(s, typeDir[t] + 12, named);
        Put16(s, typeDir[t] + 14, static_cast<unsigned>(types[t]->size()) - named);
        for (std::size_t i = 0; i < types[t]->size(); ++i, ++k) {
            const Resource& r = (*types[t])[i];
            const std::size_t e = typeDir[t] + 16 + 8 * i;
            // The top bit tells a string offset from a plain id; in the next field it tells a
            // subdirectory from a data entry.
            Put32(s, e, r.name.empty() ? r.id : 0x80000000u | static_cast<std::uint32_t>(stringAt[k]));
            Put32(s, e + 4, 0x80000000u | static_cast<std::uint32_t>(langDir[k]));
            Put16(s, langDir[k] + 14, 1);
            Put32(s, langDir[k] + 16, 1033);
            Put32(s, langDir[k] + 20, static_cast<std::uint32_t>(dataEntry[k]));
            // Unlike the tree's other offsets, which count from the section start, this one is an
            // address in the loaded image, so the section's 0x1000 is added.
            Put32(s, dataEntry[k], 0x1000 + static_cast<std::uint32_t>(dataAt[k]));
            Put32(s, dataEntry[k] + 4, static_cast<std::uint32_t>(r.data.size()));
            if (!r.name.empty()) {
                Put16(s, stringAt[k], static_cast<unsigned>(r.name.size()));
                for (std::size_t c = 0; c < r.name.size(); ++c) Put16(s, stringAt[k] + 2 + 2 * c, static_cast<BYTE>(r.name[c]));
            }
            std::copy(r.data.begin(), r.data.end(), s.begin() + static_cast<std::ptrdiff_t>(dataAt[k]));
        }
    }
    return s;
}

// Offsets of the fields the hostile cases change.
constexpr std::size_t kPeOffsetField = 0x3C;
// 24 skips the PE signature and file header; 112 skips 96 bytes of optional header and two 8-byte
// directory entries, leaving the third, the resource directory.
constexpr std::size_t kResourceDirField = 0x40 + 24 + 112;
constexpr std::size_t kSectionField = 0x40 + 24 + 224;
constexpr std::size_t kRawData = 0x200;

inline std::vector<BYTE> PeWithResources(const std::vector<BYTE>& section)
{
    std::vector<BYTE> f(kRawData, 0);
    f[0] = 'M';
    f[1] = 'Z';
    Put32(f, kPeOffsetField, 0x40);
    Put32(f, 0x40, 0x00004550);
    Put16(f, 0x44, 0x14C);
    Put16(f, 0x46, 1);
    Put16(f, 0x54, 224);
    Put16(f, 0x56, 0x0102);
    const std::size_t optional = 0x58;
    Put16(f, optional, 0x10B);
    Put32(f, optional + 92, 16);
    Put32(f, kResourceDirField, 0x1000);
    Put32(f, kResourceDirField + 4, static_cast<std::uint32_t>(section.size()));
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    std::copy(name, name + 8, f.begin() + kSectionField);
    // Virtual and raw sizes are equal, so address 0x1000 + n always lies at file offset 0x200 + n.
    Put32(f, kSectionField + 8, static_cast<std::uint32_t>(section.size()));
    Put32(f, kSectionField + 12, 0x1000);
    Put32(f, kSectionField + 16, static_cast<std::uint32_t>(section.size()));
    Put32(f, kSectionField + 20, kRawData);
    f.insert(f.end(), section.begin(), section.end());
    return f;
}

// The three-group fixture.
inline std::vector<BYTE> ThreeIconGroups()
{
    const std::vector<BYTE> alpha = AlphaIconDib(), mask = MaskIconDib(), png = PngIcon();
    const std::vector<Resource> icons = {{"", 1, alpha}, {"", 2, mask}, {"", 3, png}};
    // Group 1 lists the 8-bit picture first, so a reader that simply takes the first entry fails
    // the test.
    const std::vector<Resource> groups = {
        {"MASKED", 0, GroupDir({{32, 32, 8, static_cast<std::uint32_t>(mask.size()), 2}})},
        {"", 1, GroupDir({{32, 32, 8, static_cast<std::uint32_t>(mask.size()), 2}, {32, 32, 32, static_cast<std::uint32_t>(alpha.size()), 1}})},
        {"", 3, GroupDir({{48, 48, 32, static_cast<std::uint32_t>(png.size()), 3}})},
    };
    return PeWithResources(ResourceSection(icons, groups));
}

}  // namespace pe_fixture
