/*
 * Shows a row of panes as Qt labels inside a QStatusBar and keeps each pane's id, style, width and
 * text beside its label. Create makes the bar and SetIndicators then fills it, since the labels
 * need the bar as parent. Later changes go into the pane record first and reach the label through
 * ShowPane. Update handlers act on the same records through StatusCmdUI, and the window text
 * messages work on pane 0.
 */
#include "platform/StatusBar.h"

#include "platform/CmdUI.h"
#include "platform/PaintNesting.h"
#include "platform/QtBridge.h"
#include "platform/ResourceScript.h"
#include "platform/WndImpl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

namespace {

// Null while the window has no implementation or its outer widget is no QStatusBar.
QStatusBar* BarOf(const CWnd* w) { return w && w->Impl() ? qobject_cast<QStatusBar*>(w->Impl()->outer.data()) : nullptr; }

// The pane's state as its update handler sets it.
class StatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        // Reads the style back first so that the pane's other flags survive the change.
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int check) override
    {
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // A checked pane gets a raised frame in ShowPane, an unchecked one a sunken frame, unless
        // it has SBPS_NOBORDERS.
        bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(const std::string& text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text); }
};

} // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    m_widgetKind = WidgetKind::StatusBar;
    m_dwStyle = style & 0xFFFF00FFu;
    // Of the caller's style only WS_VISIBLE goes into the window. The 100 by 20 size is a starting
    // value: a QMainWindow lays out its status bar itself.
    if (!CreateEx(0, "AfxControlBar", "", (style & WS_VISIBLE) | WS_CHILD, 0, 0, 100, 20, parent ? parent->m_hWnd : nullptr, id))
        return FALSE;
    auto* main = parent && parent->Impl() ? qobject_cast<QMainWindow*>(parent->Impl()->outer.data()) : nullptr;
    if (main) main->setStatusBar(BarOf(this));
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->m_listControlBars.push_back(this);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    QStatusBar* bar = BarOf(this);
    if (!bar || !ids || count <= 0) return FALSE;
    // Replaces any earlier panes. The labels go before the records that point to them; bad
    // arguments have returned above and leave the old panes in place.
    for (Pane& p : m_panes) delete static_cast<QLabel*>(p.label);
    m_panes.clear();
    const QFontMetrics fm(bar->font());
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        pane.text = ids[i] ? LoadResString(ids[i]) : std::string();
        if (i == 0) {
            pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
            if (pane.text.empty()) pane.text = LoadResString(0xE001); // the idle message
        }
        // Measured once, in the bar's font: a text 40 pixels wide gives a pane of 46. SetPaneText
        // keeps this width however long the new text is.
        pane.width = fm.horizontalAdvance(ToQ(pane.text)) + 6;
        auto* label = new QLabel(ToQ(pane.text), bar);
        pane.label = label;
        if (i == 0) {
            // The message pane takes what room is left and cuts a longer text at the window's
            // edge; sized to its text, a long path in it would widen the whole window.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            bar->addWidget(label, 1);
        } else {
            label->setFixedWidth(pane.width);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Permanent widgets sit at the right end and are not covered by the bar's temporary
            // messages.
            bar->addPermanentWidget(label);
        }
        m_panes.push_back(pane);
    }
    return TRUE;
}

void CStatusBar::ShowPane(Pane& pane)
{
    auto* label = static_cast<QLabel*>(pane.label);
    if (!label) return;
    // A disabled indicator shows no text (Caps Lock off, say).
    label->setText((pane.style & SBPS_DISABLED) ? QString() : ToQ(pane.text));
    // SBPS_NOBORDERS wins over SBPS_POPOUT when both are set.
    label->setFrameStyle(pane.style & SBPS_NOBORDERS ? QFrame::NoFrame
                                                     : QFrame::Panel | (pane.style & SBPS_POPOUT ? QFrame::Raised : QFrame::Sunken));
    // A stretching pane must stay free to follow the window, and a width of 0 leaves the label's
    // present size alone.
    if (!(pane.style & SBPS_STRETCH) && pane.width > 0) label->setFixedWidth(pane.width);
}

BOOL CStatusBar::SetPaneText(int index, const std::string& text, BOOL update)
{
    if (index < 0 || index >= GetCount()) return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.text = text;
    ShowPane(pane);
    if (update && pane.label) AfxRepaintNow(static_cast<QLabel*>(pane.label));
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : std::string();
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount()) return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    if (auto* label = static_cast<QLabel*>(pane.label)) {
        // setFixedWidth set the label's minimum and maximum to the same value, so both limits must
        // be lifted before the pane can stretch.
        if (style & SBPS_STRETCH) {
            label->setMinimumWidth(0);
            label->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    ShowPane(pane);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // A bad index leaves the caller's variables as they were.
    if (index < 0 || index >= GetCount()) return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    // The 0 for a bad index equals SBPS_NORMAL, so callers cannot tell the two apart.
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount()) return;
    m_panes[static_cast<size_t>(index)].style = style;
    ShowPane(m_panes[static_cast<size_t>(index)]);
}

int CStatusBar::CommandToIndex(UINT id) const
{
    // With duplicate ids the first pane wins.
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const
{
    // The rectangle is in the status bar's own coordinates; on failure it is left unchanged.
    if (!rect || index < 0 || index >= GetCount()) return;
    auto* label = static_cast<QLabel*>(m_panes[static_cast<size_t>(index)].label);
    QStatusBar* bar = BarOf(this);
    if (!label || !bar) return;
    *rect = FromQ(QRect(label->mapTo(bar, QPoint(0, 0)), label->size()));
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL)
{
    StatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[static_cast<size_t>(i)].id;
        // Id 0 names no command, so such a pane keeps whatever state the program gave it.
        if (state.m_nID == 0) continue;
        // The program's own handler comes first; the lock key fallback below runs only when
        // DoUpdate returns false.
        if (state.DoUpdate(target, FALSE)) continue;
        // The key indicators follow the lock keys by themselves.
        int lockKey = 0;
        if (state.m_nID == 0xE701) lockKey = VK_CAPITAL;
        if (state.m_nID == 0xE702) lockKey = VK_NUMLOCK;
        if (state.m_nID == 0xE703) lockKey = VK_SCROLL;
        // The low bit of GetKeyState is the toggle state, not whether the key is held. With Caps
        // Lock off, Enable sets SBPS_DISABLED and ShowPane blanks the label.
        if (lockKey) state.Enable((GetKeyState(lockKey) & 1) != 0);
    }
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The window's text is the message pane's.
    const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    // Without panes no record can hold the text, so the bar shows it as a message and a copy is
    // kept for OnGetText.
    if (GetCount() == 0) {
        if (QStatusBar* bar = BarOf(this)) bar->showMessage(ToQ(text));
        if (Impl()) Impl()->text = text;
        return TRUE;
    }
    SetPaneText(0, text);
    return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const std::string text = GetCount() > 0 ? GetPaneText(0) : (Impl() ? Impl()->text : std::string());
    if (!lParam || wParam == 0) return 0;
    // wParam counts the terminating zero: a buffer of 5 receives "Read" from "Ready" and the
    // result is 4.
    const size_t n = std::min<size_t>(text.size(), wParam - 1);
    text.copy(reinterpret_cast<char*>(lParam), n);
    reinterpret_cast<char*>(lParam)[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    // The length leaves out the terminating zero, so a caller's buffer needs one byte more.
    return static_cast<LRESULT>(GetCount() > 0 ? GetPaneText(0).size() : (Impl() ? Impl()->text.size() : 0));
}
