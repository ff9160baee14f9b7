#pragma once

// Keys typed into the running program while its own loop waits for input, as a keyboard's
// arrive: through Qt's window system to the window's focus widget (shortcut override first, then
// the press), and the program reads what they post with its own loop's translation.

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <functional>

// The program's loop reading what is in the queue, until nothing more comes.
inline void RunLoop(CWinApp&)
{
    MSG msg;
    for (int round = 0; round < 4; ++round)
        while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
}

// Keys typed while the program's own loop waits for input, as a keyboard's arrive: the toolkit
// hands them to the widgets, and the loop reads what they post with its translation.
inline void TypeIntoTheLoop(CWinApp& app, const std::function<void()>& type)
{
    bool typed = false;
    QTimer::singleShot(0, qApp, [&] {
        type();
        typed = true;
        ::PostMessage(AfxGetMainWnd()->m_hWnd, WM_NULL, 0, 0);
    });
    while (!typed) AfxPumpMessage();
    RunLoop(app);
}

// Ctrl and a letter as an X keyboard types them: the press carries the control character.
inline void CtrlKey(QWindow* window, Qt::Key key)
{
    const QChar control(static_cast<char16_t>(key - Qt::Key_A + 1));
    QTest::sendKeyEvent(QTest::Click, window, key, QString(control), Qt::ControlModifier);
}

inline QWindow* WindowOf(CWnd* wnd)
{
    QWidget* outer = wnd && wnd->Impl() ? wnd->Impl()->outer.data() : nullptr;
    return outer ? outer->window()->windowHandle() : nullptr;
}

inline void Activate(CWnd* wnd)
{
    QWidget* top = wnd->Impl()->outer->window();
    top->activateWindow();
    PumpUntil([top] { return QApplication::activeWindow() == top; }, 2000);
}
