// The QuickTime, FLC and "AVI Or Image Frames" exports through their menu commands in the
// running program (offscreen), on a four-frame project of a moving ellipse with delays 10, 20,
// 30 and 40. ffprobe and ffmpeg judge the movies, ImageMagick the image series, our own reader
// the FLC; a cancel or a failed write must leave an existing file byte for byte.

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "gif/MovieExport.h"
#include "gif/tests/GifTestUtil.h"
#include "media/AviWriter.h"
#include "media/FlcFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/Frame.h"
#include "model/FrameInfoEdit.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/VideoRenderDlg.h"
#include "platform/DataFile.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WinApp.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>

using giftest::HaveTool;
using giftest::Magick;
using giftest::ReadAll;
using movietest::RunCommand;

namespace {

constexpr int kOutW = 128, kOutH = 96;
constexpr int kDelays[4] = {10, 20, 30, 40};

// An ellipse of one colour filling the object's picture.
class CEllipse : public CCurver {
public:
    CEllipse(float x, float y, float half, DWORD colour) : CCurver(Square(half)), m_colour(colour)
    {
        TransformField().position = CFPoint(x, y);
    }
    void BuildImage() override
    {
        CCurver::BuildImage();
        CArgbImage* image = GetImage();
        if (!image) return;
        const int w = image->Width(), h = image->Height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                image->pixels[y * w + x] = dx * dx + dy * dy <= 0.25f ? m_colour : 0u;
            }
    }

private:
    static CBezierPath Square(float half)
    {
        CBezierPath p;
        CBezierNodeArray nodes;
        nodes.SetSize(4);
        const CFPoint pts[4] = {{-half, -half * 0.7f}, {half, -half * 0.7f}, {half, half * 0.7f}, {-half, half * 0.7f}};
        for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
        p.SetNodes(nodes);
        p.SetClosed(1);
        return p;
    }
    DWORD m_colour;
};

// A sine of seconds at rate, 16-bit mono (or 8-bit when bits is 8), as a RIFF WAVE file.
void WriteSineWave(const std::string& path, int rate, int channels, int bits, double seconds)
{
    const int frames = static_cast<int>(rate * seconds);
    const int block = channels * bits / 8;
    std::vector<BYTE> data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = std::sin(2 * 3.14159265 * 440.0 * i / rate) * 0.5;
            if (bits == 8) {
                data.push_back(static_cast<BYTE>(128 + v * 127));
            } else {
                const auto s = static_cast<std::int16_t>(v * 32767);
                data.push_back(static_cast<BYTE>(s & 0xFF));
                data.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
            }
        }
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.put(char(v)).put(char(v >> 8)); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + static_cast<std::uint32_t>(data.size()));
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, static_cast<std::uint16_t>(channels));
    u32(o, static_cast<std::uint32_t>(rate));
    u32(o, static_cast<std::uint32_t>(rate * block));
    u16(o, static_cast<std::uint16_t>(block));
    u16(o, static_cast<std::uint16_t>(bits));
    o.write("data", 4);
    u32(o, static_cast<std::uint32_t>(data.size()));
    o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Calls a function whenever the scene moves to a frame (the exports step through the frames).
class CFrameSpy : public CFrameListener {
public:
    explicit CFrameSpy(std::function<void(int)> onFrame) : m_onFrame(std::move(onFrame)) { GetScene().AddFrameListener(this); }
    ~CFrameSpy() override { GetScene().RemoveFrameListener(this); }
    void OnFrameChanged() override { m_onFrame(GetScene().GetCurFrame()); }

private:
    std::function<void(int)> m_onFrame;
};

// Files may not grow past bytes while it lives (EFBIG instead of the signal), as on a full disk.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_old{};
    void (*m_signal)(int) = nullptr;
};

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ',')) s.pop_back();
    return s;
}

struct MovieExportTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;
    std::string wav;

    void SetUp() override
    {
        ASSERT_TRUE(StartProgramOnShippedFiles(folder, app, frame));
        std::filesystem::create_directories(folder.File("out"));
        wav = folder.File("sine.wav");
        WriteSineWave(wav, 22050, 1, 16, 2.0);
    }
    void TearDown() override
    {
        ClearKeyStateOverrides();
        SetAviFormatChooser(nullptr);
        StopProgram(app);
    }
    // The moving ellipse on frames, one object a frame, output kOutW x kOutH.
    void MakeProject(int frames = 4, int outW = kOutW, int outH = kOutH)
    {
        EmptyTheStartingProject();
        CScene& s = GetScene();
        s.SetCanvasSize(kOutW, kOutH);
        s.GetProjectSet().outputWidth = outW;
        s.GetProjectSet().outputHeight = outH;
        CFrameList* list = s.GetFrameList();
        list->SetFrameCount(frames, 0, 0);
        s.SetFrameRange(0, frames);
        for (int i = 0; i < frames; ++i) {
            auto e = std::make_unique<CEllipse>(30.0f + 20.0f * i, 48.0f, 20.0f, 0xFF000000u | (0x30u + 0x30u * i) << 16 | 0x8040u);
            e->SetFrameRange(i, i + 1);
            e->SetFrame(i, 1);
            s.AddObject(std::move(e));
            CFrameInfo info = list->GetAt(i)->GetInfo();
            info.delay = kDelays[i % 4];
            list->GetAt(i)->SetInfo(info);
        }
        s.SetCurrentFrame(0, 1);
        s.SetModifiedFlag(0);
    }
    // Frame i as the exports render it: the output size and scale, rows top first.
    std::vector<DWORD> Render(int i, int w = kOutW, int h = kOutH)
    {
        CScene& s = GetScene();
        CArgbImage image;
        image.Create(RECT{0, 0, w, h});
        s.SetCurrentFrame(i, 1);
        GetViewTransform().SetOutputScale(s.GetOutputScale());
        s.Render(&image, 1, i);
        GetViewTransform().SetOutputScale(1.0f);
        return std::vector<DWORD>(image.pixels, image.pixels + static_cast<std::size_t>(w) * h);
    }
    void Command(UINT id)
    {
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
    static void AnswerFile(const std::string& path, std::function<void(CWnd*)> act = {})
    {
        ModalAnswer a;
        a.result = IDOK;
        a.files = {path};
        a.act = std::move(act);
        CModalScript::Push(ModalKind::FileDialog, a);
    }
    // "Export Animation" set up by set, Render clicked (render runs inside), then Exit.
    // The AVI compressor chooser that follows for an AVI is answered with its defaults.
    static void AnswerVideoRender(std::function<void(CVideoRenderDlg&)> set, bool aviChooser = false)
    {
        ModalAnswer a;
        a.result = IDCANCEL;
        a.act = [set](CWnd* w) {
            auto* d = dynamic_cast<CVideoRenderDlg*>(w);
            ASSERT_NE(d, nullptr);
            set(*d);
            d->UpdateData(FALSE);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        CModalScript::Push(ModalKind::Dialog, a);
        if (aviChooser) CModalScript::Push(ModalKind::Dialog, IDOK);
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
        return texts;
    }
    // The folder the exports write into (the program keeps its own files in the test folder).
    std::string Out(const std::string& name) const { return folder.File("out/" + name); }
    // Every file in it, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.File("out"))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST(MovieExtension, AppendedUnlessPresentInAnyCaseAndThePathKeepsItsCase)
{
    const struct {
        const char* typed;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"clip", ".mov", "clip.mov"},
        {"Clip.MOV", ".mov", "Clip.MOV"},
        {"/t/Data/X", ".mov", "/t/Data/X.mov"},
        {"/t/Data/X.Flc", ".flc", "/t/Data/X.Flc"},
        {".mov", ".mov", ".mov.mov"},
        {"a.mov", ".flc", "a.mov.flc"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithMovieExtension(c.typed, c.ext), c.expected) << c.typed;
}

TEST_F(MovieExportTest, QuickTimeMovieCarriesTheDelaysTheSoundAndLosslessPixels)
{
    MakeProject();
    const struct {
        const char* name;
        int radio;  // 966 Normal, 968 High, 970 Lossless
        bool sound;
    } cases[] = {{"lossless.mov", 970, false}, {"normal.mov", 966, true}, {"High.MOV", 968, false}};
    for (const auto& c : cases) {
        GetScene().SetAudioFile(c.sound ? wav : "");
        const std::string path = Out(c.name);
        AnswerFile(path, [&](CWnd* page) { page->CheckRadioButton(966, 970, c.radio); });
        Command(ID_EXPORT_QUICKTIME);
        ASSERT_TRUE(std::filesystem::exists(path)) << c.name;
        EXPECT_EQ(movietest::ProbeVideo(path, "nb_read_frames", true), "4") << c.name;
        EXPECT_EQ(movietest::ProbeVideo(path, "time_base"), "1/600") << c.name;
        const std::string durations = RunCommand("ffprobe -v error -select_streams v:0 -show_entries packet=duration "
                                                 "-of csv=p=0 \"" + path + "\" 2>/dev/null");
        EXPECT_EQ(durations, "60\n120\n180\n240\n") << c.name;
        const std::string audio = Trimmed(RunCommand("ffprobe -v error -select_streams a -show_entries "
                                                     "stream=sample_rate,channels -of csv=p=0 \"" + path + "\" 2>/dev/null"));
        EXPECT_EQ(audio, c.sound ? "22050,1" : "") << c.name;
        EXPECT_EQ(GetStatusText(), "Export QuickTime finished");
    }
    // Lossless decodes to the renders exactly.
    const std::vector<BYTE> decoded = movietest::FfmpegFrames(Out("lossless.mov"), "bgra");
    ASSERT_EQ(decoded.size(), 4u * kOutW * kOutH * 4);
    for (int i = 0; i < 4; ++i) {
        const std::vector<DWORD> render = Render(i);
        const BYTE* got = decoded.data() + static_cast<std::size_t>(i) * kOutW * kOutH * 4;
        int diffs = 0;
        for (std::size_t p = 0; p < render.size(); ++p)
            diffs += std::memcmp(got + p * 4, &render[p], 3) != 0;
        EXPECT_EQ(diffs, 0) << "frame " << i;
    }
    // The name keeps its case; nothing else was written (no temporary file stays).
    EXPECT_EQ(Files(), (std::vector<std::string>{"High.MOV", "lossless.mov", "normal.mov"}));
    EXPECT_TRUE(Boxes().empty());
    std::vector<BYTE> rec;
    ASSERT_TRUE(LoadDataFile("MOVIFilePath", rec));
}

TEST_F(MovieExportTest, FlcReadsBackAsTheRendersAndOneFrameIsRefused)
{
    MakeProject();
    const std::string path = Out("anim.flc");
    AnswerFile(path);
    Command(ID_EXPORT_FLC);
    CFlcFile reader;
    FlcHeader header;
    ASSERT_TRUE(reader.Open(path, &header, false));
    EXPECT_EQ(header.Type(), CFlcFile::kType32);
    ASSERT_EQ(reader.GetFrameCount(), 4);
    EXPECT_EQ(reader.GetWidth(), kOutW);
    EXPECT_EQ(reader.GetHeight(), kOutH);
    std::vector<DWORD> pixels(static_cast<std::size_t>(kOutW) * kOutH);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(reader.ReadFrame(i, pixels.data(), kOutW));
        EXPECT_TRUE(pixels == Render(i)) << "frame " << i;
    }
    reader.Close();
    EXPECT_EQ(GetStatusText(), "Export FLC finished");

    MakeProject(1);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    AnswerFile(Out("one.flc"));
    Command(ID_EXPORT_FLC);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"An FLC animation needs at least 2 frames!"});
    EXPECT_EQ(Files(), std::vector<std::string>{"anim.flc"});
}

// A cancel after two frames and a write that fails (the file size limit) for each movie: the
// old target stays byte for byte, no other file appears, and the failure is reported.
TEST_F(MovieExportTest, CancelAndWriteFailureLeaveTheOldFileAsItWas)
{
    MakeProject();
    GetScene().SetAudioFile(wav);
    const std::vector<BYTE> old = {'o', 'l', 'd'};
    enum Kind { kQuickTime, kFlc, kAvi };
    const struct {
        Kind kind;
        const char* name;
        bool fail;
        const char* status;
        const char* box;
    } cases[] = {
        {kQuickTime, "c.mov", false, "Export QuickTime cancelled", nullptr},
        {kFlc, "c.flc", false, "Export FLC cancelled", nullptr},
        {kQuickTime, "f.mov", true, "Export QuickTime failed", "Cannot write the movie "},
        {kFlc, "f.flc", true, "Export FLC failed", "Cannot write the movie "},
        {kAvi, "f.avi", true, nullptr, "Create AVI File Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModalScript::Reset();
        const std::string path = Out(c.name);
        {
            std::ofstream(path, std::ios::binary).write("old", 3);
        }
        CVideoRenderDlg* render = nullptr;
        int rendered = 0;
        CFrameSpy spy([&](int f) {
            if (c.fail) return;
            ++rendered;
            // The second frame: Escape for the progress dialog, Stop for the render dialog.
            if (f != 1) return;
            if (c.kind == kAvi && render) render->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            else SetKeyStateOverride(VK_ESCAPE, true);
        });
        if (c.box) CModalScript::Push(ModalKind::MessageBox, IDOK);
        {
            // The movies are far bigger than this; the scratch files of the writers too.
            std::unique_ptr<CFileSizeLimit> limit;
            if (c.fail) limit = std::make_unique<CFileSizeLimit>(300);
            if (c.kind == kAvi) {
                AnswerVideoRender([&](CVideoRenderDlg& d) {
                    render = &d;
                    d.m_path = path;
                    d.m_format = CVideoRenderDlg::kAvi;
                }, true);
                Command(ID_EXPORT_VIDEO_OR_FRAMES);
            } else {
                AnswerFile(path);
                Command(c.kind == kQuickTime ? ID_EXPORT_QUICKTIME : ID_EXPORT_FLC);
            }
        }
        ClearKeyStateOverrides();
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(Files().size(), static_cast<std::size_t>(&c - cases + 1));
        if (c.status) {
            EXPECT_EQ(GetStatusText(), c.status);
        }
        const std::vector<std::string> boxes = Boxes();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_LE(rendered, 3);
        }
    }
}

// Stop in "Export Animation" keeps the frames rendered so far, over an older file of the name, and
// says so: a movie of them, with its sound, and a series' images.
TEST_F(MovieExportTest, StopKeepsTheFramesRenderedSoFarAndSaysSo)
{
    MakeProject(6);
    GetScene().SetAudioFile(wav);
    const struct {
        const char* name;
        int format;
        const char* status;
        std::vector<std::string> files;
    } cases[] = {
        {"s.avi", CVideoRenderDlg::kAvi, "Rendering stopped: 2 of 6 frames written to s.avi", {"s.avi"}},
        {"q.bmp", CVideoRenderDlg::kBmp, "Rendering stopped: 2 of 6 frames written", {"q0.bmp", "q1.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModalScript::Reset();
        for (const auto& e : std::filesystem::directory_iterator(folder.File("out"))) std::filesystem::remove(e.path());
        const std::string path = Out(c.name);
        std::ofstream(path, std::ios::binary).write("old", 3);
        CVideoRenderDlg* render = nullptr;
        CFrameSpy spy([&](int f) {
            // The click on Stop comes while the second frame is shown.
            if (f == 1 && render) render->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        AnswerVideoRender([&](CVideoRenderDlg& d) {
            render = &d;
            d.m_path = path;
            d.m_format = c.format;
        }, c.format == CVideoRenderDlg::kAvi);
        Command(ID_EXPORT_VIDEO_OR_FRAMES);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(GetStatusText(), c.status);
        std::vector<std::string> expected = c.files;
        if (c.format != CVideoRenderDlg::kAvi) expected.push_back(c.name);  // the old file of the bare name stays
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Files(), expected);
        if (c.format == CVideoRenderDlg::kAvi) {
            EXPECT_EQ(movietest::ProbeVideo(path, "nb_read_frames", true), "2");
            const std::string audio = Trimmed(RunCommand("ffprobe -v error -select_streams a -show_entries stream=channels "
                                                         "-of csv=p=0 \"" + path + "\" 2>/dev/null"));
            EXPECT_EQ(audio, "1");
        }
    }
}

TEST_F(MovieExportTest, AviOfTheRangeAtTheDialogsRateWithItsSound)
{
    MakeProject(4, 250, 188);
    int outW = 0, outH = 0;
    GetScene().GetOutputSize(outW, outH);
    ASSERT_EQ(outW, 250);
    GetScene().SetAudioFile(wav);
    const std::string path = Out("movie.avi");
    AnswerVideoRender([&](CVideoRenderDlg& d) {
        d.m_path = path;
        d.m_format = CVideoRenderDlg::kAvi;
        d.m_rate = 12;
    }, true);
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(movietest::ProbeVideo(path, "width"), "252");
    EXPECT_EQ(movietest::ProbeVideo(path, "height"), std::to_string(outH));
    EXPECT_EQ(movietest::ProbeVideo(path, "r_frame_rate"), "12/1");
    EXPECT_EQ(movietest::ProbeVideo(path, "nb_read_frames", true), "4");
    const std::string audio = Trimmed(RunCommand("ffprobe -v error -select_streams a -show_entries stream=sample_rate,channels "
                                                 "-of csv=p=0 \"" + path + "\" 2>/dev/null"));
    EXPECT_EQ(audio, "22050,1");
    // The uncompressed frames are the renders, bottom row first in the file, top first decoded.
    const std::vector<BYTE> decoded = movietest::FfmpegFrames(path, "bgra");
    const std::size_t frameBytes = 252u * static_cast<std::size_t>(outH) * 4;
    ASSERT_EQ(decoded.size(), 4 * frameBytes);
    const std::vector<DWORD> render = Render(2, 252, outH);
    int diffs = 0;
    for (std::size_t p = 0; p < render.size(); ++p)
        diffs += std::memcmp(decoded.data() + 2 * frameBytes + p * 4, &render[p], 3) != 0;
    EXPECT_EQ(diffs, 0);

    // A cancelled compressor choice.
    CModalScript::Reset();
    ModalAnswer render2;
    render2.result = IDCANCEL;
    render2.act = [&](CWnd* w) {
        auto& d = *dynamic_cast<CVideoRenderDlg*>(w);
        d.m_path = Out("no.avi");
        d.UpdateData(FALSE);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    CModalScript::Push(ModalKind::Dialog, render2);
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Create AVI File Error!"});
    EXPECT_FALSE(std::filesystem::exists(Out("no.avi")));
}

// The render quality chosen in "Export Animation" is the project's (Save writes it) and takes no
// undo step of its own: the project asks to be saved, the next Undo takes the choice back before
// the step before it, and Redo gives it again.
TEST_F(MovieExportTest, TheRenderQualityChosenForAnExportIsTakenBackByTheNextUndoFirst)
{
    MakeProject(2, 250, 188);
    GetScene().SetRenderQuality(1);
    SetFrameInfoField(FrameInfoField::Delay, 33);
    GetScene().SetModifiedFlag(0);
    ModalAnswer a;
    a.result = IDCANCEL;
    a.act = [](CWnd* w) {
        CWnd* high = w->GetDlgItem(CVideoRenderDlg::IDC_HIGH);
        ASSERT_NE(high, nullptr);
        w->CheckRadioButton(CVideoRenderDlg::IDC_LOW, CVideoRenderDlg::IDC_HIGH, CVideoRenderDlg::IDC_HIGH);
        w->SendMessage(WM_COMMAND, MAKEWPARAM(CVideoRenderDlg::IDC_HIGH, BN_CLICKED), reinterpret_cast<LPARAM>(high->m_hWnd));
    };
    CModalScript::Push(ModalKind::Dialog, a);
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    ASSERT_EQ(GetScene().GetRenderQuality(), 2);
    EXPECT_EQ(GetScene().GetModifiedFlag(), 1);
    const auto delay = [] { return GetScene().GetFrameList()->GetAt(0)->GetInfo().delay; };
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(GetScene().GetRenderQuality(), 1);
    EXPECT_EQ(delay(), 33) << "the step before the choice was taken back with it";
    ASSERT_EQ(GetComandManager().Redo(), 1);
    EXPECT_EQ(GetScene().GetRenderQuality(), 2);
}

TEST_F(MovieExportTest, ImageSeriesNumbersTheFramesOfTheRange)
{
    MakeProject(6);
    // Start 3, end 5: a3 and a4 only, tested on a3 (a folder without a3 would be asked again).
    AnswerVideoRender([&](CVideoRenderDlg& d) {
        d.m_path = Out("a.bmp");
        d.m_format = CVideoRenderDlg::kBmp;
        d.m_start = 3;
        d.m_end = 5;
    });
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a3.bmp", "a4.bmp"}));
    // Rendering builds every object afresh but changes nothing the user would save.
    EXPECT_EQ(GetScene().GetModifiedFlag(), 0);
    // End equal to start renders nothing.
    AnswerVideoRender([&](CVideoRenderDlg& d) {
        d.m_path = Out("e.tga");
        d.m_start = 2;
        d.m_end = 2;
    });
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    EXPECT_EQ(Files().size(), 2u);
    // A GIF name opens the chooser; cancelling it renders nothing.
    AnswerVideoRender([&](CVideoRenderDlg& d) { d.m_path = Out("g.gif"); });
    ModalAnswer cancel;
    cancel.result = IDCANCEL;
    CModalScript::Push(ModalKind::FileDialog, cancel);
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    const auto dialogs = CModalScript::Records(ModalKind::FileDialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().text, "Select Output File");
    EXPECT_EQ(Files().size(), 2u);

    // ImageMagick reads each series as the renders: BMP and TGA exactly, JPEG closely.
    if (!HaveTool(Magick("convert"))) GTEST_SKIP() << "ImageMagick judges the series";
    const struct {
        const char* name;
        int format;
        int tolerance;
    } series[] = {{"s.bmp", CVideoRenderDlg::kBmp, 0}, {"s.tga", CVideoRenderDlg::kTga, 0}, {"s.jpg", CVideoRenderDlg::kJpeg, 64}};
    for (const auto& c : series) {
        AnswerVideoRender([&](CVideoRenderDlg& d) {
            d.m_path = Out(c.name);
            d.m_format = c.format;
            d.m_start = 0;
            d.m_end = 2;
        });
        Command(ID_EXPORT_VIDEO_OR_FRAMES);
        for (int i = 0; i < 2; ++i) {
            const std::string file = CVideoRenderDlg::SeriesName(Out(c.name), i);
            const std::string rgb = RunCommand(Magick("convert") + " \"" + file + "\" -depth 8 rgb:- 2>/dev/null");
            ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kOutW) * kOutH * 3) << file;
            const std::vector<DWORD> render = Render(i);
            int worst = 0;
            for (std::size_t p = 0; p < render.size(); ++p)
                for (int k = 0; k < 3; ++k) {
                    const int want = static_cast<int>((render[p] >> (16 - 8 * k)) & 0xFF);
                    worst = std::max(worst, std::abs(static_cast<BYTE>(rgb[p * 3 + k]) - want));
                }
            EXPECT_LE(worst, c.tolerance) << file;
        }
    }
    // The format is remembered for the next time.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Video Render", "Format", -1), static_cast<UINT>(CVideoRenderDlg::kJpeg));
    AnswerVideoRender([&](CVideoRenderDlg& d) {
        d.m_path = Out("t.tga");
        d.m_format = CVideoRenderDlg::kTga;
        d.m_start = d.m_end;
    });
    Command(ID_EXPORT_VIDEO_OR_FRAMES);
    CVideoRenderDlg again(frame);
    EXPECT_EQ(again.m_format, CVideoRenderDlg::kTga);
}

// The program as a user drives it: File > Export answered through its own file dialog.
TEST_F(MovieExportTest, ProgramRunExportsQuickTimeAndFlcThroughTheirDialogs)
{
    MakeProject();
    GetScene().SetAudioFile(wav);
    SendCommandWithFile(frame, ID_EXPORT_QUICKTIME, Out("run"));
    EXPECT_EQ(movietest::ProbeVideo(Out("run.mov"), "codec_type"), "video");
    SendCommandWithFile(frame, ID_EXPORT_FLC, Out("run"));
    CFlcFile reader;
    ASSERT_TRUE(reader.Open(Out("run.flc"), nullptr, false));
    EXPECT_EQ(reader.GetFrameCount(), 4);
    EXPECT_EQ(Files(), (std::vector<std::string>{"run.flc", "run.mov"}));

    // Into a folder that is not there: the target's test names the file and why, and nothing
    // is written.
    const std::string nowhere = folder.File("gone") + "/run.mov";
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    SendCommandWithFile(frame, ID_EXPORT_QUICKTIME, nowhere);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File Open Error!\n" + nowhere + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(folder.File("gone")));
}
