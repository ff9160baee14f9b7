/*
 * Builds brush files in memory, writes them to a test folder, imports them and checks both the
 * brushes returned and the tip pictures left on disk. The pictures are read back with giflib and
 * compared with the fixture's TipPixel formula, so the tip number given to the check must be the
 * one the fixture was built with. Further tests cover the run-length decoder alone, files damaged
 * in one place each, and the naming of the tip folder.
 */
#include "AbrFixtures.h"
#include "paint/AbrImport.h"
#include "platform/TestFolder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace abrfixture;

namespace {

std::string WriteFile(const CTestFolder& folder, const std::string& name, const Bytes& bytes)
{
    const std::string path = folder.File(name);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// giflib's reading of a tip picture: one frame, 256 grey levels, no NETSCAPE block; the pixels.
void ExpectGifOfTip(const std::string& path, int t, int w, int h)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(gif, nullptr) << path;
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& frame = gif->SavedImages[0];
    ASSERT_EQ(frame.ImageDesc.Width, w);
    ASSERT_EQ(frame.ImageDesc.Height, h);
    // A frame's own colour map takes precedence over the file's global one.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->ColorCount, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(map->Colors[i].Red, i);
        EXPECT_EQ(map->Colors[i].Blue, i);
    }
    // The NETSCAPE loop block is an application extension. giflib keeps blocks that precede a
    // frame with that frame and trailing ones with the file, so both lists are searched.
    for (int e = 0; e < frame.ExtensionBlockCount; ++e)
        EXPECT_NE(frame.ExtensionBlocks[e].Function, APPLICATION_EXT_FUNC_CODE);
    for (int e = 0; e < gif->ExtensionBlockCount; ++e)
        EXPECT_NE(gif->ExtensionBlocks[e].Function, APPLICATION_EXT_FUNC_CODE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red and blue were checked for the whole map above; green is checked here, through
            // the indices the pixels use.
            const int index = frame.RasterBits[y * w + x];
            ASSERT_EQ(map->Colors[index].Green, TipPixel(t, x, y)) << x << "," << y;
        }
    DGifCloseFile(gif, &error);
}

// The first argument is taken by value, so a shared prefix such as `head` can be reused for
// several cases.
Bytes Cat(Bytes a, const Bytes& b)
{
    Append(a, b);
    return a;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A control byte n below 0x80 copies the next n + 1 bytes; from 0x80 up it repeats the next byte
// 257 - n times. So 0xFE gives 3 copies and 0xFF gives 2. 0x80 is expected to be a run as well,
// 257 - 128 = 129 copies, although PackBits commonly treats it as a no-op.
TEST(AbrImport, UnpackBitsRunsAndLiterals)
{
    struct Case {
        Bytes in;
        Bytes out;
        bool ok;
    };
    // Parentheses are needed for 129 copies of 'x'; braces would make a vector of two elements.
    const Bytes run129(129, 'x');
    const Case cases[] = {
        {{0xFE, 0x20}, {0x20, 0x20, 0x20}, true},
        {{0x02, 'a', 'b', 'c'}, {'a', 'b', 'c'}, true},
        {{0xFF, 'x'}, {'x', 'x'}, true},
        {{0x80, 'x'}, run129, true},
        {{0x00, 'a', 0xFF, 'b', 0x07}, {'a', 'b', 'b'}, true},  // a last lone byte is ignored
        {{0x05}, {}, true},
        {{0x03, 'a', 'b'}, {}, false},  // a literal past the input
    };
    for (const Case& c : cases) {
        std::vector<BYTE> out;
        EXPECT_EQ(UnpackBits(c.in.data(), c.in.size(), out), c.ok);
        // After a failure the contents of the output are left open.
        if (c.ok) {
            EXPECT_EQ(out, c.out);
        }
    }
}

// Numbers follow the record's place in the file, with the computed brush counted though it is not
// imported. The sampled records have the zero-based places 1 and 2, which name the pictures; the
// brush names are one higher, Brush_2 and Brush_3.
TEST(AbrImport, Version2SkipsComputedAndNumbersByRecord)
{
    CTestFolder folder;
    const std::string path = WriteFile(folder, "set.abr", V2ComputedAndTwoSampled());
    std::vector<CPaintBrush> brushes;
    ASSERT_TRUE(ImportAbrFile(path, brushes));
    const std::string tips = AbrTipFolder(path);
    EXPECT_EQ(ListFolder(tips), (std::vector<std::string>{"Brush_1.gif", "Brush_2.gif"}));
    ASSERT_EQ(brushes.size(), 2u);
    EXPECT_EQ(brushes[0].name, "Brush_2");
    EXPECT_EQ(brushes[1].name, "Brush_3");
    ExpectGifOfTip(tips + "/Brush_1.gif", 1, 4, 3);
    ExpectGifOfTip(tips + "/Brush_2.gif", 2, 5, 2);
    for (const CPaintBrush& brush : brushes) {
        EXPECT_EQ(brush.shape, CPaintBrush::kRectangular);
        EXPECT_EQ(brush.transparencyCount, 2);
        EXPECT_EQ(brush.transparencyPoints[0].y, 255.0f);
        EXPECT_EQ(brush.transparencyPoints[1].y, 255.0f);
        EXPECT_EQ(brush.spacing, 50.0f);
    }
    // (4 + 3) / 2 = 3.5, which must arrive as 3.
    EXPECT_EQ(brushes[0].width, 3.0f);  // the mean side of 4 x 3
    EXPECT_EQ(brushes[0].shapeTexture.path, tips + "/Brush_1.gif");
}

TEST(AbrImport, Version6NumbersSamplesFromZeroAndLimitsWidth)
{
    CTestFolder folder;
    const std::string path =
        WriteFile(folder, "six.abr", V6({SampleV6(0, 6, 4, false), SampleV6(1, 3, 3, true), SampleV6(2, 300, 200, false)}));
    std::vector<CPaintBrush> brushes;
    ASSERT_TRUE(ImportAbrFile(path, brushes));
    const std::string tips = AbrTipFolder(path);
    EXPECT_EQ(ListFolder(tips), (std::vector<std::string>{"Brush_0.gif", "Brush_1.gif", "Brush_2.gif"}));
    ExpectGifOfTip(tips + "/Brush_0.gif", 0, 6, 4);
    ExpectGifOfTip(tips + "/Brush_1.gif", 1, 3, 3);
    ASSERT_EQ(brushes.size(), 3u);
    EXPECT_EQ(brushes[0].name, "Brush_1");
    // The mean side of 300 x 200 is 250, which is limited to 128.
    EXPECT_EQ(brushes[2].width, 128.0f);

    // Importing again overwrites the same pictures.
    ASSERT_TRUE(ImportAbrFile(path, brushes));
    EXPECT_EQ(ListFolder(tips).size(), 3u);
}

// Each case must make the import return false, leave the caller's brushes alone and create no tip
// folder, and DecodeAbr must refuse the same bytes by itself.
TEST(AbrImport, DamagedFilesImportNothing)
{
    auto withVersion = [](int v) {
        Bytes f = V2ComputedAndTwoSampled();
        // The version is a big-endian 16-bit number, so byte 1 is its low byte.
        f[1] = static_cast<std::uint8_t>(v);
        return f;
    };
    auto truncated = [](Bytes f, std::size_t keep) {
        f.resize(keep);
        return f;
    };
    // Record writes the true size of the body, so the damage lies inside the record and not in its
    // framing.
    auto v2With = [](const Bytes& body, int count = 1) {
        Bytes f;
        Be16(f, 2);
        Be16(f, count);
        Record(f, 2, body);
        return f;
    };
    // misc, spacing, an empty name, antialiasing and the short bounds of a sampled record
    const Bytes head = {0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes bigBounds;
    // The bounds run top, left, bottom, right, which makes this tip 10 high and 5000 wide.
    Be32(bigBounds, 0), Be32(bigBounds, 0), Be32(bigBounds, 10), Be32(bigBounds, 5000), Be16(bigBounds, 8);
    bigBounds.push_back(0);
    Bytes bigName;
    // The length counts 16-bit characters; doubled to bytes it no longer fits a signed 32-bit
    // integer.
    Be32(bigName, 0), Be16(bigName, 25), Be32(bigName, 0x7FFFFFF0);
    Bytes rowsBeyond;
    Be32(rowsBeyond, 0), Be32(rowsBeyond, 0), Be32(rowsBeyond, 2), Be32(rowsBeyond, 2), Be16(rowsBeyond, 8);
    // The two row lengths promise 6000 bytes, but nothing follows them.
    rowsBeyond.push_back(1), Be16(rowsBeyond, 3000), Be16(rowsBeyond, 3000);
    Bytes literalPast;  // rows of 2 bytes each whose literal asks for 4
    Be32(literalPast, 0), Be32(literalPast, 0), Be32(literalPast, 2), Be32(literalPast, 2), Be16(literalPast, 8);
    literalPast.push_back(1), Be16(literalPast, 2), Be16(literalPast, 2);
    literalPast.insert(literalPast.end(), {0x03, 1, 0x03, 2});
    Bytes zero;
    Be32(zero, 0), Be16(zero, 25), Be32(zero, 0), zero.push_back(1);
    for (int i = 0; i < 4; ++i) Be16(zero, 0);
    // Equal edges at 5 give a width and height of 0 although no coordinate is 0.
    Be32(zero, 5), Be32(zero, 5), Be32(zero, 5), Be32(zero, 5), Be16(zero, 8), zero.push_back(0);
    Bytes v6Long = V6ThreeSamples();
    // Version, sub-version and the 8-byte tag take bytes 0 to 11, so byte 12 is the top byte of
    // the section length; the first record's length starts at 16.
    v6Long[12] = 0x7F;  // the section length beyond the file
    Bytes v6Record = V6ThreeSamples();
    v6Record[16] = 0x40;  // the first record's length beyond the file

    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"version 7", withVersion(7)},
        {"count beyond the file", [] { Bytes f = V2ComputedAndTwoSampled(); f[3] = 9; return f; }()},
        {"record size beyond the file", truncated(V2ComputedAndTwoSampled(), V2ComputedAndTwoSampled().size() - 1)},
        {"name length beyond the record", v2With(bigName)},
        {"bounds 0 x 0", v2With(zero)},
        {"bounds 5000 x 10", v2With(Cat(head, bigBounds))},
        {"row lengths beyond the file", v2With(Cat(head, rowsBeyond))},
        {"literal past the input", v2With(Cat(head, literalPast))},
        {"v6 section length beyond the file", v6Long},
        {"v6 record length beyond the file", v6Record},
        {"empty file", Bytes{}},
    };
    for (const auto& c : cases) {
        CTestFolder folder;
        const std::string path = WriteFile(folder, "bad.abr", c.file);
        // One brush is present beforehand to show that a failed import neither clears the list nor
        // appends to it.
        std::vector<CPaintBrush> brushes(1);
        brushes[0].name = "kept";
        EXPECT_FALSE(ImportAbrFile(path, brushes)) << c.what;
        ASSERT_EQ(brushes.size(), 1u) << c.what;
        EXPECT_EQ(brushes[0].name, "kept");
        EXPECT_FALSE(std::filesystem::exists(AbrTipFolder(path))) << c.what;
        std::vector<AbrTip> tips;
        EXPECT_FALSE(DecodeAbr(c.file.data(), c.file.size(), tips)) << c.what;
    }
}

TEST(AbrImport, TipFolderTakesTheLastComponentOnly)
{
    CTestFolder folder;
    const std::string expected = folder.Path() + "/Data/BrushTexture/Photoshop_Brush_x.abr";
    // Both sides are normalised, so doubled separators or "." parts do not matter.
    EXPECT_EQ(std::filesystem::path(AbrTipFolder("../x.abr")).lexically_normal(), std::filesystem::path(expected).lexically_normal());
    EXPECT_EQ(std::filesystem::path(AbrTipFolder("C:\\brushes\\x.abr")).lexically_normal(),
              std::filesystem::path(expected).lexically_normal());
    // An empty path, one that ends in a separator, and a last component of "." or ".." give no
    // folder name; a backslash counts as a separator too.
    for (const char* refused : {"", "dir/", "..", "a/..", "a\\."}) EXPECT_EQ(AbrTipFolder(refused), "") << refused;
    EXPECT_EQ(AbrImportError("/t/x.abr"), "/t/x.abr is not a brush file that can be imported.");
}
