// ImageMagick as the outside judge: it writes one small picture in every format we read, and our
// readers must give the pixels it decodes itself; it reads what we write back to our pixels.
// Skipped, with a message, where ImageMagick is not installed.

#include "media/ImageCache.h"
#include "media/ImageFileWatcher.h"
#include "media/tests/MediaTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kW = 13, kH = 9;

bool HaveImageMagick()
{
    return std::system("convert -version > /dev/null 2>&1") == 0;
}

bool RunQuietly(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// ImageMagick's own decoding of the first picture of a file, as 0xAARRGGBB pixels. It keeps TGA
// rows in file order and only notes their orientation, so the picture is turned upright first.
std::vector<DWORD> JudgePixels(const std::string& dir, const std::string& file)
{
    std::string raw = dir + "/judge.rgba";
    std::remove(raw.c_str());
    if (!RunQuietly("convert '" + dir + "/" + file + "[0]' -auto-orient -depth 8 RGBA:'" + raw + "'")) return {};
    auto bytes = ReadFile(raw);
    std::vector<DWORD> pixels(bytes.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (DWORD(bytes[4 * i + 3]) << 24) | (DWORD(bytes[4 * i]) << 16) | (DWORD(bytes[4 * i + 1]) << 8) |
                    bytes[4 * i + 2];
    return pixels;
}

// The largest difference of two pictures, over the colour channels and, when asked, alpha.
int Difference(const std::vector<DWORD>& a, const std::vector<DWORD>& b, bool alpha)
{
    if (a.size() != b.size() || a.empty()) return 1000;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int s = 0; s < (alpha ? 32 : 24); s += 8)
            worst = std::max(worst, std::abs(int((a[i] >> s) & 255) - int((b[i] >> s) & 255)));
    return worst;
}

class ImageMagickJudge : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (convert) is not installed; the outside judge is skipped";
        ResetFileWatchForTests();
        GetImageCache().ResetForTests();
        // The source picture, written as PAM so that ImageMagick takes exactly our pixels.
        source = Gradient(kW, kH);
        Bytes pam;
        pam.str("P7\nWIDTH " + std::to_string(kW) + "\nHEIGHT " + std::to_string(kH) +
                "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
        for (DWORD p : source) pam.u8(p >> 16).u8(p >> 8).u8(p).u8(p >> 24);
        WriteFile(folder.File("g.pam"), pam.v);
    }
    std::string Dir() const { return folder.Path(); }

    CTestFolder folder;
    std::vector<DWORD> source;
};

}  // namespace

TEST_F(ImageMagickJudge, OurReadersGiveImageMagicksPixels)
{
    const struct {
        const char* file;
        const char* options;  // how ImageMagick writes it from the source
        bool alpha;           // whether our reader keeps alpha for this file
        int tolerance;
    } cases[] = {
        {"g.png", "PNG32:", true, 0},
        {"g.jpg", "-alpha off -quality 90 ", false, 2},
        {"g.bmp", "-type TrueColorAlpha ", false, 0},
        {"g3.bmp", "-alpha off BMP3:", false, 0},
        {"g.tga", "-compress None -type TrueColorAlpha ", true, 0},
        {"grle.tga", "-compress RLE -type TrueColorAlpha ", false, 0},
        {"g.pcx", "", false, 0},
        {"g.ico", "", false, 0},
        {"g.tif", "-compress LZW ", false, 0},
        {"g.wbmp", "", false, 0},
        {"graw.psd", "-alpha off -compress None ", false, 0},
        // ImageMagick un-mattes the composite of a document with alpha that its own writer never
        // matted, so documents are judged without an alpha channel (the fixtures cover alpha).
        {"grle.psd", "-alpha off -compress RLE ", false, 0},
    };
    for (const auto& c : cases) {
        std::string options = c.options;
        std::string prefix = options.empty() || options.back() == ' ' ? "" : options;
        std::string flags = prefix.empty() ? options : "";
        ASSERT_TRUE(RunQuietly("convert '" + Dir() + "/g.pam' -depth 8 " + flags + prefix + "'" + Dir() + "/" + c.file + "'"))
            << c.file;
        std::vector<DWORD> judged = JudgePixels(Dir(), c.file);
        ASSERT_EQ(judged.size(), source.size()) << c.file;
        auto ours = ReadPicture(folder.File(c.file));
        ASSERT_TRUE(ours.read) << c.file;
        EXPECT_LE(Difference(ours.pixels, judged, c.alpha), c.tolerance) << c.file;
        if (!c.alpha) {
            for (DWORD p : ours.pixels) ASSERT_EQ(p >> 24, 255u) << c.file << " comes out opaque";
        }
    }
}

TEST_F(ImageMagickJudge, ImageMagickReadsOurWrites)
{
    const struct {
        const char* file;
        bool alpha;
        int tolerance;
    } cases[] = {{"ours.tga", true, 0}, {"ours.bmp", false, 0}, {"ours.png", true, 0}, {"ours.jpg", false, 2}};
    for (const auto& c : cases) {
        CImageFile file;
        ASSERT_TRUE(file.Save(folder.File(c.file), 0, 0, kW, kH, source.data())) << c.file;
        std::vector<DWORD> judged = JudgePixels(Dir(), c.file);
        // JPEG is judged against our own decoding of the same file; the others against the source.
        std::vector<DWORD> expected = c.tolerance ? ReadPicture(folder.File(c.file)).pixels : source;
        EXPECT_LE(Difference(judged, expected, c.alpha), c.tolerance) << c.file;
    }

    auto odd = Gradient(5, 4);
    CImageFile file;
    ASSERT_TRUE(file.Save(folder.File("odd.png"), 0, 0, 5, 4, odd.data()));
    EXPECT_EQ(Output("identify -format '%wx%h' '" + folder.File("odd.png") + "'"), "5x4");
}

// A PNG decoded ahead for the object that takes it over is decoded straight into the buffer
// handed over: for every kind of PNG ImageMagick writes, the pixels handed over are the common
// read's to the bit, and ImageMagick's own; a JPEG under a PNG name goes the common way.
TEST_F(ImageMagickJudge, PngsHandedOverWholeHoldTheCommonReadsPixels)
{
    const struct {
        const char* file;
        const char* options;
        int tolerance;  // against ImageMagick; -1: not judged (its 16-bit rounding is not libpng's)
    } cases[] = {
        {"rgba.png", "PNG32:", 0},
        {"rgb.png", "-alpha off PNG24:", 0},
        {"palette.png", "-colors 7 PNG8:", 0},
        {"gray.png", "-alpha off -colorspace Gray -depth 8 PNG:", 0},
        {"gray2.png", "-alpha off -colorspace Gray -depth 2 PNG:", 0},
        {"grayalpha.png", "-colorspace Gray -type GrayscaleAlpha PNG:", 0},
        {"deep.png", "-depth 16 PNG64:", -1},
        {"interlaced.png", "-interlace PNG PNG32:", 0},
        {"jpeg.png", "JPEG:", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(RunQuietly("convert '" + Dir() + "/g.pam' " + c.options + "'" + Dir() + "/" + c.file + "'"));
        GetImageCache().ResetForTests();
        const auto common = ReadPicture(folder.File(c.file));
        ASSERT_TRUE(common.read);
        ASSERT_GT(CImageFile().Prefetch(folder.File(c.file)), 0u);
        CImageFile file;
        ASSERT_TRUE(file.Open(folder.File(c.file)));
        const std::unique_ptr<DWORD[]> taken = file.TakeDecodedAhead(kW, kH);
        ASSERT_NE(taken, nullptr);
        const std::vector<DWORD> pixels(taken.get(), taken.get() + kW * kH);
        EXPECT_EQ(pixels, common.pixels);
        if (c.tolerance >= 0) EXPECT_LE(Difference(pixels, JudgePixels(Dir(), c.file), true), c.tolerance);
    }
}
