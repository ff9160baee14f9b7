// A modal dialog holds the keys: while one is up, no key typed into it runs a command of the main
// window, whether the main window's accelerator table names it (Delete, Ctrl+Z) or the key hook
// (F10 converts the current object into a painter, F12 adds a painter). Keys go in as the
// keyboard sends them, through Qt's window system to the dialog.

#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "shell/tests/TypedKeys.h"
#include "tools/ObjectsWizardDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What a command of the main window could change: the objects, their kinds, the undo history.
std::string ProjectState()
{
    CScene& scene = GetScene();
    std::string state = std::to_string(GetComandManager().GetUndoCount()) + " steps;";
    for (int i = 0; i < scene.GetObjectCount(); ++i) state += " " + scene.GetObjectAt(i)->GetTypeName();
    return state;
}

} // namespace

struct ModalKeysTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }
};

// The objects wizard up over an ellipse just made: F10, F12, Delete and Ctrl+Z typed into it
// leave the project as it was.
TEST_F(ModalKeysTest, KeysTypedIntoTheObjectsWizardRunNoCommandOfTheMainWindow)
{
    ASSERT_TRUE(StartProgram(app));
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1600, 1000);
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();

    auto ellipse = std::make_unique<CEllipse>();
    ellipse->width = 120;
    ellipse->height = 80;
    ellipse->BuildPath();
    ellipse->SetFrameRange(0, 1);
    CEllipse* object = ellipse.get();
    GetScene().AddObject(std::move(ellipse));
    GetScene().SelectNone();
    object->SetSelected(1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    PumpWaitingMessages();
    ASSERT_EQ(GetScene().GetCurrentObject(), object);

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"F10", Qt::Key_F10, Qt::NoModifier},
                {"F12", Qt::Key_F12, Qt::NoModifier},
                {"Delete", Qt::Key_Delete, Qt::NoModifier},
                {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        const std::string before = ProjectState();
        bool typed = false;
        ModalAnswer answer;
        answer.result = IDCANCEL;
        answer.act = [&](CWnd* wizard) {
            wizard->ShowWindow(SW_SHOW);
            Activate(wizard);
            QWindow* window = WindowOf(wizard);
            ASSERT_NE(window, nullptr);
            if (k.modifiers & Qt::ControlModifier) CtrlKey(window, k.key);
            else QTest::keyClick(window, k.key, k.modifiers);
            // What the key posted runs while the wizard is still up.
            PumpWaitingMessages();
            typed = true;
            EXPECT_EQ(ProjectState(), before) << k.name << " ran a command of the main window under the wizard";
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        CObjectsWizardDlg wizard(frame);
        wizard.DoModal();
        PumpWaitingMessages();
        EXPECT_TRUE(typed);
        EXPECT_EQ(ProjectState(), before);
    }
    // The keys still work once the wizard is gone.
    Activate(frame);
    frame->GetActiveView()->SetFocus();
    TypeIntoTheLoop(*app, [this] { QTest::keyClick(WindowOf(frame), Qt::Key_F10); });
    PumpWaitingMessages();
    ASSERT_GT(GetScene().GetObjectCount(), 0);
    EXPECT_EQ(GetScene().GetObjectAt(GetScene().GetObjectCount() - 1)->GetTypeName(), "Painter")
        << "F10 does not convert once the wizard is gone: " << ProjectState();
}
