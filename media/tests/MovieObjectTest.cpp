// Movie objects: a video's frames through the texture, the project's frames and records, and the
// decoder's ring during playback. Videos are made by ffmpeg from frames the test writes.

#include "formfx/ScalarEffectParams.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "media/ImageObjectFromFile.h"
#include "media/VideoDecoders.h"
#include "media/tests/MovieTestUtil.h"
#include "model/DecorationSet.h"
#include "model/ImageObj.h"
#include "model/MovieObject.h"
#include "model/ObjectClipboard.h"
#include "model/ObjectFactory.h"
#include "model/ObjectReadScope.h"
#include "model/TweenMarks.h"
#include "model/tests/ComandFixture.h"
#include "geometry/StatusReport.h"
#include "geometry/AffineMatrix.h"
#include "geometry/GLRenderer.h"
#include "geometry/ViewTransform.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ShapeOutline.h"
#include "platform/MemFile.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "paint/Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using movietest::TestFrame;

// The tests below compare what is drawn with TestFrame of the same frame number, width and height,
// so a movie has to be made with exactly the sizes the comparison passes.
std::string MakeTestAvi(const CTestFolder& folder, const std::string& name, int frames, int w, int h)
{
    return movietest::MakeTestMovie(folder.Path(), name, frames, w, h);
}

// One call of UploadPicture: the whole texture's pixels with its margins, and the two sizes needed
// to find the video inside it.
struct Upload {
    std::vector<DWORD> picture;
    SIZE texture{};
    SIZE video{};
};

// Remembers every picture that reaches the texture.
class CRecordingMovie : public CMovieObject {
public:
    // One entry for each UploadPicture call, in call order; the playback test relies on both the
    // count and the order.
    std::vector<Upload> uploads;
    // The pixels given to UploadPixels, without the rectangle they were meant for.
    std::vector<std::vector<DWORD>> processed;

protected:
    // The base version is not called, so recording takes the place of the upload. The pixels are
    // copied, which lets a test look at them long after the call has returned.
    void UploadPicture(const DWORD* picture, SIZE texture, SIZE video) override
    {
        // The pointer covers the texture and not just the video: for a 320 x 240 video in a 512 x
        // 256 texture that is 131072 pixels, where the video alone has 76800.
        uploads.push_back({std::vector<DWORD>(picture, picture + static_cast<std::size_t>(texture.cx) * texture.cy),
                           texture, video});
    }
    void UploadPixels(const DWORD* pixels, const RECT& r) override
    {
        // Right and bottom are excluded, so a rectangle from (0, 0) to (320, 240) holds 320 * 240
        // pixels.
        processed.emplace_back(pixels, pixels + static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top));
    }
};

// The video's part of a recorded picture.
std::vector<DWORD> VideoPart(const Upload& u)
{
    // The buffer has its full size before the crop, which writes through a bare pointer. For 320 x
    // 240 in 512 x 256 the crop starts at ((512 - 320) / 2, (256 - 240) / 2) = (96, 8).
    std::vector<DWORD> out(static_cast<std::size_t>(u.video.cx) * u.video.cy);
    CropCentredPicture(u.picture.data(), out.data(), u.video, u.texture);
    return out;
}

// A Movie object over the canvas-sized rectangle, opened.
template <class Kind = CRecordingMovie>
std::unique_ptr<Kind> OpenMovie(const std::string& path, int videoStart = 0)
{
    // Tests that need the video call OnAfterLoad on the result themselves and check what it
    // returns, so a file that fails to load can be tested with the same helper.
    auto m = std::make_unique<Kind>();
    m->SetFileName(path);
    m->SetStartFrame(videoStart);
    CBezierPath outline;
    // A size that none of the test videos has, so a later return to the video's own size has
    // something to change.
    const RECT r{0, 0, 100, 80};
    outline.CreateShape(0, &r, 0.0f);
    outline.SetClosed(1);
    m->SetOutline(outline);
    return m;
}

// Collects the text of each message box for as long as it lives and answers OK in the user's
// place. The handler holds this object's address, so the recorder must stay where it was built,
// and the destructor must put the earlier handler back before that address goes stale.
struct BoxRecorder {
    std::vector<std::string> texts;
    MessageBoxHandler previous;
    BoxRecorder()
    {
        previous = SetMessageBoxHandler([this](void*, const std::string& t, const std::string&, UINT) {
            texts.push_back(t);
            return IDOK;
        });
    }
    ~BoxRecorder() { SetMessageBoxHandler(previous); }
};

// A file that cannot be opened gives an empty vector, and two of those compare equal, so a caller
// comparing files has to make sure first that both were written.
std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Inverts the colour channels; output of the input's size.
class CInvertEffect : public CImageEffect {
public:
    CInvertEffect()
        : CImageEffect(502), m_params(502, 0.0f, CScalarEffectParams::Compare::exact,
                                      CScalarEffectParams::Storage::value, CScalarEffectParams::kRising)
    {
    }
    std::string GetName() const override { return "Invert"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    void Serialize(CArchive&) override {}
    CEffectParams& GetParams() override { return m_params; }
    // Only remembers the size, which GetOutputSize then reports; until this has run, the output
    // size is 0 x 0.
    BOOL Prepare(const DWORD*, const SIZE& size, int) override
    {
        m_size = size;
        return TRUE;
    }
    SIZE& GetOutputSize(SIZE& out) const override
    {
        out = m_size;
        return out;
    }
    void Process(const DWORD* in, const SIZE&, DWORD* out, const SIZE& outSize) override
    {
        // The mask flips red, green and blue and leaves alpha alone: 0xFF336699 becomes
        // 0xFFCC9966. A second pass would bring the input back.
        for (std::size_t i = 0; i < static_cast<std::size_t>(outSize.cx) * outSize.cy; ++i) out[i] = in[i] ^ 0x00FFFFFFu;
    }

private:
    SIZE m_size{};
    CScalarEffectParams m_params;
};

}  // namespace

// Adds nothing to ComandTest; it gives these tests a suite name of their own.
class MovieObjectTest : public ComandTest {};

// Draws single project frames of a clip and compares the recorded texture with the frame the clip
// was made from, first plain and then through an image effect.
TEST_F(MovieObjectTest, PicturesReachTheTextureFromTheStartFrameAndWrap)
{
    CScene& s = SceneWithSteps(10);
    s.GetFrameList()->SetFrameCount(20, 0, 0);
    const std::string avi = MakeTestAvi(m_folder, "clip.avi", 10, 320, 240);
    auto m = OpenMovie(avi, 5);
    ASSERT_EQ(m->OnAfterLoad(), 1);
    EXPECT_EQ(m->GetFrameCount(), 10);
    // Set after loading, because loading gives the object an end frame taken from the video's
    // length, as the next test checks. Ten project frames from 2 match the clip's ten frames.
    m->SetFrameRange(2, 12);
    // Project frame 2 is the object's first: video frame 5; frame 7 wraps round to video frame 0.
    struct Case {
        int projectFrame;
        int videoFrame;
    };
    // The video frame is (project frame - 2 + 5) modulo 10: frame 6 gives 9, the clip's last, and
    // frame 7 gives 10, which wraps to 0. Project frame 0 lies before the range and shows the same
    // picture as the range's first frame, 5.
    for (const Case c : {Case{2, 5}, Case{6, 9}, Case{7, 0}, Case{0, 5}}) {
        SCOPED_TRACE(c.projectFrame);
        s.SetCurrentFrame(c.projectFrame, 0);
        // Without the mark Render would keep the texture it has and record nothing, which is
        // checked after the loop.
        m->SetDirty(1);
        m->Render();
        ASSERT_FALSE(m->uploads.empty());
        const Upload& u = m->uploads.back();
        // Each side of the texture is the next power of two that holds the video: 320 needs 512
        // and 240 needs 256.
        EXPECT_EQ(u.texture.cx, 512);
        EXPECT_EQ(u.texture.cy, 256);
        EXPECT_EQ(u.video.cx, 320);
        EXPECT_EQ(u.video.cy, 240);
        // The video sits at (96, 8); the margins stay zero.
        EXPECT_EQ(u.picture[95 + 8 * 512], 0u);
        // The index is x + y * 512, so this is the pixel just above the video's top left corner,
        // as the one before is the pixel just left of it.
        EXPECT_EQ(u.picture[96 + 7 * 512], 0u);
        EXPECT_EQ(VideoPart(u), TestFrame(c.videoFrame, 320, 240));
    }
    // A clean object keeps its texture.
    const std::size_t n = m->uploads.size();
    m->Render();
    EXPECT_EQ(m->uploads.size(), n);

    // With an image effect the video's own part is processed and uploaded.
    m->SetImageEffect(std::make_unique<CInvertEffect>());
    // Project frame 2 again, so the input of the effect is video frame 5.
    s.SetCurrentFrame(2, 0);
    m->SetDirty(1);
    m->Render();
    // The draws before the effect was set went through UploadPicture alone, so this one entry
    // belongs to the draw just made.
    ASSERT_EQ(m->processed.size(), 1u);
    std::vector<DWORD> inverted = TestFrame(5, 320, 240);
    for (DWORD& p : inverted) p ^= 0x00FFFFFFu;
    EXPECT_EQ(m->processed[0], inverted);
}

// A 300 frame video makes a 10 frame project grow, but only to 256 frames, while a project that
// already has 300 keeps them. The object's own end frame is 300 in both cases, so it can lie
// beyond the project's last frame.
TEST_F(MovieObjectTest, LongVideoGrowsTheProjectTo256FramesInOneUndoStep)
{
    CScene& s = SceneWithSteps(10);
    const std::string avi = MakeTestAvi(m_folder, "long.avi", 300, 8, 6);
    struct Case {
        int projectFrames;
        int after;
    };
    for (const Case c : {Case{10, 256}, Case{300, 300}}) {
        SCOPED_TRACE(c.projectFrames);
        // Each case gets a new command manager, so no step recorded by the case before is left for
        // the Undo below to take back.
        DeleteComandManager();
        GetComandManager();
        s.GetFrameList()->SetFrameCount(c.projectFrames, 0, 0);
        auto m = OpenMovie(avi);
        ASSERT_EQ(m->OnAfterLoad(), 1);
        EXPECT_EQ(m->GetEndFrame(), 300);
        EXPECT_EQ(Frames().GetCount(), c.after);
        // Only a project that grew has a step to undo, and a single Undo has to bring back all of
        // the old frame count.
        if (c.after != c.projectFrames) {
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_EQ(Frames().GetCount(), c.projectFrames);
        }
    }
}

TEST_F(MovieObjectTest, EndingsPickTheDecoderWithoutLoadingAnything)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        bool (*is)(CVideoDecoder*);
    };
    const Case cases[] = {
        {"clip.Gif", [](CVideoDecoder* d) { return dynamic_cast<CGifVideoDecoder*>(d) != nullptr; }},
        {"x.flc", [](CVideoDecoder* d) { return dynamic_cast<CFlcVideoDecoder*>(d) != nullptr; }},
        {"x.Avi", [](CVideoDecoder* d) { return dynamic_cast<CAviVideoDecoder*>(d) != nullptr; }},
        {"x.mpg", [](CVideoDecoder* d) { return dynamic_cast<CMovieVideoDecoder*>(d) != nullptr; }},
        {"x.mov", [](CVideoDecoder* d) { return dynamic_cast<CMovieVideoDecoder*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // None of these names belongs to a file, so the choice can rest on the ending alone. Its
        // case does not matter, as .Gif and .Avi show, and mpg and mov share one decoder.
        const VideoFunctionTable t = BindVideoFunctions(c.name);
        // Every entry is bound: nothing is looked up by name at run time.
        for (const void* e : {(const void*)t.CREATE_V, (const void*)t.INIT_V, (const void*)t.PLAY_V,
                              (const void*)t.FREE_V, (const void*)t.SEEK_V, (const void*)t.GET_PLAY_BUF_V,
                              (const void*)t.DRAW_V, (const void*)t.STOP_V, (const void*)t.GetVideoSize,
                              (const void*)t.GetVideoOrgSize, (const void*)t.GetVideoFrames})
            EXPECT_NE(e, nullptr);
        // The decoder is made without being given a file, and goes back through the same table it
        // came from.
        VideoHandle h = t.CREATE_V();
        EXPECT_TRUE(c.is(h));
        t.FREE_V(h);
    }
}

TEST_F(MovieObjectTest, MissingFileShowsTheMessageAndAPlaceholder)
{
    InitializedScene();
    // Installed before the load, since the message comes while OnAfterLoad runs.
    BoxRecorder boxes;
    const std::string path = m_folder.File("gone.avi");
    auto m = OpenMovie(path);
    EXPECT_EQ(m->OnAfterLoad(), 0);
    // Comparing the whole list checks the wording and also that there was exactly one box.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Load file " + path + " error!"});
    EXPECT_FALSE(m->HasVideo());
    EXPECT_EQ(m->GetFrameCount(), 0);
    // The read builds no picture; the first draw's rebuild makes the placeholder, and the
    // object's own empty set is back.
    EXPECT_EQ(m->GetImage(), nullptr);
    // The failed load leaves the object asking for a rebuild; the test then calls RebuildImage
    // itself where a draw would.
    EXPECT_EQ(m->NeedsRebuild(), 1);
    m->RebuildImage();
    ASSERT_NE(m->GetImage(), nullptr);
    EXPECT_GT(m->GetImage()->Width(), 0);
    EXPECT_EQ(m->GetDecorations().GetCount(), 0);
}

TEST_F(MovieObjectTest, MaskChangeAndRestoreSizeRecreateTheVideo)
{
    InitializedScene();
    const std::string avi = MakeTestAvi(m_folder, "small.avi", 4, 40, 30);
    auto m = OpenMovie(avi);
    ASSERT_EQ(m->OnAfterLoad(), 1);
    CBezierPath mask;
    const RECT r{10, 10, 50, 50};
    mask.CreateShape(0, &r, 0.0f);
    mask.SetClosed(1);
    // A new mask must leave the object with a video and mark it dirty, so that the next Render
    // makes the texture again.
    m->SetMaskPath(mask);
    EXPECT_TRUE(m->HasVideo());
    EXPECT_EQ(m->IsDirty(), 1);

    // The outline goes from 100 x 80 to the video's 40 x 30.
    m->RestoreOriginalSize();
    const CFRect b = m->GetOutline()->GetFloatBounds();
    EXPECT_FLOAT_EQ(b.Width(), 40.0f);
    EXPECT_FLOAT_EQ(b.Height(), 30.0f);
    // Origin centred: the outline runs from -20 to 20.
    EXPECT_FLOAT_EQ(b.left, -20.0f);
    EXPECT_FLOAT_EQ(b.top, -15.0f);
    const CShapeOutline& o = m->GetOutline()->GetOutline(0);
    // The outline is a rectangle with straight sides, so the control points have to lie on their
    // nodes; one coordinate of each is compared.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*o.nodes)[i].control1.x, (*o.nodes)[i].point.x);
        EXPECT_EQ((*o.nodes)[i].control2.y, (*o.nodes)[i].point.y);
    }
    EXPECT_TRUE(m->HasVideo());
}

// "Restore to Original Image Size" of pictures and movies: the object becomes its picture's size
// at scale 1, with its centre where it was on the canvas, however it was placed, stretched or
// turned.
TEST_F(MovieObjectTest, RestoreSizeKeepsTheObjectsCentre)
{
    CScene& scene = SceneWithSteps(10);
    scene.GetFrameList()->SetFrameCount(4, 0, 0);
    const std::string movie = MakeTestAvi(m_folder, "clip.avi", 4, 64, 48);
    const std::string picture = m_folder.File("picture.png");
    // Both sides are odd, so the picture's centre falls on half a pixel, the harder case for
    // keeping the centre and whole pixel edges together.
    movietest::RunCommand("ffmpeg -v error -y -f lavfi -i color=red:s=41x29,format=rgb24 -frames:v 1 \"" + picture + "\" 2>&1");
    // Stops here if ffmpeg could not make the picture; everything after depends on it.
    ASSERT_TRUE(std::filesystem::exists(picture));

    // Where the outline's corners are on the canvas.
    auto canvasBounds = [](CGraphObj& o) {
        // The corners are mapped one by one and boxed again, because a turned rectangle has no
        // upright sides. The box is larger than the object then, but its centre is still the
        // object's centre, which is what gets compared.
        const CFRect b = o.GetOutline()->GetFloatBounds();
        CAffineMatrix m;
        o.TransformField().GetLocalMatrix(m);
        CFRect out;
        const CFPoint corners[4] = {m.MapPointValue({b.left, b.top}), m.MapPointValue({b.right, b.top}),
                                    m.MapPointValue({b.right, b.bottom}), m.MapPointValue({b.left, b.bottom})};
        GetPointsBoundRect(out, corners, 4);
        return out;
    };
    struct Placing {
        const char* name;
        CFPoint position;
        CFPoint scale;
        float angle;
        CFPoint anchor;
    };
    // The first is the movie of a user's report: drawn over (40,40)-(225,181) of a 320 x 240 canvas.
    const Placing placings[] = {
        {"drawn", {132.0f, 110.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, 0.0f}},
        {"stretched", {250.0f, 60.0f}, {2.0f, 0.5f}, 0.0f, {0.0f, 0.0f}},
        {"turned", {90.0f, 170.0f}, {1.5f, 1.5f}, 30.0f, {12.0f, -7.0f}},
    };
    // A picture's outline lies two pixels inside it: the shape set's margin brings its bounds
    // back to the picture.
    struct Kind {
        const char* name;
        // The inset is how far the outline lies inside the picture on each side, in pixels.
        int w, h, inset;
        // The returned pointer is a plain one to an object the scene holds, so the test does not
        // delete it.
        std::function<CGraphObj*()> make;
        std::function<void(CGraphObj&)> restore;
    };
    const Kind kinds[] = {
        {"movie", 64, 48, 0, [&] { return CreateMovieObjectFromFile(movie, 0); },
         [](CGraphObj& o) { dynamic_cast<CMovieObject&>(o).RestoreOriginalSize(); }},
        {"picture", 41, 29, 2, [&] { return CreateImageObjectFromFile(picture, 0, 4, RECT{}); },
         [](CGraphObj& o) { dynamic_cast<CImageObj&>(o).RestoreOriginalSize(); }},
    };
    for (const Kind& kind : kinds)
        for (const Placing& p : placings) {
            SCOPED_TRACE(std::string(kind.name) + ", " + p.name);
            auto* object = dynamic_cast<CCurver*>(kind.make());
            ASSERT_NE(object, nullptr);
            CBezierPath drawn;
            // 185 x 141, the size of neither file, so each restore has to change the outline.
            const RECT r{40, 40, 225, 181};
            drawn.CreateShape(0, &r, 0.0f);
            drawn.SetClosed(1);
            object->SetOutline(drawn);
            // Comes before the transform is filled in, so the table's values are the ones in force
            // when the centre is measured.
            object->CenterOrigin();
            // A reference into the object, so the checks after the restore read the new values
            // through it.
            CObjectTransform& t = object->TransformField();
            t.position = p.position;
            t.scale = p.scale;
            t.angle = p.angle;
            t.anchor = p.anchor;
            const CFPoint centre = canvasBounds(*object).GetCenter();

            kind.restore(*object);
            const CFRect local = object->GetOutline()->GetFloatBounds();
            // A picture's outline is 41 - 2 * 2 = 37 wide and 29 - 2 * 2 = 25 high; adding the
            // inset on both sides gives the picture's size again. For the movie the inset is 0.
            EXPECT_FLOAT_EQ(local.Width() + 2 * kind.inset, static_cast<float>(kind.w));
            EXPECT_FLOAT_EQ(local.Height() + 2 * kind.inset, static_cast<float>(kind.h));
            EXPECT_EQ(t.scale.x, 1.0f);
            EXPECT_EQ(t.scale.y, 1.0f);
            // Only the scale goes back to 1; the turn is the user's and stays.
            EXPECT_EQ(t.angle, p.angle);
            const CFRect after = canvasBounds(*object);
            // Half a pixel is the room that whole pixel edges need: a 41 pixel wide picture has
            // its centre 20.5 pixels from its left edge, so the centre may have to move by up to
            // that much.
            EXPECT_NEAR(after.GetCenter().x, centre.x, 0.5f);
            EXPECT_NEAR(after.GetCenter().y, centre.y, 0.5f);
            if (p.angle == 0.0f) {
                // Unturned, the picture lies on whole pixels.
                EXPECT_EQ(after.left, std::round(after.left));
                EXPECT_EQ(after.top, std::round(after.top));
            }
        }
}

// Takes two movies through saving and opening, the clipboard, a record of an older build, and at
// last a project whose video has been deleted.
TEST_F(MovieObjectTest, ProjectsKeepMoviesAndTheirStartFrames)
{
    CScene& s = SceneWithSteps(10);
    s.GetFrameList()->SetFrameCount(12, 0, 0);
    const std::string a = MakeTestAvi(m_folder, "a.avi", 6, 16, 8);
    const std::string b = MakeTestAvi(m_folder, "b.avi", 4, 16, 8);
    CGraphObj* first = CreateMovieObjectFromFile(a, 0);
    CGraphObj* second = CreateMovieObjectFromFile(b, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // It starts at project frame 2 and the video has 4 frames: 2 + 4 = 6.
    EXPECT_EQ(second->GetEndFrame(), 6);
    // Beyond the video's six frames on purpose: the value is stored and read back as it is, not
    // brought into the video's range.
    static_cast<CMovieObject*>(first)->SetStartFrame(7);
    const std::string one = m_folder.File("one.anb"), two = m_folder.File("two.anb");
    ASSERT_TRUE(s.SaveFile(one));
    // Opening replaces the scene's objects, so neither first nor second may be used from here on;
    // the object is fetched again from the scene.
    ASSERT_TRUE(s.OpenFile(one));
    ASSERT_EQ(s.GetObjectCount(), 2);
    auto* read = dynamic_cast<CMovieObject*>(s.GetObjectAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStartFrame(), 7);
    EXPECT_EQ(read->GetFileName(), a);
    EXPECT_TRUE(read->HasVideo());
    ASSERT_TRUE(s.SaveFile(two));
    // The second file was saved from what was read out of the first, so equal bytes mean that
    // reading and writing again changed nothing.
    EXPECT_EQ(ReadAll(one), ReadAll(two));

    // The start frame travels with copies (the clipboard's records, as undo's).
    CObjectClipboardBlock block;
    // The block owns the object it read, so the copy is looked at while the block is alive.
    ASSERT_TRUE(ReadObjectClipboardBlock(WriteObjectClipboardBlock({read}), block));
    ASSERT_EQ(block.objects.size(), 1u);
    EXPECT_EQ(static_cast<CMovieObject*>(block.objects[0].get())->GetStartFrame(), 7);

    // A file written before the start frame was stored reads it as 0.
    {
        CMemFile file;
        {
            CScopedFileBuild build(66);
            // Build 66 has to be in force both while the record is written and while it is read;
            // the reading block below sets it again because this one ends with its scope.
            CArchive ar(&file, CArchive::store, 4096);
            // The record is put together by hand in the order the reader takes it: the type name,
            // by which the object is created, then the file name, then the common part.
            ar.WriteString("Movie");
            ar << a;
            // The qualified name calls the base class version directly. The movie's own Serialize
            // would write its version of the record, and this one has to lack the start frame.
            read->CGraphObj::Serialize(ar);
            // Closing writes out what the archive still buffers, which has to happen before the
            // file is rewound and read.
            ar.Close();
        }
        file.Seek(0, CFile::begin);
        CScopedFileBuild build(66);
        CArchive ar(&file, CArchive::load, 4096);
        const std::string type = ar.ReadString();
        auto old = CreateObjectByTypeName(type);
        ASSERT_NE(old, nullptr);
        old->Serialize(ar);
        // The movie the record was written from has 7, so a 0 here cannot have come from it.
        EXPECT_EQ(static_cast<CMovieObject*>(old.get())->GetStartFrame(), 0);
        EXPECT_EQ(static_cast<CMovieObject*>(old.get())->GetFileName(), a);
    }

    // A video gone since: the project still loads, with every object, and the message comes
    // once the read is over.
    std::filesystem::remove(b);
    // A file is told once until the reports are reset, so an earlier report of the same file would
    // keep this one from coming.
    ResetFileErrorReports();
    BoxRecorder boxes;
    std::vector<std::string> told;
    // Two recorders tell the ways apart: boxes gets a message box opened directly, told gets the
    // text held back until the read is over. The sink refers to a local list, so the former one is
    // put back right after the open.
    const FileErrorBoxSink previous = SetFileErrorBoxSink([&](const std::string& text) { told.push_back(text); });
    ASSERT_TRUE(s.OpenFile(one));
    SetFileErrorBoxSink(previous);
    EXPECT_EQ(s.GetObjectCount(), 2);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    // Only the deleted video is named; the other movie's file is still there.
    EXPECT_EQ(told, std::vector<std::string>{"Load file " + b + " error!"});
}

TEST_F(MovieObjectTest, PlaybackTakesConsecutiveRingPicturesAndStopsCleanly)
{
    CScene& s = InitializedScene();
    // As many project frames as the video has, so with the range from 0 to 30 each project frame
    // shows the video frame of the same number.
    s.GetFrameList()->SetFrameCount(30, 0, 0);
    const std::string avi = MakeTestAvi(m_folder, "play.avi", 30, 16, 8);
    auto m = OpenMovie(avi);
    ASSERT_EQ(m->OnAfterLoad(), 1);
    m->SetFrameRange(0, 30);
    // Drops what loading may have recorded, so that the count below is of playback alone.
    m->uploads.clear();
    m->PrepareTexture(3);
    ASSERT_EQ(m->IsPlaying(), 1);
    // Starting takes the first frame's picture; after that each project frame's update and draw
    // take one ring picture between them.
    for (int f = 3; f < 9; ++f) {
        m->UpdateAtFrame(f);
        m->Render();
    }
    // Frames 3 to 8 make six uploads, the starting frame's included. A picture taken twice for one
    // frame, or one skipped, would change the count or shift the frames compared next.
    ASSERT_EQ(m->uploads.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(VideoPart(m->uploads[static_cast<std::size_t>(k)]), TestFrame(3 + k, 16, 8)) << k;

    // Ends playback but keeps the video open, so single frames can still be drawn.
    m->ResetTextureReady();
    EXPECT_EQ(m->IsPlaying(), 0);
    ASSERT_TRUE(m->HasVideo());
    // Not the frame after the last one played, so a picture left over from the ring would not
    // match.
    s.SetCurrentFrame(12, 0);
    m->SetDirty(1);
    m->Render();
    EXPECT_EQ(VideoPart(m->uploads.back()), TestFrame(12, 16, 8));

    // Starting and stopping again and again neither leaks nor hangs.
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        m->PrepareTexture(i % 30);
        m->UpdateAtFrame(i % 30);
        m->ResetTextureReady();
    }
    // A minute for a hundred rounds leaves 600 ms for each start and stop.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
    EXPECT_TRUE(m->HasVideo());
}

namespace {

// A w x h file of one colour, written by ffmpeg from raw pixels so that no colour conversion
// touches it: a movie of two frames or a picture.
std::string SolidColourFile(const CTestFolder& folder, const std::string& name, int w, int h, DWORD colour, int frames)
{
    const std::string raw = folder.File(name + ".rgb");
    {
        // The inner block closes the file, so all its bytes are on disk before ffmpeg opens it.
        std::ofstream out(raw, std::ios::binary);
        // The colour is 0xAARRGGBB, so its lowest byte is blue and the bytes come out in the bgr24
        // order named to ffmpeg: 0xFFFF0000 is written as 00 00 FF. Alpha is dropped.
        const char bgr[3] = {static_cast<char>(colour), static_cast<char>(colour >> 8), static_cast<char>(colour >> 16)};
        for (int i = 0; i < w * h * frames; ++i) out.write(bgr, 3);
    }
    const std::string path = folder.File(name);
    // The ending alone decides: .avi makes a movie, anything else a single picture.
    const bool movie = path.size() > 4 && path.substr(path.size() - 4) == ".avi";
    // Raw pixels carry no header, so the format and the size must be given before the input's
    // name.
    movietest::RunCommand("ffmpeg -v error -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(w) + "x" + std::to_string(h) +
                          " -i \"" + raw + "\" " + (movie ? "-c:v rawvideo -pix_fmt bgr24" : "-frames:v 1") + " \"" + path +
                          "\" 2>&1");
    std::remove(raw.c_str());
    return path;
}

}  // namespace

// Every kind of object whose look is a picture (a video, a picture file, painted pixels) to its
// edges, in one colour over a background of another, drawn on the canvas at its own size and
// shrunk (half, 73 %, 31 %), on whole and on fractional pixels: each pixel of the canvas is the
// object's colour, the background's, or a mix of the two at the object's edges. A texture whose
// margins let a shrunk edge take in anything else shows a line of another colour down that edge
// (a movie showed a dark one). At its own size on whole pixels the object covers exactly its own
// width and height.
TEST_F(MovieObjectTest, EveryPictureObjectDrawnShrunkKeepsItsColourToItsEdges)
{
    // Pure red on pure blue: every mix of the two has no green, and its red and blue add up to
    // 255. The pixel check further down rests on this.
    constexpr DWORD kObject = 0xFFFF0000u, kBackground = 0xFF0000FFu;
    struct Kind {
        const char* name;
        std::function<CGraphObj*(CScene&, int w, int h)> make;
    };
    const Kind kinds[] = {
        {"Movie",
         [&](CScene&, int w, int h) {
             auto* movie = dynamic_cast<CMovieObject*>(CreateMovieObjectFromFile(
                 SolidColourFile(m_folder, "solid" + std::to_string(w) + ".avi", w, h, kObject, 2), 0));
             // Brings the object to its file's size, so that scale 1 means one pixel for each
             // pixel; a null passes on to the caller's assertion.
             if (movie) movie->RestoreOriginalSize();
             return movie;
         }},
        {"Image",
         [&](CScene&, int w, int h) {
             auto* image = dynamic_cast<CImageObj*>(CreateImageObjectFromFile(
                 SolidColourFile(m_folder, "solid" + std::to_string(w) + ".png", w, h, kObject, 1), 0, 2, RECT{}));
             if (image) image->RestoreOriginalSize();
             return image;
         }},
        {"Painter",
         [&](CScene& s, int w, int h) {
             auto painter = std::make_unique<CPainter>();
             auto* pixels = new DWORD[static_cast<std::size_t>(w) * h];
             std::fill_n(pixels, static_cast<std::size_t>(w) * h, kObject);
             painter->SetPixels(pixels, w, h);
             painter->SetFrameRange(0, 2);
             // Taken before the scene gets the object, as the unique_ptr is empty after the move.
             CGraphObj* raw = painter.get();
             s.AddObject(std::move(painter));
             return raw;
         }},
    };
    struct Placing {
        float scale;
        CFPoint shift;  // added to the object's position
    };
    const Placing placings[] = {{1.0f, {0, 0}},      {1.0f, {0.3f, 0.6f}}, {0.5f, {0, 0}},       {0.5f, {0.25f, 0.75f}},
                                {0.73f, {0, 0}},     {0.73f, {0.4f, 0.1f}}, {0.31f, {0.7f, 0.35f}}};
    const SIZE sizes[] = {{96, 64}, {41, 29}};
    CViewTransform& view = GetViewTransform();
    for (const Kind& kind : kinds)
        for (const SIZE size : sizes) {
            // Every kind and size starts with a new scene, since the canvas size differs and the
            // check allows for one object only.
            DestroyScene();
            CScene& s = SceneWithSteps(10);
            // The canvas is 40 pixels larger than the object in each direction, so background
            // shows around it at every placing.
            const int cw = size.cx + 40, ch = size.cy + 40;
            s.SetCanvasSize(cw, ch);
            s.GetProjectSet().fillColor = kBackground;
            s.GetFrameList()->SetFrameCount(2, 0, 0);
            CGraphObj* object = kind.make(s, size.cx, size.cy);
            ASSERT_NE(object, nullptr) << kind.name;
            // Each placing adds its shift to this position, so shifts do not pile up from one to
            // the next.
            const CFPoint home = object->TransformField().position;
            CRect client;
            m_canvas.GetClientRect(&client);
            // The canvas is drawn 20 pixels in from the window's top left corner and needs room
            // there: for the 96 x 64 object the canvas is 136 x 104 and the window at least 176 x
            // 144.
            ASSERT_GE(client.Width(), cw + 40);
            ASSERT_GE(client.Height(), ch + 40);
            s.GetRenderer()->SetCanvasClientSize(client.Width(), client.Height());
            // With zoom 1 and an offset of 20, canvas pixel (x, y) is window pixel (x + 20, y +
            // 20); the scan below counts on that.
            view.SetZoom(1.0f);
            view.SetOffset(CFPoint(20, 20));
            for (const Placing& p : placings)
                for (int smoothing : {0, 1}) {
                    s.GetProjectSet().antiAlias = smoothing;
                    SCOPED_TRACE(testing::Message() << kind.name << " " << size.cx << "x" << size.cy << " at "
                                                    << p.scale * 100 << "% shifted " << p.shift.x << "," << p.shift.y
                                                    << (smoothing ? ", smoothed" : ""));
                    object->TransformField().position = CFPoint(home.x + p.shift.x, home.y + p.shift.y);
                    object->TransformField().scale = CFPoint(p.scale, p.scale);
                    // Writing the transform's fields directly does not tell the object, so both
                    // marks are set by hand before it is drawn again.
                    object->Invalidate(1);
                    object->SetDirty(1);
                    std::vector<DWORD> shown;
                    int sw = 0;
                    // Catches the finished window picture in place of showing it. The lambda
                    // refers to locals of this pass, so it is taken out again as soon as the draw
                    // is done.
                    SetCanvasPresenter([&](CWnd*, const DWORD* pixels, int width, int height) {
                        shown.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
                        sw = width;
                    });
                    // Giving the scene its window makes it draw and present; if nothing arrived,
                    // sw is still 0 and the assertion below stops the test.
                    s.SetCanvasWnd(&m_canvas);
                    SetCanvasPresenter(nullptr);
                    ASSERT_EQ(sw, client.Width());
                    int stray = 0, covered = 0;
                    std::string first;
                    // Starts inside out, so the first covered pixel sets all four sides.
                    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
                    for (int y = 20; y < 20 + ch; ++y)
                        for (int x = 20; x < 20 + cw; ++x) {
                            const DWORD c = shown[static_cast<std::size_t>(y) * sw + x];
                            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                            // An even mix is about 128/0/127 and passes; an edge pixel half mixed
                            // with black would be 128/0/0, whose sum is 127 short of 255. The
                            // small tolerances are for rounding.
                            if (g > 2 || std::abs(r + b - 255) > 3) {
                                if (!stray++)
                                    first = std::to_string(x - 20) + "," + std::to_string(y - 20) + " shows " + std::to_string(r) +
                                            "/" + std::to_string(g) + "/" + std::to_string(b);
                            }
                            // More red than blue means that the object covers over half of the
                            // pixel. Right and bottom are kept one past the last such pixel, so
                            // the box's width is a pixel count.
                            if (r > b) {
                                ++covered;
                                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                                box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
                            }
                        }
                    EXPECT_EQ(stray, 0) << "canvas pixels neither the object's colour, the background's nor a mix, the first at "
                                        << first;
                    const float area = p.scale * p.scale * size.cx * size.cy;
                    // The tolerance is about one row of pixels along the object's outline: 96 x 64
                    // at half size covers 1536 pixels, give or take 2 * 0.5 * 160 + 4 = 164.
                    EXPECT_NEAR(covered, area, 2.0f * p.scale * (size.cx + size.cy) + 4) << "the object covers another area";
                    // Only an unscaled object on whole pixels has a box known exactly; in the
                    // table a horizontal shift of 0 goes with a vertical one of 0.
                    if (p.scale == 1.0f && p.shift.x == 0.0f) {
                        EXPECT_EQ(box.Width(), size.cx);
                        EXPECT_EQ(box.Height(), size.cy);
                    }
                }
        }
    // The view is shared by the whole program, so the offset is taken back for the tests that
    // follow.
    view.SetOffset(CFPoint(0, 0));
}

// A Movie object whose file cannot be read, rebuilt from bytes on every road that reads objects:
// each read completes, no box opens inside it, and the file is told once for the project, in
// the box that comes after the read.
TEST_F(MovieObjectTest, EveryRoadThatReadsAMovieFromBytesTellsItsFileOnceAfterTheRead)
{
    const std::string garbage = m_folder.File("garbage.avi"), empty = m_folder.File("empty.avi");
    // The temporary stream is closed at the end of the statement. The file begins as an AVI does,
    // so it fails on its content and not for being absent.
    std::ofstream(garbage, std::ios::binary) << "RIFF....AVI not a movie at all";
    std::ofstream(empty, std::ios::binary).flush();
    // Three ways to be unreadable: never created, without a byte, and with content that is no
    // movie.
    const std::string files[] = {m_folder.File("missing.avi"), empty, garbage};
    const std::string project = m_folder.File("movie.anb");

    struct Road {
        const char* name;
        // Counts every object in the scene once the road has been taken.
        int objectsAfter;  // with the one movie object the road starts from
        std::function<void(CScene&, CGraphObj*)> take;
    };
    const Road roads[] = {
        {"open", 1, [&](CScene& s, CGraphObj*) {
             // Two opens are two reads of the same movie, yet the file must be told once only.
             ASSERT_TRUE(s.SaveFile(project));
             ASSERT_TRUE(s.OpenFile(project));
             ASSERT_TRUE(s.OpenFile(project));
         }},
        {"undo and redo of a delete", 1, [](CScene& s, CGraphObj* movie) {
             // Each Undo has to bring the deleted movie back from bytes, and the last step is an
             // Undo, so one object remains.
             movie->SetSelected(1);
             s.DeleteSelectedObjects();
             ASSERT_TRUE(GetComandManager().Undo());
             ASSERT_TRUE(GetComandManager().Redo());
             ASSERT_TRUE(GetComandManager().Undo());
         }},
        {"paste", 3, [](CScene&, CGraphObj* movie) {
             // The block is pasted twice, so two copies join the original: 1 + 2 = 3.
             const std::vector<BYTE> block = WriteObjectClipboardBlock({movie});
             ASSERT_TRUE(PasteObjectClipboardBlock(block));
             ASSERT_TRUE(PasteObjectClipboardBlock(block));
         }},
        {"tween", 4, [](CScene& s, CGraphObj* movie) {
             auto last = CreateObjectByTypeName("Movie");
             {
                 // The last object is a copy read from the first one's clipboard bytes and takes
                 // the place of the bare Movie made above.
                 CObjectClipboardBlock read;
                 ASSERT_TRUE(ReadObjectClipboardBlock(WriteObjectClipboardBlock({movie}), read));
                 last = std::move(read.objects.front());
             }
             // The first movie covers frame 0 and this one frame 3, so the tween fills frames 1
             // and 2 with an object each: 2 + 2 = 4 in all.
             last->SetFrameRange(3, 4);
             CGraphObj* end = last.get();
             s.AddObject(std::move(last));
             SetTweenMark(movie, 0);
             SetTweenMark(end, 1);
             s.CreateTween(0);
             // The marks hold pointers to objects that go away with the scene, so they are cleared
             // before that.
             SetTweenMark(nullptr, 0);
             SetTweenMark(nullptr, 1);
         }},
        {"duplicated frame", 2, [](CScene& s, CGraphObj*) { s.DuplicateFrameObjects(1, 0); }},
    };
    for (const std::string& file : files) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + " with " + file);
            CScene& s = SceneWithSteps(10);
            s.GetFrameList()->SetFrameCount(4, 0, 0);
            auto movie = OpenMovie<CMovieObject>(file);
            movie->SetFrameRange(0, 1);
            CGraphObj* raw = movie.get();
            s.AddObject(std::move(movie));
            // Comes after the movie has joined the scene, so only what the road itself reads is
            // counted.
            ResetFileErrorReports();
            BoxRecorder boxes;
            std::vector<std::string> told;
            bool toldInARead = false;
            const FileErrorBoxSink previous = SetFileErrorBoxSink([&](const std::string& text) {
                told.push_back(text);
                // Stays true once set, so a single message told during a read is enough to fail
                // the check.
                toldInARead = toldInARead || IsReadingObjects();
            });
            road.take(s, raw);
            SetFileErrorBoxSink(previous);
            EXPECT_EQ(s.GetObjectCount(), road.objectsAfter);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << "a box inside the read";
            EXPECT_EQ(told, std::vector<std::string>{"Load file " + file + " error!"});
            EXPECT_FALSE(toldInARead);
            // Every road starts from a scene with one movie, so nothing is left over for the next.
            DestroyScene();
        }
    }
}
