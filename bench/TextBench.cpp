// Rebuilding a Text object of 500 glyphs (10 lines of 50, DejaVu Sans 48) after a style change,
// as the text page does on every keystroke, against loading and decomposing the same 500 glyph
// outlines with FreeType alone (FT_Load_Glyph, FT_Outline_Decompose). Prints the ratio.

#include "geometry/TextStyle.h"
#include "model/TextObject.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Nanoseconds per iteration, keyed by the names the benchmarks pass to Record; Summary looks up
// the same strings, so a name changed in one place must change in the other.
std::map<std::string, double> g_nsPerRun;

// Fonts are made through the platform's font objects, which need a Qt platform but no display.
const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

std::string SampleText()
{
    const std::string letters = "The quick brown fox jumps over the lazy dog 0123456789";
    std::string text;
    for (int line = 0; line < 10; ++line) {
        if (line) text += '\n';
        for (int i = 0; i < 50; ++i) text += letters[static_cast<std::size_t>(line * 7 + i) % letters.size()];
    }
    return text;
}

void Record(benchmark::State& s, const char* name, std::chrono::steady_clock::time_point start)
{
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // The library may call a benchmark several times with growing iteration counts; each call
    // overwrites the entry, so the last run's figure stays.
    if (s.iterations() > 0) g_nsPerRun[name] = ns / static_cast<double>(s.iterations());
}

void BM_FreeTypeDecompose(benchmark::State& s)
{
    FcInit();
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    // Both substitutions have to come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    std::string path;
    if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
        FcChar8* file = nullptr;
        // The string belongs to the matched pattern, so it is copied before that pattern is
        // destroyed.
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    FT_Library lib;
    FT_Face face;
    FT_Init_FreeType(&lib);
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        s.SkipWithError("no DejaVu Sans");
        return;
    }
    // Sizes are in 1/64 point: 48 * 64 at 72 dpi gives 48 pixels to the em, and width 0 means the
    // same as the height.
    FT_Set_Char_Size(face, 0, 48 * 64, 72, 72);
    const std::string text = SampleText();
    // Move, line, conic and cubic callbacks count segments through the user pointer; returning 0
    // lets the decomposition go on.
    FT_Outline_Funcs funcs{[](const FT_Vector*, void* u) { ++*static_cast<int*>(u); return 0; },
                           [](const FT_Vector*, void* u) { ++*static_cast<int*>(u); return 0; },
                           [](const FT_Vector*, const FT_Vector*, void* u) { ++*static_cast<int*>(u); return 0; },
                           [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void* u) {
                               ++*static_cast<int*>(u);
                               return 0;
                           },
                           0, 0};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : s) {
        int segments = 0;
        for (char c : text) {
            if (c == '\n') continue;
            // Each load replaces the face's single glyph slot, so the outline is decomposed before
            // the next one.
            FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<unsigned char>(c)), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &segments);
        }
        benchmark::DoNotOptimize(segments);
    }
    Record(s, "freetype", start);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

void BM_TextRebuild(benchmark::State& s)
{
    CTextStyle style;
    style.text = SampleText();
    style.font.face = "DejaVu Sans";
    style.font.width = style.font.height = 48;
    CTextObject text;
    text.BuildModel(style);
    int spacing = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : s) {
        // A style change: the letter spacing, as a keystroke on the text page would change it.
        style.letterSpacing = static_cast<float>(spacing++ % 10);
        text.BuildModel(style);
        // Spacing cycles 0 to 9 and back to 0, so consecutive passes never share a style.
        benchmark::DoNotOptimize(text.GetOutline());
    }
    Record(s, "text rebuild", start);
}

BENCHMARK(BM_FreeTypeDecompose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextRebuild)->Unit(benchmark::kMicrosecond);

// Prints at program exit, once both figures exist. g_summary must stay defined after g_nsPerRun:
// statics are destroyed in reverse order, so the map is still alive here. 750000 ns against 500000
// ns prints 750.0 us and 1.50 x.
struct Summary {
    ~Summary()
    {
        auto a = g_nsPerRun.find("text rebuild"), b = g_nsPerRun.find("freetype");
        if (a != g_nsPerRun.end() && b != g_nsPerRun.end() && b->second > 0)
            std::printf("\n500 glyphs, DejaVu Sans 48: text rebuild %.1f us, %.2f x FreeType load and decompose (%.1f us)\n",
                        a->second / 1000, a->second / b->second, b->second / 1000);
    }
} g_summary;

}  // namespace
