/*
 * Turns the settings of each simulated type into a real Windows control and moves those settings
 * to and from the archive. CreateControl maps fields to style bits, has MakeWindow create a hidden
 * child of the canvas (the dialog builds its own from a template), applies what styles cannot
 * carry, and hands the window to the caller, or null when creation failed. Animate changes only
 * fields, so a window made earlier does not follow and a new frame needs another CreateControl
 * call. Serialize runs the base part first, then field lists that serve both directions, so their
 * order is the file format.
 */
#include "tools/SimCtrlTypes.h"

#include "geometry/CanvasWindow.h"
#include "platform/Archive.h"
#include "platform/ControlStyles.h"
#include "platform/DateTimeCtrl.h"
#include "platform/Dialog.h"
#include "platform/ProgressCtrl.h"
#include "platform/ScrollBar.h"
#include "platform/SliderCtrl.h"
#include "platform/TabCtrl.h"
#include "platform/WindowCapture.h"
#include "tools/SimCtrlRegistry.h"

#include <initializer_list>

namespace {

constexpr UINT kControlId = 1000;
constexpr UINT kButtonControlId = 12001;
constexpr UINT kDialogTemplate = 1385;

// Storing and loading share the list, so the two cannot drift apart. A field travels as exactly 32
// bits; adding, dropping or moving an entry shifts everything read after it from existing files.
void SerializeInts(CArchive& ar, std::initializer_list<int*> fields)
{
    for (int* field : fields) {
        if (ar.IsStoring()) {
            ar << static_cast<std::int32_t>(*field);
        } else {
            std::int32_t v = 0;
            ar >> v;
            *field = v;
        }
    }
}

// The type block: a version written as 1 and ignored on reading, then the fields in file order.
void SerializeBlock(CArchive& ar, std::initializer_list<int*> fields)
{
    // The number read lands in this local and selects nothing, so a block of any version is parsed
    // with the same field list. An empty list still moves the four bytes of the version.
    int version = 1;
    SerializeInts(ar, {&version});
    SerializeInts(ar, fields);
}

void SerializeTime(CArchive& ar, std::int32_t& seconds)
{
    if (ar.IsStoring()) ar << seconds;
    else ar >> seconds;
}

// A control window of the class as a child of the canvas; null when it cannot be made.
template <class W = CWnd>
std::unique_ptr<W> MakeWindow(DWORD exStyle, const char* className, const std::string& caption, DWORD style,
                              const RECT* rect, UINT id)
{
    // A WS_CHILD window needs a parent, so without a canvas nothing is created; a null rectangle
    // must be caught before it is dereferenced below.
    CWnd* canvas = GetCanvasWnd();
    if (!canvas || !rect) return nullptr;
    // Owned from the start, so the early return after a failed CreateEx frees the object.
    auto window = std::make_unique<W>();
    // The window is never shown: the capture draws it off screen.
    if (!window->CreateEx(exStyle, className, caption.c_str(), (style | WS_CHILD) & ~WS_VISIBLE, *rect, canvas, id))
        return nullptr;
    return window;
}

// The items of the caption into a list-like control, one message each.
void AddItems(CWnd& window, UINT message, const std::string& caption)
{
    // SendMessage returns only after the control has taken its own copy of the text, so the item
    // strings need not outlive the loop.
    for (const std::string& item : SplitCaptionItems(caption))
        window.SendMessage(message, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

bool IsOdd(int n)
{
    // Compared with 0 rather than 1 because the remainder of a negative odd number is negative: -3
    // % 2 is -1 and still counts as odd.
    return n % 2 != 0;
}

// n x total / 100 without overflow for any stored value.
int PercentOf(int n, int total)
{
    // The division drops the fraction: 33 percent of 10 is 330 / 100 = 3.
    return static_cast<int>(static_cast<std::int64_t>(n) * total / 100);
}

} // namespace

// Button.

std::unique_ptr<CWnd> CSimButton::CreateControl(const RECT* r)
{
    // BS_PUSHBUTTON is 0, so BS_DEFPUSHBUTTON can be added with a plain OR; the button kinds are
    // values of one small field, not independent flags.
    DWORD style = BS_PUSHBUTTON | DisabledStyle();
    if (defaultButton) style |= BS_DEFPUSHBUTTON;
    if (flat) style |= BS_FLAT;
    if (multiline) style |= BS_MULTILINE;
    auto window = MakeWindow(CommonExStyle() | WS_EX_TOPMOST, WC_BUTTON, caption, style, r, kButtonControlId);
    if (!window) return nullptr;
    // Being pressed is not a window style, so it is set by message once the window exists.
    window->SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed));
    ApplyFocus(*window);
    return window;
}

BOOL CSimButton::Animate(int step)
{
    // Steps 0, 1, 2, 3 give 0, 1, 0, 1. The setting itself is overwritten, so its earlier value is
    // lost unless the caller animates a copy.
    pushed = IsOdd(step) ? 1 : 0;
    return 1;
}

void CSimButton::Serialize(CArchive& ar)
{
    // The base part comes first in the stream and this type's block follows; loading depends on
    // the same order.
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&pushed, &defaultButton, &flat, &multiline});
}

// Check Box and RadioBox.

template <class T, int Id> BOOL CSimCheckLike<T, Id>::Animate(int step)
{
    checked = IsOdd(step) ? 1 : 0;
    return 1;
}

template <class T, int Id> void CSimCheckLike<T, Id>::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&checked, &textOnLeft, &flat, &multiline});
}

// Base members are reached through this-> because the base class depends on the template
// parameters, and the compiler does not look there for a bare name. Apart from buttonType the two
// types are built alike.
template <class T, int Id> std::unique_ptr<CWnd> CSimCheckLike<T, Id>::CreateCheck(const RECT* r, DWORD buttonType)
{
    DWORD style = buttonType | this->DisabledStyle();
    if (textOnLeft) style |= BS_LEFTTEXT;
    if (flat) style |= BS_FLAT;
    if (multiline) style |= BS_MULTILINE;
    auto window = MakeWindow(this->CommonExStyle(), WC_BUTTON, this->caption, style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, this->CommonExStyle());
    // Both button kinds passed in are the ones that do not toggle by themselves, so the mark shown
    // is the one set here: 0 is clear, 1 is checked.
    window->SendMessage(BM_SETCHECK, static_cast<WPARAM>(checked));
    this->ApplyFocus(*window);
    return window;
}

std::unique_ptr<CWnd> CSimCheckBox::CreateControl(const RECT* r)
{
    return CreateCheck(r, BS_CHECKBOX);
}

std::unique_ptr<CWnd> CSimRadioBox::CreateControl(const RECT* r)
{
    return CreateCheck(r, BS_RADIOBUTTON);
}

// Dialog.

std::unique_ptr<CWnd> CSimDialog::CreateControl(const RECT* r)
{
    CWnd* canvas = GetCanvasWnd();
    if (!canvas || !r) return nullptr;
    auto dialog = std::make_unique<CDialog>();
    // The template supplies the first size, styles and contents; the steps below adapt them to the
    // settings.
    if (!dialog->Create(kDialogTemplate, canvas)) return nullptr;
    dialog->SetWindowText(caption);
    DWORD ex = CommonExStyle();
    // Windows does not combine the help button with a minimize or maximize box, so it can appear
    // only when both of those are off.
    if (contextHelp) ex |= WS_EX_CONTEXTHELP;
    if (toolWindow) ex |= WS_EX_TOOLWINDOW;
    if (rightToLeft) ex |= WS_EX_RTLREADING;
    dialog->ModifyStyleEx(0, ex);
    DWORD style = WS_CHILD | WS_THICKFRAME;
    if (titleBar) style |= WS_CAPTION;
    if (systemMenu) style |= WS_SYSMENU;
    if (minimizeBox) style |= WS_MINIMIZEBOX;
    if (maximizeBox) style |= WS_MAXIMIZEBOX;
    if (contextHelp) style |= DS_CONTEXTHELP;
    // Apart from WS_VISIBLE, bits are only added. A setting of 0 therefore leaves a style out only
    // if the template does not already have it.
    dialog->ModifyStyle(WS_VISIBLE, style);
    // The move follows the style changes so that the resize lays out the frame with the new
    // caption and border.
    dialog->MoveWindow(*r, TRUE);
    // Focus flashes the frame, turning its caption to the other state, without taking the
    // keyboard from the page being typed in; the animation flashes it every other frame.
    if (focused) FlashWindow(dialog->m_hWnd, TRUE);
    return dialog;
}

BOOL CSimDialog::Animate(int step)
{
    focused = IsOdd(step) ? 1 : 0;
    return 1;
}

void CSimDialog::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    // rightToLeft is stored before toolWindow, the reverse of their declaration.
    SerializeBlock(ar, {&titleBar, &systemMenu, &minimizeBox, &maximizeBox, &contextHelp, &rightToLeft, &toolWindow});
}

// Progress.

std::unique_ptr<CWnd> CSimProgress::CreateControl(const RECT* r)
{
    // The caption is not passed on, as a progress bar draws no text.
    auto window = MakeWindow<CProgressCtrl>(0, PROGRESS_CLASS, "", DisabledStyle(), r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    // The position goes before the range; a new bar's range is 0 to 100 already.
    window->SetPos(position);
    window->SetRange(0, 100);
    ApplyFocus(*window);
    return window;
}

BOOL CSimProgress::Animate(int step)
{
    // The bar runs from 0 to 100, so the step serves as the position unscaled: step 40 is a bar at
    // 40.
    position = step;
    return 1;
}

void CSimProgress::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&position});
}

// ComboBox.

std::unique_ptr<CWnd> CSimComboBox::CreateControl(const RECT* r)
{
    DWORD style = 0;
    // Kinds 0, 1 and 2 become 1, 2 and 3, which are CBS_SIMPLE, CBS_DROPDOWN and CBS_DROPDOWNLIST.
    // Any other stored value sets none of them instead of spilling into neighbouring style bits.
    if (kind >= 0 && kind <= 2) style |= static_cast<DWORD>(kind + 1);
    if (sort) style |= CBS_SORT;
    if (verticalScroll) style |= WS_VSCROLL;
    if (noIntegralHeight) style |= CBS_NOINTEGRALHEIGHT;
    auto window = MakeWindow(0, "Combobox", caption, style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    AddItems(*window, CB_ADDSTRING, caption);
    const auto count = window->SendMessage(CB_GETCOUNT);
    // Selects the middle item by its place after sorting. Items C, A, B give 3 / 2 = 1, which is A
    // unsorted and B with CBS_SORT. A single item gives 0, and an empty list has nothing to
    // select.
    window->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(count / 2));
    ApplyFocus(*window);
    return window;
}

void CSimComboBox::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&kind, &verticalScroll, &reserved, &sort, &noIntegralHeight});
}

// List Box.

std::unique_ptr<CWnd> CSimListBox::CreateControl(const RECT* r)
{
    DWORD style = 0;
    if (sort) style |= LBS_SORT;
    if (horizontalScroll) style |= WS_HSCROLL;
    if (verticalScroll) style |= WS_VSCROLL;
    // Without this style Windows shrinks the list to whole rows, and the control no longer fills
    // the rectangle asked for.
    if (noIntegralHeight) style |= LBS_NOINTEGRALHEIGHT;
    auto window = MakeWindow(0, "listbox", caption, style, r, kControlId);
    if (!window) return nullptr;
    // WS_EX_LEFTSCROLLBAR only moves a vertical scroll bar, so it shows nothing unless
    // verticalScroll is set too.
    window->ModifyStyleEx(0, CommonExStyle() | (scrollbarOnLeft ? WS_EX_LEFTSCROLLBAR : 0));
    AddItems(*window, LB_ADDSTRING, caption);
    ApplyFocus(*window);
    return window;
}

void CSimListBox::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&horizontalScroll, &verticalScroll, &scrollbarOnLeft, &sort, &noIntegralHeight});
}

// GroupBox.

std::unique_ptr<CWnd> CSimGroupBox::CreateControl(const RECT* r)
{
    // Here 2 is right and 3 is centre, while in the edit and static tables 1 is centre and 2 is
    // right, so an align value cannot be carried from one type to another.
    static const DWORD kAlign[] = {0, BS_LEFT, BS_RIGHT, BS_CENTER};
    DWORD style = WS_GROUP | BS_GROUPBOX;
    // The check keeps a value read from a file from indexing past the table; outside 0 to 3 no
    // alignment style is added.
    if (align >= 0 && align <= 3) style |= kAlign[align];
    if (flat) style |= BS_FLAT;
    auto window = MakeWindow(0, WC_BUTTON, caption, style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    window->SetWindowText(caption);
    ApplyFocus(*window);
    return window;
}

void CSimGroupBox::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&align, &flat});
}

// Edit.

std::unique_ptr<CWnd> CSimEdit::CreateControl(const RECT* r)
{
    static const DWORD kAlign[] = {ES_LEFT, ES_CENTER, ES_RIGHT};
    DWORD style = 0;
    if (align >= 0 && align <= 2) style |= kAlign[align];
    // Has to be part of the creation style, since an edit control cannot switch between single
    // line and multiline afterwards.
    if (multiline) style |= ES_MULTILINE;
    if (horizontalScroll) style |= WS_HSCROLL;
    if (verticalScroll) style |= WS_VSCROLL;
    auto window = MakeWindow(0, WC_EDIT, "", style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle() | (scrollbarOnLeft ? WS_EX_LEFTSCROLLBAR : 0));
    ApplyFocus(*window);
    window->SetWindowText(caption);
    return window;
}

void CSimEdit::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&align, &multiline, &horizontalScroll, &verticalScroll, &scrollbarOnLeft});
}

// Static.

std::unique_ptr<CWnd> CSimStatic::CreateControl(const RECT* r)
{
    static const DWORD kAlign[] = {SS_LEFT, SS_CENTER, SS_RIGHT};
    DWORD style = 0;
    if (align >= 0 && align <= 2) style |= kAlign[align];
    if (centerVertically) style |= SS_CENTERIMAGE;
    // With this style an ampersand in the caption is drawn as it stands; without it, it underlines
    // the next character.
    if (noPrefix) style |= SS_NOPREFIX;
    if (sunken) style |= SS_SUNKEN;
    if (border) style |= WS_BORDER;
    auto window = MakeWindow(0, WC_STATIC, caption, style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    ApplyFocus(*window);
    return window;
}

void CSimStatic::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&align, &centerVertically, &noPrefix, &sunken, &border});
}

// Scroll bars.

template <class T, int Id> BOOL CSimScrollLike<T, Id>::Animate(int step)
{
    // The step is a percentage of maximum: 25 of 1000 gives 250. Windows limits the position to
    // maximum - (page - 1), 701 for the defaults 1000 and 300, so the thumb rests at the end from
    // step 71 on.
    position = PercentOf(step, maximum);
    return 1;
}

template <class T, int Id> void CSimScrollLike<T, Id>::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&page, &maximum, &position});
}

std::unique_ptr<CWnd> CSimHorzScroll::CreateControl(const RECT* r)
{
    // SBS_TOPALIGN gives the bar the system's standard height at the top of the rectangle, so a
    // taller rectangle is not filled.
    auto window = MakeWindow<CScrollBar>(CommonExStyle() | WS_EX_TOPMOST, WC_SCROLLBAR, caption,
                                         SBS_HORZ | SBS_TOPALIGN | DisabledStyle(), r, kButtonControlId);
    if (!window) return nullptr;
    SCROLLINFO info;
    // SIF_POS is left out because nPos is not filled in. The position follows through
    // SetScrollPos, after range and page, since Windows clamps it to them.
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = 0;
    info.nMax = maximum;
    // Cast as it is, a negative page would become a huge unsigned number, -1 turning into
    // 4294967295, so it counts as 0.
    info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
    window->SetScrollInfo(&info, TRUE);
    window->SetScrollPos(position, TRUE);
    ApplyFocus(*window);
    return window;
}

std::unique_ptr<CWnd> CSimVertScroll::CreateControl(const RECT* r)
{
    auto window = MakeWindow<CScrollBar>(0, WC_SCROLLBAR, caption, SBS_VERT | SBS_LEFTALIGN | DisabledStyle(), r,
                                         kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    SCROLLINFO info;
    info.fMask = SIF_POS | SIF_PAGE | SIF_RANGE;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
    info.nPos = position;
    window->SetScrollInfo(&info, TRUE);
    window->SetScrollPos(position, TRUE);
    ApplyFocus(*window);
    return window;
}

// Spin.

std::unique_ptr<CWnd> CSimSpin::CreateControl(const RECT* r)
{
    auto window = MakeWindow(0, UPDOWN_CLASS, "", DisabledStyle(), r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    ApplyFocus(*window);
    return window;
}

void CSimSpin::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    // There are no settings, yet the version must still be moved or whatever follows in the
    // archive would be read from the wrong place.
    SerializeBlock(ar, {});
}

// Slider.

int CSimSlider::TickFrequency() const
{
    // A stored tick below 1 (the page never makes one) counts as 1 rather than dividing by zero.
    return range / (tick < 1 ? 1 : tick) + 1;
}

std::unique_ptr<CWnd> CSimSlider::CreateControl(const RECT* r)
{
    DWORD style = DisabledStyle();
    if (orientation == 1) style |= TBS_VERT;
    // TBS_TOP has the same value as TBS_LEFT, so on a vertical slider points 1 and 2 mean the left
    // side. Any value outside 0 to 2 adds nothing, which leaves the default side, bottom or right.
    if (point == 0) style |= TBS_BOTH;
    else if (point == 1 || point == 2) style |= TBS_TOP;
    if (!tickMarks) style |= TBS_NOTICKS;
    if (autoTick) style |= TBS_AUTOTICKS;
    if (enableSelection) style |= TBS_ENABLESELRANGE;
    if (border) style |= WS_BORDER;
    auto window = MakeWindow<CSliderCtrl>(0, TRACKBAR_CLASS, "", style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    // The start goes into the low 16 bits and the end into the high 16, so a larger value loses
    // its upper part: 70000 arrives as 4464. The control ignores the message without
    // TBS_ENABLESELRANGE.
    window->SendMessage(TBM_SETSEL, FALSE, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(selectionStart), static_cast<WORD>(selectionEnd))));
    window->SetRange(0, range, FALSE);
    // Sets a single mark at position tick. The repeated marks come from the frequency below, which
    // acts only with TBS_AUTOTICKS: the defaults give 100 / 10 + 1 = 11, a mark every 11 units.
    window->SendMessage(TBM_SETTIC, 0, tick);
    window->SetTicFreq(TickFrequency());
    // Sent after the range because the control limits the position to the range in force.
    window->SendMessage(TBM_SETPOS, TRUE, position);
    ApplyFocus(*window);
    return window;
}

BOOL CSimSlider::Animate(int step)
{
    // No page is taken off as on the scroll bars, so step 100 reaches the end of the range.
    position = PercentOf(step, range);
    return 1;
}

void CSimSlider::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&orientation, &point, &range, &tick, &selectionStart, &selectionEnd, &tickMarks, &autoTick,
                        &enableSelection, &border, &position});
}

// Tab control.

std::unique_ptr<CWnd> CSimTab::CreateControl(const RECT* r)
{
    DWORD style = DisabledStyle();
    if (align == 1) style |= TCS_FIXEDWIDTH;
    else if (align == 2) style |= TCS_RAGGEDRIGHT;
    if (buttons) style |= TCS_BUTTONS;
    // TCS_BOTTOM and TCS_RIGHT share one value, so bottom together with vertical puts the tabs on
    // the right.
    if (bottom) style |= TCS_BOTTOM;
    if (vertical) style |= TCS_VERTICAL;
    if (border) style |= WS_BORDER;
    if (hotTrack) style |= TCS_HOTTRACK;
    auto window = MakeWindow<CTabCtrl>(0, WC_TABCONTROL, "", style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    int index = 0;
    for (const std::string& item : SplitCaptionItems(caption)) window->InsertItem(index++, item);
    // Comes after the loop because only a tab that already exists can be selected.
    window->SetCurSel(selectedTab);
    ApplyFocus(*window);
    return window;
}

void CSimTab::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&align, &selectedTab, &buttons, &bottom, &vertical, &border, &hotTrack});
}

// Date time pick control.

std::unique_ptr<CWnd> CSimDateTime::CreateControl(const RECT* r)
{
    // DTS_TIMEFORMAT contains the DTS_UPDOWN bit, so format 2 shows spin arrows even when
    // useSpinControl is 0.
    static const DWORD kFormat[] = {DTS_SHORTDATEFORMAT, DTS_LONGDATEFORMAT, DTS_TIMEFORMAT};
    DWORD style = DisabledStyle();
    if (format >= 0 && format <= 2) style |= kFormat[format];
    if (useSpinControl) style |= DTS_UPDOWN;
    if (showNone) style |= DTS_SHOWNONE;
    auto window = MakeWindow<CDateTimeCtrl>(0, DATETIMEPICK_CLASS, "", style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    window->SetTime(time);
    ApplyFocus(*window);
    return window;
}

void CSimDateTime::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    SerializeBlock(ar, {&format});
    // The time sits between format and the remaining fields, so the block takes three calls, and
    // only the first carries the version.
    SerializeTime(ar, time);
    SerializeInts(ar, {&useSpinControl, &showNone});
}

// Month Calendar.

std::unique_ptr<CWnd> CSimMonthCal::CreateControl(const RECT* r)
{
    DWORD style = DisabledStyle();
    if (dayState) style |= MCS_DAYSTATE;
    if (noTodayCircle) style |= MCS_NOTODAYCIRCLE;
    if (noToday) style |= MCS_NOTODAY;
    if (weekNumbers) style |= MCS_WEEKNUMBERS;
    auto window = MakeWindow<CMonthCalCtrl>(0, MONTHCAL_CLASS, "", style, r, kControlId);
    if (!window) return nullptr;
    window->ModifyStyleEx(0, CommonExStyle());
    window->SetToday(today);
    ApplyFocus(*window);
    return window;
}

void CSimMonthCal::Serialize(CArchive& ar)
{
    CSimCtrl::Serialize(ar);
    // The empty list moves just the version, which keeps it in front of the time.
    SerializeBlock(ar, {});
    SerializeTime(ar, today);
    SerializeInts(ar, {&dayState, &noTodayCircle, &noToday, &weekNumbers});
}

// Every type registers before the program starts.
namespace {
// A new type needs its own object here. These are built in the order written, but their order
// relative to static objects in other source files is not fixed, so no other static constructor
// may count on a type being registered.
const CSimCtrlRegistrar<CSimButton> g_button;
const CSimCtrlRegistrar<CSimDialog> g_dialog;
const CSimCtrlRegistrar<CSimProgress> g_progress;
const CSimCtrlRegistrar<CSimCheckBox> g_checkBox;
const CSimCtrlRegistrar<CSimRadioBox> g_radioBox;
const CSimCtrlRegistrar<CSimComboBox> g_comboBox;
const CSimCtrlRegistrar<CSimListBox> g_listBox;
const CSimCtrlRegistrar<CSimGroupBox> g_groupBox;
const CSimCtrlRegistrar<CSimEdit> g_edit;
const CSimCtrlRegistrar<CSimStatic> g_static;
const CSimCtrlRegistrar<CSimHorzScroll> g_horzScroll;
const CSimCtrlRegistrar<CSimVertScroll> g_vertScroll;
const CSimCtrlRegistrar<CSimSpin> g_spin;
const CSimCtrlRegistrar<CSimSlider> g_slider;
const CSimCtrlRegistrar<CSimTab> g_tab;
const CSimCtrlRegistrar<CSimDateTime> g_dateTime;
const CSimCtrlRegistrar<CSimMonthCal> g_monthCal;
} // namespace
