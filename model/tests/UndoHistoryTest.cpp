// Edits that take no undo step of their own are still the user's: the manager records them as a
// step when the next step, Undo or Redo comes, so that no undo or redo throws them away.

#include "ComandFixture.h"

#include "model/Ellipse.h"
#include "model/FrameInfosComand.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/TransformsComand.h"
#include "geometry/ObjectTransform.h"
#include "model/ProjectBytes.h"
#include "model/StepFreeEdit.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"

#include <functional>
#include <string>
#include <tuple>

namespace {

struct State {
    int delay;
    float alpha;
    bool operator==(const State&) const = default;
};

void AddEllipse(CScene& s)
{
    auto e = std::make_unique<CEllipse>();
    e->width = 40;
    e->height = 30;
    e->BuildPath();
    e->SetFrameRange(0, 1);
    e->SetSelected(1);
    s.AddObject(std::move(e));
}

State Now()
{
    return {GetScene().GetFrameList()->GetAt(0)->GetInfo().delay, GetScene().GetObjectAt(0)->GetAlpha()};
}

void SetDelay(int delay)
{
    CFrameInfosComand before(0);
    CFrame* frame = GetScene().GetFrameList()->GetAt(0);
    CFrameInfo info = frame->GetInfo();
    info.delay = delay;
    frame->SetInfo(info);
    CFrameInfosComand after(1);
}

// An edit without a step, as the pages make them: told before it changes the object.
void SetAlphaWithoutStep(float alpha)
{
    CGraphObj* object = GetScene().GetObjectAt(0);
    ChangingWithoutStep(object);
    object->SetAlpha(alpha);
}

}  // namespace

TEST_F(ComandTest, AChangeWithoutAStepIsRecordedBeforeTheNextStepUndoOrRedo)
{
    struct Case {
        const char* name;
        std::function<void()> next;
        // The states the Undos after `next` walk through, then those the Redos walk through.
        std::vector<State> undos, redos;
    };
    // The delay's step goes 10 -> 11; the changes without a step take the alpha 1 -> 0.5 -> 0.25.
    const State start{10, 1.0f}, step{11, 1.0f}, changed{11, 0.25f};
    const Case cases[] = {
        {"Undo", [] {}, {step, start}, {step, changed}},
        {"a new step", [] { SetDelay(12); }, {changed, step, start}, {step, changed, {12, 0.25f}}},
        // A Redo after the changes has nothing left to redo: they are a new edit.
        {"Redo", [] { EXPECT_EQ(Manager().Redo(), 0); }, {step, start}, {step, changed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScene& s = SceneWithSteps(5);
        AddEllipse(s);
        SetDelay(10);
        Manager().Clear();
        ASSERT_EQ(Now(), start);
        SetDelay(11);
        SetAlphaWithoutStep(0.5f);
        SetAlphaWithoutStep(0.25f);
        EXPECT_TRUE(Manager().CanUndo());
        c.next();
        for (const State& expected : c.undos) {
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_EQ(Now(), expected);
        }
        EXPECT_EQ(Manager().Undo(), 0);
        for (const State& expected : c.redos) {
            ASSERT_EQ(Manager().Redo(), 1);
            EXPECT_EQ(Now(), expected);
        }
        EXPECT_EQ(Manager().Redo(), 0);
        DestroyScene();
    }
}

TEST_F(ComandTest, ChangesWithoutAStepThatEndWhereTheyBeganRecordNothing)
{
    CScene& s = SceneWithSteps(5);
    AddEllipse(s);
    SetDelay(11);
    const int records = Manager().GetUndoCount();
    SetAlphaWithoutStep(0.5f);
    SetAlphaWithoutStep(1.0f);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Manager().GetRedoCount(), records) << "the change back to the start took a step";
    EXPECT_EQ(Manager().GetUndoCount(), 0);
}

// An edit still under way (a value typed and not yet entered) when Undo comes: its before half is
// recorded, its after half not yet. The present becomes its after half, so Undo takes the edit
// back whole and Redo gives it again.
TEST_F(ComandTest, AnEditStillUnderWayWhenUndoComesIsUndoneAndRedoneWhole)
{
    const struct {
        const char* edit;
        std::function<void()> begin;
        State under;
    } cases[] = {
        {"an object's alpha",
         [] {
             CModifyObjectComand before(GetScene().GetObjectAt(0), 0, 0);
             GetScene().GetObjectAt(0)->SetAlpha(0.5f);
         },
         {11, 0.5f}},
        {"a frame's delay",
         [] {
             CFrameInfosComand before(0);
             CFrame* frame = GetScene().GetFrameList()->GetAt(0);
             CFrameInfo info = frame->GetInfo();
             info.delay = 12;
             frame->SetInfo(info);
         },
         {12, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        CScene& s = SceneWithSteps(5);
        AddEllipse(s);
        SetDelay(10);
        Manager().Clear();
        SetDelay(11);
        c.begin();
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(Now(), (State{11, 1.0f}));
        ASSERT_EQ(Manager().Redo(), 1);
        EXPECT_EQ(Now(), c.under);
        ASSERT_EQ(Manager().Undo(), 1);
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(Now(), (State{10, 1.0f}));
        EXPECT_EQ(Manager().Undo(), 0);
        DestroyScene();
    }
}

// A change without a step made while another edit's pair is open (a value typed and not yet
// entered): the pair's after half records only its own object or the frames' infos, so a change
// of any other object is a step of its own, and Undo walks back through both, each state as the
// user reached it. A change of the pair's own object is the pair's.
TEST_F(ComandTest, AChangeWithoutAStepOfAnotherObjectWhileAPairIsOpenIsAStepOfItsOwn)
{
    // The delay, the first object's alpha, the second object's alpha.
    using Three = std::tuple<int, float, float>;
    const auto now = [] {
        return Three{GetScene().GetFrameList()->GetAt(0)->GetInfo().delay, GetScene().GetObjectAt(0)->GetAlpha(),
                     GetScene().GetObjectAt(1)->GetAlpha()};
    };
    const struct {
        const char* open;
        std::function<void()> begin;
        // The states the Undos walk through, from the newest.
        std::vector<Three> undos;
    } cases[] = {
        {"a frame's delay being typed",
         [] {
             CFrameInfosComand before(0);
             CFrame* frame = GetScene().GetFrameList()->GetAt(0);
             CFrameInfo info = frame->GetInfo();
             info.delay = 12;
             frame->SetInfo(info);
         },
         {{12, 1.0f, 1.0f}, {11, 1.0f, 1.0f}, {10, 1.0f, 1.0f}}},
        {"another object's value being typed",
         [] {
             CModifyObjectComand before(GetScene().GetObjectAt(1), 0, 0);
             GetScene().GetObjectAt(1)->SetAlpha(0.75f);
         },
         {{11, 1.0f, 0.75f}, {11, 1.0f, 1.0f}, {10, 1.0f, 1.0f}}},
        {"the same object's value being typed",
         [] {
             CModifyObjectComand before(GetScene().GetObjectAt(0), 0, 0);
             GetScene().GetObjectAt(0)->SetAlpha(0.75f);
         },
         {{11, 1.0f, 1.0f}, {10, 1.0f, 1.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        CScene& s = SceneWithSteps(5);
        AddEllipse(s);
        AddEllipse(s);
        SetDelay(10);
        Manager().Clear();
        SetDelay(11);
        c.begin();
        SetAlphaWithoutStep(0.5f);
        const Three changed = now();
        for (const Three& expected : c.undos) {
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_EQ(now(), expected);
        }
        EXPECT_EQ(Manager().Undo(), 0);
        while (Manager().Redo() == 1) {}
        EXPECT_EQ(now(), changed) << "Redo did not give every change again";
        DestroyScene();
    }
}

// A setting of the project changed without a step of its own (an export dialog's render
// quality): like an object's change, the next Undo takes it back first and Redo gives it again;
// one changed back to where it was records nothing.
TEST_F(ComandTest, ASettingChangedWithoutAStepIsRecordedBeforeTheNextUndo)
{
    const auto now = [] { return std::pair{GetScene().GetFrameList()->GetAt(0)->GetInfo().delay, GetScene().GetRenderQuality()}; };
    for (const int back : {0, 1}) {
        SCOPED_TRACE(back ? "changed back" : "changed");
        CScene& s = SceneWithSteps(5);
        AddEllipse(s);
        s.SetRenderQuality(1);
        SetDelay(10);
        Manager().Clear();
        SetDelay(11);
        SettingsChangingWithoutStep();
        s.SetRenderQuality(2);
        SettingsChangingWithoutStep();
        if (back) s.SetRenderQuality(1);
        EXPECT_TRUE(Manager().HasChangesWithoutStep());
        if (!back) {
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_EQ(now(), std::pair(11, 1)) << "the setting was not taken back first";
        }
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(now(), std::pair(10, 1));
        EXPECT_EQ(Manager().Undo(), 0);
        while (Manager().Redo() == 1) {}
        EXPECT_EQ(now(), std::pair(11, back ? 1 : 2));
        DestroyScene();
    }
}

// A watcher of the history's next change (a dialog's run, which measures the project it found
// there) is told also when the history records what was under way before the watcher came:
// changes made without a step, recorded as a step as a field's typing begins, and an edit whose
// pair is still open, closed by Undo. It is told before its record goes into the ring, the
// project standing as those edits left it.
TEST_F(ComandTest, TheNextChangeIsToldWhenWhatWasUnderWayIsRecorded)
{
    const struct {
        const char* under;
        std::function<void()> begin;
        std::function<void()> record;
        State seen;
    } cases[] = {
        {"a change without a step, then typing begins", [] { SetAlphaWithoutStep(0.5f); }, [] { Manager().TypingBegins(); },
         {11, 0.5f}},
        {"an open pair, then Undo",
         [] {
             CModifyObjectComand before(GetScene().GetObjectAt(0), 0, 0);
             GetScene().GetObjectAt(0)->SetAlpha(0.25f);
         },
         [] { ASSERT_EQ(Manager().Undo(), 1); }, {11, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.under);
        CScene& s = SceneWithSteps(5);
        AddEllipse(s);
        SetDelay(11);
        c.begin();
        const int records = Manager().GetUndoCount();
        int told = 0;
        State seen{};
        int recordsSeen = -1;
        Manager().SetBeforeChange([&] {
            ++told;
            seen = Now();
            recordsSeen = Manager().GetUndoCount();
        });
        c.record();
        EXPECT_EQ(told, 1);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(recordsSeen, records) << "told only after the ring had changed";
        Manager().TypingEnds();
        Manager().SetBeforeChange(nullptr);
        DestroyScene();
    }
}

// A painter's record holds more than Save writes (its lifted pixels): an edit whose pair differs
// only in that is no step, and what could be redone stays; one that changed what Save writes is
// a step.
TEST_F(ComandTest, APairThatChangedOnlyWhatSaveDoesNotWriteIsNoStep)
{
    const struct {
        const char* edit;
        bool saved;
    } cases[] = {
        {"the selection lifted", false},
        {"a pixel painted", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        CScene& s = SceneWithSteps(5);
        auto made = std::make_unique<CPainter>();
        made->SetPixels(new DWORD[8 * 6](), 8, 6);
        made->SetFrameRange(0, 1);
        CPainter* painter = made.get();
        s.AddObject(std::move(made));
        s.GetSelectionArea().SetRectangle(RECT{0, 0, 3, 3});
        s.GetSelectionArea().BuildMask(0);
        // The first record of an object builds what it draws from; that is no edit.
        { CModifyObjectComand settle(painter, 0, 0); }
        { CModifyObjectComand settle(painter, 1, 0); }
        SetDelay(40);
        SetDelay(41);
        ASSERT_EQ(Manager().Undo(), 1);
        const long recorded = Manager().GetRecordedSteps();
        { CModifyObjectComand before(painter, 0, 0); }
        if (c.saved)
            painter->GetImage()->pixels[0] = 0xFF102030u;
        else
            ASSERT_EQ(painter->LiftSelection(nullptr), 1);
        { CModifyObjectComand after(painter, 1, 0); }
        EXPECT_EQ(Manager().GetRecordedSteps() - recorded, c.saved ? 1 : 0);
        EXPECT_EQ(Manager().CanRedo() != 0, !c.saved);
        s.GetSelectionArea().Cancel();
        DestroyScene();
    }
}

// An edit of a value whose track has keys, left where the keys do not give it: the next frame
// shown puts the keyed value back, and the project's bytes (each keyed value as its keys give
// it) do not hold it. The edit's own step keys it at the frame shown, so that it is a step that
// a frame change, the saved bytes and Undo agree on; at a frame outside the object's frames,
// where no frame shows it and nothing can key it, it is no step. Each road that records an
// object's edit: a pair, a pair still open when Undo comes, a change made without a step.
TEST_F(ComandTest, AnEditOfAKeyedValueIsAStepExactlyWhenItChangesTheSavedProject)
{
    enum class Road { kPair, kPairOpenAtUndo, kWithoutStep, kMove };
    const struct {
        const char* name;
        Road road;
        int frame;
        bool step;
    } cases[] = {
        {"a pair between two keys", Road::kPair, 2, true},
        {"a pair on a key", Road::kPair, 4, true},
        {"a pair outside the object's frames", Road::kPair, 8, false},
        {"a pair open when Undo comes, between two keys", Road::kPairOpenAtUndo, 2, true},
        {"a pair open when Undo comes, outside the object's frames", Road::kPairOpenAtUndo, 8, false},
        {"a change without a step, outside the object's frames", Road::kWithoutStep, 8, false},
        {"a move between two keys", Road::kMove, 2, true},
        {"a move outside the object's frames", Road::kMove, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScene& s = SceneWithSteps(5);
        while (s.GetObjectCount() > 0) s.DeleteObjectAt(0);
        Frames().SetFrameCount(10, 0, 0);
        AddEllipse(s);
        CGraphObj* e = s.GetObjectAt(0);
        e->SetFrameRange(0, 6);
        // The transparency fades from 1 at frame 0 to 0 at frame 4.
        e->SetFrame(0, 1);
        s.SetCurrentFrame(4, 1);
        e->SetAlpha(0.0f);
        e->SetFrame(4, 1);
        Manager().Clear();
        s.SetCurrentFrame(c.frame, 1);
        const std::vector<BYTE> before = ProjectBytes(s);
        const long recorded = Manager().GetRecordedSteps();

        if (c.road == Road::kWithoutStep) {
            SetAlphaWithoutStep(0.75f);
        } else if (c.road == Road::kMove) {
            // As a nudge of the selection moves it: the placement of the objects, keyed at the
            // frame shown.
            { CTransformsComand opened({0}, 0); }
            e->GetTransform()->position.x += 5.0f;
            e->SetFrame(c.frame, 1);
            { CTransformsComand closed({0}, 1); }
        } else {
            { CModifyObjectComand opened(e, 0, 0); }
            e->SetAlpha(0.75f);
            if (c.road == Road::kPair) CModifyObjectComand closed(e, 1, 0);
        }
        if (c.road != Road::kPair) {
            // Undo records what was under way first, then takes back the newest step: this
            // edit's, when it is one (the history holds nothing older).
            EXPECT_EQ(Manager().Undo(), c.step ? 1 : 0);
            EXPECT_EQ(ProjectBytes(s), before);
            if (c.step) ASSERT_EQ(Manager().Redo(), 1);
        }
        EXPECT_EQ(Manager().GetRecordedSteps() - recorded, c.step ? 1 : 0);
        const std::vector<BYTE> after = ProjectBytes(s);
        EXPECT_EQ(after != before, c.step) << "the history and the saved project disagree";
        if (!c.step) {
            DestroyScene();
            continue;
        }
        // The value set is the one the frame shows again after another frame was shown.
        const bool moved = c.road == Road::kMove;
        const auto value = [&] { return moved ? s.GetObjectAt(0)->GetTransform()->position.x : s.GetObjectAt(0)->GetAlpha(); };
        const float set = value();
        s.SetCurrentFrame(0, 1);
        const float atFirst = value();
        s.SetCurrentFrame(c.frame, 1);
        EXPECT_FLOAT_EQ(value(), moved ? set : 0.75f);
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(ProjectBytes(s), before);
        EXPECT_FLOAT_EQ(value(), moved ? atFirst : c.frame == 4 ? 0.0f : 0.5f);
        ASSERT_EQ(Manager().Redo(), 1);
        EXPECT_EQ(ProjectBytes(s), after);
        DestroyScene();
    }
}
