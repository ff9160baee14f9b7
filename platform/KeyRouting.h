#pragma once

// The main window's accelerators come ahead of every control. A key press of the application is
// judged once, as Qt hands it to the widget with the keyboard and before that widget sees it: a
// key that the main window's accelerator table names, and that the control holding the keyboard
// has no use for right now, is taken from the control and goes through the message queue to the
// control's window, where the loop's translation (the windows' PreTranslateMessage up to the
// main frame) turns it into its command, in order with the keys before it.

#include "platform/Wnd.h"

class QKeyEvent;
class QObject;
class QWidget;

// Whether the control a key message is aimed at uses the key itself now, ahead of the main
// window's accelerators. A text field with typing of its own to take back keeps Ctrl+Z, and
// Ctrl+Y also while it has undone typing to give back; one with text keeps Ctrl+A, Ctrl+C and Ctrl+X, and Ctrl+V also while the clipboard
// holds text; it keeps every key typed without Ctrl or Alt and the Ctrl keys that move or delete
// by words. Lists, combo boxes, sliders, tabs and spins keep their moving keys (arrows, Home,
// End, the page keys) typed alone. Buttons, check boxes, other windows and no control keep none.
bool ControlKeepsKey(CWnd* target, const MSG& msg);

// Whether a modal window (a dialog run modal over its owner, a message box, a file dialog) holds
// the program's input: the main window's accelerators and hot keys then do nothing, as no
// command of a window below a modal one runs.
bool AfxModalWindowUp();

// Internal to the platform layer, called by the application's event filter with a key press at
// its first delivery: true when the key was taken for the accelerators (posted to the queue).
bool AfxRouteApplicationKey(QObject* receiver, QKeyEvent* key);
// Internal: a widget that holds the keyboard is being hidden, or the keyboard went nowhere; the
// keyboard goes to the main window's view once Qt has settled where it put it.
void AfxFocusMainViewIfLost(QWidget* hidden);
