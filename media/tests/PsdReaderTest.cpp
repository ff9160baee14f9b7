// The PSD reader on documents built here after the published layout.

#include "media/ImageCache.h"
#include "media/ImageFileWatcher.h"
#include "media/PsdReader.h"
#include "media/tests/MediaTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Describes a document field by field. The defaults give a raw 8-bit RGB picture of one row and
// two columns, so a test sets just what it is about. Nothing ties data to the dimensions, which
// lets a test build mismatches.
struct Psd {
    int channels = 3, rows = 1, columns = 2, depth = 8, mode = 3, version = 1, compression = 0;
    std::vector<BYTE> modeData;
    std::vector<BYTE> resources;
    std::vector<BYTE> data;  // after the compression code

    std::vector<BYTE> Build() const
    {
        // Numbers are big-endian. The header takes 26 bytes, and three section lengths and the
        // compression code add 14, so a document without contents is 40 bytes. Section lengths
        // come from the vectors and always match them.
        Bytes b;
        b.str("8BPS").be16(version).fill(6, 0).be16(channels).be32(rows).be32(columns).be16(depth).be16(mode);
        b.be32(static_cast<std::uint32_t>(modeData.size())).add(modeData);
        b.be32(static_cast<std::uint32_t>(resources.size())).add(resources);
        b.be32(0);  // no layers
        b.be16(compression).add(data);
        return b.v;
    }
};

// Wraps data as one resource block with an empty name. Odd data gets a padding byte that the
// stored size leaves out, which keeps the next block on an even offset.
std::vector<BYTE> Resource(int id, const std::vector<BYTE>& data)
{
    Bytes b;
    b.str("8BIM").be16(id).u8(0).u8(0).be32(static_cast<std::uint32_t>(data.size())).add(data);
    if (data.size() & 1) b.u8(0);
    return b.v;
}

// Packed rows: one literal run per channel row of a one-row picture, after the row-length table.
std::vector<BYTE> RlePlanes(const std::vector<std::vector<BYTE>>& planes)
{
    // A run's first byte is its length minus one, and the row length counts that byte too: {10,
    // 40} gives the table entry 3 and the run 1, 10, 40. A literal run holds 1 to 128 bytes, so
    // each plane must stay in that range.
    Bytes b;
    for (std::size_t c = 0; c < planes.size(); ++c) b.be16(static_cast<int>(planes[c].size() + 1));
    for (const auto& p : planes) b.u8(static_cast<int>(p.size()) - 1).add(p);
    return b.v;
}

struct Outcome {
    int result;
    std::vector<DWORD> picture;
};

// The picture is copied only on success, so a refused document always compares as empty, whatever
// the reader holds.
Outcome Load(const Psd& psd)
{
    CPsdReader reader;
    auto bytes = psd.Build();
    int result = reader.Load(bytes.data(), bytes.size());
    return {result, result == 0 ? reader.m_picture : std::vector<DWORD>{}};
}

// The multiplication repeats the byte in all three colours: 0x12 becomes 0xFF121212. g must be 0
// to 255.
DWORD Grey(int g)
{
    return 0xFF000000u | static_cast<DWORD>(g) * 0x010101u;
}

}  // namespace

TEST(PsdReader, ModesAndCompressions)
{
    // The fourth plane holds 0 and 255, yet both expected pixels are opaque, so this plane must
    // not reach the result.
    Psd rgbRle;
    rgbRle.channels = 4;
    rgbRle.compression = 1;
    rgbRle.data = RlePlanes({{10, 40}, {20, 50}, {30, 60}, {0, 255}});

    // The same four planes unpacked: this combination is expected to be refused with -6, though
    // the packed one loads.
    Psd rgbRaw = rgbRle;
    rgbRaw.compression = 0;
    rgbRaw.data = {10, 40, 20, 50, 30, 60, 0, 255};

    // Samples are two bytes, high byte first, and only that byte survives: 0x1234 shows as 0x12.
    Psd grey16;
    grey16.mode = 1, grey16.channels = 1, grey16.depth = 16;
    grey16.data = {0x12, 0x34, 0xAB, 0xCD};

    Psd grey16Rle = grey16;
    grey16Rle.compression = 1;
    grey16Rle.data = RlePlanes({{0x12, 0x34, 0xAB, 0xCD}});

    // Ink is stored inverted, 255 meaning none. White is expected as 253, not 255.
    Psd cmykWhite;
    cmykWhite.mode = 4, cmykWhite.channels = 4, cmykWhite.columns = 1;
    cmykWhite.data = {255, 255, 255, 255};
    Psd cmykBlack = cmykWhite;
    cmykBlack.data = {0, 0, 0, 0};

    Psd indexed;
    indexed.mode = 2, indexed.channels = 1;
    // The table holds 256 reds, then 256 greens, then 256 blues, so colour 1 is spread over
    // offsets 1, 257 and 513 and reads 200, 100, 50, or 0xFFC86432.
    indexed.modeData.assign(768, 0);
    indexed.modeData[1] = 200, indexed.modeData[256 + 1] = 100, indexed.modeData[512 + 1] = 50;
    indexed.data = {1, 0};
    Psd indexedCounted = indexed;
    // Block 1046 carries a count of two colours, enough for indexes 0 and 1. Without it the same
    // pixels are expected to come out white.
    indexedCounted.resources = Resource(1046, {0, 2});

    Psd lab;
    // Planes of three bytes each: lightness first, then two colour planes at 128, the neutral
    // middle, so only greys can result.
    lab.mode = 9, lab.columns = 3;
    lab.data = {0, 255, 128, 128, 128, 128, 128, 128, 128};

    Psd display;  // a display-information block of two entries (28 bytes)
    display.mode = 1, display.channels = 1;
    display.resources = Resource(1007, std::vector<BYTE>(28, 0));
    display.data = {7, 9};

    Psd multi;  // extra planes of a grey document are read by their real layout
    multi.mode = 1, multi.channels = 2;
    multi.data = {1, 2, 200, 200};

    const struct {
        const char* what;
        Psd psd;
        int result;
        std::vector<DWORD> picture;
    } cases[] = {
        {"RGB + alpha, RLE", rgbRle, 0, {0xFF0A141E, 0xFF28323C}},
        {"RGB + alpha, raw", rgbRaw, -6, {}},
        {"16-bit grey raw: high bytes", grey16, 0, {Grey(0x12), Grey(0xAB)}},
        {"16-bit grey RLE", grey16Rle, 0, {Grey(0x12), Grey(0xAB)}},
        {"CMYK no ink", cmykWhite, 0, {Grey(253)}},
        {"CMYK full ink", cmykBlack, 0, {Grey(0)}},
        {"indexed without 1046 is white", indexed, 0, {0xFFFFFFFF, 0xFFFFFFFF}},
        {"indexed with 1046", indexedCounted, 0, {0xFFC86432, 0xFF000000}},
        {"Lab L 0, 255, 128", lab, 0, {Grey(0), Grey(253), Grey(119)}},
        {"1007 of 28 bytes", display, 0, {Grey(7), Grey(9)}},
        {"grey with an extra plane", multi, 0, {Grey(1), Grey(2)}},
    };
    for (const auto& c : cases) {
        Outcome o = Load(c.psd);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.picture, c.picture) << c.what;
    }
}

// Each document departs from the default in one respect and has no pixel data, so the expected
// code must come from the header, a resource block or the compression code.
TEST(PsdReader, RefusedHeadersAndSections)
{
    Psd v2;
    v2.version = 2;
    Psd huge;
    huge.rows = huge.columns = 30000;
    Psd channels;
    channels.channels = 57;
    Psd depth;
    depth.depth = 1;
    Psd zip;
    zip.compression = 2;
    Psd zipPredicted;
    zipPredicted.compression = 3;
    Psd unknown;
    unknown.compression = 9;
    Psd thumb;
    thumb.resources = Resource(1036, std::vector<BYTE>(10, 0));
    Psd overrun;
    overrun.resources = Resource(1005, std::vector<BYTE>(16, 0));
    // The block is 28 bytes and is cut to 24, leaving 12 of its declared 16 data bytes. Build
    // writes 24 as the section length, so only the inner size is wrong.
    overrun.resources.resize(overrun.resources.size() - 4);  // the section ends inside the block
    Psd modeShort;
    modeShort.modeData.assign(10, 0);

    const struct {
        const char* what;
        Psd psd;
        int result;
    } cases[] = {{"version 2", v2, -2},         {"30000 x 30000", huge, -2},     {"57 channels", channels, -2},
                 {"depth 1", depth, -9},        {"ZIP", zip, -10},               {"ZIP predicted", zipPredicted, -11},
                 {"compression 9", unknown, -12}, {"short thumbnail", thumb, -4}, {"block past section", overrun, -4}};
    for (const auto& c : cases) EXPECT_EQ(Load(c.psd).result, c.result) << c.what;

    // A file cut inside its mode data, resources or pixels never reads.
    auto good = Psd{};
    good.data = {1, 2, 3, 4, 5, 6};
    auto bytes = good.Build();
    // The document is 46 bytes long, 6 of them pixels, and every shorter length must give an
    // error. The full load afterwards shows that the cut alone caused the refusals.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CPsdReader reader;
        EXPECT_NE(reader.Load(bytes.data(), n), 0) << n;
    }
    CPsdReader reader;
    EXPECT_EQ(reader.Load(bytes.data(), bytes.size()), 0);
}

TEST(PsdReader, ThroughImageFileAndFileStaysWritable)
{
    // The file watch and image cache are shared by the whole process, so both are reset to keep
    // earlier tests out of this one.
    ResetFileWatchForTests();
    GetImageCache().ResetForTests();
    CTestFolder folder;
    Psd rgb;
    rgb.data = {10, 40, 20, 50, 30, 60};
    std::string path = folder.File("a.psd");
    WriteFile(path, rgb.Build());
    auto r = ReadPicture(path);
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.pixels, (std::vector<DWORD>{0xFF0A141E, 0xFF28323C}));
    // Opening for append shows that the reader left the file writable, without emptying it.
    EXPECT_TRUE(std::ofstream(path, std::ios::app).good());

    Psd zip;
    zip.compression = 2;
    // Reuses the path that has just been read successfully, so Open must refuse the new contents
    // and not answer from the earlier picture.
    WriteFile(path, zip.Build());
    CImageFile file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_TRUE(std::ofstream(path, std::ios::app).good());
}
