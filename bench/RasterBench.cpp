// The anti-aliased fill against FreeType's gray rasterizer on the same outlines and bitmap sizes:
// 200 DejaVu Sans glyphs at 48 px and a 1,000-point star. Prints each time as a ratio to
// FreeType's FT_Outline_Render (lower is faster).

#include "geometry/AffineMatrix.h"
#include "geometry/MaskImage.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/ShapeFill.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times three ways of filling the same outlines with anti-aliasing: FillCoverage on rasterizer
// contours, FillMask on a cubic shape set, and FreeType's own renderer. The fixture, built on
// first use, turns each glyph and the star into a Shape holding all three forms at matching
// positions, so the timed loops only allocate a bitmap and fill it. A Timer in each run function
// stores the nanoseconds per pass over the whole shape list in g_nsPerRun, and the destructor of
// g_summary turns these into ratios at exit.
constexpr int kPixels = 48;

struct Shape {
    int width = 0, height = 0;
    std::unique_ptr<CPolygonRasterizer> contours;  // 1/16 pixel, relative to the mask
    std::unique_ptr<CShapeSet> set;                 // the same outline as cubic nodes, in pixels
    int originX = 0, originY = 0;                   // where the set's origin lies in the mask
    FT_Outline outline{};                           // FreeType's copy, placed in the bitmap
};

struct Fixture {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::vector<Shape> glyphs;
    std::vector<Shape> star;
    std::vector<BYTE> scratch;

    Fixture()
    {
        FcInit();
        // FreeType opens a font by file path, so Fontconfig looks the path up from the family
        // name. Both substitution calls have to precede FcFontMatch.
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result;
        std::string path;
        if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the pattern m, so it is copied into path before m is
            // destroyed.
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(m);
        }
        FcPatternDestroy(p);
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, path.c_str(), 0, &face);
        // The size is in 1/64 point; at 72 dpi a point is a pixel, so 48 * 64 gives 48 pixels per
        // em.
        FT_Set_Char_Size(face, 0, kPixels * 64, 72, 72);

        const GlyphFontSpec font{"DejaVu Sans", -kPixels, 400, FALSE};
        // Goes up from 0x21 until 200 glyphs are found. A character that either side fails to read
        // is skipped for both, so the lists stay the same.
        for (UINT ch = 0x21; glyphs.size() < 200 && ch < 0x250; ++ch) {
            CPolygonRasterizer glyph;
            RECT cell;
            if (!glyph.ReadGlyph(ch, font, &cell, FALSE)) continue;
            if (FT_Load_Char(face, ch, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
            RECT b;
            glyph.GetBounds(&b);
            Shape s;
            // Leaves two pixels free on every side. With b.left = 3 and b.right = 30, originX is
            // -1 and the width 31, so the glyph's box spans columns 2 to 29.
            s.originX = 2 - b.left;
            s.originY = 2 - b.top;
            s.width = b.right - b.left + 4;
            s.height = b.bottom - b.top + 4;
            COutlineList lists;
            glyph.GetContours(lists);
            Add(s, lists, &face->glyph->outline);
            glyphs.push_back(std::move(s));
        }

        // A star of 1,000 points between radii 200 and 120 pixels.
        COutlineList lists;
        lists.SetSize(1);
        for (int i = 0; i < 1000; ++i) {
            double a = 2 * M_PI * i / 1000, r = (i & 1) ? 120 : 200;
            CFigurePoint p;
            p.curve = 0;
            p.point = CFPoint(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
            lists[0].Add(p);
        }
        Shape s;
        s.originX = s.originY = 204;
        s.width = s.height = 408;
        FT_Outline o;
        FT_Outline_New(lib, 1000, 1, &o);
        for (int i = 0; i < 1000; ++i) {
            // FreeType counts in 1/64 pixel with y pointing up, hence the factor and the minus
            // sign on y.
            o.points[i].x = static_cast<FT_Pos>(std::lround(lists[0][i].point.x * 64));
            o.points[i].y = static_cast<FT_Pos>(std::lround(-lists[0][i].point.y * 64));
            o.tags[i] = FT_CURVE_TAG_ON;
        }
        // FreeType stores the index of a contour's last point here, not a count.
        o.contours[0] = 999;
        Add(s, lists, &o);
        FT_Outline_Done(lib, &o);
        star.push_back(std::move(s));
    }

    // The same outline three ways: rasterizer contours in 1/16 pixel relative to the mask
    // (centres on whole units, as the shape set places them), a cubic shape set, and FreeType's
    // outline (y up) moved into its bitmap.
    void Add(Shape& s, const COutlineList& lists, const FT_Outline* source)
    {
        s.contours = std::make_unique<CPolygonRasterizer>();
        s.contours->SetContours(lists);
        CAffineMatrix m;
        m.SetScale(CFPoint(16, 16));
        s.contours->Transform(m);
        // The 8 is half a pixel in 1/16 units. With originX = -1, a point at x = 3 lands at 48 -
        // 16 + 8 = 40, which is 2.5 pixels.
        s.contours->Offset(16.0f * s.originX + 8, 16.0f * s.originY + 8);
        s.set = std::make_unique<CShapeSet>();
        s.set->BuildFromContours(lists);
        // A copy of its own is needed: the next FT_Load_Char reuses the glyph slot's outline, and
        // the star's source is released right after Add.
        FT_Outline_New(lib, source->n_points, source->n_contours, &s.outline);
        FT_Outline_Copy(source, &s.outline);
        // The same half pixel in 1/64 units: x = 3 gives 192 - 32 = 160, again 2.5 pixels.
        // Vertically the origin is measured from the bottom of the bitmap, since y points up.
        FT_Outline_Translate(&s.outline, static_cast<FT_Pos>((s.originX + 0.5) * 64),
                             static_cast<FT_Pos>((s.height - s.originY - 0.5) * 64));
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// Defined ahead of g_summary, so it is destroyed after it and can still be read in that
// destructor.
std::map<std::string, double> g_nsPerRun;

// Measures from its construction to its destruction, so it belongs directly before the loop.
// Google Benchmark may call a function several times while it settles the iteration count; each
// call overwrites the entry of that name, and the last one stands.
struct Timer {
    std::string name;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long long runs = 0;
    ~Timer()
    {
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        // Without a completed pass nothing is stored, which also avoids dividing by zero.
        if (runs) g_nsPerRun[name] = ns / static_cast<double>(runs);
    }
};

void FillCoverageRun(benchmark::State& state, std::vector<Shape>& shapes, const char* name)
{
    Timer t{name};
    for (auto _ : state) {
        for (Shape& s : shapes) {
            // The mask is made anew for each shape, so its allocation is part of the time, as in
            // the other two runs.
            CMaskImage mask(s.width, s.height);
            s.contours->FillCoverage(&mask, 1, 0, 0, 0, 0);
            benchmark::DoNotOptimize(mask.bits);
        }
        ++t.runs;
    }
}

void FillMaskRun(benchmark::State& state, std::vector<Shape>& shapes, const char* name)
{
    Timer t{name};
    for (auto _ : state) {
        for (Shape& s : shapes) {
            // The mask's rectangle is shifted instead of the outline, because the set keeps its
            // own coordinates. For the star it runs from -204 to 204 both ways.
            CMaskImage mask(-s.originX, -s.originY, s.width - s.originX, s.height - s.originY);
            s.set->FillMask(mask, 1, 0, 0, 0);
            benchmark::DoNotOptimize(mask.bits);
        }
        ++t.runs;
    }
}

void FreeTypeRun(benchmark::State& state, std::vector<Shape>& shapes, const char* name)
{
    Timer t{name};
    for (auto _ : state) {
        for (Shape& s : shapes) {
            // The same allocation and clearing as a mask of that size.
            std::vector<BYTE> pixels(static_cast<size_t>(s.width) * s.height, 0);
            FT_Bitmap bitmap;
            std::memset(&bitmap, 0, sizeof bitmap);
            bitmap.rows = s.height;
            bitmap.width = s.width;
            // A positive pitch means the first row in memory is the top one, with no padding
            // between rows.
            bitmap.pitch = s.width;
            bitmap.buffer = pixels.data();
            bitmap.num_grays = 256;
            bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
            FT_Raster_Params params;
            std::memset(&params, 0, sizeof params);
            params.target = &bitmap;
            // Anti-aliased without the direct flag, so FreeType writes coverage into the target
            // bitmap rather than calling back with spans.
            params.flags = FT_RASTER_FLAG_AA;
            FT_Outline_Render(F().lib, &s.outline, &params);
            benchmark::DoNotOptimize(pixels.data());
        }
        ++t.runs;
    }
}

// F() is evaluated before the run function starts its Timer, so building the fixture does not
// count. One pass covers the entire glyph list, not a single glyph.
void BM_FreeType_Glyphs(benchmark::State& s) { FreeTypeRun(s, F().glyphs, "freetype glyphs"); }
void BM_FillCoverage_Glyphs(benchmark::State& s) { FillCoverageRun(s, F().glyphs, "FillCoverage glyphs"); }
void BM_FillMask_Glyphs(benchmark::State& s) { FillMaskRun(s, F().glyphs, "FillMask glyphs"); }
void BM_FreeType_Star(benchmark::State& s) { FreeTypeRun(s, F().star, "freetype star"); }
void BM_FillCoverage_Star(benchmark::State& s) { FillCoverageRun(s, F().star, "FillCoverage star"); }
void BM_FillMask_Star(benchmark::State& s) { FillMaskRun(s, F().star, "FillMask star"); }

BENCHMARK(BM_FreeType_Glyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillCoverage_Glyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillMask_Glyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeType_Star)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillCoverage_Star)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillMask_Star)->Unit(benchmark::kMicrosecond);

// Prints the ratios once every benchmark has run.
struct Summary {
    ~Summary()
    {
        // A pair is left out when either side has no time, for instance when a filter on the
        // command line ran only some benchmarks.
        auto ratio = [](const char* ours, const char* base) {
            auto a = g_nsPerRun.find(ours), b = g_nsPerRun.find(base);
            if (a != g_nsPerRun.end() && b != g_nsPerRun.end() && b->second > 0)
                std::printf("%-22s %8.1f us, %5.2f x FreeType (%.1f us)\n", ours, a->second / 1000,
                            a->second / b->second, b->second / 1000);
        };
        std::printf("\n%zu glyphs at %d px, and a 1,000-point star:\n", F().glyphs.size(), kPixels);
        ratio("FillCoverage glyphs", "freetype glyphs");
        ratio("FillMask glyphs", "freetype glyphs");
        ratio("FillCoverage star", "freetype star");
        ratio("FillMask star", "freetype star");
    }
} g_summary;

}  // namespace
