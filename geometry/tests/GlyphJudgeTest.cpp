// FreeType judges our glyph fills: the path from a font's outline through contours, a shape
// set and the anti-aliased fill must agree with FreeType's own 8-bit rendering of the same glyph.

#include "geometry/MaskImage.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/ShapeFill.h"
#include "geometry/ShapeSet.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr int kWidth = 96, kHeight = 112;
constexpr int kOriginX = 16, kBaseline = 80;  // where the glyph origin lies in both images

std::string DejaVuPath()
{
    std::string path;
    FcInit();
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return path;
}

// FreeType's rendering. Our pixel (c, r) covers the glyph's x in [c - 16.5, c - 15.5) and y (down)
// in [r - 80.5, r - 79.5): pixel centres lie on whole coordinates. FreeType's pixels are whole
// units with the y axis up, so the outline moves by (16.5, kHeight - 80.5).
std::vector<BYTE> FreeTypeRender(FT_Library lib, FT_Face face, UINT ch)
{
    std::vector<BYTE> pixels(kWidth * kHeight, 0);
    if (FT_Load_Char(face, ch, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return pixels;
    FT_Outline_Translate(&face->glyph->outline, static_cast<FT_Pos>((kOriginX + 0.5) * 64),
                         static_cast<FT_Pos>((kHeight - kBaseline - 0.5) * 64));
    FT_Bitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    bitmap.rows = kHeight;
    bitmap.width = kWidth;
    bitmap.pitch = kWidth;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(lib, &face->glyph->outline, &bitmap);
    return pixels;
}

std::vector<BYTE> OurRender(UINT ch)
{
    CPolygonRasterizer glyph;
    RECT cell;
    EXPECT_TRUE(glyph.ReadGlyph(ch, GlyphFontSpec{"DejaVu Sans", -kSize, 400, FALSE}, &cell, FALSE));
    COutlineList contours;
    glyph.GetContours(contours);
    CShapeSet set;
    set.BuildFromContours(contours);
    CMaskImage mask(-kOriginX, -kBaseline, kWidth - kOriginX, kHeight - kBaseline);
    set.FillMask(mask, 1, 0, 0, 0);
    return {mask.bits, mask.bits + kWidth * kHeight};
}

}  // namespace

TEST(GlyphJudge, FillsAgreeWithFreeType)
{
    const std::string path = DejaVuPath();
    ASSERT_FALSE(path.empty());
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
    FT_Set_Char_Size(face, 0, kSize * 64, 72, 72);

    for (UINT ch : {'O', 'g', 'A'}) {
        std::vector<BYTE> ours = OurRender(ch), theirs = FreeTypeRender(lib, face, ch);
        double sumOurs = 0, sumTheirs = 0, diff = 0;
        int inked = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            sumOurs += ours[i];
            sumTheirs += theirs[i];
            if (ours[i] || theirs[i]) {
                diff += std::abs(ours[i] - theirs[i]);
                ++inked;
            }
        }
        ASSERT_GT(sumTheirs, 0);
        const double coverage = std::fabs(sumOurs - sumTheirs) / sumTheirs;
        const double meanDiff = diff / inked;
        // The first run gave coverage differences of 0.8 to 0.9 % (ours is the lower: a partial
        // cell counts end - start of its 16 sub-columns, one short of FreeType's exact area) and
        // mean differences of 2.8 to 3.3 levels over the inked pixels. The bounds are about twice
        // those, inside the 3 % and 12 levels asked for, so a real fault shows and a FreeType
        // update does not.
        EXPECT_LT(coverage, 0.02) << static_cast<char>(ch);
        EXPECT_LT(meanDiff, 6) << static_cast<char>(ch);
        RecordProperty(std::string("coverage_") + static_cast<char>(ch), std::to_string(coverage));
        printf("%c: coverage difference %.4f, mean absolute difference %.2f over %d pixels\n", static_cast<char>(ch),
               coverage, meanDiff, inked);
        if (ch == 'O') {
            // The hole of "O": the middle of the glyph is empty in both.
            const int cx = kOriginX + 25, cy = kBaseline - 24;
            EXPECT_EQ(ours[cy * kWidth + cx], 0);
            EXPECT_EQ(theirs[cy * kWidth + cx], 0);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
