// The readers and writers by format, through CImageFile as callers use it, on byte fixtures.

#include "gif/DibImage.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "media/ImageCache.h"
#include "media/ImageCodecs.h"
#include "media/ImageFile.h"
#include "media/ImageFileWatcher.h"
#include "media/TgaReader.h"
#include "media/tests/MediaTestUtil.h"
#include "platform/tests/SyncRecorder.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// Fixture for the tests that touch files. googletest builds a new fixture object for each test,
// and SetUp clears the file watch and the image cache first, so one test's pictures cannot answer
// for another's even where file names repeat.
class ImageFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFileWatchForTests();
        GetImageCache().ResetForTests();
    }
    CTestFolder folder;
};

// An uncompressed or run-length TGA: header, identification field, colour map, data.
std::vector<BYTE> Tga(int type, int w, int h, int depth, int descriptor, const std::vector<BYTE>& data,
                      const std::vector<BYTE>& map = {}, int mapBits = 0, int idLength = 0)
{
    // The fields written here come to the 18 header bytes of a TGA: three single bytes, five for
    // the colour map, ten for origin, size, depth and descriptor. The depth therefore lands at
    // offset 16 and the descriptor at 17.
    Bytes b;
    // Six map bytes at 24 bits give 6 / 3 = 2 entries. mapBits must be 0 or a multiple of 8: a
    // value from 1 to 7 would divide by zero.
    int mapEntries = mapBits ? static_cast<int>(map.size()) / (mapBits / 8) : 0;
    b.u8(idLength).u8(map.empty() ? 0 : 1).u8(type).u16(0).u16(mapEntries).u8(mapBits);
    b.u16(0).u16(0).u16(w).u16(h).u8(depth).u8(descriptor);
    // The order is fixed by the format: identification, then map, then data. The identification is
    // filled with a non-zero letter, so a reader that failed to skip it would show wrong pixels.
    b.fill(idLength, 'i').add(map).add(data);
    return b.v;
}

}  // namespace

TEST(ImageType, TableAndEdgeNames)
{
    // The match ignores case and looks at the end of the name. "logo.wbmp" must give 10 although
    // it also ends in "bmp", and "WBMP" counts even without a dot, while "xpng" does not. Names
    // too short for an extension, and unlisted ones such as ".jpeg", give -1.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"a.avi", 0}, {"a.gif", 1}, {"a.tga", 2}, {"a.bmp", 3}, {"A.JPG", 4}, {"a.pcx", 5}, {"a.ico", 6},
                 {"x.Wmf", 7}, {"x.emf", 7}, {"a.png", 8}, {"a.tif", 9}, {"logo.wbmp", 10}, {"a.psd", 11},
                 {"a.jpeg", -1}, {"a.tiff", -1}, {"ab", -1}, {"abc", -1}, {"a.txt", -1}, {"WBMP", 10}, {"xpng", -1}};
    for (const auto& c : cases) EXPECT_EQ(GetImageTypeFromExt(c.name), c.code) << c.name;
}

TEST_F(ImageFormats, TgaWrittenReadsBackWithAlpha)
{
    auto pixels = Gradient(3, 2);
    std::string path = folder.File("a.tga");
    CImageFile writer;
    ASSERT_TRUE(writer.Save(path, 0, 0, 3, 2, pixels.data()));
    auto bytes = ReadFile(path);
    // 18 header bytes and 3 x 2 pixels of four bytes, so the writer adds neither an identification
    // field nor a footer.
    ASSERT_EQ(bytes.size(), 18u + 24u);
    EXPECT_EQ(bytes[16], 32);
    // 0x20 marks rows stored from the top, and the low four bits hold 8, the number of alpha bits.
    EXPECT_EQ(bytes[17], 0x28);
    auto r = ReadPicture(path);
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.pixels, pixels);
}

TEST_F(ImageFormats, TgaOrientationIdentificationAndDepths)
{
    // The twelve colour bytes are all different, so a swapped channel, pixel or row cannot go
    // unnoticed.
    const DWORD A = 0xFF010203, B = 0xFF040506, C = 0xFF070809, D = 0xFF0A0B0C;
    // TGA stores blue first: 0xFF010203 becomes 03 02 01.
    auto bgr = [](DWORD c) { return std::vector<BYTE>{BYTE(c), BYTE(c >> 8), BYTE(c >> 16)}; };
    std::vector<BYTE> rows;  // file rows: A B, then C D
    for (DWORD c : {A, B, C, D})
        for (BYTE x : bgr(c)) rows.push_back(x);
    // Descriptor bit 0x20 means top row first and 0x10 means right to left; with neither, the
    // first file row A B is the bottom one. Five-bit channels are shifted, not stretched: 31
    // becomes 31 << 3 = 0xF8. In the mapped case index 1 picks bytes 40 50 60, which is
    // 0xFF605040. In the run-length case 0x82 repeats one pixel three times, and its stored alpha
    // 0x40 is dropped.
    const struct {
        const char* what;
        std::vector<BYTE> file;
        std::vector<DWORD> expected;
    } cases[] = {
        {"bottom-up", Tga(2, 2, 2, 24, 0x00, rows), {C, D, A, B}},
        {"bottom-up mirrored", Tga(2, 2, 2, 24, 0x10, rows), {D, C, B, A}},
        {"top-down", Tga(2, 2, 2, 24, 0x20, rows), {A, B, C, D}},
        {"top-down mirrored", Tga(2, 2, 2, 24, 0x30, rows), {B, A, D, C}},
        {"30-byte identification", Tga(2, 2, 2, 24, 0x00, rows, {}, 0, 30), {C, D, A, B}},
        {"16-bit 5-5-5", Tga(2, 3, 1, 16, 0x20, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}),
         {0xFFF80000, 0xFF00F800, 0xFF0000F8}},
        {"8-bit grey", Tga(3, 2, 1, 8, 0x20, {0x00, 0x80}), {0xFF000000, 0xFF808080}},
        {"8-bit colour-mapped", Tga(1, 2, 1, 8, 0x20, {1, 0}, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, 24),
         {0xFF605040, 0xFF302010}},
        {"1-bit rows padded to four bytes", Tga(3, 9, 2, 1, 0x00, {0x80, 0x80, 0, 0, 0x7F, 0x00, 0, 0}),
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
          0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
        // Run-length files go to the fall-back decoder, which gives alpha 255.
        {"run-length 32-bit", Tga(10, 3, 1, 32, 0x28, {0x82, 0x10, 0x20, 0x30, 0x40}),
         {0xFF302010, 0xFF302010, 0xFF302010}},
    };
    for (const auto& c : cases) {
        // The cases share one path, so each read must also notice that the file has been replaced
        // since the last one.
        std::string path = folder.File("t.tga");
        WriteFile(path, c.file);
        auto r = ReadPicture(path);
        EXPECT_TRUE(r.read) << c.what;
        EXPECT_EQ(r.pixels, c.expected) << c.what;
    }
}

TEST_F(ImageFormats, TgaShorterThanItsDataFailsCleanly)
{
    std::string path = folder.File("short.tga");
    // A 4 x 4 picture of 24 bits needs 48 data bytes; only 20 are there.
    WriteFile(path, Tga(2, 4, 4, 24, 0x20, std::vector<BYTE>(20, 7)));
    auto r = ReadPicture(path);
    EXPECT_FALSE(r.open) << "a picture that cannot be read whole does not open";
    EXPECT_FALSE(r.rect);
    EXPECT_FALSE(r.read);

    // The reader also refuses a size other than the file's own.
    WriteFile(path, Tga(2, 2, 2, 24, 0x20, std::vector<BYTE>(12, 7)));
    CImageFile file;
    ASSERT_TRUE(file.Open(path));
    // The buffer really holds 4 x 4 pixels, so the refusal comes from the size not matching the 2
    // x 2 file, and a reader that went on regardless would not write past the end.
    std::vector<DWORD> big(16);
    EXPECT_FALSE(file.ReadPixels(big.data(), 4, 4));
}

// Every cut of a BMP or TGA either fails to open or still holds the whole picture: a picture
// that opened must read, or it would become an object with a blank image.
TEST_F(ImageFormats, CutPicturesFailToOpen)
{
    auto pixels = Gradient(5, 3, false);
    const std::string bmp24 = folder.File("whole.bmp"), tga32 = folder.File("whole.tga");
    ASSERT_TRUE(WriteBmpFile(bmp24, 0, 0, 5, 3, pixels.data()));
    ASSERT_TRUE(WriteTgaFile(tga32, 0, 0, 5, 3, pixels.data()));
    Bytes rle8;  // 3 x 2: a run of three, end of line, three literals, end of bitmap
    // The pixel data starts at 62, after the 54 header bytes and two palette entries of four
    // bytes.
    rle8.str("BM").u32(54 + 8 + 12).u32(0).u32(54 + 8);
    rle8.u32(40).u32(3).u32(2).u16(1).u16(8).u32(1).u32(0).u32(0).u32(0).u32(2).u32(0);
    rle8.u32(0x000000FF).u32(0x0000FF00);
    // The literal block announces three indices and carries a fourth, filling byte, because such
    // blocks are padded to an even length. The four codes take 2 + 2 + 6 + 2 = 12 bytes, the data
    // size given above.
    rle8.u8(3).u8(1).u8(0).u8(0).u8(0).u8(3).u8(0).u8(1).u8(1).u8(0).u8(0).u8(1);
    Bytes rleTga;  // 4 x 2, 24 bits: a run of five, three literals
    // 0x84 repeats a pixel five times in a picture four wide, so the run crosses into the second
    // row; 0x02 then brings three literal pixels, making the eight of 4 x 2.
    rleTga.add(Tga(10, 4, 2, 24, 0x20, {0x84, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const std::vector<BYTE> mappedTga = Tga(1, 2, 2, 8, 0x20, {0, 1, 1, 0}, {1, 2, 3, 4, 5, 6}, 24);
    // A 9 KB file whose header claims 4096 x 4096 pixels of 24 bits.
    Bytes claims;
    // The claimed size would need about 50 MB of pixels against 8946 data bytes. 4096 is a width
    // and height that SizeLimit reads successfully, so it is the missing data that has to stop
    // this file.
    claims.str("BM").u32(9000).u32(0).u32(54).u32(40).u32(4096).u32(4096).u16(1).u16(24);
    claims.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).fill(9000 - 54, 0x5A);

    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {{"a.bmp", ReadFile(bmp24)},  {"b.bmp", rle8.v},      {"a.tga", ReadFile(tga32)},
                 {"b.tga", rleTga.v},         {"c.tga", mappedTga}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        WriteFile(path, c.bytes);
        const auto whole = ReadPicture(path);
        // The uncut file must read first, as its pixels are the measure for the cuts below.
        ASSERT_TRUE(whole.read);
        // Starts with an empty file and stops one byte short of the whole.
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            WriteFile(path, std::vector<BYTE>(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n)));
            const auto r = ReadPicture(path);
            // The two results are compared with each other instead of being expected false,
            // because a cut may lose only bytes that carry no pixels, such as the filling at the
            // end of the last BMP row.
            EXPECT_EQ(r.open, r.read) << "cut at " << n;
            if (r.read) {
                EXPECT_EQ(r.pixels, whole.pixels) << "cut at " << n;
            }
        }
    }
    const std::string big = folder.File("claims.bmp");
    WriteFile(big, claims.v);
    EXPECT_FALSE(ReadPicture(big).open);
}

// A damaged PNG, cut anywhere or with a changed byte in its picture data, is read (as far as the
// picture goes) or fails without a word on standard error: the program's own message is the
// only report (libpng's handlers wrote "libpng error: truncated" there).
TEST_F(ImageFormats, DamagedPngsSayNothingOnStandardError)
{
    const auto pixels = Gradient(5, 3, false);
    std::vector<BYTE> png;
    ASSERT_TRUE(EncodePng(pixels.data(), 5, 3, png));
    std::vector<std::vector<BYTE>> damaged;
    // The first cut keeps just the eight signature bytes; later ones grow by three, which moves
    // the cut through chunk lengths, types, data and checksums alike.
    for (std::size_t n = 8; n < png.size(); n += 3) damaged.emplace_back(png.begin(), png.begin() + static_cast<long>(n));
    std::vector<BYTE> changed = png;
    // The end chunk takes the last 12 bytes and the data chunk's checksum the four before it, so
    // 20 from the end is still data.
    changed[changed.size() - 20] ^= 0x5A;  // inside the picture data, before the end chunk
    damaged.push_back(changed);
    const std::string path = folder.File("damaged.png");
    // The capture works on the file descriptor, so it also catches what a C library prints. It has
    // to be ended by GetCapturedStderr, which is why the loop counts failures and leaves the
    // checks until afterwards.
    testing::internal::CaptureStderr();
    int failed = 0;
    for (const std::vector<BYTE>& bytes : damaged) {
        WriteFile(path, bytes);
        failed += ReadPicture(path).read ? 0 : 1;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Silence proves nothing if no damaged file was actually rejected.
    EXPECT_GT(failed, 0);
    EXPECT_EQ(said, "");
}

TEST_F(ImageFormats, BmpWriterLayout)
{
    auto pixels = Gradient(3, 2, false);
    std::string path = folder.File("a.bmp");
    ASSERT_TRUE(WriteBmpFile(path, 0, 0, 3, 2, pixels.data()));
    auto bytes = ReadFile(path);
    // Three pixels take nine bytes, padded to 12, so the file is 54 + 2 x 12 = 78 bytes.
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[2], 78);
    EXPECT_EQ(bytes[28], 24);
    // First file row is the picture's bottom row: B, G, R per pixel, three filling bytes.
    for (int x = 0; x < 3; ++x) {
        DWORD c = pixels[3 + x];
        EXPECT_EQ(bytes[54 + 3 * x], BYTE(c));
        EXPECT_EQ(bytes[54 + 3 * x + 2], BYTE(c >> 16));
        // Offset 54 + 12 is the second file row, which holds the picture's top row; the added 1
        // picks the green byte.
        EXPECT_EQ(bytes[54 + 12 + 3 * x + 1], BYTE(pixels[x] >> 8));
    }
    EXPECT_EQ(ReadPicture(path).pixels, pixels);
}

// Every byte of both BMP layouts: the 24-bit picture of the image writers and the paletted bitmap
// of the frame export, which keeps its resolution, colour count and stated image size.
TEST(BmpEncoders, WriteEveryHeaderField)
{
    // Two of the pixels are not opaque, to show that a 24-bit file simply drops alpha and leaves
    // the colour as it is.
    const std::vector<DWORD> pixels = {0xFF102030, 0xFF405060, 0xFF708090, 0x00A0B0C0, 0x80D0E0F0, 0xFF010203};
    std::vector<BYTE> file;
    ASSERT_TRUE(EncodeBmp(pixels.data(), 3, 2, file));
    Bytes want;
    want.str("BM").u32(54 + 24).u32(0).u32(54).u32(40).u32(3).u32(2).u16(1).u16(24);
    // Compression, image size, both resolutions and both colour counts are all zero in this
    // layout.
    want.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    // Rows are expected from the bottom up.
    for (int y : {1, 0}) {
        for (int x = 0; x < 3; ++x) {
            const DWORD c = pixels[static_cast<std::size_t>(y * 3 + x)];
            want.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF);
        }
        want.fill(3, 0);
    }
    EXPECT_EQ(file, want.v);

    CDibImage dib(3, 2, 4, 0);
    for (int i = 0; i < 16; ++i) dib.SetPaletteColor(i, static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i), static_cast<BYTE>(i));
    // The indices run from 5 to 10, which fits the 16 colours of a four-bit bitmap.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) dib.SetPixelIndex(x, y, static_cast<BYTE>(y * 3 + x + 5));
    // The same vector still holds the first picture, so the comparison below also shows that
    // encoding replaces the contents and does not append.
    ASSERT_TRUE(EncodeDibAsBmp(dib, file));
    const BYTE* palette = dib.GetPalette();
    const BYTE* rows = dib.GetBits();
    Bytes dibWant;
    dibWant.str("BM").u32(54 + 64 + 8).u32(0).u32(54 + 64).u32(40).u32(3).u32(2).u16(1).u16(4);
    // The stated image size is 8: three four-bit pixels need two bytes, padded to four, for two
    // rows. The 16 palette entries take the 64 bytes added to the offset.
    dibWant.u32(0).u32(8).u32(2835).u32(2835).u32(16).u32(16);
    // Palette and rows are expected byte for byte as the bitmap holds them, with no reordering.
    dibWant.add(std::vector<BYTE>(palette, palette + 64)).add(std::vector<BYTE>(rows, rows + 8));
    EXPECT_EQ(file, dibWant.v);

    // Nothing to encode counts as a failure: a zero width here, an empty bitmap next.
    EXPECT_FALSE(EncodeBmp(pixels.data(), 0, 2, file));
    EXPECT_FALSE(EncodeDibAsBmp(CDibImage(), file));
}

TEST_F(ImageFormats, BmpVariantsRead)
{
    // Top-down: negative height, rows from the top.
    auto pixels = Gradient(3, 2, false);
    std::string path = folder.File("a.bmp");
    ASSERT_TRUE(WriteBmpFile(path, 0, 0, 3, 2, pixels.data()));
    auto bytes = ReadFile(path);
    std::vector<BYTE> topDown(bytes.begin(), bytes.begin() + 54);
    // The height is a signed little-endian number at offset 22, so -2 is FE FF FF FF.
    topDown[22] = 0xFE, topDown[23] = topDown[24] = topDown[25] = 0xFF;  // height -2
    // The two 12-byte rows change places: the top row, stored at 66, now comes first.
    topDown.insert(topDown.end(), bytes.begin() + 66, bytes.end());
    topDown.insert(topDown.end(), bytes.begin() + 54, bytes.begin() + 66);
    WriteFile(path, topDown);
    EXPECT_EQ(ReadPicture(path).pixels, pixels) << "top-down";

    // Builds the 54 header bytes. extra is the number of bytes between header and pixels, a
    // palette or channel masks, and moves the data offset; the caller appends those bytes and the
    // data itself.
    auto header = [](int w, int h, int bits, int compression, int colours, std::size_t dataSize, int extra) {
        Bytes b;
        b.str("BM").u32(static_cast<std::uint32_t>(54 + extra + dataSize)).u32(0).u32(54 + extra);
        b.u32(40).u32(w).u32(h).u16(1).u16(bits).u32(compression).u32(0).u32(0).u32(0).u32(colours).u32(0);
        return b;
    };
    // Run-length 8: a run of three index-1 pixels, end of line, two literals, end of bitmap.
    Bytes rle8 = header(3, 2, 8, 1, 2, 12, 8);
    rle8.u32(0x000000FF).u32(0x0000FF00);  // palette: blue, green
    // The run is the bottom row, three times index 1, green. The literals 0, 1, 0 and a filling
    // byte are the top row, so the result starts blue, green, blue.
    rle8.u8(3).u8(1).u8(0).u8(0).u8(0).u8(3).u8(0).u8(1).u8(0).u8(0).u8(0).u8(1);
    WriteFile(path, rle8.v);
    EXPECT_EQ(ReadPicture(path).pixels,
              (std::vector<DWORD>{0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}))
        << "RLE8";

    // 16-bit 5-6-5 through bit fields.
    Bytes fields = header(2, 1, 16, 3, 0, 4, 12);
    fields.u32(0xF800).u32(0x07E0).u32(0x001F).u16(0xF800).u16(0x07E0);
    WriteFile(path, fields.v);
    EXPECT_EQ(ReadPicture(path).pixels, (std::vector<DWORD>{0xFFFF0000, 0xFF00FF00})) << "bit fields";

    // A ".wbmp" file ends in "bmp" and still reads as WBMP: 10 x 2, one bit a pixel, 1 is white.
    std::string wbmp = folder.File("logo.wbmp");
    // After type, fixed header, width and height, each row of ten pixels takes two bytes. 0xC0
    // 0x40 makes pixels 0, 1 and 9 of the first row white; the second row starts with 0x00, so
    // pixel 10 is black.
    WriteFile(wbmp, {0, 0, 10, 2, 0xC0, 0x40, 0x00, 0x80});
    auto r = ReadPicture(wbmp);
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(r.pixels[2], 0xFF000000u);
    EXPECT_EQ(r.pixels[9], 0xFFFFFFFFu);
    EXPECT_EQ(r.pixels[10], 0xFF000000u);
}

TEST_F(ImageFormats, PngKeepsAlphaAtItsExactWidthAndJpegRoundTrips)
{
    auto pixels = Gradient(5, 4);
    std::string png = folder.File("odd.png");
    CImageFile file;
    ASSERT_TRUE(file.Save(png, 0, 0, 5, 4, pixels.data()));
    auto r = ReadPicture(png);
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(r.pixels, pixels);

    std::string jpg = folder.File("a.jpg");
    std::vector<DWORD> opaque(16 * 8);
    // Slow ramps in red and green over a constant blue keep the loss from JPEG small enough to
    // bound.
    for (int i = 0; i < 16 * 8; ++i) opaque[i] = 0xFF000000u | (DWORD(i % 16) * 12 << 16) | (DWORD(i / 16) * 20 << 8) | 0x80;
    file.SetQuality(95);
    ASSERT_TRUE(file.Save(jpg, 0, 0, 16, 8, opaque.data()));
    auto j = ReadPicture(jpg);
    // Must stop the test on a mismatch, because the loop below indexes both pictures by the same
    // count.
    ASSERT_EQ(j.pixels.size(), opaque.size());
    // Takes the largest error of any colour channel; alpha is left out and checked on its own.
    int worst = 0;
    for (std::size_t i = 0; i < opaque.size(); ++i)
        for (int s = 0; s < 24; s += 8)
            worst = std::max(worst, std::abs(int((j.pixels[i] >> s) & 255) - int((opaque[i] >> s) & 255)));
    EXPECT_LE(worst, 16);  // chroma is subsampled
    EXPECT_EQ(j.pixels[0] >> 24, 255u);
}

TEST_F(ImageFormats, TiffComesOutOpaque)
{
    std::string path = folder.File("a.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The first pixel has alpha 0 and the second 128, yet both must keep their stored colour and
    // get alpha 255: 10, 20, 30 becomes 0xFF0A141E, not black.
    BYTE row[] = {10, 20, 30, 0, 200, 100, 50, 128};
    TIFFWriteScanline(tif, row, 0, 0);
    // Closing writes out the directory, without which the file could not be read back.
    TIFFClose(tif);
    EXPECT_EQ(ReadPicture(path).pixels, (std::vector<DWORD>{0xFF0A141E, 0xFFC86432}));
}

TEST_F(ImageFormats, SizeLimit)
{
    std::string big = folder.File("big.tga");
    std::vector<DWORD> pixels(4096u * 4096u, 0xFF336699);
    ASSERT_TRUE(WriteTgaFile(big, 0, 0, 4096, 4096, pixels.data()));
    auto r = ReadPicture(big);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.width, 4096);
    EXPECT_EQ(r.pixels.back(), 0xFF336699u);

    // One pixel over the limit in width only. The writers accept it and the file opens; it is
    // GetRect that refuses.
    std::vector<DWORD> wide(4097u * 10u, 0xFF000000);
    for (const char* name : {"wide.tga", "wide.png", "wide.bmp"}) {
        std::string path = folder.File(name);
        CImageFile writer;
        ASSERT_TRUE(writer.Save(path, 0, 0, 4097, 10, wide.data())) << name;
        CImageFile file;
        int l, t, w, h;
        EXPECT_TRUE(file.Open(path)) << name;
        EXPECT_FALSE(file.GetRect(l, t, w, h)) << name;
    }
}

TEST_F(ImageFormats, SaveRefusesOtherExtensionsAndKeepsTheOldFile)
{
    auto pixels = Gradient(2, 2);
    CImageFile file;
    std::string gif = folder.File("a.gif");
    // There is a GIF reader but no saving by that extension, and the refusal must not leave an
    // empty file behind.
    EXPECT_FALSE(file.Save(gif, 0, 0, 2, 2, pixels.data()));
    EXPECT_FALSE(std::filesystem::exists(gif));

    // A read-only target is refused and left as it was.
    std::string tga = folder.File("ro.tga");
    WriteFile(tga, {1, 2, 3});
    // Replacing a file by rename needs rights on the folder, not on the file, so the mode of the
    // target has to be respected by Save itself.
    std::filesystem::permissions(tga, std::filesystem::perms::owner_read);
    EXPECT_FALSE(file.Save(tga, 0, 0, 2, 2, pixels.data()));
    EXPECT_EQ(ReadFile(tga).size(), 3u);
}

// Picture files are replaced like every other file: synced before the rename, and never written
// through a link planted under a temporary name (which used to be the thread's hash and a
// counter, easy to guess).
TEST_F(ImageFormats, WritesAreSyncedAndNeverFollowAPlantedLink)
{
    const auto pixels = Gradient(4, 3);
    const std::string victim = folder.File("victim");
    WriteFile(victim, {'k', 'e', 'e', 'p'});
    for (const char* name : {"a.tga", "a.bmp", "a.jpg", "a.png"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        // Rebuilds the guessable name for this very thread, since Save runs on it too, and plants
        // 16 counters' worth of links. A writer that opened one of them would overwrite the
        // victim.
        const std::string guess = path + ".~" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 100000) + ".";
        for (int k = 0; k < 16; ++k) ::symlink(victim.c_str(), (guess + std::to_string(k)).c_str());
        // Created after the test's own set-up for this name, so that the single rename counted
        // below is the one Save makes.
        CSyncRecorder recorder;
        ASSERT_TRUE(CImageFile().Save(path, 0, 0, 4, 3, pixels.data()));
        const auto renames = recorder.Renames();
        ASSERT_EQ(renames.size(), 1u);
        EXPECT_TRUE(renames[0].synced);
        // Had a planted link been used as the temporary file, the rename would have moved the link
        // itself to this path.
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_TRUE(ReadPicture(path).read);
        EXPECT_EQ(ReadFile(victim), (std::vector<BYTE>{'k', 'e', 'e', 'p'}));
    }
}

TEST_F(ImageFormats, MissingAndUnknownFilesFail)
{
    for (const char* name : {"none.png", "none.tga", "none.bmp", "none.psd", "none.jpg"}) {
        auto r = ReadPicture(folder.File(name));
        EXPECT_FALSE(r.open) << name;
        EXPECT_FALSE(r.rect) << name;
    }
    std::string text = folder.File("a.jpeg");
    // The bytes begin like a JPEG, but ".jpeg" is not a known extension, and the type is taken
    // from the name.
    WriteFile(text, {0xFF, 0xD8, 0xFF});
    EXPECT_FALSE(ReadPicture(text).open);
}

TEST_F(ImageFormats, GifFirstFrameWithTransparentIndex)
{
    CDibImage frame;
    frame.Create(3, 2, 8, 0, 8);
    // Gives each index its own colour, so a wrong index or swapped channel shows in the result.
    for (int i = 0; i < 8; ++i) frame.SetPaletteColor(i, BYTE(i * 37 + 5), BYTE(255 - i * 11), BYTE(i * 3 + 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) frame.SetPixelIndex(x, 1 - y, BYTE(x + 3 * y));  // rows count from the bottom
    // Index 5 is used once, by the bottom right pixel.
    frame.SetTransIndex(5);
    CGifImage gif;
    CMemoryStream stream;
    CDibImage* frames[] = {&frame};
    ASSERT_TRUE(gif.EncodeFrames(&stream, frames, 1, false));
    std::string path = folder.File("t.gif");
    WriteFile(path, stream.Data());

    std::vector<DWORD> expected;
    // The transparent pixel must come out as zero throughout, its palette colour gone as well as
    // its alpha. The others are opaque: index 1 gives 42, 244, 4, that is 0xFF2AF404.
    for (int i = 0; i < 6; ++i)
        expected.push_back(i == 5 ? 0x00000000u
                                  : 0xFF000000u | (DWORD(i * 37 + 5) << 16) | (DWORD(255 - i * 11) << 8) | DWORD(i * 3 + 1));
    EXPECT_EQ(ReadPicture(path).pixels, expected);
}
