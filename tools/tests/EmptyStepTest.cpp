// An edit that ends where it began leaves no undo step: the history holds only what changed the
// project, so the first Undo after such an edit takes back the edit before it, and a full ring
// keeps its oldest step.

#include "tools/tests/ToolTestSupport.h"

#include "../../formfx/tests/EffectTestUtil.h"
#include "geometry/ValueControl.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/Comandmanger.h"
#include "model/ModifyObjectComand.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "tools/SelectTool.h"

#include <functional>

namespace {

constexpr int kEmboss = 201;
constexpr int kEmbossSlider = 263;

class EmptyStepTest : public ToolTest {
protected:
    // The object as Save writes it; the selection is where the user stands, not the project.
    static std::vector<BYTE> ObjectBytes()
    {
        CGraphObj* object = GetScene().GetObjectAt(0);
        const int selected = object->IsSelected();
        object->SetSelected(0);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, 4096);
            object->Serialize(ar);
            ar.Close();
        }
        object->SetSelected(selected);
        return file.Detach();
    }
    static float SliderValue(CWnd* dialog)
    {
        float value = 0.0f;
        dialog->GetDlgItem(kEmbossSlider)->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&value));
        return value;
    }
    static void SetSlider(CWnd* dialog, float value)
    {
        dialog->GetDlgItem(kEmbossSlider)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    }
    static void Send(CWnd* dialog, UINT code) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(kEmbossSlider, code), 0); }
};

} // namespace

TEST_F(EmptyStepTest, AnEditThatEndsWhereItBeganRecordsNoStep)
{
    RegisterCustomControls(nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    CSelectTool select;
    CEllipse* ellipse = AddEllipse(40, 40);
    ellipse->SetSelected(1);
    ellipse->SetImageEffect(CImageEffectRegistry::Instance().CreateEffect(kEmboss));
    // The page shows the effect of the object as it stands: Undo and Redo put new objects in.
    std::unique_ptr<CImageEffectDlg> dialog;

    const struct {
        const char* road;
        std::function<void()> edit;
    } roads[] = {
        {"a slider's thumb clicked where it stands",
         [&] {
             Send(dialog.get(), CCN_BEGINCHANGE);
             Send(dialog.get(), CCN_CHANGE);
             Send(dialog.get(), CCN_ENDCHANGE);
         }},
        {"a value typed into the slider's field and taken back",
         [&] {
             const float shown = SliderValue(dialog.get());
             SetSlider(dialog.get(), shown + 3.0f);
             Send(dialog.get(), CCN_CHANGE);
             SetSlider(dialog.get(), shown);
             Send(dialog.get(), CCN_CHANGE);
             // Return, and the end told again when the field loses the focus.
             Send(dialog.get(), CCN_ENDCHANGE);
             Send(dialog.get(), CCN_ENDCHANGE);
         }},
        {"a plain click on the selected object",
         [&] {
             Post(WM_LBUTTONUP, 60, 55);
             CPoint press(60, 55);
             select.OnLButtonDown(0, &press);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // A full ring of one-step history: an empty step would push the real one out.
        GetScene().GetSystemSet().undoSteps = 1;
        DeleteComandManager();
        CGraphObj* object = GetScene().GetObjectAt(0);
        dialog = object->GetImageEffect()->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(kEmbossSlider)), nullptr);
        const std::vector<BYTE> before = ObjectBytes();
        { CModifyObjectComand record(object, 0, 0); }
        object->TransformField().position.x += 7.0f;
        object->SetFrame(GetScene().GetCurFrame(), 1);
        { CModifyObjectComand record(object, 1, 0); }
        const std::vector<BYTE> moved = ObjectBytes();
        ASSERT_NE(moved, before);
        const int records = GetComandManager().GetUndoCount();

        road.edit();
        PumpWaitingMessages();
        EXPECT_EQ(ObjectBytes(), moved) << "the road changed the object";
        EXPECT_EQ(GetComandManager().GetUndoCount(), records) << "a step was recorded for nothing";
        ASSERT_EQ(GetComandManager().Undo(), 1);
        EXPECT_EQ(ObjectBytes(), before) << "the first Undo did not take back the move";
        ASSERT_EQ(GetComandManager().Redo(), 1);
        EXPECT_EQ(ObjectBytes(), moved);
        dialog.reset();
        GetScene().GetObjectAt(0)->SetSelected(1);
    }
    dialog.reset();
    page.DestroyWindow();
}
