/*
 * Lays out a grid of panes with nested QSplitters: an outer one for the rows and, inside it, one
 * per row for the columns. CreateStatic fills the grid with placeholders, CreateView makes a child
 * window whose id names its cell, and RecalcLayout finds the panes by id and puts them in. The row
 * and column tracks hold the wanted sizes, minimums and hidden flags. Dragging a bar and hiding a
 * track write the sizes on screen back into the tracks, and each later layout starts from them.
 */
#include "platform/SplitterWnd.h"

#include "platform/Document.h"
#include "platform/QtBridge.h"
#include "platform/View.h"
#include "platform/WndImpl.h"

#include <QSplitter>

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The rows are a vertical splitter of horizontal splitters (one per row) whose column sizes
// move together.
QSplitter* RowsOf(const CWnd* w)
{
    QWidget* client = w && w->Impl() ? w->Impl()->client.data() : nullptr;
    // Only direct children are searched, so the rows of another splitter nested in a pane are not
    // mistaken for these. Null until CreateStatic has built them, which callers take as nothing to
    // lay out.
    return client ? client->findChild<QSplitter*>(QStringLiteral("rows"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Null for a row out of range as well as for a window without rows.
QSplitter* RowSplitter(const CWnd* w, int row)
{
    QSplitter* rows = RowsOf(w);
    return rows && row >= 0 && row < rows->count() ? qobject_cast<QSplitter*>(rows->widget(row)) : nullptr;
}

// Every visible track but the last gets its ideal size; the last takes what is left, as the
// class library's splitter lays its panes out.
QList<int> Distribute(QList<int> sizes, int total)
{
    int last = -1;
    for (int i = 0; i < sizes.size(); ++i)
        if (sizes[i] > 0) last = i;
    // With no visible track or no room yet, the sizes stay as they are.
    if (last < 0 || total <= 0) return sizes;
    int used = 0;
    for (int i = 0; i < last; ++i) used += sizes[i];
    // Sizes 100, 200, 0 in a total of 500 become 100, 400, 0: the hidden track stays at 0 and the
    // last visible one grows. At least 1 keeps that track from counting as hidden when the others
    // use up the room.
    sizes[last] = std::max(total - used, 1);
    return sizes;
}

// The sizes a dragged bar left become the tracks' ideal sizes; hidden tracks keep theirs.
template <class Tracks>
void KeepDraggedSizes(const QList<int>& sizes, Tracks& tracks)
{
    for (qsizetype i = 0; i < sizes.size() && i < static_cast<qsizetype>(tracks.size()); ++i) {
        auto& track = tracks[static_cast<size_t>(i)];
        if (!track.hidden && sizes[i] > 0) track.ideal = sizes[i];
    }
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // Pane ids are row * 16 + column above the first id, so a 17th column would get the id of the
    // next row's first pane.
    if (rows < 1 || columns < 1 || rows > 16 || columns > 16) return FALSE;
    m_rows = rows;
    m_columns = columns;
    m_rowTracks.assign(static_cast<size_t>(rows), Track{});
    m_columnTracks.assign(static_cast<size_t>(columns), Track{});
    CRect rc;
    if (parent) parent->GetClientRect(&rc);
    if (!CreateEx(0, "AfxWnd", "", style | WS_CHILD, rc, parent, id)) return FALSE;
    auto* outer = new QSplitter(Qt::Vertical, Impl()->client);
    // RowsOf finds the splitter by this name.
    outer->setObjectName(QStringLiteral("rows"));
    outer->setChildrenCollapsible(false);
    outer->setGeometry(Impl()->client->rect());
    for (int r = 0; r < rows; ++r) {
        auto* row = new QSplitter(Qt::Horizontal, outer);
        row->setChildrenCollapsible(false);
        outer->addWidget(row);
        // Dragging a column bar in one row moves it in all the others. setSizes does not emit
        // splitterMoved, so the copies do not set each other off.
        QObject::connect(row, &QSplitter::splitterMoved, row, [this, row] {
            for (int other = 0; other < m_rows; ++other)
                if (QSplitter* s = RowSplitter(this, other); s && s != row) s->setSizes(row->sizes());
            KeepDraggedSizes(row->sizes(), m_columnTracks);
        });
        for (int c = 0; c < columns; ++c) row->addWidget(new QWidget(row)); // placeholders until the panes come
    }
    // A bar the user dragged gives the panes their new sizes: the next layout (a resize, a pane
    // shown again) starts from them instead of going back to the sizes the program set.
    QObject::connect(outer, &QSplitter::splitterMoved, outer, [this, outer] { KeepDraggedSizes(outer->sizes(), m_rowTracks); });
    outer->show();
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns || !viewClass) return FALSE;
    auto* view = dynamic_cast<CWnd*>(viewClass->CreateObject());
    if (!view) return FALSE;
    // The id given here is what ties the view to its cell; GetPane and RecalcLayout look it up.
    if (!view->CreateEx(0, "AfxFrameOrView", "", WS_CHILD | WS_VISIBLE, 0, 0, initialSize.cx, initialSize.cy, m_hWnd,
                        static_cast<UINT>(IdFromRowCol(row, column)), context))
        return FALSE;
    if (auto* v = dynamic_cast<CView*>(view); v && context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(v);
    // A single row or column needs no size of its own, since the last visible track fills the
    // window anyway.
    if (m_rows > 1) m_rowTracks[static_cast<size_t>(row)].ideal = initialSize.cy;
    if (m_columns > 1) m_columnTracks[static_cast<size_t>(column)].ideal = initialSize.cx;
    // Swaps the cell's placeholder for the new view.
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const { return GetDlgItem(IdFromRowCol(row, column)); }

// Only stores the values; they show after the next RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_rows) return;
    m_rowTracks[static_cast<size_t>(row)].ideal = ideal;
    m_rowTracks[static_cast<size_t>(row)].minimum = minimum;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_columns) return;
    m_columnTracks[static_cast<size_t>(column)].ideal = ideal;
    m_columnTracks[static_cast<size_t>(column)].minimum = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    QSplitter* rows = RowsOf(this);
    if (!rows || row < 0 || row >= m_rows) return;
    minimum = m_rowTracks[static_cast<size_t>(row)].minimum;
    // A hidden row reports 0 but keeps its minimum. HideRow relies on the 0 to leave the stored
    // size of hidden rows alone.
    current = m_rowTracks[static_cast<size_t>(row)].hidden ? 0 : rows->sizes().value(row);
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = minimum = 0;
    // Row 0 speaks for every row, because they share their column sizes.
    QSplitter* first = RowSplitter(this, 0);
    if (!first || column < 0 || column >= m_columns) return;
    minimum = m_columnTracks[static_cast<size_t>(column)].minimum;
    current = m_columnTracks[static_cast<size_t>(column)].hidden ? 0 : first->sizes().value(column);
}

void CSplitterWnd::RecalcLayout()
{
    QSplitter* rows = RowsOf(this);
    if (!rows) return;
    rows->setGeometry(Impl()->client->rect());
    QList<int> rowSizes;
    for (int r = 0; r < m_rows; ++r) {
        QSplitter* row = RowSplitter(this, r);
        const Track& rt = m_rowTracks[static_cast<size_t>(r)];
        // 0 marks a hidden track for Distribute; a visible one never asks for less than its
        // minimum.
        rowSizes << (rt.hidden ? 0 : std::max(rt.ideal, rt.minimum));
        row->setVisible(!rt.hidden);
        // A hidden row drops its minimum too, so that it claims no height.
        row->setMinimumHeight(rt.hidden ? 0 : rt.minimum);
        QList<int> columnSizes;
        for (int c = 0; c < m_columns; ++c) {
            const Track& ct = m_columnTracks[static_cast<size_t>(c)];
            columnSizes << (ct.hidden ? 0 : std::max(ct.ideal, ct.minimum));
            // The pane is whichever child window has the pane's id now.
            CWnd* pane = GetPane(r, c);
            QWidget* w = pane && pane->Impl() ? pane->Impl()->outer.data() : nullptr;
            // A pane already in its cell is left there, so repeated layouts replace nothing.
            if (w && row->widget(c) != w) {
                QWidget* old = row->replaceWidget(c, w);
                if (old && !AfxWndOfWidget(old)) delete old; // a placeholder
                else if (old) {
                    // replaceWidget leaves the old widget without a parent. One that belongs to a
                    // window must live on, so it goes back under the client area, out of sight.
                    old->setParent(Impl()->client);
                    old->hide();
                }
            }
            if (QWidget* now = row->widget(c)) {
                now->setVisible(!ct.hidden);
                now->setMinimumWidth(ct.hidden ? 0 : ct.minimum);
            }
        }
        row->refresh();
        // A row is as wide as the rows: its own width lags one layout behind while the window is
        // hidden (its resize waits for the show), and sizes set against that old width would be
        // scaled to the new one.
        row->setSizes(Distribute(columnSizes, rows->contentsRect().width() - row->handleWidth() * (m_columns - 1)));
    }
    rows->refresh();
    // The bars take room too: three rows with 5-pixel bars in a height of 400 share 390.
    rows->setSizes(Distribute(rowSizes, rows->height() - rows->handleWidth() * (m_rows - 1)));
}

void CSplitterWnd::OnSize(UINT, int cx, int cy)
{
    if (QSplitter* rows = RowsOf(this)) {
        rows->setGeometry(0, 0, cx, cy);
        // The tracks' ideal sizes do not change with the window, so the last visible row and
        // column take up the difference.
        RecalcLayout();
    }
}

void CSplitterWnd::HideRow(int row)
{
    if (row < 0 || row >= m_rows || m_rowTracks[static_cast<size_t>(row)].hidden) return;
    int current = 0, minimum = 0;
    for (int r = 0; r < m_rows; ++r) {
        GetRowInfo(r, current, minimum);
        // Saves what is on screen for all visible rows before the layout changes, so the others
        // keep their sizes and this row comes back at its old one.
        if (current > 0) m_rowTracks[static_cast<size_t>(r)].ideal = current;
    }
    m_rowTracks[static_cast<size_t>(row)].hidden = true;
    // The next row becomes active, wrapping at the end: hiding row 1 of 2 makes row 0 active. The
    // focus is not moved.
    if (m_activeRow == row) m_activeRow = (row + 1) % m_rows;
    RecalcLayout();
}

// The size stored by HideRow is still in the track, so clearing the flag is enough to bring it
// back.
void CSplitterWnd::ShowRow(int row)
{
    if (row < 0 || row >= m_rows || !m_rowTracks[static_cast<size_t>(row)].hidden) return;
    m_rowTracks[static_cast<size_t>(row)].hidden = false;
    RecalcLayout();
}

void CSplitterWnd::HideColumn(int column)
{
    if (column < 0 || column >= m_columns || m_columnTracks[static_cast<size_t>(column)].hidden) return;
    int current = 0, minimum = 0;
    for (int c = 0; c < m_columns; ++c) {
        GetColumnInfo(c, current, minimum);
        // As for rows, hidden columns report 0 and keep the size stored when they were hidden.
        if (current > 0) m_columnTracks[static_cast<size_t>(c)].ideal = current;
    }
    m_columnTracks[static_cast<size_t>(column)].hidden = true;
    if (m_activeColumn == column) m_activeColumn = (column + 1) % m_columns;
    RecalcLayout();
}

void CSplitterWnd::ShowColumn(int column)
{
    if (column < 0 || column >= m_columns || !m_columnTracks[static_cast<size_t>(column)].hidden) return;
    m_columnTracks[static_cast<size_t>(column)].hidden = false;
    RecalcLayout();
}

BOOL CSplitterWnd::IsRowHidden(int row) const
{
    // A row out of range counts as not hidden.
    return row >= 0 && row < m_rows && m_rowTracks[static_cast<size_t>(row)].hidden;
}

BOOL CSplitterWnd::IsColumnHidden(int column) const
{
    return column >= 0 && column < m_columns && m_columnTracks[static_cast<size_t>(column)].hidden;
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* wnd)
{
    m_activeRow = row;
    m_activeColumn = column;
    // A window passed by the caller gets the focus in place of the cell's pane, but the cell is
    // still recorded as active.
    if (CWnd* pane = wnd ? wnd : GetPane(row, column)) pane->SetFocus();
}

// Answers with the cell last recorded by SetActivePane or moved on by hiding, not with the window
// that has the focus. Either pointer may be null.
CWnd* CSplitterWnd::GetActivePane(int* row, int* column) const
{
    if (row) *row = m_activeRow;
    if (column) *column = m_activeColumn;
    return GetPane(m_activeRow, m_activeColumn);
}
