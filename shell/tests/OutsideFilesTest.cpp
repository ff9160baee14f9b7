// Every kind of outside file the program reads (its own list of readers), each missing, empty,
// cut short, of another kind under the kind's ending, or a folder in its place, through every
// road of the running program that reads it: the reader's words with the file's path and the
// reason, the project as it was (its bytes, its name and its history), and nothing on stderr. A
// GIF or a movie cut short is shown as far as it could be read, and the user is told where it
// ends.

#include "geometry/FileMessage.h"
#include "geometry/OutsideFiles.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "media/ImageFile.h"
#include "media/tests/GifFixtures.h"
#include "media/tests/MovieTestUtil.h"
#include "model/Comandmanger.h"
#include "model/FavoriteStyleFile.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/ColorTextureDlg.h"
#include "panels/FavoriteFills.h"
#include "panels/FavoriteStylePage.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/ButtonWizardDlg.h"
#include "shell/MainFrm.h"
#include "shell/ProjectReplacement.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "tools/TextPage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

enum class Spoilt { Missing, Empty, CutShort, OtherKind, Folder };

const char* SpoiltName(Spoilt s)
{
    switch (s) {
    case Spoilt::Missing: return "missing";
    case Spoilt::Empty: return "empty";
    case Spoilt::CutShort: return "cut short";
    case Spoilt::OtherKind: return "of another kind";
    case Spoilt::Folder: return "a folder";
    }
    return "";
}

std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What the process writes to stderr while it lives, read back at the end.
class CStderrCapture {
public:
    explicit CStderrCapture(const std::string& file) : m_file(file)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    std::string Finish()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        std::string text;
        std::istringstream lines(std::string(reinterpret_cast<const char*>(ReadAll(m_file).data()), ReadAll(m_file).size()));
        for (std::string line; std::getline(lines, line);) {
            // The headless test platform's own word on every window shown; no part of the program.
            if (line == "This plugin does not support propagateSizeHints()") continue;
            text += line + "\n";
        }
        return text;
    }
    ~CStderrCapture()
    {
        if (m_saved >= 0) Finish();
    }

private:
    std::string m_file;
    int m_saved = -1;
};

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
    return texts;
}

// A road of the program that reads a file the user chose.
struct Road {
    const char* name;
    OutsideFileKind kind;
    UINT command;        // the command the user chooses; its file dialog (if it has one) is answered with the file
    bool dialogAfter;    // the command's own dialog comes after the file is chosen (answered with Cancel)
};

// The roads of the main window that read each kind. The kinds come from the program's list.
const Road kRoads[] = {
    {"File > Open", OutsideFileKind::Project, ID_FILE_OPEN, false},
    // The file is the first entry of the recent list; no file dialog comes.
    {"File > Recent File", OutsideFileKind::Project, ID_FILE_MRU_FILE1, false},
    {"File > Open", OutsideFileKind::Gif, ID_FILE_OPEN, false},
    {"Import > GIF Animation", OutsideFileKind::Gif, ID_IMPORT_GIF, false},
    {"File > Open", OutsideFileKind::Picture, ID_FILE_OPEN, false},
    {"Import > Load Image File", OutsideFileKind::Picture, ID_LOAD_IMAGE_FILE, false},
    {"Import > Insert Image File", OutsideFileKind::Picture, ID_INSERT_IMAGE_FILE, false},
    {"File > Open", OutsideFileKind::Movie, ID_FILE_OPEN, false},
    {"Import > Load Movie", OutsideFileKind::Movie, ID_LOAD_MOVIE, false},
    {"Import > Insert Movie", OutsideFileKind::Movie, ID_INSERT_MOVIE, false},
    // Its frames are read at Extract (the dialog's own test cuts a movie short there): a cut
    // file opens without a word.
    {"Capture > Grab Video Frames", OutsideFileKind::Movie, ID_GRAB_VIDEO_FRAMES, true},
};
// The Image page's file choice reads pictures too; the tools' tests spoil its file the same ways.

// The kinds read on roads of their own windows, spoilt the same five ways in those windows' tests:
// brush sets by the brush library's import, palettes by the palette window's Load, masks and
// textures (and fill pictures) by a swatch's picture choice; a project's sound is named on the
// Audio page, which reads it only when it plays or exports. Here their reason is judged as the
// program gives it.
const std::set<OutsideFileKind> kReadInTheirOwnWindows = {OutsideFileKind::Sound, OutsideFileKind::Brush, OutsideFileKind::Palette,
                                                          OutsideFileKind::Mask, OutsideFileKind::Texture};

struct OutsideFilesTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;
    std::map<OutsideFileKind, std::string> good;
    int made = 0;

    void SetUp() override
    {
        ASSERT_TRUE(StartProgramOnShippedFiles(folder, app, frame));
        std::vector<DWORD> pixels(40 * 30);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
        good[OutsideFileKind::Picture] = folder.File("good.png");
        ASSERT_TRUE(CImageFile().Save(good[OutsideFileKind::Picture], 0, 0, 40, 30, pixels.data()));
        good[OutsideFileKind::Gif] = NumberedGif(folder, 3, 40, 30);
        good[OutsideFileKind::Movie] = movietest::MakeTestMovie(folder.Path(), "good.avi", 30, 64, 48, 25);
        ASSERT_TRUE(fs::exists(good[OutsideFileKind::Movie]));
        // The project the user has open: two frames, a painter on each, saved and named.
        EmptyTheStartingProject(40, 30);
        CScene& scene = GetScene();
        scene.GetFrameList()->SetFrameCount(2, 0, 0);
        const std::string project = good[OutsideFileKind::Project] = folder.File("good.anb");
        ASSERT_TRUE(scene.SaveFile(project));
        MarkProjectClean();
        ASSERT_TRUE(OpenReplacingProject(ReplacingRoad::Open, project));
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        CModalScript::Reset();
        StopProgram(app);
    }

    // A file of the kind spoilt so, under a name no earlier row used.
    std::string Spoil(OutsideFileKind kind, Spoilt how)
    {
        const std::string ending = OutsideFileReaderOf(kind).ending;
        const std::string path = folder.File("row" + std::to_string(++made) + ending);
        const std::vector<BYTE> whole = good.count(kind) ? ReadAll(good[kind]) : std::vector<BYTE>(64, 0x5A);
        switch (how) {
        case Spoilt::Missing: break;
        case Spoilt::Empty: WriteAll(path, {}); break;
        case Spoilt::CutShort: WriteAll(path, std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))); break;
        case Spoilt::OtherKind: WriteAll(path, {'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't', '\n'}); break;
        case Spoilt::Folder: fs::create_directory(path); break;
        }
        return path;
    }
};

struct ProjectState {
    std::vector<BYTE> bytes;
    std::string name;
    int undo = 0;
    bool operator==(const ProjectState&) const = default;
};

ProjectState StateNow()
{
    ProjectState s;
    s.bytes = ProjectBytes(GetScene());
    if (CSkarvelDoc* doc = GetSkarvelDoc()) s.name = doc->GetPathName();
    s.undo = GetComandManager().GetUndoCount();
    return s;
}

}  // namespace

// Every reader of the program's list refuses a file that is not there, is a folder, or is not of
// its kind with the system's reason or its kind's words.
TEST_F(OutsideFilesTest, EveryReaderGivesTheSystemsReasonOrItsKindsWords)
{
    for (const OutsideFileReader& reader : kOutsideFileReaders) {
        for (const Spoilt how : {Spoilt::Missing, Spoilt::Empty, Spoilt::OtherKind, Spoilt::Folder}) {
            SCOPED_TRACE(std::string(reader.name) + ", " + SpoiltName(how));
            const std::string path = Spoil(reader.kind, how);
            const std::string reason = OutsideFileReadReason(reader.kind, path);
            EXPECT_EQ(reason, how == Spoilt::Missing  ? SystemReason(ENOENT)
                              : how == Spoilt::Folder ? SystemReason(EISDIR)
                                                      : std::string(reader.notOfTheKind));
        }
    }
}

// The roads of the main window, each kind they read spoilt every way.
TEST_F(OutsideFilesTest, EveryRoadNamesTheFileAndTheReasonAndKeepsTheProject)
{
    // Every kind the program reads is on a road here or read in a window of its own.
    for (const OutsideFileReader& reader : kOutsideFileReaders) {
        const bool onARoad = std::any_of(std::begin(kRoads), std::end(kRoads), [&](const Road& r) { return r.kind == reader.kind; });
        EXPECT_TRUE(onARoad || kReadInTheirOwnWindows.count(reader.kind)) << reader.name << " is read on no road of this test";
    }
    for (const Road& road : kRoads) {
        for (const Spoilt how : {Spoilt::Missing, Spoilt::Empty, Spoilt::CutShort, Spoilt::OtherKind, Spoilt::Folder}) {
            const OutsideFileReader& reader = OutsideFileReaderOf(road.kind);
            SCOPED_TRACE(std::string(road.name) + ", " + reader.name + " " + SpoiltName(how));
            const std::string path = Spoil(road.kind, how);
            // A GIF or a movie cut short is read as far as it goes (a GIF cut before its first
            // picture is refused); a movie keeps the frames it holds.
            const bool mayBeInPart = how == Spoilt::CutShort && (road.kind == OutsideFileKind::Gif || road.kind == OutsideFileKind::Movie);
            const bool mustBeInPart = how == Spoilt::CutShort && road.kind == OutsideFileKind::Movie;
            CModalScript::Reset();
            for (int i = 0; i < 4; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
            const ProjectState before = StateNow();
            std::string stderrText;
            {
                CStderrCapture capture(folder.File("stderr.txt"));
                if (road.dialogAfter) CModalScript::Push(ModalKind::Dialog, IDCANCEL);
                if (road.command == ID_FILE_MRU_FILE1) {
                    app->AddToRecentFileList(path);
                    frame->SendMessage(WM_COMMAND, road.command, 0);
                } else {
                    SendCommandWithFile(frame, road.command, path);
                }
                PumpWaitingMessages();
                stderrText = capture.Finish();
            }
            EXPECT_EQ(stderrText, "");
            const std::vector<std::string> boxes = BoxTexts();
            if (road.dialogAfter && how == Spoilt::CutShort) {
                EXPECT_TRUE(boxes.empty()) << boxes.front();
                EXPECT_TRUE(StateNow() == before) << "the project changed";
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? std::string("nothing was said") : boxes.front());
            const std::string& box = boxes.front();
            EXPECT_NE(box.find(path), std::string::npos) << box;
            const bool inPart = box.rfind("Part of " + path + " could not be read (", 0) == 0;
            EXPECT_TRUE(inPart ? mayBeInPart : !mustBeInPart) << box;
            if (!inPart) {
                // The reader's words, then the path (where the words do not name it) and the
                // reason on a line of their own.
                const std::size_t line = box.rfind('\n');
                ASSERT_NE(line, std::string::npos) << box;
                std::string reason = box.substr(line + 1);
                if (reason.rfind(path + ": ", 0) == 0) reason = reason.substr(path.size() + 2);
                EXPECT_FALSE(reason.empty()) << box;
                EXPECT_EQ(reason.find(path), std::string::npos) << "no reason after the words: " << box;
                EXPECT_TRUE(StateNow() == before) << "the project changed";
            }
            // The next row starts from the same project.
            if (!(StateNow() == before)) {
                CModalScript::Reset();
                for (int i = 0; i < 4; ++i) CModalScript::Push(ModalKind::MessageBox, IDNO);
                ASSERT_TRUE(OpenReplacingProject(ReplacingRoad::Open, good[OutsideFileKind::Project]));
                PumpWaitingMessages();
            }
        }
    }
    CModalScript::Reset();
}

// The files the program keeps for itself in its data folder, each with a folder in its place, read
// on the road the program reads it: the program goes on with the file's defaults, and the status
// bar names the file and the system's reason.
TEST_F(OutsideFilesTest, EveryFileTheProgramKeepsIsToldByItsPathWhenAFolderIsInItsPlace)
{
    const struct {
        const char* name;
        std::string path;
        std::function<void()> read;
    } kept[] = {
        {"favourite decorations", GetFavoriteStylePath(),
         [&] {
             CFavoriteStylePage page;
             page.Create(frame);
         }},
        {"material", CColorTextureDlg::MaterialPath(), [] { CColorTextureDlg material; }},
        {"favourite colours", GetDataFolder() + "Color.dat",
         [] {
             ForgetFavoriteFills();
             EXPECT_TRUE(GetFavoriteFills("Color.dat").fills.empty());
         }},
        {"text attributes", GetDataFilePath("Text_Attrib"),
         [] {
             CTextStyle style;
             EXPECT_EQ(LoadTextAttrib(style), 0);
         }},
        {"button style", CButtonStyle::FilePath(),
         [&] {
             CModalScript::Push(ModalKind::Dialog, IDCANCEL);
             frame->SendMessage(WM_COMMAND, ID_BUTTON_WIZARD, 0);
             PumpWaitingMessages();
         }},
    };
    std::vector<std::string> told;
    const StatusTextSink bar = SetStatusTextSink([&](const std::string& text) {
        told.push_back(text);
        if (bar) bar(text);
    });
    for (const auto& file : kept) {
        SCOPED_TRACE(file.name);
        std::error_code ec;
        fs::remove_all(file.path, ec);
        ASSERT_TRUE(fs::create_directories(file.path, ec)) << file.path;
        ResetFileErrorReports();
        told.clear();
        // A window that goes writes its file back, and says in a box that it could not.
        CModalScript::Reset();
        for (int i = 0; i < 2; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
        EXPECT_NO_THROW(file.read());
        const std::string reason = "(" + SystemReason(EISDIR) + ")";
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& text) {
            return text.find(file.path) != std::string::npos && text.find(reason) != std::string::npos;
        })) << (told.empty() ? std::string("nothing was said") : told.back());
        fs::remove_all(file.path, ec);
    }
    SetStatusTextSink(bar);
    CModalScript::Reset();
}
