// GIF animations, movies and pictures imported into a new or the open project: what a viewer
// shows (ImageMagick's -coalesce judges the GIF pictures, FFmpeg the movie frames), the frame
// settings, undo, and damaged or oversized files that must leave the project as it was.

#include "model/tests/ComandFixture.h"

#include "gif/ImageFileStream.h"
#include "gif/ProjectGif.h"
#include "media/ImageFile.h"
#include "media/MovieFileReading.h"
#include "media/tests/GifFixtures.h"
#include "media/tests/MediaTestUtil.h"
#include "media/tests/MovieTestUtil.h"
#include "model/Frame.h"
#include "paint/Painter.h"
#include "platform/MessageBox.h"
#include "platform/SystemMemory.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

using movietest::RunCommand;

// Every message box shown while it lives, answered with its default button.
class BoxLog {
public:
    BoxLog()
    {
        m_previous = SetMessageBoxHandler([this](void*, const std::string& text, const std::string&, UINT type) {
            texts.push_back(text);
            return DefaultMessageBoxResult(type);
        });
    }
    ~BoxLog() { SetMessageBoxHandler(m_previous); }
    std::vector<std::string> texts;

private:
    MessageBoxHandler m_previous;
};

// What a failed import must leave as it was.
struct ProjectState {
    int objects = 0, frames = 0, current = 0, width = 0, height = 0, modified = 0, undo = 0;
    std::uint32_t fill = 0;
    std::string comment;
    int loop = 0;
    bool operator==(const ProjectState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ProjectState& s)
{
    return os << s.objects << " objects, " << s.frames << " frames at " << s.current << ", " << s.width << "x" << s.height
              << ", modified " << s.modified << ", undo " << s.undo;
}

ProjectState StateOf(CScene& s)
{
    ProjectState p;
    p.objects = s.GetObjectCount();
    p.frames = s.GetFrameList()->GetCount();
    p.current = s.GetFrameList()->GetCurrentIndex();
    s.GetCanvasSize(p.width, p.height);
    p.modified = s.GetModifiedFlag();
    p.undo = GetComandManager().GetUndoCount();
    p.fill = s.GetProjectSet().fillColor;
    p.comment = s.GetFrameList()->comment;
    p.loop = s.GetFrameList()->loopCount;
    return p;
}

std::vector<DWORD> PainterPixels(CGraphObj* object)
{
    auto* p = dynamic_cast<CPainter*>(object);
    if (!p || !p->GetImage()) return {};
    const CArgbImage& image = *p->GetImage();
    return std::vector<DWORD>(image.pixels, image.pixels + static_cast<std::size_t>(image.Width()) * image.Height());
}

SIZE PainterSize(CGraphObj* object)
{
    auto* p = dynamic_cast<CPainter*>(object);
    if (!p || !p->GetImage()) return SIZE{0, 0};
    return SIZE{p->GetImage()->Width(), p->GetImage()->Height()};
}

// The frames' delays and disposals as giflib reads them.
struct GifTimings {
    std::vector<int> delays, disposals;
};

GifTimings ReadTimings(const std::string& path)
{
    GifTimings t;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return t;
    if (DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock gcb{};
            gcb.DelayTime = 0;
            gcb.DisposalMode = 0;
            DGifSavedExtensionToGCB(gif, i, &gcb);
            t.delays.push_back(gcb.DelayTime);
            t.disposals.push_back(gcb.DisposalMode);
        }
    }
    DGifCloseFile(gif, &error);
    return t;
}

// The project written as the GIF export writes it.
bool ExportProjectGif(const std::string& path)
{
    auto frames = GetScene().GetFrameList()->PrepareFramesForExport(1, 0, 1);
    if (!frames) return false;
    CImageFileStream stream(path, "wb");
    return stream.IsOpen() && EncodeProjectGif(&stream, frames->data(), static_cast<int>(frames->size()));
}

bool Have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// A short colourful animation of size w x h made by ImageMagick, each frame its own palette.
std::string MagickFrames(const CTestFolder& folder, const std::string& name, int w, int h)
{
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    RunCommand("convert -size " + size + " plasma:red-blue -seed 1 " + folder.File(name + "0.png") + " 2>/dev/null");
    RunCommand("convert -size " + size + " gradient:yellow-green -fill black -draw 'circle 10,10 14,14' " +
               folder.File(name + "1.png") + " 2>/dev/null");
    RunCommand("convert -size " + size + " xc:none -fill '#3080f0' -draw 'rectangle 4,4 20,14' " + folder.File(name + "2.png") +
               " 2>/dev/null");
    return folder.File(name);
}

class ImportTest : public ComandTest {
protected:
    void SetUp() override
    {
        ComandTest::SetUp();
        SceneWithSteps(50);
    }
    void TearDown() override
    {
        SetAvailablePhysicalMemoryForTest(std::nullopt);
        ComandTest::TearDown();
    }

    // A project of n frames, each with a small painter, current frame c, one undo step recorded.
    CScene& ProjectOf(int n, int c)
    {
        CScene& s = GetScene();
        s.ResetProject(0);
        Frames().SetFrameCount(n, 0, 0);
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<CPainter>();
            p->SetPixels(new DWORD[4]{1, 2, 3, 4}, 2, 2);
            p->SetFrameRange(i, i + 1);
            s.AddObject(std::move(p));
        }
        Frames().SetCurrent(c);
        s.SetCurrentFrame(c, 0);
        s.SetModifiedFlag(1);
        Frames().comment = "mine";
        return s;
    }
    CTestFolder m_files;
};

}  // namespace

// Every fixture imported as a new project shows, painter by painter, what ImageMagick's coalesce
// shows, with the file's frame count, delays and disposals.
TEST_F(ImportTest, NewProjectPaintersEqualCoalescedFrames)
{
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    const int w = 24, h = 16;
    std::vector<DWORD> local(256);
    for (int i = 0; i < 256; ++i) local[static_cast<std::size_t>(i)] = 0xFFFFFF - static_cast<DWORD>(i) * 0x030201;

    // Sprites on a transparent background: disposal 2 clears, disposal 3 restores.
    std::vector<GifFrame> sprites;
    GifFrame back = Solid(0, 0, w, h, 0, 1);
    back.trans = 0;
    for (int x = 0; x < w; ++x) back.indices[static_cast<std::size_t>(x)] = 9;
    back.delay = 7;
    sprites.push_back(back);
    GifFrame a = Solid(2, 3, 5, 4, 40, 2);
    a.trans = 0;
    a.indices[0] = 0;
    a.delay = 12;
    sprites.push_back(a);
    GifFrame b = Solid(9, 5, 6, 6, 60, 3);
    b.localColours = local;  // a local table on this frame only
    b.delay = 3;
    sprites.push_back(b);
    GifFrame c = Solid(12, 2, 4, 4, 80, 1);
    sprites.push_back(c);
    const std::string sprite = m_files.File("sprites.gif");
    WriteGif(sprite, w, h, Ramp(), sprites, 0);

    std::vector<std::string> fixtures{sprite};
    const std::string frames = MagickFrames(m_files, "pic", w, h);
    const std::string magick = m_files.File("magick.gif");
    RunCommand("convert -delay 9 -dispose 2 " + frames + "0.png " + frames + "1.png " + frames + "2.png " + magick + " 2>/dev/null");
    fixtures.push_back(magick);
    const std::string interlaced = m_files.File("interlaced.gif");
    RunCommand("convert " + magick + " -interlace GIF " + interlaced + " 2>/dev/null");
    fixtures.push_back(interlaced);
    if (Have("gifsicle")) {
        const std::string optimised = m_files.File("optimised.gif");
        RunCommand("gifsicle -O3 " + magick + " -o " + optimised + " 2>/dev/null");
        fixtures.push_back(optimised);
    }
    if (Have("ffmpeg")) {
        const std::string paletted = m_files.File("ffmpeg.gif");
        RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=32x24:rate=10:duration=0.4 -filter_complex "
                   "'split[a][b];[a]palettegen[p];[b][p]paletteuse' -y " + paletted + " 2>/dev/null");
        fixtures.push_back(paletted);
    }

    for (const std::string& path : fixtures) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path));
        CScene& s = GetScene();
        ASSERT_TRUE(s.ImportGifFile(path, true));
        const std::vector<DWORD> judge = Coalesced(path);
        const GifTimings timings = ReadTimings(path);
        const int n = static_cast<int>(timings.delays.size());
        ASSERT_EQ(Frames().GetCount(), n);
        ASSERT_EQ(s.GetObjectCount(), n);
        int cw = 0, ch = 0;
        s.GetCanvasSize(cw, ch);
        const std::size_t frameSize = static_cast<std::size_t>(cw) * ch;
        ASSERT_EQ(judge.size(), frameSize * n);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Frames().GetAt(i)->GetInfo().delay, timings.delays[static_cast<std::size_t>(i)]);
            EXPECT_EQ(Frames().GetAt(i)->GetInfo().disposal, timings.disposals[static_cast<std::size_t>(i)]);
            CGraphObj* painter = s.GetObjectAt(i);
            EXPECT_EQ(painter->GetStartFrame(), i);
            EXPECT_EQ(painter->GetEndFrame(), i + 1);
            const std::vector<DWORD> ours = PainterPixels(painter);
            ASSERT_EQ(ours.size(), frameSize);
            EXPECT_EQ(CountDifferences(ours, judge.data() + frameSize * i, frameSize), 0);
        }
        EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
        EXPECT_EQ(s.GetModifiedFlag(), 0);
    }
}

// The loop block becomes the frame list's loop code (1 forever, n + 1 for n plays), the comment
// is kept, and the per-frame palette flag says whether any frame has its own table. Exported
// again, gifsicle finds the source's loop block.
TEST_F(ImportTest, LoopCodeCommentAndPaletteMode)
{
    struct Case {
        int rawLoops;  // -1: no loop block
        bool localTable;
        int code;
        const char* gifsicleLoop;  // what --info says of the exported file; null: no loop block
    } cases[] = {{-1, false, 2, nullptr}, {0, true, 1, "loop forever"}, {2, false, 4, "loop count 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rawLoops);
        GifFrame one = Solid(0, 0, 6, 4, 3), two = Solid(0, 0, 6, 4, 5);
        if (c.localTable) two.localColours = Ramp();
        const std::string path = m_files.File("loop" + std::to_string(c.rawLoops) + ".gif");
        WriteGif(path, 6, 4, Ramp(), {one, two}, c.rawLoops, "hello there");
        ASSERT_TRUE(GetScene().ImportGifFile(path, true));
        EXPECT_EQ(Frames().loopCount, c.code);
        EXPECT_EQ(Frames().comment, "hello there");
        EXPECT_EQ(Frames().paletteMode, c.localTable ? 1 : 0);
        if (!Have("gifsicle")) continue;
        const std::string out = m_files.File("again.gif");
        ASSERT_TRUE(ExportProjectGif(out));
        const std::string info = RunCommand("gifsicle --info " + out + " 2>&1");
        // What it says of the file, after its first line, which names the file (whose folder
        // may have "loop" in its name).
        const std::string blocks = info.substr(std::min(info.find('\n'), info.size()));
        if (c.gifsicleLoop) EXPECT_NE(blocks.find(c.gifsicleLoop), std::string::npos) << info;
        else EXPECT_EQ(blocks.find("loop"), std::string::npos) << info;
    }
}

// A file without a logical screen takes the canvas of its frames' largest right and bottom
// edges, and the frames keep their rectangles; a transparent index of 0 leaves the background,
// any other names it.
TEST_F(ImportTest, OffsetFramesAndTransparentBackground)
{
    GifFrame a = Solid(2, 1, 10, 5, 7);
    a.trans = 0;
    GifFrame b = Solid(0, 0, 4, 9, 8);
    b.trans = 5;
    const std::string path = m_files.File("offsets.gif");
    WriteGif(path, 0, 0, Ramp(), {a, b});
    CScene& s = GetScene();
    const std::uint32_t fill = s.GetProjectSet().fillColor;
    GifFrame c = Solid(0, 0, 6, 6, 7);
    c.trans = 0;
    const std::string zero = m_files.File("zero.gif");
    WriteGif(zero, 6, 6, Ramp(), {c});
    ASSERT_TRUE(s.ImportGifFile(zero, true));
    EXPECT_EQ(s.GetProjectSet().fillColor, fill);

    ASSERT_TRUE(s.ImportGifFile(path, true));
    int w = 0, h = 0;
    s.GetCanvasSize(w, h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(CRect(Frames().GetAt(0)->GetInfo().rect), CRect(2, 1, 12, 6));
    EXPECT_EQ(CRect(Frames().GetAt(1)->GetInfo().rect), CRect(0, 0, 4, 9));
    EXPECT_EQ(Frames().GetAt(1)->GetInfo().transparent, 1);
    EXPECT_EQ(s.GetProjectSet().fillColor, RampColour(5));
    EXPECT_EQ(PainterSize(s.GetObjectAt(1)).cx, 12);

    // The colour is that project's own: the next project starts on the background from before
    // the import, unless the user chose another meanwhile.
    ASSERT_TRUE(s.ImportGifFile(zero, true));
    EXPECT_EQ(s.GetProjectSet().fillColor, fill);
    ASSERT_TRUE(s.ImportGifFile(path, true));
    s.DropImportedFill();
    EXPECT_EQ(s.GetProjectSet().fillColor, fill);
    ASSERT_TRUE(s.ImportGifFile(path, true));
    s.GetProjectSet().fillColor = 0xFF123456u;
    s.DropImportedFill();
    EXPECT_EQ(s.GetProjectSet().fillColor, 0xFF123456u);
}

// A file with a logical screen is shown on it, as browsers and ImageMagick show it: frames are
// cut at its edges, and a frame placed far off (a few bytes asking for a canvas of millions of
// pixels) changes nothing. Every frame keeps the part of the canvas it covers. What no frame has
// covered yet stays transparent, as browsers show it (ImageMagick paints the background colour
// there instead).
TEST_F(ImportTest, CanvasIsTheLogicalScreen)
{
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    struct Case {
        const char* name;
        int w, h;
        std::vector<GifFrame> frames;
        std::vector<CRect> rects;  // empty: the whole canvas
    } cases[] = {
        {"trimmed", 24, 16, {Solid(0, 0, 20, 16, 3), Solid(4, 2, 6, 6, 9)}, {CRect(0, 0, 20, 16), CRect(4, 2, 10, 8)}},
        {"far-off", 16, 12, {Solid(0, 0, 16, 12, 3), Solid(5000, 5000, 16, 12, 7), Solid(2, 2, 4, 4, 8)},
         {CRect(), CRect(), CRect(2, 2, 6, 6)}},
        {"corner", 100, 100, {Solid(0, 0, 100, 100, 3), Solid(65535, 65535, 1, 1, 9)}, {CRect(), CRect()}},
        {"edge", 10, 8, {Solid(0, 0, 10, 8, 1), Solid(6, 4, 8, 8, 5, 1)}, {CRect(), CRect(6, 4, 10, 8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_files.File(std::string(c.name) + ".gif");
        WriteGif(path, c.w, c.h, Ramp(), c.frames);
        CScene& s = GetScene();
        ASSERT_TRUE(s.ImportGifFile(path, true));
        int w = 0, h = 0;
        s.GetCanvasSize(w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        const std::size_t n = c.frames.size(), area = static_cast<std::size_t>(c.w) * c.h;
        ASSERT_EQ(Frames().GetCount(), static_cast<int>(n));
        const std::vector<DWORD> judge = Coalesced(path);
        ASSERT_EQ(judge.size(), area * n);
        std::vector<bool> covered(area, false);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(CRect(Frames().GetAt(static_cast<int>(i))->GetInfo().rect), c.rects[i]);
            const GifFrame& f = c.frames[i];
            for (int y = std::max(f.top, 0); y < std::min(f.top + f.h, c.h); ++y)
                for (int x = std::max(f.left, 0); x < std::min(f.left + f.w, c.w); ++x) covered[static_cast<std::size_t>(y * c.w + x)] = true;
            const std::vector<DWORD> ours = PainterPixels(s.GetObjectAt(static_cast<int>(i)));
            ASSERT_EQ(ours.size(), area);
            int wrong = 0;
            for (std::size_t k = 0; k < area; ++k)
                wrong += covered[k] ? CountDifferences({ours[k]}, judge.data() + area * i + k, 1) : ours[k] != 0;
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Inserting: a single picture is left to the caller; an animation's frames go after the
// current frame, one undo record each.
TEST_F(ImportTest, GifInsertedAfterTheCurrentFrame)
{
    CScene& s = ProjectOf(5, 3);
    const ProjectState before = StateOf(s);
    const std::string single = m_files.File("single.gif");
    WriteGif(single, 6, 4, Ramp(), {Solid(0, 0, 6, 4, 3)});
    EXPECT_FALSE(s.ImportGifFile(single, false));
    EXPECT_EQ(StateOf(s), before);

    const std::string two = NumberedGif(m_files, 2);
    ASSERT_TRUE(s.ImportGifFile(two, false));
    EXPECT_EQ(Frames().GetCount(), 7);
    EXPECT_EQ(Frames().GetCurrentIndex(), 5);
    EXPECT_EQ(Manager().GetUndoCount(), before.undo + 2);
    ASSERT_EQ(s.GetObjectCount(), 7);
    for (int k = 0; k < 2; ++k) {
        CGraphObj* painter = s.GetObjectAt(5 + k);
        EXPECT_EQ(painter->GetStartFrame(), 4 + k);
        EXPECT_EQ(PainterPixels(painter).front(), RampColour(k + 1));
    }
    // The project's own painters after the insertion moved along.
    EXPECT_EQ(s.GetObjectAt(4)->GetStartFrame(), 6);
    EXPECT_EQ(Frames().comment, "mine");
    ASSERT_EQ(Manager().Undo(), 1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Frames().GetCount(), 5);
    EXPECT_EQ(s.GetObjectCount(), 5);
    EXPECT_EQ(s.GetObjectAt(4)->GetStartFrame(), 4);
}

// Damaged, truncated and oversized files fail before anything changes, through the importers
// and through File > Open, which tells the user; for a GIF, why, on a second line. A frame whose
// LZW code size cannot address its pixels is refused, not taken as a flat picture.
TEST_F(ImportTest, FailuresLeaveTheProjectUnchanged)
{
    const std::string good = NumberedGif(m_files, 3, 40, 30);
    const std::vector<BYTE> bytes = ReadFile(good);
    const std::string truncated = m_files.File("truncated.gif");
    WriteFile(truncated, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
    const std::string far = m_files.File("far.gif");
    // Without a logical screen the frames' union is the canvas, here beyond any canvas.
    WriteGif(far, 0, 0, Ramp(), {Solid(0, 0, 8, 8, 1), Solid(20000, 0, 4, 4, 2)});
    const std::string codeSize11 = m_files.File("code-size-11.gif");
    std::vector<BYTE> patched = bytes;
    patched[13 + 768 + 8 + 10] = 11;  // after the screen, the global table and a control block
    ASSERT_EQ(patched[13 + 768 + 8], 0x2C);
    WriteFile(codeSize11, patched);
    const std::string garbageAvi = m_files.File("garbage.avi");
    WriteFile(garbageAvi, Bytes().str("RIFF").u32(100).str("AVI LIST").fill(200, 7).v);
    const std::string text = m_files.File("notes.txt");
    WriteFile(text, Bytes().str("hello").v);
    // A movie wider than 4096 pixels is refused before a frame is decoded.
    const std::string wide = m_files.File("wide.avi");
    if (Have("ffmpeg"))
        RunCommand("ffmpeg -nostdin -v error -f lavfi -i color=c=red:size=4100x2:rate=25 -frames:v 1 -c:v rawvideo -pix_fmt bgr24 -y \"" +
                   wide + "\" 2>/dev/null");

    struct Case {
        const char* name;
        std::string path;
        std::optional<std::uint64_t> memory;
        std::string openMessage;  // what File > Open says; empty: any
    } cases[] = {
        // Cut in the global colour table.
        {"truncated GIF", truncated, std::nullopt, "Open File error!\n" + truncated + ": file cut at byte " + std::to_string(bytes.size() / 2)},
        {"offsets beyond the canvas range", far, std::nullopt, "Open File error!\n" + far + ": the frames span 20004 x 8 pixels, beyond any canvas"},
        {"over the memory budget", good, 2 * 40 * 30 * 4 * 3 - 8, "Open File error!\n" + good + ": not enough memory for 3 frames of 40 x 30 pixels"},
        {"LZW code size 11", codeSize11, std::nullopt, "Open File error!\n" + codeSize11 + ": bad LZW code size 11 in frame 1 (it must be 2 to 8)"},
        {"AVI that does not decode", garbageAvi, std::nullopt, "Open File Error!\n" + garbageAvi + ": not a movie file"},
        {"movie wider than 4096", wide, std::nullopt, "Open File Error!\n" + wide + ": the frames are 4100 x 2 pixels, beyond 4096 x 4096"},
        {"unknown type", text, std::nullopt, ""},
        {"missing file", m_files.File("gone.png"), std::nullopt, ""},
    };
    CScene& s = ProjectOf(3, 1);
    const ProjectState before = StateOf(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == wide && !std::filesystem::exists(wide)) continue;  // no FFmpeg to make it
        SetAvailablePhysicalMemoryForTest(c.memory);
        BoxLog boxes;
        const bool isGif = c.path.ends_with(".gif");
        if (isGif) {
            std::string why;
            EXPECT_FALSE(s.ImportGifFile(c.path, true, &why));
            EXPECT_EQ("Open File error!\n" + c.path + ": " + why, c.openMessage);
            EXPECT_FALSE(s.ImportGifFile(c.path, false));
            EXPECT_TRUE(boxes.texts.empty());
        } else if (c.path.ends_with(".avi")) {
            EXPECT_FALSE(s.ImportMovieFile(c.path, false));
            EXPECT_FALSE(s.ImportMovieFile(c.path, true));
        }
        EXPECT_EQ(StateOf(s), before);
        boxes.texts.clear();
        EXPECT_FALSE(s.OpenFile(c.path));
        EXPECT_EQ(StateOf(s), before);
        ASSERT_EQ(boxes.texts.size(), 1u);
        if (!c.openMessage.empty()) EXPECT_EQ(boxes.texts[0], c.openMessage);
    }
    SetAvailablePhysicalMemoryForTest(std::nullopt);
    // A movie of a kind no importer reads is refused with the reason for the caller to show.
    const std::string mp4 = m_files.File("clip.mp4");
    WriteFile(mp4, Bytes().u32(24).str("ftypisom").fill(16, 0).v);
    for (const bool insert : {false, true}) {
        BoxLog boxes;
        std::string why;
        EXPECT_FALSE(s.ImportMovieFile(mp4, insert, &why));
        EXPECT_EQ(why, "only Flash (.swf), Windows video (.avi), QuickTime (.mov), MPEG (.mpg) and MPEG-4 (.mp4) movies can be read");
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(StateOf(s), before);
    }
    EXPECT_TRUE(s.OpenFile(good));
    EXPECT_EQ(s.GetObjectCount(), 3);
}

// Where the second image's first data block starts (its length byte, then the codes) in a GIF of
// two full images written by WriteGif: after the screen, the global table and frame 1's control
// block and descriptor come frame 1's code size and data blocks, and frame 2 follows the same way.
// 0 when the bytes are not laid out so.
static std::size_t SecondImageData(const std::vector<BYTE>& bytes)
{
    std::size_t at = 13 + 768 + 8 + 10;
    if (bytes.size() <= at || bytes[at - 10] != 0x2C) return 0;
    for (++at; at < bytes.size() && bytes[at] != 0; at += bytes[at] + 1u) {}
    at += 1 + 8 + 10;
    if (bytes.size() <= at + 1 || bytes[at - 10] != 0x2C) return 0;
    return at + 1;
}

// A GIF whose second frame is damaged (every code invalid, or the file cut inside its data) is
// imported as far as it could be read: the first frame as it was written, and both frames. The
// importer says what was damaged, and File > Open tells the user so, naming the file.
TEST_F(ImportTest, DamagedPictureDataIsImportedAsFarAsReadAndSaid)
{
    const std::string good = m_files.File("good.gif");
    WriteGif(good, 8, 6, Ramp(), {Solid(0, 0, 8, 6, 3), Solid(0, 0, 8, 6, 4)});
    const std::vector<BYTE> bytes = ReadFile(good);
    const std::size_t data = SecondImageData(bytes);
    ASSERT_GT(data, 0u);
    ASSERT_GT(bytes[data], 2);

    std::vector<BYTE> invalid = bytes;
    std::fill(invalid.begin() + static_cast<long>(data) + 1, invalid.begin() + static_cast<long>(data) + 1 + bytes[data], 0xFF);
    const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(data) + 2);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        std::string damage;
    } cases[] = {
        {"every code invalid", invalid, "damaged picture data in frame 2"},
        {"cut in the data", cut, "file cut at byte " + std::to_string(cut.size()) + " in frame 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_files.File("damaged.gif");
        WriteFile(path, c.bytes);
        CScene& s = GetScene();
        BoxLog boxes;
        std::string why;
        ASSERT_TRUE(s.ImportGifFile(path, true, &why));
        EXPECT_EQ(why, c.damage);
        EXPECT_TRUE(boxes.texts.empty());
        ASSERT_EQ(Frames().GetCount(), 2);
        EXPECT_EQ(PainterPixels(s.GetObjectAt(0)), std::vector<DWORD>(8 * 6, RampColour(3)));

        ASSERT_TRUE(s.OpenFile(path));
        EXPECT_EQ(Frames().GetCount(), 2);
        // Told once the open is done.
        EXPECT_TRUE(boxes.texts.empty());
        PumpWaitingMessages();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(path + " could not be read (" + c.damage + ")"), std::string::npos) << boxes.texts[0];
    }
}

// The rows giflib reads of a GIF's second image before its data fails. Rows are top first, one
// index a pixel.
static std::vector<std::vector<BYTE>> GiflibRowsOfSecondImage(const std::string& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    std::vector<std::vector<BYTE>> rows;
    if (!gif) return rows;
    int images = 0;
    GifRecordType type;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
            while (block && DGifGetExtensionNext(gif, &block) == GIF_OK) {}
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
        const int w = gif->Image.Width, h = gif->Image.Height;
        std::vector<BYTE> line(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            if (DGifGetLine(gif, line.data(), w) != GIF_OK) break;
            if (images == 1) rows.push_back(line);
        }
        if (++images == 2) break;
    }
    DGifCloseFile(gif, &error);
    return rows;
}

// A frame cut inside its picture data shows every row its bytes hold, as giflib reads them, and
// below them what the frame before left; a frame whose codes are damaged from the start keeps the
// frame before whole. Neither fills the rest with colour 0.
TEST_F(ImportTest, ACutFrameShowsItsReadableRowsOverTheFrameBefore)
{
    constexpr int kW = 8, kH = 40;
    GifFrame busy;
    busy.w = kW, busy.h = kH;
    for (int i = 0; i < kW * kH; ++i) busy.indices.push_back(static_cast<BYTE>((i * 37 + i / 7) % 200 + 20));
    const std::string good = m_files.File("busy.gif");
    WriteGif(good, kW, kH, Ramp(), {Solid(0, 0, kW, kH, 3), busy});
    const std::vector<BYTE> bytes = ReadFile(good);
    const std::size_t data = SecondImageData(bytes);
    ASSERT_GT(data, 0u);
    ASSERT_GT(bytes[data], 60);
    std::vector<BYTE> invalid = bytes;
    std::fill(invalid.begin() + static_cast<long>(data) + 1, invalid.begin() + static_cast<long>(data) + 1 + bytes[data], 0xFF);
    const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(data) + 1 + 51);
    // giflib refuses a block the file's end cuts, so the reference is the same 51 bytes made a
    // whole block of their own: giflib reads the rows they hold, and stops at the first row they
    // do not fill.
    std::vector<BYTE> reblocked(bytes.begin(), bytes.begin() + static_cast<long>(data));
    reblocked.push_back(51);
    reblocked.insert(reblocked.end(), bytes.begin() + static_cast<long>(data) + 1, bytes.begin() + static_cast<long>(data) + 52);
    reblocked.insert(reblocked.end(), {0, 0x3B});
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        bool cut;
    } cases[] = {
        {"cut 51 bytes into the data", cut, true},
        {"every code invalid", invalid, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_files.File("damaged.gif");
        WriteFile(path, c.cut ? reblocked : c.bytes);
        const std::vector<std::vector<BYTE>> reference = GiflibRowsOfSecondImage(path);
        WriteFile(path, c.bytes);
        if (c.cut) {
            ASSERT_GT(reference.size(), 2u);
            ASSERT_LT(reference.size(), static_cast<std::size_t>(kH));
        }
        std::vector<DWORD> expected(static_cast<std::size_t>(kW) * kH, RampColour(3));
        for (std::size_t y = 0; c.cut && y < reference.size(); ++y)
            for (int x = 0; x < kW; ++x) expected[y * kW + static_cast<std::size_t>(x)] = RampColour(reference[y][static_cast<std::size_t>(x)]);
        CScene& s = GetScene();
        BoxLog boxes;
        std::string why;
        ASSERT_TRUE(s.ImportGifFile(path, true, &why));
        EXPECT_FALSE(why.empty());
        ASSERT_EQ(Frames().GetCount(), 2);
        EXPECT_EQ(PainterPixels(s.GetObjectAt(1)), expected);
    }
}

// Movies: one painter a frame at the movie's rate, the pictures FFmpeg decodes; inserting lays
// them from the current frame on as one undo step.
TEST_F(ImportTest, MovieFramesAsPainters)
{
    if (!Have("ffmpeg")) GTEST_SKIP() << "FFmpeg is not installed";
    struct Case {
        const char* name;
        const char* codec;
        const char* rate;
        int frames;
        int delay;  // 0: the system set's default delay
        int imported;
    } cases[] = {
        {"raw.avi", "-c:v rawvideo -pix_fmt bgr24", "25", 4, 4, 4},
        {"png.MOV", "-c:v png", "30", 3, 3, 3},
        {"flash.swf", "-c:v flv1", "25", 2, 4, 2},
        {"long.avi", "-c:v rawvideo -pix_fmt bgr24", "25", 250, 4, 200},
        // A frame every three seconds rounds to a rate of 0: the default delay, not a division.
        {"slow.avi", "-c:v rawvideo -pix_fmt bgr24", "1/3", 2, 0, 2},
    };
    CScene& s = GetScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_files.File(c.name);
        RunCommand(std::string("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=16x8:rate=") + c.rate + " -frames:v " +
                   std::to_string(c.frames) + " " + c.codec + " -y \"" + path + "\" 2>/dev/null");
        ASSERT_TRUE(std::filesystem::exists(path));
        ASSERT_TRUE(s.ImportMovieFile(path, false));
        ASSERT_EQ(Frames().GetCount(), c.imported);
        ASSERT_EQ(s.GetObjectCount(), c.imported);
        EXPECT_EQ(Frames().GetAt(c.imported - 1)->GetInfo().delay, c.delay ? c.delay : s.GetSystemSet().defaultFrameDelay);
        EXPECT_EQ(s.GetObjectAt(c.imported - 1)->GetStartFrame(), c.imported - 1);
        if (std::string(c.codec).find("flv1") != std::string::npos) continue;  // lossy: sizes only
        // Lossless codecs: FFmpeg's own decode is the picture.
        const std::vector<BYTE> judge = movietest::FfmpegFrames(path, "bgra");
        ASSERT_GE(judge.size(), static_cast<std::size_t>(16 * 8 * 4));
        const std::vector<DWORD> ours = PainterPixels(s.GetObjectAt(0));
        ASSERT_EQ(ours.size(), 16u * 8u);
        EXPECT_EQ(std::memcmp(ours.data(), judge.data(), 16 * 8 * 4), 0);
    }

    // Inserted at frame 3 of 5: two frames appended, four painters from frame 3 on.
    CScene& p = ProjectOf(5, 3);
    for (int i = 0; i < 5; ++i) {
        CFrameInfo info = Frames().GetAt(i)->GetInfo();
        info.delay = 20 + i;
        Frames().GetAt(i)->SetInfo(info);
    }
    const int undo = Manager().GetUndoCount();
    const std::string four = m_files.File("four.avi");
    RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=16x8:rate=25 -frames:v 4 -c:v rawvideo -pix_fmt bgr24 -y " + four +
               " 2>/dev/null");
    ASSERT_TRUE(p.ImportMovieFile(four, true));
    EXPECT_EQ(Frames().GetCount(), 7);
    EXPECT_EQ(p.GetObjectCount(), 9);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.GetObjectAt(5 + k)->GetStartFrame(), 3 + k);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frames().GetAt(i)->GetInfo().delay, 20 + i);
    EXPECT_EQ(Manager().GetUndoCount(), undo + 1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Frames().GetCount(), 5);
    EXPECT_EQ(p.GetObjectCount(), 5);
}

// A movie is read by what it holds under a name the dialogs do not offer (a clip saved as .mp4,
// an MPEG stream named .dat), its frames those FFmpeg decodes; a container of another kind is
// refused with the kinds that are read. A movie cut short keeps the frames it holds, through the
// importer and File > Open, and says where it ends; a whole movie says nothing.
TEST_F(ImportTest, MoviesByTheirContentAndCutShort)
{
    if (!Have("ffmpeg")) GTEST_SKIP() << "FFmpeg is not installed";
    const auto make = [this](const std::string& name, const std::string& options, const std::string& format = "") {
        const std::string path = m_files.File(name);
        RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=15 -t 1 " + options + " " +
                   (format.empty() ? std::string() : "-f " + format + " ") + "-y \"" + path + "\" 2>/dev/null");
        return path;
    };
    struct Case {
        const char* name;
        std::string path;
        int frames;  // 0: refused; -1: as many as the stream's duration gives (MPEG streams carry no count)
    } cases[] = {
        {"MPEG-4 clip", make("clip.mp4", ""), 15},
        {"QuickTime named .m4v", make("clip.m4v", "-c:v mpeg4", "mov"), 15},
        {"MPEG stream named .dat", make("stream.dat", "-c:v mpeg1video -r 25", "mpeg"), -1},
        {"MPEG stream named .mpg", make("stream.mpg", "-c:v mpeg1video -r 25", "mpeg"), -1},
        {"Matroska", make("clip.mkv", "-c:v mpeg4"), 0},
    };
    CScene& s = GetScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(std::filesystem::exists(c.path));
        BoxLog boxes;
        std::string why;
        if (c.frames == 0) {
            ProjectOf(3, 1);
            const ProjectState before = StateOf(s);
            EXPECT_FALSE(s.ImportMovieFile(c.path, false, &why));
            EXPECT_EQ(why, MovieKindsReason());
            EXPECT_EQ(StateOf(s), before);
            continue;
        }
        ASSERT_TRUE(s.ImportMovieFile(c.path, false, &why));
        EXPECT_EQ(why, "");
        const int frames = c.frames > 0 ? c.frames : Frames().GetCount();
        ASSERT_EQ(Frames().GetCount(), frames);
        ASSERT_GT(frames, 1);
        // FFmpeg's own decode of the same stream is the picture.
        const std::vector<BYTE> judge = movietest::FfmpegFrames(c.path, "bgra");
        ASSERT_GE(judge.size(), static_cast<std::size_t>(64 * 48 * 4 * frames));
        for (int k : {0, frames - 1}) {
            const std::vector<DWORD> ours = PainterPixels(s.GetObjectAt(k));
            ASSERT_EQ(ours.size(), 64u * 48u);
            EXPECT_LE(movietest::MaxDifference(reinterpret_cast<const BYTE*>(ours.data()), judge.data() + 64 * 48 * 4 * k, 64 * 48 * 4), 2)
                << "frame " << k;
        }
        ASSERT_TRUE(s.OpenFile(c.path));
        EXPECT_EQ(Frames().GetCount(), frames);
        PumpWaitingMessages();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }

    // An AVI of 30 frames cut at its 40,000th byte, as `head -c` cuts it.
    const std::string whole = m_files.File("test.avi");
    RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=320x240:rate=15 -t 2 -y \"" + whole + "\" 2>/dev/null");
    std::vector<BYTE> bytes = ReadFile(whole);
    ASSERT_GT(bytes.size(), 40000u);
    bytes.resize(40000);
    const std::string cut = m_files.File("trunc.avi");
    WriteFile(cut, bytes);
    const int readable = std::atoi(movietest::ProbeVideo(cut, "nb_read_frames", true).c_str());
    ASSERT_GT(readable, 0);
    ASSERT_LT(readable, 30);
    const std::vector<BYTE> judge = movietest::FfmpegFrames(cut, "bgra");
    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "inserted" : "new project");
        CScene& p = ProjectOf(2, 0);
        BoxLog boxes;
        std::string why;
        ASSERT_TRUE(p.ImportMovieFile(cut, insert, &why));
        EXPECT_EQ(why, MovieCutNote(readable, 30));
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(Frames().GetCount(), insert ? std::max(2, readable) : readable);
        ASSERT_EQ(p.GetObjectCount(), (insert ? 2 : 0) + readable);
        // The last frame kept is the last one the file holds, not a repeat standing for the rest.
        ASSERT_GE(judge.size(), static_cast<std::size_t>(320 * 240 * 4 * readable));
        const std::vector<DWORD> last = PainterPixels(p.GetObjectAt(p.GetObjectCount() - 1));
        EXPECT_LE(movietest::MaxDifference(reinterpret_cast<const BYTE*>(last.data()), judge.data() + 320 * 240 * 4 * (readable - 1),
                                           320 * 240 * 4),
                  2);
    }
    BoxLog boxes;
    ASSERT_TRUE(s.OpenFile(cut));
    EXPECT_EQ(Frames().GetCount(), readable);
    PumpWaitingMessages();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], DamagedFileText(cut, MovieCutNote(readable, 30)));
}

// Pictures: the whole image or the part of it inside the picture, as a new project or on the
// current frame as one undo step; a part outside the picture imports nothing.
TEST_F(ImportTest, ImageFileWholeOrPart)
{
    std::vector<DWORD> pixels(100 * 80);
    for (int i = 0; i < 100 * 80; ++i) pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    const std::string png = m_files.File("picture.png");
    CImageFile writer;
    ASSERT_TRUE(writer.Save(png, 0, 0, 100, 80, pixels.data()));

    CScene& s = ProjectOf(3, 1);
    struct Case {
        RECT part;
        SIZE size;
        POINT origin;
    } cases[] = {{RECT{10, 10, 5000, 5000}, SIZE{90, 70}, POINT{10, 10}},
                 {RECT{}, SIZE{100, 80}, POINT{0, 0}},
                 {RECT{-5, 20, 30, 50}, SIZE{30, 30}, POINT{0, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.cx);
        const int objects = s.GetObjectCount();
        const int undo = Manager().GetUndoCount();
        ASSERT_TRUE(s.ImportImageFile(png, true, c.part));
        ASSERT_EQ(s.GetObjectCount(), objects + 1);
        CGraphObj* painter = s.GetObjectAt(objects);
        EXPECT_EQ(PainterSize(painter).cx, c.size.cx);
        EXPECT_EQ(PainterSize(painter).cy, c.size.cy);
        EXPECT_EQ(painter->GetStartFrame(), 1);
        EXPECT_EQ(painter->GetEndFrame(), 2);
        EXPECT_EQ(PainterPixels(painter)[0], pixels[static_cast<std::size_t>(c.origin.y * 100 + c.origin.x)]);
        EXPECT_EQ(Manager().GetUndoCount(), undo + 1);
    }
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(s.GetObjectCount(), 5);

    const ProjectState before = StateOf(s);
    {
        BoxLog boxes;
        EXPECT_FALSE(s.ImportImageFile(png, true, RECT{200, 200, 300, 300}));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], png + " could not read!\nthe part chosen lies outside the picture");
        EXPECT_EQ(StateOf(s), before);
        boxes.texts.clear();
        EXPECT_FALSE(CheckImageFileToImport(m_files.File("none.png")));
        EXPECT_FALSE(CheckImageFileToImport(m_files.File("ImportTest.cpp")));
        const std::string readme = m_files.File("readme.txt");
        WriteFile(readme, Bytes().str("x").v);
        EXPECT_FALSE(CheckImageFileToImport(readme));
        ASSERT_EQ(boxes.texts.size(), 3u);
        EXPECT_EQ(boxes.texts[0], m_files.File("none.png") + " is not exist!\nNo such file or directory");
        EXPECT_EQ(boxes.texts[2], "Unknown image type: " + readme + "\nthe program reads no picture of this ending");
    }

    ASSERT_TRUE(s.ImportImageFile(png, false));
    int w = 0, h = 0;
    s.GetCanvasSize(w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
    ASSERT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(s.GetObjectAt(0)->GetStartFrame(), 0);
    EXPECT_EQ(Frames().GetCount(), 1);
    EXPECT_EQ(Manager().GetUndoCount(), 0);
}
