#include "panels/NumEdit.h"

#include "panels/CustomControls.h"
#include "platform/Messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Only one field can be dragged at a time, so the drag state is shared by all of them.
struct DragState {
    int lastX = 0;
    int lastY = 0;
    bool buttonDown = false;
    bool dragging = false;
};
DragState g_drag;

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool NumEditTextHasNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

double ParseNumEditText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (first < last && *first == '+') ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(NEM_SETRANGE, OnSetRange)
    ON_MESSAGE(NEM_GETRANGE, OnGetRange)
    ON_MESSAGE(NEM_STEPUP, OnStepUp)
    ON_MESSAGE(NEM_STEPDOWN, OnStepDown)
    ON_MESSAGE(NEM_SETFORMAT, OnSetFormat)
    ON_MESSAGE(NEM_GETFORMAT, OnGetFormat)
    ON_MESSAGE(ECM_NOTIFYFLAGS, OnNotifyFlags)
    ON_MESSAGE(EM_UNDO, OnUndo)
END_MESSAGE_MAP()

int CNumEdit::OnCreate(LPCREATESTRUCT)
{
    // Keys and the mouse come here first, so that the field can filter and answer them.
    AfxRouteControlInput(this);
    // The initial text's change is swallowed by the first-change flag.
    m_committedValue = m_value;
    m_committedText = FormatValue(m_value);
    SetWindowText(m_committedText);
    return 0;
}

std::string CNumEdit::FormatValue(double value) const
{
    // "%-<width>.<decimals>f" with the spaces removed; written without the C locale's help, so
    // that the decimal point is a point everywhere.
    char buffer[400];
    const int decimals = std::clamp(m_decimals, 0, 30);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    return Trim(std::string(buffer, result.ptr));
}

double CNumEdit::Clamp(double value) const
{
    if (value > m_maximum) return m_maximum;
    if (value < m_minimum) return m_minimum;
    return value;
}

void CNumEdit::Notify(UINT code)
{
    // A change the user made is the field's own until it ends.
    if (code == CCN_CHANGE) m_uncommitted = true;
    if (code == CCN_ENDCHANGE) {
        m_uncommitted = false;
        m_committedValue = m_value;
        if (m_hWnd) m_committedText = GetWindowText();
    }
    if (CWnd* target = GetNotifyTarget(this)) target->SendMessage(code, 0, 0);
}

void CNumEdit::ShowText(const std::string& text, bool byProgram)
{
    if (!m_hWnd) return;
    // An unchanged text raises no change notification, so there is nothing to swallow then.
    if (GetWindowText() == text) return;
    if (byProgram) m_textByProgram = 1;
    SetWindowText(text);
}

void CNumEdit::SetValue(double value)
{
    const double clamped = Clamp(value);
    // Listeners echo the value a keystroke gave back to the field (the navigator's zoom field
    // through the canvas). While the user is typing, that echo must leave the text alone: a
    // field emptied to type a new number would otherwise turn into the minimum under the caret,
    // and the next digits would be appended to it.
    if (m_hWnd && GetModify() && ::GetFocus() == m_hWnd && FormatValue(clamped) == FormatValue(m_value)) {
        m_value = clamped;
        return;
    }
    m_value = clamped;
    m_uncommitted = false;
    m_committedValue = m_value;
    m_committedText = FormatValue(m_value);
    if (!m_hWnd) return;
    const std::string text = m_committedText;
    // A page that shows the same number again (a refresh after an undo, a broadcast) leaves the
    // caret and the selection where the user put them: a number just selected to be typed over
    // would otherwise lose its selection, and the digits typed would go after it.
    if (GetWindowText() == text) return;
    ShowText(text, true);
    const int end = static_cast<int>(text.size());
    SetSel(end, end);
}

void CNumEdit::OnTextChanged()
{
    if (m_firstChange || m_textByProgram) {
        // The program's own text shows the value rounded; the value keeps its precision.
        m_firstChange = 0;
    } else {
        m_value = Clamp(ParseNumEditText(GetWindowText()));
        Notify(CCN_CHANGE);
    }
    m_textByProgram = 0;
}

void CNumEdit::Commit()
{
    // An emptied field (or one holding only a sign or a point) commits nothing: the committed
    // value comes back, rather than the 0 such a text reads as.
    const std::string text = GetWindowText();
    const double told = m_value;
    const bool following = m_uncommitted;
    m_value = NumEditTextHasNumber(text) ? Clamp(ParseNumEditText(text)) : m_committedValue;
    m_uncommitted = false;
    m_committedValue = m_value;
    m_committedText = FormatValue(m_value);
    ShowText(m_committedText, true);
    // A listener that followed the typing (a live preview, an effect changed as each digit came)
    // holds the value the emptied text read as: it follows the field to the value it keeps, or
    // the field would show one value and the project hold another.
    if (following && m_value != told) {
        Notify(CCN_CHANGE);
        m_uncommitted = false;
    }
}

void CNumEdit::RestoreCommitted(bool quiet)
{
    const bool told = m_uncommitted;
    m_value = m_committedValue;
    ShowText(m_committedText, true);
    SetModify(FALSE);
    // A listener that followed the typing (a live preview) follows it back; once the project has
    // been taken back, what follows it has followed already.
    if (told && !quiet) Notify(CCN_CHANGE);
    m_uncommitted = false;
    const int end = static_cast<int>(m_committedText.size());
    SetSel(end, end);
}

void CNumEdit::Step(int steps, bool up)
{
    if (up) {
        const double x = m_value + steps * m_step;
        m_value = x >= m_maximum ? m_maximum : x;
    } else {
        const double x = m_value - steps * m_step;
        m_value = x > m_minimum ? x : m_minimum;
    }
    if (!m_hWnd) return;
    // Shown as if typed: the text change reports the value, and the field counts as edited, so
    // that leaving it commits.
    ShowText(FormatValue(m_value), false);
    Notify(CCN_CHANGE);
    SetModify(TRUE);
}

BOOL CNumEdit::PreTranslateMessage(MSG* msg)
{
    // Enter commits before the dialog sees it, and then goes on to the dialog.
    if (msg && msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && GetModify()) {
        Commit();
        Notify(CCN_ENDCHANGE);
        SetModify(FALSE);
    }
    // Escape gives the committed value back (an emptied field its number), and then goes on to
    // the dialog as well.
    if (msg && msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
        (m_uncommitted || GetWindowText() != m_committedText))
        RestoreCommitted();
    return FALSE;
}

void CNumEdit::OnChar(UINT ch, UINT, UINT)
{
    m_focusArrived = false;
    const std::string text = GetWindowText();
    if ((ch >= '0' && ch <= '9') || ch == VK_BACK) {
        Default();
    } else if (ch == '.') {
        if (text.find('.') == std::string::npos) Default();
    } else if (ch == '-') {
        int start = 0, end = 0;
        GetSel(start, end);
        const bool atFirst = start == 0 && end == 0;
        const bool wholeSelected = start == 0 && end == static_cast<int>(text.size()) && end > 0;
        if (atFirst || wholeSelected) Default();
    } else if (ch == '/') {
        SetValue(m_minimum > 0 ? m_minimum : 0);
        Notify(CCN_ENDCHANGE);
    } else if (ch == 0x01) {
        // Ctrl+A inserts nothing, as every control character, but selects the number.
        SetSel(0, -1);
    } else if (ch == 0x1A || ch == 0x19) {
        // Ctrl+Z and Ctrl+Y reach the field only while it holds typing not yet committed (or has
        // typing of its own to give back): the edit's typing rule takes the whole of it back,
        // the project included, and gives it again.
        Default();
    }
    // Everything else (letters, '+', ',', blanks, the copy and paste keys) is dropped.
}

void CNumEdit::OnKeyDown(UINT key, UINT, UINT)
{
    m_focusArrived = false;
    if (key != VK_UP && key != VK_DOWN) {
        Default();
        return;
    }
    if (!m_keyHeld) {
        Notify(CCN_BEGINCHANGE);
        m_keyHeld = 1;
    }
    Step(1, key == VK_UP);
}

void CNumEdit::OnKeyUp(UINT key, UINT, UINT)
{
    if (key != VK_UP && key != VK_DOWN) {
        Default();
        return;
    }
    SetSel(0, -1);
    m_keyHeld = 0;
    if (m_notifyFlags & NEF_STEP) Notify(CCN_ENDCHANGE);
}

void CNumEdit::OnLButtonDown(UINT, CPoint point)
{
    const bool entering = m_focusArrived || GetFocus() != this;
    m_focusArrived = false;
    CountClick(point);
    SetCapture();
    SetFocus();
    g_drag.lastX = point.x;
    g_drag.lastY = point.y;
    g_drag.buttonDown = true;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    Default();
    // The field holds one number, sign and point included: a double or triple click selects
    // all of it, rather than the word the edit would pick ("-" alone, or the digits before the
    // point).
    if (m_clicks >= 2) SetSel(0, -1);
    m_selectOnRelease = entering;
}

void CNumEdit::OnLButtonDblClk(UINT, CPoint point)
{
    m_focusArrived = false;
    CountClick(point);
    Default();
    SetSel(0, -1);
}

void CNumEdit::CountClick(CPoint point)
{
    const auto made = static_cast<DWORD>(GetMessageTime());
    const bool again = m_clicks > 0 && made - m_lastPressTime <= GetDoubleClickTime() &&
                       std::abs(point.x - m_lastPress.x) <= 4 && std::abs(point.y - m_lastPress.y) <= 4;
    m_clicks = again ? m_clicks + 1 : 1;
    m_lastPressTime = made;
    m_lastPress = point;
}

void CNumEdit::OnSetFocus(CWnd*)
{
    m_focusArrived = true;
    Default();
}

void CNumEdit::OnMouseMove(UINT, CPoint point)
{
    if (!g_drag.buttonDown) {
        Default();
        return;
    }
    if (!g_drag.dragging) {
        CRect rc;
        GetClientRect(&rc);
        if (point.y >= 0 && point.y <= rc.Height()) {
            Default();
            return;
        }
        Notify(CCN_BEGINCHANGE);
        g_drag.dragging = true;
        return;
    }
    // One step per message at most, whatever the distance.
    const int d = g_drag.lastY - point.y;
    if (d > 1 || d < -1) {
        Step(1, d > 1);
        g_drag.lastX = point.x;
        g_drag.lastY = point.y;
    }
}

void CNumEdit::OnLButtonUp(UINT, CPoint)
{
    const bool dragged = g_drag.dragging;
    if (GetCapture() == this) ::ReleaseCapture();
    if (g_drag.dragging) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        g_drag.dragging = false;
        if (m_notifyFlags & NEF_DRAG) {
            Notify(CCN_ENDCHANGE);
            SetModify(FALSE);
        }
    }
    g_drag.buttonDown = false;
    Default();
    if (m_selectOnRelease && !dragged) {
        // Unless the press went on into a selection of the user's own.
        int start = 0, end = 0;
        GetSel(start, end);
        if (start == end) SetSel(0, -1);
    }
    m_selectOnRelease = false;
}

void CNumEdit::OnKillFocus(CWnd*)
{
    if (g_drag.buttonDown || g_drag.dragging) {
        if (GetCapture() == this) ::ReleaseCapture();
        g_drag = DragState{};
    }
    if (GetModify()) {
        Commit();
        if (m_notifyFlags & NEF_LEAVE) Notify(CCN_ENDCHANGE);
        // Left set: leaving the field again commits and tells again.
        SetModify(TRUE);
    }
    Default();
}

LRESULT CNumEdit::OnUndo(WPARAM quiet, LPARAM lParam)
{
    // The text the edit last committed or was given is the one to come back: a value the owner
    // echoed while the field still counted as edited may not have reached the field's own copy.
    if (const auto* text = reinterpret_cast<const char*>(lParam)) {
        m_committedText = text;
        m_committedValue = Clamp(ParseNumEditText(m_committedText));
    }
    RestoreCommitted(quiet != 0);
    return TRUE;
}

LRESULT CNumEdit::OnSetRange(WPARAM, LPARAM lParam)
{
    if (const auto* r = reinterpret_cast<const NumEditRange*>(lParam)) {
        m_maximum = r->maximum;
        m_minimum = r->minimum;
    }
    return 1;
}

LRESULT CNumEdit::OnGetRange(WPARAM, LPARAM lParam)
{
    if (auto* r = reinterpret_cast<NumEditRange*>(lParam)) {
        r->maximum = m_maximum;
        r->minimum = m_minimum;
    }
    return 1;
}

LRESULT CNumEdit::OnStepUp(WPARAM, LPARAM lParam)
{
    Step(static_cast<int>(lParam), true);
    return 1;
}

LRESULT CNumEdit::OnStepDown(WPARAM, LPARAM lParam)
{
    Step(static_cast<int>(lParam), false);
    return 1;
}

LRESULT CNumEdit::OnSetFormat(WPARAM, LPARAM lParam)
{
    if (const auto* f = reinterpret_cast<const NumEditFormat*>(lParam)) {
        m_width = f->width;
        m_decimals = f->decimals;
    }
    return 1;
}

LRESULT CNumEdit::OnGetFormat(WPARAM, LPARAM lParam)
{
    if (auto* f = reinterpret_cast<NumEditFormat*>(lParam)) {
        f->width = m_width;
        f->decimals = m_decimals;
    }
    return 1;
}

LRESULT CNumEdit::OnNotifyFlags(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0) {
        m_notifyFlags = static_cast<int>(lParam);
        return 1;
    }
    if (wParam == 1) {
        if (auto* out = reinterpret_cast<int*>(lParam)) *out = m_notifyFlags;
        return 1;
    }
    return 0;
}
