// A text or number field keeps Ctrl+Z only while it has typing of its own to take back, and
// Ctrl+Y only while it has undone typing to give back; past that, the keys are the project's
// Undo and Redo. Escape gives a number field its committed value back, and an emptied number
// field commits nothing. Keys go in as the keyboard sends them, through Qt's window system, and
// the program reads them with its own loop.

#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/AudioDlg.h"
#include "panels/EditCtrl.h"
#include "panels/FrameBar.h"
#include "platform/TestFolder.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "shell/tests/ProgramWindowTest.h"
#include "shell/tests/TypedKeys.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

struct FieldKeysTest : ProgramWindowTest {
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
        ASSERT_GT(GetScene().GetFrameList()->GetCount(), 0);
    }

    // The frame bar's delay field: a number field.
    CWnd* DelayField()
    {
        auto* field = GetFrameBar() ? dynamic_cast<CEditCtrl*>(GetFrameBar()->GetDlgItem(IDC_FRAME_DELAY)) : nullptr;
        return field ? &field->m_edit : nullptr;
    }
    // The audio page's file field: a text field.
    CWnd* AudioFileField()
    {
        for (int page = 0; Panel() && page < Panel()->GetPageCount(); ++page)
            if (auto* audio = dynamic_cast<CAudioDlg*>(Panel()->GetPageAt(page))) {
                Panel()->SetPage(page);
                PumpWaitingMessages();
                return audio->GetDlgItem(519);
            }
        return nullptr;
    }

    // One edit of the project, the frames' delays, recorded as a user's edit is.
    void MakeEdit()
    {
        CFrameList* frames = GetScene().GetFrameList();
        CFrameInfosComand before(0);
        CFrameInfo info = frames->GetAt(0)->GetInfo();
        info.delay += 1;
        frames->GetAt(0)->SetInfo(info);
        CFrameInfosComand after(1);
    }

    void Keys(CWnd* field, const std::function<void(QWindow*)>& type)
    {
        TypeIntoTheLoop(*app, [&] { type(WindowOf(field)); });
    }
};

// In a text field and a number field alike: typing, Ctrl+Z takes it back, Ctrl+Y gives it again,
// Ctrl+Z takes it back again, and the next Ctrl+Z undoes the project's last edit.
TEST_F(FieldKeysTest, AFieldsOwnUndoAndRedoComeFirstThenTheProjects)
{
    Start();
    const struct {
        const char* name;
        std::function<CWnd*()> field;
    } fields[] = {{"number field (frame delay)", [this] { return DelayField(); }},
                  {"text field (audio file)", [this] { return AudioFileField(); }}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        CWnd* field = f.field();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->IsWindowVisible());
        MakeEdit();
        ASSERT_TRUE(GetComandManager().CanUndo());
        ASSERT_FALSE(GetComandManager().CanRedo());
        Activate(field);
        field->SetFocus();
        RunLoop(*app);
        const std::string before = field->GetWindowText();
        Keys(field, [](QWindow* w) {
            CtrlKey(w, Qt::Key_A);
            QTest::keyClick(w, Qt::Key_7);
        });
        const std::string typed = field->GetWindowText();
        ASSERT_NE(typed, before);

        Keys(field, [](QWindow* w) { CtrlKey(w, Qt::Key_Z); });
        EXPECT_EQ(field->GetWindowText(), before) << "Ctrl+Z did not take the typing back";
        // Redo would give the typing back; the project's history has nothing undone.
        EXPECT_EQ(GetComandManager().GetRedoCount(), 0) << "Ctrl+Z undid the project's edit, not the typing";

        Keys(field, [](QWindow* w) { CtrlKey(w, Qt::Key_Y); });
        EXPECT_EQ(field->GetWindowText(), typed) << "Ctrl+Y did not give the typing back";
        EXPECT_EQ(GetComandManager().GetRedoCount(), 0);

        Keys(field, [](QWindow* w) { CtrlKey(w, Qt::Key_Z); });
        EXPECT_EQ(field->GetWindowText(), before);
        Keys(field, [](QWindow* w) { CtrlKey(w, Qt::Key_Z); });
        EXPECT_GT(GetComandManager().GetRedoCount(), 0) << "Ctrl+Z after the field's own undo did not undo the project's edit";
        frame->GetActiveView()->SetFocus();
        RunLoop(*app);
    }
}

// The frame delay field emptied: Escape gives the delay back, Ctrl+A then leaves the frame's
// delay alone; emptied again and left, it commits nothing.
TEST_F(FieldKeysTest, EscapeGivesTheCommittedNumberBackAndAnEmptiedFieldCommitsNothing)
{
    Start();
    CFrame* first = GetScene().GetFrameList()->GetAt(0);
    CFrameInfo info = first->GetInfo();
    info.delay = 9;
    first->SetInfo(info);
    GetScene().UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    PumpWaitingMessages();
    CWnd* field = DelayField();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->GetWindowText(), "9");
    // The pointer rests on the field, as after the click that put the keyboard there: the frame
    // bar's own keys (Home, End, Delete for frames) leave a field under the pointer alone.
    CRect box;
    field->GetClientRect(&box);
    POINT middle = box.CenterPoint();
    field->ClientToScreen(&middle);
    SetCursorPos(middle.x, middle.y);
    Activate(field);
    field->SetFocus();
    RunLoop(*app);
    auto empty = [&] {
        Keys(field, [](QWindow* w) {
            QTest::keyClick(w, Qt::Key_Home);
            QTest::keyClick(w, Qt::Key_Delete);
        });
        ASSERT_EQ(field->GetWindowText(), "");
    };

    empty();
    Keys(field, [](QWindow* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(field->GetWindowText(), "9") << "Escape did not give the delay back";
    Keys(field, [](QWindow* w) { CtrlKey(w, Qt::Key_A); });
    EXPECT_EQ(first->GetInfo().delay, 9);

    field->SetFocus();
    RunLoop(*app);
    empty();
    frame->GetActiveView()->SetFocus();
    RunLoop(*app);
    EXPECT_EQ(first->GetInfo().delay, 9) << "the emptied field committed a delay";
    EXPECT_EQ(field->GetWindowText(), "9");
}
