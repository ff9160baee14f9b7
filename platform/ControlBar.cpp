/*
 * Answers questions about a bar's place and size from the Qt dock widget that hosts it, so a drag
 * by the user needs no bookkeeping here. The bar's outer widget is cast to a dock and the dock's
 * parent to a main window; a null from either cast leads to a fallback, as a bar need not sit in a
 * dock. Idle updates arrive as a message and end in the virtual OnUpdateCmdUI, which does nothing
 * until a derived bar overrides it.
 */
#include "platform/ControlBar.h"

#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

#include <QDockWidget>
#include <QMainWindow>

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

QDockWidget* DockOf(const CControlBar* bar)
{
    return bar && bar->Impl() ? qobject_cast<QDockWidget*>(bar->Impl()->outer.data()) : nullptr;
}

QMainWindow* MainOfDock(QDockWidget* dock) { return dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr; }

} // namespace

CControlBar::CControlBar() = default;
CControlBar::~CControlBar()
{
    // Without this the frame's list would keep a pointer to a destroyed bar.
    if (CFrameWnd* frame = GetDockingFrame()) std::erase(frame->m_listControlBars, this);
}

BOOL CControlBar::CreateDockingBar(const char* title, CWnd* parent, UINT id, DWORD style)
{
    m_widgetKind = WidgetKind::DockBar;
    // Clears bits 8 to 15 and keeps the others: 0x50001234 is stored as 0x50000034.
    m_dwStyle = style & 0xFFFF00FFu;
    return CreateEx(0, "AfxControlBar", title, (style & (WS_VISIBLE)) | WS_CHILD, 0, 0, 200, 200,
                    parent ? parent->m_hWnd : nullptr, id);
}

BOOL CControlBar::IsFloating() const
{
    QDockWidget* dock = DockOf(this);
    return dock && dock->isFloating();
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return dynamic_cast<CFrameWnd*>(m_hWnd ? GetParent() : nullptr);
}

UINT CControlBar::GetDockBarId() const
{
    QDockWidget* dock = DockOf(this);
    QMainWindow* main = MainOfDock(dock);
    if (!dock || !main || dock->isFloating()) {
        if (m_dwStyle & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
        return dock && dock->isFloating() ? 0 : AFX_IDW_DOCKBAR_TOP;
    }
    switch (main->dockWidgetArea(dock)) {
    case Qt::LeftDockWidgetArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea: return AFX_IDW_DOCKBAR_BOTTOM;
    // Also taken for a dock that the main window has in no area.
    default: return AFX_IDW_DOCKBAR_TOP;
    }
}

CSize CControlBar::GetBarSize() const
{
    if (!Impl() || !Impl()->outer) return CSize();
    return CSize(Impl()->outer->width(), Impl()->outer->height());
}

void CControlBar::SetBarSize(CSize size)
{
    QDockWidget* dock = DockOf(this);
    if (!dock) {
        if (Impl() && Impl()->outer) Impl()->outer->resize(size.cx, size.cy);
        return;
    }
    if (QMainWindow* main = MainOfDock(dock); main && !dock->isFloating()) {
        const Qt::DockWidgetArea area = main->dockWidgetArea(dock);
        // A docked bar can be sized in one direction only: 200 x 50 asks for a width of 200 on the
        // left side, but for a height of 50 at the bottom.
        const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
        main->resizeDocks({dock}, {across ? size.cx : size.cy}, across ? Qt::Horizontal : Qt::Vertical);
    } else {
        dock->resize(size.cx, size.cy);
    }
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsWindowVisible()) return 0;
    CWnd* owner = GetOwner();
    // The owner goes before the parent; if it is no frame, the parent is not tried and nothing is
    // updated.
    auto* frame = dynamic_cast<CFrameWnd*>(owner ? owner : GetParent());
    if (frame) OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
    return 0;
}
