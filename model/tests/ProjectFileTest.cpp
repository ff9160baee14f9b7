/*
 * Checks what a scene writes to a project file and reads back, from the byte layout of header and
 * settings to files of old builds, damaged files and failed saves. Bytes composes a file,
 * WriteFile puts it on disk and the scene opens it; the tests then look at the scene's settings,
 * frames and objects, or compare saved files through ReadFile. The format carries no field tags,
 * so a builder chain must keep the reader's exact order and word count. The scene and the message
 * box handler are shared state, which is why cases call DestroyScene between loads and BoxRecorder
 * puts the former handler back.
 */
#include "SceneFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "media/ImageFile.h"
#include "media/ImageObjectFromFile.h"
#include "model/Compound.h"
#include "model/CurrentDecoration.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "geometry/FileVersion.h"
#include "model/ImageObj.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/ShadowDecoration.h"
#include "model/Star.h"
#include "paint/Painter.h"
#include "tools/GraphHandles.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"

#include <filesystem>
#include <fstream>

namespace {

// Builds project files by hand, word by word.
struct Bytes {
    std::vector<BYTE> b;
    // Appends the low byte first whatever the host's byte order: 0x11223344 becomes 44 33 22 11.
    // The cast to unsigned keeps sign bits out of the shift, so -1 gives four FF bytes.
    Bytes& I(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Stores the bit pattern, not a converted number: 100.0f is 0x42C80000 and is written as 00 00
    // C8 42.
    Bytes& F(float v) { return I(std::bit_cast<std::int32_t>(v)); }
    // One length byte, then the characters without a terminator; an empty string is a single zero
    // byte. The length must fit that byte, so keep test paths short.
    Bytes& S(const std::string& s)
    {
        b.push_back(static_cast<BYTE>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Five words, 20 bytes. The build sits in the upper half of the second word: build 50 is
    // 0x00320000, written as 00 00 32 00.
    Bytes& Header(int build) { return I(1).I(build << 16).I(0).I(0).I(0x10000); }
    // A frame list of n default frames in local-palette, optimised style (build 53 and later).
    Bytes& Frames(int n, int loop = 1)
    {
        I(n).I(1).I(0);
        // Ten words a frame: the second is the delay, and the four zeros after 256 are the
        // rectangle. With the three words before and the loop count after, one frame makes 14
        // words, or 56 bytes.
        for (int i = 0; i < n; ++i) I(0).I(5).I(2).I(256).I(0).I(0).I(0).I(0).I(0).I(0);
        return I(loop);
    }
};

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    // Replaces a file of the same name, so loops can reuse one name. The stream closes on return,
    // which flushes the bytes before the scene opens the file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error, so callers check the size
    // before they take iterators into the result.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records every message box and answers OK.
struct BoxRecorder {
    std::vector<std::string> texts;
    MessageBoxHandler previous;
    BoxRecorder()
    {
        // The handler holds this object's address, so a recorder must stay where it was built and
        // must not be copied. Answering at once also keeps a test from waiting for a user.
        previous = SetMessageBoxHandler([this](void*, const std::string& t, const std::string&, UINT) {
            texts.push_back(t);
            return IDOK;
        });
    }
    // Recorders must end in the reverse order of their making, as scopes do, so that each puts
    // back the handler it found.
    ~BoxRecorder() { SetMessageBoxHandler(previous); }
};

}  // namespace

TEST_F(SceneTest, SavedProjectBeginsWithHeaderAndSettingsInFileOrder)
{
    CScene& s = InitializedScene();
    // Fields not set below keep their defaults, so the expected words also pin those: a 256 by 256
    // canvas, opaque black fill and a dither degree of 100.
    s.GetProjectSet() = CProjectSet{};
    s.GetProjectSet().outputWidth = 300;
    s.GetProjectSet().outputHeight = 310;
    s.GetProjectSet().interlaceGif = 1;
    const std::string path = m_folder.File("empty.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const auto bytes = ReadFile(path);
    // The build is the upper half of a little-endian word at offset 4, hence byte 6. Holding it in
    // one byte works for builds up to 255.
    const std::vector<BYTE> header = {1, 0, 0, 0, 0, 0, static_cast<BYTE>(kProgramBuildNumber), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // 20 header bytes and nine settings words of 4 bytes make 56; a shorter file must stop here,
    // before the ranges below run past its end.
    ASSERT_GE(bytes.size(), 56u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 20), header);
    Bytes settings;
    // In order: canvas width and height, fill colour, quality, anti-alias, dither degree, output
    // width and height, interlace.
    settings.I(256).I(256).I(static_cast<std::int32_t>(0xff000000)).I(1).I(0).F(100.0f).I(300).I(310).I(1);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 20, bytes.begin() + 56), settings.b);
}

TEST_F(SceneTest, LegacySettingsRecordsByBuild)
{
    struct Case {
        int build;
        int words;  // 32-bit words of the legacy record
    };
    // The first ten words are the same in every legacy build here; later builds only append. Each
    // row is a build at which the length is tested, so build 34 gets nine filler words after the
    // first ten.
    const Case cases[] = {{2, 10}, {3, 12}, {4, 15}, {11, 16}, {23, 17}, {34, 19}, {37, 20}, {38, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        DestroyScene();
        CScene& s = InitializedScene();
        Bytes f;
        f.Header(c.build).I(320).I(200).I(0x11223344).I(2).I(1).I(1).I(5).I(1).I(256).F(40.0f);
        // The filler is a value that none of the checks expects, so a reader that takes an
        // appended word for a known setting shows up.
        for (int w = 10; w < c.words; ++w) f.I(999);
        if (c.build >= 13) f.S("");
        // Current frame, first frame, frame count and object count; with no objects the frame list
        // follows at once.
        f.I(0).I(0).I(1).I(0);
        // The frame list of these builds: palette mode and style from build 3, no rectangle
        // before 9, no selection before 53.
        f.I(1);
        if (c.build >= 3) f.I(1).I(0);
        f.I(0).I(7).I(2).I(256);
        if (c.build >= 9) f.I(0).I(0).I(0).I(0);
        f.I(0);
        if (c.build >= 5) f.I(1);
        WriteFile(m_folder.File("legacy.anb"), f.b);
        ASSERT_TRUE(s.OpenFile(m_folder.File("legacy.anb")));
        EXPECT_EQ(s.GetProjectSet().canvasWidth, 320);
        EXPECT_EQ(s.GetProjectSet().canvasHeight, 200);
        EXPECT_EQ(s.GetProjectSet().fillColor, 0x11223344u);
        EXPECT_EQ(s.GetProjectSet().quality, 2);
        EXPECT_EQ(s.GetProjectSet().antiAlias, 1);
        EXPECT_EQ(s.GetProjectSet().ditherDegree, 40.0f);
        EXPECT_EQ(s.GetProjectSet().outputWidth, 320) << "the output size is the canvas size";
        // The delay lies behind the settings, the sound path and the counts. Had the reader taken
        // one word too many or too few for this build, 7 would not land here.
        EXPECT_EQ(s.GetFrameList()->GetAt(0)->GetInfo().delay, 7);
    }
}

TEST_F(SceneTest, BuildGatesOfTheNewSettingsAndTheSoundPath)
{
    const std::string sound = m_folder.File("sound.wav");
    WriteFile(sound, {1, 2, 3});
    struct Case {
        int build;
        std::string storedPath;
        std::string expectPath;
        int expectOutputWidth;
    };
    // The output width differs from the canvas width of 64 only where the file stores it, so 64
    // shows the fallback and 500 the stored word. The last row names a file that does not exist,
    // and its path must come back empty.
    const Case cases[] = {
        {39, sound, sound, 64},      // no output size before build 41
        {40, sound, sound, 64},
        {41, sound, sound, 500},
        {13, m_folder.File("missing.wav"), "", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        DestroyScene();
        CScene& s = InitializedScene();
        Bytes f;
        f.Header(c.build);
        if (c.build >= 39) {
            f.I(64).I(48).I(0).I(1).I(0).F(50.0f);
            if (c.build >= 41) f.I(500).I(375);
        } else {
            // The legacy record at build 13 has 16 words, with the dither degree as the tenth; the
            // new record has it as the sixth.
            f.I(64).I(48).I(0).I(1).I(0).I(1).I(5).I(1).I(256).F(50.0f).I(0).I(0).I(0).I(0).I(0).I(0);
        }
        f.S(c.storedPath).I(0).I(0).I(1).I(0).Frames(1);
        WriteFile(m_folder.File("gates.anb"), f.b);
        ASSERT_TRUE(s.OpenFile(m_folder.File("gates.anb")));
        EXPECT_EQ(s.GetAudioFile(), c.expectPath);
        EXPECT_EQ(s.GetProjectSet().outputWidth, c.expectOutputWidth);
        EXPECT_EQ(s.GetProjectSet().ditherDegree, 50.0f);
    }

    // Build 12 holds no sound path at all.
    DestroyScene();
    CScene& s = InitializedScene();
    // Set beforehand so that the empty path checked at the end proves that opening cleared it.
    s.SetAudioFile(sound);
    Bytes f;
    // The 16 settings words are followed directly by the frame words, without even the zero byte
    // of an empty string.
    f.Header(12).I(64).I(48).I(0).I(1).I(0).I(1).I(5).I(1).I(256).F(50.0f).I(0).I(0).I(0).I(0).I(0).I(0);
    f.I(0).I(0).I(1).I(0);
    f.I(1).I(1).I(0).I(0).I(5).I(2).I(256).I(0).I(0).I(0).I(0).I(0).I(1);
    WriteFile(m_folder.File("b12.anb"), f.b);
    ASSERT_TRUE(s.OpenFile(m_folder.File("b12.anb")));
    EXPECT_EQ(s.GetAudioFile(), "");
}

TEST_F(SceneTest, EmptyProjectRoundTripsAndTheFrameListCountHolds)
{
    CScene& s = InitializedScene();
    s.GetProjectSet().canvasWidth = 123;
    s.GetProjectSet().ditherDegree = 12.5f;
    s.GetFrameList()->SetFrameCount(3, 0, 0);
    // A current frame other than 0 and a loop count other than 1 make sure these are really stored
    // and not merely left at a likely default.
    s.SetCurrentFrame(2, 0);
    s.GetFrameList()->loopCount = 4;
    const std::string path = m_folder.File("p.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const auto first = ReadFile(path);

    DestroyScene();
    CScene& t = InitializedScene();
    ASSERT_TRUE(t.OpenFile(path));
    EXPECT_EQ(t.GetProjectSet().canvasWidth, 123);
    EXPECT_EQ(t.GetProjectSet().ditherDegree, 12.5f);
    EXPECT_EQ(t.GetFrameList()->GetCount(), 3);
    EXPECT_EQ(t.GetCurFrame(), 2);
    EXPECT_EQ(t.GetFrameList()->loopCount, 4);
    EXPECT_EQ(t.GetModifiedFlag(), 0);
    ASSERT_TRUE(t.SaveFile(path));
    EXPECT_EQ(ReadFile(path), first) << "a re-save is byte-identical";

    // A frame-count word of 5 with 7 frames in the list ends with 7; current and first frame are
    // brought into the list's range.
    Bytes f;
    // After the empty sound path come current frame 40, first frame -3, frame count 5 and no
    // objects. Seven frames follow, so 40 is cut to the last index, 6, and -3 is raised to 0.
    f.Header(66).I(64).I(48).I(0).I(1).I(0).F(100.0f).I(64).I(48).I(0).S("").I(40).I(-3).I(5).I(0).Frames(7);
    WriteFile(path, f.b);
    ASSERT_TRUE(t.OpenFile(path));
    int firstFrame, count;
    t.GetFrameRange(firstFrame, count);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(firstFrame, 0);
    EXPECT_EQ(t.GetCurFrame(), 6);
}

namespace {

// Every kind of object the factory makes, keyed, with a motion path, decorations, a group and a
// painter; returns the keyed curve.
CGraphObj* AddEveryObjectKind(CScene& s, const std::string& picturePath)
{
    // New shapes copy the current decoration: none here, whatever an earlier test left there, so
    // that each object has just the decorations given below.
    GetCurrentDecoration().CopyFrom(CDecorationSet());
    s.GetFrameList()->SetFrameCount(6, 0, 0);
    // Gives a closed outline with the given corners; the curves and the image's outline are made
    // from it.
    auto rect = [](LONG l, LONG t, LONG r, LONG b) {
        CBezierPath p;
        const RECT area{l, t, r, b};
        p.CreateShape(0, &area, 0.0f);
        p.SetClosed(1);
        return p;
    };
    // A curve keyed at frames 0 and 5: two position keys make its motion path.
    auto curve = std::make_unique<CCurver>(rect(0, 0, 30, 20));
    curve->SetFrameRange(0, 6);
    // SetFrame records the values held at that moment, so the position for frame 5 must be set
    // between the two calls. In the other order both keys would hold the starting position.
    curve->SetFrame(0, 1);
    curve->TransformField().position = CFPoint(80.0f, 40.0f);
    curve->SetFrame(5, 1);
    // The pointer is taken before the move, as the unique_ptr is empty afterwards. It serves only
    // while the scene keeps the object, so callers must not use it after DestroyScene.
    CGraphObj* keyed = curve.get();
    s.AddObject(std::move(curve));
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->width = 40;
    ellipse->height = 24;
    ellipse->BuildPath();
    ellipse->GetDecorations().Add(std::make_unique<CShadowDecoration>());
    ellipse->SetFrame(0, 1);
    s.AddObject(std::move(ellipse));
    auto star = std::make_unique<CStar>();
    star->SetRadius(20.0f);
    star->SetShape(0.5f, 6, 0.0f, 0.0f, 1);
    s.AddObject(std::move(star));
    for (int i = 0; i < 2; ++i) {
        auto part = std::make_unique<CCurver>(rect(0, 0, 10, 10));
        part->TransformField().position = CFPoint(20.0f * static_cast<float>(i), 60.0f);
        // Just these two parts are selected, so the grouping below replaces them with one object:
        // seven objects added in all leave six in the scene.
        part->SetSelected(1);
        s.AddObject(std::move(part));
    }
    EXPECT_NE(s.GroupSelected(0), nullptr);
    std::vector<DWORD> picture(32 * 16);
    // Opaque pixels of varied colour, so that shifted or swapped pixels change the saved bytes:
    // pixel 0 is FF000000 and pixel 1 is FF9E3779.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    EXPECT_TRUE(CImageFile().Save(picturePath, 0, 0, 32, 16, picture.data()));
    auto image = std::make_unique<CImageObj>();
    image->SetFileName(picturePath);
    image->SetPartRect(RECT{0, 0, 32, 16});
    image->SetOutline(rect(0, 0, 32, 16));
    s.AddObject(std::move(image));
    auto painter = std::make_unique<CPainter>();
    // The painter works on the array it is given, not on a copy, so this must be a heap array that
    // outlives the function; the local vector would not.
    auto* pixels = new DWORD[picture.size()];
    std::copy(picture.begin(), picture.end(), pixels);
    painter->SetPixels(pixels, 32, 16);
    painter->SetSourceName("scan");
    s.AddObject(std::move(painter));
    return keyed;
}

}  // namespace

// Such a project opens and saves again as the same bytes.
TEST_F(SceneTest, ProjectWithEveryObjectKindReSavesByteIdentical)
{
    CScene& s = InitializedScene();
    CGraphObj* keyed = AddEveryObjectKind(s, m_folder.File("picture.png"));
    ASSERT_EQ(keyed->GetKeySet().GetPositionTrack()->GetKeyCount(), 2);
    ASSERT_EQ(keyed->GetHandles()->GetMotionPath().GetCount(), 2);
    // Placed at the current frame, as the editor leaves its objects: a file whose placements
    // disagree with their keys there is put right when it opens.
    s.UpdateObjectsAtFrame();

    const std::string path = m_folder.File("kinds.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const auto first = ReadFile(path);
    DestroyScene();
    CScene& t = InitializedScene();
    ASSERT_TRUE(t.OpenFile(path));
    std::vector<std::string> kinds;
    for (int i = 0; i < t.GetObjectCount(); ++i) kinds.push_back(t.GetObjectAt(i)->GetTypeName());
    // The type names are spelled as the objects report them, "Elipse" included, and their order is
    // the order of adding, with the group in the place of its parts.
    EXPECT_EQ(kinds, (std::vector<std::string>{"Curver", "Elipse", "star", "Compound", "Image", "Painter"}));
    EXPECT_EQ(t.GetObjectAt(1)->GetDecorations().GetCount(), 1);
    EXPECT_EQ(t.GetObjectAt(0)->GetHandles()->GetMotionPath().GetCount(), 2);
    ASSERT_TRUE(t.SaveFile(path));
    EXPECT_EQ(ReadFile(path), first) << "a re-save is byte-identical";
}

// A file cut anywhere fails to open and changes nothing of the open project: its objects read
// so far must not mark it, or the next Open or New would ask to save an unchanged project.
TEST_F(SceneTest, FailedOpenOfACutFileLeavesAnUnchangedProjectUnchanged)
{
    CScene& s = InitializedScene();
    AddEveryObjectKind(s, m_folder.File("picture.png"));
    const std::string path = m_folder.File("kinds.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const auto whole = ReadFile(path);
    // Opening the whole file first sets the starting point: the flag is 0, so a 1 seen in the loop
    // can come only from a failed open.
    ASSERT_TRUE(s.OpenFile(path));
    ASSERT_EQ(s.GetModifiedFlag(), 0);
    const int objects = s.GetObjectCount();
    const std::string cutPath = m_folder.File("cut.anb");
    // Cuts through every part of the file, and each of its last bytes (the frame list, read
    // after all objects).
    std::vector<std::size_t> cuts;
    // The step grows with the file and keeps this to at most 150 cuts: 3000 bytes give a step of
    // 21 and 143 cuts. The first cut, at 0, is an empty file.
    for (std::size_t n = 0; n < whole.size(); n += 1 + whole.size() / 150) cuts.push_back(n);
    // The size is unsigned, so a file of 64 bytes or fewer starts at 0 instead of wrapping round.
    // A cut already in the list is simply tried twice.
    for (std::size_t n = whole.size() > 64 ? whole.size() - 64 : 0; n < whole.size(); ++n) cuts.push_back(n);
    for (const std::size_t n : cuts) {
        WriteFile(cutPath, std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(n)));
        BoxRecorder boxes;
        ASSERT_FALSE(s.OpenFile(cutPath)) << n;
        ASSERT_EQ(s.GetModifiedFlag(), 0) << "cut at byte " << n;
        ASSERT_EQ(s.GetObjectCount(), objects) << n;
    }
}

// A picture that cannot be read whole makes no object and says so in a box, as an unreadable PNG
// does, instead of becoming a blank image with a line in the status bar.
TEST_F(SceneTest, CutPictureMakesNoImageObject)
{
    CScene& s = InitializedScene();
    const std::vector<DWORD> picture(8 * 4, 0xFF336699);
    // The uncut picture is the control: it shows that the others fail for their missing bytes and
    // not for the way they were saved.
    for (const char* name : {"cut.bmp", "cut.tga", "whole.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder.File(name);
        ASSERT_TRUE(CImageFile().Save(path, 0, 0, 8, 4, picture.data()));
        const bool cut = name[0] == 'c';
        if (cut) {
            const auto bytes = ReadFile(path);
            // Keeps the iterator five before the end from passing the beginning.
            ASSERT_GT(bytes.size(), 5u);
            WriteFile(path, std::vector<BYTE>(bytes.begin(), bytes.end() - 5));
        }
        BoxRecorder boxes;
        const int before = s.GetObjectCount();
        CGraphObj* object = CreateImageObjectFromFile(path, 0, 1, RECT{0, 0, 0, 0});
        EXPECT_EQ(object == nullptr, cut);
        EXPECT_EQ(s.GetObjectCount(), before + (cut ? 0 : 1));
        EXPECT_EQ(boxes.texts, cut ? std::vector<std::string>{path + " could not read!"} : std::vector<std::string>{});
    }
}

TEST_F(SceneTest, FailedLoadsKeepTheProjectAndRestoreTheVersion)
{
    CScene& s = InitializedScene();
    s.GetProjectSet().canvasWidth = 77;
    s.GetFrameList()->SetFrameCount(4, 0, 0);
    s.SetAudioFile("kept.wav");
    // The flag is set here, unlike in the cut-file test, so a failed open that cleared it would be
    // caught.
    s.SetModifiedFlag(1);

    Bytes base;
    // A complete build-50 file up to the object count, which each case adds: eight settings words,
    // an empty sound path, current frame, first frame and frame count.
    base.Header(50).I(640).I(480).I(0).I(1).I(0).F(100.0f).I(640).I(480).S("").I(0).I(0).I(1);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    Bytes unknown = base;
    unknown.I(1).S("Nonsense").I(0);
    Bytes huge = base;
    // The count promises objects but no byte follows it, so the load has to fail rather than trust
    // the number.
    huge.I(1000000000);
    Bytes negative = base;
    negative.I(-1);
    Bytes truncated = base;
    // No objects, then a list of three frames that ends after its palette mode word.
    truncated.I(0).I(3).I(1);
    const Case cases[] = {{"unknown type", unknown.b}, {"object count 10^9", huge.b},
                          {"negative count", negative.b}, {"truncated frames", truncated.b}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        const std::string path = m_folder.File("bad.anb");
        WriteFile(path, c.bytes);
        EXPECT_FALSE(s.OpenFile(path));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Load File " + path + " Error!\nnot a project file, or a damaged one");
        EXPECT_EQ(s.GetProjectSet().canvasWidth, 77);
        EXPECT_EQ(s.GetFrameList()->GetCount(), 4);
        EXPECT_EQ(s.GetAudioFile(), "kept.wav");
        EXPECT_EQ(s.GetModifiedFlag(), 1);
        // The file says build 50. Were that left in force after the failure, the next save or load
        // would go by the wrong build.
        EXPECT_EQ(GetFileBuild(), kProgramBuildNumber);
        EXPECT_EQ(g_SerializingProject, 0);
    }

    // A good build-50 file also leaves the program's own version behind.
    Bytes good = base;
    good.I(0).Frames(1);
    WriteFile(m_folder.File("b50.anb"), good.b);
    EXPECT_TRUE(s.OpenFile(m_folder.File("b50.anb")));
    EXPECT_EQ(GetFileBuild(), kProgramBuildNumber);
    EXPECT_EQ(g_SerializingProject, 0);

    // Made after the loop, so the first check sees only the box for the missing file.
    BoxRecorder boxes;
    EXPECT_FALSE(s.OpenFile(m_folder.File("missing.anb")));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Open File error!\n" + m_folder.File("missing.anb") + ": No such file or directory"});
    // The extension decides by its lower case: a project file named .GIF is not read as one.
    WriteFile(m_folder.File("X.GIF"), good.b);
    // The bytes are those that opened as b50.anb a moment ago; only the name makes this fail.
    EXPECT_FALSE(s.OpenFile(m_folder.File("X.GIF")));
    WriteFile(m_folder.File("Y.ANB"), good.b);
    EXPECT_TRUE(s.OpenFile(m_folder.File("Y.ANB")));
}

TEST_F(SceneTest, SaveNamesGetTheProjectExtension)
{
    // A project extension stays as typed, in either case, and .gif is replaced. A name without a
    // dot gets the extension added, and a dot in a folder name does not count, so v1.2/proj keeps
    // its whole path.
    const std::pair<std::string, std::string> cases[] = {
        {"a.gif", "a.anb"}, {"a.ANB", "a.ANB"}, {"myproject", "myproject.anb"},
        {"abc", "abc.anb"}, {"v1.2/proj", "v1.2/proj.anb"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ProjectPathForSave(in), out) << in;
}

TEST_F(SceneTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    CScene& s = InitializedScene();
    const std::string path = m_folder.File("keep.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const auto before = ReadFile(path);
    // The changed width makes the new content differ from the old, so the byte comparison below
    // would notice a replaced file.
    s.GetProjectSet().canvasWidth = 999;
    s.SetModifiedFlag(1);
    BoxRecorder boxes;
    // The limit is a static setting that would also fail later saves, so it is lifted right after
    // this one. The check between is an EXPECT, which lets the lifting run even when it fails.
    CAtomicFile::SetWriteLimitForTest(30);
    EXPECT_FALSE(s.SaveFile(path));
    CAtomicFile::SetWriteLimitForTest(std::nullopt);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Save File " + path + " Error!"});
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(s.GetModifiedFlag(), 1);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_folder.Path()))
        if (e.is_regular_file()) ++files;
    // The one file is keep.anb itself.
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}
