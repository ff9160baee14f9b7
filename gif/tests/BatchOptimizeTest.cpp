// Batch re-optimisation judged by outside tools: ImageMagick's coalesced frames of every output
// equal the source's, giflib reads every output with its frames inside the logical screen, and
// no output is larger than its source.

#include "gif/BatchOptimize.h"
#include "gif/GifCompose.h"
#include "gif/tests/GifTestUtil.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

using namespace giftest;

namespace {

struct Fixture {
    const char* name;
    const char* command;  // makes $OUT; empty for fixtures built in the test
    bool exact;           // at most 255 colours: pictures must be equal
    const char* comment = nullptr;
};

// ImageMagick and gifsicle build the fixtures at test time.
const Fixture kFixtures[] = {
    {"plain", "CONVERT -delay 10 -size 40x30 xc:red ( -size 40x30 xc:blue -fill yellow -draw 'rectangle 5,5,15,15' ) "
              "( -size 40x30 xc:blue -fill green -draw 'rectangle 20,5,30,25' ) -loop 0 $OUT", true},
    {"gifsicle-O3", "CONVERT -delay 10 -size 40x30 xc:red ( -size 40x30 xc:blue -fill yellow -draw 'rectangle 5,5,15,15' ) "
                    "( -size 40x30 xc:blue -fill green -draw 'rectangle 20,5,30,25' ) -loop 0 $OUT.tmp.gif && "
                    "gifsicle -O3 $OUT.tmp.gif -o $OUT", true},
    {"sprite-dispose2", "CONVERT -dispose background -delay 7 -size 32x32 ( xc:none -fill red -draw 'circle 8,8 8,2' ) "
                        "( xc:none -fill red -draw 'circle 20,14 20,8' ) ( xc:none -fill blue -draw 'circle 14,24 14,18' ) "
                        "-loop 0 -layers optimize-frame $OUT", true},
    // The background frame stays; the sprites restore it. (A background frame that restores
    // what came before it is shown otherwise by ImageMagick than by browsers: the disposal
    // table below covers it.)
    {"sprite-dispose3", "CONVERT -dispose none -delay 7 -size 32x32 xc:white -dispose previous "
                        "( -size 32x32 xc:none -fill red -draw 'circle 20,14 20,8' ) "
                        "( -size 32x32 xc:none -fill blue -draw 'circle 14,24 14,18' ) -loop 3 $OUT", true},
    {"no-loop-comment", "CONVERT -delay 20 -comment 'made for the batch' -size 24x24 xc:orange xc:purple "
                        "-interlace GIF $OUT && gifsicle --no-loopcount $OUT -o $OUT", true, "made for the batch"},
    {"ffmpeg-paletteuse", "ffmpeg -nostdin -v error -f lavfi -i testsrc=size=48x32:rate=10:duration=0.5 -filter_complex "
                          "'[0]split[a][b];[a]palettegen=max_colors=64[p];[b][p]paletteuse' -y $OUT", true},
    {"photo", "CONVERT -delay 4 -size 64x48 -seed 3 plasma:red-blue plasma:green-yellow -loop 0 $OUT", false},
};

std::string MakeFixture(const Fixture& f)
{
    const std::string out = TempDir() + "/src/" + f.name + ".gif";
    std::filesystem::create_directories(TempDir() + "/src");
    std::string cmd = f.command;
    for (std::size_t p; (p = cmd.find("CONVERT")) != std::string::npos;) cmd.replace(p, 7, Magick("convert"));
    for (std::size_t p; (p = cmd.find("$OUT")) != std::string::npos;) cmd.replace(p, 4, out);
    for (std::size_t p = 0; (p = cmd.find('(', p)) != std::string::npos; p += 2) cmd.replace(p, 1, "\\(");
    for (std::size_t p = 0; (p = cmd.find(')', p)) != std::string::npos; p += 2) cmd.replace(p, 1, "\\)");
    int status = 0;
    Shell(cmd + " </dev/null 2>&1", &status);
    return status == 0 ? out : std::string();
}

// ImageMagick's coalesced frames as RGBA, every transparent pixel as 0.
std::vector<std::uint32_t> Coalesced(const std::string& path)
{
    const std::string raw = Shell(Magick("convert") + " '" + path + "' -coalesce -depth 8 rgba:- 2>/dev/null");
    std::vector<std::uint32_t> px(raw.size() / 4);
    std::memcpy(px.data(), raw.data(), px.size() * 4);
    for (auto& p : px)
        if ((p >> 24) == 0) p = 0;
    return px;
}

std::string Info(const std::string& path, const char* format)
{
    return Shell(Magick("identify") + " -format '" + format + "' '" + path + "' 2>/dev/null");
}

std::string LoopOf(const std::string& path)
{
    const std::string info = Shell("gifsicle --info '" + path + "' 2>/dev/null");
    const std::size_t p = info.find("loop");
    return p == std::string::npos ? "none" : info.substr(p, info.find('\n', p) - p);
}

double Psnr(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    double se = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int s = 0; s < 24; s += 8) {
            const double d = double((a[i] >> s) & 255) - double((b[i] >> s) & 255);
            se += d * d;
        }
    const double mse = se / (3.0 * std::max<std::size_t>(a.size(), 1));
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// giflib reads it, and no frame lies outside the logical screen.
void ExpectValid(const std::string& path)
{
    GiflibFile g(ReadAll(path));
    ASSERT_NE(g.gif, nullptr) << path << " giflib error " << g.error;
    for (int i = 0; i < g.gif->ImageCount; ++i) {
        const GifImageDesc& d = g.gif->SavedImages[i].ImageDesc;
        EXPECT_LE(d.Left + d.Width, g.gif->SWidth) << path << " frame " << i;
        EXPECT_LE(d.Top + d.Height, g.gif->SHeight) << path << " frame " << i;
    }
}

TEST(BatchOptimize, OutputsShowTheSourcesPicturesAndAreNeverLarger)
{
    if (!HaveTool(Magick("convert")) || !HaveTool("gifsicle")) GTEST_SKIP() << "needs ImageMagick and gifsicle";
    const std::string outDir = TempDir() + "/out";
    std::filesystem::create_directories(outDir);
    struct Mode {
        int global, crop;
    };
    const Mode modes[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const Fixture& f : kFixtures) {
        const std::string src = MakeFixture(f);
        ASSERT_FALSE(src.empty()) << f.name;
        const auto want = Coalesced(src);
        const std::string wantDelays = Info(src, "%T,");
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(f.name) + " global " + std::to_string(m.global) + " crop " + std::to_string(m.crop));
            CBatchOptions options;
            options.globalPalette = m.global;
            options.optimizeFrameSize = m.crop;
            options.colorCount = 255;
            const std::string out = outDir + "/" + f.name + ".gif";
            const BatchOptimizeResult r = OptimizeGifFile(src, out, options);
            ASSERT_TRUE(r == BatchOptimizeResult::kWritten || r == BatchOptimizeResult::kKept);
            ExpectValid(out);
            EXPECT_LE(std::filesystem::file_size(out), std::filesystem::file_size(src));
            if (r == BatchOptimizeResult::kKept) {
                EXPECT_EQ(ReadAll(out), ReadAll(src));
            }
            EXPECT_EQ(Info(out, "%T,"), wantDelays);
            EXPECT_EQ(LoopOf(out), LoopOf(src));
            if (f.comment) {
                EXPECT_NE(Shell("gifsicle --info '" + out + "'").find(f.comment), std::string::npos);
            }
            const auto got = Coalesced(out);
            if (f.exact) {
                EXPECT_TRUE(got == want) << "pictures differ, PSNR " << Psnr(got, want) << "\n"
                                         << Shell("gifsicle --info --color-info '" + out + "'");
            } else {
                std::printf("%s global %d crop %d: PSNR %.2f dB\n", f.name, m.global, m.crop, Psnr(got, want));
            }
        }
    }
}

// What the batch is for: the sizes of ours at the dialog's defaults against gifsicle's best on
// the same inputs. Only validity and never-larger are asserted; the table is printed.
TEST(BatchOptimize, SizesAgainstGifsicle)
{
    if (!HaveTool(Magick("convert")) || !HaveTool("gifsicle")) GTEST_SKIP() << "needs ImageMagick and gifsicle";
    const std::string outDir = TempDir() + "/sizes";
    std::filesystem::create_directories(outDir);
    double logOurs = 0, logO3 = 0, logO3c = 0;
    int n = 0;
    std::printf("%-18s %8s %8s %8s %8s %7s %7s\n", "fixture", "input", "ours", "O3", "O3c128", "ours/O3", "/O3c128");
    for (const Fixture& f : kFixtures) {
        const std::string src = MakeFixture(f);
        ASSERT_FALSE(src.empty()) << f.name;
        const std::string ours = outDir + "/" + f.name + ".gif", o3 = ours + ".O3.gif", o3c = ours + ".O3c.gif";
        ASSERT_NE(OptimizeGifFile(src, ours, CBatchOptions{}), BatchOptimizeResult::kLoadFailed) << f.name;
        ExpectValid(ours);
        Shell("gifsicle -O3 '" + src + "' -o '" + o3 + "' 2>/dev/null");
        Shell("gifsicle -O3 --colors 128 '" + src + "' -o '" + o3c + "' 2>/dev/null");
        const double in = double(std::filesystem::file_size(src)), a = double(std::filesystem::file_size(ours)),
                     b = double(std::filesystem::file_size(o3)), c = double(std::filesystem::file_size(o3c));
        EXPECT_LE(a, in) << f.name;
        std::printf("%-18s %8.0f %8.0f %8.0f %8.0f %7.3f %7.3f\n", f.name, in, a, b, c, a / b, a / c);
        logOurs += std::log(a / in);
        logO3 += std::log(a / b);
        logO3c += std::log(a / c);
        ++n;
    }
    std::printf("geometric means: ours/input %.3f, ours/O3 %.3f, ours/(O3 --colors 128) %.3f\n", std::exp(logOurs / n),
                std::exp(logO3 / n), std::exp(logO3c / n));
}

// The pictures a browser shows for a GIF: its frames composed on the logical screen, every
// pixel 0xAARRGGBB and 0 where nothing shows.
std::vector<std::vector<DWORD>> BrowserFrames(const std::string& bytes)
{
    CGifImage gif;
    gif.SetRawFrames(true);
    CMemoryStream stream(bytes.data(), bytes.size());
    std::vector<CDibImage> frames;
    std::vector<std::vector<DWORD>> pictures;
    if (!gif.Decode(&stream, &frames, true, nullptr)) return pictures;
    GifComposeState compose;
    compose.Reset(gif.GetScreenWidth(), gif.GetScreenHeight());
    for (const CDibImage& f : frames) {
        ComposeGifFrame(compose, f);
        pictures.push_back(compose.picture);
    }
    return pictures;
}

// ImageMagick's coalesced frames of several files in one run (a run costs a tenth of a second
// to start), each file's as 0xAARRGGBB words with 0 where nothing shows.
std::vector<std::vector<DWORD>> MagickFrames(const std::vector<std::string>& paths, std::size_t wordsEach)
{
    std::string command = Magick("convert");
    for (const std::string& p : paths) command += " \\( '" + p + "' -coalesce \\)";
    const std::vector<DWORD> all = [&] {
        const std::string raw = Shell(command + " -depth 8 rgba:- 2>/dev/null");
        std::vector<DWORD> px(raw.size() / 4);
        std::memcpy(px.data(), raw.data(), px.size() * 4);
        for (DWORD& c : px) c = (c >> 24) == 0 ? 0 : (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
        return px;
    }();
    std::vector<std::vector<DWORD>> out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::size_t from = std::min(all.size(), i * wordsEach), to = std::min(all.size(), from + wordsEach);
        out.emplace_back(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to));
    }
    return out;
}

std::vector<DWORD> Joined(const std::vector<std::vector<DWORD>>& pictures)
{
    std::vector<DWORD> all;
    for (const auto& p : pictures) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Six frames on a 48 x 24 screen, written by our encoder: a first frame with disposal first,
// then five sprites, each with disposal later, moving right; the fourth lies wholly off the
// screen (it clears or restores nothing). With transparency the first frame is a 12 x 12 disc
// on nothing and the sprites are discs; without, the first frame fills the screen and the
// sprites are squares. Palette entry 0 is the transparent one when there is one.
std::string DisposalFixture(int first, int later, bool transparent)
{
    auto disc = [](LONG x, LONG y, LONG size, int ink) {
        const LONG dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
        return dx * dx + dy * dy <= size * size ? ink : 0;
    };
    std::vector<std::unique_ptr<CDibImage>> frames;
    if (transparent) {
        frames.push_back(MakeFrame(12, 12, 8, [&](LONG x, LONG y) { return disc(x, y, 12, 1); }));
    } else {
        frames.push_back(MakeFrame(48, 24, 8, [](LONG x, LONG y) { return 1 + (x / 8 + y / 6) % 3; }));
    }
    const LONG lefts[] = {13, 22, 31, 50, 36};
    for (int k = 1; k <= 5; ++k) {
        if (transparent) {
            frames.push_back(MakeFrame(10, 10, 8, [&](LONG x, LONG y) { return disc(x, y, 10, 3 + k % 4); }));
        } else {
            frames.push_back(MakeFrame(10, 10, 8, [&](LONG x, LONG y) { return x == 0 || y == 9 ? 4 : 5 + k % 3; }));
        }
        frames.back()->SetOffset(lefts[k - 1], 7);
    }
    std::vector<CDibImage*> pointers;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        frames[k]->SetDisposal(k == 0 ? first : later);
        frames[k]->SetTransIndex(transparent ? 0 : -1);
        frames[k]->SetFrameDelay(5);
        pointers.push_back(frames[k].get());
    }
    if (transparent) frames[0]->SetOffset(2, 6);
    CGifImage gif;
    gif.SetLoops(0);
    std::vector<BYTE> bytes = Encode(gif, pointers, true);
    // The screen is the first frame's size as written; the sprites move on a 48 x 24 one.
    bytes[6] = 48, bytes[7] = 0, bytes[8] = 24, bytes[9] = 0;
    return std::string(bytes.begin(), bytes.end());
}

// Whatever the disposals, the batch's output shows what its source shows, frame by frame. A
// first frame that restores what came before it once left itself behind in every later frame.
// ImageMagick judges the outputs at the dialog's defaults.
TEST(BatchOptimize, EveryDisposalShowsWhatTheSourceShows)
{
    struct Judged {
        std::string name, in, out;
        bool magickStartsOnBackground;
        std::vector<DWORD> want;
    };
    std::vector<Judged> judged;
    std::filesystem::create_directories(TempDir() + "/disposals");
    for (const bool transparent : {true, false})
        for (int first = 0; first <= 3; ++first)
            for (int later = 0; later <= 3; ++later) {
                const std::string name = std::string(transparent ? "t" : "o") + std::to_string(first) + std::to_string(later);
                SCOPED_TRACE(name + (transparent ? ": transparent" : ": opaque") + ", first frame's disposal " +
                             std::to_string(first) + ", later frames' " + std::to_string(later));
                const std::string in = DisposalFixture(first, later, transparent);
                const auto want = BrowserFrames(in);
                ASSERT_EQ(want.size(), 6u);
                // Padded, so that the batch writes its own encoding, however small the source.
                std::string out;
                ASSERT_EQ(OptimizeGifBytes(in + std::string(4096, '\0'), CBatchOptions{}, out), BatchOptimizeResult::kWritten);
                EXPECT_TRUE(BrowserFrames(out) == want) << "the output's frames differ from the source's";
                judged.push_back({name, WriteTemp("disposals/" + name + "-in.gif", std::vector<BYTE>(in.begin(), in.end())),
                                  WriteTemp("disposals/" + name + "-out.gif", std::vector<BYTE>(out.begin(), out.end())),
                                  !transparent && first == 3, Joined(want)});
            }

    if (!HaveTool(Magick("convert"))) GTEST_SKIP() << "ImageMagick is not installed";
    std::vector<std::string> paths;
    for (const Judged& j : judged) paths.insert(paths.end(), {j.in, j.out});
    const auto magick = MagickFrames(paths, 6 * 48 * 24);
    for (std::size_t i = 0; i < judged.size(); ++i) {
        const Judged& j = judged[i];
        SCOPED_TRACE(j.name);
        const std::vector<DWORD>& in = magick[2 * i];
        const std::vector<DWORD>& out = magick[2 * i + 1];
        ASSERT_EQ(out.size(), j.want.size());
        // ImageMagick starts an opaque first frame's animation on the background colour, and
        // restores that colour after a first frame with disposal 3, where browsers show
        // nothing. There the output, which clears instead, is judged against what browsers
        // show of the source.
        if (!j.magickStartsOnBackground) EXPECT_TRUE(out == in) << "ImageMagick's frames of input and output differ";
        EXPECT_TRUE(out == j.want) << "ImageMagick shows the output otherwise than browsers show the source";
    }
}

// Frames that reach beyond frame 0 are cut to the file's logical screen, as viewers show them
// (a frame of no pixels far off once made a picture of millions of pixels to dither); a file
// whose screen is 0 x 0 takes the frames' largest edges.
TEST(BatchOptimize, TheScreenIsTheLogicalScreenOrElseTheFramesLargestEdges)
{
    auto a = MakeFrame(10, 8, 4, [](LONG x, LONG y) { return (x + y) % 4; });
    auto b = MakeFrame(12, 9, 4, [](LONG x, LONG) { return x % 3; });
    b->SetOffset(14, 11);
    CGifImage gif;
    gif.SetLoops(0);
    const auto bytes = Encode(gif, {a.get(), b.get()}, true);
    for (const bool zeroScreen : {false, true}) {
        SCOPED_TRACE(zeroScreen ? "no screen size" : "10 x 8 screen");
        std::string in(bytes.begin(), bytes.end());
        if (zeroScreen) std::fill(in.begin() + 6, in.begin() + 10, '\0');
        // Forced to our encoding, whatever its size, by comparing against a padded source.
        const std::string padded = in + std::string(4096, '\0');
        std::string out;
        ASSERT_EQ(OptimizeGifBytes(padded, CBatchOptions{}, out), BatchOptimizeResult::kWritten);
        GiflibFile g(std::vector<BYTE>(out.begin(), out.end()));
        ASSERT_NE(g.gif, nullptr);
        EXPECT_EQ(g.gif->SWidth, zeroScreen ? 26 : 10);
        EXPECT_EQ(g.gif->SHeight, zeroScreen ? 20 : 8);
    }
}

// With "Optimize Frame Size" a frame identical to the one before it shrinks to the one-pixel
// no-change rectangle; without it every frame covers the screen.
TEST(BatchOptimize, UnchangedFrameGetsTheNoChangeRectangle)
{
    auto a = MakeFrame(30, 20, 4, [](LONG x, LONG y) { return (x / 5 + y / 5) % 4; });
    auto b = MakeFrame(30, 20, 4, [](LONG x, LONG y) { return (x / 5 + y / 5) % 4; });
    CGifImage gif;
    const auto bytes = Encode(gif, {a.get(), b.get()}, true);
    const std::string padded = std::string(bytes.begin(), bytes.end()) + std::string(4096, '\0');
    for (int crop : {1, 0}) {
        CBatchOptions options;
        options.optimizeFrameSize = crop;
        std::string out;
        ASSERT_EQ(OptimizeGifBytes(padded, options, out), BatchOptimizeResult::kWritten) << crop;
        GiflibFile g(std::vector<BYTE>(out.begin(), out.end()));
        ASSERT_NE(g.gif, nullptr);
        ASSERT_EQ(g.gif->ImageCount, 2);
        const GifImageDesc& d = g.gif->SavedImages[1].ImageDesc;
        EXPECT_EQ(d.Width * d.Height, crop ? 1 : 30 * 20) << crop;
    }
}

// Colour count 2 with transparency: two colours plus the transparent entry, four bits, and no
// index above 2.
TEST(BatchOptimize, TwoColoursAndTransparencyGiveThreeEntries)
{
    auto a = MakeFrame(16, 16, 8, [](LONG x, LONG y) { return (x * 3 + y) % 8; });
    a->SetTransIndex(7);
    CGifImage gif;
    const auto bytes = Encode(gif, {a.get()}, true);
    CBatchOptions options;
    options.colorCount = 2;
    options.globalPalette = 0;
    std::string out;
    ASSERT_NE(OptimizeGifBytes(std::string(bytes.begin(), bytes.end()) + std::string(4096, '\0'), options, out),
              BatchOptimizeResult::kLoadFailed);
    GiflibFile g(std::vector<BYTE>(out.begin(), out.end()));
    ASSERT_NE(g.gif, nullptr);
    const SavedImage& im = g.gif->SavedImages[0];
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g.gif->SColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->BitsPerPixel, 2);  // giflib reports the table's size, 4 entries for 3
    int most = 0;
    for (int i = 0; i < im.ImageDesc.Width * im.ImageDesc.Height; ++i) most = std::max<int>(most, im.RasterBits[i]);
    EXPECT_LE(most, 2);
}

// Index of the k-th image descriptor of a stream our encoder wrote (each follows its graphic
// control block).
std::size_t DescriptorAt(const std::vector<BYTE>& bytes, int k)
{
    long at = 12;
    for (int i = 0; i <= k; ++i) at = Find(bytes, {0x21, 0xF9, 0x04}, static_cast<std::size_t>(at) + 1);
    return static_cast<std::size_t>(at + 8);
}

// A source the batch cannot read says why and gives nothing to write; a damaged one that it
// still writes says what the damage was, and what it writes is a sound GIF of the frames that
// could be read. A frame placed far off a sound screen is no reason to refuse a file.
TEST(BatchOptimize, RefusedAndDamagedSourcesSayWhy)
{
    auto a = MakeFrame(20, 16, 16, [](LONG x, LONG y) { return (x ^ y) % 16; });
    auto b = MakeFrame(20, 16, 16, [](LONG x, LONG y) { return (x + 2 * y) % 16; });
    auto c = MakeFrame(20, 16, 16, [](LONG x, LONG y) { return (3 * x + y) % 16; });
    CGifImage gif;
    const std::vector<BYTE> good = Encode(gif, {a.get(), b.get(), c.get()}, true);
    const std::size_t third = DescriptorAt(good, 2);
    ASSERT_EQ(good[third], 0x2C);
    std::vector<BYTE> codeSize11 = good;
    codeSize11[DescriptorAt(good, 1) + 10 + 3 * 16] = 11;  // after the local table of 16 entries
    const std::vector<BYTE> cutInData(good.begin(), good.begin() + static_cast<long>(third) + 10 + 48 + 6);
    const std::vector<BYTE> cutInTable(good.begin(), good.begin() + static_cast<long>(third) + 10 + 20);
    // A 100 x 100 frame and a 1 x 1 frame at 65535, 65535 on a 100 x 100 screen.
    auto big = MakeFrame(100, 100, 4, [](LONG x, LONG y) { return (x / 10 + y / 10) % 4; });
    auto dot = MakeFrame(1, 1, 4, [](LONG, LONG) { return 1; });
    dot->SetOffset(65535, 65535);
    const std::vector<BYTE> farDot = Encode(gif, {big.get(), dot.get()}, true);

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool written;
        std::string problem;
        int frames = 0;  // of what is written
    };
    const std::vector<Case> cases = {
        {"sound", good, true, "", 3},
        {"a frame far off the screen", farDot, true, "", 2},
        {"LZW code size 11", codeSize11, false, "bad LZW code size 11 in frame 2 (it must be 2 to 8)"},
        {"not a GIF", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false, "bad header: this is not a GIF file"},
        {"cut in the third frame's data", cutInData, true, "file cut at byte " + std::to_string(cutInData.size()) + " in frame 3", 3},
        {"cut in the third frame's table", cutInTable, true, "file cut at byte " + std::to_string(cutInTable.size()) + " in frame 3", 2},
        {"cut in the header", std::vector<BYTE>(good.begin(), good.begin() + 20), false, "file cut at byte 20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string out = "left from before", problem = "left from before";
        const BatchOptimizeResult r = OptimizeGifBytes(std::string(k.bytes.begin(), k.bytes.end()), CBatchOptions{}, out, &problem);
        EXPECT_EQ(problem, k.problem);
        if (!k.written) {
            EXPECT_EQ(r, BatchOptimizeResult::kLoadFailed);
            continue;
        }
        ASSERT_NE(r, BatchOptimizeResult::kLoadFailed);
        if (r == BatchOptimizeResult::kKept) continue;  // the source's own bytes
        GiflibFile g(std::vector<BYTE>(out.begin(), out.end()));
        ASSERT_NE(g.gif, nullptr) << "giflib error " << g.error;
        EXPECT_EQ(g.gif->ImageCount, k.frames);
        EXPECT_EQ(g.gif->SWidth, k.name == std::string("a frame far off the screen") ? 100 : 20);
    }

    // The file variant: a source that is not there.
    std::string problem;
    EXPECT_EQ(OptimizeGifFile(TempDir() + "/not-there.gif", TempDir() + "/x.gif", {}, &problem), BatchOptimizeResult::kLoadFailed);
    EXPECT_EQ(problem, "the file could not be read");
}

// Damaged sources fail as load failures, never crash; a write failure leaves the old target.
TEST(BatchOptimize, DamagedSourcesAndWriteFailures)
{
    auto a = MakeFrame(20, 20, 16, [](LONG x, LONG y) { return (x ^ y) % 16; });
    auto b = MakeFrame(20, 20, 16, [](LONG x, LONG y) { return (x + y) % 16; });
    CGifImage gif;
    const auto good = Encode(gif, {a.get(), b.get()}, false);
    std::string out;
    for (std::size_t cut = 0; cut < good.size(); cut += 7) OptimizeGifBytes(std::string(good.begin(), good.begin() + cut), {}, out);
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string flipped(good.begin(), good.end());
        flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
        OptimizeGifBytes(flipped, {}, out);
    }
    EXPECT_EQ(OptimizeGifBytes("GIF89a", {}, out), BatchOptimizeResult::kLoadFailed);
    EXPECT_EQ(OptimizeGifFile(TempDir() + "/missing.gif", TempDir() + "/x.gif", {}), BatchOptimizeResult::kLoadFailed);

    const std::string src = WriteTemp("write-src.gif", good);
    const std::string target = TempDir() + "/wf/target.gif";
    std::filesystem::create_directories(TempDir() + "/wf");
    const std::vector<BYTE> old = {'o', 'l', 'd'};
    WriteTemp("wf/target.gif", old);
    CAtomicFile::SetWriteLimitForTest(0);
    EXPECT_EQ(OptimizeGifFile(src, target, {}), BatchOptimizeResult::kWriteFailed);
    CAtomicFile::SetWriteLimitForTest(std::nullopt);
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempDir() + "/wf"), {}), 1);
}

}  // namespace
