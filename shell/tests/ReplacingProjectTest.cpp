// A project that replaces another, on each of the program's own roads: afterwards the window
// shows the new project exactly as a program started with it does.

#include "media/ImageFileWatcher.h"
#include "media/ImageObjectFromFile.h"
#include "model/Curver.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "model/Scene.h"
#include "model/tests/SquarePath.h"
#include "paint/SelectionArea.h"
#include "panels/AttributePanel.h"
#include "panels/EditCtrl.h"
#include "panels/GlobalInfoDlg.h"
#include "panels/FrameStrip.h"
#include "platform/Bitmap.h"
#include "platform/Clipboard.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/OleDragDrop.h"
#include "platform/TestFolder.h"
#include "shell/AnimationWizard.h"
#include "shell/AppCommands.h"
#include "shell/LoadSampleDlg.h"
#include "shell/MainFrm.h"
#include "shell/ProjectReplacement.h"
#include "shell/SceneWnd.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "tools/SkirlTool.h"
#include "tools/ToolManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string WriteTestPicture(const std::string& path, QRgb colour)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

// What the window shows of the project, one line a control or view part, so that two states
// compare line by line: every page's controls with their texts and enabled and shown states,
// the objects as the canvas's overlay draws them, the pixel selection's outline, the strip's
// cells and which files are watched.
std::vector<std::string> WindowState()
{
    std::vector<std::string> lines;
    std::function<void(CWnd*, const std::string&)> walk = [&](CWnd* w, const std::string& where) {
        for (CWnd* c : w->GetChildren()) {
            const auto* dialog = dynamic_cast<const CDialog*>(c);
            const std::string here = where + "/" + (dialog ? "T" + std::to_string(dialog->GetTemplateId()) : c->GetClassName()) +
                                     "#" + std::to_string(c->GetDlgCtrlID());
            std::ostringstream s;
            s << here << " \"" << c->GetWindowText() << "\" enabled=" << c->IsWindowEnabled() << " shown=" << c->IsWindowVisible();
            lines.push_back(s.str());
            walk(c, here);
        }
    };
    if (CAttributePanel* panel = GetAttributePanel()) walk(panel, "panel");
    CScene& scene = GetScene();
    lines.push_back("current frame " + std::to_string(scene.GetCurFrame()) + " of " + std::to_string(scene.GetFrameList()->GetCount()));
    lines.push_back(std::string("pixel selection ") + (scene.GetSelectionArea().IsEmpty() ? "none" : "outlined"));
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* o = scene.GetObjectAt(i);
        lines.push_back("object " + std::to_string(i) + " " + o->GetTypeName() + " selected=" + std::to_string(o->IsSelected()) +
                        (o == scene.GetCurrentObject() ? " current" : ""));
        if (auto* image = dynamic_cast<CImageObj*>(o))
            lines.push_back("object " + std::to_string(i) + " file watched=" + std::to_string(IsFileWatched(image->GetFileName())));
    }
    if (auto* strip = dynamic_cast<CFrameStrip*>(GetThumbnailStripWindow())) {
        const RECT area = strip->GetItemArea();
        const FrameStripLayout layout = strip->GetLayout();
        const int top = strip->GetScrollPosition();
        lines.push_back("strip scrolled to " + std::to_string(top));
        for (int i = 0; i < scene.GetFrameList()->GetCount(); ++i) {
            const RECT cell = layout.Cell(i);
            const bool shown = cell.bottom - top > area.top && cell.top - top < area.bottom;
            lines.push_back("strip cell " + std::to_string(i) + (shown ? " shown" : " out of sight"));
        }
    }
    return lines;
}

// The lines of one state that the other lacks, for a failure a person can read.
std::string Difference(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    const std::multiset<std::string> e(expected.begin(), expected.end()), a(actual.begin(), actual.end());
    std::ostringstream s;
    for (const std::string& line : e)
        if (a.count(line) < e.count(line)) s << "  at a start: " << line << "\n";
    for (const std::string& line : a)
        if (e.count(line) < a.count(line)) s << "  after the road: " << line << "\n";
    return s.str();
}

struct ReplacingProjectTest : ::testing::TestWithParam<ReplacingRoad> {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    std::string picture;
    std::string project;

    void SetUp() override
    {
        ResetProgramState();
        ResetFileWatchForTests();
        CAnimationWizardState::Get() = CAnimationWizardState();
        picture = WriteTestPicture(folder.File("picture.png"), qRgb(0, 0, 255));
        project = MakeProject();
    }
    void TearDown() override
    {
        StopProgram(app);
        ResetFileWatchForTests();
    }
    void Start(const std::vector<std::string>& arguments = {})
    {
        // Each run of the program watches its files afresh, as a new process would.
        ResetFileWatchForTests();
        ASSERT_TRUE(StartProgram(app, ExitStartDialog(), arguments));
        PumpWaitingMessages();
        CModalScript::Reset();
    }
    void Stop()
    {
        StopProgram(app);
        ResetFileWatchForTests();
    }
    CWnd* Frame() const { return app->m_pMainWnd; }

    // A project of three frames, saved while its third was current, with an Image object of the
    // picture over every frame above the starting painter.
    std::string MakeProject()
    {
        Start();
        CScene& scene = GetScene();
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        CreateImageObjectFromFile(picture, 0, 3, RECT{});
        scene.SetCurrentFrame(2, 1);
        PumpWaitingMessages();
        const std::string path = folder.File("three.anb");
        EXPECT_TRUE(scene.SaveFile(path));
        Stop();
        return path;
    }

    // What the project that goes leaves to mislead: its pixels selected whole (their outline
    // drawn) and its painter selected with its numbers on the pages.
    void LeaveTracesOfTheOldProject()
    {
        CScene& scene = GetScene();
        if (CGraphObj* painter = scene.GetObjectCount() > 0 ? scene.GetObjectAt(0) : nullptr) {
            scene.SelectNone();
            painter->SetSelected(1);
            scene.UpdateAllViews(nullptr, ChangeKind::Selection);
        }
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
        PumpWaitingMessages();
        ASSERT_FALSE(scene.GetSelectionArea().IsEmpty()) << "Select All outlined nothing";
        // No save question on the way.
        scene.SetModifiedFlag(FALSE);
        GetSkarvelDoc()->SetModifiedFlag(FALSE);
    }

    // The file roads open the path given (the three-frame project unless told); the sample list
    // lists projects only, and a picture dropped on the canvas joins the project open: those two
    // take the three-frame project.
    void Take(ReplacingRoad road, std::string path = {})
    {
        if (path.empty() || road == ReplacingRoad::LoadSample || road == ReplacingRoad::Drop) path = project;
        switch (road) {
        case ReplacingRoad::New:
            CModalScript::Push(ModalKind::Dialog, IDOK);
            Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
            break;
        case ReplacingRoad::Open: SendCommandWithFile(Frame(), ID_FILE_OPEN, path); break;
        case ReplacingRoad::RecentFile:
            app->AddToRecentFileList(path.c_str());
            Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
            break;
        case ReplacingRoad::LoadSample: {
            std::filesystem::create_directories(SampleFolder());
            std::filesystem::copy_file(project, SampleFolder() + "/three.anb", std::filesystem::copy_options::overwrite_existing);
            ModalAnswer answer;
            answer.result = IDOK;
            answer.act = [](CWnd* dialog) {
                auto* list = dynamic_cast<CListBox*>(dialog->GetDlgItem(IDC_SAMPLE_LIST));
                ASSERT_NE(list, nullptr);
                for (int i = 0; i < list->GetCount(); ++i)
                    if (list->GetText(i) == "three.anb") list->SetCurSel(i);
            };
            CModalScript::Push(ModalKind::Dialog, answer);
            Frame()->SendMessage(WM_COMMAND, ID_LOAD_SAMPLE);
            break;
        }
        case ReplacingRoad::AnimationWizard: {
            CWizardFileItem item;
            item.path = picture;
            CAnimationWizardState::Get().files = {item};
            for (int page : {static_cast<int>(CWizardSizePage::kNext), static_cast<int>(CWizardFilesPage::kNext), static_cast<int>(CWizardRatePage::kNext), static_cast<int>(CWizardDonePage::kFinish)})
                CModalScript::Push(ModalKind::Dialog, page);
            Frame()->SendMessage(WM_COMMAND, ID_ANIMATION_WIZARD);
            break;
        }
        case ReplacingRoad::ButtonWizard:
            CModalScript::Push(ModalKind::Dialog, IDOK);
            Frame()->SendMessage(WM_COMMAND, ID_BUTTON_WIZARD);
            break;
        case ReplacingRoad::CommandLine:
            Stop();
            Start({path});
            break;
        case ReplacingRoad::Drop:
            app->GetCanvas()->PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(AfxCreateDrop({path}, POINT{})));
            break;
        case ReplacingRoad::NewFromClipboard: {
            std::vector<DWORD> pixels(60 * 40, 0xFF336699u);
            CBitmap bitmap;
            ASSERT_TRUE(bitmap.CreateBitmap(60, 40, 1, 32, pixels.data()));
            ASSERT_TRUE(SetClipboardBitmap(bitmap));
            Frame()->SendMessage(WM_COMMAND, ID_NEW_FROM_CLIPBOARD);
            break;
        }
        }
        PumpWaitingMessages();
    }
};

// After each road the window equals that of a program started with the project the road left
// (saved and named on the command line), and what must hold at a start holds: the current
// frame's cell is in sight, every picture's file is watched, no pixel outline is left over.
TEST_P(ReplacingProjectTest, LeavesTheWindowAsAStartWithTheSameProject)
{
    const ReplacingRoad road = GetParam();
    Start();
    LeaveTracesOfTheOldProject();
    Take(road);
    ASSERT_EQ(LastReplacingRoad(), road) << "the road did not end as every road ends";
    const std::vector<std::string> after = WindowState();
    CScene& scene = GetScene();
    const int current = scene.GetCurFrame();
    EXPECT_NE(std::find(after.begin(), after.end(), "strip cell " + std::to_string(current) + " shown"), after.end())
        << "the current frame's cell is out of sight";
    for (const std::string& line : after) EXPECT_EQ(line.find("watched=0"), std::string::npos) << line;
    EXPECT_NE(std::find(after.begin(), after.end(), "pixel selection none"), after.end());

    const std::string left = folder.File("left.anb");
    ASSERT_TRUE(scene.SaveFile(left));
    Stop();
    Start({left});
    const std::vector<std::string> fresh = WindowState();
    EXPECT_TRUE(after == fresh) << Difference(fresh, after);
}

// The project a road starts, beyond the window: Global info as its dialog shows it, the frame
// list's own settings, every frame's info and the project settings, one line each.
std::vector<std::string> ProjectState(CWnd* frame)
{
    std::vector<std::string> lines;
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&lines](CWnd* dialog) {
        CWnd* loop = dialog->GetDlgItem(CGlobalInfoDlg::IDC_LOOP);
        std::string loopText;
        if (auto* field = dynamic_cast<CEditCtrl*>(loop)) loopText = field->m_edit.GetWindowText();
        lines.push_back("Global info: Infinite loop " + std::to_string(dialog->IsDlgButtonChecked(CGlobalInfoDlg::IDC_INFINITE)) +
                        ", Loop Count \"" + loopText + "\" enabled=" + std::to_string(loop && loop->IsWindowEnabled()) +
                        ", Comment \"" + dialog->GetDlgItem(CGlobalInfoDlg::IDC_COMMENT)->GetWindowText() + "\"");
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    frame->SendMessage(WM_COMMAND, ID_EDIT_GLOBAL_INFO);
    PumpWaitingMessages();
    const CFrameList& list = *GetScene().GetFrameList();
    lines.push_back("loop setting " + std::to_string(list.loopCount) + ", comment \"" + list.comment + "\", palette mode " +
                    std::to_string(list.paletteMode) + ", style " + std::to_string(list.paletteStyle));
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFrameInfo& info = list.GetAt(i)->GetInfo();
        std::ostringstream s;
        s << "frame " << i << " delay " << info.delay << " disposal " << info.disposal << " transparent " << info.transparent
          << " colours " << info.colorCount << " rect " << info.rect.left << "," << info.rect.top << "," << info.rect.right
          << "," << info.rect.bottom;
        lines.push_back(s.str());
    }
    const CProjectSet& set = GetScene().GetProjectSet();
    std::ostringstream s;
    s << "project canvas " << set.canvasWidth << "x" << set.canvasHeight << " output " << set.outputWidth << "x"
      << set.outputHeight << " background " << std::hex << set.fillColor << std::dec << " quality " << set.quality
      << " anti-alias " << set.antiAlias << " dither " << set.ditherDegree << " interlace " << set.interlaceGif;
    lines.push_back(s.str());
    return lines;
}

// Each road starts the same project after another project as after a fresh start: the loop
// count, the comment, the background and the numbers the pages showed of the last project are
// its own. The last project plays five times, has a light-blue background and a tapered
// rectangle selected on the skirl tool's page, and was given a comment; the file roads open a
// picture, which starts a new project too.
TEST_P(ReplacingProjectTest, StartsTheSameAfterAnotherProjectAsAfterAFreshStart)
{
    const ReplacingRoad road = GetParam();
    const std::string last = folder.File("last.anb");
    {
        Start();
        CScene& scene = GetScene();
        scene.GetFrameList()->loopCount = 6;
        scene.GetProjectSet().fillColor = 0xFFA8D8F0u;
        auto rectangle = std::make_unique<CCurver>(RectanglePath(20, 20, 140, 90), 4);
        rectangle->taperPoint = CFPoint(10.0f, 0.0f);
        scene.AddObject(std::move(rectangle));
        ASSERT_TRUE(scene.SaveFile(last));
        // The user's own background, which the program keeps for its next start, stays as it was:
        // the light blue is the file's.
        scene.GetProjectSet().fillColor = CProjectSet().fillColor;
        Stop();
    }
    auto onTheSkirlPage = [] {
        CToolManager& tools = GetScene().GetToolManager();
        tools.SelectTool(tools.IndexOfTool(CSkirlTool::kId));
        PumpWaitingMessages();
    };
    auto everything = [this] {
        std::vector<std::string> lines = WindowState();
        for (std::string& line : ProjectState(Frame())) lines.push_back(std::move(line));
        return lines;
    };

    Start();
    onTheSkirlPage();
    Take(road, picture);
    const std::vector<std::string> fresh = everything();
    Stop();

    Start();
    ASSERT_NE(app->OpenDocumentFile(last.c_str()), nullptr);
    PumpWaitingMessages();
    CScene& scene = GetScene();
    scene.SelectNone();
    scene.GetObjectAt(scene.GetObjectCount() - 1)->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::Selection);
    onTheSkirlPage();
    ASSERT_EQ(GetScene().GetFrameList()->loopCount, 6);
    // The comment is not a project file's: typed in Global info, it stands for this session.
    GetScene().GetFrameList()->comment = "the last project's own words";
    ASSERT_EQ(GetScene().GetProjectSet().fillColor, 0xFFA8D8F0u);
    Take(road, picture);
    const std::vector<std::string> after = everything();
    EXPECT_TRUE(after == fresh) << Difference(fresh, after);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ReplacingProjectTest, ::testing::ValuesIn(kReplacingRoads),
                         [](const ::testing::TestParamInfo<ReplacingRoad>& info) { return ReplacingRoadName(info.param); });

} // namespace
