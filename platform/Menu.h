#pragma once

// Menus: the frame's menu bar and popup menus, built from menu templates or item by item.
// A popup tracked at a point returns the chosen command id (or posts it as WM_COMMAND).

#include "platform/ResourceScript.h"
#include "platform/WinUser.h"

#include <string>
#include <vector>

class CWnd;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_CENTERALIGN = 0x4;
constexpr UINT TPM_RIGHTALIGN = 0x8;
constexpr UINT TPM_TOPALIGN = 0x0;
constexpr UINT TPM_VCENTERALIGN = 0x10;
constexpr UINT TPM_BOTTOMALIGN = 0x20;
constexpr UINT TPM_LEFTBUTTON = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU menu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT resourceId);
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const std::string& text = {});
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const std::string& text = {});
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const std::string& text = {});
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    std::string GetMenuString(UINT item, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    // The default item's id; 0xFFFFFFFF when there is none.
    UINT GetDefaultItem(UINT flags = 0, BOOL byPosition = FALSE) const;
    // A picture shown beside the item's text (0xAARRGGBB words, rows top first), as the
    // program's owner-drawn menus show their icons.
    BOOL SetMenuItemImage(UINT item, const DWORD* argb, int width, int height);

    // Shows the menu at the screen point. With TPM_RETURNCMD returns the chosen id (0: none);
    // otherwise posts it to the owner as WM_COMMAND and returns whether one was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// Accelerator tables.
HACCEL LoadAccelerators(HINSTANCE instance, UINT resourceId);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Turns a key-down matching an entry into WM_COMMAND (high word 1) sent to the window.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);
// The entries of a table, in its order (empty for null).
std::vector<ACCEL> AcceleratorTableEntries(HACCEL table);
// Whether the table has an entry for the key message with these modifiers held.
bool AcceleratorTableHas(HACCEL table, const MSG& msg, bool shift, bool control, bool alt);
