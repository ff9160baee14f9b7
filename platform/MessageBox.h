#pragma once

// Message boxes and the thread's last system error.
//
// The box itself is shown by whatever handler the application installs (the window layer
// installs its Qt box and the tests their scripted answers); without one, the text goes to
// standard error and the box's default button is returned.

#include "platform/WinTypes.h"

#include <functional>
#include <string>

using MessageBoxHandler = std::function<int(void* hwnd, const std::string& text, const std::string& caption, UINT type)>;

// Installs the handler that shows boxes; returns the previous one. An empty handler restores the
// text form.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// Whether a handler is installed (else boxes take the text form).
bool HasMessageBoxHandler();

int MessageBoxA(void* hwnd, const char* text, const char* caption, UINT type);
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

// The button a box of this type answers when nobody is there to press one.
int DefaultMessageBoxResult(UINT type);

// The calling thread's last system error (an errno value here).
DWORD GetLastError();
void SetLastError(DWORD error);
// The text of the calling thread's last system error, from the C library.
std::string FormatLastError();
// Shows the calling thread's last system error in a box with no caption and the information icon.
void ShowLastError();
