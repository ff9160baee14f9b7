/*
 * Drives the frame-editing commands through undo and redo and checks that the frames come back in
 * order with their contents. Frames are given distinct delays, so the list of delays shows their
 * order after each edit. Some commands are recorded and then run by Redo, a move is run by Redo
 * alone, and info edits are bracketed by a command built before and one built after. The undo
 * manager then steps back and forth, and the tests compare delays, selection, palettes or the
 * bytes of the whole project.
 */
#include "ComandFixture.h"

#include "model/DeleteFramesComand.h"
#include "model/DuplicateFramesComand.h"
#include "model/FrameInfosComand.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/MoveFramesComand.h"
#include "model/ProjectBytes.h"
#include "model/ReverseFramesComand.h"

#include <functional>

namespace {

// Frames told apart by their delays: frame i gets 10 + i.
void MakeFrames(int n)
{
    // The last argument of SetFrameCount is 0 here and 1 in the test that undoes the appending.
    CFrameList& f = *GetScene().GetFrameList();
    f.SetFrameCount(n, 0, 0);
    for (int i = 0; i < n; ++i) {
        CFrameInfo info = f.GetAt(i)->GetInfo();
        info.delay = 10 + i;
        f.GetAt(i)->SetInfo(info);
    }
}

// Reads the delays in list order. After MakeFrames(3) the result is 10, 11, 12, and a changed
// order of frames shows as a changed order of numbers.
std::vector<int> Delays()
{
    CFrameList& f = *GetScene().GetFrameList();
    std::vector<int> v;
    for (int i = 0; i < f.GetCount(); ++i) v.push_back(f.GetAt(i)->GetInfo().delay);
    return v;
}

// Needs at least one index, since the first one becomes the current frame. Old flags are cleared
// first, or frames of an earlier selection would take part in the next command.
void Select(std::initializer_list<int> frames)
{
    CFrameList& f = *GetScene().GetFrameList();
    f.SetAllSelected(0);
    for (int i : frames) f.GetAt(i)->SetSelected(1);
    // The current frame counts as selected: keep it on the first of them.
    f.SetCurrent(*frames.begin());
}

std::vector<int> SelectedFrames()
{
    std::vector<int> v;
    GetScene().GetFrameList()->GetSelectedIndices(v);
    return v;
}

}  // namespace

TEST_F(ComandTest, SetFrameCountUndoesAndRedoesTheAppendedFrames)
{
    SceneWithSteps(5);
    MakeFrames(3);
    Frames().SetFrameCount(7, 0, 1);
    ASSERT_EQ(Frames().GetCount(), 7);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12}));
    int first = 0, count = 0;
    // The scene's frame range has to shrink with the list, or it would still reach over the four
    // frames that Undo removed.
    GetScene().GetFrameRange(first, count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(Manager().Redo(), 1);
    ASSERT_EQ(Frames().GetCount(), 7);
    // The appended frames never got delays from MakeFrames, so Redo must give them the infos of a
    // new frame.
    const CFrameInfo defaults;
    for (int i = 3; i < 7; ++i) EXPECT_TRUE(Frames().GetAt(i)->GetInfo().IsEqual(defaults)) << i;
    EXPECT_EQ(Delays()[0], 10);
}

TEST_F(ComandTest, MovingAndReversingFramesUndoToTheOldOrder)
{
    SceneWithSteps(5);
    MakeFrames(5);
    const auto original = Delays();

    Select({1, 2});
    // Taking 11 and 12 out of 10..14 leaves 10, 13, 14, and putting them back two places later
    // gives 10, 13, 14, 11, 12. The selection travels with the frames, from {1, 2} to {3, 4}. Redo
    // both moves the frames and leaves a step to undo, with no call to Record.
    CMoveFramesComand move(2);
    move.Redo();
    EXPECT_EQ(Delays(), (std::vector<int>{10, 13, 14, 11, 12}));
    EXPECT_EQ(SelectedFrames(), (std::vector<int>{3, 4}));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), original);
    EXPECT_EQ(SelectedFrames(), (std::vector<int>{1, 2}));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 13, 14, 11, 12}));
    // Returns to the original order, so that the backward move starts from known positions.
    ASSERT_EQ(Manager().Undo(), 1);

    Select({3, 4});
    // A negative offset moves towards the front: frames 3 and 4 land on 0 and 1, and the three
    // frames before them shift back by two.
    CMoveFramesComand back(-3);
    back.Redo();
    EXPECT_EQ(Delays(), (std::vector<int>{13, 14, 10, 11, 12}));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), original);

    Select({0, 1, 2, 3, 4});
    // Two reversals cancel out in the order of the frames but must stay two steps. The first Undo
    // therefore shows one reversal, and the second shows the start. The command objects end with
    // each pass, so the steps must not depend on them.
    for (int k = 0; k < 2; ++k) {
        CReverseFramesComand reverse;
        reverse.Record();
        reverse.Redo();
    }
    EXPECT_EQ(Delays(), original);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), (std::vector<int>{14, 13, 12, 11, 10}));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), original);
}

TEST_F(ComandTest, UndoOfTransparencyForAllFramesRestoresEveryFlag)
{
    SceneWithSteps(5);
    MakeFrames(4);
    const int flags[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        CFrameInfo info = Frames().GetAt(i)->GetInfo();
        info.transparent = flags[i];
        Frames().GetAt(i)->SetInfo(info);
    }
    {
        // The pair brackets the edit: the object built with 0 comes before the change and the one
        // built with 1 after it. A single Undo then has to take back the change to all four
        // frames.
        CFrameInfosComand before(0);
        for (int i = 0; i < 4; ++i) {
            CFrameInfo info = Frames().GetAt(i)->GetInfo();
            info.transparent = 1;
            Frames().GetAt(i)->SetInfo(info);
        }
        CFrameInfosComand after(1);
    }
    // Clears the marks left by the edit, so that any mark found after Undo was set by Undo. Frames
    // 0 and 2 go from 1 back to 0 and become stale; frames 1 and 3 were 1 all along and stay
    // drawn.
    for (int i = 0; i < 4; ++i) Frames().GetAt(i)->renderStale = 0;
    ASSERT_EQ(Manager().Undo(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Frames().GetAt(i)->GetInfo().transparent, flags[i]) << i;
        // Only the frames whose flag changed must be rendered again.
        EXPECT_EQ(Frames().GetAt(i)->renderStale, flags[i] ? 0 : 1) << i;
    }
    ASSERT_EQ(Manager().Redo(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Frames().GetAt(i)->GetInfo().transparent, 1) << i;
}

TEST_F(ComandTest, UndoOfDeletingFramesBringsBackTheirInfosAndPalettes)
{
    SceneWithSteps(5);
    MakeFrames(6);
    struct Kept {
        int index;
        int delay;
        int transparent;
        RECT rect;
        DWORD colour;
    };
    // Delays 7 and 9 lie outside the 10..15 of MakeFrames, and the two frames differ in flag,
    // rectangle and first colour, so a swapped or default frame can't pass for the right one.
    const Kept kept[] = {{2, 7, 1, RECT{1, 2, 30, 40}, 0x00123456}, {4, 9, 0, RECT{5, 6, 70, 80}, 0x00abcdef}};
    for (const Kept& k : kept) {
        CFrame* frame = Frames().GetAt(k.index);
        CFrameInfo info = frame->GetInfo();
        info.delay = k.delay;
        info.transparent = k.transparent;
        info.rect = k.rect;
        frame->SetInfo(info);
        const DWORD colours[3] = {k.colour, 0, 0x00ffffff};
        frame->GetPalette().SetColors(colours, 3);
    }
    const auto before = Delays();
    Select({2, 4});
    // Select made frame 2 current; this moves it to the other selected frame. After Undo the
    // current frame is expected to be 2, the first of the restored frames, and not the 4 set here.
    Frames().SetCurrent(4);
    CDeleteFramesComand del;
    del.Record();
    del.Redo();
    // The delays were 10, 11, 7, 13, 9, 15 before frames 2 and 4 went.
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 13, 15}));

    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), before);
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.index);
        const CFrameInfo& info = Frames().GetAt(k.index)->GetInfo();
        EXPECT_EQ(info.transparent, k.transparent);
        EXPECT_EQ(info.rect.left, k.rect.left);
        EXPECT_EQ(info.rect.bottom, k.rect.bottom);
        DWORD colours[256];
        int n = 0;
        // GetColors reports the number of colours through n. It must be the 3 that were set, since
        // a palette padded to full size would no longer be the same.
        Frames().GetAt(k.index)->GetPalette().GetColors(colours, n);
        ASSERT_EQ(n, 3);
        EXPECT_EQ(colours[0], k.colour);
    }
    EXPECT_EQ(SelectedFrames(), (std::vector<int>{2, 4}));
    EXPECT_EQ(Frames().GetCurrentIndex(), 2);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 13, 15}));
}

TEST_F(ComandTest, RedoOfOneInsertedFrameBringsBackItsInfoAndPalette)
{
    SceneWithSteps(5);
    MakeFrames(3);
    // The inserted frame copied a delay and transparency and has a palette of its own.
    auto frame = std::make_unique<CFrame>();
    CFrameInfo info = frame->GetInfo();
    info.delay = 37;
    info.transparent = 1;
    info.rect = RECT{3, 4, 50, 60};
    frame->SetInfo(info);
    const DWORD colours[2] = {0x00112233, 0x00445566};
    frame->GetPalette().SetColors(colours, 2);
    // The list takes over the frame, so its info and palette are filled in before this call. The
    // command is built after the insertion, when index 1 already holds the new frame. Undo then
    // removes that frame, and Redo has to rebuild it from what the step kept.
    Frames().InsertFrame(1, std::move(frame), 1);
    Frames().SetCurrent(1);
    { CInsertFrameComand record(1, nullptr); }
    EXPECT_EQ(Delays(), (std::vector<int>{10, 37, 11, 12}));

    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12}));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 37, 11, 12}));
    EXPECT_EQ(Frames().GetCurrentIndex(), 1);
    const CFrameInfo& back = Frames().GetAt(1)->GetInfo();
    EXPECT_EQ(back.transparent, 1);
    EXPECT_EQ(back.rect.left, 3);
    EXPECT_EQ(back.rect.bottom, 60);
    DWORD got[256];
    int n = 0;
    Frames().GetAt(1)->GetPalette().GetColors(got, n);
    ASSERT_EQ(n, 2);
    // The second colour is checked because a palette restored with just its first entry would
    // otherwise pass.
    EXPECT_EQ(got[1], 0x00445566u);
}

// Frames moved or reversed among frames just like them leave the project as it was: no step, and
// the first Undo takes back the edit before. Where anything tells the frames apart (an info, a
// palette, an object of one frame riding along) the move stays a step.
TEST_F(ComandTest, MovingFramesAmongFramesJustLikeThemRecordsNoStep)
{
    // Each row changes frame 3 or an object, or nothing, then runs one command and says whether a
    // step must be recorded.
    const struct {
        const char* road;
        std::function<void()> differ;  // makes frame 3 unlike the others, or nothing
        bool reverse;
        bool step;
    } roads[] = {
        {"a move among equal frames", [] {}, false, false},
        {"a reverse of equal frames", [] {}, true, false},
        {"a move past a frame of another delay",
         [] {
             // Frame 3 lies within reach of both commands: the move of frames 1 and 2 by two
             // places shifts it to 1, and the reversal of 1 to 3 swaps it with frame 1.
             CFrameInfo info = Frames().GetAt(3)->GetInfo();
             info.delay = 40;
             Frames().GetAt(3)->SetInfo(info);
         },
         false, true},
        {"a reverse over a frame of another palette the user set",
         [] {
             // With this style the frame's own palette counts as project data. The next row sets
             // the same colour without it and expects no step.
             Frames().paletteStyle = 1;
             Frames().GetAt(3)->GetPalette().SetColorAt(5, 0x123456);
         },
         true, true},
        // Worked out from the frame's picture and not saved: the project is the same.
        {"a reverse over a frame of another optimised palette", [] { Frames().GetAt(3)->GetPalette().SetColorAt(5, 0x123456); },
         true, false},
        // Its values keyed at its frame, as the record of a new object keys them.
        {"a move carrying an object of one frame", [] { Add(GetScene(), 1, 2)->SetFrame(1, 1); }, false, true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // A fresh scene keeps the frames and changes of one row out of the next.
        DestroyScene();
        SceneWithSteps(1);
        Frames().SetFrameCount(5, 0, 0);
        road.differ();
        // The edit the first Undo must take back: the first frame's delay.
        const std::vector<BYTE> unedited = ProjectBytes(GetScene());
        { CFrameInfosComand before(0); }
        CFrameInfo info = Frames().GetAt(0)->GetInfo();
        // Frame 0 is outside both commands, so the delay stays where it is and the edit can be
        // told from the move.
        info.delay = 70;
        Frames().GetAt(0)->SetInfo(info);
        { CFrameInfosComand after(1); }
        const std::vector<BYTE> edited = ProjectBytes(GetScene());
        // Counted after the delay edit, so any growth comes from the move or the reversal.
        const int records = Manager().GetUndoCount();

        if (road.reverse) {
            Select({1, 2, 3});
            CReverseFramesComand reverse;
            reverse.Record();
            reverse.Redo();
        } else {
            Select({1, 2});
            CMoveFramesComand move(2);
            move.Redo();
        }
        const std::vector<BYTE> moved = ProjectBytes(GetScene());
        if (!road.step) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of whole
            // projects.
            EXPECT_TRUE(moved == edited) << "the move changed the project";
            EXPECT_EQ(Manager().GetUndoCount(), records) << "a step was recorded for nothing";
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_TRUE(ProjectBytes(GetScene()) == unedited) << "the first Undo did not take back the delay";
        } else {
            // Stops the row if the project didn't change, since the Undo check below would then
            // prove nothing.
            ASSERT_FALSE(moved == edited) << "the move changed nothing";
            ASSERT_EQ(Manager().Undo(), 1);
            EXPECT_TRUE(ProjectBytes(GetScene()) == edited) << "the move was not the step Undo took back";
            ASSERT_EQ(Manager().Redo(), 1);
            EXPECT_TRUE(ProjectBytes(GetScene()) == moved);
        }
    }
}
