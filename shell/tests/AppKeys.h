#pragma once

// Keys typed into the running program as a keyboard sends them: to the widget that holds the
// focus inside a window, through the message loop's accelerator translation.

#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// A key with Ctrl held, typed with the focus in the window.
inline void PressCtrlIn(CVexaloomApp& app, CMainFrame& frame, CWnd& focus, int qtKey)
{
    // On a real X server without a window manager the window must be made active first.
    frame.Impl()->outer->window()->activateWindow();
    PumpUntil([] { return QApplication::activeWindow() != nullptr; }, 500);
    focus.SetFocus();
    // The keys go where a keyboard would send them: the widget that holds the focus inside the
    // window (a scroll frame may wrap the window proper).
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : focus.Impl()->outer.data();
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(target, &ctrl);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!app.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::ControlModifier);
    QApplication::sendEvent(target, &release);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(target, &ctrlUp);
    PumpWaitingMessages();
}
