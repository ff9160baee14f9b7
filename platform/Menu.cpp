/*
 * Keeps menus as trees of item records behind HMENU handles and builds Qt menus from them for
 * display. CMenu edits the records; the Qt side is filled from them again each time a submenu
 * opens, after its owner has had WM_INITMENUPOPUP and the chance to change items. A choice comes
 * back as a posted WM_COMMAND or, for a tracked popup, as the returned id. A menu is freed by the
 * one CMenu noted as its owner, or together with the menu it hangs in. Accelerator tables, at the
 * end, turn key messages into WM_COMMAND sent directly.
 */
#include "platform/Menu.h"

#include "platform/ModalScript.h"
#include "platform/PictureMenuStyle.h"
#include "platform/QtBridge.h"
#include "platform/MenuImpl.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QActionGroup>
#include <QApplication>
#include <QVariant>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

HMENU NewMenu(bool popup)
{
    auto* m = new HMENU__;
    m->popup = popup;
    return m;
}

// Frees the whole tree, submenus first; null is accepted because plain items have no submenu. The
// wrapper that FromHandle stored in the record goes with it, so pointers got from FromHandle or
// GetSubMenu must not be used afterwards.
void FreeMenu(HMENU m)
{
    if (!m) return;
    for (MenuItemData& item : m->items) FreeMenu(item.sub);
    delete m;
}

HMENU FromTemplate(const std::vector<MenuTemplateItem>& items, bool popup)
{
    HMENU m = NewMenu(popup);
    for (const MenuTemplateItem& t : items) {
        MenuItemData item;
        item.id = t.id;
        item.text = t.text;
        item.flags = t.flags;
        if (t.flags & MF_POPUP) item.sub = FromTemplate(t.children, true);
        m->items.push_back(std::move(item));
    }
    return m;
}

// Finds an item by command (searching submenus) or by position.
MenuItemData* FindItem(HMENU m, UINT item, UINT flags, HMENU* container = nullptr, size_t* index = nullptr)
{
    if (!m) return nullptr;
    // A position counts only within this menu; submenus are not entered. The pointer returned here
    // or below points into the items vector, so it holds only until an item is inserted or erased.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (container) *container = m;
        if (index) *index = item;
        return &m->items[item];
    }
    // Searches depth first, so of two items with the same command the earlier one wins. container
    // and index then name the menu that really holds the item, which may be a submenu. A submenu's
    // own item never matches by command and is reached only by position.
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItemData& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (container) *container = m;
            if (index) *index = i;
            return &it;
        }
        if (it.sub)
            if (MenuItemData* found = FindItem(it.sub, item, flags, container, index)) return found;
    }
    return nullptr;
}

MenuItemData MakeItem(UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    MenuItemData item;
    // MF_BYPOSITION says how the caller addressed an item and is no property of the new one, so it
    // is not stored.
    item.flags = flags & ~MF_BYPOSITION;
    item.text = text;
    if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(idOrPopup);
    else item.id = static_cast<UINT>(idOrPopup);
    return item;
}

// Joins the texts of this level only: "Cut", a separator and "Copy" give "Cut|Copy".
std::string ItemTexts(HMENU m)
{
    std::string out;
    for (const MenuItemData& item : m->items) {
        if (item.flags & MF_SEPARATOR) continue;
        if (!out.empty()) out += "|";
        out += item.text;
    }
    return out;
}

} // namespace

// ---- Qt form ---------------------------------------------------------------------------------

namespace {

// Whether a menu other than `closing` is still on the screen (a parent of a closing submenu).
bool OtherMenuShown(const QMenu* closing)
{
    // Open menus are top-level widgets, so this walk finds them. The closing one is left out
    // because it is still visible while aboutToHide runs.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != closing && w->isVisible() && qobject_cast<QMenu*>(w)) return true;
    return false;
}

// The owner hears WM_MENUSELECT as the highlight moves, as Windows tells a menu's owner: the
// item's command with MF_POPUP for a submenu's own item, and flags 0xFFFF with no menu once
// the last open menu has closed. The frame shows each item's prompt in its status bar by it.
void ReportMenuSelection(QMenu* qmenu, HMENU menu, HWND owner)
{
    // Owner and handle are kept as properties, not captured by the handlers, because the handlers
    // are connected once while a later fill may bring other values.
    qmenu->setProperty("vxMenuOwner", QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
    qmenu->setProperty("vxMenuHandle", QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
    // The menu is filled again every time it opens; it tells its owner through one connection.
    if (qmenu->property("vxMenuSelect").toBool()) return;
    qmenu->setProperty("vxMenuSelect", true);
    const auto ownerOf = [](const QMenu* m) { return reinterpret_cast<HWND>(m->property("vxMenuOwner").value<quintptr>()); };
    QObject::connect(qmenu, &QMenu::hovered, qmenu, [qmenu, ownerOf](QAction* action) {
        const HWND to = ownerOf(qmenu);
        if (!to || !action) return;
        const HMENU from = reinterpret_cast<HMENU>(qmenu->property("vxMenuHandle").value<quintptr>());
        const bool popup = action->menu() != nullptr;
        // A submenu's own item and a separator report id 0. A grayed command 40 is told as 40 with
        // MF_GRAYED.
        const UINT id = popup || action->isSeparator() ? 0u : action->data().toUInt();
        const UINT flags = (popup ? MF_POPUP : 0u) | (action->isEnabled() ? 0u : MF_GRAYED);
        ::SendMessage(to, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(id), static_cast<int>(flags)), reinterpret_cast<LPARAM>(from));
    });
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [qmenu, ownerOf] {
        const HWND to = ownerOf(qmenu);
        if (to && !OtherMenuShown(qmenu)) ::SendMessage(to, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    });
}

} // namespace

// Rebuilds the Qt menu from the item records, submenus included. postCommands is true where nobody
// waits for the choice, as under the menu bar; TrackPopupMenu passes false and handles the chosen
// action itself, otherwise the command would be posted twice.
void AfxFillQMenu(QMenu* qmenu, HMENU menu, HWND owner, bool postCommands)
{
    qmenu->clear();
    if (!menu) return;
    ReportMenuSelection(qmenu, menu, owner);
    const bool pictures = std::any_of(menu->items.begin(), menu->items.end(), [](const MenuItemData& item) { return !item.image.empty(); });
    // The menu's items are filled again each time it opens: its style follows what they are now.
    if (pictures != (qmenu->style() == PictureMenuStyle::Instance())) qmenu->setStyle(pictures ? PictureMenuStyle::Instance() : nullptr);
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemData& item = menu->items[i];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QString text = ToQ(item.text);
        QString shortcut;
        // "Open\tCtrl+O" becomes the label "Open" and the shortcut "Ctrl+O"; a text without a tab
        // is all label.
        if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        if (item.flags & MF_POPUP) {
            QMenu* sub = qmenu->addMenu(text);
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            HMENU subMenu = item.sub;
            const UINT position = static_cast<UINT>(i);
            // The owner must hear WM_INITMENUPOPUP before the fill, or the checks and graying it
            // sets there would not show in this opening. The handler keeps the bare submenu
            // handle, so the record must live as long as this Qt menu can open.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subMenu, owner, position, postCommands] {
                if (owner) ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(subMenu), position);
                AfxFillQMenu(sub, subMenu, owner, postCommands);
            });
            // Filled now as well, so the submenu has its items before it first opens.
            AfxFillQMenu(sub, subMenu, owner, postCommands);
            continue;
        }
        QAction* action = qmenu->addAction(text);
        // The id travels in the action's data; the highlight report and TrackPopupMenu read it
        // from there.
        action->setData(item.id);
        if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
        action->setShortcutContext(Qt::WidgetShortcut); // accelerators are the frame's own
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (!item.image.empty()) {
            // Rows are packed DWORD pixels, so a picture 16 wide has 64 bytes a row. The QImage
            // only refers to the item's memory, and copy() gives it pixels of its own.
            QImage picture(reinterpret_cast<const uchar*>(item.image.data()), item.imageWidth, item.imageHeight,
                           item.imageWidth * 4, QImage::Format_ARGB32);
            action->setIcon(QIcon(QPixmap::fromImage(picture.copy())));
        }
        // Only checked items are made checkable. The record's flags stay the source of the mark: a
        // click changes the Qt action, not the record, and the next fill starts from the record
        // again.
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (postCommands) {
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, action, [owner, id] {
                ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
            });
        }
    }
}

// Rebuilds the frame's menu bar from the top level of the menu. A frame whose outer widget is not
// a QMainWindow is left alone, and a null menu empties the bar. The handlers keep submenu handles,
// so the menu must outlive the bar built from it.
void AfxBuildMenuBar(CWnd* frame, HMENU menu)
{
    auto* main = frame && frame->Impl() ? qobject_cast<QMainWindow*>(frame->Impl()->outer.data()) : nullptr;
    if (!main) return;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    if (!menu) return;
    const HWND owner = frame->m_hWnd;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemData& item = menu->items[i];
        if (item.flags & MF_SEPARATOR) continue;
        if (!(item.flags & MF_POPUP)) {
            QAction* action = bar->addAction(ToQ(item.text));
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, action, [owner, id] {
                ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
            });
            continue;
        }
        QMenu* sub = bar->addMenu(ToQ(item.text));
        HMENU subMenu = item.sub;
        // The index counts separators although the bar skips them, so the owner gets the item's
        // position in the menu: a popup after one popup and a separator has 2.
        const UINT position = static_cast<UINT>(i);
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subMenu, owner, position] {
            ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(subMenu), position);
            AfxFillQMenu(sub, subMenu, owner, true);
        });
        AfxFillQMenu(sub, subMenu, owner, true);
    }
}

// ---- CMenu -----------------------------------------------------------------------------------

CMenu::~CMenu() { DestroyMenu(); }

// Returns the owning CMenu or, without one, a wrapper stored in the record itself and reused on
// later calls. The caller must not delete either.
CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu) return nullptr;
    if (menu->owner) return menu->owner;
    if (!menu->temporary) {
        menu->temporary = std::make_unique<CMenu>();
        menu->temporary->m_hMenu = menu;
    }
    return menu->temporary.get();
}

BOOL CMenu::CreateMenu() { return Attach(NewMenu(false)); }
BOOL CMenu::CreatePopupMenu() { return Attach(NewMenu(true)); }

// An unknown resource returns FALSE before Attach is reached, so the menu held so far stays.
BOOL CMenu::LoadMenu(UINT resourceId)
{
    const std::vector<MenuTemplateItem>* items = CResourceScript::FindMenu(resourceId);
    if (!items) return FALSE;
    return Attach(FromTemplate(*items, false));
}

// Frees the tree only when this object is the noted owner; an object that merely refers to a menu
// owned elsewhere just forgets the handle. FALSE means there was no menu to let go.
BOOL CMenu::DestroyMenu()
{
    HMENU m = m_hMenu;
    if (!m) return FALSE;
    m_hMenu = nullptr;
    if (m->temporary.get() == this) return TRUE; // a wrapper made by FromHandle owns nothing
    if (m->owner == this) {
        m->owner = nullptr;
        FreeMenu(m);
    }
    return TRUE;
}

// Lets go of the present menu first, so the handle passed in must not be one this object already
// owns. The first object to attach becomes the owner, later ones only refer to the menu. A null
// handle leaves the object empty.
BOOL CMenu::Attach(HMENU menu)
{
    DestroyMenu();
    if (!menu) return FALSE;
    m_hMenu = menu;
    if (!menu->owner) menu->owner = this;
    return TRUE;
}

// Gives the menu up without freeing it; from then on the caller has to destroy it, attach it or
// hang it into another menu.
HMENU CMenu::Detach()
{
    HMENU m = m_hMenu;
    if (m && m->owner == this) m->owner = nullptr;
    m_hMenu = nullptr;
    return m;
}

// After a popup is appended, the CMenu that owned it holds no menu any more, so its destructor
// cannot free the submenu under this one. Reach the submenu through GetSubMenu from then on.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    if (!m_hMenu) return FALSE;
    MenuItemData item = MakeItem(flags, idOrPopup, text);
    // A popup appended here is owned by this menu from now on.
    if (item.sub && item.sub->owner) item.sub->owner->Detach();
    m_hMenu->items.push_back(std::move(item));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    if (!m_hMenu) return FALSE;
    MenuItemData item = MakeItem(flags, idOrPopup, text);
    if (item.sub && item.sub->owner) item.sub->owner->Detach();
    auto& items = m_hMenu->items;
    // The end is the fallback for both ways of addressing: in a menu of 3 items position 7 inserts
    // at 3, and a command that is not found appends here too. A command found in a submenu inserts
    // before it in that submenu.
    size_t at = items.size();
    if (flags & MF_BYPOSITION) {
        if (position < items.size()) at = position;
    } else {
        HMENU container = nullptr;
        size_t index = 0;
        if (FindItem(m_hMenu, position, 0, &container, &index)) {
            container->items.insert(container->items.begin() + static_cast<long>(index), std::move(item));
            return TRUE;
        }
    }
    items.insert(items.begin() + static_cast<long>(at), std::move(item));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    MenuItemData* item = FindItem(m_hMenu, position, flags);
    if (!item) return FALSE;
    // The assignment replaces the whole record, so check marks, graying and the picture are lost
    // unless the new flags bring the marks back. The old submenu has to be remembered first to be
    // freed, except when the same handle is passed in again.
    HMENU oldSub = item->sub;
    *item = MakeItem(flags, idOrPopup, text);
    if (oldSub && oldSub != item->sub) FreeMenu(oldSub);
    return TRUE;
}

// Only success is returned, so a caller who wants to keep a removed submenu must have taken its
// handle beforehand; nothing in this menu frees it any more.
BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    HMENU container = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, position, flags, &container, &index)) return FALSE;
    // Removing keeps a submenu alive for its caller; deleting frees it.
    container->items.erase(container->items.begin() + static_cast<long>(index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    HMENU container = nullptr;
    size_t index = 0;
    MenuItemData* item = FindItem(m_hMenu, position, flags, &container, &index);
    if (!item) return FALSE;
    // Must come before the erase: item points into the vector, and afterwards that place would
    // hold the next item or none.
    FreeMenu(item->sub);
    container->items.erase(container->items.begin() + static_cast<long>(index));
    return TRUE;
}

int CMenu::GetMenuItemCount() const { return m_hMenu ? static_cast<int>(m_hMenu->items.size()) : -1; }

// 0xFFFFFFFF marks a submenu; 0 stands for a separator as well as for a position out of range or a
// missing menu.
UINT CMenu::GetMenuItemID(int position) const
{
    if (!m_hMenu || position < 0 || position >= static_cast<int>(m_hMenu->items.size())) return 0;
    const MenuItemData& item = m_hMenu->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP) return 0xFFFFFFFFu;
    return item.flags & MF_SEPARATOR ? 0 : item.id;
}

// The text comes back whole, with the tab and shortcut part that the display splits off.
std::string CMenu::GetMenuString(UINT item, UINT flags) const
{
    const MenuItemData* it = FindItem(m_hMenu, item, flags);
    return it ? it->text : std::string();
}

// An item without a submenu gives null, through FromHandle. Otherwise the pointer lives no longer
// than the submenu.
CMenu* CMenu::GetSubMenu(int position) const
{
    if (!m_hMenu || position < 0 || position >= static_cast<int>(m_hMenu->items.size())) return nullptr;
    return FromHandle(m_hMenu->items[static_cast<size_t>(position)].sub);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const MenuItemData* it = FindItem(m_hMenu, item, flags);
    if (!it) return 0xFFFFFFFFu;
    // A submenu's state packs its item count above the low flag byte: flags 0x10 with 3 items give
    // 0x310. Such an item is found only with MF_BYPOSITION.
    if (it->flags & MF_POPUP) return (it->flags & 0xFF) | (static_cast<UINT>(it->sub ? it->sub->items.size() : 0) << 8);
    return it->flags;
}

// check carries both the way to find the item (MF_BYPOSITION or by command) and the new mark. A
// radio mark is dropped in either case. Returns the former MF_CHECKED bit, or 0xFFFFFFFF when
// there is no such item.
UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    MenuItemData* it = FindItem(m_hMenu, item, check);
    if (!it) return 0xFFFFFFFFu;
    const UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~(MF_CHECKED | MF_RADIOCHECK)) | (check & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    MenuItemData* it = FindItem(m_hMenu, item, enable);
    if (!it) return 0xFFFFFFFFu;
    const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // With neither bit in enable the item becomes enabled; its other flags stay.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    if (!m_hMenu) return FALSE;
    // The range includes last, and numbers without an item are skipped. With first 10, last 12 and
    // item 11, the marks of 10 and 12 are cleared and 11 gets both flags; an item outside the
    // range leaves the group unmarked.
    for (UINT i = first; i <= last; ++i) {
        MenuItemData* it = FindItem(m_hMenu, i, flags);
        if (!it) continue;
        it->flags &= ~(MF_CHECKED | MF_RADIOCHECK);
        if (i == item) it->flags |= MF_CHECKED | MF_RADIOCHECK;
    }
    return TRUE;
}

// Searches this menu only, not its submenus. argb must hold width times height words, 256 for 16
// by 16; they are copied, so the caller may free them. The picture appears at the next fill.
BOOL CMenu::SetMenuItemImage(UINT item, const DWORD* argb, int width, int height)
{
    if (!m_hMenu || !argb || width <= 0 || height <= 0) return FALSE;
    for (MenuItemData& data : m_hMenu->items) {
        if (data.id != item || (data.flags & (MF_POPUP | MF_SEPARATOR))) continue;
        data.image.assign(argb, argb + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        data.imageWidth = width;
        data.imageHeight = height;
        return TRUE;
    }
    return FALSE;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL)
{
    if (!m_hMenu) return FALSE;
    m_hMenu->defaultItem = item;
    return TRUE;
}

UINT CMenu::GetDefaultItem(UINT, BOOL) const
{
    return m_hMenu ? m_hMenu->defaultItem : 0xFFFFFFFFu;
}

// Tells the owner first, so that it can adjust the items, then takes the choice either from a
// scripted answer or from a Qt menu that blocks until closed. Both ways end alike: the id is
// returned under TPM_RETURNCMD, otherwise it is posted and the result is 1 or 0.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*)
{
    if (!m_hMenu) return FALSE;
    EnsureQtApplication();
    const HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    if (ownerHwnd) {
        ::SendMessage(ownerHwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
        // The owner's handler may have destroyed its window, and then there is nobody to show the
        // menu for.
        if (!IsWindow(ownerHwnd)) return FALSE;
    }
    // The menu takes the mouse, as the system's menus do: a window that held it (a button
    // pressed and held open this menu) is told and no longer takes the next press elsewhere.
    ::ReleaseCapture();
    // Built after WM_INITMENUPOPUP, so the texts are those the owner has just set.
    ModalRecord record{ModalKind::PopupMenu, ItemTexts(m_hMenu), "", flags, 0};
    int chosen = 0;
    ModalAnswer answer;
    if (CModalScript::Take(ModalKind::PopupMenu, &answer)) {
        chosen = answer.result;
    } else {
        // Recorded before exec, which blocks while the menu is open, so no choice is in it yet.
        CModalScript::Record(record);
        CModalScript::FailIfHeadless(ModalKind::PopupMenu, record.text);
        QMenu menu;
        AfxFillQMenu(&menu, m_hMenu, ownerHwnd, false);
        QAction* action = menu.exec(QPoint(x, y));
        // Closing the menu without a choice gives no action and thus 0, so an item with id 0
        // cannot be told from no choice.
        chosen = action ? action->data().toInt() : 0;
        if (!(flags & TPM_RETURNCMD) && chosen != 0 && ownerHwnd)
            ::PostMessage(ownerHwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
        return (flags & TPM_RETURNCMD) ? chosen : (chosen != 0);
    }
    record.result = chosen;
    CModalScript::Record(record);
    if (flags & TPM_RETURNCMD) return chosen;
    if (chosen != 0 && ownerHwnd) ::PostMessage(ownerHwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu)
{
    if (!menu) return FALSE;
    // Goes through the owner so that its CMenu forgets the handle; freeing the record directly
    // would leave it pointing at freed memory.
    if (menu->owner) return menu->owner->DestroyMenu();
    FreeMenu(menu);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT* rect)
{
    CMenu* m = CMenu::FromHandle(menu);
    return m ? m->TrackPopupMenu(flags, x, y, CWnd::FromHandle(owner), rect) : FALSE;
}

// ---- accelerators ----------------------------------------------------------------------------

struct HACCEL__ {
    // The order matters: the search returns the first entry that matches.
    std::vector<ACCEL> entries;
};

// Each call makes a new copy of the resource's table, to be freed with DestroyAcceleratorTable;
// null when the resource does not exist.
HACCEL LoadAccelerators(HINSTANCE, UINT resourceId)
{
    const std::vector<ACCEL>* table = CResourceScript::FindAccelerators(resourceId);
    return table ? new HACCEL__{*table} : nullptr;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    if (!entries || count <= 0) return nullptr;
    return new HACCEL__{std::vector<ACCEL>(entries, entries + count)};
}

std::vector<ACCEL> AcceleratorTableEntries(HACCEL table) { return table ? table->entries : std::vector<ACCEL>{}; }

BOOL DestroyAcceleratorTable(HACCEL table)
{
    delete table;
    return TRUE;
}

namespace {

// The entry of the table a key message stands for with these modifiers held; null when none.
const ACCEL* FindAccelerator(HACCEL table, const MSG& msg, bool shift, bool control, bool alt)
{
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool charMsg = msg.message == WM_CHAR;
    if (!table || (!keyDown && !charMsg)) return nullptr;
    // WM_SYSKEYDOWN counts as Alt held even when the caller passes alt as false.
    alt = alt || msg.message == WM_SYSKEYDOWN;
    for (const ACCEL& a : table->entries) {
        const bool virt = (a.fVirt & FVIRTKEY) != 0;
        // Virtual-key entries match key-down messages only, character entries WM_CHAR only.
        if (virt != keyDown) continue;
        if (a.key != static_cast<WORD>(msg.wParam)) continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not answer to Ctrl+Shift+S.
        // Character entries skip this test, as their key is the finished character.
        if (virt && (shift != ((a.fVirt & FSHIFT) != 0) || control != ((a.fVirt & FCONTROL) != 0) ||
                     alt != ((a.fVirt & FALT) != 0)))
            continue;
        return &a;
    }
    return nullptr;
}

} // namespace

// Takes the modifiers from the caller, not from the keyboard, so a key can be tested without being
// pressed.
bool AcceleratorTableHas(HACCEL table, const MSG& msg, bool shift, bool control, bool alt)
{
    return FindAccelerator(table, msg, shift, control, alt) != nullptr;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg)
{
    if (!hwnd || !table || !msg) return 0;
    // A negative key state means the key is down.
    const ACCEL* a = FindAccelerator(table, *msg, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
    if (!a) return 0;
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a->cmd, 1), 0);
    // The command was sent, not posted, so it has been carried out by now. The 1 tells the message
    // loop that the key is used up.
    return 1;
}
