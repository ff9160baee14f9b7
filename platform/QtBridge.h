#pragma once

// Internal to the platform layer: the glue between Qt and the Windows-shaped surface.
// Never included outside platform/.

#include "platform/WinUser.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string>

class CWnd;
class QWidget;

// Makes sure a QApplication exists (tests and tools that never built the application object).
void EnsureQtApplication();

// Calls the window's procedure with the message as the current one; 0 for a dead handle.
LRESULT AfxCallWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Called as a message is taken from the queue, before it is returned: keeps the key state in
// step with the messages the program reads.
void AfxNoteRetrievedMessage(const MSG& msg);
// The widget that holds the window's client area (its children and its drawing); null when dead.
QWidget* AfxClientWidget(HWND hwnd);
// The modifiers held (platform/MessageKeys.h bits) once a key or mouse event of the toolkit has
// happened: `key` and `pressed` are the key event's own, 0 for a mouse event.
unsigned HeldModifiersOf(Qt::KeyboardModifiers modifiers, int key, bool pressed);

inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline QString ToQ(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
inline std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }
inline QRect ToQ(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQ(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
inline QPoint ToQ(const POINT& p) { return QPoint(p.x, p.y); }
inline POINT FromQ(const QPoint& p) { return POINT{p.x(), p.y()}; }
inline QColor ColorToQ(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ColorFromQ(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
