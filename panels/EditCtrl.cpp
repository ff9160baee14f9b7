/*
 * Implements a composite number field, window class "EditCtrl": an inner edit with, depending on
 * the style, a dial, a drop button or two spin buttons. ComputeLayout works out the rectangles,
 * OnCreate makes the children and ApplyLayout places them again after a size change. The children
 * report to this window by message; it keeps edit and dial in step and then tells its own parent
 * with CCN_ commands. The DDX functions at the end carry values between dialog variables and the
 * control.
 */
#include "panels/EditCtrl.h"

#include "panels/ArrowButton.h"
#include "panels/CustomControls.h"
#include "panels/EditSliderWnd.h"
#include "geometry/ValueControl.h"
#include "platform/ControlStyles.h"
#include "platform/DC.h"


namespace {

constexpr UINT kEditId = 1;
// ON_NOTIFY_RANGE covers everything from kButton1Id to kButton2Id, so the two ids should stay
// adjacent, with no other child between them.
constexpr UINT kButton1Id = 2;
constexpr UINT kDialId = 1002;
// Height in pixels of one line of digits in the field beside a dial.
constexpr int kDialFieldLine = 13;
constexpr UINT kButton2Id = 3;
constexpr BYTE kProofQuality = 2;

// Null when the exchange has no dialog, the control is missing or it is of another class; the DDX
// functions then leave the variable untouched.
CEditCtrl* EditCtrlOf(CDataExchange* dx, int id)
{
    CWnd* item = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    return dynamic_cast<CEditCtrl*>(item);
}

}  // namespace

BOOL RegisterEditCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "EditCtrl";
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.pfnCreateObject = []() -> CWnd* { return new CEditCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CEditCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_MESSAGE(ECM_SETSTEP, OnSetStep)
    ON_MESSAGE(ECM_NOTIFYFLAGS, OnNotifyFlags)
    ON_MESSAGE(ECM_FOCUSEDIT, OnFocusEdit)
    ON_MESSAGE(CCN_BEGINCHANGE, OnBeginChange)
    ON_MESSAGE(CCN_CHANGE, OnChange)
    ON_MESSAGE(CCN_ENDCHANGE, OnEndChange)
    ON_MESSAGE(SLM_VALUE, OnValue)
    ON_MESSAGE(SLM_SETRANGE, OnSetRange)
    ON_MESSAGE(ECM_DIALCHANGING, OnDialChanging)
    ON_MESSAGE(ECM_DIALCHANGED, OnDialChanged)
    ON_NOTIFY_RANGE(ABN_PRESSED, kButton1Id, kButton2Id, OnButtonPressedRange)
    ON_NOTIFY_RANGE(ABN_RELEASED, kButton1Id, kButton2Id, OnButtonReleasedRange)
END_MESSAGE_MAP()

BOOL CEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    // Registers the class on first use, so a control can be created in code without an earlier
    // call to RegisterEditCtrl.
    if (!GetClassInfo(nullptr, "EditCtrl", &wc)) RegisterEditCtrl(nullptr);
    return CWnd::CreateEx(0, "EditCtrl", "", style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

// Depends only on its arguments, so OnCreate, ApplyLayout and OnPaint agree on the geometry. A
// sunken border takes precedence over a frame and a dial over buttons; ECS_SPIN counts only
// together with ECS_BUTTONS.
CEditCtrl::Layout CEditCtrl::ComputeLayout(const RECT& client, DWORD style)
{
    CRect c(client);
    if (style & ECS_SUNKEN) {
        c.left += 2;
        c.top += 2;
        c.right -= 3;
        c.bottom -= 3;
    } else if (style & ECS_FRAME) {
        c.DeflateRect(1, 1);
    }
    const int L = c.left, T = c.top, R = c.right, B = c.bottom, h = B - T;
    Layout out;
    if (style & ECS_DIAL) {
        out.hasDial = true;
        // The dial is 4 pixels wider and 6 taller than the inner height and overhangs it. With R =
        // 100, T = 0 and h = 24 it spans 74 to 102 across and -3 to 27 down. The field ends at 74
        // and, as 24 - 14 = 10 is less than 13, takes the whole height.
        out.dial = CRect(R - h - 2, T - 3, R - h - 2 + h + 4, T - 3 + h + 6);
        // The field keeps 7 pixels above and below beside the taller dial, but never less than
        // one line of digits: fields of 12 or 13 dialog units would otherwise keep no room at all
        // and show no value. Those take the whole height, as a field without a dial does, and
        // their digits are as large.
        int top = T + 7, bottom = B - 7;
        if (bottom - top < kDialFieldLine) {
            top = T;
            bottom = B;
        }
        out.edit = CRect(L, top, R - h - 2, bottom);
    } else if (style & ECS_BUTTONS) {
        // The button column is about two thirds of the height. With R = 100, T = 0 and h = 20, k
        // is 14: the field ends at 86, both buttons span 87 to 99, the upper one from 0 to 9 and
        // the lower one from 10 to 19.
        const int k = (2 * h) / 3 + 1;
        out.hasButton1 = true;
        if (style & ECS_SPIN) {
            out.hasButton2 = true;
            out.button1 = CRect(R - k + 1, T, R - k + 1 + k - 2, T + h / 2 - 1);
            out.button2 = CRect(R - k + 1, B - h / 2, R - k + 1 + k - 2, B - h / 2 + h / 2 - 1);
        } else {
            out.button1 = CRect(R - k + 1, T, R - k + 1 + k - 2, T + h - 1);
        }
        out.edit = CRect(L, T, R - k, B);
    } else {
        out.edit = c;
    }
    return out;
}

int CEditCtrl::OnCreate(LPCREATESTRUCT)
{
    const DWORD style = GetStyle();
    CRect client;
    GetClientRect(&client);
    const Layout layout = ComputeLayout(client, style);
    if (layout.hasDial) m_dial.Create(WS_CHILD | WS_VISIBLE, layout.dial, this, kDialId);
    if (layout.hasButton1) {
        const bool spin = (style & ECS_SPIN) != 0;
        // The mode and the drawing function are set before Create, so the button has them from its
        // first paint.
        m_button1.m_spinMode = spin ? 1 : 0;
        m_button1.m_draw = spin ? DrawUpArrow : DrawDropArrow;
        m_button1.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, layout.button1, this, kButton1Id);
        if (spin) {
            m_button2.m_spinMode = 1;
            m_button2.m_draw = DrawDownArrow;
            m_button2.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, layout.button2, this, kButton2Id);
        }
    }
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, layout.edit, this, kEditId);
    // The children already have their places; this call is needed for the font, whose height comes
    // from the edit that now exists.
    ApplyLayout();
    return 0;
}

void CEditCtrl::ApplyLayout()
{
    CRect client;
    GetClientRect(&client);
    const Layout layout = ComputeLayout(client, GetStyle());
    // Children that the style did not ask for have no window and are skipped, so their unset
    // rectangles do no harm.
    auto place = [](CWnd& w, const RECT& r) {
        if (w.GetSafeHwnd()) w.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    };
    place(m_edit, layout.edit);
    place(m_button1, layout.button1);
    place(m_button2, layout.button2);
    place(m_dial, layout.dial);
    if (m_edit.GetSafeHwnd()) {
        CRect inner;
        m_edit.GetClientRect(&inner);
        m_font.DeleteObject();
        // The font height follows the edit's inner height, so the digits grow with the field. The
        // font is a member because the edit goes on using it after SetFont returns.
        m_font.CreateFont(inner.Height(), 0, 1, 1, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, kProofQuality, 0, "Times New Roman");
        m_edit.SetFont(&m_font, TRUE);
    }
}

void CEditCtrl::OnSize(UINT, int, int) { ApplyLayout(); }

void CEditCtrl::OnPaint()
{
    CPaintDC dc(this);
    const DWORD style = GetStyle();
    CRect rc;
    GetClientRect(&rc);
    if (style & ECS_DIAL) {
        // Beside the dial the border goes round the field where the layout put it.
        rc = ComputeLayout(rc, style).edit;
        if (style & ECS_SUNKEN) {
            // Undoes the insets that ComputeLayout took off, 2 at the left and top and 3 at the
            // right and bottom, so the border falls just outside the field. The two places must
            // change together.
            rc.left -= 2;
            rc.top -= 2;
            rc.right += 3;
            rc.bottom += 3;
        } else if (style & ECS_FRAME) {
            rc.InflateRect(1, 1);
        }
    }
    // A client rectangle's right and bottom lie one past the last pixel: a width of 100 ends at
    // column 99.
    rc.right -= 1;
    rc.bottom -= 1;
    if (style & ECS_SUNKEN) {
        DrawBevel(&dc, rc.left, rc.top, rc.right, rc.bottom, RGB(0x98, 0x98, 0x98), RGB(0xFF, 0xFF, 0xFF), 1);
        DrawBevel(&dc, rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1, RGB(0, 0, 0), RGB(0xC0, 0xC0, 0xC0), 1);
    } else {
        DrawBevel(&dc, rc.left, rc.top, rc.right, rc.bottom, RGB(0x0A, 0x0A, 0x0A), RGB(0xF0, 0xF0, 0xF0), 1);
    }
}

void CEditCtrl::OnSetFocus(CWnd*)
{
    if (m_edit.GetSafeHwnd()) m_edit.SetFocus();
}

LRESULT CEditCtrl::OnFocusEdit(WPARAM, LPARAM)
{
    if (m_edit.GetSafeHwnd()) m_edit.SetFocus();
    return 1;
}

void CEditCtrl::SetValue(double value)
{
    m_edit.SetValue(value);
    // The dial is set from what the edit now holds, not from the argument, so both show the same
    // number.
    SyncDial();
}

void CEditCtrl::LoadValue(double value)
{
    SetValue(value);
    // GetValue has to run after SetValue, so that m_loaded receives the value asked for together
    // with the one the field gives back.
    m_loaded.Load(value, GetValue());
}

void CEditCtrl::SetRange(double minimum, double maximum)
{
    // The maximum comes first in NumEditRange. Before the edit has a window the limits go straight
    // into its members, so the range may be set early.
    NumEditRange range{maximum, minimum};
    if (m_edit.GetSafeHwnd()) m_edit.SendMessage(NEM_SETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    else {
        m_edit.m_maximum = maximum;
        m_edit.m_minimum = minimum;
    }
}

void CEditCtrl::GetRange(double* minimum, double* maximum)
{
    // Starts from the edit's members, so the answer holds even without a window. Either pointer
    // may be null.
    NumEditRange range{m_edit.m_maximum, m_edit.m_minimum};
    if (m_edit.GetSafeHwnd()) m_edit.SendMessage(NEM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    if (minimum) *minimum = range.minimum;
    if (maximum) *maximum = range.maximum;
}

void CEditCtrl::SetFormat(int width, int decimals)
{
    NumEditFormat format;
    format.width = width;
    format.decimals = decimals;
    if (m_edit.GetSafeHwnd()) m_edit.SendMessage(NEM_SETFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    else {
        m_edit.m_width = width;
        m_edit.m_decimals = decimals;
    }
}

void CEditCtrl::SetStep(double step)
{
    // The step travels by address, which is valid because SendMessage returns only after the
    // handler has copied it.
    if (m_hWnd) SendMessage(ECM_SETSTEP, 0, reinterpret_cast<LPARAM>(&step));
    else m_edit.m_step = step;
}

int CEditCtrl::GetNotifyFlags()
{
    int flags = m_edit.m_notifyFlags;
    if (m_hWnd) SendMessage(ECM_NOTIFYFLAGS, 1, reinterpret_cast<LPARAM>(&flags));
    return flags;
}

LRESULT CEditCtrl::OnSetStep(WPARAM, LPARAM lParam)
{
    if (const auto* step = reinterpret_cast<const double*>(lParam)) m_edit.m_step = *step;
    return 1;
}

LRESULT CEditCtrl::OnNotifyFlags(WPARAM wParam, LPARAM lParam)
{
    if (m_edit.GetSafeHwnd()) m_edit.SendMessage(ECM_NOTIFYFLAGS, wParam, lParam);
    return 1;
}

LRESULT CEditCtrl::OnBeginChange(WPARAM, LPARAM)
{
    SendControlCommand(this, CCN_BEGINCHANGE);
    return 1;
}

// With wParam 0 the float is loaded into the field, with 1 the field's value is written to it;
// other codes and a null pointer do nothing.
LRESULT CEditCtrl::OnValue(WPARAM wParam, LPARAM lParam)
{
    auto* value = reinterpret_cast<float*>(lParam);
    if (!value) return 1;
    if (wParam == 0) LoadValue(*value);
    else if (wParam == 1) *value = static_cast<float>(ReadValue());
    return 1;
}

LRESULT CEditCtrl::OnSetRange(WPARAM wParam, LPARAM lParam)
{
    // WPARAM is unsigned, so the cast to int restores a negative minimum: -10 would otherwise
    // become a huge positive number. Only whole limits can be sent this way.
    SetRange(static_cast<double>(static_cast<int>(wParam)), static_cast<double>(static_cast<int>(lParam)));
    return 1;
}

LRESULT CEditCtrl::OnChange(WPARAM, LPARAM)
{
    // The dial is brought up to date before the parent hears of the change, so a parent reading
    // the control finds both parts equal.
    SyncDial();
    SendControlCommand(this, CCN_CHANGE);
    return 1;
}

LRESULT CEditCtrl::OnEndChange(WPARAM, LPARAM)
{
    SyncDial();
    SendControlCommand(this, CCN_ENDCHANGE);
    return 1;
}

// Sent while the dial moves. It writes to the edit directly, because SetValue would set the dial
// again through SyncDial. OnDialChanged does the same at the end of the move but reports
// CCN_ENDCHANGE.
LRESULT CEditCtrl::OnDialChanging(WPARAM, LPARAM)
{
    // The field shows the dial's position.
    if (m_dial.GetSafeHwnd()) m_edit.SetValue(m_dial.GetAngle());
    SendControlCommand(this, CCN_CHANGE);
    return 1;
}

LRESULT CEditCtrl::OnDialChanged(WPARAM, LPARAM)
{
    if (m_dial.GetSafeHwnd()) m_edit.SetValue(m_dial.GetAngle());
    SendControlCommand(this, CCN_ENDCHANGE);
    return 1;
}

void CEditCtrl::SyncDial()
{
    if (m_dial.GetSafeHwnd()) m_dial.SetAngle(static_cast<float>(m_edit.GetValue()));
}

BOOL CEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The inner edit's own change notification comes back to it.
    if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE && m_edit.GetSafeHwnd()) {
        m_edit.OnTextChanged();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// Without ECS_SPIN the first button opens the slider popup and waits until it closes. With it, a
// press steps the value once at once and starts that direction's timer.
void CEditCtrl::OnButtonPressedRange(UINT id, NMHDR*, LRESULT*)
{
    const DWORD style = GetStyle();
    if (!(style & ECS_SPIN)) {
        if (id == kButton1Id) {
            POINT at;
            ::GetCursorPos(&at);
            CRect client;
            GetClientRect(&client);
            POINT bottom{0, client.bottom};
            ClientToScreen(&bottom);
            CEditSliderWnd popup(this);
            // The popup appears at the cursor's x and just under the control; the client bottom
            // was converted because the cursor position is in screen coordinates.
            popup.DoModalAt(POINT{at.x, bottom.y});
            m_button1.m_popupOpen = 0;
            m_button1.Invalidate();
        }
        return;
    }
    if (id == kButton1Id) {
        m_edit.SendMessage(NEM_STEPUP, 0, 1);
        // Waits half a second before repeating, so a short click changes the value by a single
        // step.
        SetTimer(kSpinUpTimer, 500);
        m_upPressed = 1;
    } else {
        m_edit.SendMessage(NEM_STEPDOWN, 0, 1);
        SetTimer(kSpinDownTimer, 500);
        m_downPressed = 1;
    }
}

void CEditCtrl::OnButtonReleasedRange(UINT id, NMHDR*, LRESULT*)
{
    // Only spin buttons have a timer to stop; the drop button finished its work when it was
    // pressed.
    if (!(GetStyle() & ECS_SPIN)) return;
    if (id == kButton1Id) {
        KillTimer(kSpinUpTimer);
        m_fastRepeat = 0;
        m_upPressed = 0;
        // The steps' closing CCN_ENDCHANGE is sent on release, and only if the edit's flags
        // include NEF_STEP.
        if (m_edit.m_notifyFlags & NEF_STEP) SendControlCommand(this, CCN_ENDCHANGE);
    } else if (m_downPressed) {
        KillTimer(kSpinDownTimer);
        m_fastRepeat = 0;
        m_downPressed = 0;
        if (m_edit.m_notifyFlags & NEF_STEP) SendControlCommand(this, CCN_ENDCHANGE);
    }
}

void CEditCtrl::OnTimer(UINT_PTR id)
{
    if (id != kSpinUpTimer && id != kSpinDownTimer) {
        Default();
        return;
    }
    // After the first delay the repeat runs fast.
    if (!m_fastRepeat) {
        KillTimer(id);
        // Starting the timer again under the same id replaces the 500 ms delay with 30 ms between
        // steps.
        SetTimer(id, 30);
    }
    m_edit.SendMessage(id == kSpinUpTimer ? NEM_STEPUP : NEM_STEPDOWN, 0, 1);
}

// The dialog's direction flag decides: saving reads the field into the variable, otherwise the
// variable is loaded into the field. The other DDX functions follow the same pattern and differ in
// the conversion.
void DDX_EditCtrlFloat(CDataExchange* dx, int id, float& value)
{
    CEditCtrl* c = EditCtrlOf(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) value = static_cast<float>(c->ReadValue());
    else c->LoadValue(value);
}

void DDX_EditCtrlDouble(CDataExchange* dx, int id, double& value)
{
    CEditCtrl* c = EditCtrlOf(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) value = c->ReadValue();
    else c->LoadValue(value);
}

void DDX_EditCtrlInt(CDataExchange* dx, int id, int& value)
{
    CEditCtrl* c = EditCtrlOf(dx, id);
    if (!c) return;
    // The fraction is cut off toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
    if (dx->m_bSaveAndValidate) value = static_cast<int>(c->ReadValue());
    else c->LoadValue(value);
}

void DDX_EditCtrlByte(CDataExchange* dx, int id, BYTE& value)
{
    CEditCtrl* c = EditCtrlOf(dx, id);
    if (!c) return;
    // Goes through int first and then keeps the low eight bits, so 300 would be stored as 44; the
    // field's range should stay within 0 to 255.
    if (dx->m_bSaveAndValidate) value = static_cast<BYTE>(static_cast<int>(c->ReadValue()));
    else c->LoadValue(value);
}
