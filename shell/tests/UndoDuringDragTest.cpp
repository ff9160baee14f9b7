// A drag on the canvas runs a loop of its own while the button is held, dispatching the other
// messages that arrive meanwhile. An Undo or Redo reaching the program then (a command sent to
// the main window, the panels' buttons, the history itself) would replace or delete the object
// the loop is still working on: the program takes none while the drag holds the mouse, and Edit
// shows them greyed.

#include "../../model/tests/GoldenImage.h"
#include "formfx/FeatureForm.h"
#include "formfx/FormEffectRegistry.h"
#include "model/Comandmanger.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/EditCtrl.h"
#include "platform/CmdUI.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFeatureForm = 1005;

struct UndoDuringDragTest : ::testing::Test {
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        ResetProgramState();
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
    }
    void TearDown() override
    {
        frame = nullptr;
        StopProgram(app);
    }
    // A picture over five frames, selected, with Feature Form chosen from the Effect menu and
    // "Keyframes Setup" confirmed: the FFD tool is current, ready to draw a new line.
    void PictureWithFeatureForm()
    {
        CScene& s = GetScene();
        s.SetCanvasSize(golden::kCanvasWidth, golden::kCanvasHeight);
        s.GetFrameList()->SetFrameCount(5, 0, 0);
        auto o = std::make_unique<golden::CGoldenPicture>(golden::kCanvasWidth / 2.0f, golden::kCanvasHeight / 2.0f);
        o->SetFrameRange(0, 5);
        o->SetFrame(0, 1);
        auto* picture = o.get();
        s.AddObject(std::move(o));
        picture->SetSelected(1);
        UINT command = 0;
        for (const auto& entry : CFormEffectRegistry::Instance().List())
            if (entry.id == kFeatureForm) command = static_cast<UINT>(entry.commandId);
        ModalAnswer a;
        a.result = IDOK;
        a.act = [](CWnd* dialog) {
            for (auto [control, value] : {std::pair{418, 0}, std::pair{422, 4}, std::pair{425, 0}})
                if (auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(control))) field->SetValue(value);
            dialog->UpdateData(TRUE);
        };
        CModalScript::Push(ModalKind::Dialog, a);
        frame->SendMessage(WM_COMMAND, command, 0);
        PumpWaitingMessages();
    }
};

// A feature line drawn with clicks on the canvas: the line editor's loop holds the mouse from
// the first press to the closing right click. Undo and Redo arriving inside it, as commands and
// straight at the history, change nothing and are greyed, and so is another effect chosen then
// (it would delete the Feature Form whose line the loop is drawing); the line is drawn whole, and
// once the drag is over Undo works again.
TEST_F(UndoDuringDragTest, UndoRedoAndAnEffectChoiceWaitForTheDragThatHoldsTheMouse)
{
    PictureWithFeatureForm();
    // Undo and Redo give the picture back as a new object: it is looked up each time.
    const auto effect = [] {
        CScene& s = GetScene();
        return s.GetObjectCount() > 0 ? s.GetObjectAt(0)->GetFormEffect() : nullptr;
    };
    CComandmanger& manager = GetComandManager();
    ASSERT_TRUE(manager.CanUndo()) << "choosing the effect left no step to undo; the case is not met";
    // An undone step too, so that Redo has something it could give.
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    PumpWaitingMessages();
    ASSERT_TRUE(manager.CanRedo());
    frame->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    PumpWaitingMessages();
    auto* feature = dynamic_cast<CFeatureForm*>(effect());
    ASSERT_NE(feature, nullptr);
    const CGraphObj* picture = GetScene().GetObjectAt(0);
    const size_t linesBefore = feature->FeatureLines().GetLineArray().size();
    const int undoCount = manager.GetUndoCount();

    CSceneWnd* canvas = app->GetCanvas();
    const HWND hwnd = canvas->m_hWnd;
    CRect client;
    canvas->GetClientRect(&client);
    const LPARAM first = MAKELPARAM(client.Width() / 2 - 30, client.Height() / 2);
    const LPARAM second = MAKELPARAM(client.Width() / 2 + 30, client.Height() / 2 + 10);
    bool ranInsideDrag = false, greyed = false, effectGreyed = false, intact = false;
    std::vector<BYTE> before, after;
    UINT otherEffect = 0;
    int otherEffectIndex = -1, index = 0;
    for (const auto& entry : CFormEffectRegistry::Instance().List()) {
        if (entry.id != kFeatureForm && !otherEffect) {
            otherEffect = static_cast<UINT>(entry.commandId);
            otherEffectIndex = index;
        }
        ++index;
    }
    ASSERT_NE(otherEffect, 0u);
    ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, first);
    ::PostMessage(hwnd, WM_LBUTTONUP, 0, first);
    ::PostMessage(hwnd, WM_MOUSEMOVE, 0, second);
    PostCallToUiThread([&] {
        ranInsideDrag = ::GetCapture() == hwnd;
        greyed = !manager.CanUndo() && !manager.CanRedo();
        before = ProjectBytes();
        const int steps = manager.GetUndoCount();
        // The whole history undone, as far back as before the effect was chosen, and a Redo.
        for (int k = 0; k <= undoCount; ++k) frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        frame->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
        // The history asked directly, as the panels' own buttons do.
        const int undone = manager.Undo() + manager.Redo() + manager.UndoNext() + manager.RedoNext();
        // Another effect chosen, from the Effect menu and through the panel as its list does.
        CTestCmdUI ui;
        ui.m_nID = otherEffect;
        ui.DoUpdate(frame, TRUE);
        effectGreyed = !ui.m_bEnabled;
        frame->SendMessage(WM_COMMAND, otherEffect, 0);
        if (CAttributePanel* panel = GetAttributePanel()) panel->SelectFormEffect(otherEffectIndex);
        after = ProjectBytes();
        intact = undone == 0 && GetScene().GetObjectAt(0) == picture && effect() == feature && manager.GetUndoCount() == steps;
    });
    ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, second);
    ::PostMessage(hwnd, WM_LBUTTONUP, 0, second);
    ::PostMessage(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, second);
    PumpWaitingMessages();

    ASSERT_TRUE(ranInsideDrag) << "the commands did not arrive while the line editor held the mouse";
    EXPECT_TRUE(greyed) << "Undo or Redo offered while a drag held the mouse";
    EXPECT_TRUE(effectGreyed) << "the Effect menu offered an effect while a drag held the mouse";
    EXPECT_TRUE(intact) << "an Undo, a Redo or an effect chosen inside the drag changed the history or the effect";
    EXPECT_TRUE(before == after) << "an Undo or Redo inside the drag changed the project";
    EXPECT_EQ(::GetCapture(), nullptr);
    ASSERT_EQ(GetScene().GetObjectAt(0), picture);
    ASSERT_EQ(effect(), feature);
    EXPECT_EQ(feature->FeatureLines().GetLineArray().size(), linesBefore + 1) << "the line was not drawn whole";

    // The drag over, Undo works again.
    EXPECT_TRUE(manager.CanUndo());
    const std::vector<BYTE> drawn = ProjectBytes();
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    PumpWaitingMessages();
    EXPECT_FALSE(ProjectBytes() == drawn) << "Undo did nothing after the drag";
}

}  // namespace
