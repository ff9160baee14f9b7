// Every file a project names, taken from the project's own inventory, present, gone or damaged,
// when the project opens and when it is exported, through each export of the program's own
// Export menu: a file that cannot be read is told once, in a box where its reader has one and
// never inside the render, and a movie or package made without the project's sound says so in
// its result (ffprobe judges the movies' streams, the package's own resource table its sound).

#include "formfx/Morpher.h"
#include "fx3d/TileTransitionEffect.h"
#include "geometry/BezierPath.h"
#include "geometry/CanvasWindow.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "imagefx/ColorWipeEffect.h"
#include "media/ImageFile.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/AudioTestUtil.h"
#include "media/tests/MovieTestUtil.h"
#include "model/BrushDecoration.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/FrameList.h"
#include "model/ReferencedFileCheck.h"
#include "model/Scene.h"
#include "media/ImageFileWatcher.h"
#include "media/ImagePaths.h"
#include "panels/VideoRenderDlg.h"
#include "platform/ExeResources.h"
#include "platform/Menu.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/ProjectReplacement.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

constexpr int kW = 64, kH = 48;

const char* StateName(ReferencedFileState state)
{
    switch (state) {
    case ReferencedFileState::Present: return "present";
    case ReferencedFileState::Missing: return "missing";
    case ReferencedFileState::Unreadable: return "unreadable";
    }
    return "";
}

CBezierPath Box()
{
    RECT r{-20, -15, 20, 15};
    CBezierPath path;
    path.CreateShape(0, &r, 0.0f);
    path.SetClosed(1);
    return path;
}

// What the program told while it lives: boxes (from the box sink or shown at once) and status
// texts.
class CToldRecorder {
public:
    CToldRecorder()
    {
        m_boxSink = SetFileErrorBoxSink([this](const std::string& text) {
            boxes.push_back(text);
            order.push_back(text);
        });
        m_statusSink = SetStatusTextSink([this](const std::string& text) {
            statuses.push_back(text);
            order.push_back(text);
            if (m_statusSink) m_statusSink(text);
        });
    }
    ~CToldRecorder()
    {
        SetFileErrorBoxSink(m_boxSink);
        SetStatusTextSink(m_statusSink);
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> all = boxes;
        for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) all.push_back(r.text);
        return all;
    }
    std::vector<std::string> boxes, statuses;
    // Boxes and status texts in the order they came.
    std::vector<std::string> order;

private:
    FileErrorBoxSink m_boxSink;
    StatusTextSink m_statusSink;
};

struct ReferencedFilesTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;
    std::string picture, sound, movie;
    int made = 0;

    void SetUp() override
    {
        ASSERT_TRUE(StartProgramOnShippedFiles(folder, app, frame));
        std::vector<DWORD> pixels(32 * 24);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
        picture = folder.File("sample.png");
        ASSERT_TRUE(CImageFile().Save(picture, 0, 0, 32, 24, pixels.data()));
        sound = folder.File("sample.wav");
        ASSERT_TRUE(audiotest::MakeFixture(sound, "sine=frequency=440:duration=1", "-ar 22050 -ac 1 -c:a pcm_s16le"));
        movie = movietest::MakeTestMovie(folder.Path(), "sample.avi", 3, 16, 8);
        ASSERT_TRUE(std::filesystem::exists(movie));
    }
    void TearDown() override
    {
        CModalScript::Reset();
        StopProgram(app);
    }

    // A file of the content's kind under a name no earlier row used, so that nothing the program
    // keeps of an earlier read stands in for the disk.
    std::string Copy(ReferencedContent content)
    {
        const char* ext = content == ReferencedContent::Picture ? ".png" : content == ReferencedContent::Sound ? ".wav" : ".avi";
        const std::string& from = content == ReferencedContent::Picture ? picture : content == ReferencedContent::Sound ? sound : movie;
        const std::string to = folder.File("file" + std::to_string(++made) + ext);
        std::filesystem::copy_file(from, to);
        return to;
    }

    // A project of two frames whose objects and sound name one file of each kind there is, saved.
    std::string MakeProject()
    {
        EmptyTheStartingProject(kW, kH);
        CScene& scene = GetScene();
        scene.GetFrameList()->SetFrameCount(2, 0, 0);
        scene.SetFrameRange(0, 2);
        scene.SetAudioFile(Copy(ReferencedContent::Sound));
        EXPECT_NE(CreateImageObjectFromFile(Copy(ReferencedContent::Picture), 0, 2, RECT{}), nullptr);
        EXPECT_NE(CreateMovieObjectFromFile(Copy(ReferencedContent::Movie), 0), nullptr);
        auto filled = std::make_unique<CCurver>(Box());
        CDecorationSet& decorations = filled->GetDecorations();
        decorations.background.SetImageFile(Copy(ReferencedContent::Picture));
        decorations.GetMaskRef().path = Copy(ReferencedContent::Picture);
        decorations.GetMaterialRef().path = Copy(ReferencedContent::Picture);
        auto brushed = std::make_unique<CBrushDecoration>();
        brushed->brush.shapeTexture.path = Copy(ReferencedContent::Picture);
        brushed->brush.texture.path = Copy(ReferencedContent::Picture);
        brushed->brush.tone.path = Copy(ReferencedContent::Picture);
        decorations.Add(std::move(brushed));
        filled->GetMask().maskFile = Copy(ReferencedContent::Picture);
        auto wipe = std::make_unique<CColorWipeEffect>();
        wipe->mask = Copy(ReferencedContent::Picture);
        wipe->replaceColor = 1;
        wipe->color.SetImageFile(Copy(ReferencedContent::Picture));
        filled->SetImageEffect(std::move(wipe));
        scene.AddObject(std::move(filled));
        auto tiled = std::make_unique<CCurver>(Box());
        auto tile = std::make_unique<CTileTransitionEffect>();
        tile->SetImageFile(Copy(ReferencedContent::Picture), CTileTransitionEffect::LoadFailure::boxAfterDrawing);
        tiled->SetFormEffect(std::move(tile));
        scene.AddObject(std::move(tiled));
        auto morphed = std::make_unique<CCurver>(Box());
        auto morph = std::make_unique<CMorpher>();
        morph->SetDestinationPath(Copy(ReferencedContent::Picture));
        morphed->SetFormEffect(std::move(morph));
        scene.AddObject(std::move(morphed));
        for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObjectAt(i)->SetFrameRange(0, 2);
        const std::string path = folder.File("project" + std::to_string(++made) + ".anb");
        EXPECT_TRUE(scene.SaveFile(path));
        MarkProjectClean();
        return path;
    }

    static void Spoil(const std::string& path, ReferencedFileState state)
    {
        if (state == ReferencedFileState::Missing) std::filesystem::remove(path);
        if (state != ReferencedFileState::Unreadable) return;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "these bytes are no picture, sound or movie";
    }

    void Open(const std::string& project)
    {
        ASSERT_TRUE(OpenReplacingProject(ReplacingRoad::Open, project));
        PumpWaitingMessages();
    }

    // QuickTime, through its menu command; the finished text.
    std::string ExportMovie(const std::string& path)
    {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.files = {path};
        CModalScript::Push(ModalKind::FileDialog, answer);
        std::string finished;
        const StatusTextSink bar = SetStatusTextSink({});
        SetStatusTextSink([&finished, bar](const std::string& text) {
            if (text.rfind("Export QuickTime", 0) == 0) finished = text;
            if (bar) bar(text);
        });
        frame->SendMessage(WM_COMMAND, ID_EXPORT_QUICKTIME, 0);
        PumpWaitingMessages();
        SetStatusTextSink(bar);
        return finished;
    }
};

}  // namespace

// The words each kind of file is told with are its reader's own.
TEST(ReferencedFileText, EachKindKeepsItsReadersWords)
{
    using K = ReferencedFileKind;
    using S = ReferencedFileState;
    const struct {
        K kind;
        const char* path;
        S state;
        const char* text;
        bool box;
    } cases[] = {
        {K::Picture, "/p/a.png", S::Unreadable, "/p/a.png could not read!", true},
        {K::Picture, "", S::Missing, "File not exit!", true},
        {K::Movie, "/p/m.avi", S::Missing, "Load file /p/m.avi error!", true},
        {K::FillPicture, "/p/f.png", S::Missing, "/p/f.png could not read!", true},
        {K::MaskPicture, "/p/k.png", S::Unreadable, "/p/k.png could not read!", true},
        {K::TransitionPicture, "/p/t.png", S::Missing, "/p/t.png cound not be load!", true},
        {K::MorphPicture, "/p/d.png", S::Unreadable, "/p/d.png cound not be load!", true},
        {K::WipeMask, "/p/w.png", S::Unreadable, "/p/w.png could not read!", true},
        {K::WipeMask, "/p/w.png", S::Missing, "/p/w.png was not found.", false},
        {K::MaskTexture, "C:\\tex\\m.bmp", S::Missing, "C:\\tex\\m.bmp was not found.", false},
        {K::ToneTexture, "/p/t.png", S::Unreadable, "/p/t.png could not read!", true},
        {K::Sound, "/p/s.wav", S::Missing, "The sound file /p/s.wav was not found.", false},
        {K::Sound, "/p/s.wav", S::Unreadable, "The sound file /p/s.wav could not be read.", false},
    };
    for (const auto& c : cases) {
        const ReferencedFile file{c.kind, c.path};
        EXPECT_EQ(ReferencedFileText(file, c.state), c.text) << ReferencedFileKindName(c.kind);
        EXPECT_EQ(IsToldInABox(file, c.state), c.box) << ReferencedFileKindName(c.kind);
    }
    EXPECT_EQ(SoundLeftOutText("/p/s.wav", S::Missing), "No sound in the movie: the sound file /p/s.wav was not found.");
}

// Each file of the project's inventory in turn, present, gone or damaged, found at open or at a
// QuickTime export: told once with its kind's words (in a box where its reader has one, after
// the open or the render), nothing told of a file that reads, and the movie's sound stream there
// exactly when the sound could be read.
TEST_F(ReferencedFilesTest, EveryFileAProjectNamesIsToldOnceWhenItCannotBeRead)
{
    // The inventory of the project this test makes names every kind the program knows.
    MakeProject();
    std::set<ReferencedFileKind> named;
    for (const ReferencedFile& file : ListProjectFiles(GetScene())) named.insert(file.kind);
    for (ReferencedFileKind kind : kReferencedFileKinds)
        EXPECT_TRUE(named.count(kind)) << "no object of the test's project names a file of kind " << ReferencedFileKindName(kind);

    const std::size_t kinds = ListProjectFiles(GetScene()).size();
    for (std::size_t row = 0; row < kinds; ++row) {
        for (const ReferencedFileState state :
             {ReferencedFileState::Present, ReferencedFileState::Missing, ReferencedFileState::Unreadable}) {
            for (const FileCheckMoment moment : {FileCheckMoment::Open, FileCheckMoment::Export}) {
                const std::string project = MakeProject();
                const ReferencedFile file = ListProjectFiles(GetScene())[row];
                const bool atOpen = moment == FileCheckMoment::Open;
                SCOPED_TRACE(std::string(ReferencedFileKindName(file.kind)) + " " + StateName(state) +
                             (atOpen ? " at open" : " at export"));
                CModalScript::Reset();
                if (atOpen) Spoil(file.path, state);
                std::unique_ptr<CToldRecorder> told = std::make_unique<CToldRecorder>();
                // A movie object's own reader shows its box at once, as it always did.
                for (int i = 0; i < 3; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
                Open(project);
                std::string finished;
                const std::string out = folder.File("movie" + std::to_string(++made) + ".mov");
                if (!atOpen) {
                    ASSERT_TRUE(told->Boxes().empty()) << told->Boxes().front();
                    Spoil(file.path, state);
                    told.reset();  // its sinks back first
                    told = std::make_unique<CToldRecorder>();
                    for (int i = 0; i < 3; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
                    finished = ExportMovie(out);
                    ASSERT_TRUE(std::filesystem::exists(out));
                }
                // What was told about this file: an Image object keeps no path to a picture found
                // nowhere when the project is read, and its reader says so.
                const std::string name = std::filesystem::path(file.path).filename().string();
                auto aboutFile = [&](const std::string& text) {
                    return text.find(name) != std::string::npos || text == "File not exit!";
                };
                std::vector<std::string> boxes;
                for (const std::string& text : told->Boxes())
                    if (aboutFile(text)) boxes.push_back(text);
                std::set<std::string> lines;
                for (const std::string& text : told->statuses)
                    if (aboutFile(text) && text.rfind("Export ", 0) != 0) lines.insert(text);
                if (state == ReferencedFileState::Present || (file.kind == ReferencedFileKind::Sound && !atOpen)) {
                    // The sound of an export is told by its result, below.
                    EXPECT_TRUE(boxes.empty()) << boxes.front();
                    EXPECT_TRUE(lines.empty()) << *lines.begin();
                } else {
                    ReferencedFile shown = file;
                    if (atOpen && state == ReferencedFileState::Missing && file.kind == ReferencedFileKind::Picture) shown.path.clear();
                    const std::string text = ReferencedFileText(shown, state);
                    if (IsToldInABox(shown, state)) {
                        EXPECT_EQ(boxes, std::vector<std::string>{text});
                        // At an export the box waits until the movie is made.
                        if (!atOpen) {
                            const auto box = std::find(told->order.begin(), told->order.end(), text);
                            const auto done = std::find(told->order.begin(), told->order.end(), finished);
                            EXPECT_LT(done - told->order.begin(), box - told->order.begin()) << "the box came inside the export";
                        }
                    } else {
                        // A status line may come again with a later render; it is never a box.
                        EXPECT_TRUE(boxes.empty()) << boxes.front();
                        EXPECT_EQ(lines, std::set<std::string>{text});
                    }
                }
                if (atOpen) continue;
                // The movie's sound is there exactly when it could be read, and the finished
                // text says when it is not.
                const std::string streams = movietest::RunCommand("ffprobe -v error -select_streams a -show_entries stream=index "
                                                                  "-of csv=p=0 \"" + out + "\" 2>/dev/null");
                const bool soundOut = file.kind == ReferencedFileKind::Sound && state != ReferencedFileState::Present;
                EXPECT_EQ(streams.empty(), soundOut) << streams;
                EXPECT_EQ(finished, soundOut ? "Export QuickTime finished. " + SoundLeftOutText(file.path, state)
                                             : std::string("Export QuickTime finished"));
            }
        }
    }
}

// What an export of the Export menu is answered with and what it says of the project's sound.
struct ExportRow {
    const char* name;
    const char* extension;
    std::function<void(const std::string& out)> answer;
    // Where the result of an export that left the sound out says so: its finished status text,
    // a box, or nowhere (the export carries no sound).
    enum class Sound { None, StatusText, Box, Package } sound = Sound::None;
    const char* finished = nullptr;  // the status text the export ends with, before what it left out
};

// Every export of the program's Export menu, with every file of the project present, gone or
// damaged after the project was opened: each file is told once with its kind's words, a box only
// once the export's file is written, and the sound that had to be left out is named in the
// export's result, while a sound that could be read is in the movie or the package.
TEST_F(ReferencedFilesTest, EveryExportOfTheMenuAccountsForEveryFileBeforeItRenders)
{
    using Sound = ExportRow::Sound;
    auto answerFile = [](std::function<void(CWnd*)> act = {}) {
        return [act](const std::string& out) {
            ModalAnswer answer;
            answer.result = IDOK;
            answer.files = {out};
            answer.act = act;
            CModalScript::Push(ModalKind::FileDialog, answer);
        };
    };
    const std::map<UINT, ExportRow> rows = {
        {ID_EXPORT_GIF, {"GIF", ".gif", answerFile(), Sound::None, "Export GIF finished"}},
        {ID_EXPORT_SWF,
         {"SWF", ".swf", answerFile([](CWnd* page) { page->CheckDlgButton(950, 1); }), Sound::StatusText, "Export SWF finished"}},
        {ID_EXPORT_QUICKTIME, {"QuickTime", ".mov", answerFile(), Sound::StatusText, "Export QuickTime finished"}},
        {ID_EXPORT_FLC, {"FLC", ".flc", answerFile(), Sound::None, "Export FLC finished"}},
        {kExportPackageCommand,
         {"package", ".exe",
          [](const std::string& out) {
              ModalAnswer answer;
              answer.result = IDOK;
              answer.act = [out](CWnd* d) { d->SetDlgItemText(758, out); };
              CModalScript::Push(ModalKind::Dialog, answer);
          },
          Sound::Package, "Export Animation Package finished"}},
        {ID_EXPORT_VIDEO_OR_FRAMES,
         {"AVI", ".avi",
          [](const std::string& out) {
              ModalAnswer render;
              render.result = IDCANCEL;
              render.act = [out](CWnd* w) {
                  auto* d = dynamic_cast<CVideoRenderDlg*>(w);
                  ASSERT_NE(d, nullptr);
                  d->m_path = out;
                  d->m_format = CVideoRenderDlg::kAvi;
                  d->UpdateData(FALSE);
                  d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
              };
              CModalScript::Push(ModalKind::Dialog, render);
              CModalScript::Push(ModalKind::Dialog, IDOK);  // the compressor's chooser
          },
          Sound::Box}},
        {ID_EXPORT_CURRENT_FRAME, {"current frame", ".png", answerFile(), Sound::None}},
    };

    // The exports are the program's own: the entries of the Export menu.
    std::vector<UINT> exports;
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    CMenu* file = bar->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < file->GetMenuItemCount(); ++i)
        if (CMenu* sub = file->GetSubMenu(i); sub && file->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION).find("Export") != std::string::npos)
            for (int k = 0; k < sub->GetMenuItemCount(); ++k) exports.push_back(sub->GetMenuItemID(k));
    ASSERT_FALSE(exports.empty()) << "no Export menu";

    for (const UINT id : exports) {
        const auto found = rows.find(id);
        ASSERT_NE(found, rows.end()) << "the Export menu's command " << id << " has no row here";
        const ExportRow& row = found->second;
        for (const ReferencedFileState state :
             {ReferencedFileState::Present, ReferencedFileState::Missing, ReferencedFileState::Unreadable}) {
            SCOPED_TRACE(std::string(row.name) + " with every file " + StateName(state));
            const std::string project = MakeProject();
            CModalScript::Reset();
            Open(project);
            ASSERT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty()) << CModalScript::Records(ModalKind::MessageBox).front().text;
            const ReferencedFiles files = ListProjectFiles(GetScene());
            for (const ReferencedFile& named : files) Spoil(named.path, state);
            const std::string out = folder.File("export" + std::to_string(++made) + row.extension);

            // A box about a file comes only once the export's file is written.
            std::vector<std::string> early;
            CToldRecorder told;
            const FileErrorBoxSink recorder = SetFileErrorBoxSink({});
            SetFileErrorBoxSink([&](const std::string& text) {
                if (!std::filesystem::exists(out)) early.push_back(text);
                if (recorder) recorder(text);
            });
            for (int i = 0; i < 20; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
            row.answer(out);
            frame->SendMessage(WM_COMMAND, id, 0);
            PumpWaitingMessages();
            SetFileErrorBoxSink(recorder);
            ASSERT_TRUE(std::filesystem::exists(out));
            EXPECT_TRUE(early.empty()) << "a box came inside the export: " << early.front();

            std::string sound;
            for (const ReferencedFile& named : files) {
                const std::string name = std::filesystem::path(named.path).filename().string();
                std::vector<std::string> boxes;
                for (const std::string& text : told.Boxes())
                    if (text.find(name) != std::string::npos) boxes.push_back(text);
                std::set<std::string> lines;
                for (const std::string& text : told.statuses)
                    if (text.find(name) != std::string::npos && text.rfind("Export ", 0) != 0) lines.insert(text);
                SCOPED_TRACE(ReferencedFileKindName(named.kind));
                if (named.kind == ReferencedFileKind::Sound) {
                    sound = named.path;
                    // Told by the export's result; the SWF's sound encoder keeps its own box
                    // for a file it cannot open, and the AVI render tells what it left out in one.
                    std::vector<std::string> expected;
                    if (state != ReferencedFileState::Present && row.sound == Sound::Box)
                        expected.push_back(SoundLeftOutText(named.path, state));
                    if (state == ReferencedFileState::Unreadable && id == ID_EXPORT_SWF)
                        expected.push_back("Open File " + named.path + " Error");
                    EXPECT_EQ(boxes, expected);
                    EXPECT_TRUE(lines.empty()) << *lines.begin();
                    continue;
                }
                if (state == ReferencedFileState::Present) {
                    EXPECT_TRUE(boxes.empty()) << boxes.front();
                    EXPECT_TRUE(lines.empty()) << *lines.begin();
                    continue;
                }
                const std::string text = ReferencedFileText(named, state);
                if (IsToldInABox(named, state)) {
                    EXPECT_EQ(boxes, std::vector<std::string>{text});
                } else {
                    EXPECT_TRUE(boxes.empty()) << boxes.front();
                    EXPECT_EQ(lines, std::set<std::string>{text});
                }
            }
            ASSERT_FALSE(sound.empty());

            // The result, and the sound where the export carries one.
            const std::string leftOut =
                state == ReferencedFileState::Present
                    ? std::string()
                    : ". " + SoundLeftOutText(sound, state, row.sound == Sound::Package ? "package" : "movie");
            if (row.finished) {
                const std::string finished =
                    row.finished + (row.sound == Sound::StatusText || row.sound == Sound::Package ? leftOut : std::string());
                EXPECT_NE(std::find(told.statuses.begin(), told.statuses.end(), finished), told.statuses.end())
                    << finished << " not told; last: " << (told.statuses.empty() ? "" : told.statuses.back());
            }
            if (row.sound == Sound::Package) {
                CResourceTable table;
                ASSERT_EQ(table.ReadFromFile(out), CResourceTable::ReadResult::ok);
                EXPECT_EQ(table.Find("WAVE", "IDR_WAVE") != nullptr, state == ReferencedFileState::Present);
            } else if (row.sound != Sound::None) {
                const std::string streams = movietest::RunCommand("ffprobe -v error -select_streams a -show_entries stream=index "
                                                                  "-of csv=p=0 \"" + out + "\" 2>/dev/null");
                EXPECT_EQ(streams.empty(), state != ReferencedFileState::Present) << streams;
            }
        }
    }
}

// The pictures an opened project shows, an Image object's and every image fill's (the fill of an
// object that the first frame does not show among them), are watched from the open on, so that a
// picture rewritten before anything drew it still reaches the objects that show it.
TEST_F(ReferencedFilesTest, AnOpenedProjectsPicturesAndFillPicturesAreWatched)
{
    EmptyTheStartingProject(kW, kH);
    CScene& scene = GetScene();
    scene.GetFrameList()->SetFrameCount(3, 0, 0);
    scene.SetFrameRange(0, 3);
    const std::string picture = Copy(ReferencedContent::Picture), fill = Copy(ReferencedContent::Picture);
    ASSERT_NE(CreateImageObjectFromFile(picture, 0, 3, RECT{}), nullptr);
    auto later = std::make_unique<CCurver>(Box());
    later->GetDecorations().background.SetImageFile(fill);
    later->SetFrameRange(2, 3);
    scene.AddObject(std::move(later));
    const std::string project = folder.File("watched.anb");
    ASSERT_TRUE(scene.SaveFile(project));
    MarkProjectClean();
    ResetFileWatchForTests();
    EnableFileWatch();
    Open(project);
    for (const std::string& path : {picture, fill}) EXPECT_TRUE(IsFileWatched(path)) << path;
}

// A project whose Color Wipe mask cannot be read tells it once when it opens. File > New then
// draws the project that goes while the new project's setup is asked (its window repaints under
// the dialog), and neither that nor the new, empty project brings the box again; a failed open
// keeps the project and what was told about it.
TEST_F(ReferencedFilesTest, ADiscardedProjectsBoxIsNotShownAgain)
{
    EmptyTheStartingProject(kW, kH);
    CScene& scene = GetScene();
    auto wiped = std::make_unique<CCurver>(Box());
    auto wipe = std::make_unique<CColorWipeEffect>();
    const std::string mask = Copy(ReferencedContent::Picture);
    wipe->mask = mask;
    wiped->SetImageEffect(std::move(wipe));
    scene.AddObject(std::move(wiped));
    const std::string project = folder.File("wiped.anb");
    ASSERT_TRUE(scene.SaveFile(project));
    MarkProjectClean();
    Spoil(mask, ReferencedFileState::Unreadable);

    const auto aboutMask = [&](const CToldRecorder& told) {
        int n = 0;
        for (const std::string& text : told.Boxes()) n += text.find(mask) != std::string::npos;
        return n;
    };
    const auto redraw = [] {
        if (CWnd* canvas = GetCanvasWnd()) canvas->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpWaitingMessages();
    };
    {
        CToldRecorder told;
        for (int i = 0; i < 3; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
        Open(project);
        redraw();
        EXPECT_EQ(aboutMask(told), 1);
    }
    {
        // A project that cannot be opened leaves this one, and nothing about it is told again.
        CModalScript::Reset();
        CToldRecorder told;
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        EXPECT_FALSE(OpenReplacingProject(ReplacingRoad::Open, folder.File("gone.anb")));
        redraw();
        EXPECT_EQ(aboutMask(told), 0);
        EXPECT_EQ(scene.GetObjectCount(), 1);
    }
    CModalScript::Reset();
    CToldRecorder told;
    ModalAnswer setup;
    setup.result = IDOK;
    setup.act = [&](CWnd*) { redraw(); };
    CModalScript::Push(ModalKind::Dialog, setup);
    for (int i = 0; i < 3; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    redraw();
    EXPECT_TRUE(ListProjectFiles(scene).empty());
    EXPECT_EQ(aboutMask(told), 0) << "the box of the project that went came again";
}
