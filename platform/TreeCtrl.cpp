#include "platform/TreeCtrl.h"

#include "platform/ControlWidgets.h"
#include "platform/ImageList.h"
#include "platform/QtBridge.h"

#include <QTreeWidget>

namespace {

QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == nullptr; }

} // namespace

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return nullptr;
    auto* item = new QTreeWidgetItem(QStringList(ToQ(text)));
    QTreeWidgetItem* p = IsSpecial(parent) ? nullptr : ItemOf(parent);
    const int count = p ? p->childCount() : t->topLevelItemCount();
    int at = count;
    if (after == TVI_FIRST) at = 0;
    else if (!IsSpecial(after)) at = (p ? p->indexOfChild(ItemOf(after)) : t->indexOfTopLevelItem(ItemOf(after))) + 1;
    if (at < 0 || at > count) at = count;
    if (p) p->insertChild(at, item);
    else t->insertTopLevelItem(at, item);
    return HandleOf(item);
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int, int, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, parent, after);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (IsSpecial(item)) return item == TVI_ROOT ? DeleteAllItems() : FALSE;
    delete ItemOf(item);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return FALSE;
    t->clear();
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    return t && t->topLevelItemCount() > 0 ? HandleOf(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return item == TVI_ROOT ? GetRootItem() : nullptr;
    return i->childCount() > 0 ? HandleOf(i->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!t || !i) return nullptr;
    QTreeWidgetItem* p = i->parent();
    const int at = p ? p->indexOfChild(i) : t->indexOfTopLevelItem(i);
    const int count = p ? p->childCount() : t->topLevelItemCount();
    if (at + 1 >= count) return nullptr;
    return HandleOf(p ? p->child(at + 1) : t->topLevelItem(at + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!t || !i) return nullptr;
    QTreeWidgetItem* p = i->parent();
    const int at = p ? p->indexOfChild(i) : t->indexOfTopLevelItem(i);
    if (at <= 0) return nullptr;
    return HandleOf(p ? p->child(at - 1) : t->topLevelItem(at - 1));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    return i ? HandleOf(i->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    return t ? HandleOf(t->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return FALSE;
    // Selecting from the program notifies the parent too, as on Windows.
    t->setCurrentItem(IsSpecial(item) ? nullptr : ItemOf(item));
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return FALSE;
    if (code == TVE_TOGGLE) i->setExpanded(!i->isExpanded());
    else i->setExpanded(code == TVE_EXPAND);
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    return i ? FromQ(i->text(0)) : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return FALSE;
    i->setText(0, ToQ(text));
    return TRUE;
}

UINT_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    return i ? static_cast<UINT_PTR>(i->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, UINT_PTR data)
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return FALSE;
    i->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return 0;
    UINT n = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    return i && i->childCount() > 0;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int)
{
    // Tree items here carry no pictures; the list is remembered for the caller only.
    static CImageList* current = nullptr;
    return std::exchange(current, list);
}
