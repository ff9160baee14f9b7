/*
 * Checks what custom controls owe to the way they come into being: as children made from a dialog
 * template by their registered window class, or as objects built in code. The fixture loads a
 * dialog script before each test, and the tests that need its controls create the dialog, fetch
 * them by id and cast them to their C++ types. Lifetime, button style and the target of
 * notifications are then checked through the windows themselves.
 */
#include "ControlTestSupport.h"

#include "panels/BmpBtn.h"
#include "panels/EditCtrl.h"
#include "panels/ShadowEyeCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ControlStyles.h"

#include <memory>

namespace {

// The quoted class names must match the registered ones, since they decide which C++ object each
// control gets. The tests look the controls up by the ids 1001 to 1005.
const char* kScript = R"(
9302 DIALOG 0, 0, 200, 120
STYLE WS_POPUP | WS_CAPTION
CAPTION "Controls"
FONT 8, "Verdana"
BEGIN
    CONTROL "", 1001, "EditCtrl", 0x0500 | WS_TABSTOP, 7, 7, 60, 14
    CONTROL "Pick", 1002, "BmpBtnClass", BS_PUSHBUTTON | WS_TABSTOP, 7, 27, 20, 20
    CONTROL "", 1003, "CSliderCtrlBar", 0x0100, 7, 50, 100, 16
    CONTROL "", 1004, "ShadowEyeCtrl", 0, 110, 7, 60, 60
    CONTROL "Degree|%", 1005, "CSliderCtrlEdit", 0x0500, 7, 70, 120, 30
END
)";

class CustomControlsTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        LoadScript(kScript);
    }
};

}  // namespace

TEST_F(CustomControlsTest, RegisteringAgainChangesNothing)
{
    const char* names[] = {"BmpBtnClass", "EditCtrl", "CSliderCtrlBar", "ShadowEyeCtrl", "CSliderCtrlEdit"};
    std::vector<WNDCLASS> before;
    for (const char* n : names) {
        WNDCLASS wc;
        ASSERT_TRUE(GetClassInfo(nullptr, n, &wc)) << n;
        before.push_back(wc);
    }
    // The loop above has already found every class, so this call is a repeat: it must succeed and
    // leave factories and styles as they were.
    EXPECT_TRUE(RegisterCustomControls(nullptr));
    for (std::size_t i = 0; i < before.size(); ++i) {
        WNDCLASS wc;
        ASSERT_TRUE(GetClassInfo(nullptr, names[i], &wc));
        EXPECT_EQ(wc.pfnCreateObject, before[i].pfnCreateObject) << names[i];
        EXPECT_EQ(wc.style, before[i].style) << names[i];
    }
    // A foreign class under one of the names is not taken for ours.
    WNDCLASS foreign;
    foreign.lpszClassName = "ForeignCtrl";
    AfxRegisterClass(foreign);
    WNDCLASS ours = foreign;
    ours.pfnCreateObject = []() -> CWnd* { return new CWnd; };
    // Both entries share a name but differ in their factory, so the second registration must be
    // refused.
    EXPECT_FALSE(RegisterControlClass(ours));
}

TEST_F(CustomControlsTest, TemplateControlsGetTheirObjectsAndFreeThemCodeMadeOnesStay)
{
    CRecorderDialog dialog(9302);
    ASSERT_TRUE(dialog.Create(9302));
    auto* edit = dynamic_cast<CEditCtrl*>(dialog.GetDlgItem(1001));
    auto* button = dynamic_cast<CBmpBtn*>(dialog.GetDlgItem(1002));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(dynamic_cast<CSliderCtrlBar*>(dialog.GetDlgItem(1003)), nullptr);
    EXPECT_NE(dynamic_cast<CShadowEyeCtrl*>(dialog.GetDlgItem(1004)), nullptr);
    EXPECT_NE(dynamic_cast<CSliderCtrlEdit*>(dialog.GetDlgItem(1005)), nullptr);
    EXPECT_TRUE(edit->IsAutoDelete()) << "the class made it: it frees itself with its window";

    // A control built in code belongs to its creator, so it must not delete itself when its window
    // goes.
    auto own = std::make_unique<CEditCtrl>();
    ASSERT_TRUE(own->Create(0x0500, CRect(7, 100, 67, 114), &dialog, 1010));
    EXPECT_FALSE(own->IsAutoDelete());
    EXPECT_TRUE(own->GetStyle() & WS_TABSTOP);
    // Both behave the same.
    for (CEditCtrl* c : {edit, own.get()}) {
        // The range comes first because a new range alone leaves the value as it is; 20 set into
        // 0..10 then becomes 10.
        c->SetRange(0, 10);
        c->SetValue(20);
        EXPECT_EQ(c->GetValue(), 10);
        EXPECT_EQ(c->m_edit.GetWindowText(), "10");
        EXPECT_TRUE(c->m_button1.GetSafeHwnd());
    }
    // The handle is saved now because the template's object frees itself with its window, so the
    // pointer must not be used afterwards.
    const HWND editHandle = edit->m_hWnd;
    dialog.DestroyWindow();
    EXPECT_EQ(CWnd::FromHandle(editHandle), nullptr);
    // The code-made object is still its owner's, without a window.
    EXPECT_EQ(own->m_hWnd, nullptr);
    EXPECT_EQ(own->GetValue(), 10);
}

TEST_F(CustomControlsTest, ATemplateBitmapButtonWithAPlainPushStyleDrawsItself)
{
    CRecorderDialog dialog(9302);
    ASSERT_TRUE(dialog.Create(9302));
    CWnd* button = dialog.GetDlgItem(1002);
    // The template asks for BS_PUSHBUTTON, so the owner-draw type seen here was set while the
    // control was created.
    EXPECT_EQ(button->GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(button->GetClassName(), "BmpBtnClass");
    dialog.DestroyWindow();
}

TEST_F(CustomControlsTest, NotificationsGoToTheOwnerWhenOneIsSet)
{
    CRecorderDialog dialog(9302);
    ASSERT_TRUE(dialog.Create(9302));
    CRecorderWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    auto* edit = dynamic_cast<CEditCtrl*>(dialog.GetDlgItem(1001));
    auto* slider = dynamic_cast<CSliderCtrlBar*>(dialog.GetDlgItem(1003));
    edit->SetOwner(&owner);
    slider->SetOwner(&owner);
    TypeChars(&edit->m_edit, "/");
    Click(slider, 60, 10);
    // The slash resets the field and sends a single end of change; the click on the slider follows
    // with a drag and a release. The whole list is compared, so an extra or reordered event fails.
    EXPECT_EQ(owner.events, (std::vector<ControlEvent>{{WM_COMMAND, 1001, CCN_ENDCHANGE}, {WM_NOTIFY, 1003, SLN_DRAG}, {WM_NOTIFY, 1003, SLN_RELEASE}}));
    // The dialog is still the parent, but must hear nothing from either control once they have
    // another owner.
    for (const ControlEvent& e : dialog.events) EXPECT_NE(e.id, 1001) << e;
    for (const ControlEvent& e : dialog.events) EXPECT_NE(e.id, 1003) << e;
    dialog.DestroyWindow();
    owner.DestroyWindow();
}
