/*
 * Lets a QTreeWidget answer as the system's tree view. A handle is the QTreeWidgetItem pointer
 * itself, and the program's data and image indices are kept in the item's data roles. MakeTree
 * builds the widget and turns Qt's signals into notifications to the parent; TreeInput posts
 * right-button and menu-key input to the window, where TreeProc answers the button. The CTreeCtrl
 * methods work directly on the widget and its items. A handle is valid only as long as its item:
 * deleting an item ends its whole branch's handles.
 */
#include "platform/TreeCtrl.h"

#include "platform/ControlWidgets.h"
#include "platform/ImageList.h"
#include "platform/QtBridge.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// A plain cast without a check: the TVI constants are not items, so callers rule them out with
// IsSpecial before using the result.
QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == nullptr; }

// An item's image and selected image, as indices into the tree's image list.
constexpr int kImageRole = Qt::UserRole + 1;
// Qt::UserRole itself holds the program's item data, so the image roles start one above it.
constexpr int kSelectedImageRole = Qt::UserRole + 2;
// The image list the program gave the tree, kept with the widget.
constexpr const char* kImageListProperty = "vexaloomImageList";

// The pointer is stored as an integer property. A tree that was never given a list has no such
// property, which reads as 0 and gives null.
CImageList* ImageListOf(const QTreeWidget* t)
{
    return reinterpret_cast<CImageList*>(t->property(kImageListProperty).value<quintptr>());
}

// The item's pictures from the tree's image list: the selected image shows while it is selected.
void ApplyImages(const QTreeWidget* t, QTreeWidgetItem* item)
{
    const CImageList* list = ImageListOf(t);
    const QVariant image = item->data(0, kImageRole);
    // An item inserted without images has no index stored, and without a list there is nothing to
    // draw from; both end with an empty icon, which also removes one set earlier.
    if (!list || !image.isValid()) {
        item->setIcon(0, QIcon());
        return;
    }
    QIcon icon = AfxImageListIcon(list, image.toInt());
    const QIcon selected = AfxImageListIcon(list, item->data(0, kSelectedImageRole).toInt());
    // The second picture goes in under Qt's Selected mode, so Qt swaps the two by itself. If
    // either is missing, nothing is added for the selected state.
    if (!icon.isNull() && !selected.isNull()) icon.addPixmap(selected.pixmap(AfxImageListSize(list)), QIcon::Selected);
    item->setIcon(0, icon);
}

// Accepts null, as the tree reports when there was no current item before or is none now; the
// handle, data and state are then all zero.
TVITEM ItemInfo(QTreeWidgetItem* item)
{
    TVITEM info;
    info.mask = TVIF_PARAM | TVIF_STATE;
    info.hItem = reinterpret_cast<HTREEITEM>(item);
    info.lParam = item ? static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong()) : 0;
    info.state = item && item->isSelected() ? TVIS_SELECTED : 0;
    return info;
}

// The right button and the context-menu keys go through the tree's window procedure, as on the
// system's tree view, so that a tree made by the program can answer them: the button's press and
// release as WM_RBUTTONDOWN and WM_RBUTTONUP at the point in the tree's client area (the
// selection stays where it was), the menu key and Shift+F10 as WM_CONTEXTMENU at (-1, -1).
class TreeInput : public QObject {
public:
    TreeInput(HWND hwnd, QTreeWidget* tree) : QObject(tree), m_hwnd(hwnd), m_tree(tree) {}

    // Returning true ends the event here, false lets Qt handle it as usual.
    bool eventFilter(QObject* object, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            // The filter sits on both the tree and its viewport. Taking the mouse from the
            // viewport alone keeps one press from being posted twice and gives the coordinates one
            // known origin.
            if (object != m_tree->viewport() || m->button() != Qt::RightButton) return false;
            // Client coordinates count from the tree's corner, not the viewport's: with the
            // viewport at (1, 1), a press at (10, 20) is posted as (11, 21).
            const QPoint at = m_tree->viewport()->mapTo(m_tree, m->position().toPoint());
            WPARAM flags = 0;
            if (m->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
            // On a release Qt has already taken the button out of buttons(), so MK_RBUTTON goes
            // with the press but not with the release.
            if (m->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
            if (m->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
            if (m->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
            // A double click is posted as an ordinary press.
            const UINT message = e->type() == QEvent::MouseButtonRelease ? WM_RBUTTONUP : WM_RBUTTONDOWN;
            ::PostMessage(m_hwnd, message, flags, MAKELPARAM(at.x(), at.y()));
            return true;
        }
        case QEvent::ContextMenu:
            // The mouse's requests came as the button's messages already.
            if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) PostKeyboardMenu();
            return true;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // The keypad flag is masked out because it says where the key sits, not that a
            // modifier is held. Ctrl+Shift+F10 does not count.
            const bool shiftOnly = (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
            if (object != m_tree || k->key() != Qt::Key_F10 || !shiftOnly) return false;
            PostKeyboardMenu();
            return true;
        }
        default:
            return false;
        }
    }

private:
    void PostKeyboardMenu() { ::PostMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(-1, -1)); }

    HWND m_hwnd;
    QTreeWidget* m_tree;
};

} // namespace

// The signal handlers keep the window handle and not `wnd`, so they hold no pointer to the C++
// object.
QWidget* MakeTree(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    auto* t = new QTreeWidget(parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setRootIsDecorated(static_cast<DWORD>(cs.style) & TVS_LINESATROOT);
    // The tree is the filter's parent and destroys it. It is installed twice because keys arrive
    // at the tree and mouse events at its viewport.
    auto* input = new TreeInput(h, t);
    t->installEventFilter(input);
    t->viewport()->installEventFilter(input);
    // Fires for the user's and the program's changes alike. The signal does not say what caused
    // the change, hence TVC_UNKNOWN.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [h](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        NMTREEVIEW nm;
        nm.action = TVC_UNKNOWN;
        nm.itemOld = ItemInfo(before);
        nm.itemNew = ItemInfo(now);
        AfxNotifyParent(h, &nm.hdr, TVN_SELCHANGED);
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [h] {
        NMHDR nm;
        AfxNotifyParent(h, &nm, NM_DBLCLK);
    });
    // Also reached when CTreeCtrl::Expand opens an item, since it goes through the same Qt call.
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [h](QTreeWidgetItem* item) {
        NMTREEVIEW nm;
        nm.action = TVE_EXPAND;
        nm.itemNew = ItemInfo(item);
        AfxNotifyParent(h, &nm.hdr, TVN_ITEMEXPANDED);
    });
    return t;
}

LRESULT TreeProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    // The press is answered here and tells the parent nothing; the notification waits for the
    // release.
    if (message == WM_RBUTTONDOWN) {
        *handled = true;
        return 0;
    }
    if (message == WM_RBUTTONUP) {
        // The release tells the parent; when the parent leaves it, the context menu is asked
        // for at the point (the default handling hands that on to the parent).
        *handled = true;
        NMHDR nm{};
        // A result of 0 means the parent did not deal with the click. The window is checked again
        // because the parent's handler may have destroyed it.
        if (AfxNotifyParent(wnd->m_hWnd, &nm, NM_RCLICK) == 0 && ::IsWindow(wnd->m_hWnd)) {
            // The macros read signed values, as a release outside the tree can have negative
            // coordinates. WM_CONTEXTMENU carries screen coordinates, so the point is converted
            // before it is sent.
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            wnd->ClientToScreen(&at);
            wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(at.x, at.y));
        }
        return 0;
    }
    // Other messages, the posted keyboard WM_CONTEXTMENU among them, take the common path.
    return GenericTextProc(wnd, message, wParam, lParam, handled);
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return nullptr;
    // Created without a parent; the insertion below hands it to the tree, which owns it from then
    // on.
    auto* item = new QTreeWidgetItem(QStringList(ToQ(text)));
    // TVI_ROOT or null as the parent puts the item at the top level.
    QTreeWidgetItem* p = IsSpecial(parent) ? nullptr : ItemOf(parent);
    const int count = p ? p->childCount() : t->topLevelItemCount();
    // The end is the default, used for TVI_LAST and null. With siblings A, B and C, inserting
    // after B gives 1 + 1 = 2, between B and C.
    int at = count;
    if (after == TVI_FIRST) at = 0;
    else if (!IsSpecial(after)) at = (p ? p->indexOfChild(ItemOf(after)) : t->indexOfTopLevelItem(ItemOf(after))) + 1;
    if (at < 0 || at > count) at = count;
    if (p) p->insertChild(at, item);
    else t->insertTopLevelItem(at, item);
    return HandleOf(item);
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                                 HTREEITEM after)
{
    HTREEITEM handle = InsertItem(text, parent, after);
    // Both indices are stored even when the tree has no image list yet; SetImageList then draws
    // them later.
    if (QTreeWidgetItem* item = IsSpecial(handle) ? nullptr : ItemOf(handle)) {
        item->setData(0, kImageRole, image);
        item->setData(0, kSelectedImageRole, selectedImage);
        ApplyImages(item->treeWidget(), item);
    }
    return handle;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    // TVI_ROOT stands for the whole tree; the other special values name no item and fail.
    if (IsSpecial(item)) return item == TVI_ROOT ? DeleteAllItems() : FALSE;
    // A QTreeWidgetItem takes itself out of its tree and deletes its children as it is destroyed.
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
    // TVI_ROOT acts as an invisible parent whose first child is the first top-level item.
    if (!i) return item == TVI_ROOT ? GetRootItem() : nullptr;
    return i->childCount() > 0 ? HandleOf(i->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!t || !i) return nullptr;
    // Null for a top-level item, whose siblings are then looked up in the tree itself.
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
    // Covers the first sibling at 0 and a position of -1 when the item was not found.
    if (at <= 0) return nullptr;
    return HandleOf(p ? p->child(at - 1) : t->topLevelItem(at - 1));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    // A top-level item has no Qt parent, so the answer is null and not TVI_ROOT.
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
    // TVI constants and null leave no item current. Choosing the item that is already current
    // sends nothing, since Qt signals only a change.
    if (!t) return FALSE;
    // Selecting from the program notifies the parent too, as on Windows.
    t->setCurrentItem(IsSpecial(item) ? nullptr : ItemOf(item));
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return FALSE;
    // Codes other than TVE_TOGGLE and TVE_EXPAND collapse the item.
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
    // An item whose data was never set gives 0.
    return i ? static_cast<UINT_PTR>(i->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, UINT_PTR data)
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return FALSE;
    // The same role is read by ItemInfo, so this value reaches the parent as lParam in the
    // notifications.
    i->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return 0;
    UINT n = 0;
    // The iterator walks all levels, including items inside collapsed branches.
    for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    return i && i->childCount() > 0;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which)
{
    auto* t = ControlWidget<QTreeWidget>(this);
    // Only the normal list shows; a state image list is not drawn here.
    if (!t || which != TVSIL_NORMAL) return nullptr;
    // Read before the property is overwritten, because the caller gets the previous list back. The
    // tree stores only the pointer and does not take ownership.
    CImageList* old = ImageListOf(t);
    t->setProperty(kImageListProperty, QVariant::fromValue(reinterpret_cast<quintptr>(list)));
    if (list) t->setIconSize(AfxImageListSize(list));
    // Items already present get their icons from the new list; a null list removes them.
    for (QTreeWidgetItemIterator it(t); *it; ++it) ApplyImages(t, *it);
    return old;
}

CImageList* CTreeCtrl::GetImageList(int which) const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    return t && which == TVSIL_NORMAL ? ImageListOf(t) : nullptr;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!t || !i || !rect) return FALSE;
    QRect r = t->visualItemRect(i);
    // An item inside a collapsed branch has an empty rectangle and counts as not shown.
    if (r.isEmpty()) return FALSE;
    // Moves only the left edge, so the rectangle grows over the indentation up to the viewport's
    // edge.
    if (!textOnly) r.setLeft(0);
    // visualItemRect answers in viewport coordinates. QRect's right and bottom are the last pixels
    // inside while RECT's lie one past them: left 20 and width 50 give right() 69, returned as 70.
    r.moveTopLeft(t->viewport()->mapTo(t, r.topLeft()));
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(POINT point) const
{
    auto* t = ControlWidget<QTreeWidget>(this);
    if (!t) return nullptr;
    // Client coordinates are the tree's own; Qt finds rows in its viewport's.
    const QPoint inView = t->viewport()->mapFrom(t, QPoint(point.x, point.y));
    // Null where no item lies under the point, such as below the last row.
    return HandleOf(t->itemAt(inView));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    QTreeWidgetItem* i = IsSpecial(item) ? nullptr : ItemOf(item);
    if (!i) return FALSE;
    const QVariant normal = i->data(0, kImageRole), selected = i->data(0, kSelectedImageRole);
    // -1 tells an item without images from one that uses image 0.
    image = normal.isValid() ? normal.toInt() : -1;
    selectedImage = selected.isValid() ? selected.toInt() : -1;
    return TRUE;
}
