// Tweening two objects into in-betweens, the marks that choose them, and the tween dialog.

#include "ComandFixture.h"

#include "model/Ellipse.h"
#include "model/Star.h"
#include "model/TweenMarks.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/TweenDlg.h"
#include "platform/ModalScript.h"

#include <vector>

namespace {

// Tween marks and the modal script are global state that outlives a test, so both are cleared in
// SetUp, after the base fixture is ready. A leftover mark would otherwise take part in choosing
// the next test's pair.
class TweenTest : public ComandTest {
protected:
    void SetUp() override
    {
        ComandTest::SetUp();
        CModalScript::Reset();
        SetTweenMark(nullptr, 0);
        SetTweenMark(nullptr, 1);
    }
    void TearDown() override
    {
        CModalScript::Reset();
        ComandTest::TearDown();
    }
    // Sets the frame count explicitly, since the tests compute the positions of in-betweens and
    // inserted frames from it.
    CScene& SceneWithFrames(int frames)
    {
        CScene& s = SceneWithSteps(10);
        Frames().SetFrameCount(frames, 0, 0);
        return s;
    }
    // An object on one frame whose opacity tells the in-betweens' t.
    static CGraphObj* AddAt(CScene& s, int frame, float alpha, int selected = 0)
    {
        auto o = std::make_unique<CEllipse>();
        // The end frame is exclusive, so this range covers a single frame. With alpha 0 on the
        // first object and 1 on the last, the alpha of an in-between equals its t.
        o->SetFrameRange(frame, frame + 1);
        o->SetSelected(selected);
        o->SetAlpha(alpha);
        CGraphObj* raw = o.get();
        s.AddObject(std::move(o));
        return raw;
    }
    struct Between {
        int frame;
        float t;
    };
    // The objects added after the first `before`, as (start, alpha).
    static std::vector<Between> InBetweens(const CScene& s, int before)
    {
        // Relies on CreateTween appending its objects behind the existing ones, so `before` is the
        // object count just ahead of the call.
        std::vector<Between> out;
        for (int i = before; i < s.GetObjectCount(); ++i)
            out.push_back({s.GetObjectAt(i)->GetStartFrame(), s.GetObjectAt(i)->GetAlpha()});
        return out;
    }
    static std::vector<std::string> Boxes()
    {
        // Records pile up over the whole test, so later checks look at the last entry.
        std::vector<std::string> texts;
        for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
        return texts;
    }
};

} // namespace

TEST_F(TweenTest, InBetweensFillTheFramesBetweenAndTheInsertedOnes)
{
    // The fields are the two start frames, the number of frames to insert, the last object's start
    // afterwards and the expected in-between frames. Inserting 4 between frames 2 and 3 moves the
    // last object to 7 and fills 3 to 6.
    struct Case {
        int first, last, a;
        int lastAfter;
        std::vector<int> frames;
    } cases[] = {
        {2, 3, 4, 7, {3, 4, 5, 6}},
        {0, 4, 1, 5, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CScene& s = SceneWithFrames(6);
        CGraphObj* first = AddAt(s, c.first, 0.0f, 1);
        CGraphObj* last = AddAt(s, c.last, 1.0f, 1);
        EXPECT_EQ(s.CanTween(), 1);
        s.CreateTween(c.a);
        EXPECT_EQ(Frames().GetCount(), 6 + c.a);
        EXPECT_EQ(last->GetStartFrame(), c.lastAfter);
        const std::vector<Between> made = InBetweens(s, 2);
        ASSERT_EQ(made.size(), c.frames.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].frame, c.frames[i]);
            // Both cases span five frames from first to last, so t advances by 1/5: 0.2, 0.4, 0.6
            // and 0.8.
            EXPECT_NEAR(made[i].t, 0.2f * float(i + 1), 1e-5);
            EXPECT_EQ(s.GetObjectAt(int(i) + 2)->IsSelected(), 0);
        }
        EXPECT_EQ(first->GetStartFrame(), c.first);

        // One undo takes the in-betweens and the inserted frames away again.
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(s.GetObjectCount(), 2);
        EXPECT_EQ(Frames().GetCount(), 6);
        EXPECT_EQ(s.GetObjectAt(1)->GetStartFrame(), c.last);
        // Adding the two objects recorded no step of its own, so the tween was the only thing to
        // undo.
        EXPECT_EQ(Manager().CanUndo(), 0);
        DestroyScene();
    }
}

// Frames 1 and 2 leave no room and none is inserted, so no object is made. The call still counts
// as done: it uses up both marks, records a step and shows no message.
TEST_F(TweenTest, AdjacentObjectsWithoutInsertedFramesStillMakeAStep)
{
    CScene& s = SceneWithFrames(4);
    CGraphObj* a = AddAt(s, 1, 0.0f);
    CGraphObj* b = AddAt(s, 2, 1.0f);
    SetTweenMark(a, 0);
    SetTweenMark(b, 1);
    s.CreateTween(0);
    EXPECT_EQ(s.GetObjectCount(), 2);
    EXPECT_EQ(GetTweenMark(0), nullptr);
    EXPECT_EQ(GetTweenMark(1), nullptr);
    EXPECT_EQ(Manager().GetUndoCount(), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TweenTest, MarksAndSelectionChooseThePair)
{
    CScene& s = SceneWithFrames(10);
    CGraphObj* o0 = AddAt(s, 5, 0.0f);
    // A start mark alone with nothing selected: nothing to pair it with.
    SetTweenMark(o0, 0);
    EXPECT_EQ(s.CanTween(), 0);
    // The answer has to be queued before CreateTween, which opens the message box while it runs.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    s.CreateTween(0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Please select two objects!"}));
    // A refused tween keeps the mark, so the user can still add the missing second object.
    EXPECT_EQ(GetTweenMark(0), o0);
    EXPECT_EQ(Manager().GetUndoCount(), 0);

    // Both marks decide over three selected objects.
    CGraphObj* o1 = AddAt(s, 1, 0.0f, 1);
    CGraphObj* o2 = AddAt(s, 3, 0.0f, 1);
    CGraphObj* o3 = AddAt(s, 8, 1.0f, 1);
    SetTweenMark(o3, 1);
    EXPECT_EQ(s.CanTween(), 1);
    s.CreateTween(0);
    std::vector<Between> made = InBetweens(s, 4);
    ASSERT_EQ(made.size(), 2u);
    // The marks pair o0 on frame 5 with o3 on frame 8, although o0 is not selected. That leaves
    // frames 6 and 7.
    EXPECT_EQ(made[0].frame, 6);
    EXPECT_EQ(made[1].frame, 7);
    ASSERT_EQ(Manager().Undo(), 1);

    // No marks and three selected: the two lowest in z-order, o1 and o2.
    EXPECT_EQ(s.CanTween(), 1);
    s.CreateTween(0);
    made = InBetweens(s, 4);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].frame, 2);
    ASSERT_EQ(Manager().Undo(), 1);

    // One mark and one other selected object on another frame.
    s.SelectNone();
    o1->SetSelected(1);
    SetTweenMark(o0, 0);
    // The marked object may lie later than its partner: o0 starts on frame 5 and o1 on frame 1.
    EXPECT_EQ(s.CanTween(), 1);
    // ... but not when the selected object is the marked one.
    s.SelectNone();
    o0->SetSelected(1);
    EXPECT_EQ(s.CanTween(), 0);

    // Marks on one start frame.
    SetTweenMark(o2, 0);
    // Shares start frame 3 with o2, so there is no distance to tween over.
    CGraphObj* o4 = AddAt(s, 3, 1.0f);
    SetTweenMark(o4, 1);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    s.CreateTween(2);
    EXPECT_EQ(Boxes().back(), "The two objects is at the same frame, and can not be tweened!");
    EXPECT_EQ(GetTweenMark(0), o2);
    // The check comes before the two frames would be inserted, so a refusal leaves the frame count
    // and the marks untouched.
    EXPECT_EQ(Frames().GetCount(), 10);

    // The end mark set on the start-mark object moves the mark.
    SetTweenMark(o2, 1);
    // One object cannot hold both marks: setting the end mark takes the start mark away from it.
    EXPECT_EQ(GetTweenMark(0), nullptr);
    EXPECT_EQ(IsTweenMark(o2, 1), 1);
    // A deleted object's mark is gone with it.
    s.DeleteObjectAt(s.IndexOfObject(o2));
    EXPECT_EQ(GetTweenMark(1), nullptr);
}

// An ellipse on frame 0 and a star on frame 2 leave one in-between at t = 0.5. It is created as
// the first object's type, while common fields such as alpha are blended from both.
TEST_F(TweenTest, InBetweensOfDifferentTypesTakeTheFirstsType)
{
    CScene& s = SceneWithFrames(4);
    AddAt(s, 0, 0.0f, 1);
    auto star = std::make_unique<CStar>();
    star->SetFrameRange(2, 3);
    star->SetSelected(1);
    star->SetAlpha(1.0f);
    s.AddObject(std::move(star));
    s.CreateTween(0);
    ASSERT_EQ(s.GetObjectCount(), 3);
    EXPECT_EQ(s.GetObjectAt(2)->GetTypeName(), s.GetObjectAt(0)->GetTypeName());
    EXPECT_NE(s.GetObjectAt(2)->GetTypeName(), s.GetObjectAt(1)->GetTypeName());
    EXPECT_NEAR(s.GetObjectAt(2)->GetAlpha(), 0.5f, 1e-5);
}

TEST_F(TweenTest, TheDialogStartsAtFiveAndTweensWithItsCount)
{
    CScene& s = SceneWithFrames(4);
    // The dialog's count field is a custom control, so its window class must be registered before
    // the dialog is created.
    RegisterCustomControls(nullptr);
    AddAt(s, 0, 0.0f, 1);
    AddAt(s, 1, 1.0f, 1);
    double low = 0, high = 0, shown = 0;
    ModalAnswer answer;
    answer.result = IDOK;
    // Runs while the dialog is open, inside DoModal, so it must be queued beforehand. The captured
    // locals carry the readings out. A failed ASSERT leaves only the lambda; the zeros would then
    // fail the checks below.
    answer.act = [&](CWnd* dialog) {
        auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CTweenDlg::IDC_COUNT));
        ASSERT_NE(field, nullptr);
        field->GetRange(&low, &high);
        shown = field->GetValue();
        field->SetValue(3);
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    CTweenDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, 5.0);
    EXPECT_EQ(low, 1.0);
    EXPECT_EQ(high, 300.0);
    // The edited count of 3 is used, not the initial 5: 4 + 3 frames, and 2 + 3 objects as frames
    // 1 to 3 are filled.
    EXPECT_EQ(Frames().GetCount(), 7);
    EXPECT_EQ(s.GetObjectCount(), 5);
}
