#include "ComandFixture.h"

#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "model/AddObjectComand.h"
#include "model/DeleteFramesComand.h"
#include "model/DeleteObjectsComand.h"
#include "model/DuplicateFramesComand.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameRenderBatch.h"
#include "model/KeySetComand.h"
#include "model/KeySetsComand.h"
#include "model/ReverseFramesComand.h"
#include "model/ModifyObjectComand.h"
#include "model/MoveFramesComand.h"
#include "model/ObjectEntry.h"
#include "model/ObjectRefreshComand.h"
#include "model/ProjectBytes.h"
#include "model/ReplaceObjectsComand.h"
#include "model/ShadowDecoration.h"
#include "model/TransformsComand.h"
#include "model/ZOrderComand.h"
#include "panels/TCItem.h"

#include <functional>
#include <string>
#include <utility>

namespace {

// An ellipse of a given width (which tells objects apart) over [start, end), keyed at its first
// frame unless told otherwise.
CEllipse* AddEllipse(CScene& s, int width, int start = 0, int end = 1, bool keyed = true)
{
    auto e = std::make_unique<CEllipse>();
    e->width = width;
    e->height = 20;
    e->BuildPath();
    e->SetFrameRange(start, end);
    if (keyed) e->SetFrame(start, 1);
    CEllipse* raw = e.get();
    s.AddObject(std::move(e));
    return raw;
}

std::vector<int> Widths(CScene& s)
{
    std::vector<int> v;
    for (int i = 0; i < s.GetObjectCount(); ++i) v.push_back(static_cast<CEllipse*>(s.GetObjectAt(i))->width);
    return v;
}

std::vector<int> Selected(CScene& s)
{
    std::vector<int> v;
    for (int i = 0; i < s.GetObjectCount(); ++i)
        if (s.GetObjectAt(i)->IsSelected()) v.push_back(i);
    return v;
}

// The object's whole record, selection aside.
std::vector<BYTE> ObjectBytes(CGraphObj& o)
{
    const int selected = o.IsSelected();
    o.SetSelected(0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WriteObjectEntry(ar, o);
        ar.Close();
    }
    o.SetSelected(selected);
    return file.Detach();
}

}  // namespace

TEST_F(ComandTest, UndoOfAnObjectEditRestoresItsWholeStateAndSelectsIt)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(6, 0, 0);
    AddEllipse(s, 10);
    CEllipse* e = AddEllipse(s, 20, 1, 4);
    const std::vector<BYTE> before = ObjectBytes(*e);
    {
        CModifyObjectComand b(e, 0, 0);
        e->TransformField().position = CFPoint(31.0f, 47.0f);
        e->SetAlpha(0.5f);
        e->SetFrame(2, 1);  // keys at a second frame
        e->GetDecorations().Add(std::make_unique<CShadowDecoration>());
        e->SetFrameRange(1, 5);
        CModifyObjectComand a(e, 1, 0);
    }
    const std::vector<BYTE> after = ObjectBytes(*s.GetObjectAt(1));
    ASSERT_EQ(Manager().Undo(), 1);
    ASSERT_EQ(s.GetObjectCount(), 2);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(1)), before);
    EXPECT_EQ(Selected(s), (std::vector<int>{1}));
    EXPECT_EQ(s.GetTimeLineRoot()->GetChild(1)->object, s.GetObjectAt(1));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(1)), after);
    EXPECT_EQ(Selected(s), (std::vector<int>{1}));
}

namespace {
// Marks every frame's picture as drawn, as the idle thumbnails leave them.
void DrawAllFrames()
{
    CFrameList& f = *GetScene().GetFrameList();
    for (int i = 0; i < f.GetCount(); ++i) f.GetAt(i)->renderStale = f.GetAt(i)->thumbnailStale = 0;
}

std::vector<int> StaleThumbnails()
{
    CFrameList& f = *GetScene().GetFrameList();
    std::vector<int> v;
    for (int i = 0; i < f.GetCount(); ++i)
        if (f.GetAt(i)->thumbnailStale) v.push_back(i);
    return v;
}
}  // namespace

// A frame the object leaves loses its picture, so its thumbnail is drawn again, as is that of a
// frame the object reaches; and an undone or redone step may have changed any frame.
TEST_F(ComandTest, FramesAnObjectLeavesOrReachesAndEveryFrameAfterUndoAreDrawnAgain)
{
    struct Case {
        int start, end, newStart, newEnd;
        std::vector<int> stale;
    };
    const Case cases[] = {
        {1, 4, 1, 5, {1, 2, 3, 4}},  // the bar's end dragged out
        {1, 5, 1, 3, {1, 2, 3, 4}},  // and back in
        {0, 2, 3, 5, {0, 1, 3, 4}},  // the bar moved
        {1, 3, 1, 3, {}},            // the same range
    };
    for (const Case& c : cases) {
        CScene& s = SceneWithSteps(5);
        Frames().SetFrameCount(6, 0, 0);
        CEllipse* e = AddEllipse(s, 10, c.start, c.end);
        DrawAllFrames();
        e->SetFrameRange(c.newStart, c.newEnd);
        EXPECT_EQ(StaleThumbnails(), c.stale) << c.start << "-" << c.end << " to " << c.newStart << "-" << c.newEnd;
    }

    // A key dragged on the timeline is recorded as the object's keys: their record says nothing
    // of frames.
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(6, 0, 0);
    CEllipse* moved = AddEllipse(s, 10, 0, 4);
    {
        CKeySetComand before(s.IndexOfObject(moved), 0);
        moved->GetKeySet().ShiftKeys(1);
        CKeySetComand after(s.IndexOfObject(moved), 1);
    }
    DrawAllFrames();
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(StaleThumbnails(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    DrawAllFrames();
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(StaleThumbnails(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    DrawAllFrames();
    EXPECT_EQ(Manager().Redo(), 0);  // nothing left to redo: nothing to draw again
    EXPECT_EQ(StaleThumbnails(), std::vector<int>{});
}

// An edit recorded as a key at the current frame changes every frame the object shows on (the
// keys are interpolated between, held before the first and after the last), whatever command
// made it: each of those frames is drawn again, and only those.
TEST_F(ComandTest, AnEditRecordedAsAKeyRedrawsEveryFrameTheObjectShowsOn)
{
    struct Case {
        const char* edit;
        std::function<void(CScene&, CEllipse&)> run;
    };
    const Case cases[] = {
        {"Align Left", [](CScene& s, CEllipse&) { s.AlignSelected(0); }},
        {"a place recorded at the frame", [](CScene& s, CEllipse& e) {
             e.TransformField().position.x += 7.0f;
             e.SetFrame(s.GetCurFrame(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        CScene& s = SceneWithSteps(5);
        Frames().SetFrameCount(6, 0, 0);
        AddEllipse(s, 10, 0, 1);
        CEllipse* e = AddEllipse(s, 20, 1, 4);
        e->TransformField().position = CFPoint(40.0f, 30.0f);
        e->SetFrame(1, 1);
        e->SetSelected(1);
        s.SetCurrentFrame(2, 0);
        DrawAllFrames();
        c.run(s, *e);
        EXPECT_EQ(StaleThumbnails(), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(ComandTest, FramesAddedByAnObjectEditGoAndComeBack)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(2, 0, 0);
    CEllipse* e = AddEllipse(s, 10, 0, 2);
    {
        CModifyObjectComand b(e, 0, 3);
        Frames().SetFrameCount(5, 0, 0);
        e->SetFrameRange(0, 5);
        CModifyObjectComand a(e, 1, 3);
    }
    const int made = Frames().GetAt(2)->GetInfo().delay;
    Frames().SetCurrent(4);
    CFrameInfo info = Frames().GetAt(4)->GetInfo();
    info.delay = 42;
    Frames().GetAt(4)->SetInfo(info);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Frames().GetCount(), 2);
    EXPECT_EQ(Frames().GetCurrentIndex(), 1);
    CFrameInfo current = Frames().GetAt(1)->GetInfo();
    current.delay = 17;
    Frames().GetAt(1)->SetInfo(current);
    // The frames come back as they stood when the edit was undone, whatever frame is shown.
    ASSERT_EQ(Manager().Redo(), 1);
    ASSERT_EQ(Frames().GetCount(), 5);
    EXPECT_EQ(Frames().GetAt(1)->GetInfo().delay, 17);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(Frames().GetAt(i)->GetInfo().delay, i == 4 ? 42 : made) << i;
    EXPECT_EQ(s.GetObjectAt(0)->GetEndFrame(), 5);
}

TEST_F(ComandTest, UndoOfDeletingObjectsPutsThemBackSelectedAlone)
{
    CScene& s = SceneWithSteps(5);
    for (int w : {10, 11, 12, 13, 14, 15}) AddEllipse(s, w);
    s.GetObjectAt(1)->SetSelected(1);
    s.GetObjectAt(4)->SetSelected(1);
    s.DeleteSelectedObjects();
    EXPECT_EQ(Widths(s), (std::vector<int>{10, 12, 13, 15}));
    s.GetObjectAt(0)->SetSelected(1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Widths(s), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(Selected(s), (std::vector<int>{1, 4}));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Widths(s), (std::vector<int>{10, 12, 13, 15}));
}

TEST_F(ComandTest, ZOrderMovesUndo)
{
    CScene& s = SceneWithSteps(5);
    for (int w : {10, 11, 12, 13}) AddEllipse(s, w);
    struct Case {
        int index;
        int move;
        std::vector<int> moved;
    };
    const Case cases[] = {
        {0, 2, {11, 12, 13, 10}},  // "Bring Object  to Front"
        {3, 3, {13, 10, 11, 12}},  // "Send Object  to Back"
        {1, 0, {10, 12, 11, 13}},  // "Bring Object Forward"
        {2, 1, {10, 12, 11, 13}},  // "Send Object Backward"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        CGraphObj* o = s.GetObjectAt(c.index);
        switch (c.move) {
        case 0: s.BringForward(o); break;
        case 1: s.SendBackward(o); break;
        case 2: s.BringToFront(o); break;
        default: s.SendToBack(o); break;
        }
        CZOrderComand record(c.index, s.IndexOfObject(o), c.move);
        EXPECT_EQ(Widths(s), c.moved);
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(Widths(s), (std::vector<int>{10, 11, 12, 13}));
        ASSERT_EQ(Manager().Redo(), 1);
        EXPECT_EQ(Widths(s), c.moved);
        ASSERT_EQ(Manager().Undo(), 1);
    }
}

// Bringing the top object to the front, sending the bottom one to the back and reversing a single
// frame leave the project as it was: none of them is a step that Undo would take back for nothing.
TEST_F(ComandTest, AnOrderThatStaysAsItWasTakesNoStep)
{
    CScene& s = SceneWithSteps(5);
    for (int w : {10, 11, 12}) AddEllipse(s, w);
    s.GetFrameList()->SetFrameCount(3, 0, 0);
    Manager().Clear();
    const long recorded = Manager().GetRecordedSteps();
    {
        CGraphObj* top = s.GetObjectAt(2);
        s.BringToFront(top);
        CZOrderComand record(2, s.IndexOfObject(top), 2);
    }
    {
        CGraphObj* bottom = s.GetObjectAt(0);
        s.SendToBack(bottom);
        CZOrderComand record(0, s.IndexOfObject(bottom), 3);
    }
    {
        CFrameList& f = *s.GetFrameList();
        f.SetAllSelected(0);
        f.GetAt(1)->SetSelected(1);
        f.SetCurrent(1);
        CReverseFramesComand record;
        record.Record();
        record.Redo();
    }
    EXPECT_EQ(Manager().GetRecordedSteps(), recorded);
    EXPECT_FALSE(Manager().CanUndo());
    EXPECT_EQ(Widths(s), (std::vector<int>{10, 11, 12}));
}

TEST_F(ComandTest, AddingAnObjectUndoesAndRedoes)
{
    CScene& s = SceneWithSteps(5);
    AddEllipse(s, 10);
    CEllipse* e = AddEllipse(s, 11);
    CAddObjectComand record(e);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Widths(s), (std::vector<int>{10}));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Widths(s), (std::vector<int>{10, 11}));
}

// An object added while a frame outside its own is shown (a wizard's second frame built from the
// first) is keyed as its record is made: drawing it later on a frame of its own, as deleting the
// frame before it does, would otherwise key it then, a change no step holds, and Undo would give
// back a project with keys it never had.
TEST_F(ComandTest, AnObjectAddedBesideTheFrameShownIsKeyedByItsOwnStep)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(2, 0, 0);
    Frames().SetCurrent(0);
    AddEllipse(s, 10, 0, 1);
    { CAddObjectComand record(AddEllipse(s, 11, 1, 2, false)); }
    const std::vector<BYTE> before = ProjectBytes(s);

    Frames().SetAllSelected(0);
    Frames().SetCurrent(0);
    {
        CDeleteFramesComand record;
        record.Record();
        Frames().DeleteSelectedFrames();
    }
    ASSERT_EQ(Frames().GetCount(), 1);
    const std::vector<BYTE> deleted = ProjectBytes(s);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_TRUE(ProjectBytes(s) == before);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_TRUE(ProjectBytes(s) == deleted);
}

TEST_F(ComandTest, ReplacingSeveralObjectsIsOneStep)
{
    CScene& s = SceneWithSteps(5);
    for (int w : {10, 11, 12}) AddEllipse(s, w);
    std::vector<CGraphObj*> edited{s.GetObjectAt(0), s.GetObjectAt(2)};
    const auto b0 = ObjectBytes(*edited[0]), b2 = ObjectBytes(*edited[1]);
    {
        CReplaceObjectsComand before(edited, 0, 0);
        for (CGraphObj* o : edited) o->SetAlpha(0.25f);
        CReplaceObjectsComand after(edited, 1, 0);
    }
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(0)), b0);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(2)), b2);
    EXPECT_EQ(Selected(s), (std::vector<int>{0, 2}));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_FLOAT_EQ(s.GetObjectAt(0)->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(s.GetObjectAt(2)->GetAlpha(), 0.25f);
    EXPECT_EQ(Widths(s), (std::vector<int>{10, 11, 12}));
}

TEST_F(ComandTest, DuplicatedFramesGoAfterTheLastAndUndoTakesThemAndTheirObjects)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(5, 0, 0);
    for (int i = 0; i < 5; ++i) AddEllipse(s, 10 + i, i, i + 1);
    AddEllipse(s, 30, 1, 3);  // spans two frames: its copy spans two as well
    Frames().SetAllSelected(0);
    Frames().SetCurrent(1);
    Frames().GetAt(3)->SetSelected(1);
    const std::vector<int> before = Widths(s);
    CDuplicateFramesComand record;
    record.Record();
    record.Redo();
    ASSERT_EQ(Frames().GetCount(), 7);
    // The frame each object starts on: the copies of frames 1 and 3 are frames 4 and 5.
    auto startOf = [&](int width) {
        std::vector<int> starts;
        for (int i = 0; i < s.GetObjectCount(); ++i)
            if (static_cast<CEllipse*>(s.GetObjectAt(i))->width == width) starts.push_back(s.GetObjectAt(i)->GetStartFrame());
        return starts;
    };
    EXPECT_EQ(startOf(11), (std::vector<int>{1, 4}));
    EXPECT_EQ(startOf(13), (std::vector<int>{3, 5}));
    EXPECT_EQ(startOf(30), (std::vector<int>{1, 4}));
    EXPECT_EQ(startOf(14), (std::vector<int>{6}));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Frames().GetCount(), 5);
    EXPECT_EQ(Widths(s), before);
    EXPECT_EQ(startOf(14), (std::vector<int>{4}));
    EXPECT_EQ(startOf(30), (std::vector<int>{1}));
}

// Duplicating frames, and undoing it, draws the frames in one pass once every copy is in or
// gone: a pass after each copy made duplicating many frames take the square of their count.
TEST_F(ComandTest, DuplicatingFramesAndUndoingItDrawTheFramesInOnePass)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(4, 0, 0);
    for (int i = 0; i < 4; ++i) AddEllipse(s, 10 + i, i, i + 1);
    Frames().SetAllSelected(1);
    const int passes = FrameRenderPasses();
    CDuplicateFramesComand record;
    record.Record();
    record.Redo();
    ASSERT_EQ(Frames().GetCount(), 8);
    EXPECT_EQ(FrameRenderPasses(), passes + 1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Frames().GetCount(), 4);
    EXPECT_EQ(FrameRenderPasses(), passes + 2);
}

// Reversing or moving many frames, and undoing it, draws the frames in one pass after the last
// move: a pass after each move left every frame between its ends to draw again, and reversing a
// few hundred frames took longer than the walk waits for a command.
TEST_F(ComandTest, ReversingAndMovingFramesAndUndoingItDrawTheFramesInOnePass)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CObjectComand>()> record;
    };
    const Case cases[] = {
        {"reverse", [] {
             auto r = std::make_unique<CReverseFramesComand>();
             r->Record();
             return std::unique_ptr<CObjectComand>(std::move(r));
         }},
        {"move later", [] { return std::unique_ptr<CObjectComand>(std::make_unique<CMoveFramesComand>(2)); }},
        {"move earlier", [] { return std::unique_ptr<CObjectComand>(std::make_unique<CMoveFramesComand>(-1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScene& s = SceneWithSteps(5);
        Frames().SetFrameCount(8, 0, 0);
        for (int i = 0; i < 8; ++i) AddEllipse(s, 10 + i, i, i + 1);
        Frames().SelectRange(1, 5);
        const std::vector<BYTE> before = ProjectBytes(s);
        const int passes = FrameRenderPasses();
        std::unique_ptr<CObjectComand> record = c.record();
        record->Redo();
        EXPECT_EQ(FrameRenderPasses(), passes + 1);
        EXPECT_FALSE(ProjectBytes(s) == before);
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(FrameRenderPasses(), passes + 2);
        EXPECT_TRUE(ProjectBytes(s) == before);
    }
}

// A copy is shown as long as its original and written to a GIF the same way, after Redo too.
TEST_F(ComandTest, DuplicatedFramesCarryTheirOriginalsFrameInfo)
{
    SceneWithSteps(5);
    Frames().SetFrameCount(5, 0, 0);
    struct Info {
        int frame, transparent, delay, disposal, colors;
    };
    const Info originals[] = {{1, 1, 50, 1, 16}, {3, 0, 200, 3, 64}};
    for (const Info& o : originals) {
        CFrameInfo info = Frames().GetAt(o.frame)->GetInfo();
        info.transparent = o.transparent;
        info.delay = o.delay;
        info.disposal = o.disposal;
        info.colorCount = o.colors;
        info.rect = RECT{1, 2, 30, 40};
        Frames().GetAt(o.frame)->SetInfo(info);
    }
    Frames().SetAllSelected(0);
    Frames().SetCurrent(1);
    Frames().GetAt(3)->SetSelected(1);
    CDuplicateFramesComand record;
    record.Record();
    record.Redo();
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(Frames().GetCount(), 7);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("copy of frame " + std::to_string(originals[k].frame) + ", pass " + std::to_string(pass));
            const CFrameInfo& copy = Frames().GetAt(4 + k)->GetInfo();
            EXPECT_TRUE(copy.IsEqual(Frames().GetAt(originals[k].frame)->GetInfo()));
            EXPECT_EQ(copy.delay, originals[k].delay);
            EXPECT_EQ(copy.disposal, originals[k].disposal);
            EXPECT_EQ(copy.transparent, originals[k].transparent);
            EXPECT_EQ(copy.colorCount, originals[k].colors);
        }
        ASSERT_EQ(Manager().Undo(), 1);
        ASSERT_EQ(Manager().Redo(), 1);
    }
}

TEST_F(ComandTest, UndoOfDeletingFramesBringsBackTheirObjects)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(6, 0, 0);
    AddEllipse(s, 10, 2, 3);  // lives only in frame 2
    AddEllipse(s, 11, 0, 6);  // spans everything
    AddEllipse(s, 12, 4, 5);  // lives only in frame 4
    AddEllipse(s, 13, 5, 6);  // after both: moves back by two
    AddEllipse(s, 14, 3, 4);  // after frame 2: moves back by one
    Frames().SetAllSelected(0);
    Frames().SetCurrent(2);
    Frames().GetAt(4)->SetSelected(1);
    const std::vector<BYTE> all = [&] {
        std::vector<BYTE> v;
        for (int i = 0; i < s.GetObjectCount(); ++i) {
            auto b = ObjectBytes(*s.GetObjectAt(i));
            v.insert(v.end(), b.begin(), b.end());
        }
        return v;
    }();
    CDeleteFramesComand record;
    record.Record();
    Frames().DeleteSelectedFrames();
    EXPECT_EQ(Widths(s), (std::vector<int>{11, 13, 14}));
    EXPECT_EQ(s.GetObjectAt(1)->GetStartFrame(), 3);
    EXPECT_EQ(s.GetObjectAt(2)->GetStartFrame(), 2);
    ASSERT_EQ(Manager().Undo(), 1);
    std::vector<BYTE> restored;
    for (int i = 0; i < s.GetObjectCount(); ++i) {
        auto b = ObjectBytes(*s.GetObjectAt(i));
        restored.insert(restored.end(), b.begin(), b.end());
    }
    EXPECT_TRUE(restored == all);
    EXPECT_EQ(Frames().GetCount(), 6);
    EXPECT_EQ(Frames().GetCurrentIndex(), 2);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Widths(s), (std::vector<int>{11, 13, 14}));
}

// An object that a deletion of frames before it moves back onto the frame shown (deleted, or
// deleted again by Redo) stands where that frame has it before anyone looks: the canvas, the
// pages and what an edit starts from.
TEST_F(ComandTest, AnObjectMovedOntoTheShownFrameByADeletionStandsWhereThatFrameHasIt)
{
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redone" : "deleted");
        CScene& s = SceneWithSteps(5);
        Frames().SetFrameCount(4, 0, 0);
        CEllipse* later = AddEllipse(s, 10, 2, 4, false);
        for (const auto& [frame, x] : {std::pair{2, -300.0f}, {3, -434.0f}}) {
            later->TransformField().position.x = x;
            later->SetFrame(frame, 1);
        }
        // Shown last at a frame of its own; then the frame before it is the one shown, and goes.
        later->SetFrame(3, 0);
        Frames().SetAllSelected(0);
        Frames().SetCurrent(1);
        {
            CDeleteFramesComand record;
            record.Record();
            Frames().DeleteSelectedFrames();
        }
        if (redo) {
            ASSERT_EQ(Manager().Undo(), 1);
            later->SetFrame(3, 0);
            ASSERT_EQ(Manager().Redo(), 1);
        }
        ASSERT_EQ(later->GetStartFrame(), 1);
        ASSERT_EQ(s.GetCurFrame(), 1);
        EXPECT_FLOAT_EQ(later->TransformField().position.x, -300.0f);
    }
}

TEST_F(ComandTest, UndoOfANudgeRestoresExactlyTheNudgedTransforms)
{
    CScene& s = SceneWithSteps(5);
    for (int w : {10, 11, 12}) AddEllipse(s, w);
    const std::vector<int> nudged{0, 2};
    std::vector<std::vector<BYTE>> before;
    for (int i = 0; i < 3; ++i) before.push_back(ObjectBytes(*s.GetObjectAt(i)));
    s.GetObjectAt(1)->TransformField().position.x += 100.0f;  // not recorded, not to be touched
    const auto untouched = ObjectBytes(*s.GetObjectAt(1));
    {
        CTransformsComand b(nudged, 0);
        for (int i : nudged) {
            s.GetObjectAt(i)->TransformField().position.x += 1.0f;
            s.GetObjectAt(i)->SetFrame(0, 1);
        }
        CTransformsComand a(nudged, 1);
    }
    std::vector<std::vector<BYTE>> nudgedBytes;
    for (int i = 0; i < 3; ++i) nudgedBytes.push_back(ObjectBytes(*s.GetObjectAt(i)));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(0)), before[0]);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(2)), before[2]);
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(1)), untouched);
    ASSERT_EQ(Manager().Redo(), 1);
    for (int i : nudged) EXPECT_EQ(ObjectBytes(*s.GetObjectAt(i)), nudgedBytes[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(ObjectBytes(*s.GetObjectAt(1)), untouched);
}

// The records that put an object's placement or effect data back together with its keys: an
// effect just chosen has no key yet, the move keys it, and Undo must take that key away again
// whichever frame it is undone at.
TEST_F(ComandTest, UndoOfAMoveTakesAwayTheFirstKeyItGaveATrack)
{
    const std::vector<std::pair<const char*, std::function<void(int, int)>>> records{
        {"transforms", [](int index, int keep) { CTransformsComand record({index}, keep); }},
        {"effect data", [](int index, int keep) { CObjectRefreshComand record(GetScene().GetObjectAt(index), keep); }},
    };
    for (const auto& [name, record] : records)
        for (const int shownAtUndo : {1, 3}) {
            SCOPED_TRACE(std::string(name) + ", undone at frame " + std::to_string(shownAtUndo));
            DestroyScene();
            CScene& s = SceneWithSteps(5);
            Frames().SetFrameCount(4, 0, 0);
            s.SetFrameRange(0, 4);
            CEllipse* e = AddEllipse(s, 10, 0, 4);
            e->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3008));
            ASSERT_EQ(e->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 0);
            s.SetCurrentFrame(1, 1);
            const std::vector<BYTE> before = ProjectBytes(s);
            record(0, 0);
            e->TransformField().position.x += 7.0f;
            e->SetFrame(1, 1);
            record(0, 1);
            ASSERT_EQ(e->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 1);
            const std::vector<BYTE> after = ProjectBytes(s);
            s.SetCurrentFrame(shownAtUndo, 1);
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_EQ(e->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 0);
            EXPECT_TRUE(ProjectBytes(s) == before);
            ASSERT_EQ(Manager().Redo(), 1);
            EXPECT_TRUE(ProjectBytes(s) == after);
        }
}

namespace {

std::vector<BYTE> g_handmade;

std::vector<BYTE> KeyBytes(CGraphObj& o)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        o.GetKeySet().Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

}  // namespace

TEST_F(ComandTest, UndoOfAKeyPasteRestoresTheChangedKeySetsAndTheKeySelection)
{
    CScene& s = SceneWithSteps(5);
    Frames().SetFrameCount(6, 0, 0);
    for (int w : {10, 11, 12}) AddEllipse(s, w, 0, 6);
    // A selected key on object 0, listed in the timeline's key selection.
    CKey* selectedKey = s.GetObjectAt(0)->GetKeySet().GetPositionTrack()->GetKey(0);
    ASSERT_TRUE(selectedKey);
    selectedKey->selected = 1;
    s.GetKeySelection().Rebuild(s.GetTimeLineRoot());
    ASSERT_EQ(s.GetKeySelection().Keys().size(), 1u);

    std::vector<std::vector<BYTE>> before;
    for (int i = 0; i < 3; ++i) before.push_back(KeyBytes(*s.GetObjectAt(i)));
    const std::vector<int> pasted{0, 2};
    {
        CKeySetsComand b(pasted, 0);
        for (int i : pasted) {
            CGraphObj* o = s.GetObjectAt(i);
            o->TransformField().position = CFPoint(50.0f + i, 60.0f);
            o->SetFrame(4, 1);
        }
        CKeySetsComand a(pasted, 1);
    }
    std::vector<std::vector<BYTE>> after;
    for (int i = 0; i < 3; ++i) after.push_back(KeyBytes(*s.GetObjectAt(i)));
    ASSERT_NE(after[0], before[0]);

    ASSERT_EQ(Manager().Undo(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KeyBytes(*s.GetObjectAt(i)), before[static_cast<std::size_t>(i)]) << i;
    // The keys were read anew: the selection lists the new selected key, not the freed one.
    auto& keys = s.GetKeySelection().Keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, s.GetObjectAt(0)->GetKeySet().GetPositionTrack()->GetKey(0));
    EXPECT_EQ(keys[0].row->GetObject(), s.GetObjectAt(0));
    ASSERT_EQ(Manager().Redo(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KeyBytes(*s.GetObjectAt(i)), after[static_cast<std::size_t>(i)]) << i;
}

// An effect chosen without key frames while the frame shown lies outside the object's frames
// leaves its track without keys, and so does each other edit of an object that records none. A
// frame of the object shown later (a click on the strip) is no step: Undo and Redo there give
// back the key sets as the edit left them, and writing a record keys no track.
TEST_F(ComandTest, UndoAndRedoAtAFrameOfTheObjectWriteItsKeylessTracksAsTheyStand)
{
    CScene& s = SceneWithSteps(5);
    while (s.GetObjectCount() > 0) s.DeleteObjectAt(0);
    Frames().SetFrameCount(6, 0, 0);
    CEllipse* e = AddEllipse(s, 30, 0, 3);
    for (int t = 0; t < e->GetKeySet().GetTrackCount(); ++t) e->GetKeySet().GetTrack(t)->DeleteAllKeys();
    s.SetCurrentFrame(5, 1);
    const std::vector<BYTE> before = KeyBytes(*e);
    {
        CModifyObjectComand b(e, 0, 0);
        e->SetAlpha(0.5f);
        CModifyObjectComand a(e, 1, 0);
    }
    const std::vector<BYTE> after = KeyBytes(*e);
    s.SetCurrentFrame(1, 1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(KeyBytes(*s.GetObjectAt(0)), before) << "undo keyed frame 1";
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(KeyBytes(*s.GetObjectAt(0)), after) << "redo keyed frame 1";
    for (int t = 0; t < s.GetObjectAt(0)->GetKeySet().GetTrackCount(); ++t)
        EXPECT_EQ(s.GetObjectAt(0)->GetKeySet().GetTrack(t)->GetKeyCount(), 0) << "track " << t;
}

// An edit keyed at frame 11, undone and redone while frame 12 is current: the restored object
// shows its values at frame 12, so recording its values there (as the next edit at frame 12
// does) finds nothing to key. The key set is exactly the one recorded.
TEST_F(ComandTest, UndoAndRedoAtAnotherFrameRestoreTheRecordedKeysExactly)
{
    struct Edit {
        const char* name;
        std::function<void(CGraphObj&)> change;
    };
    const Edit edits[] = {
        {"transparency", [](CGraphObj& o) { o.SetAlpha(0.2f); }},
        {"position", [](CGraphObj& o) { o.TransformField().position = CFPoint(70.0f, 35.0f); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CScene& s = SceneWithSteps(5);
        while (s.GetObjectCount() > 0) s.DeleteObjectAt(0);
        Frames().SetFrameCount(13, 0, 0);
        CEllipse* e = AddEllipse(s, 30, 0, 13);
        // A ramp keyed at frames 9 and 12 (the first key is frame 0's).
        s.SetCurrentFrame(9, 1);
        e->SetFrame(9, 1);
        s.SetCurrentFrame(12, 1);
        e->SetAlpha(0.0f);
        e->TransformField().position = CFPoint(10.0f, 5.0f);
        e->SetFrame(12, 1);
        s.SetCurrentFrame(11, 1);
        const std::vector<BYTE> before = KeyBytes(*e);
        {
            CModifyObjectComand b(e, 0, 0);
            edit.change(*e);
            e->SetFrame(11, 1);
            CModifyObjectComand a(e, 1, 0);
        }
        const std::vector<BYTE> after = KeyBytes(*e);
        ASSERT_NE(after, before);
        s.SetCurrentFrame(12, 1);
        ASSERT_EQ(Manager().Undo(), 1);
        s.UpdateObjectsAtFrameWithHandles();
        EXPECT_EQ(KeyBytes(*s.GetObjectAt(0)), before) << "undo keyed frame 12";
        ASSERT_EQ(Manager().Redo(), 1);
        s.UpdateObjectsAtFrameWithHandles();
        EXPECT_EQ(KeyBytes(*s.GetObjectAt(0)), after) << "redo keyed frame 12";
    }
}

TEST_F(ComandTest, ObjectCommandTypesSurviveRecordFactoryRecord)
{
    CScene& s = SceneWithSteps(32);
    Frames().SetFrameCount(4, 0, 0);
    for (int w : {10, 11, 12, 13}) AddEllipse(s, w, 0, 2);
    AddEllipse(s, 14, 2, 3);
    auto newest = [] {
        CComandmanger& m = GetComandManager();
        return m.GetUndoRecord(m.GetUndoCount() - 1);
    };
    struct Case {
        ComandType type;
        std::function<void()> record;
    };
    const std::vector<Case> cases = {
        {ComandType::AddObject, [&] { CAddObjectComand a(s.GetObjectAt(1)); }},
        {ComandType::DeleteObjects, [&] {
             CDeleteObjectsComand d;
             d.Record({0, 3});
         }},
        {ComandType::DeleteFrames, [&] {
             Frames().SetAllSelected(0);
             Frames().SetCurrent(2);
             CDeleteFramesComand d;
             d.Record();
         }},
        {ComandType::ModifyObject, [&] { CModifyObjectComand m(s.GetObjectAt(2), 0, 2); }},
        {ComandType::FormEffect, [&] {
             // Nothing records type 16; a record written by hand as the factory reads it.
             CMemFile file;
             {
                 CArchive ar(&file, CArchive::store);
                 ar << std::int32_t{16} << std::int32_t{16} << std::int32_t{1};
                 CFormEffect* effect = s.GetObjectAt(1)->GetFormEffect();
                 ar << effect->GetType();
                 effect->Serialize(ar);
                 s.GetObjectAt(1)->GetKeySet().Serialize(ar);
                 ar.Close();
             }
             g_handmade = file.Detach();
         }},
        {ComandType::ObjectRefresh, [&] { CObjectRefreshComand r(s.GetObjectAt(3), 0); }},
        {ComandType::KeySet, [&] { CKeySetComand k(2, 0); }},
        {ComandType::KeySets, [&] { CKeySetsComand k({1, 3}, 0); }},
        {ComandType::ReplaceObjects, [&] { CReplaceObjectsComand r({s.GetObjectAt(0), s.GetObjectAt(2)}, 0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        g_handmade.clear();
        c.record();
        const std::vector<BYTE> bytes = g_handmade.empty() ? newest() : g_handmade;
        std::unique_ptr<CComand> rebuilt = BuildFrom(bytes);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->GetType(), c.type);
        EXPECT_EQ(RecordOf(*rebuilt), bytes);
    }
    // Types 0 and 5 have no recorder: an object entry after the header, the frame it was
    // recorded at, and its index.
    for (std::int32_t type : {0, 5}) {
        SCOPED_TRACE(type);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << type << type;
            WriteObjectEntry(ar, *s.GetObjectAt(1));
            ar << std::int32_t{0};
            if (type == 5) ar << std::int32_t{1};
            ar.Close();
        }
        const std::vector<BYTE> bytes = file.Detach();
        std::unique_ptr<CComand> rebuilt = BuildFrom(bytes);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(RecordOf(*rebuilt), bytes);
    }
}
