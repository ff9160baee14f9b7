/*
 * Prepares everything a timeline test stands on and takes it down again in reverse dependency
 * order. SetUp fills the data folder, makes the brushes, initialises the scene on its canvas and
 * starts an empty undo history, but it leaves the panel to the first call of Panel, so a test can
 * add objects before any window shows them. After a change to the rows, Relayout has to run before
 * their coordinates are used. Drag then turns such coordinates into mouse messages for the
 * timeline.
 */
#pragma once

// A scene on a canvas with frames and an undo manager, and the timeline panel in a host window,
// for the timeline tests. The row buttons' pictures are read before the data folder moves to a
// temporary one, and the panel's own pictures are copied there.

#include "ControlTestSupport.h"

#include "geometry/CanvasWindow.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "panels/TCItem.h"
#include "panels/TimeLineBrushes.h"
#include "panels/TimeLinePanel.h"
#include "panels/TimeScale.h"
#include "platform/Folders.h"
#include "platform/WinUser.h"

#include <filesystem>
#include <memory>
#include <vector>

class TimeLineTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_folder = std::make_unique<CTestFolder>();
        std::error_code ec;
        // Errors go into ec and are not thrown. If the source folder cannot be read, the loop
        // below simply has nothing to copy.
        std::filesystem::create_directories(m_folder->Path() + "/Data", ec);
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VEXALOOM_SOURCE_RESOURCES) + "/Data", ec))
            if (entry.path().extension() == ".tga")
                std::filesystem::copy_file(entry.path(), m_folder->Path() + "/Data/" + entry.path().filename().string(), ec);
        CreateTimeLineBrushes();
        DestroyScene();
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0));
        CScene& s = GetScene();
        s.Initialize(&m_canvas);
        s.GetSystemSet().undoSteps = 30;
        // The step limit is set before the history is dropped and made anew, so each test starts
        // with no undo steps and with the limit in place.
        DeleteComandManager();
        GetComandManager();
        SetFrames(20);
        ASSERT_TRUE(m_host.CreateEx(0, "AfxWnd", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 420, nullptr, 0));
    }
    void TearDown() override
    {
        // First of all, because a test that stopped halfway may have left a key held down, and the
        // next test would see it.
        ClearKeyStateOverrides();
        if (m_panel) {
            // The panel goes before its host window and before the scene whose rows it draws.
            if (m_panel->GetSafeHwnd()) m_panel->DestroyWindow();
            m_panel.reset();
        }
        m_host.DestroyWindow();
        DestroyScene();
        DeleteComandManager();
        // The global canvas pointer is cleared only if it still refers to this fixture's window,
        // which is about to be destroyed.
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        if (m_canvas.GetSafeHwnd()) m_canvas.DestroyWindow();
        m_folder.reset();
        ControlTest::TearDown();
    }

    // Frame list and scene range must be changed together. The range end is exclusive, so 20
    // frames are numbered 0 to 19.
    static void SetFrames(int n)
    {
        GetScene().GetFrameList()->SetFrameCount(n, 0, 0);
        GetScene().SetFrameRange(0, n);
    }
    static CGraphObj* Add(int start, int end, int selected = 0)
    {
        auto o = std::make_unique<CGraphObj>();
        o->SetFrameRange(start, end);
        o->SetSelected(selected);
        CGraphObj* raw = o.get();
        GetScene().AddObject(std::move(o));
        return raw;
    }
    static std::vector<int> KeyFrames(CKeyTrack* track)
    {
        std::vector<int> f;
        for (int i = 0; i < track->GetKeyCount(); ++i) f.push_back(track->GetKey(i)->GetFrame());
        return f;
    }
    static void AddKeys(CKeyTrack* track, std::initializer_list<int> frames)
    {
        for (int f : frames) track->NewKey(f);
    }
    // Searches the object's own rows with an explicit stack and does not look at expanded, so
    // collapsed rows are found too. Returns null if no row has the caption.
    static CTCItem* RowOf(CGraphObj* o, const char* caption)
    {
        std::vector<CTCItem*> stack{o->GetTimeLineItem()};
        while (!stack.empty()) {
            CTCItem* r = stack.back();
            stack.pop_back();
            if (r->caption == caption) return r;
            for (CTCItem* c = r->firstChild; c; c = c->nextSibling) stack.push_back(c);
        }
        return nullptr;
    }
    // Creates the panel on first use, and again if a test has reset it, which is how a restart is
    // played through. The check is an EXPECT because ASSERT returns without a value and does not
    // compile in a function that returns a reference.
    CTimeLinePanel& Panel()
    {
        if (!m_panel) {
            m_panel = std::make_unique<CTimeLinePanel>();
            EXPECT_TRUE(m_panel->Create(&m_host));
            m_panel->MoveWindow(0, 0, 880, 400);
            m_panel->ShowWindow(SW_SHOW);
            Pump();
        }
        return *m_panel;
    }
    // Lays the rows out as the object list shows them.
    void Relayout()
    {
        Panel().GetObjectList().Redraw();
    }
    CTimeLineWnd& Timeline() { return Panel().GetTimeLine(); }
    CObjectListWnd& List() { return Panel().GetObjectList(); }
    static int UndoCount() { return GetComandManager().GetUndoCount(); }
    // A press, moves by the given x steps and a release on the timeline.
    void Drag(int x, int y, std::initializer_list<int> xs, WPARAM flags = MK_LBUTTON)
    {
        PostMouse(&Timeline(), WM_LBUTTONDOWN, x, y, flags);
        Pump();
        int last = x;
        for (int to : xs) {
            PostMouse(&Timeline(), WM_MOUSEMOVE, to, y, flags);
            Pump();
            last = to;
        }
        PostMouse(&Timeline(), WM_LBUTTONUP, last, y, flags);
        Pump();
    }

    std::unique_ptr<CTestFolder> m_folder;
    CWnd m_canvas;
    CWnd m_host;
    std::unique_ptr<CTimeLinePanel> m_panel;
};
