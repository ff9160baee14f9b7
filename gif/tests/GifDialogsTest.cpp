// The GIF information dialog and the export progress dialog, driven headless.

#include "gif/GlobalInfoDlg.h"
#include "gif/RenderProgressDlg.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/Button.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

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
