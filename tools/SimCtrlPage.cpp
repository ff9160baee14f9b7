/*
 * Edits the settings of a simulated control through one dialog class driven by a table. Each type
 * id has a Layout naming its dialog template, the function that moves its fields, the ids whose
 * changes count, the number ranges and the list items. CreatePropertyPage finds the Layout,
 * creates the window and only then binds the control, so nothing is exchanged while the window is
 * being built. After that a user's change arrives through OnCommand or OnNotify, and OnChange
 * stores the whole page into the control before it tells the parent.
 */
#include "tools/SimCtrlPage.h"

#include "geometry/ValueControl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/ComboBox.h"
#include "platform/DateTimeCtrl.h"
#include "platform/WinUser.h"
#include "tools/SimCtrlTypes.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The cast is unchecked: it holds only while each table entry pairs a type id with the exchange
// function of that same class. A new entry with the wrong class would write into foreign memory
// without any error.
template <class T> T& As(CSimCtrl& control) { return static_cast<T&>(control); }

// The two check-like types and the two scroll bars share a page; their fields are the same
// members of the shared base.
template <class T> void ExchangeCheck(CDataExchange* dx, CSimCtrl& control)
{
    auto& c = As<T>(control);
    DDX_Check(dx, 893, c.textOnLeft);
    DDX_Check(dx, 858, c.flat);
    DDX_Check(dx, 862, c.multiline);
    DDX_Check(dx, 891, c.checked);
}

template <class T> void ExchangeScroll(CDataExchange* dx, CSimCtrl& control)
{
    auto& c = As<T>(control);
    DDX_EditCtrlInt(dx, 904, c.maximum);
    DDX_EditCtrlInt(dx, 798, c.page);
    DDX_EditCtrlInt(dx, 792, c.position);
}

// Works in both directions, as the DDX calls do: on a store the format may change half way
// through, on a load it stays as it is.
void ExchangeDateTime(CDataExchange* dx, CSimCtrl& control)
{
    auto& c = As<CSimDateTime>(control);
    // The page's own picker shows a time while the format is "Time", else a date, and the time
    // field goes through it.
    const auto pickerStyle = [](int format) { return format == 2 ? DTS_TIMEFORMAT : 0u; };
    // Taken before the list is exchanged, because a store overwrites c.format and ModifyStyle
    // needs the old style to remove it. Going from format 2 to 0 removes DTS_TIMEFORMAT and adds
    // nothing; going from 0 to 2 removes nothing and adds it.
    const DWORD before = pickerStyle(c.format);
    DDX_CBIndex(dx, 922, c.format);
    // The style is switched before the time goes through the picker on the next line, so that the
    // picker is already in the mode of the new format.
    if (CWnd* picker = dx->m_pDlgWnd->GetDlgItem(919)) picker->ModifyStyle(before, pickerStyle(c.format));
    DDX_DateTimeCtrl(dx, 919, c.time);
    DDX_Check(dx, 921, c.showNone);
    DDX_Check(dx, 920, c.useSpinControl);
}

// DDX_CBIndex stores the index of the chosen item, so the order is part of the data: "Centered" is
// 1. Reordering the names would change what stored controls mean.
const std::vector<const char*> kAlign = {"Left", "Centered", "Right"};

// An entry lists the template, the exchange, the bound ids, the ranges and the lists, in that
// order. An id that is exchanged but not among the bound ones still gets stored, but changing it
// alone triggers nothing. Ids are reused between templates (894 is an alignment on one page and
// the combo box kind on another), which works because a page has a single template.
std::map<int, CSimCtrlPage::Layout> MakeLayouts()
{
    std::map<int, CSimCtrlPage::Layout> layouts;
    layouts[kSimButton] = {1374,
                           [](CDataExchange* dx, CSimCtrl& control) {
                               auto& c = As<CSimButton>(control);
                               DDX_Check(dx, 860, c.defaultButton);
                               DDX_Check(dx, 858, c.flat);
                               DDX_Check(dx, 862, c.multiline);
                               DDX_Check(dx, 856, c.pushed);
                           },
                           {860, 858, 862, 856}, {}, {}};
    layouts[kSimDialog] = {1375,
                           [](CDataExchange* dx, CSimCtrl& control) {
                               auto& c = As<CSimDialog>(control);
                               DDX_Check(dx, 878, c.titleBar);
                               DDX_Check(dx, 880, c.systemMenu);
                               DDX_Check(dx, 882, c.minimizeBox);
                               DDX_Check(dx, 883, c.maximizeBox);
                               DDX_Check(dx, 889, c.toolWindow);
                               DDX_Check(dx, 885, c.rightToLeft);
                               DDX_Check(dx, 887, c.contextHelp);
                           },
                           {878, 880, 882, 883, 889, 885, 887}, {}, {}};
    // The range belongs to the entry and not to the id: 792 runs to 100 here, to 10000 for the
    // scroll bars and to 1000 for the slider.
    layouts[kSimProgress] = {1376,
                             [](CDataExchange* dx, CSimCtrl& control) {
                                 DDX_EditCtrlInt(dx, 792, As<CSimProgress>(control).position);
                             },
                             {792}, {{792, 0, 100}}, {}};
    // Check box and radio button share template 1378, yet each needs its own instantiation, since
    // the cast inside must name the control's real class.
    layouts[kSimCheckBox] = {1378, ExchangeCheck<CSimCheckBox>, {893, 858, 862, 891}, {}, {}};
    layouts[kSimRadioBox] = {1378, ExchangeCheck<CSimRadioBox>, {893, 858, 862, 891}, {}, {}};
    layouts[kSimStatic] = {1379,
                           [](CDataExchange* dx, CSimCtrl& control) {
                               auto& c = As<CSimStatic>(control);
                               DDX_CBIndex(dx, 894, c.align);
                               DDX_Check(dx, 895, c.centerVertically);
                               DDX_Check(dx, 896, c.noPrefix);
                               DDX_Check(dx, 897, c.sunken);
                               DDX_Check(dx, 898, c.border);
                           },
                           {894, 895, 896, 897, 898}, {}, {{894, kAlign}}};
    layouts[kSimEdit] = {1380,
                         [](CDataExchange* dx, CSimCtrl& control) {
                             auto& c = As<CSimEdit>(control);
                             DDX_CBIndex(dx, 894, c.align);
                             DDX_Check(dx, 862, c.multiline);
                             DDX_Check(dx, 899, c.horizontalScroll);
                             DDX_Check(dx, 900, c.verticalScroll);
                             DDX_Check(dx, 901, c.scrollbarOnLeft);
                         },
                         {894, 862, 899, 900, 901}, {}, {{894, kAlign}}};
    layouts[kSimListBox] = {1381,
                            [](CDataExchange* dx, CSimCtrl& control) {
                                auto& c = As<CSimListBox>(control);
                                DDX_Check(dx, 903, c.sort);
                                DDX_Check(dx, 899, c.horizontalScroll);
                                DDX_Check(dx, 900, c.verticalScroll);
                                DDX_Check(dx, 901, c.scrollbarOnLeft);
                                DDX_Check(dx, 902, c.noIntegralHeight);
                            },
                            {903, 899, 900, 901, 902}, {}, {}};
    layouts[kSimComboBox] = {1382,
                             [](CDataExchange* dx, CSimCtrl& control) {
                                 auto& c = As<CSimComboBox>(control);
                                 DDX_CBIndex(dx, 894, c.kind);
                                 DDX_Check(dx, 903, c.sort);
                                 DDX_Check(dx, 900, c.verticalScroll);
                                 DDX_Check(dx, 902, c.noIntegralHeight);
                             },
                             {894, 903, 900, 902}, {}, {{894, {"Dropdown", "Simple", "DropList"}}}};
    // This list has its own order and cannot use kAlign: "Center" is index 3 here, while
    // "Centered" is 1 there.
    layouts[kSimGroupBox] = {1383,
                             [](CDataExchange* dx, CSimCtrl& control) {
                                 auto& c = As<CSimGroupBox>(control);
                                 DDX_CBIndex(dx, 894, c.align);
                                 DDX_Check(dx, 858, c.flat);
                             },
                             {894, 858}, {}, {{894, {"Default", "Left", "Right", "Center"}}}};
    const std::vector<CSimCtrlPage::Range> scrollRanges = {{904, 0, 10000}, {798, 0, 10000}, {792, 0, 10000}};
    layouts[kSimHorzScroll] = {1386, ExchangeScroll<CSimHorzScroll>, {904, 798, 792}, scrollRanges, {}};
    layouts[kSimVertScroll] = {1386, ExchangeScroll<CSimVertScroll>, {904, 798, 792}, scrollRanges, {}};
    // Range and tick have a minimum of 1, while the selection ends and the position may be 0.
    layouts[kSimSlider] = {1387,
                           [](CDataExchange* dx, CSimCtrl& control) {
                               auto& c = As<CSimSlider>(control);
                               DDX_EditCtrlInt(dx, 907, c.range);
                               DDX_EditCtrlInt(dx, 909, c.tick);
                               DDX_EditCtrlInt(dx, 911, c.selectionStart);
                               DDX_EditCtrlInt(dx, 912, c.selectionEnd);
                               DDX_EditCtrlInt(dx, 792, c.position);
                               DDX_CBIndex(dx, 905, c.orientation);
                               DDX_CBIndex(dx, 906, c.point);
                               DDX_Check(dx, 908, c.tickMarks);
                               DDX_Check(dx, 913, c.autoTick);
                               DDX_Check(dx, 914, c.enableSelection);
                               DDX_Check(dx, 898, c.border);
                           },
                           {907, 909, 911, 912, 792, 905, 906, 908, 913, 914, 898},
                           {{907, 1, 1000}, {909, 1, 1000}, {911, 0, 1000}, {912, 0, 1000}, {792, 0, 1000}},
                           {{905, {"Horizontal", "Vertical"}}, {906, {"Both", "Top/Left", "Bottom/Right"}}}};
    layouts[kSimTab] = {1388,
                        [](CDataExchange* dx, CSimCtrl& control) {
                            auto& c = As<CSimTab>(control);
                            DDX_EditCtrlInt(dx, 915, c.selectedTab);
                            DDX_CBIndex(dx, 894, c.align);
                            DDX_Check(dx, 910, c.buttons);
                            DDX_Check(dx, 808, c.bottom);
                            DDX_Check(dx, 917, c.vertical);
                            DDX_Check(dx, 898, c.border);
                            DDX_Check(dx, 918, c.hotTrack);
                        },
                        {915, 894, 910, 808, 917, 898, 918}, {{915, 0, 100}},
                        {{894, {"Right justify", "Fiexed width", "Ragged right"}}}};
    // 919 is the picker, which reports by WM_NOTIFY and not WM_COMMAND; it is listed all the same
    // because OnNotify asks IsBound too. "Time" has to stay the third item, since ExchangeDateTime
    // tests for format 2.
    layouts[kSimDateTime] = {1389, ExchangeDateTime, {922, 919, 921, 920}, {},
                             {{922, {"Short Date", "Long Date", "Time"}}}};
    layouts[kSimMonthCal] = {1390,
                             [](CDataExchange* dx, CSimCtrl& control) {
                                 auto& c = As<CSimMonthCal>(control);
                                 DDX_DateTimeCtrl(dx, 919, c.today);
                                 DDX_Check(dx, 923, c.dayState);
                                 DDX_Check(dx, 924, c.noTodayCircle);
                                 DDX_Check(dx, 925, c.noToday);
                                 DDX_Check(dx, 926, c.weekNumbers);
                             },
                             {919, 923, 924, 925, 926}, {}, {}};
    // A template without fields: the null exchange makes DoDataExchange do nothing, and with no
    // bound ids OnChange is not reached.
    layouts[kSimSpin] = {1446, nullptr, {}, {}, {}};
    return layouts;
}

}  // namespace

// The table is built on the first call and never changed afterwards, so the returned pointer stays
// valid while the program runs.
const CSimCtrlPage::Layout* CSimCtrlPage::LayoutOf(int typeId)
{
    static const std::map<int, Layout> layouts = MakeLayouts();
    const auto it = layouts.find(typeId);
    return it == layouts.end() ? nullptr : &it->second;
}

// The base class is initialised before m_layout, so templateId is read before the layout is moved
// from. The custom window classes are registered here, ahead of the Create call that makes the
// dialog's controls.
CSimCtrlPage::CSimCtrlPage(Layout layout) : CDialog(layout.templateId), m_layout(std::move(layout))
{
    RegisterCustomControls(nullptr);
}

// The page keeps a plain pointer, so the control must outlive the binding or be unbound with null.
// Unbinding leaves m_typeId and the displayed values as they were. The control's type has to be
// the one the layout was made for.
void CSimCtrlPage::SetSimCtrl(CSimCtrl* control)
{
    m_control = control;
    if (!control) return;
    m_typeId = control->GetTypeId();
    Refresh();
}

void CSimCtrlPage::Refresh()
{
    // Without a window there is nothing to fill, so a control may be bound before the dialog
    // exists.
    if (m_hWnd) UpdateData(FALSE);
}

// Ranges and list items are in place before CreatePropertyPage binds the control; a list index
// could not be selected while its list is still empty.
BOOL CSimCtrlPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An id that is missing from the template or is not a CEditCtrl is skipped silently.
    for (const Range& r : m_layout.ranges)
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(r.id))) edit->SetRange(r.minimum, r.maximum);
    for (const auto& [id, items] : m_layout.lists)
        if (CWnd* list = GetDlgItem(id))
            for (const char* item : items) list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return TRUE;
}

// CDialog::OnOK would end the dialog, so it is not called.
void CSimCtrlPage::OnOK()
{
    UpdateData(TRUE);
}

void CSimCtrlPage::OnCancel()
{
    UpdateData(FALSE);
}

// The direction is set by dx. m_control is null until SetSimCtrl has run, and this check is what
// lets exchanges during creation pass without effect.
void CSimCtrlPage::DoDataExchange(CDataExchange* dx)
{
    if (m_control && m_layout.exchange) m_layout.exchange(dx, *m_control);
}

// The fields are stored first, so the parent finds the new values in the control when the message
// reaches it. SendMessage returns only after the parent has handled it, which is why the header
// can live on the stack.
void CSimCtrlPage::OnChange()
{
    UpdateData(TRUE);
    CWnd* parent = GetParent();
    if (!parent) return;
    NMHDR header{};
    header.hwndFrom = m_hWnd;
    header.idFrom = 0;
    header.code = kSimCtrlPageChanged;
    parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

bool CSimCtrlPage::IsBound(int id) const
{
    return std::find(m_layout.bound.begin(), m_layout.bound.end(), id) != m_layout.bound.end();
}

// The low word of wParam is the control's id and the high word its notification code. What is not
// handled here goes to CDialog, which also turns Enter and Escape into OnOK and OnCancel.
BOOL CSimCtrlPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (IsBound(id) && (code == BN_CLICKED || code == CBN_SELCHANGE || code == CCN_ENDCHANGE)) {
        // Each kind of control changes by its own code.
        CWnd* control = GetDlgItem(id);
        const bool isField = dynamic_cast<CEditCtrl*>(control) != nullptr;
        // Lists are recognised by their items: a window that does not know CB_GETCOUNT answers 0.
        // The lists filled in OnInitDialog therefore count as lists, and a check box does not.
        const bool isList = control && control->SendMessage(CB_GETCOUNT) > 0;
        // The code must fit the kind of control, because the same number can mean different things
        // to different window classes. For list 894, CBN_SELCHANGE passes and BN_CLICKED does not;
        // for check box 858 it is the other way round.
        if ((code == BN_CLICKED && !isField && !isList) || (code == CBN_SELCHANGE && isList) ||
            (code == CCN_ENDCHANGE && isField)) {
            OnChange();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSimCtrlPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == DTN_DATETIMECHANGE && IsBound(static_cast<int>(header->idFrom))) {
        OnChange();
        *result = 0;
        return TRUE;
    }
    // Every other notification shows the control's fields again, discarding page values not yet
    // stored. kSimCtrlPageRefresh is served here too, without a test of its own.
    UpdateData(FALSE);
    return CDialog::OnNotify(wParam, lParam, result);
}

// Gives null for a type without a layout or when the window cannot be created; in the second case
// the unique_ptr frees the page. Binding comes after Create, since Refresh fills the fields only
// once there is a window.
CSimCtrlPage* CSimCtrl::CreatePropertyPage(CWnd* parent)
{
    const CSimCtrlPage::Layout* layout = CSimCtrlPage::LayoutOf(typeId);
    if (!layout) return nullptr;
    auto page = std::make_unique<CSimCtrlPage>(*layout);
    if (!page->Create(layout->templateId, parent)) return nullptr;
    page->SetSimCtrl(this);
    return page.release();
}
