// The GIF information dialog and the export progress dialog, driven headless; the optimisation
// and GIF information dialogs once more on a real X server for their screenshots.

#include "gif/RenderProgressDlg.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/GlobalInfoDlg.h"
#include "platform/Button.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

class GifDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyScene();
        CModalScript::Reset();
        RegisterCustomControls(nullptr);
    }
    void TearDown() override
    {
        CModalScript::Reset();
        DestroyScene();
    }
    CTestFolder m_folder;
};

CEditCtrl* LoopField(CWnd* dialog) { return dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CGlobalInfoDlg::IDC_LOOP)); }

}  // namespace

TEST_F(GifDialogsTest, ANewProjectLoopsForeverWithTheCountFieldDisabled)
{
    CFrameList list(GetScene());
    bool checked = false, enabled = true;
    std::string shown;
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&](CWnd* dialog) {
        checked = dialog->IsDlgButtonChecked(CGlobalInfoDlg::IDC_INFINITE) != 0;
        enabled = LoopField(dialog)->IsWindowEnabled() != 0;
        shown = LoopField(dialog)->m_edit.GetWindowText();
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    CGlobalInfoDlg dialog(nullptr, &list);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(shown, "0");
    EXPECT_EQ(list.loopCount, 1);
}

TEST_F(GifDialogsTest, LoopCountsAndCommentReachTheFrameList)
{
    const std::string longComment(300, 'c');
    struct Case { int plays; int stored; int result; } cases[] = {{3, 4, IDOK}, {1, 2, IDOK}, {5, 1, IDCANCEL}};
    for (const Case& c : cases) {
        CFrameList list(GetScene());
        ModalAnswer answer;
        answer.result = c.result;
        answer.act = [&](CWnd* dialog) {
            dialog->CheckDlgButton(CGlobalInfoDlg::IDC_INFINITE, BST_UNCHECKED);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CGlobalInfoDlg::IDC_INFINITE, BN_CLICKED), 0);
            EXPECT_TRUE(LoopField(dialog)->IsWindowEnabled());
            LoopField(dialog)->SetValue(c.plays);
            dialog->SetDlgItemText(CGlobalInfoDlg::IDC_COMMENT, longComment);
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        CGlobalInfoDlg dialog(nullptr, &list);
        dialog.DoModal();
        EXPECT_EQ(list.loopCount, c.stored) << c.plays;
        EXPECT_EQ(list.comment, c.result == IDOK ? longComment : std::string()) << c.plays;
    }
}

namespace {

struct Work {
    int cancelsSeen = 0;
    bool openWhileWorking = true;
    std::string captionAt1000, captionAt5;
};

void PressCancelThrice(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    auto* work = static_cast<Work*>(context);
    for (int i = 0; i < 3; ++i) {
        dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PumpPendingMessages();
        work->cancelsSeen += *cancel;
        work->openWhileWorking = work->openWhileWorking && IsWindow(dialog->GetSafeHwnd());
    }
    dialog->PostMessage(kRenderProgressMessage, 0, 1000);
    PumpPendingMessages();
    work->captionAt1000 = dialog->GetWindowText();
    dialog->PostMessage(kRenderProgressMessage, 0, 5);
    PumpPendingMessages();
    work->captionAt5 = dialog->GetWindowText();
}

void NeverPumps(void* context, CRenderProgressDlg*, std::int32_t*)
{
    ++static_cast<Work*>(context)->cancelsSeen;
}

}  // namespace

TEST_F(GifDialogsTest, TheProgressDialogStaysUntilTheWorkReturns)
{
    Work work;
    CRenderProgressDlg dialog;
    dialog.m_context = &work;
    dialog.m_proc = &PressCancelThrice;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_cancel, 1);
    EXPECT_EQ(work.cancelsSeen, 3);
    EXPECT_TRUE(work.openWhileWorking);
    EXPECT_EQ(work.captionAt1000, "Render Process (100%)");
    EXPECT_EQ(work.captionAt5, "Render Process (0%)");
}

// Outside any handler the queue hands a quit to whoever takes it: the work's pump leaves it for
// the program's own loop (inside a handler the old pump took the same quit again and again).
TEST_F(GifDialogsTest, TheWorksPumpLeavesAQuitForTheProgramsLoop)
{
    ResetMessageQueue();
    PostQuitMessage(7);
    PumpPendingMessages();
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(GifDialogsTest, AWorkFunctionThatNeverPumpsClosesTheDialogAtOnce)
{
    Work work;
    CRenderProgressDlg dialog;
    dialog.m_context = &work;
    dialog.m_proc = &NeverPumps;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(work.cancelsSeen, 1);
    EXPECT_EQ(dialog.m_cancel, 0);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

namespace {

// Distinct colours inside a screen rectangle of the screenshot: a drawn dialog has its frame,
// text, controls and, for the progress bar, the filled part; a blank or black grab has one.
int ColoursIn(const QImage& shot, const std::string& rect)
{
    std::istringstream in(rect);
    int l = 0, t = 0, r = 0, b = 0;
    in >> l >> t >> r >> b;
    std::set<QRgb> colours;
    for (int y = std::max(t, 0); y < std::min(b, shot.height()); ++y)
        for (int x = std::max(l, 0); x < std::min(r, shot.width()); ++x) colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

void Keep(const CTestFolder& folder, const std::string& name)
{
    const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT");
    if (!keep) return;
    // The kept file's name gains the dialog's: shot.png gives shot-optimize.png.
    std::filesystem::path target(keep);
    target.replace_filename(target.stem().string() + "-" + name);
    std::filesystem::copy_file(folder.File(name), target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST(GifDialogsOnXvfb, TheOptimisationHalfWayAndTheGlobalInformationAreShown)
{
    using namespace child_process;
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb shows the dialogs; it is missing";
    CTestFolder folder;
    XvfbServer server;
    if (!server.Start(260, "1024x768x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({GIF_DIALOGS_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 240000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the demo failed";

    std::map<std::string, std::string> log;
    std::ifstream in(folder.File("log.txt"));
    for (std::string key; in >> key;) std::getline(in >> std::ws, log[key]);
    // Caught after the 9th of 20 frames: 8 of 20 is 40 %; the run then ends with OK.
    EXPECT_EQ(log["optimize_caption"], "GIF Optimize Process (40%)");
    EXPECT_EQ(log["optimize_progress"], "8 20");
    EXPECT_EQ(log["optimize_result"], "1");
    EXPECT_EQ(log["optimize_stale"], "0");
    // Three plays are stored as 4 and shown as 3 in the enabled field; OK keeps them.
    EXPECT_EQ(log["info_shown"], "0 3");
    EXPECT_EQ(log["info_comment"], "A ball crossing under a turning star");
    EXPECT_EQ(log["info_result"], std::to_string(IDOK));
    // The dialog and its buttons take input while the window behind it does not.
    EXPECT_EQ(log["info_enabled"], "1 1 0");
    EXPECT_EQ(log["info_stored"], "4 A ball crossing under a turning star");

    for (const auto& [name, rect] : {std::pair<std::string, std::string>{"optimize.png", log["optimize_rect"]},
                                     {"global-info.png", log["info_rect"]}}) {
        SCOPED_TRACE(name);
        const QImage shot(QString::fromStdString(folder.File(name)));
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(ColoursIn(shot, rect), 4) << "the dialog was not drawn";
        Keep(folder, name);
    }
}
