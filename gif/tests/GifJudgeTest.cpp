// Outside judges read what the encoder writes: giflib in-process, ImageMagick and gifsicle as
// programs. The README's install step installs all three, so nothing here skips.

#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/tests/GifTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace giftest;

namespace {

// Filled by position in Cases(), so reordering the members silently changes the cases. {4, 4, 16,
// 2, 2, 1, 10, 3} is a 4 x 4 frame of 16 colours at (2, 2) with disposal 1, delay 10 and
// transparent index 3; -1 means no transparent index.
struct FrameSpec {
    LONG w, h;
    int colours;
    LONG x = 0, y = 0;
    int disposal = 0;
    // In hundredths of a second.
    DWORD delay = 0;
    LONG trans = -1;
};

struct JudgeCase {
    std::string name = {};
    std::vector<FrameSpec> frames = {};
    bool local = false;
    bool interlace = false;
    int loops = 0;
    std::string comment = {};
};

// The first frame of a case sets the screen size, and the later ones are placed to lie inside it.
std::vector<JudgeCase> Cases()
{
    std::vector<JudgeCase> cases;
    for (int colours : {2, 4, 16, 256})
        cases.push_back({"global " + std::to_string(colours), {{9, 7, colours}, {5, 4, colours, 2, 1, 0, 4}}, false});
    cases.push_back({"local tables", {{9, 7, 2}, {5, 4, 16, 1, 2, 0, 3}, {3, 3, 256, 4, 4}}, true});
    // Interlacing sends rows from 0 by 8, from 4 by 8, from 2 by 4 and from 1 by 2. Height 1 fills
    // just the first pass, while heights 3 and 4 leave the second one empty, so the coder has to
    // step over passes without rows.
    for (LONG h : {1, 3, 4})
        cases.push_back({"interlaced height " + std::to_string(h), {{6, h, 16}}, false, true});
    cases.push_back({"transparency disposals delays",
                     {{8, 8, 16, 0, 0, 0, 5}, {4, 4, 16, 2, 2, 1, 10, 3}, {4, 4, 16, 1, 1, 2, 20, 0}, {8, 8, 16, 0, 0, 3, 30, 15}},
                     true, false, 3, "judged by others"});
    cases.push_back({"loop once with comment", {{4, 4, 4}, {4, 4, 4, 0, 0, 2, 3, 1}}, false, false, 1, "once"});
    cases.push_back({"loop forever", {{4, 4, 4}, {4, 4, 4, 0, 0, 0, 3}}, false, false, 0, ""});
    cases.push_back({"1 x 1", {{1, 1, 2}}});
    cases.push_back({"4096 x 1", {{4096, 1, 256}}});
    // Delays run from 0 to 6, so some of these frames have none and are reported without a delay.
    JudgeCase many{"100 frames", {}, false, false, 0, "many"};
    for (int k = 0; k < 100; ++k) many.frames.push_back({16, 12, 64, 0, 0, 0, static_cast<DWORD>(k % 7)});
    cases.push_back(many);
    return cases;
}

std::string DisposalName(int d)
{
    // gifsicle's words for the disposal codes. The mask keeps the index inside the array; code 0
    // has no word, and the caller looks for the absence of a disposal line instead.
    static const char* names[] = {"", "asis", "background", "previous"};
    return names[d & 3];
}

TEST(GifJudges, GiflibImageMagickAndGifsicleReadWhatWeWrite)
{
    ASSERT_TRUE(HaveTool(Magick("convert"))) << "ImageMagick is installed by the README's install step";
    ASSERT_TRUE(HaveTool(Magick("identify")));
    ASSERT_TRUE(HaveTool("gifsicle")) << "gifsicle is installed by the README's install step";

    int caseNo = 0;
    for (const JudgeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Owns the frames while the raw pointers in frames are in use. Growing this vector moves
        // the unique_ptrs but not the images they point to.
        std::vector<std::unique_ptr<CDibImage>> owned;
        std::vector<CDibImage*> frames;
        int k = 0;
        for (const FrameSpec& s : c.frames) {
            // The k * 7 shift keeps a frame from repeating its predecessor. It matters in the
            // once-only case, which has a global table and a transparent index: 7 mod 4 = 3, so no
            // pixel equals the one before it and none is replaced, and the index comparison with
            // the source frame holds.
            owned.push_back(MakeFrame(s.w, s.h, s.colours, [k](LONG x, LONG y) { return x * 5 + y * 3 + k * 7; }));
            owned.back()->SetOffset(s.x, s.y);
            owned.back()->SetDisposal(s.disposal);
            owned.back()->SetFrameDelay(s.delay);
            owned.back()->SetTransIndex(s.trans);
            frames.push_back(owned.back().get());
            ++k;
        }
        CGifImage gif;
        gif.SetLoops(c.loops);
        gif.SetInterlace(c.interlace);
        gif.SetComment(c.comment.c_str());
        const auto bytes = Encode(gif, frames, c.local);
        // caseNo is raised here, so the ImageMagick files of judge0.gif begin with im1. Both names
        // stay unique per case.
        const std::string path = WriteTemp("judge" + std::to_string(caseNo++) + ".gif", bytes);

        // giflib.
        GiflibFile g(bytes);
        ASSERT_NE(g.gif, nullptr) << "giflib error " << g.error;
        ASSERT_EQ(g.gif->ImageCount, static_cast<int>(frames.size()));
        EXPECT_EQ(g.gif->SWidth, frames[0]->GetWidth());
        EXPECT_EQ(g.gif->SHeight, frames[0]->GetHeight());
        // No block reads as -1, and the stored value is one less than the loops: 0 gives 0, 1
        // gives -1, 3 gives 2.
        EXPECT_EQ(g.Loops(), c.loops == 1 ? -1 : std::max(0, c.loops - 1));
        EXPECT_EQ(g.Comment(), c.comment);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const CDibImage& f = *frames[i];
            const SavedImage& s = g.gif->SavedImages[i];
            EXPECT_EQ(s.ImageDesc.Left, f.GetXOffset());
            EXPECT_EQ(s.ImageDesc.Top, f.GetYOffset());
            ASSERT_EQ(s.ImageDesc.Width, f.GetWidth());
            ASSERT_EQ(s.ImageDesc.Height, f.GetHeight());
            EXPECT_EQ(s.ImageDesc.Interlace, c.interlace);
            EXPECT_EQ(s.ImageDesc.ColorMap != nullptr, c.local);
            std::vector<BYTE> ours;
            // Frames count rows from the bottom and the file from the top, so y runs downwards.
            for (LONG y = f.GetHeight() - 1; y >= 0; --y)
                for (LONG x = 0; x < f.GetWidth(); ++x) ours.push_back(f.GetPixelIndex(x, y));
            EXPECT_EQ(std::vector<BYTE>(s.RasterBits, s.RasterBits + ours.size()), ours) << "frame " << i;
            const auto table = g.Table(static_cast<int>(i));
            // The colour counts in Cases() are powers of two, so a table has no padding entries
            // beyond the frame's palette. Frames that share a global table also share a colour
            // count, and so a palette; a new case has to keep to both.
            for (std::size_t e = 0; e < table.size(); ++e)
                EXPECT_EQ(table[e], f.GetPaletteColor(static_cast<int>(e))) << "frame " << i << " entry " << e;
            GraphicsControlBlock gcb{};
            // This fails when a frame has no graphic control block, so it also proves that one is
            // written for a frame with nothing to say. giflib reports a missing transparent index
            // as -1, as the frame does.
            ASSERT_EQ(DGifSavedExtensionToGCB(g.gif, static_cast<int>(i), &gcb), GIF_OK);
            EXPECT_EQ(gcb.DisposalMode, f.GetDisposal());
            EXPECT_EQ(gcb.DelayTime, static_cast<int>(f.GetFrameDelay()));
            EXPECT_EQ(gcb.TransparentColor, f.GetTransIndex());
            EXPECT_FALSE(gcb.UserInputFlag);
        }

        // ImageMagick: every frame's own pixels, transparent ones with alpha 0.
        const std::string prefix = TempDir() + "/im" + std::to_string(caseNo);
        int status = 0;
        // +adjoin writes one file per frame, numbered through %d, with four bytes per pixel. The
        // frames are not coalesced, so each keeps its own size and can be compared alone.
        Shell(Magick("convert") + " " + path + " -depth 8 +adjoin rgba:" + prefix + "-%d.rgba 2>&1", &status);
        ASSERT_EQ(status, 0);
        // One line per frame. %X and %Y print the offset with its sign, such as +2, so they are
        // read as strings below.
        const std::string sizes = Shell(Magick("identify") + " -format '%w %h %X %Y\\n' " + path, &status);
        ASSERT_EQ(status, 0);
        std::istringstream sizeLines(sizes);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const CDibImage& f = *frames[i];
            LONG w = 0, h = 0;
            std::string px, py;
            sizeLines >> w >> h >> px >> py;
            ASSERT_EQ(w, f.GetWidth()) << "frame " << i;
            ASSERT_EQ(h, f.GetHeight()) << "frame " << i;
            EXPECT_EQ(px, "+" + std::to_string(f.GetXOffset()));
            EXPECT_EQ(py, "+" + std::to_string(f.GetYOffset()));
            const auto rgba = ReadAll(prefix + "-" + std::to_string(i) + ".rgba");
            ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4)) << "frame " << i;
            // Counts bad pixels so that a broken frame gives one message rather than thousands.
            int wrong = 0;
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) {
                    const BYTE* p = &rgba[static_cast<std::size_t>(y * w + x) * 4];
                    const int index = f.GetPixelIndex(x, h - 1 - y);
                    if (index == f.GetTransIndex()) {
                        // Only alpha counts for a transparent pixel; its colour is left unchecked.
                        wrong += p[3] != 0;
                        continue;
                    }
                    const DWORD colour = f.GetPaletteColor(index);
                    wrong += p[0] != ((colour >> 16) & 0xFF) || p[1] != ((colour >> 8) & 0xFF) ||
                             p[2] != (colour & 0xFF) || p[3] != 255;
                }
            EXPECT_EQ(wrong, 0) << "frame " << i;
        }

        // gifsicle.
        const std::string info = Shell("gifsicle --info " + path + " 2>&1", &status);
        ASSERT_EQ(status, 0) << info;
        EXPECT_NE(info.find(std::to_string(frames.size()) + (frames.size() == 1 ? " image" : " images")), std::string::npos) << info;
        const bool loopsForever = info.find("loop forever") != std::string::npos;
        const bool count = info.find("loop count " + std::to_string(c.loops - 1)) != std::string::npos;
        EXPECT_EQ(loopsForever, c.loops == 0) << info;
        // The search covers the whole report, comment included, so a case that plays once must not
        // have "loop" in its comment.
        EXPECT_EQ(info.find("loop") == std::string::npos, c.loops == 1) << info;
        if (c.loops > 1) {
            EXPECT_TRUE(count) << info;
        }
        if (!c.comment.empty()) {
            EXPECT_NE(info.find("comment " + c.comment), std::string::npos) << info;
        }
        // One block of lines per image, from its "+ image #" line to the next.
        std::vector<std::string> blocks;
        // The last block has no successor: it runs to the end of the text, and at then becomes
        // npos and ends the loop.
        for (std::size_t at = info.find("+ image #"); at != std::string::npos;) {
            const std::size_t next = info.find("+ image #", at + 1);
            blocks.push_back(info.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        ASSERT_EQ(blocks.size(), frames.size()) << info;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const CDibImage& f = *frames[i];
            const std::string& b = blocks[i];
            // rfind from position 0 tests for a prefix, for example "+ image #1 5x4".
            EXPECT_EQ(b.rfind("+ image #" + std::to_string(i) + " " + std::to_string(f.GetWidth()) + "x" + std::to_string(f.GetHeight()), 0), 0u) << b;
            EXPECT_EQ(b.find("transparent " + std::to_string(f.GetTransIndex())) != std::string::npos, f.GetTransIndex() >= 0) << b;
            if (f.GetDisposal()) {
                EXPECT_NE(b.find("disposal " + DisposalName(f.GetDisposal())), std::string::npos) << b;
            } else {
                EXPECT_EQ(b.find("disposal"), std::string::npos) << b;
            }
            if (f.GetFrameDelay()) {
                char delay[32];
                // The hundredths need two digits: delay 5 is printed as 0.05s and delay 30 as
                // 0.30s.
                std::snprintf(delay, sizeof delay, "delay %u.%02us", f.GetFrameDelay() / 100, f.GetFrameDelay() % 100);
                EXPECT_NE(b.find(delay), std::string::npos) << b;
            } else {
                EXPECT_EQ(b.find("delay"), std::string::npos) << b;
            }
            EXPECT_EQ(b.find("interlaced") != std::string::npos, c.interlace) << b;
        }
    }
}

}  // namespace

namespace {

// giflib writing the indices of a frame as one image with a 256-entry table.
std::vector<BYTE> GiflibWrite(const CDibImage& f, bool interlace)
{
    std::vector<BYTE> out;
    int error = 0;
    // giflib passes its output to this callback, which appends it to out through UserData;
    // returning n reports the bytes as taken. A failed open gives an empty result, which the
    // caller asserts against.
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* o = static_cast<std::vector<BYTE>*>(g->UserData);
        o->insert(o->end(), data, data + n);
        return n;
    }, &error);
    if (!gif) return {};
    // The colours can stay black because only indices are compared, and 256 entries admit any
    // index a frame can hold.
    GifColorType colours[256] = {};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    const int w = f.GetWidth(), h = f.GetHeight();
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, w, h, interlace, nullptr);
    std::vector<GifByteType> row(static_cast<std::size_t>(w));
    std::vector<int> order;
    // EGifPutLine stores rows in the order they arrive, even for an interlaced image, so the pass
    // order is made here. For 17 rows it is 0 8 16, 4 12, 2 6 10 14, then the odd rows.
    if (interlace) {
        for (int pass = 0, start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2}; pass < 4; ++pass)
            for (int y = start[pass]; y < h; y += step[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) order.push_back(y);
    }
    for (int y : order) {
        for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = f.GetPixelIndex(x, h - 1 - y);
        EGifPutLine(gif, row.data(), w);
    }
    GifFreeMapObject(map);
    // Closing writes the end of the file, so it has to come before out is returned.
    EGifCloseFile(gif, &error);
    return out;
}

}  // namespace

// The LZW coder on pictures that stress it: noise that fills and clears the string table again
// and again, smooth ramps and flat areas whose strings run across rows, every bit depth,
// interlaced rows, one-pixel columns. giflib decodes what we encode, and we decode what giflib
// encodes, index for index.
TEST(GifJudges, LzwRoundTripsExactlyThroughGiflibBothWays)
{
    struct Case {
        const char* name;
        LONG w, h;
        int colours;
        bool interlace;
        std::function<int(LONG, LONG)> index;
    };
    // The products wrap modulo 2^32 in unsigned arithmetic, and the shift leaves at most 19 bits.
    // The int is therefore never negative, which MakeFrame's % colours relies on to give a valid
    // index.
    auto noise = [](LONG x, LONG y) { return static_cast<int>((static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 13); };
    // The flat picture makes the coder use a string's code straight after defining it, before a
    // decoder has the entry: 9 is sent first, then the code for 9 9, and so on with ever longer
    // strings.
    const Case cases[] = {
        {"noise", 300, 200, 256, false, noise},
        {"noise interlaced", 173, 61, 256, true, noise},
        {"ramp", 257, 129, 256, false, [](LONG x, LONG y) { return static_cast<int>((x / 7 + y / 5) % 256); }},
        {"flat", 1000, 40, 256, false, [](LONG, LONG) { return 9; }},
        {"flat with specks", 511, 77, 256, false, [](LONG x, LONG y) { return (x * 31 + y * 17) % 97 == 0 ? 200 : 3; }},
        {"16 colours", 33, 17, 16, true, [](LONG x, LONG y) { return static_cast<int>((x * x + y) % 16); }},
        {"2 colours", 61, 9, 2, false, [](LONG x, LONG y) { return static_cast<int>((x / 3 + y) & 1); }},
        {"one column", 1, 500, 256, false, [](LONG, LONG y) { return static_cast<int>(y % 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = MakeFrame(c.w, c.h, c.colours, c.index);
        std::vector<BYTE> indices;
        for (LONG y = c.h - 1; y >= 0; --y)
            for (LONG x = 0; x < c.w; ++x) indices.push_back(frame->GetPixelIndex(x, y));

        CGifImage gif;
        gif.SetInterlace(c.interlace);
        GiflibFile theirs(Encode(gif, {frame.get()}, true));
        ASSERT_NE(theirs.gif, nullptr) << "giflib error " << theirs.error;
        ASSERT_EQ(theirs.gif->ImageCount, 1);
        const SavedImage& s = theirs.gif->SavedImages[0];
        // First direction: our encoder, giflib's decoder.
        EXPECT_EQ(std::vector<BYTE>(s.RasterBits, s.RasterBits + indices.size()), indices);

        // Second direction: giflib encodes the same frame and our reader decodes it. For
        // interlaced cases the reader must also put the rows back in order to match.
        const std::vector<BYTE> written = GiflibWrite(*frame, c.interlace);
        ASSERT_FALSE(written.empty());
        CMemoryStream in(written.data(), written.size());
        CGifImage reader;
        std::vector<CDibImage> frames;
        ASSERT_TRUE(reader.Decode(&in, &frames, true, nullptr));
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].GetWidth(), c.w);
        ASSERT_EQ(frames[0].GetHeight(), c.h);
        std::vector<BYTE> ours;
        for (LONG y = c.h - 1; y >= 0; --y)
            for (LONG x = 0; x < c.w; ++x) ours.push_back(frames[0].GetPixelIndex(x, y));
        // Indices are compared rather than colours, since giflib's file has a black table and
        // would make any two pictures look equal.
        EXPECT_EQ(ours, indices);
    }
}
