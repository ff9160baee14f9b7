/*
 * Carries out the Windows tab control calls on the QTabBar behind the window. Each method looks
 * the widget up anew and returns a failure or empty value when there is none, except AdjustRect,
 * which falls back to an assumed tab height. Changes made here block the bar's signals, so the
 * program's own edits aren't announced as a change of tab.
 */
#include "platform/TabCtrl.h"

#include "platform/ControlWidgets.h"
#include "platform/QtBridge.h"

#include <QSignalBlocker>
#include <QTabBar>

int CTabCtrl::InsertItem(int index, const std::string& text)
{
    auto* t = ControlWidget<QTabBar>(this);
    if (!t) return -1;
    const QSignalBlocker block(t);
    // A negative index appends; the position returned is the one the bar really used.
    const int at = t->insertTab(index < 0 ? t->count() : index, ToQ(text));
    if (t->count() == 1) t->setCurrentIndex(0);
    return at;
}

BOOL CTabCtrl::DeleteItem(int index)
{
    auto* t = ControlWidget<QTabBar>(this);
    if (!t || index < 0 || index >= t->count()) return FALSE;
    // Removing the current tab makes the bar choose another, which would otherwise be signalled.
    const QSignalBlocker block(t);
    t->removeTab(index);
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    auto* t = ControlWidget<QTabBar>(this);
    if (!t) return FALSE;
    const QSignalBlocker block(t);
    while (t->count() > 0) t->removeTab(0);
    return TRUE;
}

int CTabCtrl::GetItemCount() const
{
    auto* t = ControlWidget<QTabBar>(this);
    return t ? t->count() : 0;
}

int CTabCtrl::GetCurSel() const
{
    auto* t = ControlWidget<QTabBar>(this);
    return t ? t->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int index)
{
    auto* t = ControlWidget<QTabBar>(this);
    if (!t || index < 0 || index >= t->count()) return -1;
    const QSignalBlocker block(t);
    const int old = t->currentIndex();
    t->setCurrentIndex(index);
    return old;
}

std::string CTabCtrl::GetItemText(int index) const
{
    auto* t = ControlWidget<QTabBar>(this);
    return t ? FromQ(t->tabText(index)) : std::string();
}

BOOL CTabCtrl::GetItemRect(int index, RECT* rect) const
{
    auto* t = ControlWidget<QTabBar>(this);
    if (!t || !rect || index < 0 || index >= t->count()) return FALSE;
    *rect = FromQ(t->tabRect(index));
    return TRUE;
}

void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const
{
    auto* t = ControlWidget<QTabBar>(this);
    if (!rect) return;
    // With tabs 24 high, a window of (0, 0, 200, 100) gives a page area of (2, 26, 198, 98);
    // larger turns that back into the window.
    const int tabs = t ? t->sizeHint().height() : 20;
    // The pages sit below the tabs, inside a two-pixel border.
    if (larger) { rect->left -= 2; rect->right += 2; rect->top -= tabs + 2; rect->bottom += 2; }
    else { rect->left += 2; rect->right -= 2; rect->top += tabs + 2; rect->bottom -= 2; }
}
