// The image effect tool: holding the button steps the object's image effect, and the release
// keeps the result as a key at the current frame in one undo step.

#include "tools/tests/ToolTestSupport.h"

#include "formfx/ScalarEffectParams.h"
#include "imagefx/GrayEffect.h"
#include "model/Comandmanger.h"
#include "tools/GraphHandles.h"
#include "tools/ImageFxTool.h"

namespace {

class ImageFxToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        GetComandManager().Clear();
        GetScene().SetModifiedFlag(0);
        m_tool.SetTimerPeriod(60000);
    }
    static CGraphObj* GrayEllipse()
    {
        CEllipse* e = AddEllipse(10, 10);
        e->SetImageEffect(std::make_unique<CGrayEffect>());
        e->SetFrame(GetScene().GetCurFrame(), 1);
        GetComandManager().Clear();
        GetScene().SetModifiedFlag(0);
        return e;
    }
    static float Degree(CGraphObj* o)
    {
        return static_cast<CScalarEffectParams&>(o->GetImageEffect()->GetParams()).GetValue();
    }
    // Holds the button on (x, y) for the ticks, then ends with the message.
    void Hold(int x, int y, int ticks, UINT end = WM_LBUTTONUP)
    {
        for (int i = 0; i < ticks; ++i) ::PostMessage(m_canvas.m_hWnd, WM_TIMER, 1, 0);
        Post(end, x, y, end == WM_RBUTTONDOWN ? MK_RBUTTON : 0);
        CPoint at(x, y);
        m_tool.OnLButtonDown(MK_LBUTTON, &at);
    }

    CImageFxTool m_tool;
};

} // namespace

TEST_F(ImageFxToolTest, TicksStepTheEffectAndTheReleaseKeepsItAsOneUndoStep)
{
    CGraphObj* o = GrayEllipse();
    GetScene().SetCurrentFrame(1, 0);
    o->SetFrame(1, 1);
    ASSERT_EQ(Degree(o), 4.0f);
    Hold(20, 20, 33);
    EXPECT_EQ(m_tool.GetLastStepCount(), 33);
    EXPECT_TRUE(o->IsSelected());
    EXPECT_EQ(Degree(o), 37.0f);
    EXPECT_EQ(::GetCapture(), nullptr);

    // The current frame holds the stepped value as its key.
    o->SetFrame(0, 0);
    o->SetFrame(1, 0);
    EXPECT_EQ(Degree(o), 37.0f);
    EXPECT_EQ(GetScene().GetModifiedFlag(), 1);

    // One Undo takes it back, Redo repeats it.
    GetComandManager().Undo();
    CGraphObj* restored = GetScene().GetCurrentObject();
    ASSERT_NE(restored, nullptr);
    restored->SetFrame(1, 0);
    EXPECT_EQ(Degree(restored), 4.0f);
    EXPECT_EQ(GetComandManager().CanUndo(), 0);
    GetComandManager().Redo();
    restored = GetScene().GetCurrentObject();
    restored->SetFrame(1, 0);
    EXPECT_EQ(Degree(restored), 37.0f);
}

TEST_F(ImageFxToolTest, RightDownEndsTheLoopAndDynamicRecordingMovesOn)
{
    CGraphObj* o = GrayEllipse();
    for (int i = 0; i < 3; ++i) ::PostMessage(m_canvas.m_hWnd, WM_TIMER, 1, 0);
    Post(WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    for (int i = 0; i < 4; ++i) ::PostMessage(m_canvas.m_hWnd, WM_TIMER, 1, 0);
    Post(WM_LBUTTONUP, 20, 20);
    CPoint at(20, 20);
    m_tool.OnLButtonDown(MK_LBUTTON, &at);
    EXPECT_EQ(m_tool.GetLastStepCount(), 3);
    EXPECT_EQ(Degree(o), 7.0f);
    ResetMessageQueue();

    SetDynamicRecord(1);
    const int frame = GetScene().GetCurFrame();
    Hold(20, 20, 2);
    EXPECT_EQ(GetScene().GetCurFrame(), frame + 1);
}

TEST_F(ImageFxToolTest, APressOnEmptyCanvasSelectsAndRecordsNothing)
{
    CGraphObj* o = GrayEllipse();
    Hold(300, 250, 5);
    EXPECT_EQ(m_tool.GetLastStepCount(), 0);
    EXPECT_FALSE(o->IsSelected());
    EXPECT_EQ(Degree(o), 4.0f);
    EXPECT_EQ(GetComandManager().CanUndo(), 0);
    EXPECT_EQ(GetScene().GetModifiedFlag(), 0);
}

TEST_F(ImageFxToolTest, APressOnAnUnselectedObjectSelectsItAndArmsItsHandles)
{
    CGraphObj* o = GrayEllipse();
    CBezierPath mask;
    RECT r{0, 0, 20, 20};
    mask.CreateShape(0, &r, 0.0f);
    o->SetMaskPath(mask);
    ASSERT_FALSE(o->IsSelected());
    ASSERT_EQ(o->GetHandles()->GetMaskEditor().GetCount(), 0);
    Hold(20, 20, 2);
    EXPECT_TRUE(o->IsSelected());
    // Armed as a selection arms them: the mask editor holds the object's mask.
    EXPECT_EQ(o->GetHandles()->GetMaskEditor().GetCount(), mask.GetCount());
    EXPECT_TRUE(o->GetHandles()->GetMaskEditor().IsClosed());
}
