// The Simulate Control Maker: the type pages, the maker's page and the tool on the canvas.

#include "ToolTestSupport.h"

#include "geometry/ValueControl.h"
#include "model/Comandmanger.h"
#include "panels/AddFramesDlg.h"
#include "panels/EditCtrl.h"
#include "platform/Archive.h"
#include "platform/DateTimeCtrl.h"
#include "platform/Font.h"
#include "platform/MemFile.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "tools/SimCtrlMakerPage.h"
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlPage.h"
#include "tools/SimCtrlRegistry.h"
#include "tools/SimCtrlTool.h"
#include "tools/SimCtrlTypes.h"
#include "tools/ToolWindows.h"

#include <map>
#include <set>

namespace {

// Serialises the control into memory so that two states of it can be compared byte by byte. The
// inner block ends the archive's life before the file's buffer is detached, so nothing is still
// waiting to be written when the bytes are taken.
std::vector<BYTE> ControlBytes(CSimCtrl& control)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        control.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// The first and last byte where two records of the same control differ; {-1, -1} when equal.
std::pair<long, long> ChangedBytes(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    // Offset 0 is a valid place for a change, so -1 stands for "no difference". When one record is
    // longer, its surplus bytes count as changed, and the last offset then reaches the end of the
    // longer record.
    long first = -1, last = -1;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    return {first, last};
}

// Counts what a type page tells its parent.
class NotifyCounter : public CWnd {
public:
    // Reports each notification as handled with result 0, but counts only the page-changed code,
    // so a page that sends other codes does not disturb the count.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == kSimCtrlPageChanged) ++changes;
        *result = 0;
        return TRUE;
    }
    int changes = 0;
};

// Lives outside the fixture because the capture hook is a free function that receives just the
// object. SetUp clears it, and the typing test clears it again right before it installs the hook.
int g_captures = 0;
void CountCapture(CSimCtrlObject&)
{
    ++g_captures;
}

// Gives the same second on every call, so a control that reads the clock has the same time in each
// run. SetUp installs it and TearDown removes it.
std::int32_t FixedClock()
{
    return 1234567890;
}

// Gives null when the id is absent or belongs to another kind of window. Callers that use the
// result directly therefore count on the page having an edit control under that id.
CEditCtrl* Field(CWnd& page, UINT id)
{
    return dynamic_cast<CEditCtrl*>(page.GetDlgItem(static_cast<int>(id)));
}

// The picker writes 64-bit seconds through the pointer here, not the SYSTEMTIME structure that
// Win32 uses with this message. If the picker writes nothing, the result is 0.
std::int64_t PickerTime(CWnd& picker)
{
    std::int64_t seconds = 0;
    picker.SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&seconds));
    return seconds;
}

// Setting passes the seconds by value in the LPARAM, while reading passes a pointer. The calendar
// test sends a value above 0x7FFFFFFF, so it needs an LPARAM wider than 32 bits.
void SetPickerTime(CWnd& picker, std::int64_t seconds)
{
    picker.SendMessage(DTM_SETSYSTEMTIME, 0, static_cast<LPARAM>(seconds));
}

// What a user does to one control of a page: a click, a list selection, a number then Enter.
void Drive(CWnd& page, int id)
{
    CWnd* control = page.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    // The kind of control is found by elimination: number field, then a list that reports entries,
    // then the date picker, and whatever is left is treated as a check button. Each branch sets a
    // new state and then sends the parent message itself, as the page acts on the message and not
    // on the state.
    if (auto* field = dynamic_cast<CEditCtrl*>(control)) {
        // A 7 becomes 8 and everything else becomes 7, so the value changes whatever the field
        // held before.
        field->SetValue(field->GetValue() == 7 ? 8 : 7);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), reinterpret_cast<LPARAM>(control->m_hWnd));
    } else if (control->SendMessage(CB_GETCOUNT) > 0) {
        const LRESULT now = control->SendMessage(CB_GETCURSEL);
        // Entry 1 moves to entry 2 and everything else moves to entry 1, so a list whose current
        // entry is 1 must have at least three entries for the selection to change.
        control->SendMessage(CB_SETCURSEL, now == 1 ? 2 : 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control->m_hWnd));
    } else if (control->GetClassName() == DATETIMEPICK_CLASS) {
        // Three whole days forward, so that the date itself moves and not just the time of day.
        SetPickerTime(*control, PickerTime(*control) + 86400 * 3);
        NMHDR header{control->m_hWnd, static_cast<UINT_PTR>(id), DTN_DATETIMECHANGE};
        page.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    } else {
        page.CheckDlgButton(id, page.IsDlgButtonChecked(id) ? BST_UNCHECKED : BST_CHECKED);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control->m_hWnd));
    }
}

// Fixture for the maker tests. It owns an options panel for the tool's page, a second window that
// counts what type pages report, and the tool under test. The clock, the capture hook, the panel
// pointer and the undo list are global, so SetUp and TearDown have to leave them clean for the
// next test.
class MakerTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        SetSimCtrlClock(&FixedClock);
        GetComandManager().Clear();
        ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 800, nullptr, 0));
        ASSERT_TRUE(m_parent.CreateEx(0, "AfxWnd", "parent", WS_POPUP, 0, 0, 600, 600, nullptr, 0));
        // The panel window must exist and be registered before a test activates the tool, because
        // ActivateTool expects a page right after activation.
        SetToolOptionsPanel(&m_panel);
        g_captures = 0;
    }
    void TearDown() override
    {
        // Taken down in reverse: the tool goes while the panel is still registered and its window
        // still exists, then the pointer is cleared, then the windows are destroyed. The clock is
        // put back before the base class cleans up.
        SetSimCtrlCaptureHook(nullptr);
        m_tool.reset();
        SetToolOptionsPanel(nullptr);
        m_parent.DestroyWindow();
        m_panel.DestroyWindow();
        GetComandManager().Clear();
        SetSimCtrlClock(nullptr);
        ToolTest::TearDown();
    }
    // A captured object of the type, on every frame, selected alone.
    static CSimCtrlObject* AddControl(int type, RECT rect, const std::function<void(CSimCtrl&)>& set = {})
    {
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(type));
        control->rect = rect;
        // Runs before the capture, so whatever the caller changes here is already part of the
        // first image.
        if (set) set(*control);
        auto owned = std::make_unique<CSimCtrlObject>();
        // The raw pointer is taken before ownership moves to the scene. It stays usable only as
        // long as the scene keeps this object, so tests fetch objects again after an Undo or Redo.
        CSimCtrlObject* object = owned.get();
        object->SetControl(std::move(control));
        RecaptureSimCtrl(*object, true);
        object->SetFrameRange(0, 3);
        GetScene().AddObject(std::move(owned));
        // With several controls added in a row, clearing the selection first leaves the last one
        // as the single selected object.
        GetScene().SelectNone();
        object->SetSelected(1);
        object->SetFrame(0, 1);
        return object;
    }
    CSimCtrlMakerPage& ActivateTool()
    {
        // A second call in the same test replaces the earlier tool before the new one is
        // activated, so a page reference from the first call must not be used afterwards.
        m_tool = std::make_unique<CSimCtrlTool>();
        m_tool->Activate();
        auto* page = m_tool->GetPage();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Returns a copy, so a picture taken before an edit can still be compared after the object has
    // been captured again. An object without an image gives an empty vector.
    static std::vector<DWORD> Pixels(const CSimCtrlObject& o)
    {
        const CArgbImage* image = o.GetImage();
        if (!image || !image->pixels) return {};
        return std::vector<DWORD>(image->pixels, image->pixels + image->PixelCount());
    }
    // Keeps the scene's order, with later objects lying higher, so back() is the topmost control.
    // Objects of other classes are skipped.
    static std::vector<CSimCtrlObject*> Objects()
    {
        std::vector<CSimCtrlObject*> all;
        for (int i = 0; i < GetScene().GetObjectCount(); ++i)
            if (auto* o = dynamic_cast<CSimCtrlObject*>(GetScene().GetObjectAt(i))) all.push_back(o);
        return all;
    }
    // The count dialog 1396 answered with a count.
    static void AnswerCount(int count)
    {
        // Queues the answer, so it has to be called before the command that opens the dialog. The
        // count is captured by value because the action runs after this function has returned.
        ModalAnswer answer;
        answer.result = IDOK;
        answer.act = [count](CWnd* dialog) {
            if (auto* field = Field(*dialog, CAddFramesDlg::IDC_COUNT)) field->SetValue(count);
        };
        CModalScript::Push(ModalKind::Dialog, answer);
    }

    CWnd m_panel;
    NotifyCounter m_parent;
    std::unique_ptr<CSimCtrlTool> m_tool;
};

}  // namespace

TEST_F(MakerTest, EachTypePageEditsExactlyItsFieldsAndTellsItsParentOnce)
{
    // Check box and radio button share template 1378, and the two scroll bars share 1386. For
    // those pairs the template id alone does not tell the type, which is why the type id is
    // checked as well.
    const std::map<int, int> templates = {
        {kSimButton, 1374},   {kSimDialog, 1375}, {kSimProgress, 1376}, {kSimCheckBox, 1378},
        {kSimRadioBox, 1378}, {kSimStatic, 1379}, {kSimEdit, 1380},       {kSimListBox, 1381},    {kSimComboBox, 1382},
        {kSimGroupBox, 1383}, {kSimHorzScroll, 1386}, {kSimVertScroll, 1386}, {kSimSlider, 1387}, {kSimTab, 1388},
        {kSimDateTime, 1389}, {kSimMonthCal, 1390}, {kSimSpin, 1446}};
    // A newly registered type fails here until it is added to the table, so no type page escapes
    // the loop below.
    ASSERT_EQ(templates.size(), CSimCtrlRegistry::Instance().Entries().size());
    for (const auto& [type, templateId] : templates) {
        SCOPED_TRACE(type);
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(type));
        std::unique_ptr<CSimCtrlPage> page(control->CreatePropertyPage(&m_parent));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(static_cast<int>(page->GetTemplateId()), templateId);
        EXPECT_EQ(page->GetSimCtrl(), control.get());
        EXPECT_EQ(page->GetTypeId(), type);
        const CSimCtrlPage::Layout* layout = CSimCtrlPage::LayoutOf(type);
        ASSERT_NE(layout, nullptr);
        // Offsets already changed by an earlier control of the same page. A second control that
        // starts its change at the same offset makes the insert fail, which exposes two controls
        // bound to one field.
        std::set<long> places;
        for (int id : layout->bound) {
            SCOPED_TRACE(id);
            m_parent.changes = 0;
            const std::vector<BYTE> before = ControlBytes(*control);
            Drive(*page, id);
            // One 32-bit field changed, and each control has its own.
            const auto [first, last] = ChangedBytes(before, ControlBytes(*control));
            // An offset of -1 would mean that driving the control stored nothing. The span check
            // keeps the change within four bytes: moving 1234567890 on by three days turns
            // 0x499602D2 into 0x4999F752, three differing bytes, so last - first is 2.
            ASSERT_GE(first, 0);
            EXPECT_LT(last - first, 4);
            EXPECT_TRUE(places.insert(first).second);
            EXPECT_EQ(m_parent.changes, 1);
        }
        page->DestroyWindow();
    }
}

TEST_F(MakerTest, TypePagesShowRefreshKeepAndLimitTheirFields)
{
    // Declared before the page so that it outlives it, since the page works on this very control
    // and not on a copy.
    CSimButton button;
    std::unique_ptr<CSimCtrlPage> page(button.CreatePropertyPage(&m_parent));
    ASSERT_NE(page, nullptr);
    // A refresh request shows fields changed behind the page's back.
    button.flat = 1;
    // This notification travels the other way from the page-changed one: it is sent to the page,
    // and asks it to read the control again.
    NMHDR refresh{m_parent.m_hWnd, 0, kSimCtrlPageRefresh};
    page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&refresh));
    EXPECT_EQ(page->IsDlgButtonChecked(858), BST_CHECKED);
    // Enter stores without telling; Escape shows the stored fields again.
    page->CheckDlgButton(856, BST_CHECKED);
    // Called directly, as the Enter key would do it. The box was checked without a message, so
    // this call is what moves the state into the control.
    page->OnOK();
    EXPECT_EQ(button.pushed, 1);
    EXPECT_EQ(m_parent.changes, 0);
    page->CheckDlgButton(856, BST_UNCHECKED);
    page->OnCancel();
    EXPECT_EQ(page->IsDlgButtonChecked(856), BST_CHECKED);
    // Bound to null, the page exchanges nothing.
    page->SetSimCtrl(nullptr);
    // Two halves are checked with one box: OnOK must not write the check into the button, and
    // OnCancel must not reload the box and clear it.
    page->CheckDlgButton(860, BST_CHECKED);
    page->OnOK();
    page->OnCancel();
    EXPECT_EQ(button.defaultButton, 0);
    EXPECT_EQ(page->IsDlgButtonChecked(860), BST_CHECKED);
    page->DestroyWindow();

    // Numbers typed beyond a field's range reach the control limited.
    struct Case {
        int type;
        UINT id;
        double typed;
        std::function<int(CSimCtrl&)> field;
        int want;
    };
    // Each row types a number outside the field's range and expects the nearest limit, for example
    // 500 becomes 100 and a slider range of 0 becomes 1. The casts hold because the registry
    // creates the control from the type in the same row.
    const std::vector<Case> cases = {
        {kSimProgress, 792, 500, [](CSimCtrl& c) { return static_cast<CSimProgress&>(c).position; }, 100},
        {kSimHorzScroll, 904, 20000, [](CSimCtrl& c) { return static_cast<CSimHorzScroll&>(c).maximum; }, 10000},
        {kSimVertScroll, 792, -5, [](CSimCtrl& c) { return static_cast<CSimVertScroll&>(c).position; }, 0},
        {kSimSlider, 907, 0, [](CSimCtrl& c) { return static_cast<CSimSlider&>(c).range; }, 1},
        {kSimSlider, 912, 5000, [](CSimCtrl& c) { return static_cast<CSimSlider&>(c).selectionEnd; }, 1000},
        {kSimTab, 915, 200, [](CSimCtrl& c) { return static_cast<CSimTab&>(c).selectedTab; }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(c.type));
        std::unique_ptr<CSimCtrlPage> typed(control->CreatePropertyPage(&m_parent));
        Field(*typed, c.id)->SetValue(c.typed);
        // The LPARAM is 0, so the page has to find the field by the id in the command.
        typed->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, CCN_ENDCHANGE), 0);
        EXPECT_EQ(c.field(*control), c.want);
        typed->DestroyWindow();
    }
}

TEST_F(MakerTest, TheDateTimePageSwitchesItsPickerAndKeepsTimesTheRecordHolds)
{
    CSimDateTime control;
    std::unique_ptr<CSimCtrlPage> page(control.CreatePropertyPage(&m_parent));
    ASSERT_NE(page, nullptr);
    CWnd* picker = page->GetDlgItem(919);
    CWnd* format = page->GetDlgItem(922);
    // DTS_TIMEFORMAT consists of more than one bit, so the test compares with the whole mask.
    // After the switch back, the stricter check asks that none of its bits remain.
    EXPECT_NE(picker->GetStyle() & DTS_TIMEFORMAT, DTS_TIMEFORMAT);
    // Selecting an entry by message does not raise CBN_SELCHANGE, so the command that makes the
    // page store the format and restyle the picker is sent by hand.
    format->SendMessage(CB_SETCURSEL, 2);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(922, CBN_SELCHANGE), 0);
    EXPECT_EQ(control.format, 2);
    EXPECT_EQ(picker->GetStyle() & DTS_TIMEFORMAT, DTS_TIMEFORMAT);
    format->SendMessage(CB_SETCURSEL, 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(922, CBN_SELCHANGE), 0);
    EXPECT_EQ(picker->GetStyle() & DTS_TIMEFORMAT, 0u);

    m_parent.changes = 0;
    SetPickerTime(*picker, 1500000000);
    NMHDR header{picker->m_hWnd, 919, DTN_DATETIMECHANGE};
    page->SendMessage(WM_NOTIFY, 919, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(control.time, 1500000000);
    EXPECT_EQ(m_parent.changes, 1);
    // 2040-01-01 is beyond what 32-bit seconds hold: the picker stays within them.
    SetPickerTime(*picker, 2208988800LL);
    // 2208988800 is greater than 2147483647, the largest signed 32-bit value. The check fixes just
    // this upper bound and leaves open which time the picker shows instead.
    EXPECT_LE(PickerTime(*picker), 0x7FFFFFFFLL);
    page->DestroyWindow();

    // The calendar's page edits "today"; the spin's page is empty.
    CSimMonthCal calendar;
    std::unique_ptr<CSimCtrlPage> today(calendar.CreatePropertyPage(&m_parent));
    SetPickerTime(*today->GetDlgItem(919), 1000000000);
    // The picker was set without a notification, so OnOK is what carries the time into the
    // calendar.
    today->OnOK();
    EXPECT_EQ(calendar.today, 1000000000);
    today->DestroyWindow();
    CSimSpin spin;
    std::unique_ptr<CSimCtrlPage> empty(spin.CreatePropertyPage(&m_parent));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWindow(GW_CHILD), nullptr);
    empty->DestroyWindow();
}

TEST_F(MakerTest, ThePageOpensInSelectModeAndTypeButtonsMakePrototypes)
{
    // The scene holds no control yet, so select mode has nothing to take a prototype from and both
    // the prototype and the type page are null.
    CSimCtrlMakerPage& page = ActivateTool();
    EXPECT_EQ(page.IsSelectMode(), 1);
    EXPECT_EQ(page.GetPrototype(), nullptr);
    EXPECT_EQ(page.GetTypePage(), nullptr);
    // Font edits the prototype: offered exactly while there is one.
    CWnd* font = page.GetDlgItem(static_cast<int>(CSimCtrlMakerPage::kFontId));
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsWindowEnabled());
    CWnd* animation = page.GetDlgItem(static_cast<int>(CSimCtrlMakerPage::kAnimationId));
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->IsWindowEnabled());
    // One press leaves select mode, creates the prototype with its default values and opens the
    // matching type page. The checks that follow cover these three results.
    page.PressButton(kSimProgress);
    EXPECT_TRUE(font->IsWindowEnabled());
    // Animation turns the selected control object into frames: there is none yet.
    EXPECT_FALSE(animation->IsWindowEnabled());
    EXPECT_EQ(page.IsSelectMode(), 0);
    ASSERT_NE(page.GetPrototype(), nullptr);
    EXPECT_EQ(page.GetPrototype()->GetTypeId(), kSimProgress);
    EXPECT_EQ(static_cast<CSimProgress*>(page.GetPrototype())->position, 50);
    ASSERT_NE(page.GetTypePage(), nullptr);
    EXPECT_EQ(page.GetTypePage()->GetTypeId(), kSimProgress);

    // Tooltips: the select text, a type's registry name, nothing for other ids.
    EXPECT_EQ(page.OnToolTipText(174), "Click to Select,drag handles to move and scale simulate control object");
    EXPECT_EQ(page.OnToolTipText(kSimHorzScroll), "Horiziontal Scroll");
    EXPECT_EQ(page.OnToolTipText(999), "");

    // The type bar wraps into two rows of nine in the top 52 pixels, all eighteen within the
    // page: 26-pixel buttons on a page as wide as the bar, narrower ones on a narrower page.
    struct Fit {
        // Nine buttons of 26 take 234 pixels and fit into 300. On a page of 219 the width is 219 /
        // 9 rounded down, 24, and nine of them take 216.
        int pageWidth;
        int buttonWidth;
    } fits[] = {{300, 26}, {219, 24}};
    m_panel.ShowWindow(SW_SHOW);
    for (const Fit& f : fits) {
        page.MoveWindow(0, 0, f.pageWidth, 600, TRUE);
        CToolBar& bar = page.GetToolBar();
        ASSERT_EQ(bar.GetCount(), 18);
        for (int i = 0; i < 18; ++i) {
            CRect r;
            bar.GetItemRect(i, &r);
            // Index 10 on the narrow page is column 1 of row 1, giving the rectangle 24, 26, 48,
            // 52. The height stays 26 on both pages; only the width shrinks.
            EXPECT_EQ(r, CRect((i % 9) * f.buttonWidth, (i / 9) * 26, (i % 9 + 1) * f.buttonWidth, (i / 9 + 1) * 26))
                << f.pageWidth << " " << i;
            EXPECT_LE(r.right, f.pageWidth);
        }
    }
    // A click on the last row's Slider reaches the page.
    page.GetToolBar().ClickButton(page.GetToolBar().CommandToIndex(kSimSlider));
    // Delivers what the click may have left in the message queue, so the page has handled it
    // before the prototype is checked.
    PumpWaitingMessages();
    ASSERT_NE(page.GetPrototype(), nullptr);
    EXPECT_EQ(page.GetPrototype()->GetTypeId(), kSimSlider);
}

TEST_F(MakerTest, ASelectedButtonIsTheTemplateOfItsOwnTypeOnly)
{
    // Added and selected before the tool is activated, so that activation finds it and fills the
    // page from it.
    AddControl(kSimButton, RECT{10, 10, 110, 40}, [](CSimCtrl& c) {
        c.caption = "Go";
        c.face = "DejaVu Serif";
        static_cast<CSimButton&>(c).flat = 1;
    });
    CSimCtrlMakerPage& page = ActivateTool();
    ASSERT_NE(page.GetPrototype(), nullptr);
    EXPECT_EQ(page.GetDlgItemText(CSimCtrlMakerPage::kTextId), "Go");
    page.PressButton(kSimButton);
    EXPECT_EQ(page.GetPrototype()->caption, "Go");
    EXPECT_EQ(page.GetPrototype()->face, "DejaVu Serif");
    EXPECT_EQ(static_cast<CSimButton*>(page.GetPrototype())->flat, 1);
    // Another type starts from its own defaults: neither the caption nor the face of the selected
    // button carries over.
    page.PressButton(kSimEdit);
    EXPECT_EQ(page.GetPrototype()->caption, "Edit");
    EXPECT_EQ(page.GetPrototype()->face, "Verdana");
}

TEST_F(MakerTest, TypingRebuildsTheObjectOnEveryKeyAndKeepsTheFocusInTheTextBox)
{
    // Runs once with the control drawn as focused, the case in which a rebuild could draw the
    // keyboard focus away from the text box.
    for (int focused : {0, 1}) {
        SCOPED_TRACE(focused);
        GetScene().DeleteAllObjects();
        CSimCtrlObject* object = AddControl(kSimButton, RECT{10, 10, 110, 40}, [&](CSimCtrl& c) { c.focused = focused; });
        CSimCtrlMakerPage& page = ActivateTool();
        CWnd* text = page.GetDlgItem(CSimCtrlMakerPage::kTextId);
        // Emptied before the hook is installed, so a rebuild caused by the clearing is not among
        // the five that are counted.
        text->SetWindowText("");
        text->SetFocus();
        g_captures = 0;
        SetSimCtrlCaptureHook(&CountCapture);
        std::string typed;
        for (char key : std::string("Hello")) {
            typed += key;
            text->SetWindowText(typed);
            EXPECT_EQ(::GetFocus(), text->m_hWnd);
        }
        SetSimCtrlCaptureHook(nullptr);
        // Five letters, five changes of the text, five captures: a second rebuild for one key
        // would show up here as well as a missing one.
        EXPECT_EQ(g_captures, 5);
        // The rebuild leaves the caret where the typing goes on.
        text->SendMessage(EM_SETSEL, 5, 5);
        page.Apply();
        // EM_GETSEL returns the start of the selection in the low word and its end in the high
        // word, so 5 is the place behind the last letter of "Hello".
        const DWORD selection = static_cast<DWORD>(text->SendMessage(EM_GETSEL));
        EXPECT_EQ(HIWORD(selection), 5);
        EXPECT_EQ(object->GetControl()->caption, "Hello");
    }
}

TEST_F(MakerTest, CreateModeTurnsTheSelectedObjectIntoThePrototypesType)
{
    CSimCtrlObject* object = AddControl(kSimButton, RECT{10, 10, 110, 40});
    CSimCtrlMakerPage& page = ActivateTool();
    page.PressButton(kSimProgress);
    // Pressing the type button made the prototype; this option change is the edit that applies it
    // to the selected object. The object itself stays the same and gets a new control.
    page.CheckDlgButton(CSimCtrlMakerPage::kDisabledId, BST_CHECKED);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSimCtrlMakerPage::kDisabledId, BN_CLICKED), 0);
    ASSERT_NE(object->GetControl(), nullptr);
    EXPECT_EQ(object->GetControl()->GetTypeId(), kSimProgress);
    EXPECT_EQ(object->GetControl()->disabled, 1);
    EXPECT_EQ(page.IsSelectMode(), 0);
}

TEST_F(MakerTest, WidthAndFontEditsRecaptureTheObject)
{
    CSimCtrlObject* object = AddControl(kSimButton, RECT{10, 10, 60, 40});
    CSimCtrlMakerPage& page = ActivateTool();
    const std::vector<DWORD> before = Pixels(*object);
    // The left edge stays where it is and the right edge follows: 10 + 120 = 130. The image is
    // made anew at that width, not stretched from the old one alone, so its pixels are compared
    // too.
    Field(page, CSimCtrlMakerPage::kWidthId)->SetValue(120);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSimCtrlMakerPage::kWidthId, CCN_ENDCHANGE), 0);
    EXPECT_EQ(object->GetControl()->rect.left, 10);
    EXPECT_EQ(object->GetControl()->rect.right, 130);
    ASSERT_NE(object->GetImage(), nullptr);
    EXPECT_EQ(object->GetImage()->Width(), 120);
    EXPECT_NE(Pixels(*object), before);

    // A drop-down combo keeps the height its real control took.
    GetScene().DeleteAllObjects();
    CSimCtrlObject* combo = AddControl(kSimComboBox, RECT{10, 10, 110, 110}, [](CSimCtrl& c) {
        static_cast<CSimComboBox&>(c).kind = 1;
    });
    // Measured after the capture, which has written the real control's size back into the
    // rectangle. The requested height was 100, and the check below makes sure that it really
    // changed.
    const LONG fieldHeight = combo->GetControl()->rect.bottom - combo->GetControl()->rect.top;
    ASSERT_LT(fieldHeight, 100);
    // The page still reflects the deleted button, so select mode is entered again to take up the
    // combo box that is selected now.
    page.OnSelectMode();
    Field(page, CSimCtrlMakerPage::kWidthId)->SetValue(120);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSimCtrlMakerPage::kWidthId, CCN_ENDCHANGE), 0);
    EXPECT_EQ(combo->GetControl()->rect.right - combo->GetControl()->rect.left, 120);
    EXPECT_EQ(combo->GetControl()->rect.bottom - combo->GetControl()->rect.top, fieldHeight);

    // Only the dialog's bold (700) is bold, made at 900.
    const struct {
        int weight, bold;
    } fonts[] = {{700, 1}, {900, 0}, {400, 0}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.weight);
        ModalAnswer answer;
        answer.result = IDOK;
        answer.text = "DejaVu Sans";
        answer.number = 15;
        answer.weight = f.weight;
        // The answer has to be waiting before the Font command, since the dialog is opened and
        // answered within that call.
        CModalScript::Push(ModalKind::FontDialog, answer);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSimCtrlMakerPage::kFontId, BN_CLICKED), 0);
        EXPECT_EQ(combo->GetControl()->bold, f.bold);
        EXPECT_EQ(combo->GetControl()->face, "DejaVu Sans");
        // A size of 15 is stored as -15; in a LOGFONT a negative height means the character height
        // without internal leading.
        EXPECT_EQ(combo->GetControl()->height, -15);
        LOGFONT lf{};
        page.CreateControlFont()->GetLogFont(&lf);
        // A dialog weight of 700 sets bold and yields a font of 900, while a dialog weight of 900
        // does not count as bold and yields 400.
        EXPECT_EQ(lf.lfWeight, f.bold ? 900 : 400);
    }
}

TEST_F(MakerTest, AnimationMakesOneCopyAFrameWithTheTypesSteps)
{
    struct Case {
        int type;
        int count;
        std::function<int(CSimCtrl&)> state;
        std::vector<int> want;  // the object, then its copies
    };
    // For check box and progress bar the count includes the object itself: 5 gives the object and
    // four copies, in steps of 100 / 4 = 25 from 0 to 100. The button ends with two objects,
    // released and pushed, from a count of 1.
    const std::vector<Case> cases = {
        {kSimButton, 1, [](CSimCtrl& c) { return static_cast<CSimButton&>(c).pushed; }, {0, 1}},
        {kSimCheckBox, 4, [](CSimCtrl& c) { return static_cast<CSimCheckBox&>(c).checked; }, {0, 1, 0, 1}},
        {kSimProgress, 5, [](CSimCtrl& c) { return static_cast<CSimProgress&>(c).position; }, {0, 25, 50, 75, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        // Starts with two frames, fewer than the check box and progress rows need, so the command
        // has to lengthen the list.
        GetScene().GetFrameList()->SetFrameCount(2, 0, 0);
        AddControl(c.type, RECT{10, 10, 110, 40});
        CSimCtrlMakerPage& page = ActivateTool();
        EXPECT_TRUE(page.GetDlgItem(static_cast<int>(CSimCtrlMakerPage::kAnimationId))->IsWindowEnabled());
        AnswerCount(c.count);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSimCtrlMakerPage::kAnimationId, BN_CLICKED), 0);
        const std::vector<CSimCtrlObject*> all = Objects();
        ASSERT_EQ(all.size(), c.want.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(c.state(*all[i]->GetControl()), c.want[i]) << i;
            if (i == 0) continue;
            // Copy i starts at frame i and ends at i + 1, with the end frame not included, so it
            // shows for a single frame. The original at index 0 is left out of this check.
            EXPECT_EQ(all[i]->GetStartFrame(), static_cast<int>(i));
            EXPECT_EQ(all[i]->GetEndFrame(), static_cast<int>(i) + 1);
        }
        // The frames the copies need were added.
        EXPECT_GE(GetScene().GetFrameList()->GetCount(), static_cast<int>(c.want.size()));
        // Each Undo takes one copy back.
        for (std::size_t left = all.size(); left > 1; --left) {
            ASSERT_TRUE(GetComandManager().Undo());
            EXPECT_EQ(Objects().size(), left - 1);
        }
    }
}

TEST_F(MakerTest, AnimationWithoutAPrototypeLeavesTheObjectAlone)
{
    CSimCtrlObject* object = AddControl(kSimCheckBox, RECT{10, 10, 110, 40});
    CSimCtrlMakerPage& page = ActivateTool();
    ASSERT_NE(page.GetPrototype(), nullptr);
    // The object stops existing at the current frame; select mode then keeps no prototype.
    object->SetFrameRange(1, 3);
    page.OnSelectMode();
    ASSERT_EQ(page.GetPrototype(), nullptr);
    EXPECT_FALSE(page.GetDlgItem(static_cast<int>(CSimCtrlMakerPage::kAnimationId))->IsWindowEnabled());
    // An answer is queued even though no dialog is expected. Should one open, it would be answered
    // and recorded, and the test would fail on the checks below instead of waiting for input.
    AnswerCount(4);
    // Sent straight to the page, past the disabled button, so the command handler itself has to
    // cope with the missing prototype.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSimCtrlMakerPage::kAnimationId, BN_CLICKED), 0);
    ASSERT_NE(object->GetControl(), nullptr);
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_TRUE(CModalScript::Records(ModalKind::Dialog).empty());
}

TEST_F(MakerTest, ActivationAndPressesWorkAtOneHundredPercent)
{
    // Any zoom other than 1 would do. Activation has to bring it back to 1 and also place the
    // view's origin at the middle of the canvas.
    GetViewTransform().SetZoom(2.0f);
    ActivateTool();
    EXPECT_EQ(GetViewTransform().GetZoom(), 1.0f);
    int width = 0, height = 0;
    GetScene().GetCanvasSize(width, height);
    EXPECT_EQ(GetViewTransform().GetOrigin().x, width * 0.5f);
    EXPECT_EQ(GetViewTransform().GetOrigin().y, height * 0.5f);
    // A press at another zoom resets it first, even one that hits nothing.
    GetViewTransform().SetZoom(3.0f);
    CPoint miss(5, 5);
    m_tool->OnLButtonDown(0, &miss);
    EXPECT_EQ(GetViewTransform().GetZoom(), 1.0f);
    EXPECT_TRUE(Objects().empty());
    EXPECT_FALSE(GetComandManager().CanUndo());
}

TEST_F(MakerTest, ADragInCreateModeMakesOneSelectedObjectAndOneUndoStep)
{
    CSimCtrlMakerPage& page = ActivateTool();
    // Create mode without a prototype does nothing: select mode emptied it, so press a type.
    page.PressButton(kSimButton);
    // The moves and the release are posted before the press, because OnLButtonDown runs the whole
    // drag in its own message loop and returns when the drag is over.
    Post(WM_MOUSEMOVE, 60, 50, MK_LBUTTON);
    Post(WM_MOUSEMOVE, 130, 70, MK_LBUTTON);
    Post(WM_LBUTTONUP, 130, 70);
    CPoint press(30, 40);
    m_tool->OnLButtonDown(0, &press);
    const std::vector<CSimCtrlObject*> all = Objects();
    ASSERT_EQ(all.size(), 1u);
    CSimCtrlObject* object = all[0];
    EXPECT_TRUE(object->IsSelected());
    const CArgbImage* image = object->GetImage();
    ASSERT_NE(image, nullptr);
    // The press at (30, 40) and the release at (130, 70) span 100 by 30 pixels.
    EXPECT_EQ(image->Width(), 100);
    EXPECT_EQ(image->Height(), 30);
    EXPECT_EQ(object->TransformField().anchor.x, (image->rect.left + image->rect.right) / 2);
    EXPECT_EQ(object->TransformField().anchor.y, (image->rect.top + image->rect.bottom) / 2);
    // After the drag the page is back in select mode, and its prototype comes from the new object,
    // hence the same type.
    EXPECT_EQ(page.IsSelectMode(), 1);
    ASSERT_NE(page.GetPrototype(), nullptr);
    EXPECT_EQ(page.GetPrototype()->GetTypeId(), kSimButton);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 1);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_TRUE(Objects().empty());
}

TEST_F(MakerTest, HandleDragsResizeRecaptureAndUndoAsOneStep)
{
    // Both controls cover the same rectangle, so the press could hit either. The one added later
    // lies higher and is the selected one, and the lower one must stay untouched.
    CSimCtrlObject* lower = AddControl(kSimButton, RECT{40, 40, 140, 80});
    CSimCtrlObject* upper = AddControl(kSimEdit, RECT{40, 40, 140, 80});
    ActivateTool();
    const std::vector<DWORD> before = Pixels(*upper);
    // The top-left handle of the higher object, dragged by (-10, -10).
    const RECT handles = upper->GetHandleRect();
    // Positions are taken from the handle rectangle and not from the control's own, so the press
    // lands on the corner handle even if the two differ. The distance dragged is what counts: 10
    // left and 10 up.
    Post(WM_MOUSEMOVE, handles.left - 10, handles.top - 10, MK_LBUTTON);
    Post(WM_LBUTTONUP, handles.left - 10, handles.top - 10);
    CPoint press(handles.left, handles.top);
    m_tool->OnLButtonDown(0, &press);
    EXPECT_EQ(CRect(lower->GetControl()->rect), CRect(40, 40, 140, 80));
    // The left and top edges go from 40 to 30 while right and bottom stay, so the width grows from
    // 100 to 110.
    EXPECT_EQ(CRect(upper->GetControl()->rect), CRect(30, 30, 140, 80));
    EXPECT_EQ(upper->GetImage()->Width(), 110);
    const std::vector<DWORD> after = Pixels(*upper);
    EXPECT_NE(after, before);
    ASSERT_EQ(GetComandManager().GetUndoCount(), 2);  // one before/after pair
    ASSERT_TRUE(GetComandManager().Undo());
    // Fetched again from the scene, since Undo and Redo may put another object in place of the one
    // the old pointer named.
    auto* undone = Objects().back();
    EXPECT_EQ(CRect(undone->GetControl()->rect), CRect(40, 40, 140, 80));
    EXPECT_EQ(Pixels(*undone), before);
    ASSERT_TRUE(GetComandManager().Redo());
    auto* redone = Objects().back();
    EXPECT_EQ(CRect(redone->GetControl()->rect), CRect(30, 30, 140, 80));
    EXPECT_EQ(Pixels(*redone), after);

    // A right press ends a body drag and keeps what was dragged; a quit during a drag ends it
    // and is still queued afterwards.
    redone->SetSelected(1);
    Post(WM_MOUSEMOVE, 95, 65, MK_LBUTTON);
    Post(WM_RBUTTONDOWN, 95, 65);
    // Queued behind the right press. A drag that went on past it would carry the object far beyond
    // the rectangle expected below.
    Post(WM_MOUSEMOVE, 300, 300, MK_LBUTTON);
    CPoint body(85, 55);
    m_tool->OnLButtonDown(0, &body);
    // From (85, 55) to (95, 65) is 10 in both directions, so 30, 30, 140, 80 becomes 40, 40, 150,
    // 90.
    EXPECT_EQ(CRect(redone->GetControl()->rect), CRect(40, 40, 150, 90));
    // Drops the move to (300, 300) that the ended drag left in the queue; otherwise the next drag
    // would pick it up first.
    ResetMessageQueue();
    Post(WM_MOUSEMOVE, 90, 60, MK_LBUTTON);
    // A quit comes once the queue is empty, as on Windows.
    ::PostQuitMessage(3);
    m_tool->OnLButtonDown(0, &body);
    // The second drag is 5 in both directions and its last position is kept, although a quit and
    // not a button release ended it. The mouse capture must be free again too.
    EXPECT_EQ(CRect(redone->GetControl()->rect), CRect(45, 45, 155, 95));
    EXPECT_EQ(::GetCapture(), nullptr);
    MSG msg{};
    // The loop empties the queue and remembers whether a quit was among the messages. The drag's
    // own loop takes the quit out to see it, so it has to post it again for the program's main
    // loop.
    bool quit = false;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(MakerTest, TheCursorFollowsTheHandleUnderIt)
{
    CSimCtrlObject* object = AddControl(kSimButton, RECT{40, 40, 140, 80});
    ActivateTool();
    // The three points are the top right corner, the middle of the right edge and the centre:
    // diagonal sizing, horizontal sizing and moving.
    const RECT r = object->GetHandleRect();
    const struct {
        POINT at;
        UINT cursor;
    } cases[] = {{{r.right, r.top}, IDC_SIZENESW},
                 {{r.right, (r.top + r.bottom) / 2}, IDC_SIZEWE},
                 {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, IDC_SIZEALL}};
    for (const auto& c : cases) {
        CPoint at(c.at);
        ASSERT_TRUE(m_tool->OnSetCursor(&m_canvas, &at));
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor));
    }
    // Twenty pixels beyond the corner is clear of the handles. FALSE tells the caller that the
    // tool has set no cursor, so another one can be chosen.
    CPoint outside(r.right + 20, r.bottom + 20);
    EXPECT_FALSE(m_tool->OnSetCursor(&m_canvas, &outside));
}
