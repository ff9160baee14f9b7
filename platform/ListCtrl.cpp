/*
 * Carries the list view calls over to the Qt widget behind the window: a QTreeWidget for columns
 * or a QListWidget for icons. Calls on texts and rows try each kind in turn and report failure
 * when neither is there, while selection, scrolling and item data go through the common base
 * QAbstractItemView. Rows and selection live in the widget; the image lists are kept here by
 * window. An image list has to be set before rows are inserted, because InsertItem makes a row's
 * icon once, from the list it finds then.
 */
#include "platform/ListCtrl.h"

#include "platform/ControlWidgets.h"
#include "platform/ImageList.h"
#include "platform/QtBridge.h"

#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QTreeWidget>

#include <map>

namespace {

// The image lists given to each list view, by window.
std::map<HWND, std::pair<CImageList*, CImageList*>>& ImageLists()
{
    // The first of the pair is the LVSIL_NORMAL list, the second serves the other kinds. The
    // pointers are borrowed, so a list must stay alive while rows are still being inserted.
    static std::map<HWND, std::pair<CImageList*, CImageList*>> lists;
    return lists;
}

// Qt::UserRole itself holds the value of SetItemData, so the image number needs a role of its own
// or the two would overwrite each other.
constexpr int kImageRole = Qt::UserRole + 1;

} // namespace

int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width, int)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    // A QListWidget has no columns; the call still succeeds there, as column 0.
    if (!t) return ControlWidget<QListWidget>(this) ? 0 : -1;
    QStringList labels;
    for (int i = 0; i < t->columnCount(); ++i) labels << t->headerItem()->text(i);
    // A column out of range is appended. With headings A and C, inserting B at 1 gives A, B, C,
    // while inserting it at 9 puts it at 2, and that number is returned.
    const int at = column < 0 || column > labels.size() ? static_cast<int>(labels.size()) : column;
    labels.insert(at, ToQ(heading));
    t->setColumnCount(static_cast<int>(labels.size()));
    t->setHeaderLabels(labels);
    t->headerItem()->setTextAlignment(at, format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
    if (width >= 0) t->setColumnWidth(at, width);
    return at;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t || column < 0 || column >= t->columnCount()) return FALSE;
    // The column is hidden, not removed: columnCount stays the same and the columns after it keep
    // their numbers for SetItemText and GetItemText.
    t->setColumnHidden(column, true);
    return TRUE;
}

int CListCtrl::InsertItem(int index, const std::string& text, int image)
{
    // The icon layout prefers the normal list and falls back to the small one; the column branch
    // takes its icon from the small list.
    const CImageList* icons = ImageLists()[m_hWnd].first ? ImageLists()[m_hWnd].first : ImageLists()[m_hWnd].second;
    if (auto* t = ControlWidget<QTreeWidget>(this)) {
        // A negative index or one past the end appends: with 3 rows, index 7 becomes 3. Callers
        // need the returned row, not the one they passed, to fill in the other columns.
        const int at = index < 0 || index > t->topLevelItemCount() ? t->topLevelItemCount() : index;
        auto* item = new QTreeWidgetItem(QStringList(ToQ(text)));
        item->setData(0, kImageRole, image);
        if (image >= 0) item->setIcon(0, AfxImageListIcon(ImageLists()[m_hWnd].second, image));
        t->insertTopLevelItem(at, item);
        return at;
    }
    if (auto* l = ControlWidget<QListWidget>(this)) {
        const int at = index < 0 || index > l->count() ? l->count() : index;
        auto* item = new QListWidgetItem(ToQ(text));
        item->setData(kImageRole, image);
        if (image >= 0) item->setIcon(AfxImageListIcon(icons, image));
        l->insertItem(at, item);
        return at;
    }
    return -1;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::string& text)
{
    if (auto* t = ControlWidget<QTreeWidget>(this)) {
        QTreeWidgetItem* i = t->topLevelItem(item);
        if (!i || subItem < 0) return FALSE;
        i->setText(subItem, ToQ(text));
        return TRUE;
    }
    if (auto* l = ControlWidget<QListWidget>(this)) {
        QListWidgetItem* i = l->item(item);
        // An icon item has a single text, so a subitem other than 0 is refused.
        if (!i || subItem != 0) return FALSE;
        i->setText(ToQ(text));
        return TRUE;
    }
    return FALSE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const
{
    if (auto* t = ControlWidget<QTreeWidget>(this)) {
        QTreeWidgetItem* i = t->topLevelItem(item);
        return i ? FromQ(i->text(subItem)) : std::string();
    }
    if (auto* l = ControlWidget<QListWidget>(this)) {
        QListWidgetItem* i = l->item(item);
        return i && subItem == 0 ? FromQ(i->text()) : std::string();
    }
    return {};
}

BOOL CListCtrl::DeleteItem(int item)
{
    if (auto* t = ControlWidget<QTreeWidget>(this)) {
        // Taking the item out hands its ownership to this code, hence the delete. An index out of
        // range yields null, which deletes nothing, and the result is still TRUE.
        delete t->takeTopLevelItem(item);
        return TRUE;
    }
    if (auto* l = ControlWidget<QListWidget>(this)) {
        delete l->takeItem(item);
        return TRUE;
    }
    return FALSE;
}

BOOL CListCtrl::DeleteAllItems()
{
    if (auto* t = ControlWidget<QTreeWidget>(this)) t->clear();
    else if (auto* l = ControlWidget<QListWidget>(this)) l->clear();
    else return FALSE;
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    if (auto* t = ControlWidget<QTreeWidget>(this)) return t->topLevelItemCount();
    if (auto* l = ControlWidget<QListWidget>(this)) return l->count();
    return 0;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    if (!view) return 0;
    const QModelIndex index = view->model()->index(item, 0);
    UINT state = 0;
    if (view->selectionModel()->isSelected(index)) state |= LVIS_SELECTED;
    if (view->currentIndex() == index) state |= LVIS_FOCUSED;
    return state & mask;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    if (!view) return FALSE;
    // A negative item stands for all rows: with 3 rows, -1 covers 0 to 2. In an empty control the
    // range is 0 to -1, so the loop is skipped and the call succeeds.
    const int first = item < 0 ? 0 : item;
    const int last = item < 0 ? GetItemCount() - 1 : item;
    for (int i = first; i <= last; ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        if (!index.isValid()) return FALSE;
        // Select and Deselect change this row alone and leave the rest of the selection as it was.
        // Rows extends the change over all columns, which selectedRows in GetSelectedCount relies
        // on.
        if (mask & LVIS_SELECTED)
            view->selectionModel()->select(index, (state & LVIS_SELECTED ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                     QItemSelectionModel::Rows);
        // Focus can be given but not taken away here. NoUpdate keeps the move of the current row
        // from altering the selection.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    return TRUE;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    for (int i = start + 1; i < GetItemCount(); ++i) {
        // LVNI_ALL is zero, so it is compared as a whole value; a bit test would never match it.
        if (flags == LVNI_ALL) return i;
        if ((flags & LVNI_SELECTED) && !GetItemState(i, LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !GetItemState(i, LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

int CListCtrl::GetSelectionMark() const
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    // Qt's current row serves as the mark. Without one, the first selected row does, or -1 when
    // none is selected.
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : GetNextItem(-1, LVNI_SELECTED);
}

int CListCtrl::GetSelectedCount() const
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    return view ? static_cast<int>(view->selectionModel()->selectedRows().size()) : 0;
}

UINT_PTR CListCtrl::GetItemData(int item) const
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    // A row out of range gives an invalid index, whose data reads as 0, the same as a row whose
    // data was never set.
    return view ? static_cast<UINT_PTR>(view->model()->index(item, 0).data(Qt::UserRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemData(int item, UINT_PTR data)
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    if (!view) return FALSE;
    return view->model()->setData(view->model()->index(item, 0), QVariant::fromValue<qulonglong>(data), Qt::UserRole);
}

BOOL CListCtrl::EnsureVisible(int item, BOOL)
{
    auto* view = ControlWidget<QAbstractItemView>(this);
    if (!view) return FALSE;
    view->scrollTo(view->model()->index(item, 0));
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int which)
{
    auto& lists = ImageLists()[m_hWnd];
    CImageList*& slot = which == LVSIL_NORMAL ? lists.first : lists.second;
    // The former list goes back to the caller and is not deleted here.
    CImageList* old = std::exchange(slot, list);
    if (auto* view = ControlWidget<QAbstractItemView>(this)) {
        if (ControlWidget<QListWidget>(this) && which == LVSIL_NORMAL) view->setIconSize(AfxImageListSize(list));
        if (ControlWidget<QTreeWidget>(this) && which == LVSIL_SMALL) view->setIconSize(AfxImageListSize(list));
    }
    return old;
}

CImageList* CListCtrl::GetImageList(int which) const
{
    // Looking up with find, unlike operator[], adds no empty entry for a window that was given no
    // list.
    auto it = ImageLists().find(m_hWnd);
    if (it == ImageLists().end()) return nullptr;
    return which == LVSIL_NORMAL ? it->second.first : it->second.second;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return FALSE;
    t->setColumnWidth(column, width);
    return TRUE;
}
