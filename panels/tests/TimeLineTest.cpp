/*
 * Exercises the timeline as a user does, through mouse, key and command messages, and checks the
 * resulting frames, keys, selection and undo counts in the scene. Most tests add objects and keys
 * first, then open the panel and lay the rows out, because clicks are aimed with the y stored in
 * the rows and the x that FrameToX gives for the current scale. Frame ranges exclude their end,
 * and one frame is 20 / scale pixels wide. Many edits add two entries to the undo count, a state
 * before and one after, which a single Undo takes back together.
 */
#include "TimeLineFixture.h"

#include "geometry/TextStyle.h"
#include "model/Ellipse.h"
#include "model/FrameInfoEdit.h"
#include "model/KeySetComand.h"
#include "model/ProjectBytes.h"
#include "model/TextObject.h"
#include "panels/AddKeyVisitor.h"
#include "panels/KeyStepVisitor.h"
#include "panels/ObjectListWnd.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"

#include <algorithm>

// ---- rows ---------------------------------------------------------------------------------------

TEST_F(TimeLineTest, RowsAreLaidOut18ApartAndIndentedBelowTheirObjects)
{
    CGraphObj* a = Add(0, 5);
    CGraphObj* b = Add(0, 5);
    CTCItem* root = GetScene().GetTimeLineRoot();
    a->GetTimeLineItem()->expanded = 1;
    // Setting the viewport lays the rows out again, with the root at 9, 9.
    GetScene().SetTimeLineViewport(9, 9);
    CTCItem* transform = RowOf(a, "Transform");
    CTCItem* position = RowOf(a, "Position");
    EXPECT_EQ(root->y, 9);
    EXPECT_EQ(a->GetTimeLineItem()->y, 27);
    EXPECT_EQ(transform->y, 45);
    EXPECT_EQ(position->y, 63);
    EXPECT_EQ(a->GetTimeLineItem()->x, 9) << "the root's children are not indented";
    EXPECT_EQ(transform->x, 9 + 32);
    EXPECT_EQ(position->x, 9 + 64);
    const int bY = b->GetTimeLineItem()->y;
    // The first object and the rows shown under it take eight row heights of 18, so the next
    // object stands at 171.
    EXPECT_EQ(bY, 27 + 18 * 8) << "eight shown rows below the first object";

    a->GetTimeLineItem()->expanded = 0;
    EXPECT_EQ(b->GetTimeLineItem()->y, bY) << "rows below keep their place until the next layout";
    GetScene().SetTimeLineViewport(9, 9);
    // With the first object closed only its own row is between: 27 + 18.
    EXPECT_EQ(b->GetTimeLineItem()->y, 45);
}

TEST_F(TimeLineTest, SearchesSkipCollapsedRowsButMeasuringDoesNot)
{
    CGraphObj* a = Add(0, 5);
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {2});
    CTCItem* root = GetScene().GetTimeLineRoot();
    CTCItem* position = RowOf(a, "Position");
    // The key exists, but its row is under a collapsed object, so the search must not return a row
    // that nobody can see.
    EXPECT_EQ(root->FindRowOfKey(track->GetKey(0)), nullptr);
    EXPECT_EQ(root->FindRow(position->id, "Position"), nullptr);
    a->GetTimeLineItem()->expanded = 1;
    EXPECT_EQ(root->FindRowOfKey(track->GetKey(0)), position);
    EXPECT_EQ(root->FindRow(position->id, "Position"), position);
    EXPECT_EQ(root->FindRow(position->id, "Rotate"), nullptr) << "identity and caption must both match";
    EXPECT_NE(position->id, RowOf(a, "Rotate")->id);

    CClientDC dc(&m_host);
    a->GetTimeLineItem()->expanded = 0;
    GetScene().SetTimeLineViewport(9, 9);
    // Measured while collapsed, so the caption column does not become narrower when an object is
    // closed.
    const int collapsed = a->GetTimeLineItem()->GetMaxCaptionRight(&dc);
    EXPECT_GE(collapsed, RowOf(a, "Transparency")->GetCaptionRect(&dc).right) << "collapsed rows are measured";
}

TEST_F(TimeLineTest, NavigationButtonsOfOneObjectShareAColumnAndHitsAreDeflated)
{
    CGraphObj* a = Add(0, 5);
    a->GetTimeLineItem()->expanded = 1;
    GetScene().SetTimeLineViewport(9, 9);
    CClientDC dc(&m_host);
    CTCItem* position = RowOf(a, "Position");
    CTCItem* transparency = RowOf(a, "Transparency");
    // Button 0 is left out because it follows the row's own indent, 9 pixels before its x. The
    // others line up although the captions differ in length.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(position->GetButtonRect(&dc, i).left, transparency->GetButtonRect(&dc, i).left) << "button " << i;
    EXPECT_EQ(position->GetButtonRect(&dc, 0).left, position->x - 9);

    const RECT r = position->GetButtonRect(&dc, 3);
    int index = -1;
    // The hit area begins 2 pixels inside the drawn button: left + 2 hits and left + 1 does not.
    // The index is passed back through the last argument.
    EXPECT_EQ(position->HitTestButtons(&dc, POINT{r.left + 2, r.top + 9}, index), CTCItem::kAddKeyButton);
    EXPECT_EQ(index, 3);
    EXPECT_NE(position->HitTestButtons(&dc, POINT{r.left + 1, r.top + 9}, index), CTCItem::kAddKeyButton);
    const POINT caption = position->GetCaptionAnchor();
    // A point on the caption gives 8 and one well below the row gives 9. Neither is a button, so
    // the index is -1.
    EXPECT_EQ(position->HitTestButtons(&dc, POINT{caption.x + 2, caption.y}, index), 8);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(position->HitTestButtons(&dc, POINT{caption.x + 2, caption.y + 30}, index), 9);
}

TEST_F(TimeLineTest, KeyStepGoesFromTheNearestKeyByItsOwnRule)
{
    CGraphObj* a = Add(0, 20);
    a->GetTimeLineItem()->expanded = 1;
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {2, 6, 12});
    RowOf(a, "Position")->selected = 1;
    struct Case {
        int direction, frame, result;
    };
    // "Previous" from 7 starts at the nearest key, 6, and steps back to 2: not the key just
    // before the frame.
    for (const Case& c : {Case{0, 7, 2}, Case{1, 7, 12}, Case{0, 2, 2}, Case{1, 12, 12}, Case{0, 0, 2}, Case{1, 4, 6}}) {
        CKeyStepVisitor step(c.direction, c.frame, GetScene().GetTimeLineRoot());
        GetScene().RunVisitor(&step);
        EXPECT_EQ(step.GetResult(), c.result) << "direction " << c.direction << " from " << c.frame;
    }
}

// ---- the timeline window -----------------------------------------------------------------------

TEST_F(TimeLineTest, MarkerStopsAtTheLastFrameAndAtFrameZero)
{
    Add(0, 20);
    // The project becomes shorter than the object, so it is the project's last frame, 9, that must
    // stop the marker and not the object's end.
    SetFrames(10);
    Panel();
    const int x = FrameToX(GetScene().GetCurFrame(), Timeline().GetScale());
    // A height of 3 is in the scale above the rows, where a press takes the marker and not a bar.
    Drag(x, 3, {x + 300, x + 600});
    EXPECT_EQ(GetScene().GetCurFrame(), 9);
    const int back = FrameToX(9, Timeline().GetScale());
    Drag(back, 3, {back - 400});
    EXPECT_EQ(GetScene().GetCurFrame(), 0);
    // Frame 0 is drawn 20 pixels from the left edge, and a drag beyond that leaves the marker
    // there.
    EXPECT_EQ(Timeline().m_currentX, 20);
    EXPECT_EQ(UndoCount(), 0) << "the marker records no undo";
}

TEST_F(TimeLineTest, BarDragsChangeRangesAndMoveKeysOnlyWithTheBody)
{
    CGraphObj* a = Add(2, 8);
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {3, 5});
    Panel();
    Relayout();
    const int y = a->GetTimeLineItem()->y, s = Timeline().GetScale();
    // The bar's end handle is at its last frame, 7, since the range end 8 is exclusive.
    const int startX = FrameToX(2, s), endX = FrameToX(7, s);

    // 4 pixels past the end takes the end handle. The move goes far beyond the start, but the end
    // stops one frame after it, at 3.
    Drag(endX + 4, y, {endX - 100});
    EXPECT_EQ(a->GetStartFrame(), 2);
    EXPECT_EQ(a->GetEndFrame(), 3) << "an end dragged onto the start leaves one frame";
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{3, 5}));

    // The range is put back directly, so each drag starts from the same bar.
    a->SetFrameRange(2, 8);
    Drag(startX - 4, y, {startX + 10});
    EXPECT_EQ(a->GetStartFrame(), 3);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{3, 5})) << "moving the start moves no key";

    a->SetFrameRange(2, 8);
    // 15 pixels past the start is in the body of the bar. The drag is three frames long, so the
    // range 2 .. 8 becomes 5 .. 11 and the keys 3 and 5 become 6 and 8.
    Drag(startX + 15, y, {startX + 15 + 3 * 20 / s});
    EXPECT_EQ(a->GetStartFrame(), 5);
    EXPECT_EQ(a->GetEndFrame(), 11);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{6, 8}));

    const int before = UndoCount();
    // The root row's bar stands for the whole project. A click on it must not even leave an empty
    // undo entry.
    PostMouse(&Timeline(), WM_LBUTTONDOWN, FrameToX(5, s), GetScene().GetTimeLineRoot()->y);
    PostMouse(&Timeline(), WM_LBUTTONUP, FrameToX(5, s), GetScene().GetTimeLineRoot()->y);
    Pump();
    EXPECT_EQ(UndoCount(), before) << "the project's bar cannot be grabbed";
}

TEST_F(TimeLineTest, EveryDragIsOneUndoStepAlsoAfterTheSelectionChanged)
{
    CGraphObj* a = Add(0, 10);
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {2, 4});
    a->GetTimeLineItem()->expanded = 1;
    Panel();
    Relayout();
    const int s = Timeline().GetScale(), step = 20 / s;
    const int py = RowOf(a, "Position")->y;
    // Two frames to the right takes the key from 4 to 6, and the other key of the track stays at
    // 2.
    Drag(FrameToX(4, s), py, {FrameToX(4, s) + 2 * step});
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{2, 6}));
    EXPECT_EQ(GetScene().GetCurFrame(), 6) << "the key now at the pressed index";
    const int y = a->GetTimeLineItem()->y;
    // A drag of the bar's body by one frame, which takes both keys along: 2 and 6 become 3 and 7.
    Drag(FrameToX(0, s) + 15, y, {FrameToX(0, s) + 15 + step});
    EXPECT_EQ(a->GetStartFrame(), 1);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{3, 7}));
    // Two drags with two entries each. Every Undo below takes back one whole drag.
    EXPECT_EQ(UndoCount(), 4);

    // The history must restore the object and its keys from what it recorded, without help from
    // the selection made for the drag.
    GetScene().GetKeySelection().ClearKeys();
    GetScene().GetKeySelection().ClearBars();
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(a->GetStartFrame(), 0);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{2, 6}));
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{2, 4}));
    ASSERT_TRUE(GetComandManager().Redo());
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{2, 6}));
    ASSERT_TRUE(GetComandManager().Redo());
    EXPECT_EQ(a->GetStartFrame(), 1);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{3, 7}));
}

TEST_F(TimeLineTest, GroupsOfSelectedKeysMoveWholeAndStopAtFrameZero)
{
    CGraphObj* a = Add(0, 20);
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    a->GetTimeLineItem()->expanded = 1;
    Panel();
    Relayout();
    const int s = Timeline().GetScale(), step = 20 / s;
    const int py = RowOf(a, "Position")->y;

    AddKeys(track, {5, 6, 9});
    // An empty move list makes this a plain click that selects key 5. The Ctrl press below adds
    // key 6 and drags both.
    Drag(FrameToX(5, s), py, {});
    Drag(FrameToX(6, s), py, {FrameToX(6, s) + step}, MK_LBUTTON | MK_CONTROL);
    // Key 5 lands on frame 6, which key 6 held. As both move by one frame, neither may be deleted
    // as a duplicate, and the unselected 9 stays.
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{6, 7, 9})) << "selected neighbours never replace each other";

    track->DeleteAllKeys();
    // The deleted keys were selected, so the selection is built again before new keys are clicked.
    // Otherwise it would still refer to the old ones.
    GetScene().GetKeySelection().Rebuild();
    AddKeys(track, {1, 3});
    Drag(FrameToX(1, s), py, {});
    // Five frames to the left are asked for, but the key at 1 can go only one. The whole group
    // stops with it, so 1 and 3 become 0 and 2 and keep their distance.
    Drag(FrameToX(3, s), py, {FrameToX(3, s) - 5 * step}, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{0, 2}));
}

TEST_F(TimeLineTest, ClicksSelectKeysAndBars)
{
    CGraphObj* a = Add(0, 10);
    CGraphObj* b = Add(0, 10);
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {2, 4});
    a->GetTimeLineItem()->expanded = 1;
    CTCItem* position = RowOf(a, "Position");
    // Turns off the drawing of this row's keys, to show that hit testing does not depend on it.
    position->keysShown = 0;
    Panel();
    Relayout();
    CTimeLineSelection& sel = GetScene().GetKeySelection();
    const int s = Timeline().GetScale();
    Drag(FrameToX(2, s), position->y, {});
    EXPECT_EQ(sel.GetKeyCount(), 1) << "hidden keys are hit all the same";
    Drag(FrameToX(4, s), position->y, {}, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(sel.GetKeyCount(), 2) << "Ctrl adds a key";
    EXPECT_TRUE(a->IsSelected());

    const int ay = a->GetTimeLineItem()->y, by = b->GetTimeLineItem()->y;
    Drag(FrameToX(3, s), ay, {});
    Drag(FrameToX(3, s), by, {}, MK_LBUTTON | MK_CONTROL);
    ASSERT_EQ(sel.Bars().size(), 2u);
    // Ctrl on the start handle of a bar that is already selected. Its entry is replaced by one for
    // part 0, so the count stays at two and the order is kept.
    Drag(FrameToX(0, s) - 4, by, {}, MK_LBUTTON | MK_CONTROL);
    ASSERT_EQ(sel.Bars().size(), 2u) << "Ctrl on a bar replaces its entry";
    EXPECT_EQ(sel.Bars()[0].row, a->GetTimeLineItem());
    EXPECT_EQ(sel.Bars()[1].row->dragPart, 0);
}

TEST_F(TimeLineTest, RubberBandOverACollapsedObjectSelectsNothing)
{
    CGraphObj* a = Add(0, 10);
    AddKeys(a->GetKeySet().GetPositionTrack(), {2, 4});
    Panel();
    Relayout();
    CRect rc;
    Timeline().GetClientRect(&rc);
    // The messages are posted one by one because Drag keeps y constant, while a rubber band has to
    // span several rows.
    PostMouse(&Timeline(), WM_LBUTTONDOWN, 22, 20);
    PostMouse(&Timeline(), WM_MOUSEMOVE, rc.right - 30, 300);
    PostMouse(&Timeline(), WM_LBUTTONUP, rc.right - 30, 300);
    Pump();
    EXPECT_EQ(GetScene().GetKeySelection().GetKeyCount(), 0);
    // The same band now finds both keys, so the first result was due to the closed object and not
    // to a band that missed.
    a->GetTimeLineItem()->expanded = 1;
    Relayout();
    PostMouse(&Timeline(), WM_LBUTTONDOWN, 22, 20);
    PostMouse(&Timeline(), WM_MOUSEMOVE, rc.right - 30, 300);
    PostMouse(&Timeline(), WM_LBUTTONUP, rc.right - 30, 300);
    Pump();
    EXPECT_EQ(GetScene().GetKeySelection().GetKeyCount(), 2);
}

// ---- commands -----------------------------------------------------------------------------------

TEST_F(TimeLineTest, DurationCommands)
{
    CGraphObj* a = Add(0, 10);
    AddKeys(a->GetKeySet().GetPositionTrack(), {0, 5, 9});
    Panel();
    Relayout();
    CTimeLineSelection& sel = GetScene().GetKeySelection();
    sel.AddBar(0, a->GetTimeLineItem(), 1, 2);
    Timeline().SendMessage(WM_COMMAND, ID_TL_SCALE_SELECTED_DURATIONS, 0);
    // Range and keys grow by the same factor, two: the end goes from 10 to 20, and the keys 5 and
    // 9 go to 10 and 18.
    EXPECT_EQ(KeyFrames(a->GetKeySet().GetPositionTrack()), (std::vector<int>{0, 10, 18}));
    EXPECT_EQ(a->GetEndFrame(), 20);
    EXPECT_EQ(UndoCount(), 2);
    GetComandManager().Undo();
    EXPECT_EQ(a->GetEndFrame(), 10);

    CGraphObj* b = Add(3, 6);
    CGraphObj* c = Add(4, 9);
    sel.ClearBars();
    // Selected in the order c, then b, which is not the scene's order. Joining goes by the
    // selection, so c stays at 4 .. 9 and b keeps its length of 3 and becomes 9 .. 12.
    sel.AddBar(0, c->GetTimeLineItem(), 1, 2);
    sel.AddBar(MK_CONTROL, b->GetTimeLineItem(), 1, 2);
    Timeline().SendMessage(WM_COMMAND, ID_TL_JOIN_DURATIONS, 0);
    EXPECT_EQ(c->GetStartFrame(), 4);
    EXPECT_EQ(b->GetStartFrame(), 9) << "the second selected starts at the first's end";
    EXPECT_EQ(b->GetEndFrame(), 12);

    sel.ClearBars();
    a->SetFrameRange(4, 10);
    for (CGraphObj* o : {a, b, c}) sel.AddBar(MK_CONTROL, o->GetTimeLineItem(), 1, 2);
    Timeline().SendMessage(WM_COMMAND, ID_TL_CONTINUOUS_FRAMES, 0);
    // Each object is cut to a single frame and follows the one before it, beginning at the first
    // object's start, 4.
    EXPECT_EQ(std::vector<int>({a->GetStartFrame(), a->GetEndFrame(), b->GetStartFrame(), b->GetEndFrame(),
                                c->GetStartFrame(), c->GetEndFrame()}),
              (std::vector<int>{4, 5, 5, 6, 6, 7}));
}

TEST_F(TimeLineTest, PageUpAndDownStepThroughTheSelectedRow)
{
    CGraphObj* a = Add(0, 20);
    a->GetTimeLineItem()->expanded = 1;
    AddKeys(a->GetKeySet().GetPositionTrack(), {2, 6, 12});
    // Page Up and Page Down step through the keys of the selected row, so one has to be selected
    // first.
    RowOf(a, "Position")->selected = 1;
    Panel();
    struct Case {
        int from;
        UINT key;
        int to;
    };
    // These keys look from the current frame and not from the nearest key: back from 8 gives 6,
    // where CKeyStepVisitor starts at 6 and would give 2. With no key before frame 1, Page Up goes
    // to the first key, even though that is forwards.
    for (const Case& c : {Case{8, VK_PRIOR, 6}, Case{6, VK_PRIOR, 2}, Case{1, VK_PRIOR, 2}, Case{2, VK_PRIOR, 2},
                          Case{8, VK_NEXT, 12}, Case{12, VK_NEXT, 12}}) {
        GetScene().SetCurrentFrame(c.from, 1);
        PressKey(&Timeline(), c.key);
        EXPECT_EQ(GetScene().GetCurFrame(), c.to) << "from " << c.from;
    }
}

TEST_F(TimeLineTest, ShiftDeleteInTheTimelineDeletesKeysNotObjects)
{
    // The object is selected as well, so a delete command that reached the scene would remove it
    // and the object count would show that.
    CGraphObj* a = Add(0, 20, 1);
    a->GetTimeLineItem()->expanded = 1;
    AddKeys(a->GetKeySet().GetPositionTrack(), {2, 6});
    Panel();
    Relayout();
    const int s = Timeline().GetScale();
    Drag(FrameToX(2, s), RowOf(a, "Position")->y, {});
    Timeline().SetFocus();
    // The posted key carries no Shift state of its own, so the state is overridden around the
    // press and released at once.
    SetKeyStateOverride(VK_SHIFT, true);
    PressKey(&Timeline(), VK_DELETE);
    SetKeyStateOverride(VK_SHIFT, false);
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_EQ(KeyFrames(a->GetKeySet().GetPositionTrack()), (std::vector<int>{6}));
    GetComandManager().Undo();
    EXPECT_EQ(KeyFrames(a->GetKeySet().GetPositionTrack()), (std::vector<int>{2, 6}));
}

TEST_F(TimeLineTest, PastedKeysLandOnTheCurrentFrameAndTheLastWins)
{
    CGraphObj* a = Add(0, 20);
    a->GetTimeLineItem()->expanded = 1;
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {3, 7});
    // Copying reads the selected flags of the keys, so no clicks are needed here.
    for (int i = 0; i < 2; ++i) track->GetKey(i)->selected = 1;
    Panel();
    Timeline().SendMessage(WM_COMMAND, ID_TL_COPY_KEYS, 0);
    EXPECT_TRUE(Timeline().CanPasteKeys());
    GetScene().SetCurrentFrame(10, 1);
    const int before = UndoCount();
    Timeline().SendMessage(WM_COMMAND, ID_TL_PASTE_KEYS, 0);
    // Both copied keys are placed on the current frame, 10. A track holds one key per frame, so
    // the second replaces the first and only one is added.
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{3, 7, 10}));
    EXPECT_EQ(UndoCount(), before + 2);
    EXPECT_EQ(GetScene().GetKeySelection().GetKeyCount(), 1) << "the pasted key is the selection";
}

TEST_F(TimeLineTest, DamagedKeyBlocksPasteNothing)
{
    CGraphObj* a = Add(0, 20);
    a->GetTimeLineItem()->expanded = 1;
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    AddKeys(track, {3});
    track->GetKey(0)->selected = 1;
    CTimeLineSelection& sel = GetScene().GetKeySelection();
    // Collects the keys whose selected flag was set by hand, so the block below contains the one
    // at frame 3.
    sel.Rebuild();
    const std::vector<BYTE> good = sel.BuildKeyframeBlock();
    // count(4) id(4) caption(1 + 8) length(4) key data.
    const std::size_t lengthAt = 4 + 4 + 1 + 8;
    ASSERT_GT(good.size(), lengthAt + 4);
    // Returns a copy of the good block with a 32 bit number written at the given offset, lowest
    // byte first. The good block itself is not changed, so each case has exactly one kind of
    // damage.
    auto with = [&](std::size_t at, std::int32_t v) {
        std::vector<BYTE> b = good;
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i));
        return b;
    };
    // Everything behind the 4 byte length field is the data of the single key.
    const std::int32_t keyLength = static_cast<std::int32_t>(good.size() - lengthAt - 4);
    std::vector<BYTE> absurdCaption = good;
    // Byte 8 is the caption's length, after the count and the id. With the six bytes put in behind
    // it, the caption claims to be far longer than the block.
    absurdCaption[8] = 0xFF;
    absurdCaption.insert(absurdCaption.begin() + 9, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    // The length is raised by two and two bytes are added to match, so the block as a whole is
    // consistent and only the key's own data ends too early.
    std::vector<BYTE> longer = with(lengthAt, keyLength + 2);
    longer.push_back(0);
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<BYTE> block;
    } cases[] = {
        {"count above the data", with(0, 1000)},
        {"negative count", with(0, -1)},
        {"negative length", with(lengthAt, -5)},
        {"length past the end", with(lengthAt, keyLength + 100)},
        {"key data shorter than its length", longer},
        {"key data longer than its length", with(lengthAt, keyLength - 4)},
        {"absurd caption length", absurdCaption},
        {"empty", {}},
    };
    GetScene().SetCurrentFrame(10, 1);
    const int before = UndoCount();
    for (const auto& c : cases) {
        std::vector<CTimeLineSelection::KeyRecord> records;
        const bool parsed = CTimeLineSelection::ParseKeyframeBlock(c.block, records);
        // A case may be refused by the parser or, if it parses, by the paste. The records are
        // pasted only after a successful parse.
        EXPECT_FALSE(parsed && sel.PasteKeyframeRecords(records)) << c.what;
        // Refusing is not enough: the track and the undo history must both be untouched, so
        // nothing may be pasted before the whole block is accepted.
        EXPECT_EQ(KeyFrames(track), (std::vector<int>{3})) << c.what;
        EXPECT_EQ(UndoCount(), before) << c.what;
    }
    std::vector<CTimeLineSelection::KeyRecord> records;
    // The undamaged block is pasted last, in the same state, which shows that the refusals came
    // from the damage and not from the setup.
    ASSERT_TRUE(CTimeLineSelection::ParseKeyframeBlock(good, records));
    EXPECT_TRUE(sel.PasteKeyframeRecords(records));
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{3, 10}));
}

// ---- the object list ---------------------------------------------------------------------------

TEST_F(TimeLineTest, CaptionClicksSelectAndBringTheFrameIntoTheObject)
{
    CGraphObj* a = Add(5, 9);
    CGraphObj* b = Add(0, 3);
    CGraphObj* c = Add(0, 20);
    Panel();
    Relayout();
    auto clickCaption = [&](CTCItem* row, WPARAM flags = MK_LBUTTON) {
        const POINT p = row->GetCaptionAnchor();
        PostMouse(&List(), WM_LBUTTONDOWN, p.x + 3, p.y, flags);
        PostMouse(&List(), WM_LBUTTONUP, p.x + 3, p.y, flags);
        Pump();
    };
    // Frame 1 is outside 5 .. 9, so a click on the first object has to move the frame.
    GetScene().SetCurrentFrame(1, 1);
    clickCaption(a->GetTimeLineItem());
    EXPECT_EQ(GetScene().GetCurFrame(), 5);
    EXPECT_TRUE(a->IsSelected());
    clickCaption(b->GetTimeLineItem());
    // The frame is now 5, past the end of 0 .. 3, and goes to that object's last frame, 2. An
    // object that begins later is entered at its start, one that has ended at its last frame.
    EXPECT_EQ(GetScene().GetCurFrame(), 2);
    EXPECT_FALSE(a->IsSelected());

    c->GetTimeLineItem()->expanded = 1;
    Relayout();
    CTCItem* rotate = RowOf(c, "Rotate");
    clickCaption(rotate);
    EXPECT_EQ(GetScene().FindSelectedTimeLineRow(), rotate);
    clickCaption(a->GetTimeLineItem(), MK_LBUTTON | MK_CONTROL);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    EXPECT_EQ(GetScene().FindSelectedTimeLineRow(), rotate) << "Ctrl keeps the selected key row";

    // A plain click sets the start of the range that the Shift click extends.
    clickCaption(a->GetTimeLineItem());
    // The second end is a key row, which counts as its object, so the range runs from the first
    // object to the third and takes in the one between.
    clickCaption(RowOf(c, "Scale"), MK_LBUTTON | MK_SHIFT);
    EXPECT_TRUE(a->IsSelected() && b->IsSelected() && c->IsSelected()) << "Shift selects the range";
}

TEST_F(TimeLineTest, ButtonsExpandHideLockAndEditKeys)
{
    CGraphObj* a = Add(0, 20, 1);
    Panel();
    Relayout();
    CDC* dc = nullptr;
    (void)dc;
    CClientDC client(&List());
    // Button places depend on the measured caption width, so the context needs the font the list
    // draws with, or the clicks would miss.
    CFont* old = client.SelectObject(List().GetCaptionFont());
    // Presses a button, moves 40 pixels away with the mouse held and releases over the button
    // again, which must still count as a press. The rows are laid out afterwards, since the press
    // may have opened or closed some.
    auto press = [&](CTCItem* row, int button) {
        const RECT r = row->GetButtonRect(&client, button);
        PostMouse(&List(), WM_LBUTTONDOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMouse(&List(), WM_MOUSEMOVE, (r.left + r.right) / 2 + 40, (r.top + r.bottom) / 2);
        PostMouse(&List(), WM_LBUTTONUP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
        Relayout();
    };
    CTCItem* row = a->GetTimeLineItem();
    press(row, 0);
    EXPECT_EQ(row->expanded, 1);
    CTCItem* transform = RowOf(a, "Transform");
    // Closes the object and opens it again. Transform is closed by this and has to be opened by
    // its own button before Position can be clicked.
    press(row, 0);
    press(row, 0);
    EXPECT_EQ(transform->expanded, 0) << "an object opened again shows Transform closed";
    press(transform, 0);
    CTCItem* position = RowOf(a, "Position");
    // The add key button works on the current frame, so the new key is expected at 4.
    GetScene().SetCurrentFrame(4, 1);
    const int undo = UndoCount();
    press(position, 3);
    EXPECT_EQ(KeyFrames(a->GetKeySet().GetPositionTrack()), (std::vector<int>{4}));
    EXPECT_EQ(UndoCount(), undo + 2) << "add key is one pair";
    EXPECT_EQ(position->addUp, 1) << "the button is up again";
    // Button 4 deletes all keys of the row's track.
    press(position, 4);
    EXPECT_TRUE(a->GetKeySet().GetPositionTrack()->GetKeyCount() == 0);
    EXPECT_EQ(UndoCount(), undo + 4) << "delete all is one pair";
    GetComandManager().Undo();
    EXPECT_EQ(KeyFrames(a->GetKeySet().GetPositionTrack()), (std::vector<int>{4}));

    press(row, 1);
    EXPECT_FALSE(a->IsVisible());
    // The flag alone is not enough; the scene's own test for drawing must follow it.
    EXPECT_FALSE(GetScene().IsObjectDrawn(a));
    press(row, 2);
    EXPECT_TRUE(a->IsLocked());
    client.SelectObject(old);
}

// Showing, hiding, locking and unlocking an object take no undo step of their own, yet Save
// writes the flags: the next Undo takes the change back first (it is not thrown away with the
// step before it), Redo gives it again, and the project asks to be saved.
TEST_F(TimeLineTest, AnObjectHiddenOrLockedIsTakenBackByTheNextUndoBeforeTheStepBeforeIt)
{
    Panel();
    CClientDC client(&List());
    CFont* old = client.SelectObject(List().GetCaptionFont());
    for (const int button : {CTCItem::kVisibleButton, CTCItem::kLockButton}) {
        SCOPED_TRACE(button);
        // An object whose record the history can read back.
        auto ellipse = std::make_unique<CEllipse>();
        ellipse->width = 40;
        ellipse->height = 30;
        ellipse->BuildPath();
        ellipse->SetFrameRange(0, 20);
        CGraphObj* a = ellipse.get();
        GetScene().AddObject(std::move(ellipse));
        Relayout();
        const std::vector<BYTE> start = ProjectBytes();
        // The delay differs from round to round, because the scene is kept and an unchanged value
        // would leave no step to undo.
        SetFrameInfoField(FrameInfoField::Delay, 7 + button);
        const std::vector<BYTE> stepped = ProjectBytes();
        // Cleared after the step, so only the click on the button can set it again.
        GetScene().SetModifiedFlag(0);
        const RECT r = a->GetTimeLineItem()->GetButtonRect(&client, button);
        PostMouse(&List(), WM_LBUTTONDOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMouse(&List(), WM_LBUTTONUP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
        EXPECT_EQ(button == CTCItem::kVisibleButton ? !a->IsVisible() : a->IsLocked(), true);
        const std::vector<BYTE> changed = ProjectBytes();
        // If the flag did not reach the saved bytes, the comparisons below could not tell the two
        // states apart.
        ASSERT_TRUE(changed != stepped);
        EXPECT_EQ(GetScene().GetModifiedFlag(), 1);
        // Undo must stop at the state after the delay step. Going straight to the start would lose
        // the flag change together with that step.
        ASSERT_EQ(GetComandManager().Undo(), 1);
        EXPECT_TRUE(ProjectBytes() == stepped) << "the change was not taken back first";
        ASSERT_EQ(GetComandManager().Undo(), 1);
        EXPECT_TRUE(ProjectBytes() == start);
        ASSERT_EQ(GetComandManager().Redo(), 1);
        EXPECT_TRUE(ProjectBytes() == stepped);
        // The flag change was never recorded as a step when it was made, so the Undo above must
        // have stored it for this Redo.
        ASSERT_EQ(GetComandManager().Redo(), 1);
        EXPECT_TRUE(ProjectBytes() == changed) << "Redo did not give the change again";
    }
    client.SelectObject(old);
}

TEST_F(TimeLineTest, ZOrderItemsAreOneUndoStepEach)
{
    CGraphObj* a = Add(0, 5, 1);
    CGraphObj* b = Add(0, 5);
    Panel();
    const int undo = UndoCount();
    List().SendMessage(WM_COMMAND, 1312, 0);
    // The object goes from index 0 to 1, past the only other one, and its timeline row has to
    // change places with it.
    EXPECT_EQ(GetScene().IndexOfObject(a), 1);
    EXPECT_EQ(GetScene().GetTimeLineRoot()->firstChild, b->GetTimeLineItem()) << "the row moves with the object";
    // This command adds one entry to the count, where the key edits add two.
    EXPECT_EQ(UndoCount(), undo + 1);
    GetComandManager().Undo();
    EXPECT_EQ(GetScene().IndexOfObject(a), 0);
}

// The object list's "Convert Text Object to Figure Text Object": the current Text becomes Figure
// Text in its place, one undo brings it back, and any other current object stays as it is.
TEST_F(TimeLineTest, TheObjectListConvertsTheCurrentTextToFigureText)
{
    // An object before and one after the text put it in the middle, so a converted object that was
    // merely appended would show at the wrong index.
    Add(0, 5);
    auto owned = std::make_unique<CTextObject>();
    CTextStyle style;
    style.text = "Ab";
    style.font.face = "DejaVu Sans";
    owned->BuildModel(style);
    owned->SetFrameRange(0, 5);
    CGraphObj* text = owned.get();
    GetScene().AddObject(std::move(owned));
    CGraphObj* other = Add(0, 5);
    Panel();

    // The current object is no text, so the command must leave every object where it was.
    other->SetSelected(1);
    List().SendMessage(WM_COMMAND, 32841, 0);
    EXPECT_EQ(GetScene().GetObjectAt(2), other);
    EXPECT_EQ(GetScene().GetObjectAt(1), text);

    GetScene().SelectNone();
    text->SetSelected(1);
    const int undo = UndoCount();
    // Chosen from the list's own menu, as a right click shows it.
    CModalScript::Push(ModalKind::PopupMenu, 32841);
    PostMouse(&List(), WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
    Pump();
    ASSERT_NE(GetScene().GetCurrentObject(), nullptr);
    // The conversion makes a new object, so the current one is fetched from the scene and the old
    // text pointer is no longer used.
    EXPECT_EQ(GetScene().GetCurrentObject()->GetTypeName(), "Figure Text");
    EXPECT_EQ(GetScene().IndexOfObject(GetScene().GetCurrentObject()), 1);
    EXPECT_EQ(GetScene().GetObjectCount(), 3);
    // One undo pair, taken back by one Undo.
    EXPECT_EQ(UndoCount(), undo + 2);
    GetComandManager().Undo();
    EXPECT_EQ(GetScene().GetObjectAt(1)->GetTypeName(), "Text");
    EXPECT_EQ(UndoCount(), undo);
}

// ---- the panel ---------------------------------------------------------------------------------

TEST_F(TimeLineTest, ShortContentKeepsTheScrollAtTopAndTheWheelMovesOneRow)
{
    Add(0, 5);
    Panel();
    // A wheel step of -120 is one notch towards the user. The cast keeps the negative number in
    // the 16 bits of the high word.
    PostMessage(Panel().m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    Pump();
    EXPECT_EQ(Panel().GetVScroll(), 0);
    for (int i = 0; i < 40; ++i) Add(0, 5);
    for (int i = 0; i < 40; ++i) GetScene().GetObjectAt(i)->GetTimeLineItem()->expanded = 1;
    // Tells the panel the new height of the content, without which its scroll range would still be
    // that of the short list.
    List().NotifyHeight();
    Pump();
    PostMessage(Panel().m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    Pump();
    // One notch scrolls by one row of 18 pixels, and the timeline pane has the same offset, so its
    // bars stay level with the captions.
    EXPECT_EQ(Panel().GetVScroll(), 18);
    int x = -1, y = -1;
    Timeline().GetPaneScrollOffset(x, y);
    EXPECT_EQ(y, 18);
    PostMessage(Panel().m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    Pump();
    EXPECT_EQ(Panel().GetVScroll(), 0);
}

TEST_F(TimeLineTest, TheGripStopsFivePixelsFromEitherSide)
{
    // The arguments are the present left edge, the wanted one and the panel's width, and the
    // result is the distance to move: from 100 to 140 gives 40, and a target of -500 is held at 5
    // and gives -95.
    EXPECT_EQ(CSizeGripButton::ClampedMove(100, -500, 880), 5 - 100);
    EXPECT_EQ(CSizeGripButton::ClampedMove(100, 5000, 880), 875 - 100);
    EXPECT_EQ(CSizeGripButton::ClampedMove(100, 140, 880), 40);
    Add(0, 5);
    CSizeGripButton& grip = Panel().GetGrip();
    CRect before;
    grip.GetWindowRect(&before);
    Panel().ScreenToClient(&before);
    PostMouse(&grip, WM_LBUTTONDOWN, 0, 10);
    PostMouse(&grip, WM_MOUSEMOVE, -2000, 10);
    PostMouse(&grip, WM_LBUTTONUP, -2000, 10);
    Pump();
    CRect after;
    grip.GetWindowRect(&after);
    Panel().ScreenToClient(&after);
    // The drag asks for 2000 pixels to the left, and the grip stops at the same limit that the
    // static function gives.
    EXPECT_EQ(after.left, 5);
    CRect list;
    List().GetWindowRect(&list);
    // With the grip at its left limit hardly anything of the list remains, but its width must not
    // go wrong below zero.
    EXPECT_LE(list.Width(), 1);
}

TEST_F(TimeLineTest, ZoomButtonsGreyAtTheEndsAndTheScaleSurvivesARestart)
{
    Add(0, 5);
    EXPECT_TRUE(Panel().GetDlgItem(461)->IsWindowEnabled());
    EXPECT_TRUE(Panel().GetDlgItem(448)->IsWindowEnabled());
    // Command 461 makes the scale smaller and 448 makes it larger. Twenty presses are more than
    // the 15 steps between the limits 1 and 16, so the surplus ones must do nothing.
    for (int i = 0; i < 20; ++i) Panel().SendMessage(WM_COMMAND, 461, 0);
    EXPECT_EQ(Timeline().GetScale(), 1);
    EXPECT_FALSE(Panel().GetDlgItem(461)->IsWindowEnabled());
    for (int i = 0; i < 20; ++i) Panel().SendMessage(WM_COMMAND, 448, 0);
    EXPECT_EQ(Timeline().GetScale(), 16);
    EXPECT_FALSE(Panel().GetDlgItem(448)->IsWindowEnabled());
    EXPECT_TRUE(Panel().GetDlgItem(461)->IsWindowEnabled());
    // One step back from the limit, so that the scale found after the restart is neither 16 nor 1.
    Panel().SendMessage(WM_COMMAND, 461, 0);
    m_panel->DestroyWindow();
    m_panel.reset();
    // Panel creates a new panel here, so the 15 must have been kept outside the old object.
    EXPECT_EQ(Panel().GetTimeLine().GetScale(), 15);
}

namespace {

// Records the frame notifications that reach it.
class CFrameNoteWnd : public CWnd {
public:
    std::vector<std::pair<int, int>> notes;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* n = reinterpret_cast<const NMSCENEACTION*>(lParam);
        // The values belong to the scene notification only, so the code in the common header is
        // checked before they are read.
        if (n->hdr.code == kSceneActionNotify) notes.emplace_back(n->value1, n->value2);
        return TRUE;
    }
};

}  // namespace

TEST_F(TimeLineTest, HomeAndEndMoveTheFrameAndTellTheMainWindow)
{
    Add(0, 20);
    CFrameNoteWnd main;
    ASSERT_TRUE(main.CreateEx(0, "AfxWnd", "Main", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    Panel().SetMainNotifyTarget(&main);
    // Frame 7 is neither the first nor the last, so both keys have to move the frame.
    GetScene().SetCurrentFrame(7, 1);
    PressKey(&Timeline(), VK_END);
    EXPECT_EQ(GetScene().GetCurFrame(), 19);
    PressKey(&Timeline(), VK_HOME);
    EXPECT_EQ(GetScene().GetCurFrame(), 0);
    // The notes come in the order of the keys: End sends 2 and Home sends 1, each with a second
    // value of 0.
    EXPECT_EQ(main.notes, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
    main.DestroyWindow();
}

// ---- dialogs ------------------------------------------------------------------------------------

#include "panels/AlignTimeDlg.h"
#include "panels/KeyframeSetupDlg.h"

TEST_F(TimeLineTest, AlignTimeLinesTheSelectedObjectsUp)
{
    CGraphObj* a = Add(6, 9, 1);
    CGraphObj* b = Add(2, 4, 1);
    CGraphObj* c = Add(11, 12, 1);
    AddKeys(b->GetKeySet().GetPositionTrack(), {3});
    // DoModal takes the queued answer, so it has to be pushed before the dialog is opened.
    CModalScript::Push(ModalKind::Dialog, IDOK);
    CAlignTimeDlg first(&m_host);
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(std::vector<int>({a->GetStartFrame(), a->GetEndFrame(), b->GetStartFrame(), b->GetEndFrame(),
                                c->GetStartFrame(), c->GetEndFrame()}),
              (std::vector<int>{6, 9, 6, 8, 6, 7}))
        << "interval 0 from the bottom-most object's start, each keeping its length";
    // The object moved from 2 to 6, and its key went the same four frames, from 3 to 7.
    EXPECT_EQ(KeyFrames(b->GetKeySet().GetPositionTrack()), (std::vector<int>{7}));
    const int undo = UndoCount();

    GetScene().SetCurrentFrame(10, 1);
    ModalAnswer current;
    current.result = IDOK;
    // Runs inside the open dialog. The two buttons are read into the members before the others are
    // set, as UpdateData(FALSE) writes all members back and would otherwise undo the change of
    // buttons.
    current.act = [](CWnd* dialog) {
        dialog->SendDlgItemMessage(1075, BM_SETCHECK, BST_UNCHECKED, 0);
        dialog->SendDlgItemMessage(1077, BM_SETCHECK, BST_CHECKED, 0);
        static_cast<CDialog*>(dialog)->UpdateData(TRUE);
        auto* d = static_cast<CAlignTimeDlg*>(dialog);
        d->m_interval = 5;
        d->m_style = 1;
        d->UpdateData(FALSE);
    };
    CModalScript::Push(ModalKind::Dialog, current);
    CAlignTimeDlg second(&m_host);
    EXPECT_EQ(second.DoModal(), IDOK);
    // The first object starts at the current frame, 10, and the interval is counted from start to
    // start: 10, 15, 20, whatever the lengths.
    EXPECT_EQ(std::vector<int>({a->GetStartFrame(), b->GetStartFrame(), c->GetStartFrame()}), (std::vector<int>{10, 15, 20}));
    EXPECT_EQ(UndoCount(), undo + 2);
}

TEST_F(TimeLineTest, KeyframesSetupKeepsItsTimesAcrossRuns)
{
    CSystemSet& set = GetScene().GetSystemSet();
    set.inTime = 7;
    set.outTime = 9;
    ModalAnswer stay;
    stay.result = IDOK;
    stay.act = [](CWnd* dialog) {
        auto* d = static_cast<CKeyframeSetupDlg*>(dialog);
        // Only the stay time is changed, so the in and out times can come only from what the
        // dialog and the settings already held.
        d->m_stayTime = 30;
        d->UpdateData(FALSE);
    };
    CModalScript::Push(ModalKind::Dialog, stay);
    CKeyframeSetupDlg dialog(1459, &m_host);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The dialog's own members remain 0 in this form, and OK must not write them over the stored 7
    // and 9.
    EXPECT_EQ(dialog.m_inTime, 0);
    EXPECT_EQ(dialog.m_outTime, 0);
    EXPECT_EQ(set.inTime, 7) << "the stay-only form keeps the stored in and out times";
    EXPECT_EQ(set.outTime, 9);
    EXPECT_EQ(set.stayTime, 30);

    DestroyScene();  // writes the settings, as leaving the program does
    GetScene().Initialize(&m_canvas);
    // The settings are fetched again, since the reference taken at the top belonged to the scene
    // that was destroyed.
    EXPECT_EQ(GetScene().GetSystemSet().stayTime, 30);
    CModalScript::Push(ModalKind::Dialog, IDOK);
    CKeyframeSetupDlg full(1367, &m_host);
    // Set before DoModal, so that the full form loads and shows all three times.
    full.m_stayOnly = 0;
    ASSERT_EQ(full.DoModal(), IDOK);
    EXPECT_EQ(full.m_stayTime, 30);
    EXPECT_EQ(full.m_inTime, 7);
    EXPECT_EQ(full.m_outTime, 9);
}
