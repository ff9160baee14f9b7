// The two scanline seed fills: which pixels the region holds (both routines agree), the Fill
// tool's colouring through a selection mask, and a large maze under the sanitizer.

#include "paint/FloodFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

DWORD ColourOf(char c)
{
    switch (c) {
    case 'r': return 0xffff0000u;
    case 's': return 0xfff00000u;  // red, 15 off in one channel
    case 'a': return 0x80ff0000u;  // red, differing only in alpha (127)
    case 'b': return 0xff0000ffu;
    default: return 0xff000000u;
    }
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

Picture Parse(const std::vector<std::string>& rows)
{
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row) p.pixels.push_back(ColourOf(c));
    return p;
}

std::string RegionString(const std::vector<BYTE>& region, int width)
{
    std::string out;
    for (std::size_t i = 0; i < region.size(); ++i) {
        if (i && i % static_cast<std::size_t>(width) == 0) out += '/';
        out += region[i] == 255 ? '#' : '.';
    }
    return out;
}

struct FillCase {
    const char* name;
    std::vector<std::string> picture;
    int x, y, tolerance;
    const char* region;  // rows joined by '/'
};

}  // namespace

TEST(FloodFillTest, TheRegionIsTheFourConnectedPixelsWithinTheTolerance)
{
    const std::vector<FillCase> cases = {
        {"exact colour at tolerance 0", {"rrb", "rsr", "brr"}, 0, 0, 0, "##./#../..."},
        {"a close colour within the tolerance", {"rrb", "rsr", "brr"}, 0, 0, 20, "##./###/.##"},
        {"tolerance 255 takes everything", {"rrb", "rsr", "brr"}, 0, 0, 255, "###/###/###"},
        {"alpha alone beyond the tolerance", {"rra", "aar"}, 0, 0, 126, "##./..."},
        {"alpha alone within the tolerance", {"rra", "aar"}, 0, 0, 127, "###/###"},
        {"a diagonal does not join", {"rr..", "rr..", "..rr", "..rr"}, 0, 0, 0, "##../##../..../...."},
        {"a U shape fills both arms from one", {"r.r", "r.r", "rrr"}, 2, 0, 0, "#.#/#.#/###"},
        {"a seed outside changes nothing", {"rr", "rr"}, 2, 0, 255, "../.."},
        {"a negative seed changes nothing", {"rr", "rr"}, -1, 1, 255, "../.."},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = Parse(c.picture);
        std::vector<BYTE> region(p.pixels.size(), 0);
        FloodFill(p.pixels.data(), p.width, p.height, region.data(), c.x, c.y, c.tolerance);
        EXPECT_EQ(RegionString(region, p.width), c.region);

        // The Fill tool's fill paints the same region (a colour no pixel has, no mask).
        std::vector<DWORD> work = p.pixels, image = p.pixels;
        const DWORD fill = 0xff12345fu;
        FloodFillColor(work.data(), image.data(), nullptr, p.width, p.height, c.x, c.y, fill, c.tolerance);
        std::vector<BYTE> painted(p.pixels.size(), 0);
        for (std::size_t i = 0; i < image.size(); ++i) painted[i] = image[i] == fill ? 255 : 0;
        EXPECT_EQ(RegionString(painted, p.width), c.region);
        EXPECT_TRUE(work == image);
    }
}

TEST(FloodFillTest, TheSelectionMaskDecidesWhereTheFillColourLands)
{
    // A uniform 4 x 2 area, its left half selected, one pixel of the right half at 128.
    const DWORD grey = 0xff808080u;
    std::vector<DWORD> work(8, grey), image(8, grey);
    const std::vector<BYTE> mask = {255, 255, 128, 0, 255, 255, 0, 0};
    const DWORD fill = 0xc000ff00u;
    FloodFillColor(work.data(), image.data(), mask.data(), 4, 2, 3, 1, fill, 0);
    // The region is the whole area, although the fill lands only where the mask lets it.
    for (DWORD w : work) EXPECT_EQ(w, fill);
    EXPECT_EQ(image[0], fill);
    EXPECT_EQ(image[5], fill);
    EXPECT_EQ(image[2], 0x0000ff00u | ((128u * 0xc0u / 256u) << 24));
    EXPECT_EQ(image[3], grey);
    EXPECT_EQ(image[7], grey);
}

TEST(FloodFillTest, AFillColourEqualToTheSeedVisitsOnlyTheSeedsRun)
{
    // At tolerance 0 the rows above and below hold the fill colour already, so only row 1 is
    // visited: its partly selected pixels get their alpha scaled, the others keep theirs.
    const DWORD grey = 0xff808080u;
    std::vector<DWORD> work(9, grey), image(9, grey);
    const std::vector<BYTE> mask(9, 128);
    FloodFillColor(work.data(), image.data(), mask.data(), 3, 3, 1, 1, grey, 0);
    for (int i = 0; i < 9; ++i) {
        const DWORD expected = (i >= 3 && i < 6) ? 0x7f808080u : grey;  // 128 x 255 / 256
        EXPECT_EQ(image[static_cast<std::size_t>(i)], expected) << i;
    }
}

TEST(FloodFillTest, AOnePixelCorridorMazeOf1024SquareFillsCompletely)
{
    // Walls on every odd row with one gap, alternating ends: a single corridor that winds
    // through the whole picture.
    const int n = 1024;
    const DWORD open = 0xffffffffu, wall = 0xff000000u;
    std::vector<DWORD> pixels(static_cast<std::size_t>(n) * n, open);
    std::size_t corridor = pixels.size();
    for (int y = 1; y < n; y += 2) {
        const int gap = (y / 2) % 2 ? 0 : n - 1;
        for (int x = 0; x < n; ++x)
            if (x != gap) {
                pixels[static_cast<std::size_t>(y) * n + x] = wall;
                --corridor;
            }
    }
    std::vector<BYTE> region(pixels.size(), 0);
    FloodFill(pixels.data(), n, n, region.data(), 0, 0, 0);
    std::size_t filled = 0;
    for (std::size_t i = 0; i < region.size(); ++i) {
        filled += region[i] == 255;
        if (region[i] == 255) ASSERT_EQ(pixels[i], open) << i;
    }
    EXPECT_EQ(filled, corridor);

    std::vector<DWORD> work = pixels, image = pixels;
    FloodFillColor(work.data(), image.data(), nullptr, n, n, 5, n - 2, 0xff00ff00u, 0);
    std::size_t painted = 0;
    for (DWORD p : image) painted += p == 0xff00ff00u;
    EXPECT_EQ(painted, corridor);
}

TEST(FloodFillTest, PadMaskPutsTheMaskInTheMiddleOfAZeroFrame)
{
    const std::vector<BYTE> mask = {1, 2, 3, 4, 5, 6};
    const auto padded = PadMask(mask.data(), 3, 2, 1);
    const std::vector<BYTE> expected = {0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), padded.get()));
}
