/*
 * Runs a CScenePage against a live scene in a host window. The script loads a small dialog
 * template, ProbePage records each object handed to OnObjectChanged, and the tests broadcast
 * through the scene's UpdateAllViews and compare what was recorded. A page hears a broadcast only
 * after its observer has been attached, which ProbePage does or leaves out by a constructor flag.
 * Scene and host window are rebuilt for each test.
 */
#include "ControlTestSupport.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"
#include "panels/ScenePage.h"

#include <memory>

namespace {

// Control 1002 is of the "EditCtrl" class, so both a bare edit and a wrapped one are present, and
// the default button gives Enter something it could press.
const char* kScript = R"(
9306 DIALOG 0, 0, 200, 100
STYLE WS_CHILD
FONT 8, "Verdana"
BEGIN
    EDITTEXT 1001, 7, 7, 60, 14
    CONTROL "", 1002, "EditCtrl", 0x0500 | WS_TABSTOP, 7, 27, 60, 14
    DEFPUSHBUTTON "OK", IDOK, 100, 7, 40, 14
END
)";

class ProbePage : public CScenePage {
public:
    explicit ProbePage(bool registers) : CScenePage(9306), m_registers(registers) {}
    std::vector<CGraphObj*> seen;
    void OnObjectChanged(CGraphObj* object) override { seen.push_back(object); }

protected:
    BOOL OnInitDialog() override
    {
        CScenePage::OnInitDialog();
        // The base class initialises first. Without the attach the page is a plain child window
        // that no broadcast reaches.
        if (m_registers) m_observer.Attach(&GetScene());
        return TRUE;
    }

private:
    bool m_registers;
};

class ScenePageTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A scene left by an earlier test would bring its objects and selection along, and the
        // expected lists would no longer hold.
        DestroyScene();
        LoadScript(kScript);
        ASSERT_TRUE(m_host.CreateEx(0, "AfxWnd", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        DestroyScene();
        ControlTest::TearDown();
    }
    static CGraphObj* Add(int start, int end, int selected)
    {
        auto o = std::make_unique<CGraphObj>();
        o->SetFrameRange(start, end);
        o->SetSelected(selected);
        // The plain pointer is taken before the move, because the scene owns the object from then
        // on. It stays usable only while the object is in the scene.
        CGraphObj* raw = o.get();
        GetScene().AddObject(std::move(o));
        return raw;
    }
    CWnd m_host;
};

}  // namespace

TEST_F(ScenePageTest, EnterAndEscapeLeaveThePageOpen)
{
    ProbePage page(false);
    ASSERT_TRUE(page.Create(9306, &m_host));
    page.ShowWindow(SW_SHOW);
    EXPECT_EQ(page.m_templateId, 9306u);
    for (int id : {1001, 1002}) {
        CWnd* control = page.GetDlgItem(id);
        // Keys go to the window with the focus, so for an EditCtrl the target is the edit inside
        // it and not the frame around it.
        if (auto* field = dynamic_cast<CEditCtrl*>(control)) control = &field->m_edit;
        control->SetFocus();
        PressKey(control, VK_RETURN);
        PressKey(control, VK_ESCAPE);
    }
    // The commands are also sent directly, so the page must ignore them even when no key press
    // produced them.
    page.SendMessage(WM_COMMAND, IDOK, 0);
    page.SendMessage(WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_TRUE(page.GetSafeHwnd());
    EXPECT_TRUE(page.IsWindowVisible());
    page.DestroyWindow();
}

TEST_F(ScenePageTest, EveryBroadcastHandsTheCurrentObjectOnce)
{
    CScene& scene = GetScene();
    scene.SetFrameRange(0, 20);
    ProbePage page(true);
    ASSERT_TRUE(page.Create(9306, &m_host));
    // 42 stands for a kind no observer knows.
    for (ChangeKind kind : {ChangeKind::CurrentFrame, ChangeKind::Objects, ChangeKind::CurrentTool,
                            ChangeKind::ObjectAttributes, ChangeKind::Selection, static_cast<ChangeKind>(42)}) {
        SCOPED_TRACE(static_cast<int>(kind));
        page.seen.clear();
        scene.UpdateAllViews(nullptr, kind);
        ASSERT_EQ(page.seen.size(), 1u);
        EXPECT_EQ(page.seen[0], nullptr) << "nothing selected";
    }
    CGraphObj* early = Add(0, 5, 1);
    CGraphObj* late = Add(5, 10, 1);
    // End frames are exclusive: 7 lies in 5 to 10 but not in 0 to 5, so only the later object is
    // visible, though both are selected.
    scene.SetCurrentFrame(7, 0);
    page.seen.clear();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(page.seen, (std::vector<CGraphObj*>{late}));
    scene.SetCurrentFrame(15, 0);
    page.seen.clear();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(page.seen, (std::vector<CGraphObj*>{early})) << "none visible: the first selected";
    page.DestroyWindow();
}

TEST_F(ScenePageTest, AnUnregisteredPageHearsNothingAndGoesQuietly)
{
    GetScene();
    auto page = std::make_unique<ProbePage>(false);
    ASSERT_TRUE(page->Create(9306, &m_host));
    GetScene().UpdateAllViews(nullptr, ChangeKind::All);
    EXPECT_TRUE(page->seen.empty());
    page.reset();
    GetScene().UpdateAllViews(nullptr, ChangeKind::All);

    // A registered page leaves the scene's list when it goes.
    auto registered = std::make_unique<ProbePage>(true);
    ASSERT_TRUE(registered->Create(9306, &m_host));
    // Destroying the object without an explicit DestroyWindow must still detach it, or the next
    // broadcast would call into freed memory.
    registered.reset();
    GetScene().UpdateAllViews(nullptr, ChangeKind::All);
}
