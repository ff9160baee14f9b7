/*
 * Plays mouse input into the form-effect editing tool and checks what reaches the object's effect,
 * the undo records, the effect's key track and the current frame. A drag is prepared back to
 * front: its moves and the button release are posted first, then Press calls OnLButtonDown, which
 * reads them from the queue while it tracks. A scripted effect stands in where just the tool's
 * routing matters, and the other tests take real effects from the registry. After a stroke, an
 * undo or a redo the real effect is looked up again through the scene, not through an older
 * pointer.
 */
#include "tools/tests/ToolTestSupport.h"

#include "formfx/FormEffectRegistry.h"
#include "formfx/FreeForm.h"
#include "formfx/DeformToolState.h"
#include "formfx/WaterWobbleForm.h"
#include "formfx/tests/FakeEffects.h"
#include "fx3d/RollForm.h"
#include "fx3d/Rotate3DForm.h"
#include "fx3d/ScrollRotateForm.h"
#include "fx3d/TileEffect.h"
#include "fx3d/TileTransitionEffect.h"
#include "fx3d/TwistForm.h"
#include "model/Comandmanger.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/ProjectBytes.h"
#include "tools/FfdTool.h"
#include "tools/GraphHandles.h"

#include <functional>

namespace {

// A form effect whose edit answers as told and counts what the tool asks of it.
class CScriptedEffect : public CFakeFormEffect {
public:
    // Returns at once without reading messages, so a scripted press needs no posted button
    // release. The tracking value is copied here because the tool has set it back to 0 by the time
    // Press returns.
    int TrackPreview(UINT, CWnd*, int, int) override
    {
        ++presses;
        trackingDuringPress = tracking;
        return answer;
    }
    void SetTracking(int on) override { tracking = on; }
    // Returns the running count: the first hover passed on gives 1, so a 0 from the tool means the
    // effect was not asked. The cursor's 7 tells the two apart in the same way.
    int OnMouseMove(CWnd*, const POINT&) override { return ++hovers; }
    int OnSetCursor(CWnd*, const POINT&) override { return 7; }
    void DrawEditOverlay() override { ++overlays; }

    // What TrackPreview returns: nonzero lets dynamic recording step on, 0 ends it.
    int answer = 1;
    int presses = 0, hovers = 0, overlays = 0;
    int tracking = 0, trackingDuringPress = 0;
};

class FfdToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // The undo records, the deform tool and the brush are held outside the fixture and outlast
        // a test, so they start from a known state here.
        GetComandManager().Clear();
        SetDeformTool(static_cast<int>(DeformTool::Enlarge));
        DeformBrush() = CDeformBrush{};
    }
    void TearDown() override
    {
        SetDeformTool(static_cast<int>(DeformTool::Enlarge));
        DeformBrush() = CDeformBrush{};
        ToolTest::TearDown();
    }
    CScriptedEffect* GiveScriptedEffect(CGraphObj* o)
    {
        // The object takes ownership; the raw pointer is good only while the object keeps this
        // very effect.
        auto effect = std::make_unique<CScriptedEffect>();
        CScriptedEffect* raw = effect.get();
        o->SetFormEffect(std::move(effect));
        return raw;
    }
    void Press(int x, int y, UINT flags = MK_LBUTTON)
    {
        // A drag's messages must be posted before this call, since it returns when the tracking is
        // over.
        CPoint p(x, y);
        m_tool.OnLButtonDown(flags, &p);
    }
    // How far the lattice is from the rest lattice over its rectangle (a reload may have
    // carried it onto the object's own rectangle).
    static float DistanceFromRest(const CFreeForm& form)
    {
        // Returns the largest offset of a single point: if one point lies 3 across and 4 down from
        // its rest place and the others less far, the result is 5. The grid needs at least as many
        // points as the rest lattice.
        std::vector<CFPoint> rest;
        BuildDefaultLattice(form.GetRect(), form.Grid().H, form.Grid().V, false, rest);
        float most = 0.0f;
        for (size_t k = 0; k < rest.size(); ++k) most = std::max(most, (form.Grid().points[k] - rest[k]).Length());
        return most;
    }
    static int FormKeys(CGraphObj* o)
    {
        CEffectKeyTrack* track = o->GetKeySet().GetFormEffectTrack();
        // A missing track counts as no keys, so the very first key also shows as a rise of one.
        return track ? track->GetKeyCount() : 0;
    }
    static bool HasFormKeyAt(CGraphObj* o, int frame)
    {
        CEffectKeyTrack* track = o->GetKeySet().GetFormEffectTrack();
        for (int k = 0; track && k < track->GetKeyCount(); ++k)
            if (track->GetKey(k)->GetFrame() == frame) return true;
        return false;
    }

    CFfdTool m_tool;
};

} // namespace

TEST_F(FfdToolTest, APressPicksTheObjectUnderItAndAnEmptyCanvasDoesNothing)
{
    CEllipse* e = AddEllipse(50, 50);
    Press(5, 5);
    EXPECT_FALSE(e->IsSelected());
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);

    // Without an effect the press only selects.
    Press(60, 60);
    EXPECT_TRUE(e->IsSelected());
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);

    CScriptedEffect* effect = GiveScriptedEffect(e);
    // Deselected again, so that one press has to do both: select the object and run its effect's
    // edit.
    e->SetSelected(0);
    Press(60, 60);
    EXPECT_TRUE(e->IsSelected());
    EXPECT_EQ(effect->presses, 1);
    EXPECT_EQ(effect->trackingDuringPress, 1);
    EXPECT_EQ(effect->tracking, 0);
}

TEST_F(FfdToolTest, AStrokeIsOneUndoPairAndAKeyAtTheCurrentFrame)
{
    CEllipse* e = AddEllipse(50, 50);
    e->SetSelected(1);
    e->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(0));
    auto* form = dynamic_cast<CFreeForm*>(e->GetFormEffect());
    ASSERT_NE(form, nullptr);
    form->SetToolRadius(120.0f);
    form->SetStrength(60.0f);
    GetScene().SetCurrentFrame(1, 1);
    ASSERT_EQ(GetScene().GetCurFrame(), 1);
    const int keysBefore = FormKeys(e);
    const std::vector<CFPoint> before = form->Grid().points;

    SetDeformTool(static_cast<int>(DeformTool::Drag));
    // With the press at (70, 65) the drag goes 6 across and 5 down, well within the tool radius of
    // 120.
    Post(WM_MOUSEMOVE, 72, 68);
    Post(WM_MOUSEMOVE, 76, 70);
    Post(WM_LBUTTONUP, 76, 70);
    Press(70, 65);
    // The count is in records: a stroke leaves two, and the single Undo call below takes back both
    // the pair and the lattice change.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_EQ(FormKeys(e), keysBefore + 1);
    form = dynamic_cast<CFreeForm*>(GetScene().GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->Grid().points, before);

    // Undo and redo bring back the lattice; the tool keeps the size and strength the user has
    // set since the stroke, which are no part of the object.
    form->SetToolRadius(80.0f);
    form->SetStrength(30.0f);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    form = dynamic_cast<CFreeForm*>(GetScene().GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(form, nullptr);
    EXPECT_LT(DistanceFromRest(*form), 1e-3f);
    EXPECT_EQ(form->GetToolSize(), 80.0f);
    EXPECT_EQ(form->GetStrength(), 30.0f);
    ASSERT_EQ(GetComandManager().Redo(), 1);
    form = dynamic_cast<CFreeForm*>(GetScene().GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(form, nullptr);
    EXPECT_GT(DistanceFromRest(*form), 0.5f);
    EXPECT_EQ(form->GetToolSize(), 80.0f);
    EXPECT_EQ(form->GetStrength(), 30.0f);
}

// The tool's size is where the user stands, not part of the project: sizing it with Shift+drag
// leaves what Save would write as it was, records no step and raises no save question, on a frame
// with a key and on one without.
TEST_F(FfdToolTest, AShiftDragThatSizesTheToolChangesNothingSavedAndRecordsNoStep)
{
    CEllipse* e = AddEllipse(50, 50);
    e->SetSelected(1);
    e->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(0));
    // Gives frame 0 its key; frame 2 stays the one without.
    e->SetFrame(0, 1);
    for (int frame : {0, 2}) {
        SCOPED_TRACE(frame);
        GetScene().SetCurrentFrame(frame, 1);
        ASSERT_EQ(GetScene().GetCurFrame(), frame);
        auto* form = dynamic_cast<CFreeForm*>(GetScene().GetObjectAt(0)->GetFormEffect());
        ASSERT_NE(form, nullptr);
        // Set back to 50 on each pass, or the 106 left by the first would hide a drag that did
        // nothing in the second. The flag and the saved bytes are taken after this, so a
        // difference can come from the drag alone.
        form->SetToolRadius(50.0f);
        GetScene().SetModifiedFlag(0);
        const std::vector<BYTE> saved = ProjectBytes();
        const int records = GetComandManager().GetUndoCount();

        // Pressed at (100, 100) the circle's centre is 35 up and left of it; the drag gives a
        // radius of 106.
        Post(WM_MOUSEMOVE, 65 + 56, 65 + 90);
        Post(WM_LBUTTONUP, 65 + 56, 65 + 90);
        Press(100, 100, MK_LBUTTON | MK_SHIFT);
        form = dynamic_cast<CFreeForm*>(GetScene().GetObjectAt(0)->GetFormEffect());
        ASSERT_NE(form, nullptr);
        EXPECT_NEAR(form->GetToolSize(), 106.0f, 0.01f);
        EXPECT_EQ(GetComandManager().GetUndoCount(), records) << "a step was recorded for the tool size";
        EXPECT_TRUE(ProjectBytes() == saved) << "the tool size reached the saved bytes";
        EXPECT_EQ(GetScene().GetModifiedFlag(), 0) << "sizing the tool asks for a save";
    }
}

TEST_F(FfdToolTest, DynamicRecordingStepsOnAfterEachDragAndAnEditAnsweringZeroEndsIt)
{
    CEllipse* e = AddEllipse(50, 50);
    e->SetSelected(1);
    CScriptedEffect* effect = GiveScriptedEffect(e);
    SetDynamicRecord(1);
    // The answer is 1 for the first two presses, so the frame goes to 1 and then 2. The third
    // press answers 0: recording is switched off and the frame stays at 2.
    Press(60, 60);
    EXPECT_EQ(GetScene().GetCurFrame(), 1);
    Press(60, 60);
    EXPECT_EQ(GetScene().GetCurFrame(), 2);
    effect = dynamic_cast<CScriptedEffect*>(e->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    effect->answer = 0;
    Press(60, 60);
    EXPECT_EQ(IsDynamicRecord(), 0);
    EXPECT_EQ(GetScene().GetCurFrame(), 2);
}

TEST_F(FfdToolTest, HoverAndCursorGoToTheEffectOnlyOverAVisibleUnlockedObject)
{
    CEllipse* e = AddEllipse(50, 50);
    e->SetSelected(1);
    CScriptedEffect* effect = GiveScriptedEffect(e);
    CPoint p(60, 60);
    EXPECT_EQ(m_tool.OnSetCursor(&m_canvas, &p), 7);
    EXPECT_EQ(m_tool.OnMouseMove(&m_canvas, &p), 1);
    struct Case {
        const char* name;
        // Each case fails one condition alone: the hidden object is unlocked and the locked one is
        // visible.
        int visible, locked;
    } cases[] = {{"hidden", 0, 0}, {"locked", 1, 1}};
    for (const Case& c : cases) {
        e->SetVisible(c.visible);
        e->SetLocked(c.locked);
        EXPECT_EQ(m_tool.OnSetCursor(&m_canvas, &p), 0) << c.name;
        EXPECT_EQ(m_tool.OnMouseMove(&m_canvas, &p), 0) << c.name;
    }
    EXPECT_EQ(effect->hovers, 1);
}

TEST_F(FfdToolTest, TheManagerHoldsThisToolAndTheHandlesDrawTheEffectsOverlay)
{
    CToolManager& manager = GetScene().GetToolManager();
    manager.CreateTools();
    EXPECT_NE(dynamic_cast<CFfdTool*>(manager.GetToolAt(manager.IndexOfTool(CFfdTool::kId))), nullptr);

    CEllipse* e = AddEllipse(50, 50);
    e->SetSelected(1);
    CScriptedEffect* effect = GiveScriptedEffect(e);
    ASSERT_NE(e->GetHandles(), nullptr);
    e->GetHandles()->DrawToolOverlay(&m_tool, &m_canvas);
    EXPECT_EQ(effect->overlays, 1);
}

TEST_F(FfdToolTest, WaterWobblesPreviewStepsAtOnceAndPerTickAndStoresOneKey)
{
    CEllipse* e = AddEllipse(50, 50);
    e->SetSelected(1);
    e->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3));
    const int keysBefore = FormKeys(e);
    // Two ticks wait in the queue, and the release behind them ends the preview. One step at the
    // press plus one for each tick gives the progress of 3.
    Post(WM_TIMER, 0, 0, 1);
    ::PostMessage(m_canvas.m_hWnd, WM_TIMER, 1, 0);
    Post(WM_LBUTTONUP, 60, 60);
    Press(60, 60);
    auto* water = dynamic_cast<CWaterWobbleForm*>(GetScene().GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(water, nullptr);
    EXPECT_FLOAT_EQ(water->Wave().Key().progress, 3.0f);
    EXPECT_EQ(FormKeys(e), keysBefore + 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
}

// The 3D card and roll effects through the tool: Rotate 3D and Scroll With Rotate 3D turn with
// the drag (across about y, down about x, one degree per object pixel); the others run the
// preview, which steps their Degree once at once and once per mouse move. Each drag is one undo
// pair and a key at the current frame, and undo brings the old value back.
TEST_F(FfdToolTest, The3DEffectsTurnOrStepWithADragAsOneUndoPairAndAKeyAtTheFrame)
{
    struct Case {
        const char* name;
        int32_t type;
        std::function<float(CFormEffect*)> value;
        float change;
    };
    auto turnY = [](CFormEffect* e) {
        if (auto* r = dynamic_cast<CRotate3DForm*>(e)) return r->Params().rotation.y;
        if (auto* s = dynamic_cast<CScrollRotateForm*>(e)) return s->Params().rotation.y;
        // An effect of another class reads as -1 both before and after the drag, so the check for
        // a change fails instead of passing unseen.
        return -1.0f;
    };
    auto turnX = [](CFormEffect* e) {
        if (auto* r = dynamic_cast<CRotate3DForm*>(e)) return r->Params().rotation.x;
        if (auto* s = dynamic_cast<CScrollRotateForm*>(e)) return s->Params().rotation.x;
        return -1.0f;
    };
    auto degree = [](CFormEffect* e) {
        if (auto* r = dynamic_cast<CRollForm*>(e)) return r->Params().degree;
        if (auto* t = dynamic_cast<CTwistForm*>(e)) return t->Degree();
        if (auto* t = dynamic_cast<CTileEffect*>(e)) return t->GetDegree();
        if (auto* t = dynamic_cast<CTileTransitionEffect*>(e)) return t->GetDegree();
        return -1.0f;
    };
    // The press at (60, 60) and the last move to (90, 70) make 30 across and 10 down, hence 30
    // degrees about y and 10 about x. The stepping effects go by events, not distance: one step at
    // the press and one for each of the two moves, 3 in all.
    const Case cases[] = {
        {"Rotate 3D across", 10, turnY, 30.0f},
        {"Rotate 3D down", 10, turnX, 10.0f},
        {"Scroll With Rotate 3D across", 30, turnY, 30.0f},
        {"Scroll With Rotate 3D down", 30, turnX, 10.0f},
        {"Cylinder", 302, degree, 3.0f},
        {"Sphere", 303, degree, 3.0f},
        {"Twist", 200, degree, 3.0f},
        {"Tile", 1001, degree, 3.0f},
        {"Tile Transition", 10000, degree, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the new ellipse at index 0, and clearing the records after the deletion makes the
        // count of 2 below belong to this case's drag alone.
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        CEllipse* e = AddEllipse(50, 50);
        e->SetSelected(1);
        e->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(c.type));
        ASSERT_NE(e->GetFormEffect(), nullptr);
        ASSERT_EQ(e->GetFormEffect()->GetType(), c.type);
        GetScene().SetCurrentFrame(2, 1);
        ASSERT_EQ(GetScene().GetCurFrame(), 2);
        const float before = c.value(e->GetFormEffect());
        const int keys = FormKeys(e);

        Post(WM_MOUSEMOVE, 80, 60);
        Post(WM_MOUSEMOVE, 90, 70);
        Post(WM_LBUTTONUP, 90, 70);
        Press(60, 60);
        EXPECT_EQ(::GetCapture(), nullptr);
        CGraphObj* o = GetScene().GetObjectAt(0);
        EXPECT_FLOAT_EQ(c.value(o->GetFormEffect()), before + c.change);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        EXPECT_EQ(FormKeys(o), keys + 1);
        EXPECT_TRUE(HasFormKeyAt(o, 2));

        ASSERT_EQ(GetComandManager().Undo(), 1);
        // Looked up afresh, since the earlier pointer may not outlive the undo. Both halves must
        // be gone: the changed value and the key at frame 2.
        o = GetScene().GetObjectAt(0);
        EXPECT_FLOAT_EQ(c.value(o->GetFormEffect()), before);
        EXPECT_FALSE(HasFormKeyAt(o, 2));
    }
}
