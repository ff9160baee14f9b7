#pragma once

// Internal to the platform layer: the table that turns window handles and widgets into window
// objects, with the registered window classes and the window that has the focus.

#include "platform/Wnd.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

class QWidget;

struct WndRegistry {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> windows;
    std::unordered_map<const QWidget*, CWnd*> widgets;
    std::uintptr_t next = 0x10000;
    std::map<std::string, WNDCLASS> classes; // by lower-case name
    int generatedClasses = 0;
    HWND focus = nullptr;
};

WndRegistry& AfxWndRegistry();
// A new handle that stands for the window object.
HWND AfxNewHandle(CWnd* wnd);
void AfxForgetHandle(HWND h);
// The window a widget belongs to; a null window forgets the widget.
void AfxMapWidget(const QWidget* w, CWnd* wnd);
// Registers the classes of plain windows (the frame's and views' own), once.
void AfxRegisterBuiltinClasses();
