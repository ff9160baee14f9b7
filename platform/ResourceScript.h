#pragma once

// The program's menus, accelerators, dialog templates and strings, written in resources/ui/
// in the form of a resource script:
//
//     141 MENU BEGIN POPUP "&File" BEGIN MENUITEM "&New\tCtrl+N", 57600 END END
//     141 ACCELERATORS BEGIN "N", 57600, VIRTKEY, CONTROL END
//     139 DIALOG 0, 0, 186, 95
//     STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
//     CAPTION "About" FONT 8, "MS Sans Serif"
//     BEGIN DEFPUSHBUTTON "OK", IDOK, 129, 7, 50, 14 END
//     STRINGTABLE BEGIN 166 "text" END
//
// The scripts are compiled into the program at build time and read on first use; tests may
// load more from text. "#define NAME value" lines name numbers.

#include "platform/WinUser.h"

#include <string>
#include <string_view>
#include <vector>

// Menu item flags.
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_BITMAP = 0x4;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_MENUBARBREAK = 0x20;
constexpr UINT MF_MENUBREAK = 0x40;
constexpr UINT MF_OWNERDRAW = 0x100;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RADIOCHECK = 0x200;
constexpr UINT MF_HILITE = 0x80;

struct MenuTemplateItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;
    std::vector<MenuTemplateItem> children;
};

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

struct DialogControlTemplate {
    std::string className;
    std::string text;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string caption;
    int fontSize = 8;
    std::string fontFace = "MS Shell Dlg";
    std::vector<DialogControlTemplate> controls;
};

struct ToolBarTemplate {
    int cx = 16;           // button picture size
    int cy = 15;
    std::vector<UINT> ids; // 0 marks a separator
};

class CResourceScript {
public:
    // Parses a script and adds what it defines (later definitions replace earlier ones).
    static bool Load(std::string_view text, std::string* error = nullptr);
    static bool LoadFile(const std::string& path, std::string* error = nullptr);
    static const std::vector<MenuTemplateItem>* FindMenu(UINT id);
    static const DialogTemplate* FindDialog(UINT id);
    // The ids of every dialog template, in ascending order.
    static std::vector<UINT> DialogIds();
    static const std::vector<ACCEL>* FindAccelerators(UINT id);
    static bool FindString(UINT id, std::string* text);
    static const ToolBarTemplate* FindToolBar(UINT id);
    // The value of a #define or a known constant (WS_CHILD, IDOK, ...).
    static bool LookupSymbol(const std::string& name, long* value);
};

// The string resource, empty when there is none.
std::string LoadResString(UINT id);
