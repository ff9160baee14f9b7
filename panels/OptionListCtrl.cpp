/*
 * Fills a static placeholder with a grid of picture buttons and keeps them in step with ints the
 * page owns. The items have to be set first, because the grid is built as the placeholder is
 * subclassed. Item i and button i share an index throughout. A click changes the bound int here,
 * and only then is the page told by a command.
 */
#include "panels/OptionListCtrl.h"

#include "platform/ControlStyles.h"

#include <algorithm>

COptionListCtrl::~COptionListCtrl()
{
    // The child windows go while m_buttons still exists, since members are destroyed only after
    // this body.
    if (m_hWnd) DestroyWindow();
}

void COptionListCtrl::SetItems(const CToolButtonInfo* items, int count, int itemSize, int columns)
{
    // A count outside 0 to 10 is cut to that range, so the copy stays inside the array.
    m_count = std::clamp(count, 0, kMaxItems);
    for (int i = 0; i < m_count; ++i) m_items[static_cast<std::size_t>(i)] = items[i];
    m_itemSize = itemSize;
    // Three items asked for in six columns give three columns, so the control shrinks to the
    // buttons it has.
    m_columns = m_count < columns ? m_count : columns;
}

int COptionListCtrl::FirstRadio() const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[static_cast<std::size_t>(i)].kind == CToolButtonInfo::kRadio) return i;
    // Without a radio item the 0 has no effect: callers use it only for radio items.
    return 0;
}

void COptionListCtrl::PreSubclassWindow()
{
    BuildGrid();
}

void COptionListCtrl::BuildGrid()
{
    if (IsButtonThemed(this)) {
        ModifyStyle(SS_SUNKEN | SS_BLACKFRAME, 0);
        ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME, 0);
    }
    // No items: no columns and no rows, so nothing is divided by zero and no button is made.
    const int rows = m_columns > 0 ? (m_count + m_columns - 1) / m_columns : 0;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int frameX = window.Width() - client.Width(), frameY = window.Height() - client.Height();
    // Screen coordinates become the parent's, which MoveWindow expects for a child window.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, m_columns * m_itemSize + 2 + frameX, rows * m_itemSize + 2 + frameY, TRUE);

    const int first = FirstRadio();
    for (int i = 0; i < m_count && m_columns > 0; ++i) {
        CToolButtonInfo& item = m_items[static_cast<std::size_t>(i)];
        CBmpBtn& button = m_buttons[static_cast<std::size_t>(i)];
        const int column = i % m_columns, row = i / m_columns;
        // A button is one pixel smaller than its cell: with size 34, column 1 runs from 35 to 68
        // and column 2 starts at 69.
        const CRect r(1 + column * m_itemSize, 1 + row * m_itemSize, m_itemSize + column * m_itemSize, m_itemSize + row * m_itemSize);
        button.Create("", WS_CHILD | WS_VISIBLE, r, this, static_cast<UINT>(item.id));
        ButtonInfo info;
        info.imageFile = GetDataImagePath(item.image);
        info.highlight = item.kind != CToolButtonInfo::kPlain;
        info.tooltip = item.caption;
        button.SetButtonInfo(info);
        button.SetCheck(0);
        button.SetButtonStyle(0x100B, TRUE);
        if (item.kind == CToolButtonInfo::kCheck) {
            button.SetCheckStyle(1);
            button.SetCheck(item.value && *item.value != 0);
        } else if (item.kind == CToolButtonInfo::kRadio) {
            button.SetCheckStyle(1);
            item.radioPosition = i - first;
            // The value counts from the radio base, the position from the first radio item: with
            // base 1, first item 2 and value 3, position 2 is checked, which is item 4.
            button.SetCheck(item.value && *item.value - m_radioBase == item.radioPosition);
        } else {
            button.SetCheckStyle(0);
        }
    }
}

void COptionListCtrl::UpdateButtons()
{
    const int first = FirstRadio();
    for (int i = 0; i < m_count; ++i) {
        const CToolButtonInfo& item = m_items[static_cast<std::size_t>(i)];
        CBmpBtn& button = m_buttons[static_cast<std::size_t>(i)];
        if (!button.GetSafeHwnd()) continue;
        if (item.kind == CToolButtonInfo::kCheck && item.value) button.SetCheck(*item.value != 0);
        else if (item.kind == CToolButtonInfo::kRadio && item.value)
            button.SetCheck(*item.value >= 0 && i == *item.value + first - m_radioBase);
        button.RedrawWindow();
    }
}

BOOL COptionListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == BBN_CLICK) {
        const int first = FirstRadio();
        for (int i = 0; i < m_count; ++i) {
            CToolButtonInfo& item = m_items[static_cast<std::size_t>(i)];
            if (item.id != static_cast<int>(header->idFrom)) continue;
            if (item.kind == CToolButtonInfo::kCheck && item.value) {
                *item.value = *item.value == 0 ? 1 : 0;
            } else if (item.kind == CToolButtonInfo::kRadio && item.value) {
                if (*item.value < 0) {
                    // Nothing chosen: the value stays as it is, and so does the look.
                    m_buttons[static_cast<std::size_t>(i)].SetCheck(0);
                    // Only the loop ends; the page still gets its command below.
                    break;
                }
                const int chosen = *item.value + first - m_radioBase;
                if (chosen == i) {
                    m_buttons[static_cast<std::size_t>(i)].SetCheck(1);
                } else {
                    // A bound value that names no button leaves nothing to uncheck.
                    if (chosen >= 0 && chosen < m_count && m_buttons[static_cast<std::size_t>(chosen)].GetSafeHwnd()) {
                        m_buttons[static_cast<std::size_t>(chosen)].SetCheck(0);
                        m_buttons[static_cast<std::size_t>(chosen)].RedrawWindow();
                    }
                    *item.value = m_radioBase + i - first;
                }
            }
            break;
        }
        // Posted, so the page handles it after this notification returns, with any change to the
        // bound value already made.
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(header->idFrom & 0xFFFF), 0);
    }
    return CStatic::OnNotify(wParam, lParam, result);
}
