#pragma once

// Golden-image checks of what an object draws: a test picture on a small canvas, rendered
// off-screen through the scene (Mesa's llvmpipe over surfaceless EGL), compared with a stored
// PNG. The picture is asymmetric (colour ramps, an arrow pointing right, a mark in the top-left
// corner, a transparent border), so flips, turns and shifts all show.
//
// A render matches when at most 0.5 % of its pixels differ by more than 8 in any channel and
// the mean absolute difference over all channels is at most 1.0. A failure writes the actual
// image and a difference image beside the test's working folder. VX_UPDATE_GOLDEN=1 rewrites
// the goldens instead of comparing (look at them before they land).

#include "SceneFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/ViewTransform.h"
#include "model/Curver.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace golden {

constexpr int kPictureWidth = 128;
constexpr int kPictureHeight = 96;
constexpr int kCanvasWidth = 192;
constexpr int kCanvasHeight = 160;

// The test picture's pixel at (x, y) of a w x h image (0xAARRGGBB).
inline DWORD PicturePixel(int x, int y, int w, int h)
{
    const int border = 4;
    if (x < border || y < border || x >= w - border || y >= h - border) return 0;
    // The corner mark: a dark square at the top left.
    if (x < border + 12 && y < border + 12) return 0xFF202020;
    // An arrow pointing right in the middle: a shaft and a head.
    const int cx = w / 2, cy = h / 2;
    if (y >= cy - 3 && y <= cy + 3 && x >= cx - 30 && x <= cx + 10) return 0xFFFFFFFF;
    if (x > cx + 10 && x <= cx + 30 && std::abs(y - cy) <= (cx + 30 - x)) return 0xFFFFFFFF;
    const DWORD r = static_cast<DWORD>(255 * x / (w - 1));
    const DWORD g = static_cast<DWORD>(255 * y / (h - 1));
    const DWORD b = static_cast<DWORD>(x + y < (w + h) / 2 ? 200 : 60);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// A rectangle object whose picture is the test picture.
class CGoldenPicture : public CCurver {
public:
    CGoldenPicture(float centreX, float centreY) : CCurver(Path(kPictureWidth, kPictureHeight))
    {
        TransformField().position = CFPoint(centreX, centreY);
    }
    void BuildImage() override
    {
        CCurver::BuildImage();
        CArgbImage* image = GetImage();
        if (!image) return;
        const int w = image->Width(), h = image->Height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image->pixels[y * w + x] = PicturePixel(x, y, w, h);
    }

private:
    static CBezierPath Path(float w, float h)
    {
        CBezierPath p;
        CBezierNodeArray nodes;
        nodes.SetSize(4);
        const CFPoint pts[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
        p.SetNodes(nodes);
        p.SetClosed(1);
        return p;
    }
};

struct Difference {
    double fractionOver = 1.0; // pixels with a channel more than 8 apart
    double meanAbs = 255.0;    // over all channels of all pixels
    bool Matches() const { return fractionOver <= 0.005 && meanAbs <= 1.0; }
};

inline Difference Compare(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) return d;
    size_t over = 0;
    double sum = 0.0;
    for (size_t k = 0; k < a.size(); ++k) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int diff = std::abs(static_cast<int>((a[k] >> shift) & 0xFF) - static_cast<int>((b[k] >> shift) & 0xFF));
            worst = std::max(worst, diff);
            sum += diff;
        }
        if (worst > 8) ++over;
    }
    d.fractionOver = static_cast<double>(over) / static_cast<double>(a.size());
    d.meanAbs = sum / (4.0 * static_cast<double>(a.size()));
    return d;
}

inline bool WritePng(const std::string& path, const std::vector<DWORD>& pixels, int w, int h)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(4 * w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const DWORD p = pixels[static_cast<size_t>(y * w + x)];
            row[4 * x] = static_cast<png_byte>(p >> 16);
            row[4 * x + 1] = static_cast<png_byte>(p >> 8);
            row[4 * x + 2] = static_cast<png_byte>(p);
            row[4 * x + 3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

inline bool ReadPng(const std::string& path, std::vector<DWORD>& pixels, int& w, int& h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA; // bytes B, G, R, A: 0xAARRGGBB words
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// The folder the goldens of a subsystem's tests live in.
inline std::string GoldenFolder(const std::string& sourceDir, const std::string& subsystem)
{
    return sourceDir + "/" + subsystem + "/tests/golden";
}

// Compares a render with its golden, or rewrites the golden under VX_UPDATE_GOLDEN=1.
inline ::testing::AssertionResult MatchesGolden(const std::string& folder, const std::string& name,
                                                const std::vector<DWORD>& pixels, int w, int h)
{
    const std::string path = folder + "/" + name + ".png";
    const char* update = std::getenv("VX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(folder);
        if (!WritePng(path, pixels, w, h)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    std::vector<DWORD> expected;
    int ew = 0, eh = 0;
    if (!ReadPng(path, expected, ew, eh)) return ::testing::AssertionFailure() << "no golden " << path;
    const Difference d = ew == w && eh == h ? Compare(pixels, expected) : Difference{};
    if (d.Matches()) return ::testing::AssertionSuccess();
    const std::string out = std::filesystem::current_path().string() + "/golden-" + name;
    WritePng(out + "-actual.png", pixels, w, h);
    if (ew == w && eh == h) {
        std::vector<DWORD> diff(pixels.size());
        for (size_t k = 0; k < diff.size(); ++k) {
            DWORD px = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int c = std::abs(static_cast<int>((pixels[k] >> shift) & 0xFF) -
                                       static_cast<int>((expected[k] >> shift) & 0xFF));
                px |= static_cast<DWORD>(std::min(255, c * 4)) << shift;
            }
            diff[k] = px;
        }
        WritePng(out + "-diff.png", diff, w, h);
    }
    return ::testing::AssertionFailure() << name << ": " << d.fractionOver * 100.0 << " % of pixels off, mean "
                                         << d.meanAbs << " (actual and difference written to " << out << "-*.png)";
}

// Two renders compared with the same measure.
inline ::testing::AssertionResult MatchesRender(const std::vector<DWORD>& actual, const std::vector<DWORD>& expected)
{
    const Difference d = Compare(actual, expected);
    if (d.Matches()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d.fractionOver * 100.0 << " % of pixels off, mean " << d.meanAbs;
}

} // namespace golden

// A scene of the golden canvas with the test picture in its middle.
class GoldenSceneTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        GetViewTransform().SetOutputScale(1.0f);
    }

    CScene& GoldenScene(int frames = 1)
    {
        CScene& s = InitializedScene();
        s.SetCanvasSize(golden::kCanvasWidth, golden::kCanvasHeight);
        s.GetFrameList()->SetFrameCount(frames, 0, 0);
        s.SetFrameRange(0, frames);
        return s;
    }

    golden::CGoldenPicture* AddPicture(CScene& s, int frames = 1000)
    {
        auto o = std::make_unique<golden::CGoldenPicture>(golden::kCanvasWidth / 2.0f, golden::kCanvasHeight / 2.0f);
        o->SetFrameRange(0, frames);
        auto* raw = o.get();
        s.AddObject(std::move(o));
        return raw;
    }

    static std::vector<DWORD> RenderFrame(CScene& s, int frame)
    {
        CArgbImage image;
        image.Create(RECT{0, 0, golden::kCanvasWidth, golden::kCanvasHeight});
        image.Fill(0);
        s.Render(&image, 1, frame);
        return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
    }
};
