#pragma once

// Pictures of control windows that are never shown: a window is drawn off screen as Windows
// would paint it, in the "Windows" widget style, with what Windows draws around the client area
// (title bar and its boxes, thick and modal frames, border, client and static edges).

#include "platform/Wnd.h"

// Gives the window (and its children) the "Windows" style with its palette, and the size
// Windows gives such a control at creation: a drop-down or drop-list combo box the height of
// its selection field, a scroll bar aligned to the top or left of its rectangle the style's
// scroll-bar extent. Call it once the window has its font.
void AfxUseWindowsStyle(CWnd* window);

// A new 32-bit bitmap of the whole window (frame included) as it paints now, pixels opaque;
// the caller deletes it. Null for a window without a widget.
HBITMAP CaptureWindowBitmap(CWnd* window);

// The window's region (the widget's mask) into region: NULLREGION (and an empty region) for a
// window without one, ERROR for a bad handle.
int GetWindowRgn(HWND hwnd, HRGN region);

// The window draws the look of a control that has the keyboard focus (the dotted focus
// rectangle) in its pictures, without taking the focus from anyone.
void AfxShowFocusLook(CWnd* window);

// A window with a title bar shows its caption active; a flash (invert) turns it to the other
// state and back, and FALSE restores it. Returns whether it showed active before the call.
BOOL FlashWindow(HWND hwnd, BOOL invert);
