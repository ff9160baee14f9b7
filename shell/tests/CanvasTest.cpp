// The canvas window on its own: pen and mouse dispatch, the context menus, the object commands
// and keys, dropped files, scroll bars and the rulers. Tools are recording fakes behind the
// canvas's tool port; tablet samples are injected as the desktop's tablet events would queue them.

#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "model/ComandType.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/SceneObserver.h"
#include "paint/SelectionArea.h"
#include "platform/Bitmap.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/Tablet.h"
#include "platform/ScrollFrame.h"
#include "platform/TestFolder.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"
#include "shell/CanvasHostWnd.h"
#include "panels/CanvasHooks.h"
#include "shell/CanvasToolPort.h"
#include "geometry/IdleRender.h"
#include "geometry/RenderFlags.h"
#include "tools/MenuItemList.h"
#include "shell/RulerSplitter.h"
#include "shell/RulerView.h"
#include "shell/SceneWnd.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/GraphHandles.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- fakes -----------------------------------------------------------------------------------

struct CallLog {
    // Entries have the form "id:call", such as "298:PenDown". The tools made by one port share
    // this log, so a test can compare both which tool was reached and in what order.
    std::vector<std::string> calls;
    void Add(int id, const std::string& what) { calls.push_back(std::to_string(id) + ":" + what); }
};

class FakeTool : public CCanvasTool {
public:
    FakeTool(int id, CallLog& log) : m_id(id), m_log(log) {}
    int GetId() override { return m_id; }
    int GetSubToolCount() override { return static_cast<int>(subTools.size()); }
    // Null tells the caller that this tool is not a group. Otherwise currentSub indexes subTools
    // without a range check, so a test must keep it below the number of entries.
    CCanvasTool* GetCurrentSubTool() override { return subTools.empty() ? nullptr : subTools[currentSub]; }
    void OnLButtonDown(UINT, CPoint*) override
    {
        // The flag is sampled while the press is being handled, because its value at that moment
        // can't be seen once the press has returned.
        idleInside = IsIdleRendering();
        m_log.Add(m_id, "LButtonDown");
    }
    void OnPenDown(UINT, CPoint*, float p) override
    {
        pressure = p;
        m_log.Add(m_id, "PenDown");
    }
    void OnPenAltDown(UINT, CPoint*) override { m_log.Add(m_id, "PenAltDown"); }
    BOOL OnSetCursor(CWnd*, CPoint*) override
    {
        m_log.Add(m_id, "SetCursor");
        return TRUE;
    }
    // Moves are left out of the log on purpose, so the exact call lists the tests compare are not
    // disturbed by mouse movement.
    BOOL OnMouseMove(CWnd*, CPoint*) override { return FALSE; }
    void GetMenuItems(CMenuItemList* list) override
    {
        // Without a callback the list stays as the canvas passed it, which is how a test gets a
        // tool that offers no items.
        if (items) items(*list);
    }
    void SetMenuPoint(const CPoint& p) override { menuPoint = p; }

    std::vector<FakeTool*> subTools;
    int currentSub = 0;
    // The -1 here and in the next two fields can't be mistaken for a value a test expects, so a
    // call that did not happen shows up as a failed comparison.
    float pressure = -1.0f;
    int idleInside = -1;
    CPoint menuPoint{-1, -1};
    std::function<void(CMenuItemList&)> items;

private:
    int m_id;
    CallLog& m_log;
};

class FakePort : public CCanvasToolPort {
public:
    FakeTool* Add(int id)
    {
        // The map owns the tool and the returned pointer only borrows it. Adding the same id
        // again, erasing it or clearing the map destroys the old tool, so current must then be set
        // anew before the canvas is used.
        tools[id] = std::make_unique<FakeTool>(id, log);
        return tools[id].get();
    }
    CCanvasTool* GetCurrentTool() override { return current; }
    CCanvasTool* FindTool(int id) override
    {
        auto it = tools.find(id);
        return it == tools.end() ? nullptr : it->second.get();
    }
    void SelectToolById(int id) override
    {
        // An unknown id leaves the current tool alone instead of clearing it. The Edit Attributes
        // test relies on this for a tool that does not exist.
        if (auto it = tools.find(id); it != tools.end()) current = it->second.get();
    }
    std::map<int, std::unique_ptr<FakeTool>> tools;
    FakeTool* current = nullptr;
    CallLog log;
};

class RecordingApp : public CWinApp {
public:
    RecordingApp() : CWinApp("Vexaloom") {}
    // The path is noted and nothing is opened, so the dropped file names in the tests need not
    // exist on disk.
    CDocument* OpenDocumentFile(const char* path) override
    {
        opened.emplace_back(path);
        return nullptr;
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        // A non-null pHandlerInfo is a query for who would handle the command, not a real command,
        // so it is not counted. The id is noted before the base class runs, so it is recorded
        // whether or not anything handles it.
        if (nCode == CN_COMMAND && !pHandlerInfo) commands.push_back(nID);
        return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    std::vector<std::string> opened;
    std::vector<UINT> commands;
};

// A plain copy of one menu entry, so a test can examine the menu after it has closed.
struct MenuEntry {
    UINT id = 0;
    std::string text;
    bool grayed = false;
    bool separator = false;
};

// A canvas that logs its redraws and the menus it tracks.
class ProbeCanvas : public CSceneWnd {
public:
    void Redraw() override
    {
        // Counting and logging come before the base call, so "redraw" stands in the log ahead of
        // whatever the redraw itself may cause.
        ++redraws;
        if (log) log->push_back("redraw");
        CSceneWnd::Redraw();
    }
    int redraws = 0;
    std::vector<std::string>* log = nullptr;
    std::vector<std::vector<MenuEntry>> menus;

protected:
    // Takes a snapshot of the menu as it is about to open, with its gray states as the user would
    // see them. Entries are read by position because a separator has no command id to look it up
    // by. A handle that gives no menu still adds an empty snapshot.
    LRESULT OnInitMenuPopup(WPARAM menu, LPARAM)
    {
        CMenu* m = CMenu::FromHandle(reinterpret_cast<HMENU>(menu));
        std::vector<MenuEntry> entries;
        for (int i = 0; m && i < m->GetMenuItemCount(); ++i) {
            MenuEntry e;
            const UINT state = m->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            e.separator = (state & MF_SEPARATOR) != 0;
            e.id = m->GetMenuItemID(i);
            e.text = m->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
            e.grayed = (state & MF_GRAYED) != 0;
            entries.push_back(e);
        }
        menus.push_back(entries);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeCanvas, CSceneWnd)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
END_MESSAGE_MAP()

class LoggingObserver : public CSceneObserver {
public:
    void OnUpdate() override
    {
        if (log) log->push_back("broadcast");
    }
    // Pointing this and the canvas's log at the same vector puts redraws and broadcasts in one
    // sequence, which lets a test check their order.
    std::vector<std::string>* log = nullptr;
};

class TextObject : public CGraphObj {
public:
    TextObject() { SetTypeName("Text"); }
};

// Builds a closed rectangle. Both control points of a node sit on its corner, which makes the
// edges straight, and closing the path supplies the fourth edge from the last corner back to the
// first.
CBezierPath RectPath(float l, float t, float r, float b)
{
    CBezierPath p;
    const CFPoint pts[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(1);
    return p;
}

int RecordType(const std::vector<BYTE>& record)
{
    // The type is the record's first four bytes, lowest byte first: 21, 0, 0, 0 gives 21. A
    // shorter record gives -1 instead of reading past its end.
    return record.size() >= 4 ? static_cast<int>(record[0] | (record[1] << 8) | (record[2] << 16) | (record[3] << 24)) : -1;
}

// ---- fixture ---------------------------------------------------------------------------------

struct CanvasTest : ::testing::Test {
    CTestFolder folder;
    RecordingApp app;
    CFrameWnd* frame = nullptr;
    ProbeCanvas* canvas = nullptr;
    FakePort port;

    void SetUp() override
    {
        // The settings file is redirected before any window is created, so what the windows store
        // goes to the test's own folder and not to the user's settings. Scripted answers and the
        // scene are cleared next, so nothing from an earlier test is carried over.
        GetAppProfile().SetPath(folder.File("VLM.ini"));
        CModalScript::Reset();
        DestroyScene();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Canvas", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}));
        app.m_pMainWnd = frame;
        SetCanvasToolPort(&port);
        GetCanvasHooks() = CCanvasHooks{};
    }

    // The canvas on a scene of the size, the tablet attached or not.
    void MakeCanvas(bool tablet, int width = 256, int height = 256)
    {
        // Presence of the tablet is decided before the canvas is created, so the canvas meets the
        // chosen state from its first message on.
        AfxSetTabletPresentForTest(tablet ? 1 : 0);
        CScene& scene = GetScene();
        scene.GetProjectSet().canvasWidth = width;
        scene.GetProjectSet().canvasHeight = height;
        canvas = new ProbeCanvas;
        ASSERT_TRUE(canvas->CreateCanvas(frame));
        // Tests count on this size: the point (390, 290) has to be inside the window, and the
        // horizontal page size is expected to be 400.
        canvas->MoveWindow(0, 0, 400, 300);
        scene.Initialize(canvas);
        canvas->AttachScene();
        // The view transform is global and may still hold another test's zoom or pan. Starting
        // from zoom 1 and no offset makes the expected positions below predictable.
        GetViewTransform().SetZoom(1.0f);
        GetViewTransform().SetOffset(CFPoint(0.0f, 0.0f));
    }

    void TearDown() override
    {
        // The port and the hooks go first. The hooks can hold lambdas that refer to local
        // variables of the test body, which no longer exist here, so nothing during the
        // destruction below may call them.
        SetCanvasToolPort(nullptr);
        GetCanvasHooks() = CCanvasHooks{};
        // A test that has already deleted its canvas sets the pointer to null, which makes this a
        // harmless no-op.
        delete canvas;
        canvas = nullptr;
        DestroyScene();
        GetTabletInstance()->Close();
        AfxSetTabletPresentForTest(-1);
        // These flags are global, so they are put back to 1 for the next test.
        CSelectionArea::SetAnimate(1);
        SetIdleRendering(1);
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        // Messages caused by the destruction are handled first, then whatever is left in the queue
        // is dropped, so that no later test receives it.
        PumpWaitingMessages();
        ResetMessageQueue();
    }

    void Press(int x = 20, int y = 20)
    {
        // The press goes through the message queue like real input, and the pump makes sure its
        // handlers have run before this returns. No release is sent.
        canvas->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PumpWaitingMessages();
    }

    // Delivered as the message loop delivers it: the windows' filters first.
    void Key(UINT key)
    {
        MSG msg{};
        msg.hwnd = canvas->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // A filter that takes the key ends its journey here. Dispatching it anyway would handle
        // the same key twice, and a nudge would then move by two units.
        if (!app.PreTranslateMessage(&msg)) DispatchMessage(&msg);
        PumpWaitingMessages();
    }

    void Command(UINT id)
    {
        // The command itself is handled before SendMessage returns. The pump is for messages that
        // its handlers posted.
        canvas->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }

    CCurver* AddCurver(int selected)
    {
        auto c = std::make_unique<CCurver>(RectPath(0, 0, 40, 40));
        c->SetSelected(selected);
        // The plain pointer is taken before ownership moves into the scene, since the unique_ptr
        // is empty afterwards. It is valid until the scene deletes the object, for example through
        // DeleteAllObjects.
        CCurver* raw = c.get();
        GetScene().AddObject(std::move(c));
        return raw;
    }

    // A point inside the object's box, off its diagonal (which belongs to neither half).
    static POINT Centre(CGraphObj* object)
    {
        CFPoint c[5];
        object->GetHandles()->GetCorners(c);
        // The midpoint of two opposite corners is shifted by 6 to the right and 4 up. A box from
        // (0, 0) to (40, 40) gives (26, 16), which is inside the box but off both diagonals.
        return POINT{static_cast<int>((c[0].x + c[2].x) / 2) + 6, static_cast<int>((c[0].y + c[2].y) / 2) - 4};
    }

    void RightClick(POINT at)
    {
        canvas->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PumpWaitingMessages();
    }
};

CTabletSample Sample(int cursor, int buttons, float pressure)
{
    CTabletSample s;
    s.cursor = cursor;
    s.buttons = buttons;
    s.pressure = pressure;
    return s;
}

// ---- dispatch --------------------------------------------------------------------------------

TEST_F(CanvasTest, PenSamplesPickTheToolAndTheCall)
{
    MakeCanvas(true);
    port.Add(1163);
    port.Add(300);
    port.current = port.Add(298);
    // Cursor 2 borrows tool 1163, which also gets a cursor request before the press. With cursor
    // 1, buttons 2 borrows tool 300, while buttons 3 and 1 stay with the current tool 298 and pass
    // the pressure on.
    const struct {
        CTabletSample sample;
        std::vector<std::string> calls;
    } cases[] = {
        {Sample(2, 1, 0.5f), {"1163:SetCursor", "1163:PenAltDown"}},
        {Sample(1, 2, 0.5f), {"300:PenAltDown"}},
        {Sample(1, 3, 0.25f), {"298:PenDown"}},
        {Sample(1, 1, 1.0f), {"298:PenDown"}},
    };
    for (const auto& c : cases) {
        port.log.calls.clear();
        // The sample has to be queued before the press, because the canvas looks for it while it
        // handles the press.
        AfxInjectTabletSample(c.sample);
        Press();
        EXPECT_EQ(port.log.calls, c.calls) << "cursor " << c.sample.cursor << " buttons " << c.sample.buttons;
        // Borrowing tool 1163 or 300 for one press must not make it the current tool.
        EXPECT_EQ(port.current->GetId(), 298);
        if (c.calls.front() == "298:PenDown") {
            EXPECT_FLOAT_EQ(port.tools[298]->pressure, c.sample.pressure);
        }
    }
}

TEST_F(CanvasTest, NoSampleInTimeOrNoTabletIsAMousePress)
{
    // With a tablet but no sample, the canvas waits before it treats the press as a mouse press,
    // so a lower bound on the time is checked in that round. Without a tablet the call is the same
    // and no wait is required.
    for (bool tablet : {true, false}) {
        MakeCanvas(tablet);
        port.tools.clear();
        port.current = port.Add(298);
        const auto start = std::chrono::steady_clock::now();
        Press();
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(port.log.calls, std::vector<std::string>{"298:LButtonDown"});
        if (tablet) {
            EXPECT_GE(waited.count(), 90);
        }
        // The tool saw idle rendering switched off during its press, and it is on again once the
        // press is over.
        EXPECT_EQ(port.tools[298]->idleInside, 0);
        EXPECT_EQ(IsIdleRendering(), 1);
        port.log.calls.clear();
        // MakeCanvas overwrites the canvas pointer in the next round, so this round's canvas,
        // scene and tablet are torn down here.
        delete canvas;
        canvas = nullptr;
        DestroyScene();
        GetTabletInstance()->Close();
    }
}

TEST_F(CanvasTest, OnlyTheNewestQueuedSampleCounts)
{
    MakeCanvas(true);
    port.current = port.Add(298);
    port.Add(300);
    // The oldest sample would send the press to tool 300, and the middle one has the pressure 0.2.
    // The expected call to 298 with 0.7 can therefore come from the last sample alone.
    AfxInjectTabletSample(Sample(1, 2, 0.1f));
    AfxInjectTabletSample(Sample(1, 1, 0.2f));
    AfxInjectTabletSample(Sample(1, 1, 0.7f));
    Press();
    EXPECT_EQ(port.log.calls, std::vector<std::string>{"298:PenDown"});
    EXPECT_FLOAT_EQ(port.tools[298]->pressure, 0.7f);
    CTabletSample left;
    // The older samples were discarded too. One left in the queue would be taken for part of the
    // next press.
    EXPECT_FALSE(GetTabletInstance()->ReadPacket(left));
}

// ---- context menus ---------------------------------------------------------------------------

TEST_F(CanvasTest, AToolWithItemsShowsOnlyItsMenu)
{
    MakeCanvas(false);
    // A selected object lies under the click, so the object menu would be possible here. The test
    // shows that a tool with items takes precedence over it.
    CCurver* object = AddCurver(1);
    FakeTool* tool = port.current = port.Add(298);
    tool->items = [](CMenuItemList& list) {
        list.SetSize(2);
        list[0].caption = "First";
        // The separator counts as an entry of its own, so two items make a menu of three entries.
        list[0].separatorBefore = 1;
        list[1].command = 32839;
    };
    // The menu is modal, so its answer must be waiting before the click. Zero stands for closing
    // it without a choice.
    CModalScript::Push(ModalKind::PopupMenu, 0);
    const POINT at = Centre(object);
    RightClick(at);
    ASSERT_EQ(canvas->menus.size(), 1u);
    const auto& menu = canvas->menus[0];
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_TRUE(menu[0].separator);
    EXPECT_EQ(menu[1].text, "First");
    // An item with its own caption gets its id from its index, starting at 10000. An item that
    // names a command keeps that command's id and, having no caption here, shows the text of the
    // main menu.
    EXPECT_EQ(menu[1].id, 10000u);
    EXPECT_EQ(menu[2].id, 32839u);
    EXPECT_EQ(menu[2].text, GetMainMenuCommandText(32839));
    EXPECT_FALSE(menu[2].text.empty());
    EXPECT_EQ(tool->menuPoint, CPoint(at.x, at.y));
    EXPECT_EQ(canvas->IsMenuOpen(), 0);
}

TEST_F(CanvasTest, ABorrowedEntrySendsItsCommand)
{
    MakeCanvas(false);
    FakeTool* tool = port.current = port.Add(298);
    tool->items = [](CMenuItemList& list) {
        list.SetSize(1);
        list[0].command = 32839;
    };
    // The scripted answer is the command id, as if the user had picked the entry.
    CModalScript::Push(ModalKind::PopupMenu, 32839);
    canvas->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    PumpWaitingMessages();
    // The choice went to the canvas as the command, on its way to the application.
    const auto records = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].result, 32839);
    EXPECT_NE(std::find(app.commands.begin(), app.commands.end(), 32839u), app.commands.end());
}

TEST_F(CanvasTest, TwelveEntriesShowButTheTwelfthDoesNothing)
{
    MakeCanvas(false);
    FakeTool* tool = port.current = port.Add(298);
    std::vector<int> chosen;
    tool->items = [&chosen](CMenuItemList& list) {
        list.SetSize(12);
        for (int i = 0; i < 12; ++i) {
            list[i].caption = "Entry " + std::to_string(i);
            // The index is copied into each lambda, while the result vector is shared by
            // reference. Capturing i by reference would leave the lambdas with a variable that is
            // gone when a command arrives.
            list[i].onCommand = [&chosen, i] { chosen.push_back(i); };
        }
        list[3].isEnabled = [] { return 0; };
    };
    CModalScript::Push(ModalKind::PopupMenu, 0);
    RightClick(POINT{5, 5});
    ASSERT_EQ(canvas->menus.size(), 1u);
    EXPECT_EQ(canvas->menus[0].size(), 12u);
    EXPECT_TRUE(canvas->menus[0][3].grayed);
    EXPECT_FALSE(canvas->menus[0][2].grayed);
    // Item ids are 10000 plus the index, so 10011 is the twelfth entry, index 11, and has no
    // effect. 10010 is the eleventh, index 10, and is the last one whose callback runs.
    Command(10011);
    EXPECT_TRUE(chosen.empty());
    Command(10010);
    EXPECT_EQ(chosen, std::vector<int>{10});
}

TEST_F(CanvasTest, NoItemsShowsTheObjectMenuOnlyOverAnObject)
{
    MakeCanvas(false);
    CCurver* object = AddCurver(0);
    port.current = port.Add(298);
    // This point is inside the 400 by 300 window but far from the 40-unit object. No menu is
    // expected, so no answer is scripted for it.
    RightClick(POINT{390, 290});
    EXPECT_TRUE(canvas->menus.empty());
    CModalScript::Push(ModalKind::PopupMenu, 0);
    RightClick(Centre(object));
    ASSERT_EQ(canvas->menus.size(), 1u);
    EXPECT_EQ(canvas->menus[0][0].text, "Create Selection Area");
    // No current object: the object's entries are gray.
    for (const MenuEntry& e : canvas->menus[0])
        if (e.id == 33010 || e.id == 32830 || e.id == 57634) {
            EXPECT_TRUE(e.grayed) << e.id;
        }
}

TEST_F(CanvasTest, ObjectMenuGraysTheZOrderEntriesAtTheEnds)
{
    MakeCanvas(false);
    auto grayed = [this](UINT id) {
        // Looks in the menu opened last. An id that is not there is reported as a failure, so a
        // missing entry can't pass for an enabled one.
        for (const MenuEntry& e : canvas->menus.back())
            if (e.id == id) return e.grayed;
        ADD_FAILURE() << id;
        return false;
    };
    // Index 0 is the bottom of the stack. The lowest of three can't go backward or to the back,
    // the highest can't go forward or to the front, and a lone object can do neither. The curves
    // share the same box, so the selection, not the click, tells the cases apart.
    struct Case {
        int objects;
        int selected;
        bool forward, backward, front, back;
    } cases[] = {
        {3, 0, false, true, false, true},
        {3, 2, true, false, true, false},
        {1, 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        GetScene().DeleteAllObjects();
        std::vector<CCurver*> objects;
        for (int i = 0; i < c.objects; ++i) objects.push_back(AddCurver(i == c.selected));
        CModalScript::Push(ModalKind::PopupMenu, 0);
        RightClick(Centre(objects[static_cast<std::size_t>(c.selected)]));
        ASSERT_FALSE(canvas->menus.empty());
        EXPECT_EQ(grayed(1312), c.forward) << c.objects << "/" << c.selected;
        EXPECT_EQ(grayed(1313), c.backward) << c.objects << "/" << c.selected;
        EXPECT_EQ(grayed(1314), c.front) << c.objects << "/" << c.selected;
        EXPECT_EQ(grayed(1315), c.back) << c.objects << "/" << c.selected;
        canvas->menus.clear();
    }
}

// ---- commands and keys -----------------------------------------------------------------------

TEST_F(CanvasTest, ZOrderCommandsRecordOneUndoStep)
{
    MakeCanvas(false);
    std::vector<std::string> log;
    canvas->log = &log;
    LoggingObserver observer;
    observer.log = &log;
    observer.Attach(&GetScene());
    CCurver* a = AddCurver(0);
    CCurver* b = AddCurver(1);
    CCurver* c = AddCurver(0);
    const int before = GetComandManager().GetUndoCount();
    Command(1312);
    EXPECT_EQ(GetScene().IndexOfObject(b), 2);
    // Moving forward redraws before it broadcasts, while moving backward below does it the other
    // way round. Both orders are fixed by this test, so a change that unifies them will fail here.
    EXPECT_EQ(log, (std::vector<std::string>{"redraw", "broadcast"}));
    ASSERT_EQ(GetComandManager().GetUndoCount(), before + 1);
    EXPECT_EQ(RecordType(GetComandManager().GetUndoRecord(GetComandManager().GetUndoCount() - 1)), static_cast<int>(ComandType::ZOrder));
    GetComandManager().Undo();
    EXPECT_EQ(GetScene().IndexOfObject(b), 1);
    // Whatever the undo wrote to the shared log is dropped, so the next comparison sees the second
    // command alone.
    log.clear();
    Command(1313);
    EXPECT_EQ(GetScene().IndexOfObject(b), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"broadcast", "redraw"}));
    EXPECT_EQ(GetScene().IndexOfObject(a), 1);
    EXPECT_EQ(GetScene().IndexOfObject(c), 2);
    // The observer is a local variable and the scene outlives it, so it has to be removed before
    // the test returns.
    GetScene().RemoveObserver(&observer);
}

TEST_F(CanvasTest, ArrowKeysNudgeTheSelectionByOneUnitPerKeyDown)
{
    MakeCanvas(false);
    CCurver* a = AddCurver(0);
    const CFPoint start = a->GetTransform()->position;
    // Nothing is selected yet, so the key must leave the object where it is.
    Key(VK_RIGHT);
    EXPECT_EQ(a->GetTransform()->position.x, start.x);
    a->SetSelected(1);
    CCurver* b = AddCurver(1);
    const CFPoint startB = b->GetTransform()->position;
    const int before = GetComandManager().GetUndoCount();
    // The offsets are totals measured from the start, not single steps: right, down, left, up and
    // up again end at (0, -1).
    const struct {
        UINT key;
        float dx, dy;
    } keys[] = {{VK_RIGHT, 1, 0}, {VK_DOWN, 1, 1}, {VK_LEFT, 0, 1}, {VK_UP, 0, 0}, {VK_UP, 0, -1}};
    for (const auto& k : keys) {
        Key(k.key);
        EXPECT_FLOAT_EQ(a->GetTransform()->position.x, start.x + k.dx) << k.key;
        EXPECT_FLOAT_EQ(a->GetTransform()->position.y, start.y + k.dy) << k.key;
        EXPECT_FLOAT_EQ(b->GetTransform()->position.x, startB.x + k.dx) << k.key;
    }
    // A before and an after record per key: one undo step each.
    EXPECT_EQ(GetComandManager().GetUndoCount(), before + 2 * 5);
    // One undo takes back both records of the last key: y returns from start - 1 to start.
    GetComandManager().Undo();
    EXPECT_FLOAT_EQ(a->GetTransform()->position.y, start.y);
}

TEST_F(CanvasTest, ArrowKeysWithASelectionAreaMoveOnlyTheOutline)
{
    MakeCanvas(false);
    // The object is selected on purpose. Without a selection area the same key would move it, so
    // its unchanged position shows that the area takes the key.
    CCurver* a = AddCurver(1);
    const CFPoint start = a->GetTransform()->position;
    CSelectionArea& area = GetScene().GetSelectionArea();
    area.SetRectangle(RECT{10, 10, 50, 40});
    area.BuildMask(1);
    ASSERT_FALSE(area.IsEmpty());
    const RECT before = area.GetBoundsRect();
    Key(VK_RIGHT);
    const RECT after = area.GetBoundsRect();
    EXPECT_EQ(after.left, before.left + 1);
    EXPECT_EQ(after.top, before.top);
    EXPECT_FLOAT_EQ(a->GetTransform()->position.x, start.x);
}

TEST_F(CanvasTest, EditAttributesTogglesTheTextTool)
{
    MakeCanvas(false);
    auto text = std::make_unique<TextObject>();
    text->SetSelected(1);
    GetScene().AddObject(std::move(text));
    port.Add(298);
    port.current = port.Add(305);
    // With a text object selected, the command switches from 305 to 298, and the same command
    // switches back again.
    Command(33010);
    EXPECT_EQ(port.current->GetId(), 298);
    Command(33010);
    EXPECT_EQ(port.current->GetId(), 305);
    // A tool that is not built changes nothing.
    port.tools.erase(305);
    // Erasing tool 305 destroyed the object that current pointed to, so current is moved to a live
    // tool before the next command.
    port.current = port.tools[298].get();
    Command(33010);
    EXPECT_EQ(port.current->GetId(), 298);
}

TEST_F(CanvasTest, DroppedImagesBecomeFramesAndTheFirstOtherFileOpens)
{
    MakeCanvas(false);
    std::vector<std::pair<int, std::string>> inserted;
    GetCanvasHooks().insertImageFrames = [&inserted](int index, const std::string& path) {
        inserted.emplace_back(index, path);
    };
    // A frame number, which hides the fixture's window of the same name inside this test.
    const int frame = GetScene().GetCurFrame();
    canvas->PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(AfxCreateDrop({"/d/a.png", "/d/b.anb", "/d/c.png"}, POINT{})));
    PumpWaitingMessages();
    // The first picture goes in right after the current frame. The .anb file is opened and ends
    // the handling of the drop, so c.png behind it is not inserted.
    EXPECT_EQ(inserted, (std::vector<std::pair<int, std::string>>{{frame + 1, "/d/a.png"}}));
    EXPECT_EQ(app.opened, std::vector<std::string>{"/d/b.anb"});
    inserted.clear();
    app.opened.clear();
    canvas->PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(AfxCreateDrop({"/d/movie.avi"}, POINT{})));
    PumpWaitingMessages();
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(app.opened, std::vector<std::string>{"/d/movie.avi"});
}

TEST_F(CanvasTest, ResizingKeepsTheViewportWithinItsLimits)
{
    MakeCanvas(false);
    CGLRenderer* renderer = GetGLRenderer();
    ASSERT_NE(renderer, nullptr);
    canvas->MoveWindow(0, 0, 40, 30);
    PumpWaitingMessages();
    // A window of 40 by 30 is raised to the lower limit of 100 in both directions.
    EXPECT_EQ(renderer->clientSize.cx, 100);
    EXPECT_EQ(renderer->clientSize.cy, 100);
    canvas->MoveWindow(0, 0, 2500, 2000);
    PumpWaitingMessages();
    const int screenWidth = DisplayWidth > 0 ? DisplayWidth : GetSystemMetrics(SM_CXSCREEN);
    // The upper limit is DisplayWidth when it is set, otherwise the screen width. The lower limit
    // of 100 still wins if that is smaller.
    EXPECT_LE(renderer->clientSize.cx, std::max(100, screenWidth));
    EXPECT_LT(renderer->clientSize.cx, 2500);
}

TEST_F(CanvasTest, PreviewMessageRedrawsOnlyWhileWorkersRun)
{
    MakeCanvas(false);
    void* applied = nullptr;
    GetCanvasHooks().applyFilterPreview = [&applied](void* dialog) { applied = dialog; };
    // Creating the canvas may already have redrawn it, so the count starts afresh. A missing hook
    // and a stopped preview must both leave it at zero, and a running one raises it to 1.
    canvas->redraws = 0;
    canvas->SendMessage(WM_FILTER_PREVIEW_READY, 0x1234, 0);
    EXPECT_EQ(canvas->redraws, 0);
    GetCanvasHooks().isFilterPreviewStopped = [] { return true; };
    canvas->SendMessage(WM_FILTER_PREVIEW_READY, 0x1234, 0);
    EXPECT_EQ(canvas->redraws, 0);
    EXPECT_EQ(applied, nullptr);
    GetCanvasHooks().isFilterPreviewStopped = [] { return false; };
    canvas->SendMessage(WM_FILTER_PREVIEW_READY, 0x1234, 0);
    EXPECT_EQ(canvas->redraws, 1);
    // The value is passed through as an opaque pointer and is not followed by the hook, so any
    // recognisable number will do.
    EXPECT_EQ(applied, reinterpret_cast<void*>(0x1234));
}

// ---- scroll bars -----------------------------------------------------------------------------

struct ScrollBarTest : CanvasTest {
    SCROLLINFO Info(int bar)
    {
        SCROLLINFO info;
        canvas->GetScrollInfo(bar, &info, SIF_ALL);
        return info;
    }
    bool Shown(int bar) { return (canvas->GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0; }
    RECT Project()
    {
        int w = 0, h = 0;
        GetScene().GetCanvasSize(w, h);
        // Maps the whole project into view coordinates. Its left and top edges show where the
        // project is drawn, so while scrolling the left edge equals minus the scroll position.
        return GetViewTransform().SceneToViewRect(RECT{0, 0, w, h});
    }
};

TEST_F(ScrollBarTest, ASmallProjectIsCentredWithoutBars)
{
    MakeCanvas(false, 200, 100);
    UpdateCanvasScrollBars(canvas, 1);
    EXPECT_FALSE(Shown(SB_HORZ));
    EXPECT_FALSE(Shown(SB_VERT));
    CRect client;
    canvas->GetClientRect(&client);
    // Half of the spare room goes to each side: a client area 400 wide would put a project 200
    // wide at 100.
    EXPECT_EQ(Project().left, (client.Width() - 200) / 2);
    EXPECT_EQ(Project().top, (client.Height() - 100) / 2);
}

TEST_F(ScrollBarTest, AWideProjectShowsOnlyTheHorizontalBar)
{
    MakeCanvas(false, 900, 100);
    UpdateCanvasScrollBars(canvas, 1);
    EXPECT_TRUE(Shown(SB_HORZ));
    EXPECT_FALSE(Shown(SB_VERT));
    const SCROLLINFO h = Info(SB_HORZ);
    EXPECT_EQ(h.nMin, 0);
    // The range is the project's width and the page is the window's, so the furthest position is
    // 900 - 400 = 500.
    EXPECT_EQ(h.nMax, 900);
    EXPECT_EQ(h.nPage, 400u);
}

TEST_F(ScrollBarTest, RecomputeKeepsOrFollowsThePosition)
{
    MakeCanvas(false, 2000, 1500);
    UpdateCanvasScrollBars(canvas, 1);
    canvas->SetScrollPos(SB_HORZ, 123);
    // With 0 the bar's position is kept and the view is moved to match it, so 123 puts the left
    // edge at -123. With 1, as below, the bar follows the view instead: an offset of -300 becomes
    // position 300.
    UpdateCanvasScrollBars(canvas, 0);
    EXPECT_EQ(canvas->GetScrollPos(SB_HORZ), 123);
    EXPECT_EQ(Project().left, -123);
    GetViewTransform().SetOffset(CFPoint(-300.0f, -40.0f));
    UpdateCanvasScrollBars(canvas, 1);
    EXPECT_EQ(canvas->GetScrollPos(SB_HORZ), 300);
    EXPECT_EQ(canvas->GetScrollPos(SB_VERT), 40);
    EXPECT_EQ(Project().left, -300);
}

TEST_F(ScrollBarTest, PositionsOutsideTheRangeArePulledBack)
{
    MakeCanvas(false, 2000, 1500);
    // Taken as they are, these offsets would mean positions 5000 and -50. The first is pulled back
    // to the end of the range and the second to 0.
    GetViewTransform().SetOffset(CFPoint(-5000.0f, 50.0f));
    UpdateCanvasScrollBars(canvas, 1);
    const SCROLLINFO h = Info(SB_HORZ);
    EXPECT_EQ(h.nPos, h.nMax - static_cast<int>(h.nPage));
    EXPECT_EQ(Info(SB_VERT).nPos, 0);
}

TEST_F(ScrollBarTest, ZoomingPastTheWindowSwitchesToScrolling)
{
    MakeCanvas(false, 200, 100);
    UpdateCanvasScrollBars(canvas, 1);
    ASSERT_FALSE(Shown(SB_HORZ));
    CViewTransform& view = GetViewTransform();
    view.SetZoom(4.0f);
    UpdateCanvasScrollBars(canvas, 1);
    EXPECT_TRUE(Shown(SB_HORZ));
    // Zooming around an origin shifts the project's edge by origin * (1 - zoom), and the offset
    // has to cancel that shift. With origin 200, zoom 4 and position 100, the shift is -600, the
    // offset 500 and the left edge -100.
    const float k = view.GetOrigin().x * (1.0f - view.GetZoom());
    EXPECT_FLOAT_EQ(view.GetOffset().x, -k - static_cast<float>(canvas->GetScrollPos(SB_HORZ)));
    EXPECT_EQ(Project().left, -canvas->GetScrollPos(SB_HORZ));
}

TEST_F(ScrollBarTest, ScrollingSetsThePanOffset)
{
    MakeCanvas(false, 2000, 1500);
    CViewTransform& view = GetViewTransform();
    view.SetZoom(2.0f);
    UpdateCanvasScrollBars(canvas, 1);
    // The steps build on one another: the line steps move by one from the position before them,
    // and the last one shows that scrolling stops at 0.
    const struct {
        UINT code;
        int position;
        int expected;
    } steps[] = {{SB_THUMBTRACK, 50, 50}, {SB_LINEDOWN, 0, 51}, {SB_LINEUP, 0, 50}, {SB_TOP, 0, 0}, {SB_LINEUP, 0, 0}};
    for (const auto& s : steps) {
        canvas->ScrollCanvas(SB_HORZ, s.code, s.position);
        EXPECT_EQ(canvas->GetScrollPos(SB_HORZ), s.expected);
        EXPECT_FLOAT_EQ(view.GetOffset().x, -(view.GetOrigin().x * (1.0f - 2.0f)) - static_cast<float>(s.expected));
    }
    view.SetZoom(1.0f);
}

TEST_F(ScrollBarTest, TheUsersScrollingReachesTheView)
{
    MakeCanvas(false, 2000, 1500);
    UpdateCanvasScrollBars(canvas, 1);
    CScrollFrame* frameWidget = canvas->Impl()->scrollFrame;
    ASSERT_NE(frameWidget, nullptr);
    QScrollBar* bar = frameWidget->Bar(SB_HORZ);
    // Visibility is asked relative to the frame widget, so the answer does not depend on whether
    // the windows above it are shown.
    ASSERT_TRUE(bar->isVisibleTo(frameWidget));
    const int start = canvas->GetScrollPos(SB_HORZ);
    // triggerAction moves the bar the way a user's click does, so this covers the path from the Qt
    // widget to the view, which ScrollCanvas alone does not.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(canvas->GetScrollPos(SB_HORZ), start + 1);
    EXPECT_EQ(bar->value(), start + 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(canvas->GetScrollPos(SB_HORZ), start + 1 + static_cast<int>(Info(SB_HORZ).nPage));
    EXPECT_EQ(Project().left, -canvas->GetScrollPos(SB_HORZ));
    // The bars take their room from the client area.
    CRect client, outer;
    canvas->GetClientRect(&client);
    canvas->GetWindowRect(&outer);
    EXPECT_EQ(client.Width(), outer.Width() - 2 - GetSystemMetrics(SM_CXVSCROLL));
}

// ---- rulers ----------------------------------------------------------------------------------

TEST(RulerScaleTest, ZoomOneOverEightHundredPixels)
{
    const CRulerScale scale = ComputeRulerScale(0, 800, 16, 0, 1.0f, 10, 2048);
    EXPECT_EQ(scale.labelRoom, 82);
    EXPECT_EQ(scale.majorStep, 100.0);
    std::map<double, int> lengths;
    int labelled = 0, majors = 0;
    for (const CRulerTick& t : scale.ticks) {
        // A value can occur in more than one tick, so the longest one is kept for the checks
        // below.
        lengths[t.value] = std::max(lengths[t.value], t.length);
        if (t.length == 15) {
            ++majors;
            EXPECT_TRUE(t.labelled) << t.value;
        }
        labelled += t.labelled;
    }
    // Major ticks were found to be labelled in the loop, so equal counts mean that no shorter tick
    // carries a label.
    EXPECT_EQ(labelled, majors);
    EXPECT_EQ(lengths.count(10.0), 1u);
    EXPECT_EQ(lengths.count(20.0), 1u);
    // Presence is checked with count before the lookups below, because operator[] would add a
    // missing value to the map.
    EXPECT_EQ(lengths.count(1.0), 0u);
    EXPECT_EQ(lengths.count(2.0), 0u);
    EXPECT_EQ(lengths[10.0], 4);
    EXPECT_EQ(lengths[20.0], 7);
    EXPECT_EQ(lengths[100.0], 15);
}

TEST(RulerScaleTest, LabelsAndDegenerateScales)
{
    const struct {
        double value;
        // The short form is for whole thousands above 1000: 3000 becomes 3k, while 2500 and 1000
        // are written out. The sign is dropped, so -4000 reads 4k.
        const char* text;
    } labels[] = {{3000, "3k"}, {2500, "2500"}, {1000, "1000"}, {-200, "200"}, {-4000, "4k"}, {0, "0"}};
    for (const auto& l : labels) EXPECT_EQ(RulerLabel(l.value), l.text) << l.value;
    // A zoom of zero or less and a range without length give no ticks at all.
    EXPECT_TRUE(ComputeRulerScale(0, 800, 16, 0, 0.0f, 10, 2048).ticks.empty());
    EXPECT_TRUE(ComputeRulerScale(0, 800, 16, 0, -1.0f, 10, 2048).ticks.empty());
    EXPECT_TRUE(ComputeRulerScale(100, 100, 16, 0, 1.0f, 10, 2048).ticks.empty());
}

struct RulerSplitterTest : CanvasTest {
    std::unique_ptr<CCanvasHostWnd> host;
    std::unique_ptr<CRulerSplitter> splitter;
    CSceneRulerView* pane = nullptr;
    void MakeSplitter()
    {
        MakeCanvas(false, 2000, 1500);
        host = std::make_unique<CCanvasHostWnd>();
        // The host is a child of the fixture's frame, and its 500 by 400 size is what the
        // placements in the tests are measured against.
        ASSERT_TRUE(host->CreateHost(frame, 1234));
        host->MoveWindow(0, 0, 500, 400);
        splitter = std::make_unique<CRulerSplitter>();
        pane = splitter->CreatePanes(host.get());
        ASSERT_NE(pane, nullptr);
        host->SetChild(splitter.get());
    }
    void TearDown() override
    {
        // The splitter goes before the host that holds it, and both go before the base class
        // destroys the frame. Left to the destructors, they would outlive the frame.
        splitter.reset();
        host.reset();
        CanvasTest::TearDown();
    }
    static RECT Placement(CWnd* w)
    {
        CRect r;
        w->GetWindowRect(&r);
        // Turns screen coordinates into the parent's, so the numbers don't depend on where the
        // frame is. The window must have a parent.
        w->GetParent()->ScreenToClient(&r);
        return r;
    }
};

TEST_F(RulerSplitterTest, HidingAndShowingTheRulers)
{
    MakeSplitter();
    splitter->ShowRulers(0, 1);
    // The default of -1 tells a stored 0 from a setting that was not written.
    EXPECT_EQ(GetAppProfile().GetProfileInt("ruler", "Show", -1), 0);
    EXPECT_EQ(Placement(pane).left, 0);
    EXPECT_EQ(Placement(pane).right, 500);
    EXPECT_EQ(Placement(pane).bottom, 400);
    EXPECT_FALSE(splitter->GetHorizontalRuler()->IsWindowVisible());
    splitter->ShowRulers(1, 1);
    EXPECT_EQ(GetAppProfile().GetProfileInt("ruler", "Show", -1), 1);
    EXPECT_EQ(splitter->AreRulersShown(), 1);
    // The rulers end at 16 and the canvas starts at 17, which leaves one pixel for the separator.
    // The drag below begins on that pixel.
    EXPECT_EQ(Placement(pane).left, 17);
    EXPECT_EQ(Placement(pane).top, 17);
    EXPECT_EQ(Placement(splitter->GetHorizontalRuler()).bottom, 16);
    EXPECT_EQ(Placement(splitter->GetVerticalRuler()).right, 16);
    // Dragging the separator between a ruler and the canvas moves nothing.
    splitter->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 100));
    splitter->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 100));
    splitter->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 100));
    PumpWaitingMessages();
    EXPECT_EQ(Placement(pane).left, 17);
    EXPECT_EQ(Placement(splitter->GetVerticalRuler()).right, 16);
}

std::vector<DWORD> Pixels(CRulerView* ruler, CSize* size)
{
    const CBitmap& image = ruler->GetImage();
    *size = image.GetBitmapDimension();
    // One DWORD per pixel, row after row, so the pixel at (x, y) has the index y * cx + x. The
    // byte count for reading is therefore four times the number of pixels.
    std::vector<DWORD> pixels(static_cast<std::size_t>(size->cx) * static_cast<std::size_t>(size->cy));
    image.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data());
    return pixels;
}

// The columns of the horizontal ruler's picture that differ from the picture without a marker.
std::vector<int> MarkerColumns(CRulerView* ruler, const std::vector<DWORD>& clean)
{
    CSize size;
    const std::vector<DWORD> pixels = Pixels(ruler, &size);
    std::vector<int> columns;
    // Pictures of different size can't be compared by index. The impossible column -1 makes the
    // caller's check fail instead.
    if (pixels.size() != clean.size()) return {-1};
    for (int x = 0; x < size.cx; ++x)
        for (int y = 0; y < size.cy; ++y)
            if (pixels[static_cast<std::size_t>(y * size.cx + x)] != clean[static_cast<std::size_t>(y * size.cx + x)]) {
                columns.push_back(x);
                // One differing pixel is enough, so a column is listed once however tall the
                // marker is.
                break;
            }
    return columns;
}

TEST_F(RulerSplitterTest, OneMarkerLineAfterAScrollRedraw)
{
    MakeSplitter();
    splitter->ShowRulers(1, 1);
    CRulerView* ruler = splitter->GetHorizontalRuler();
    splitter->UpdateRulers(2, 0, 0);
    CSize size;
    std::vector<DWORD> clean = Pixels(ruler, &size);
    splitter->UpdateRulers(3, 50, 30);
    EXPECT_EQ(MarkerColumns(ruler, clean), std::vector<int>{50});
    splitter->UpdateRulers(3, 60, 30);
    EXPECT_EQ(MarkerColumns(ruler, clean), std::vector<int>{60});
    // A scroll redraws the ruler: the next move leaves exactly one line.
    canvas->ScrollCanvas(SB_HORZ, SB_LINEDOWN, 0);
    // Scrolling shifts the ticks, so a new reference picture is needed, or moved ticks would count
    // as marker columns. A marker still drawn at 60 in this picture and erased by the next move
    // would show up as a second column.
    clean = Pixels(ruler, &size);
    splitter->UpdateRulers(3, 70, 30);
    EXPECT_EQ(MarkerColumns(ruler, clean), std::vector<int>{70});
    EXPECT_EQ(splitter->GetVerticalRuler()->GetMarker(), 30);
}

} // namespace
