// The frame bar and its thumbnail strip, driven with posted messages: the strip's grid, mouse
// selection and dragging, the frame edits with their undo, delays and colour counts, navigation
// and keys, the thumbnail size, frames from picture files and the two columns.

#include "ControlTestSupport.h"

#include "media/ImageFile.h"
#include "media/LoadPartDlg.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/ModifyObjectComand.h"
#include "imagefx/GrayEffect.h"
#include "model/Scene.h"
#include "panels/BmpBtn.h"
#include "panels/EditCtrl.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "platform/Profile.h"
#include "panels/PaneSplitterWnd.h"
#include "panels/SameColorCountDlg.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Counts the broadcasts of one change kind.
class KindProbe : public CSceneObserver {
public:
    // The scene is expected to call OnUpdate just for the kinds listed in hints.
    // ColourCountsAndTheTwoFields relies on this: a delay edit must leave the FrameInfo probe at 0
    // while the ObjectAttributes probe counts.
    explicit KindProbe(ChangeKind kind) { hints = {kind}; }
    int count = 0;
    void OnUpdate() override { ++count; }
};

// Sets up a small scene, a host window with the bar in it, and a recorder window that collects the
// bar's notifications. Tests put the frames in a known state with MakeFrames, drive the bar or
// strip through window messages, and read the result back from the frame list, the scene objects
// and the undo history.
class FrameBarTest : public ControlTest {
protected:
    // The order matters: the button pictures are in place before the bar is created, and the
    // canvas size is set before the scene is initialized. If an ASSERT fails here, GoogleTest
    // skips the test body but still runs TearDown, so TearDown has to cope with members that were
    // not set up yet.
    void SetUp() override
    {
        ControlTest::SetUp();
        // The strip's two button pictures ship in the program's Data folder.
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources" / "Data";
        fs::create_directories(fs::path(m_folder.Path()) / "Data");
        for (const char* name : {"IDB_EDIT_BTN_CLOSE.tga", "IDB_EDIT_BTN_U.tga"})
            fs::copy_file(shipped / name, fs::path(m_folder.Path()) / "Data" / name);
        // Drops whatever scene was in use before, so that its frames, objects and settings don't
        // reach this test.
        DestroyScene();
        CScene& scene = GetScene();
        // A canvas this small keeps the pixel-by-pixel comparisons of whole frames cheap.
        scene.GetProjectSet().canvasWidth = 32;
        scene.GetProjectSet().canvasHeight = 24;
        // The scroll and hit tests count on this size: a 64 pixel thumbnail gives a 66 pixel cell,
        // so three columns fit in an item area 200 pixels wide.
        scene.GetSystemSet().thumbnailSize = 64;
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Canvas", WS_POPUP, 0, 0, 64, 48, nullptr, 0));
        scene.Initialize(&m_canvas);
        // Steps recorded during the set-up would otherwise be counted by the tests that check
        // GetUndoCount.
        GetComandManager().Clear();
        ASSERT_TRUE(m_host.CreateEx(0, "AfxWnd", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 420, nullptr, 0));
        m_bar = std::make_unique<CFrameBar>();
        // Attached before the window is created, so the bar already observes this scene when its
        // controls are built.
        m_bar->GetObserver().Attach(&scene);
        ASSERT_TRUE(m_bar->CreateFromTemplate(&m_host));
        m_bar->MoveWindow(0, 0, 900, 420);
        m_bar->ShowWindow(SW_SHOW);
        // The target is handed over as a window object, so it can be named before its window
        // exists; the window follows on the next line, ahead of the first Pump.
        m_bar->SetNotifyTarget(&m_notes);
        ASSERT_TRUE(m_notes.CreateEx(0, "AfxWnd", "Notes", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
        Pump();
        ASSERT_NE(Strip(), nullptr);
    }
    // Takes things down in order of dependence: the bar goes before its parent window and before
    // the scene it observes, and the canvas window goes after the scene that was initialized with
    // it. Overridden keys are released first so that a held Shift can't reach the next test.
    void TearDown() override
    {
        ClearKeyStateOverrides();
        m_bar.reset();
        m_host.DestroyWindow();
        m_notes.DestroyWindow();
        DestroyScene();
        m_canvas.DestroyWindow();
        ControlTest::TearDown();
    }

    CFrameStrip* Strip() const { return m_bar->GetFrameStrip(); }
    static CFrameList& Frames() { return *GetScene().GetFrameList(); }
    // n frames with delays 10, 11, 12, ... so that every frame can be told apart.
    static void MakeFrames(int n, int current = 0)
    {
        // Surplus frames are deleted from the end, so the remaining indices stay valid. Scene
        // objects are not touched here: a test that calls MakeFrames repeatedly and needs an empty
        // scene must delete its objects itself.
        CFrameList& f = Frames();
        while (f.GetCount() > n) f.DeleteFrame(f.GetCount() - 1);
        f.SetFrameCount(n, 0, 0);
        for (int i = 0; i < n; ++i) SetDelay(i, 10 + i);
        // Selection marks left by an earlier case would otherwise be added to the next one; after
        // this, just the current frame counts as selected.
        f.SetAllSelected(0);
        GetScene().SetCurrentFrame(current, 0);
        // Comes last, so that the history starts empty and GetUndoCount counts the tested edit
        // alone.
        GetComandManager().Clear();
    }
    // Goes through a copy of the info, so the frame's other settings are kept. Delays are in
    // hundredths of a second: 150 appears as 1.50s in a caption.
    static void SetDelay(int i, int delay)
    {
        CFrameInfo info = Frames().GetAt(i)->GetInfo();
        info.delay = delay;
        Frames().GetAt(i)->SetInfo(info);
    }
    static std::vector<int> Delays()
    {
        std::vector<int> out;
        for (int i = 0; i < Frames().GetCount(); ++i) out.push_back(Frames().GetAt(i)->GetInfo().delay);
        return out;
    }
    // The current frame is included even when it carries no selection mark of its own: after
    // MakeFrames(8, 1) the result is {1}.
    static std::vector<int> Selected()
    {
        std::vector<int> s;
        Frames().GetSelectedIndices(s);
        return s;
    }
    // Adds a closed shape that is on the frames from start up to but not including end, so
    // AddObject(2, 3) is on frame 2 alone. The scene takes ownership; the returned pointer is for
    // looking at the object and must not be deleted.
    static CGraphObj* AddObject(int start, int end)
    {
        CBezierPath path;
        const RECT r{2, 2, 20, 14};
        path.CreateShape(0, &r, 0.0f);
        path.SetClosed(1);
        auto o = std::make_unique<CCurver>(path);
        o->SetFrameRange(start, end);
        CGraphObj* raw = o.get();
        GetScene().AddObject(std::move(o));
        return raw;
    }
    // The start and end of each object in scene order, the end being one past the last frame it is
    // on.
    static std::vector<std::pair<int, int>> Ranges()
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < GetScene().GetObjectCount(); ++i)
            out.emplace_back(GetScene().GetObjectAt(i)->GetStartFrame(), GetScene().GetObjectAt(i)->GetEndFrame());
        return out;
    }
    // The centre of a frame's thumbnail in strip coordinates.
    POINT CellCentre(int i) const
    {
        // Layout cells are in unscrolled coordinates, while mouse messages need positions in the
        // visible strip, so the scroll position is subtracted. With three columns of 66 pixel
        // cells, frame 3 covers y 82 to 148 and its centre is at 115; scrolled by 228 that becomes
        // -113, above the visible part.
        const RECT r = Strip()->GetLayout().Cell(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 - Strip()->GetScrollPosition()};
    }
    // Press and release on the same point. As in real mouse messages, MK_LBUTTON is set on the
    // press and no longer on the release, while Ctrl or Shift is passed with both.
    void ClickFrame(int i, WPARAM keys = 0)
    {
        const POINT p = CellCentre(i);
        PostMouse(Strip(), WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON | keys);
        PostMouse(Strip(), WM_LBUTTONUP, p.x, p.y, keys);
        Pump();
    }
    // Drags with the button pressed on one thumbnail and released on another. The press is pumped
    // by itself, because the target's position can be worked out only once any scrolling it causes
    // has happened.
    void DragFrame(int from, int to)
    {
        const POINT a = CellCentre(from);
        // With Ctrl the press on the current frame keeps the selection.
        PostMouse(Strip(), WM_LBUTTONDOWN, a.x, a.y, MK_LBUTTON | MK_CONTROL);
        Pump();
        // The press may have scrolled the current frame into view.
        const POINT b = CellCentre(to);
        // A stop halfway makes the pointer travel, so the strip sees a move before the one that
        // arrives at the target.
        PostMouse(Strip(), WM_MOUSEMOVE, (a.x + b.x) / 2, (a.y + b.y) / 2);
        PostMouse(Strip(), WM_MOUSEMOVE, b.x, b.y);
        PostMouse(Strip(), WM_LBUTTONUP, b.x, b.y);
        Pump();
    }
    // Sent rather than posted, so the handler has finished when SendMessage returns; Pump then
    // delivers what the handler posted. A scripted answer for a menu or dialog must therefore be
    // pushed before this call.
    void Command(UINT id)
    {
        m_bar->SendMessage(WM_COMMAND, id, 0);
        Pump();
    }
    // Posted, so that the key comes out of the message queue as a typed one does. Without a target
    // window it goes to the bar itself.
    void Key(UINT vk, CWnd* to = nullptr)
    {
        PostMessage((to ? to : m_bar.get())->m_hWnd, WM_KEYDOWN, vk, 1);
        Pump();
    }
    // The mouse away from the bar's two fields.
    void CursorAway()
    {
        // Whether a key acts on the frames depends on where the cursor is, so it is put on a fixed
        // spot just inside the strip.
        CRect rc;
        Strip()->GetWindowRect(&rc);
        SetCursorPos(rc.left + 5, rc.top + 5);
    }
    int FrameNotes() const
    {
        int n = 0;
        // Adds 1 for a matching event and 0 otherwise. The events pile up from the set-up on, so
        // the result is a total for the test unless the list is cleared.
        for (const ControlEvent& e : m_notes.events) n += e.message == WM_NOTIFY && e.code == kSceneActionNotify;
        return n;
    }
    // Sizes the strip so that its item area is `width` pixels wide.
    void SizeItemArea(int width, int height)
    {
        // The window is larger than its item area by whatever surrounds that area. That difference
        // is measured first and added to the wanted size: a window 230 wide with an area of 210
        // becomes 220 wide for an area of 200.
        CRect window, area(Strip()->GetItemArea());
        Strip()->GetWindowRect(&window);
        Strip()->MoveWindow(0, 0, window.Width() - area.Width() + width, window.Height() - area.Height() + height);
    }

    CWnd m_canvas;
    CWnd m_host;
    CRecorderWnd m_notes;
    // Held by pointer so that TearDown can destroy the bar while its host window and the scene
    // still exist.
    std::unique_ptr<CFrameBar> m_bar;
};

}  // namespace

// ---- geometry -----------------------------------------------------------------------------------

TEST(FrameStripLayoutTest, ColumnsCellsCaptionsAndRange)
{
    // A cell is the thumbnail plus 2 pixels, and 200 / 66 gives three whole columns. A row
    // advances by the cell and a 16 pixel caption, 82 in all, so frame 3 starts the second row and
    // frame 4 stands 66 pixels to its right.
    const FrameStripLayout twelve{200, 64};
    EXPECT_EQ(twelve.Columns(), 3);
    EXPECT_EQ(twelve.CellSize(), 66);
    EXPECT_EQ(twelve.Cell(3).left, 0);
    EXPECT_EQ(twelve.Cell(3).top, 82);
    EXPECT_EQ(twelve.Cell(4).left, 66);
    // Four rows of 66 + 16: the last cell ends at 312, its caption at 328.
    EXPECT_EQ(twelve.ScrollRange(12), 328);
    EXPECT_EQ(twelve.ScrollRange(0), 0);
    // Narrower than one thumbnail: one column, as wide as the area.
    const FrameStripLayout narrow{40, 64};
    // The column count never falls to zero, even though 40 / 66 would give that. The cell shrinks
    // to 40, and the next row starts at 40 + 16 = 56.
    EXPECT_EQ(narrow.Columns(), 1);
    EXPECT_EQ(narrow.CellSize(), 40);
    EXPECT_EQ(narrow.Cell(1).top, 56);

    struct Case {
        int index, delay;
        const char* text;
    };
    // Captions count frames from 1 and show the delay, kept in hundredths, as seconds with two
    // decimals: index 9 with delay 150 reads "[10] 1.50s".
    for (const Case& c : {Case{0, 5, "[1] 0.05s"}, Case{9, 150, "[10] 1.50s"}, Case{2, 0, "[3] 0.00s"}})
        EXPECT_EQ(FrameCaption(c.index, c.delay), c.text);
}

TEST_F(FrameBarTest, HitTestCountsTheCaptionBandAndScrollingStaysInRange)
{
    MakeFrames(12);
    // Three columns put the 12 frames in four rows of 82 pixels, 328 in all, of which a page shows
    // 100.
    SizeItemArea(200, 100);
    Strip()->UpdateScrollRange();
    EXPECT_EQ(Strip()->GetScrollRangeEnd(), 328);
    EXPECT_EQ(Strip()->HitTest(POINT{10, 70}), 0) << "the caption band under frame 0";
    // Row 1 begins at y 82, so y 83 is just inside frame 3.
    EXPECT_EQ(Strip()->HitTest(POINT{10, 83}), 3);
    // Three columns of 66 pixels end at x 198, so the last few pixels of the 200 wide area belong
    // to no frame.
    EXPECT_EQ(Strip()->HitTest(POINT{205, 10}), -1) << "right of the grid";
    // Asks for far more than there is; the position must stop where the last page ends, at 328 -
    // 100.
    Strip()->ScrollTo(1000);
    EXPECT_EQ(Strip()->GetScrollPosition(), 228) << "range less page";
    EXPECT_EQ(Strip()->HitTest(POINT{10, 10}), 6) << "scrolled by 228: y 10 is 238, the caption of row 2";
    EXPECT_EQ(Strip()->HitTest(POINT{10, 20}), 9) << "and y 20 is 248, row 3";
    // With fewer frames the position goes back as far as the new range allows: the page is
    // taller than the range, so to the top, where the cells are in sight.
    Frames().SetAllSelected(0);
    // Deletes backwards so that the indices still to come stay valid. Frames 0 to 2 remain, which
    // is a single row of 82 pixels.
    for (int i = 11; i >= 3; --i) Frames().DeleteFrame(i);
    Strip()->UpdateScrollRange();
    EXPECT_EQ(Strip()->GetScrollRangeEnd(), 82);
    EXPECT_EQ(Strip()->GetScrollPosition(), 0);
    EXPECT_EQ(Strip()->HitTest(POINT{10, 10}), 0);
}

// ---- selection ----------------------------------------------------------------------------------

TEST_F(FrameBarTest, ClicksWithCtrlAndShiftSelectFrames)
{
    // The clicks are carried out in order, each with its modifier key. The expected selection
    // includes the frame that is current at the end.
    struct Case {
        const char* what;
        int current;
        std::vector<std::pair<int, WPARAM>> clicks;
        bool playing;
        std::vector<int> selected;
        int newCurrent;
    };
    // In the first case frame 2 stays selected as 4 and then 6 become current. In the second the
    // run reaches from the old current frame 7 back to 3, so direction doesn't matter. In the
    // third the Ctrl click leaves 2 and 5 selected with 2 current, and the plain click on 2 then
    // drops 5.
    const std::vector<Case> cases = {
        {"Ctrl adds the current frame", 2, {{4, MK_CONTROL}, {6, MK_CONTROL}}, false, {2, 4, 6}, 6},
        {"Shift takes the run", 7, {{3, MK_SHIFT}}, false, {3, 4, 5, 6, 7}, 3},
        {"a click on the current frame clears", 5, {{2, MK_CONTROL}, {2, 0}}, false, {2}, 2},
        {"ignored while playing", 1, {{4, 0}}, true, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFrames(8, c.current);
        // Disabling the play buttons is what puts the bar into its playing state, in which clicks
        // on the strip must be ignored.
        m_bar->EnablePlayButtons(!c.playing);
        for (auto [frame, keys] : c.clicks) ClickFrame(frame, keys);
        EXPECT_EQ(Frames().GetCurrentIndex(), c.newCurrent);
        EXPECT_EQ(Selected(), c.selected) << "the current frame counts as selected";
        // The bar is shared by all cases and by the click after the loop, so the playing state
        // must not be left behind.
        m_bar->EnablePlayButtons(TRUE);
    }
    // The strip tells its owner which frame was clicked.
    MakeFrames(3);
    m_notes.events.clear();
    ClickFrame(2);
    // The press arms a drag; the release has to disarm it, or the next mouse move would start
    // dragging without a button held.
    EXPECT_FALSE(Strip()->IsDragArmed());
}

// ---- frame edits --------------------------------------------------------------------------------

TEST_F(FrameBarTest, InsertingCopiesTheCurrentInfoAndUndoesExactly)
{
    // One frame goes in through the toolbar command, three through the call for several frames;
    // both must behave alike.
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        MakeFrames(4, 1);
        const std::vector<int> before = Delays();
        if (count == 1) Command(ID_FRAME_NEW);
        else m_bar->AddMultipleBlankFrames(count);
        std::vector<int> expected = before;
        // Frame 1, with delay 11, is current, so the new frames stand at index 2 and carry 11. For
        // three of them {10, 11, 12, 13} becomes {10, 11, 11, 11, 11, 12, 13}.
        expected.insert(expected.begin() + 2, static_cast<std::size_t>(count), 11);
        EXPECT_EQ(Delays(), expected);
        EXPECT_EQ(Frames().GetCurrentIndex(), 2);
        // However many frames go in together, a single undo takes them all out again.
        EXPECT_EQ(GetComandManager().GetUndoCount(), 1);
        GetComandManager().Undo();
        EXPECT_EQ(Delays(), before);
        // Redo brings back the copied info, not a default frame.
        GetComandManager().Redo();
        EXPECT_EQ(Delays(), expected);
        GetComandManager().Undo();
    }
    // Tweening makes room without an undo step of its own.
    MakeFrames(2, 0);
    // Two frames go in at index 1 and take the delay 10 of frame 0. The last argument decides
    // about the undo step: 0 records none, while the thumbnail test passes 1 and expects one.
    Strip()->InsertFrames(1, 2, 0);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 10, 10, 11}));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    Strip()->SelectAllFrames();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FrameBarTest, DuplicatePutsTheCopiesAfterTheLastInOrderWithTheirObjects)
{
    MakeFrames(8, 2);
    // Three objects, each starting on a frame that will be selected. The second also covers frame
    // 5, which is not selected, so its copy shows whether the full length is kept.
    AddObject(2, 3);
    AddObject(4, 6);
    AddObject(6, 7);
    const auto rangesBefore = Ranges();
    // With frame 2 current, the two Ctrl clicks make the selection 2, 4 and 6.
    ClickFrame(4, MK_CONTROL);
    ClickFrame(6, MK_CONTROL);
    const std::vector<int> before = Delays();
    Command(ID_FRAME_DUPLICATE);
    EXPECT_EQ(Frames().GetCount(), 11);
    EXPECT_EQ(Frames().GetCurrentIndex(), 7) << "the copy of frame 2";
    EXPECT_EQ(Selected(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(Frames().GetAt(10)->GetInfo().delay, 17) << "the frame after 6 moves behind the copies";
    // The objects starting on 2, 4 and 6 are cloned onto 7, 8 and 9 with their lengths.
    const auto ranges = Ranges();
    // The originals keep the first three places in the scene, and the copies come behind them.
    std::vector<std::pair<int, int>> clones(ranges.begin() + 3, ranges.end());
    // Sorted because the order in which the copies enter the scene is not part of what is checked.
    // Object 4 to 6 starts on the second selected frame, so its copy starts on 8 and, two frames
    // long, ends at 10.
    std::sort(clones.begin(), clones.end());
    EXPECT_EQ(clones, (std::vector<std::pair<int, int>>{{7, 8}, {8, 10}, {9, 10}}));
    // One undo must remove the copied frames and the copied objects together.
    GetComandManager().Undo();
    EXPECT_EQ(Delays(), before);
    EXPECT_EQ(Ranges(), rangesBefore);
}

TEST_F(FrameBarTest, RemoveMoveAndReverse)
{
    // Removing every frame, or the only one, does nothing.
    MakeFrames(3);
    // Both ends belong to the range, so this selects all three frames.
    Frames().SelectRange(0, 2);
    Command(ID_FRAME_DELETE);
    EXPECT_EQ(Frames().GetCount(), 3);
    MakeFrames(1);
    Command(ID_FRAME_DELETE);
    EXPECT_EQ(Frames().GetCount(), 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);

    struct Move {
        const char* what;
        int offset;
        std::vector<int> delays;
        int records;
    };
    // Frames 1 and 2, with delays 11 and 12, move as a block, and the offset is cut to the room
    // there is. -5 becomes -1, as one frame lies before them; 9 becomes 2, as two frames lie
    // behind them.
    for (const Move& m : {Move{"past the start", -5, {11, 12, 10, 13, 14}, 1}, Move{"past the end", 9, {10, 13, 14, 11, 12}, 1},
                          Move{"one down", 1, {10, 13, 11, 12, 14}, 1}}) {
        SCOPED_TRACE(m.what);
        MakeFrames(5, 1);
        // Frame 1 is current and so already counts as selected; marking frame 2 makes the block of
        // two.
        Frames().GetAt(2)->SetSelected(1);
        Strip()->MoveSelectedFrames(m.offset);
        EXPECT_EQ(Delays(), m.delays);
        EXPECT_EQ(GetComandManager().GetUndoCount(), m.records);
        GetComandManager().Undo();
        EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12, 13, 14}));
    }
    // Clamped to nothing: no record.
    MakeFrames(5, 0);
    // Frame 0 has no room above it, so the offset shrinks to 0.
    Strip()->MoveSelectedFrames(-3);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);

    MakeFrames(6, 1);
    Frames().GetAt(2)->SetSelected(1);
    Frames().GetAt(4)->SetSelected(1);
    // The selected frames trade places among their own positions: delays 11, 12 and 14 on 1, 2 and
    // 4 become 14, 12 and 11, while the unselected frame 3 between them stays put.
    Strip()->ReverseSelectedFrames();
    EXPECT_EQ(Delays(), (std::vector<int>{10, 14, 12, 13, 11, 15}));
    GetComandManager().Undo();
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12, 13, 14, 15}));
}

// After every frame-list edit, and its undo and redo, each thumbnail shows what rendering its
// frame afresh shows. An object spanning frames keeps its range when frames go in or out beside
// it, so frames that only changed position show something else afterwards.
TEST_F(FrameBarTest, EveryThumbnailShowsItsFrameAfterEachEditItsUndoAndRedo)
{
    // Calls the renderer until it returns 0, its sign that nothing is left to do, so that
    // thumbnails are not compared half way through an update.
    const auto settle = [] {
        while (Frames().RenderCurrentFrame() != 0) {
        }
    };
    // Copies the pixels out, since the next rendering may reuse or replace the bitmaps. A frame
    // without a readable thumbnail gives an empty list, which differs from a drawn one and so
    // shows up as a failure.
    const auto thumbnails = [] {
        std::vector<std::vector<DWORD>> out;
        for (int i = 0; i < Frames().GetCount(); ++i) {
            BITMAP bm{};
            HBITMAP thumbnail = Frames().GetAt(i)->GetThumbnail();
            // bmBits is set for a DIB section and null for other bitmaps, so the pixels can be
            // read directly only when it is there.
            if (!thumbnail || !GetObject(thumbnail, sizeof bm, &bm) || !bm.bmBits) {
                out.emplace_back();
                continue;
            }
            const auto* bits = static_cast<const DWORD*>(bm.bmBits);
            out.emplace_back(bits, bits + static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
        }
        return out;
    };
    // What each frame shows when all of them are rendered again from the objects.
    const auto rendered = [&] {
        // The thumbnails as shown must be copied before RenderAll draws them afresh, otherwise
        // both halves of the pair would be the same by construction.
        const auto shown = thumbnails();
        Frames().RenderAll();
        const auto fresh = thumbnails();
        return std::make_pair(shown, fresh);
    };
    // Unlike AddObject, gives the shape a filled face, because it has to be visible in the
    // thumbnails.
    const auto addShape = [](int start, int end, RECT r, DWORD colour) {
        CBezierPath path;
        path.CreateShape(0, &r, 0.0f);
        path.SetClosed(1);
        auto o = std::make_unique<CCurver>(path);
        auto face = std::make_unique<CFaceDecoration>();
        face->fill.type = CFillStyle::kColor;
        face->fill.color = colour;
        o->GetDecorations().Add(std::move(face));
        o->SetFrameRange(start, end);
        CGraphObj* raw = o.get();
        GetScene().AddObject(std::move(o));
        return raw;
    };
    // One edit to try: the frame that is current beforehand and the action itself. The action
    // receives the red object, which the effect and duration entries change directly.
    struct Edit {
        const char* what;
        int current;
        std::function<void(CGraphObj* spanning)> run;
    };
    const Edit edits[] = {
        {"new frame", 1, [&](CGraphObj*) { Command(ID_FRAME_NEW); }},
        {"add multiple", 1, [&](CGraphObj*) { m_bar->AddMultipleBlankFrames(2); }},
        {"insert before", 1, [&](CGraphObj*) { Strip()->InsertFrames(1, 1, 1); }},
        {"duplicate", 1, [&](CGraphObj*) { Command(ID_FRAME_DUPLICATE); }},
        {"delete", 1, [&](CGraphObj*) { Command(ID_FRAME_DELETE); }},
        {"move up", 2, [&](CGraphObj*) { Command(ID_FRAME_MOVE_UP); }},
        {"move down", 1, [&](CGraphObj*) { Command(ID_FRAME_MOVE_DOWN); }},
        {"reverse", 0, [&](CGraphObj*) {
             Frames().SelectRange(0, 3);
             Strip()->ReverseSelectedFrames();
         }},
        {"drag", 1, [&](CGraphObj*) { DragFrame(1, 3); }},
        {"effect", 0, [&](CGraphObj* o) {
             { CModifyObjectComand before(o, 0, 0); }
             // The change stands between two command records, one taken before it and one after.
             // Each record lives in its own scope and is gone before the next line runs, so undo
             // and redo have both states to go back to.
             o->SetImageEffect(std::make_unique<CGrayEffect>());
             { CModifyObjectComand after(o, 1, 0); }
         }},
        {"duration", 0, [&](CGraphObj* o) {
             { CModifyObjectComand before(o, 0, 0); }
             // Lengthens the red shape by one frame onto the last frame, where the green one was
             // alone, so that frame's thumbnail has to change too.
             o->SetFrameRange(0, 4);
             { CModifyObjectComand after(o, 1, 0); }
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        MakeFrames(4, 0);
        while (GetScene().GetObjectCount() > 0) GetScene().DeleteObjectAt(0);
        // A red shape on frames 1 to 3 and a smaller green one on frame 4 alone.
        CGraphObj* spanning = addShape(0, 3, RECT{2, 2, 30, 22}, 0xFFE02020);
        addShape(3, 4, RECT{20, 12, 30, 22}, 0xFF20B040);
        Frames().RenderAll();
        {
            const auto t = thumbnails();
            // If the first and last thumbnails looked alike, a thumbnail left on the wrong frame
            // would go unnoticed and the comparisons below would prove nothing.
            ASSERT_NE(t[0], t[3]) << "the two shapes must show in the thumbnails";
        }
        GetScene().SetCurrentFrame(e.current, 0);
        Frames().SetAllSelected(0);
        // Cleared after the shapes and the current frame are set, so the check after the edit sees
        // the edit's own steps.
        GetComandManager().Clear();
        e.run(spanning);
        ASSERT_GE(GetComandManager().GetUndoCount(), 1);
        // The first pass checks the edit just made; the second undoes it and the third redoes it,
        // so the order of the three words matters.
        for (const char* step : {"edit", "undo", "redo"}) {
            SCOPED_TRACE(step);
            if (std::string(step) == "undo") GetComandManager().Undo();
            if (std::string(step) == "redo") GetComandManager().Redo();
            Pump();
            settle();
            // This also leaves all thumbnails freshly rendered, so the next step starts from
            // correct pictures and an error in one step is not reported again for the following
            // ones.
            const auto [shown, fresh] = rendered();
            ASSERT_EQ(shown.size(), fresh.size());
            // Compared inside EXPECT_TRUE so that a failure prints the frame number and not two
            // long lists of pixels.
            for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i] == fresh[i]) << "frame " << i + 1;
        }
    }
}

TEST_F(FrameBarTest, DropsMoveTheSelectionOntoTheTarget)
{
    // After the current frame: the selection's last frame lands on the target.
    MakeFrames(8, 1);
    Frames().GetAt(2)->SetSelected(1);
    // Frames 1 and 2 are selected. The drop moves both by 5 - 2 = 3, so frame 2 arrives at 5 and
    // frame 1 at 4, their order kept.
    DragFrame(1, 5);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 13, 14, 15, 11, 12, 16, 17}));
    // Before it: the current frame lands there.
    MakeFrames(8, 5);
    Frames().GetAt(6)->SetSelected(1);
    // Going up, the distance is measured from the current frame: 2 - 5 = -3 takes frames 5 and 6
    // to 2 and 3.
    DragFrame(5, 2);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 15, 16, 12, 13, 14, 17}));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 1);
    // A drop on the source changes nothing.
    MakeFrames(4, 2);
    DragFrame(2, 2);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    // The picture that follows the pointer must be released even when the drop moves nothing.
    EXPECT_FALSE(Strip()->HasDragImage());
}

TEST_F(FrameBarTest, UndoOfDeleteGivesBackDelaysAndPalettes)
{
    MakeFrames(4, 1);
    Frames().GetAt(2)->SetSelected(1);
    // A marked palette entry on a frame about to be deleted shows whether undo restores that
    // frame's own palette or makes a new one.
    Frames().GetAt(2)->GetPalette().SetColorAt(7, 0xFF010203u);
    // The object is on frame 1 alone, so it has to vanish with that frame and return with the same
    // range.
    AddObject(1, 2);
    Command(ID_FRAME_DELETE);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 13}));
    EXPECT_EQ(GetScene().GetObjectCount(), 0);
    GetComandManager().Undo();
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(Frames().GetAt(2)->GetPalette().GetColorAt(7), 0xFF010203u);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{1, 2}}));
}

// ---- delays and colour counts -------------------------------------------------------------------

TEST_F(FrameBarTest, DelayMenuAndSameDelayDialog)
{
    MakeFrames(3, 1);
    // Cleared by hand, so that a mark found afterwards can come only from the command.
    Frames().GetAt(1)->renderStale = 0;
    Command(1581);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 20, 12}));
    EXPECT_EQ(Frames().GetAt(1)->renderStale, 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2) << "a before/after pair";
    // The pair is taken back by a single Undo, although it counts as two entries in the history.
    GetComandManager().Undo();
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 12}));

    // "No Delay" on a frame already at 0 changes nothing: no step, nothing rendered again.
    SetDelay(1, 0);
    Frames().GetAt(1)->renderStale = 0;
    GetComandManager().Clear();
    Command(1578);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    EXPECT_EQ(Frames().GetAt(1)->renderStale, 0);

    // The dialog: Cancel changes nothing, OK sets every frame and the default delay.
    GetComandManager().Clear();
    // The answer has to wait in the script before the command opens the dialog, as the command
    // does not return until the dialog is closed.
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_FRAME_SAME_DELAY);
    EXPECT_EQ(Delays(), (std::vector<int>{10, 0, 12}));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    ModalAnswer ok;
    ok.result = IDOK;
    // Stands in for typing: act is given the open dialog and puts 25 into its delay field, and
    // IDOK then confirms it.
    ok.act = [](CWnd* dialog) { dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(525))->SetValue(25); };
    CModalScript::Push(ModalKind::Dialog, ok);
    Command(ID_FRAME_SAME_DELAY);
    EXPECT_EQ(Delays(), (std::vector<int>{25, 25, 25}));
    EXPECT_EQ(GetScene().GetSystemSet().defaultFrameDelay, 25);
    // All three frames are covered by one before/after pair, not by a pair for each.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
}

TEST_F(FrameBarTest, ColourCountsAndTheTwoFields)
{
    MakeFrames(3, 0);
    const int counts[] = {256, 128, 64};
    for (int i = 0; i < 3; ++i) {
        CFrameInfo info = Frames().GetAt(i)->GetInfo();
        info.colorCount = counts[i];
        Frames().GetAt(i)->SetInfo(info);
    }
    // The dialog starts from the frames' average, rounded down: (256 + 128 + 64) / 3 = 149.33
    // gives 149.
    EXPECT_EQ(CSameColorCountDlg().m_colorCount, 149);

    // Two probes tell the edits apart: a delay edit must not broadcast FrameInfo, while a colour
    // count edit must do so exactly once.
    KindProbe attributes(ChangeKind::ObjectAttributes), download(ChangeKind::FrameInfo);
    attributes.Attach(&GetScene());
    download.Attach(&GetScene());
    auto* delay = dynamic_cast<CEditCtrl*>(m_bar->GetDlgItem(IDC_FRAME_DELAY));
    auto* colors = dynamic_cast<CEditCtrl*>(m_bar->GetDlgItem(IDC_FRAME_COLORS));
    ASSERT_TRUE(delay && colors);
    double low = 0, high = 0;
    delay->GetRange(&low, &high);
    // The field's upper limit of 1000 hundredths is ten seconds, the same delay that menu item
    // 1591 stands for.
    EXPECT_EQ(high, 1000);
    colors->GetRange(&low, &high);
    EXPECT_EQ(low, 2);

    // All three marks are cleared, so the frame starts as fully up to date before the edit.
    Frames().GetAt(0)->renderStale = Frames().GetAt(0)->optimizeStale = Frames().GetAt(0)->thumbnailStale = 0;
    delay->SetValue(42);
    // Setting the value is not yet an edit; the frame is changed when the field reports the end of
    // the change. The notification is sent here in the field's place.
    m_bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_DELAY, CCN_ENDCHANGE), 0);
    EXPECT_EQ(Frames().GetAt(0)->GetInfo().delay, 42);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_GE(attributes.count, 1);
    EXPECT_EQ(download.count, 0);

    Frames().GetAt(0)->renderStale = Frames().GetAt(0)->optimizeStale = Frames().GetAt(0)->thumbnailStale = 0;
    colors->SetValue(32);
    m_bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRAME_COLORS, CCN_ENDCHANGE), 0);
    EXPECT_EQ(Frames().GetAt(0)->GetInfo().colorCount, 32);
    EXPECT_EQ(Frames().GetAt(0)->optimizeStale, 1) << "marked stale (the strip has drawn it again since)";
    EXPECT_EQ(download.count, 1);
    // Two entries from the delay edit and two from the colour edit. The single Undo that follows
    // takes back the colour pair and returns the count to 256.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);
    GetComandManager().Undo();
    EXPECT_EQ(Frames().GetAt(0)->GetInfo().colorCount, 256);

    // The dialog's value goes to every frame, each marked for a new reduction.
    ModalAnswer ok;
    ok.result = IDOK;
    ok.act = [](CWnd* dialog) { dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(843))->SetValue(16); };
    CModalScript::Push(ModalKind::Dialog, ok);
    Command(ID_FRAME_SAME_COLORS);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frames().GetAt(i)->GetInfo().colorCount, 16);
}

// ---- navigation and keys ------------------------------------------------------------------------

TEST_F(FrameBarTest, NavigationAtTheEndsDoesNothing)
{
    MakeFrames(3, 0);
    Command(ID_FRAME_PREVIOUS);
    MakeFrames(3, 2);
    Command(ID_FRAME_NEXT);
    // Counts since the set-up, so it covers both attempts. The commands go straight to the bar
    // without a button press, so its handler has to refuse them at the first and last frame.
    EXPECT_EQ(FrameNotes(), 0);
    EXPECT_EQ(Frames().GetCurrentIndex(), 2);
    Command(ID_FRAME_FIRST);
    EXPECT_EQ(Frames().GetCurrentIndex(), 0);
    // A real change of frame is reported to the owner once.
    EXPECT_EQ(FrameNotes(), 1);
    EXPECT_FALSE(m_bar->IsButtonEnabled(ID_FRAME_PREVIOUS));
    EXPECT_TRUE(m_bar->IsButtonEnabled(ID_FRAME_NEXT));
}

TEST_F(FrameBarTest, KeysActOnFramesUnlessTheCursorIsOverAField)
{
    struct Case {
        UINT vk;
        bool shift;
        int current;
        int count;
    };
    // Four frames, frame 1 current.
    const std::vector<Case> cases = {
        {VK_HOME, false, 0, 4}, {VK_END, false, 3, 4},  {VK_LEFT, false, 0, 4},   {VK_UP, false, 0, 4},
        {VK_RIGHT, false, 2, 4}, {VK_DOWN, false, 2, 4}, {VK_INSERT, false, 2, 5}, {VK_DELETE, false, 1, 3},
        {VK_INSERT, true, 1, 4}, {VK_DELETE, true, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        MakeFrames(4, 1);
        CursorAway();
        // The override lasts until it is changed, so it is set for every case, also when Shift is
        // up.
        SetKeyStateOverride(VK_SHIFT, c.shift);
        Key(c.vk);
        EXPECT_EQ(Frames().GetCurrentIndex(), c.current);
        EXPECT_EQ(Frames().GetCount(), c.count);
    }
    ClearKeyStateOverrides();
    // Over a field the keys are the field's.
    MakeFrames(4, 1);
    auto* field = dynamic_cast<CEditCtrl*>(m_bar->GetDlgItem(IDC_FRAME_DELAY));
    CRect rc;
    field->GetWindowRect(&rc);
    SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    // The keys go to the field's inner edit window with the cursor over the field; the frames must
    // be left alone although the bar handles these same keys elsewhere.
    for (UINT vk : {VK_DELETE, VK_INSERT, VK_HOME}) Key(vk, &field->m_edit);
    EXPECT_EQ(Frames().GetCurrentIndex(), 1);
    EXPECT_EQ(Frames().GetCount(), 4);
}

// ---- thumbnail size, picture files, columns -----------------------------------------------------

TEST_F(FrameBarTest, ThumbnailSizeMenuStoresTheSizeAndRendersAgain)
{
    MakeFrames(2);
    // Draws the thumbnails at the old size first, so the menu choice has finished pictures to
    // replace.
    Frames().RenderStaleFrames();
    CModalScript::Push(ModalKind::PopupMenu, ID_THUMB_LARGE);
    // A hand-made click notification from the size button. The button's id has to stand both in
    // the header and in the message's first parameter.
    NMHDR header{Strip()->GetSizeButton()->m_hWnd, IDC_STRIP_SIZE_BUTTON, BBN_CLICK};
    Strip()->SendMessage(WM_NOTIFY, IDC_STRIP_SIZE_BUTTON, reinterpret_cast<LPARAM>(&header));
    Pump();
    EXPECT_EQ(GetScene().GetSystemSet().thumbnailSize, 96);
    const auto menus = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].text.find("Medium"), std::string::npos);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Frames().GetAt(i)->thumbnailStale, 0);
        EXPECT_NE(Frames().GetAt(i)->GetThumbnail(), nullptr);
    }
    // The size can also be chosen by command alone, without the menu opening.
    Strip()->SendMessage(WM_COMMAND, ID_THUMB_MEDIUM, 0);
    EXPECT_EQ(GetScene().GetSystemSet().thumbnailSize, 80);
}

TEST_F(FrameBarTest, NewFramesFromPictureFilesFollowTheCurrentFrameInOrder)
{
    const std::vector<DWORD> pixels(8 * 6, 0xFF3366CCu);
    const std::string a = m_folder.File("a.png"), b = m_folder.File("b.png"), missing = m_folder.File("missing.png");
    ASSERT_TRUE(CImageFile().Save(a, 0, 0, 8, 6, pixels.data()));
    ASSERT_TRUE(CImageFile().Save(b, 0, 0, 8, 6, pixels.data()));
    MakeFrames(3, 0);
    ModalAnswer files;
    files.result = IDOK;
    // The file that doesn't exist stands between two good ones, so the test shows that it is
    // reported, leaves no empty frame behind and doesn't stop the file after it.
    files.files = {a, missing, b};
    CModalScript::Push(ModalKind::FileDialog, files);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_FRAME_FROM_IMAGE);

    const auto dialogs = CModalScript::Records(ModalKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Image File");
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, missing + " is not exist!");
    // Both new frames take delay 10 from frame 0 and push the old frames 1 and 2 back by two.
    EXPECT_EQ(Delays(), (std::vector<int>{10, 10, 10, 11, 12}));
    ASSERT_EQ(GetScene().GetObjectCount(), 2);
    for (int k = 0; k < 2; ++k) {
        auto* image = dynamic_cast<CImageObj*>(GetScene().GetObjectAt(k));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetTypeName(), "Image");
        EXPECT_EQ(image->GetFileName(), k == 0 ? a : b);
        // Each picture is on its own frame alone: the first covers 1 to 2, the second 2 to 3, ends
        // left out.
        EXPECT_EQ(image->GetStartFrame(), 1 + k);
        EXPECT_EQ(image->GetEndFrame(), 2 + k);
    }
    // The frame of the last picture added is current at the end.
    EXPECT_EQ(Frames().GetCurrentIndex(), 2);
    // The chosen folder is remembered with its closing slash for the next time the dialog opens.
    EXPECT_EQ(GetAppProfile().GetProfileString("Path", "Image Open", ""), m_folder.Path() + "/");
    // Each file is its own undo step, and undo takes the object along.
    GetComandManager().Undo();
    EXPECT_EQ(Frames().GetCount(), 4);
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
}

// With "Load Part" ticked in the image dialog, each chosen picture gets the part dialog: OK there
// gives the frame the dragged or typed part, Cancel the whole picture.
TEST_F(FrameBarTest, LoadPartAsksForEachPictureItsPart)
{
    const std::vector<DWORD> pixels(20 * 16, 0xFF3366CCu);
    const std::string a = m_folder.File("a.png"), b = m_folder.File("b.png");
    ASSERT_TRUE(CImageFile().Save(a, 0, 0, 20, 16, pixels.data()));
    ASSERT_TRUE(CImageFile().Save(b, 0, 0, 20, 16, pixels.data()));
    MakeFrames(1, 0);
    // Sets the stored choice that the dialog's "Load Part" box stands for, since the scripted
    // dialog ticks nothing.
    GetAppProfile().WriteProfileInt("Image", "LoadPart", 1);
    ModalAnswer files;
    files.result = IDOK;
    files.files = {a, b};
    CModalScript::Push(ModalKind::FileDialog, files);
    ModalAnswer part;
    part.result = IDOK;
    part.act = [](CWnd* dialog) {
        dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_WIDTH))->SetValue(6);
        dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_HEIGHT))->SetValue(5);
        // The dialog takes over typed sizes when a field reports a change, so one report is sent
        // after both fields have their values.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CLoadPartDlg::IDC_WIDTH, CCN_CHANGE), 0);
    };
    CModalScript::Push(ModalKind::Dialog, part);
    // Answers are used in the order they were pushed: the first picture gets the part of 6 by 5,
    // the second is cancelled and keeps its full 20 by 16.
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_FRAME_FROM_IMAGE);

    ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 2u);
    ASSERT_EQ(GetScene().GetObjectCount(), 2);
    const RECT expected[] = {{0, 0, 6, 5}, {0, 0, 20, 16}};
    for (int k = 0; k < 2; ++k) {
        auto* image = dynamic_cast<CImageObj*>(GetScene().GetObjectAt(k));
        ASSERT_NE(image, nullptr);
        const RECT r = image->GetPartRect();
        EXPECT_EQ(r.left, expected[k].left) << k;
        EXPECT_EQ(r.top, expected[k].top) << k;
        EXPECT_EQ(r.right, expected[k].right) << k;
        EXPECT_EQ(r.bottom, expected[k].bottom) << k;
    }
}

// Picture files become frames that show the whole picture: one of the canvas's size pixel for
// pixel (an even and an odd size, in every frame, also after undo and redo brought one back and
// after the project was read again), a smaller one stretched over the canvas with each quarter
// where it belongs.
TEST_F(FrameBarTest, FramesFromPictureFilesShowTheWholePicture)
{
    // Pixels are stored row by row from the top, w * h of them, with alpha in the highest byte.
    struct Picture {
        int w, h;
        std::vector<DWORD> pixels;
    };
    // Noise, so that any shift or rescale shows; or four flat quarters, so that a stretch keeps them.
    auto noise = [](int w, int h, unsigned seed) {
        Picture p{w, h, {}};
        for (int i = 0; i < w * h; ++i) {
            // A simple generator whose unsigned arithmetic wraps around by definition, so a seed
            // yields the same picture on every run. Bits 8 to 31 become the colour, and different
            // seeds keep pictures from being mistaken for one another.
            seed = seed * 214013u + 2531011u;
            p.pixels.push_back(0xFF000000u | (seed >> 8 & 0xFFFFFFu));
        }
        return p;
    };
    const DWORD quarters[4] = {0xFFE02010u, 0xFF20C040u, 0xFF2040E0u, 0xFFF0E020u};
    auto quartered = [&](int w, int h) {
        Picture p{w, h, {}};
        // The quarter's index is 2 for the lower half plus 1 for the right half. In a 16 by 12
        // picture the pixel at (10, 3) is upper right and takes quarters[1].
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.pixels.push_back(quarters[(y >= h / 2) * 2 + (x >= w / 2)]);
        return p;
    };
    // exact is set where picture and canvas have the same size, so pixels can be compared one to
    // one. A stretched picture is checked by samples instead.
    const struct Case {
        int canvasW, canvasH;
        std::vector<Picture> pictures;
        bool exact;
    } cases[] = {
        {32, 24, {noise(32, 24, 1), noise(32, 24, 2), noise(32, 24, 3)}, true},
        {33, 25, {noise(33, 25, 4), noise(33, 25, 5)}, true},
        {32, 24, {quartered(16, 12), quartered(16, 12)}, false},
    };
    // Runs on through all cases, so no picture or project file name is used twice in the test's
    // folder.
    int file = 0;
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.canvasW) + "x" + std::to_string(c.canvasH) + " from " +
                                  std::to_string(c.pictures[0].w) + "x" + std::to_string(c.pictures[0].h);
        CScene& scene = GetScene();
        while (scene.GetObjectCount() > 0) scene.DeleteObjectAt(0);
        scene.SetCanvasSize(c.canvasW, c.canvasH);
        // The exported frames are compared with the canvas size, so the output size has to follow
        // the canvas.
        scene.GetProjectSet().outputWidth = c.canvasW;
        scene.GetProjectSet().outputHeight = c.canvasH;
        MakeFrames(1, 0);
        for (const Picture& p : c.pictures) {
            const std::string path = m_folder.File("picture" + std::to_string(file++) + ".png");
            ASSERT_TRUE(CImageFile().Save(path, 0, 0, p.w, p.h, p.pixels.data()));
            // As the canvas does for each file dropped on it.
            Strip()->InsertImageFrames(GetScene().GetCurFrame() + 1, path, RECT{});
        }
        // Renders the frames for export and compares them with their pictures. A failed ASSERT
        // leaves just this lambda; the case itself goes on with its next step.
        auto check = [&](const char* when) {
            ASSERT_TRUE(Frames().PrepareFramesForExport(1, 0, 1)) << label;
            for (std::size_t k = 0; k < c.pictures.size(); ++k) {
                const Picture& p = c.pictures[k];
                // Picture k is on frame k + 1, because the blank frame the case started with stays
                // in front.
                const CArgbImage* frame = Frames().GetAt(static_cast<int>(k) + 1)->GetArgbImage();
                ASSERT_TRUE(frame && frame->pixels) << label;
                ASSERT_EQ(frame->Width(), c.canvasW);
                ASSERT_EQ(frame->Height(), c.canvasH);
                // Alpha is masked off, so the comparison is about colour alone.
                auto at = [&](int x, int y) { return frame->pixels[y * c.canvasW + x] & 0xFFFFFFu; };
                if (c.exact) {
                    int wrong = 0, firstX = -1, firstY = -1;
                    for (int y = 0; y < p.h; ++y)
                        for (int x = 0; x < p.w; ++x)
                            if (at(x, y) != (p.pixels[y * p.w + x] & 0xFFFFFFu) && wrong++ == 0) {
                                // Reached for the first wrong pixel only, as wrong++ gives 0 just
                                // once; later ones are merely counted.
                                firstX = x;
                                firstY = y;
                            }
                    // One check for the whole picture, so a shifted frame gives a single message
                    // with the place where it starts and not hundreds of them.
                    EXPECT_EQ(wrong, 0) << label << " frame " << k + 1 << " " << when << ", first at (" << firstX
                                        << ", " << firstY << ")";
                } else {
                    // Samples the middle of each quarter, well away from the seams where
                    // stretching may blend colours. On a 32 by 24 canvas quarter 0 is read at (8,
                    // 6) and quarter 3 at (24, 18).
                    for (int q = 0; q < 4; ++q)
                        EXPECT_EQ(at((q % 2 * 2 + 1) * c.canvasW / 4, (q / 2 * 2 + 1) * c.canvasH / 4),
                                  quarters[q] & 0xFFFFFFu)
                            << label << " frame " << k + 1 << " quarter " << q << " " << when;
                }
            }
        };
        check("after the drop");
        if (!c.exact) continue;
        // The last picture frame taken back and brought again from its undo record.
        GetComandManager().Undo();
        // The first frame and all pictures but the last remain: with three pictures, four frames
        // become three.
        ASSERT_EQ(Frames().GetCount(), static_cast<int>(c.pictures.size()));
        GetComandManager().Redo();
        ASSERT_EQ(Frames().GetCount(), static_cast<int>(c.pictures.size()) + 1);
        check("after undo and redo");
        // The project saved and opened again: every picture is built anew from what was stored.
        const std::string project = m_folder.File("pictures" + std::to_string(file) + ".anb");
        ASSERT_TRUE(GetScene().SaveFile(project));
        ASSERT_TRUE(GetScene().OpenFile(project));
        ASSERT_EQ(Frames().GetCount(), static_cast<int>(c.pictures.size()) + 1);
        check("after the project was saved and opened again");
    }
}

TEST_F(FrameBarTest, PaneToggleAndCloseButtonShowAndHideTheColumns)
{
    CPaneSplitterWnd* split = m_bar->GetSplitter();
    ASSERT_NE(split, nullptr);
    ASSERT_FALSE(split->IsHidden(0) || split->IsHidden(1));
    const int flag = GetScene().GetSystemSet().frameBarFlag;
    // With both columns shown the toggle only flips the setting.
    Command(ID_FRAME_TOGGLE_PANES);
    EXPECT_FALSE(split->IsHidden(0) || split->IsHidden(1));
    EXPECT_NE(GetScene().GetSystemSet().frameBarFlag, flag);
    // With both columns in sight there is nothing to swap, so the button is disabled; the command
    // above was sent straight to the bar and still flipped the setting.
    EXPECT_FALSE(m_bar->IsButtonEnabled(ID_FRAME_TOGGLE_PANES));
    // The close button hides the strip's column; the toggle then swaps the two.
    NMHDR header{Strip()->GetCloseButton()->m_hWnd, ID_STRIP_CLOSE, BBN_CLICK};
    Strip()->SendMessage(WM_NOTIFY, ID_STRIP_CLOSE, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(split->IsHidden(0));
    EXPECT_TRUE(m_bar->IsButtonEnabled(ID_FRAME_TOGGLE_PANES));
    // Exactly one column is shown before and after each swap, so the bar is never left empty.
    Command(ID_FRAME_TOGGLE_PANES);
    EXPECT_FALSE(split->IsHidden(0));
    EXPECT_TRUE(split->IsHidden(1));
    Command(ID_FRAME_TOGGLE_PANES);
    EXPECT_TRUE(split->IsHidden(0));
    EXPECT_FALSE(split->IsHidden(1));
}

TEST_F(FrameBarTest, ButtonsFollowPlaybackModesAndTheFrames)
{
    MakeFrames(3, 0);
    // Called directly so that the buttons are updated for the new frames before they are read.
    m_bar->OnSceneChanged();
    // Frame 0 is current: it can't go further up, but two frames below it leave room to move down.
    EXPECT_FALSE(m_bar->IsButtonEnabled(ID_FRAME_MOVE_UP));
    EXPECT_TRUE(m_bar->IsButtonEnabled(ID_FRAME_MOVE_DOWN));
    // Stop is enabled exactly while something plays.
    auto playState = [&] {
        return std::vector<BOOL>{m_bar->IsButtonEnabled(ID_FRAME_PLAY), m_bar->IsButtonEnabled(ID_FRAME_RECORD_SOUND),
                                 m_bar->IsButtonEnabled(ID_FRAME_STOP)};
    };
    EXPECT_FALSE(m_bar->IsPlaying());
    EXPECT_EQ(playState(), (std::vector<BOOL>{TRUE, TRUE, FALSE}));
    m_bar->EnablePlayButtons(FALSE);
    EXPECT_TRUE(m_bar->IsPlaying());
    EXPECT_EQ(playState(), (std::vector<BOOL>{FALSE, FALSE, TRUE}));
    // No player is running in this test, so Stop has to bring the buttons back by itself.
    Command(ID_FRAME_STOP);
    EXPECT_FALSE(m_bar->IsPlaying());
    EXPECT_EQ(playState(), (std::vector<BOOL>{TRUE, TRUE, FALSE}));
    m_bar->LockFrameButtons(1);
    for (UINT id : {ID_FRAME_NEW, ID_FRAME_FROM_IMAGE, ID_FRAME_DUPLICATE, ID_FRAME_DELETE})
        EXPECT_FALSE(m_bar->IsButtonEnabled(id));
    m_bar->LockFrameButtons(0);
    EXPECT_TRUE(m_bar->IsButtonEnabled(ID_FRAME_NEW));
    const int loop = GetScene().GetSystemSet().playLoop;
    Command(ID_FRAME_LOOP);
    EXPECT_NE(GetScene().GetSystemSet().playLoop, loop);
    // The setting is a number and the button state a BOOL, so both are reduced to true or false
    // before they are compared.
    EXPECT_EQ(m_bar->IsButtonChecked(ID_FRAME_LOOP) != FALSE, GetScene().GetSystemSet().playLoop != 0);
    EXPECT_EQ(FrameBarToolTip(ID_FRAME_PREVIOUS), "Prvious Frame");
    EXPECT_EQ(DelayOfMenuItem(1591), 1000);
}

TEST_F(FrameBarTest, TheFrameMenuOfAThumbnailReachesTheBar)
{
    MakeFrames(2, 0);
    CModalScript::Push(ModalKind::PopupMenu, ID_FRAME_DUPLICATE);
    // The click lands on frame 1 while frame 0 is current; the chosen command has to travel from
    // the strip to the bar to take effect.
    const POINT p = CellCentre(1);
    PostMouse(Strip(), WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
    Pump();
    const auto menus = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].text.find("Duplicate Frames"), std::string::npos);
    EXPECT_EQ(Frames().GetCount(), 3) << "the current frame duplicated";
    // Outside every thumbnail there is no menu.
    PostMouse(Strip(), WM_RBUTTONDOWN, p.x, p.y + 400, MK_RBUTTON);
    Pump();
    // The script keeps its records, so a count still at 1 means that the second click opened no
    // menu.
    EXPECT_EQ(CModalScript::Records(ModalKind::PopupMenu).size(), 1u);
}
