/*
 * Checks a scene from its stored settings to its drawn frames: clamping of records, frame and
 * canvas state, z-order with its timeline rows, selection, broadcasts to observers, saved window
 * placements, notification of a parent window and drawing. The fixture hands out one scene at a
 * time, and asking again after DestroyScene gives a new one. Settings records have to be saved
 * before the scene is first asked for, since it starts from them, and it writes them back when it
 * is destroyed. The current canvas, the renderer and the path colours are process-wide, so they
 * are also checked around the scene's end.
 */
#include "SceneFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "model/Ellipse.h"
#include "model/SceneObserver.h"
#include "panels/TCItem.h"
#include "platform/DataFile.h"

#include <filesystem>

namespace {

// The result of the load is dropped, so a record that was never written shows up as an empty
// vector.
std::vector<BYTE> RecordBytes(const char* name)
{
    std::vector<BYTE> data;
    LoadDataFile(name, data);
    return data;
}

// Snapshot of the z-order, back to front: index 0 is where SendToBack puts an object. The scene
// keeps ownership; the pointers serve for comparing identity.
std::vector<CGraphObj*> Order(CScene& s)
{
    std::vector<CGraphObj*> v;
    for (int i = 0; i < s.GetObjectCount(); ++i) v.push_back(s.GetObjectAt(i));
    return v;
}

// The same snapshot taken from the timeline, by walking the root's children. The root is
// dereferenced unchecked, so the scene must hold an object: there is no root before the first one
// is added or after DeleteAllObjects.
std::vector<CGraphObj*> RowOrder(CScene& s)
{
    std::vector<CGraphObj*> v;
    for (CTCItem* r = s.GetTimeLineRoot()->firstChild; r; r = r->nextSibling) v.push_back(r->object);
    return v;
}

}  // namespace

TEST_F(SceneTest, SettingsRecordsOfTheWrongSizeAreIgnoredAndRewritten)
{
    // One byte to either side of the 68 of System_Set. For Project_Set, whose record is 36 bytes,
    // both sizes are too long.
    for (int size : {67, 69}) {
        SCOPED_TRACE(size);
        std::vector<BYTE> junk(static_cast<std::size_t>(size), 0x7F);
        SaveDataFile("System_Set", junk.data(), size);
        SaveDataFile("Project_Set", junk.data(), size);
        EXPECT_EQ(GetScene().GetSystemSet().undoSteps, 5);
        EXPECT_EQ(GetScene().GetProjectSet().canvasWidth, 256);
        // Destroying the scene is what writes the records, so the sizes can be read only after it.
        // The next round then puts its junk over these good records and starts a new scene from
        // that.
        DestroyScene();
        EXPECT_EQ(RecordBytes("System_Set").size(), 68u);
        EXPECT_EQ(RecordBytes("Project_Set").size(), 36u);
    }
}

TEST_F(SceneTest, StoredRecordsAreClampedAndDriveThePathColours)
{
    CSystemSet sys;
    // These values lie outside the accepted ranges and come back as the nearest limit: 0 undo
    // steps become 1, a grid of 0 becomes 2, a thumbnail of 3 becomes 64, and quality 7 below
    // becomes 2.
    sys.undoSteps = 0;
    sys.gridSize = 0;
    sys.thumbnailSize = 3;
    sys.pathLineColor = 0xff112233;
    sys.selectedPointColor = 0xff445566;
    const auto bytes = sys.ToBytes();
    SaveDataFile("System_Set", bytes.data(), 68);
    CProjectSet proj;
    proj.quality = 7;
    // NaN compares false with both ends of a range, so comparing with the limits alone does not
    // catch it. It has to come out as 100.
    proj.ditherDegree = std::numeric_limits<float>::quiet_NaN();
    const auto pbytes = proj.ToBytes();
    SaveDataFile("Project_Set", pbytes.data(), 36);

    CScene& s = GetScene();
    EXPECT_EQ(s.GetSystemSet().undoSteps, 1);
    EXPECT_EQ(s.GetSystemSet().gridSize, 2);
    EXPECT_EQ(s.GetSystemSet().thumbnailSize, 64);
    EXPECT_EQ(s.GetProjectSet().quality, 2);
    EXPECT_EQ(s.GetProjectSet().ditherDegree, 100.0f);
    EXPECT_EQ(PathLineColor, 0xff112233u);
    EXPECT_EQ(SelectedPointColor, 0xff445566u);
    // Changes the process-wide colour and leaves the scene's settings alone, so the new value can
    // reach the record only through the save.
    PathLineColor = 0xff000001;
    DestroyScene();
    CSystemSet back;
    const auto stored = RecordBytes("System_Set");
    ASSERT_TRUE(back.FromBytes(stored.data(), stored.size()));
    EXPECT_EQ(back.pathLineColor, 0xff000001u) << "the colour word is copied back before saving";
}

TEST_F(SceneTest, DefaultsWithoutStoredRecords)
{
    CScene& s = GetScene();
    EXPECT_EQ(s.GetSystemSet().displayGrid, 0);
    EXPECT_EQ(s.GetSystemSet().independentRenderDevice, 1);
    int w, h;
    s.GetOutputSize(w, h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
}

TEST_F(SceneTest, CurrentFrameClampsAndOutputSizeFollowsTheWidthRatio)
{
    CScene& s = InitializedScene();
    s.SetFrameRange(0, 10);
    s.SetCurrentFrame(-5, 0);
    EXPECT_EQ(s.GetCurFrame(), 0);
    // The end of the range is exclusive: with 0 to 10 the last frame is 9, so 10 is pulled back to
    // 9 as -5 is pulled up to 0.
    s.SetCurrentFrame(10, 0);
    EXPECT_EQ(s.GetCurFrame(), 9);

    s.GetProjectSet().canvasWidth = 200;
    s.GetProjectSet().canvasHeight = 100;
    s.GetProjectSet().outputWidth = 400;
    // A height that must not be used. The output height comes from the canvas shape: 100 * 400 /
    // 200 = 200.
    s.GetProjectSet().outputHeight = 7;
    int w, h;
    s.GetOutputSize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
}

TEST_F(SceneTest, CanvasSizeMarksEveryFrameStaleAndInitializeRunsOnce)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(3, 0, 0);
    // Both flags are cleared first, so a 1 found afterwards can come only from SetCanvasSize.
    for (int i = 0; i < 3; ++i) list->GetAt(i)->renderStale = list->GetAt(i)->optimizeStale = 0;
    s.SetCanvasSize(120, 80);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->GetAt(i)->renderStale, 1);
    CGLRenderer* renderer = s.GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(GetGLRenderer(), renderer);
    // A window other than m_canvas, so that a second Initialize taking effect would show in
    // GetCanvas.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    s.Initialize(&other);
    EXPECT_EQ(s.GetFrameList(), list) << "a second Initialize changes nothing";
    EXPECT_EQ(s.GetRenderer(), renderer);
    EXPECT_EQ(s.GetCanvas(), &m_canvas);
    other.DestroyWindow();
}

// The scene makes its canvas the process-wide one and takes it away again when it goes, so that
// nothing reaches a canvas window destroyed after the scene; a canvas made current by someone
// else since stays.
TEST_F(SceneTest, DestroyingTheSceneForgetsTheCanvasItMadeCurrent)
{
    InitializedScene();
    EXPECT_EQ(GetCanvasWnd(), &m_canvas);
    DestroyScene();
    EXPECT_EQ(GetCanvasWnd(), nullptr);
    EXPECT_EQ(GetGLRenderer(), nullptr);

    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    InitializedScene();
    // Replaces the scene's canvas after its initialization, so that on destruction the scene finds
    // a current canvas that is not its own.
    SetCanvasWnd(&other);
    DestroyScene();
    EXPECT_EQ(GetCanvasWnd(), &other);
    // The process-wide pointer must be dropped here, as it would otherwise outlive the local
    // window it points to.
    SetCanvasWnd(nullptr);
    other.DestroyWindow();
}

TEST_F(SceneTest, FrameCallbackWaitsForTheTimelineRoot)
{
    CScene& s = InitializedScene();
    s.SetFrameRange(0, 10);
    int calls = 0;
    // The lambda captures nothing and gets its counter through the void pointer, which must stay
    // valid while the callback is installed.
    s.SetFrameCallback([](void* arg, int) { ++*static_cast<int*>(arg); return 0; }, &calls);
    s.SetCurrentFrame(3, 1);
    EXPECT_EQ(calls, 0);
    Add(s, 0, 10);  // creates the root, which installs the caption callback
    s.SetCurrentFrame(7, 1);
    // The caption counts frames from one, so frame 7 reads as 8.
    EXPECT_EQ(s.GetTimeLineRoot()->caption, "Project [8]");
}

TEST_F(SceneTest, InsertDeleteAndMoveKeepRowsInZOrder)
{
    CScene& s = InitializedScene();
    CGraphObj* a = Add(s, 0, 1);
    CGraphObj* b = Add(s, 0, 1);
    auto x = std::make_unique<CGraphObj>();
    // Taken before the move, which hands ownership to the scene and leaves the unique_ptr empty.
    CGraphObj* px = x.get();
    s.InsertObject(std::move(x), 0);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{px, a, b}));
    EXPECT_EQ(RowOrder(s), Order(s));
    // With three objects present, index 3 is one past the end and appends. The negative index
    // appends as well, to the four there are by then.
    for (int index : {3, -1}) {
        auto y = std::make_unique<CGraphObj>();
        CGraphObj* py = y.get();
        s.InsertObject(std::move(y), index);
        EXPECT_EQ(Order(s).back(), py);
        EXPECT_EQ(RowOrder(s), Order(s));
    }
    // An index past the end moves the object to the front. Of the five objects, a is now last and
    // px still first, so the deletion below takes px and leaves four.
    s.MoveObjectTo(a, 99);
    EXPECT_EQ(Order(s).back(), a);
    EXPECT_EQ(RowOrder(s), Order(s));
    s.DeleteObjectAt(0);
    EXPECT_EQ(s.GetObjectCount(), 4);
    EXPECT_EQ(RowOrder(s), Order(s));
    EXPECT_EQ(s.GetTimeLineRoot()->GetChildCount(), 4);
}

TEST_F(SceneTest, ZOrderMovesAtTheEndsChangeNothing)
{
    CScene& s = InitializedScene();
    CGraphObj* a = Add(s, 0, 1);
    CGraphObj* b = Add(s, 0, 1);
    CGraphObj* c = Add(s, 0, 1);
    // Cleared after the adds, so that the check below sees just the four moves that have nowhere
    // to go.
    s.SetModifiedFlag(0);
    s.SendBackward(a);
    s.BringForward(c);
    s.SendToBack(a);
    s.BringToFront(c);
    EXPECT_EQ(s.GetModifiedFlag(), 0);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{a, b, c}));

    s.SendToBack(c);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{c, a, b}));
    EXPECT_EQ(s.GetTimeLineRoot()->firstChild->object, c);
    s.BringToFront(c);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{a, b, c}));
    // From a, b, c, sending c back one step gives a, c, b, and bringing a forward one step then
    // gives c, a, b.
    s.SendBackward(c);
    s.BringForward(a);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{c, a, b}));
    EXPECT_EQ(RowOrder(s), Order(s));
    EXPECT_EQ(s.GetModifiedFlag(), 1);
}

TEST_F(SceneTest, CurrentObjectPrefersTheOneInFrame)
{
    CScene& s = InitializedScene();
    s.SetFrameRange(0, 20);
    // Both objects are selected; a covers frames 0 to 4 and b frames 5 to 9. Frame 7 therefore
    // picks b, while at 12 neither is in frame and the answer falls back to a instead of null.
    CGraphObj* a = Add(s, 0, 5, 1);
    CGraphObj* b = Add(s, 5, 10, 1);
    s.SetCurrentFrame(7, 0);
    EXPECT_EQ(s.GetCurrentObject(), b);
    s.SetCurrentFrame(12, 0);
    EXPECT_EQ(s.GetCurrentObject(), a);
}

TEST_F(SceneTest, SelectRangeToExtendsFromTheAnchor)
{
    struct Case {
        int target;
        std::vector<int> selected;
    };
    // Objects 2 and 3 are selected beforehand. Going up to 6 fills 2 to 6; going down to 1 adds 1
    // and keeps 3 selected.
    const Case cases[] = {{6, {2, 3, 4, 5, 6}}, {1, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Each case needs a new scene, or the range selected by the first would be the starting
        // selection of the second.
        DestroyScene();
        CScene& s = InitializedScene();
        for (int i = 0; i < 8; ++i) Add(s, 0, 1, i == 2 || i == 3);
        s.SelectRangeTo(s.GetObjectAt(c.target));
        std::vector<int> got;
        for (int i = 0; i < 8; ++i)
            if (s.GetObjectAt(i)->IsSelected()) got.push_back(i);
        EXPECT_EQ(got, c.selected);
    }
}

TEST_F(SceneTest, DeletingSelectionAndEverything)
{
    CScene& s = InitializedScene();
    s.SetFrameRange(0, 10);
    Add(s, 5, 6, 1);  // selected, but not in frame 0
    Add(s, 0, 1, 0);
    // Deletion needs an object both selected and in the current frame. The first object fails on
    // the frame and the second on the selection, so both stay.
    s.DeleteSelectedInFrame();
    EXPECT_EQ(s.GetObjectCount(), 2);
    s.SetCurrentFrame(5, 0);
    // Besides the objects this removes the timeline root and takes the current frame from 5 back
    // to 0.
    s.DeleteAllObjects();
    EXPECT_EQ(s.GetObjectCount(), 0);
    EXPECT_EQ(s.GetTimeLineRoot(), nullptr);
    EXPECT_EQ(s.GetCurFrame(), 0);
}

namespace {

// Counts its updates and can run a hook from inside one, which lets a test change the observer
// list in the middle of a broadcast.
class CountingObserver : public CSceneObserver {
public:
    void OnUpdate() override
    {
        ++calls;
        if (onUpdate) onUpdate();
    }
    int calls = 0;
    std::function<void()> onUpdate;
};

}  // namespace

TEST_F(SceneTest, ObserversFilterByKindAndSkipTheSender)
{
    CScene& s = GetScene();
    CountingObserver only4, all, both, sender;
    // An observer with no hints, such as all, hears every kind broadcast here. ChangeKind::All is
    // matched like any other kind and is no wildcard: broadcasting it does not reach only4, which
    // lists another.
    only4.hints = {ChangeKind::ObjectAttributes};
    both.hints = {ChangeKind::ObjectAttributes, ChangeKind::All};
    for (CountingObserver* o : {&only4, &all, &both, &sender}) o->Attach(&s);

    s.UpdateAllViews(nullptr, ChangeKind::All);
    EXPECT_EQ(only4.calls, 0);
    EXPECT_EQ(all.calls, 1);
    sender.UpdateOthers(ChangeKind::ObjectAttributes);
    EXPECT_EQ(only4.calls, 1);
    EXPECT_EQ(both.calls, 2) << "called once per broadcast";
    EXPECT_EQ(sender.calls, 1) << "the sender is skipped";

    // Registered twice: called twice, and gone after one removal.
    all.Attach(&s);
    all.calls = 0;
    s.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    EXPECT_EQ(all.calls, 2);
    s.RemoveObserver(&all);
    s.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    EXPECT_EQ(all.calls, 2);

    // One registered during a broadcast is reached in the same walk.
    CountingObserver late;
    only4.onUpdate = [&] { if (!late.calls) late.Attach(&s); only4.onUpdate = nullptr; };
    s.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(late.calls, 1);
}

TEST_F(SceneTest, PlacementsRoundTripTheirTwentyBytes)
{
    {
        CWindowPlacement p;
        p.name = "Palette_Rect";
        p.SetRect({10, 20, 110, 220});
        p.visible = 1;
        p.Save();
    }
    EXPECT_EQ(RecordBytes("Palette_Rect").size(), 20u);
    CWindowPlacement q;
    // Differs from the saved name in case alone and must still find the record.
    q.name = "palette_rect";
    ASSERT_TRUE(q.Load());
    EXPECT_EQ(q.rect.right, 110);
    EXPECT_EQ(q.visible, 1);

    std::vector<BYTE> odd(19, 1);
    SaveDataFile("Odd", odd.data(), 19);
    CWindowPlacement r;
    r.name = "Odd";
    EXPECT_FALSE(r.Load()) << "a record of the wrong size is ignored";

    CWindowPlacement never;
    never.name = "Scene";
    never.Save();
    EXPECT_TRUE(RecordBytes("Scene").empty()) << "a never-captured placement writes nothing";
    CWindowPlacement nameless;
    nameless.SetRect({1, 2, 3, 4});
    nameless.Save();
    CWindowPlacement bad;
    bad.name = "../x";
    // Setting a rectangle makes the placement one that would be saved, so the name alone has to
    // stop the write. Record x is the file x.dat in the data folder, and this name would put it
    // one level up.
    bad.SetRect({1, 2, 3, 4});
    bad.Save();
    EXPECT_FALSE(std::filesystem::exists(GetDataFolder() + "../x.dat"));
}

TEST_F(SceneTest, PlacementsRestoreWindowsAndNameThemAfterTheirText)
{
    CWnd parent;
    // The host must be visible, because IsWindowVisible is true for a child only if its parents
    // are visible too. The child starts hidden, so the restore has to show it.
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "host", WS_OVERLAPPED | WS_VISIBLE, 100, 50, 400, 300, nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "AfxWnd", "Palette_Rect", WS_CHILD, 0, 0, 40, 30, parent.GetSafeHwnd(), 7));
    {
        CSceneObserver saver;
        saver.placement.name = "Palette_Rect";
        RECT screen{0, 0, 0, 0};
        POINT origin{10, 20};
        // Placements hold screen coordinates, so the wanted client position 10, 20 is converted
        // before it is stored.
        parent.ClientToScreen(&origin);
        screen = {origin.x, origin.y, origin.x + 60, origin.y + 50};
        saver.placement.SetRect(screen);
        saver.placement.visible = 1;
    }  // saved as it goes away

    CSceneObserver observer;
    // Just 2 by 2, so if the record were missed the width check of 60 below would fail.
    const RECT fallback{1, 2, 3, 4};
    observer.RestorePlacement(&child, &fallback, "ignored");
    EXPECT_EQ(observer.placement.name, "Palette_Rect") << "the window's text names the placement";
    RECT r{};
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r.left, 10) << "a child lands in its parent's client coordinates";
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_TRUE(child.IsWindowVisible());

    // No record: the default rectangle.
    CWnd lone;
    ASSERT_TRUE(lone.CreateEx(0, "AfxWnd", "", WS_CHILD, 0, 0, 10, 10, parent.GetSafeHwnd(), 8));
    CSceneObserver fresh;
    // The size is 100 by 50, unlike the 10 by 10 the window was created with, so the checks show
    // that the default was applied.
    const RECT def{30, 40, 130, 90};
    fresh.RestorePlacement(&lone, &def, "FreshPanel");
    EXPECT_EQ(fresh.placement.name, "FreshPanel");
    lone.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 50);
    // Children go before the parent, whose destruction would take their windows with it.
    lone.DestroyWindow();
    child.DestroyWindow();
    parent.DestroyWindow();
}

namespace {

class NotifySink : public CWnd {
public:
    std::vector<NMSCENEACTION> received;

protected:
    afx_msg void OnAction(NMHDR* header, LRESULT*)
    {
        // The cast relies on the notification header being the first member of the record. A copy
        // is kept because the sender's record need not outlive the message.
        received.push_back(*reinterpret_cast<NMSCENEACTION*>(header));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NotifySink, CWnd)
    ON_NOTIFY(kSceneActionNotify, 12, OnAction)
END_MESSAGE_MAP()

}  // namespace

TEST_F(SceneTest, NotifyParentSendsTheActionRecord)
{
    NotifySink parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "AfxWnd", "", WS_CHILD, 0, 0, 10, 10, parent.GetSafeHwnd(), 12));
    NotifyParent(&parent, &child, 3, -4);
    NotifyParent(nullptr, &child, 1, 1);
    NotifyParent(&parent, nullptr, 1, 1);
    // Only the first call has both windows; a null parent or child sends nothing. Stopping here on
    // a wrong count keeps the indexing below in range.
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].hdr.hwndFrom, child.GetSafeHwnd());
    EXPECT_EQ(parent.received[0].hdr.idFrom, 12u);
    EXPECT_EQ(parent.received[0].hdr.code, 140u);
    EXPECT_EQ(parent.received[0].value1, 3);
    EXPECT_EQ(parent.received[0].value2, -4);
    child.DestroyWindow();
    parent.DestroyWindow();
}

// Drawing a frame places every object drawn there as on it (the thumbnails, the export). An
// object that does not live in the current frame is not placed back at the current frame
// afterwards: the drawing must leave it as it was, where the attribute pages read its placement
// and an edit of it starts from, whatever frame was drawn last.
TEST_F(SceneTest, DrawingAFrameLeavesTheObjectsOutsideTheCurrentFrameAsTheyWere)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(4, 0, 0);
    s.SetFrameRange(0, 4);
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->width = 20;
    ellipse->height = 10;
    ellipse->BuildPath();
    ellipse->SetFrameRange(0, 2);
    ellipse->TransformField().position = CFPoint(10.0f, 5.0f);
    // SetFrame stores the position set just before it as the key of that frame, so the order of
    // these pairs matters: x is 10 at frame 0 and 90 at frame 1.
    ellipse->SetFrame(0, 1);
    ellipse->TransformField().position = CFPoint(90.0f, 5.0f);
    ellipse->SetFrame(1, 1);
    CGraphObj* object = ellipse.get();
    s.AddObject(std::move(ellipse));
    // Outside its frames, and moved there without a key, as a field of the transform page moves it.
    s.SetCurrentFrame(3, 1);
    object->TransformField().position = CFPoint(50.0f, 5.0f);
    // Drawing places the object at 10, 90 and 10 again, so a position left over from any of the
    // draws would differ from the unkeyed 50.
    for (int drawn : {0, 1, 0}) {
        CArgbImage image;
        image.Create(RECT{0, 0, 32, 32});
        s.Render(&image, 0, drawn);
        s.UpdateObjectsAtFrame();
        EXPECT_FLOAT_EQ(object->GetTransform()->position.x, 50.0f) << "after frame " << drawn << " was drawn";
    }
    // In the current frame it goes back to its keys there.
    s.SetCurrentFrame(1, 1);
    CArgbImage image;
    image.Create(RECT{0, 0, 32, 32});
    s.Render(&image, 0, 0);
    s.UpdateObjectsAtFrame();
    EXPECT_FLOAT_EQ(object->GetTransform()->position.x, 90.0f);
}
