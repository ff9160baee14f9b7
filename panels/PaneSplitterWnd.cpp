/*
 * Manages a splitter of two panes, each with a list of views of which the latest added is shown.
 * Sizes travel from the live window into m_size0 and m_size1, and from there to the profile or
 * back into the layout. They are recorded before a pane is hidden and before the window is
 * destroyed, because afterwards the window can no longer supply them. At most one row or column is
 * hidden at a time, with -1 meaning none.
 */
#include "panels/PaneSplitterWnd.h"

#include "platform/Document.h"
#include "platform/Profile.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CPaneSplitterWnd, CSplitterWnd)
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

int SanitizeHiddenPane(int value) { return value == 0 || value == 1 ? value : -1; }

CPaneSplitterWnd::CPaneSplitterWnd(int instance) : m_instance(instance) {}

CPaneSplitterWnd::~CPaneSplitterWnd()
{
    // Only a splitter that was really created saves, so an unused object does not overwrite the
    // stored layout with its defaults. If the window is already gone, the sizes recorded in
    // OnDestroy are written.
    if (m_created) SaveState();
    if (GetSafeHwnd()) DestroyWindow();
}

std::string CPaneSplitterWnd::Key() const
{
    char key[32];
    std::snprintf(key, sizeof(key), "Panes_%d", m_instance);
    return key;
}

BOOL CPaneSplitterWnd::CreateSplitter(CWnd* parent, const CRuntimeClass* first, const CRuntimeClass* second,
                                      CCreateContext* context, int orientation, UINT id)
{
    // Must be set first, since IsColumns reads it here and in the later calls.
    m_orientation = orientation;
    const bool columns = IsColumns();
    if (!CreateStatic(parent, columns ? 1 : 2, columns ? 2 : 1, WS_CHILD | WS_VISIBLE | WS_BORDER, id)) return FALSE;
    m_created = true;
    const SIZE size{100, 100};
    if (first && CreateView(0, 0, first, size, context)) {
        m_views[0].push_back(GetPane(0, 0));
    }
    if (second) {
        const int row = columns ? 0 : 1;
        const int column = columns ? 1 : 0;
        if (CreateView(row, column, second, size, context)) m_views[1].push_back(GetPane(row, column));
    }
    return TRUE;
}

int CPaneSplitterWnd::AddView(int pane, const CRuntimeClass* viewClass, CCreateContext* context)
{
    if (pane < 0 || pane > 1 || !viewClass) return -1;
    const int row = IsColumns() ? 0 : pane;
    const int column = IsColumns() ? pane : 0;
    const int paneId = IdFromRowCol(row, column);
    // The splitter finds a pane's window by its control id. The former view gives up that id and
    // is hidden, but stays alive and in the list, so its index remains valid.
    if (CWnd* old = GetDlgItem(paneId)) {
        old->ShowWindow(SW_HIDE);
        old->SetDlgCtrlID(0);
    }
    auto* view = dynamic_cast<CWnd*>(viewClass->CreateObject());
    if (!view) return -1;
    if (!view->CreateEx(0, "AfxFrameOrView", "", WS_CHILD, 0, 0, 10, 10, m_hWnd, static_cast<UINT>(paneId), context)) {
        delete view;
        return -1;
    }
    if (auto* v = dynamic_cast<CView*>(view); v && context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(v);
    m_views[pane].push_back(view);
    // The new view is last in the list: a second view in a pane gets index 1.
    m_current[pane] = static_cast<int>(m_views[pane].size()) - 1;
    view->ShowWindow(SW_SHOW);
    RecalcLayout();
    return m_current[pane];
}

CWnd* CPaneSplitterWnd::GetView(int pane, int index) const
{
    if (pane < 0 || pane > 1 || index < 0 || index >= static_cast<int>(m_views[pane].size())) return nullptr;
    return m_views[pane][static_cast<size_t>(index)];
}

void CPaneSplitterWnd::RecordSizes()
{
    // Without a window there is nothing to measure, and the last recorded sizes stand.
    if (!GetSafeHwnd()) return;
    // A hidden pane keeps the sizes recorded before it was hidden.
    if (IsColumns() ? m_hiddenColumn != -1 : m_hiddenRow != -1) return;
    int current = 0, minimum = 0;
    for (int i = 0; i < 2; ++i) {
        if (IsColumns()) GetColumnInfo(i, current, minimum);
        else GetRowInfo(i, current, minimum);
        // A splitter that was never laid out reports nothing worth keeping.
        if (current <= 0) continue;
        (i == 0 ? m_size0 : m_size1) = current;
        (i == 0 ? m_min0 : m_min1) = minimum;
    }
}

void CPaneSplitterWnd::LoadState(BOOL restoreHidden, const CProfile* from)
{
    const CProfile& profile = from ? *from : GetAppProfile();
    const std::string text = profile.GetProfileString(m_section, Key(), "-1 150 -1 150");
    int a = -1, size0 = 150, b = -1, size1 = 150;
    // All four numbers must parse, though only the second and fourth are used: "-1 200 -1 300"
    // gives sizes 200 and 300, while a shorter text falls back to 150 for both.
    if (std::sscanf(text.c_str(), "%d %d %d %d", &a, &size0, &b, &size1) == 4) {
        m_size0 = size0;
        m_size1 = size1;
    } else {
        m_size0 = m_size1 = 150;
    }
    // Whatever was hidden is shown before the stored layout takes over.
    if (m_hiddenRow != -1) ShowRow();
    if (m_hiddenColumn != -1) ShowColumn();
    m_hiddenRow = m_hiddenColumn = -1;
    if (IsColumns()) {
        // Minimums are not stored in the profile, so the ones already held are applied with the
        // loaded sizes.
        SetColumnInfo(0, m_size0, m_min0);
        SetColumnInfo(1, m_size1, m_min1);
    } else {
        SetRowInfo(0, m_size0, m_min0);
        SetRowInfo(1, m_size1, m_min1);
    }
    RecalcLayout();
    if (restoreHidden) {
        // Hiding comes after the layout, because HideRow and HideColumn first record the current
        // sizes for a later show. An index for the other orientation is ignored.
        const int row = SanitizeHiddenPane(profile.GetProfileInt(m_section, "m_nHiddenRow", -1));
        const int column = SanitizeHiddenPane(profile.GetProfileInt(m_section, "m_nHiddenCol", -1));
        if (row != -1 && !IsColumns()) HideRow(row);
        if (column != -1 && IsColumns()) HideColumn(column);
    }
}

void CPaneSplitterWnd::SaveState()
{
    RecordSizes();
    if (m_size0 == -1) m_size0 = 100;
    if (m_size1 == -1) m_size1 = 100;
    char text[64];
    // The -1 entries fill the places LoadState skips; without them its four-number parse would
    // fail.
    std::snprintf(text, sizeof(text), "%d %d %d %d", -1, m_size0, -1, m_size1);
    CProfile& profile = GetAppProfile();
    // Declared before the writes, so its scope spans all three of them.
    const CProfileBatch batch(profile);
    profile.WriteProfileString(m_section, Key(), text);
    profile.WriteProfileInt(m_section, "m_nHiddenRow", m_hiddenRow);
    profile.WriteProfileInt(m_section, "m_nHiddenCol", m_hiddenColumn);
}

void CPaneSplitterWnd::OnDestroy()
{
    // The panes go with the window: their sizes are read while they still exist.
    RecordSizes();
    CSplitterWnd::OnDestroy();
}

BOOL CPaneSplitterWnd::IsHidden(int index) const
{
    return IsColumns() ? index == m_hiddenColumn : index == m_hiddenRow;
}

void CPaneSplitterWnd::ToggleHidden(int index)
{
    const int hidden = IsColumns() ? m_hiddenColumn : m_hiddenRow;
    if (hidden == -1) {
        if (IsColumns()) HideColumn(index);
        else HideRow(index);
    } else if (hidden == index) {
        if (IsColumns()) ShowColumn();
        else ShowRow();
    }
}

void CPaneSplitterWnd::HideRow(int row)
{
    if (m_hiddenRow != -1 || row < 0 || row >= GetRowCount()) return;
    // Has to run before m_hiddenRow is set, since RecordSizes does nothing once a row is marked
    // hidden.
    RecordSizes();
    m_hiddenRow = row;
    int activeRow = 0;
    GetActivePane(&activeRow, nullptr);
    // The active pane moves to the other row before its own disappears: hiding row 0 activates row
    // 1, hiding row 1 activates row 0.
    if (activeRow == row) SetActivePane(row + 1 < GetRowCount() ? row + 1 : 0, 0);
    CSplitterWnd::HideRow(row);
}

void CPaneSplitterWnd::ShowRow()
{
    if (m_hiddenRow == -1) return;
    const int row = m_hiddenRow;
    m_hiddenRow = -1;
    // Puts back the sizes recorded when the row was hidden, before the base class lays it out
    // again.
    SetRowInfo(0, m_size0, m_min0);
    SetRowInfo(1, m_size1, m_min1);
    CSplitterWnd::ShowRow(row);
}

void CPaneSplitterWnd::HideColumn(int column)
{
    if (m_hiddenColumn != -1 || column < 0 || column >= GetColumnCount()) return;
    // Same order as for rows: record the sizes, mark the column hidden, move the active pane, then
    // hide.
    RecordSizes();
    m_hiddenColumn = column;
    int activeColumn = 0;
    GetActivePane(nullptr, &activeColumn);
    if (activeColumn == column) SetActivePane(0, column + 1 < GetColumnCount() ? column + 1 : 0);
    CSplitterWnd::HideColumn(column);
}

void CPaneSplitterWnd::ShowColumn()
{
    if (m_hiddenColumn == -1) return;
    // Kept in a local because the member is reset before the base class needs the index.
    const int column = m_hiddenColumn;
    m_hiddenColumn = -1;
    SetColumnInfo(0, m_size0, m_min0);
    SetColumnInfo(1, m_size1, m_min1);
    CSplitterWnd::ShowColumn(column);
}
