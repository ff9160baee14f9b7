#pragma once

// Internal to the platform layer: what a window handle holds.

#include "platform/Wnd.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <string>

using ClassProc = LRESULT (*)(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

struct CWndImpl {
    CWnd* wnd = nullptr;
    HWND hwnd = nullptr;
    QPointer<QWidget> outer;   // moved, sized and shown
    QPointer<QWidget> client;  // holds the children and the drawing
    bool ownsWidget = true;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::string text;
    HWND owner = nullptr;
    HFONT font = nullptr;
    HCURSOR classCursor = nullptr;
    HBRUSH classBrush = nullptr;
    UINT classStyle = CS_DBLCLKS;
    ClassProc classProc = nullptr;  // the default handling of a standard control
    bool routedInput = false;        // the control's input goes through its window procedure
    CMenu* menu = nullptr;

    // Drawing: the client area's backing image and the part of it that must be painted again.
    QImage surface;
    QRegion invalid;
    bool eraseNeeded = false;
    bool inPaint = false;
    QRegion paintRegion;
    QSize lastSentSize{-1, -1};
    // A top-level window placed while its frame was not known yet: the window (frame) size and
    // place it was given, so that it can be corrected once the window shows and its borders are
    // known. A window manager frames a window a moment after it shows: until the deadline
    // (steady-clock milliseconds, set at the show) the window waits for its borders.
    QSize pendingFrameSize;
    QMargins pendingMargins;
    QPoint pendingFramePos;
    qint64 pendingUntil = 0;
    // A top-level window whose frame's bottom edge was put at this y of its client area while
    // its bottom border was not known yet (-1: none): the client's height follows the border
    // once it is known.
    int pendingBottom = -1;
    bool acceptFiles = false;
    // The widget inside this window that had the keyboard when the window was disabled: Qt lets
    // go of it then and never takes it back on its own.
    QPointer<QWidget> focusBeforeDisable;
    class COleDropTarget* dropTarget = nullptr;
    bool redrawOff = false;
    int scrollPos[2] = {0, 0};
    int scrollMin[2] = {0, 0};
    int scrollMax[2] = {0, 100};
    int scrollPage[2] = {0, 0};
    // The frame that shows the window's own scroll bars (WS_HSCROLL / WS_VSCROLL); null without.
    QPointer<class CScrollFrame> scrollFrame;

    QImage* Surface();
    void Invalidate(const QRegion& region, bool erase);
};

// The window of a widget (the nearest one up the parents); null when the widget is not ours.
CWnd* AfxWndOfWidget(QWidget* widget);
// Creates the widget for a standard control class (Button, Edit, ...); null for other classes.
QWidget* AfxCreateControlWidget(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent);
// Places a window's outer widget. For top-level windows the position and size are those of the
// frame, as Windows gives them, while Qt's resize takes the client's size: the borders, as far
// as they are known, are taken off. Null pos or size: keep that part.
void AfxPlaceWindow(CWnd* wnd, const QPoint* pos, const QSize* size);
// A top-level widget of ours moved or resized: a placement still waiting for the window's
// borders is completed once they are known.
void AfxApplyPendingFrameOf(QWidget* outer);
// Gives the window's client area this size, whatever its frame (a dialog template's size is
// that of its client area).
void AfxSetClientSize(CWnd* wnd, int width, int height);
// The window a window of its own opens over and stays above: the owner's top-level window while
// it shows (a control's, a page's or a bar's owner is the window they are in), else the main
// window while that shows, else none. A window hidden or never shown has no place the user could
// see it open over.
QWidget* AfxOwnerWindow(CWnd* owner);
// That window's frame; without one the primary screen's free area.
QRect AfxOwnerFrame(CWnd* owner);
// The top left of a frame of `size` centred on `area`, moved onto the primary screen's free area
// when it would reach past it.
QPoint AfxCentredOnScreen(const QRect& area, const QSize& size);
// Hands a drag event (enter, move, leave, drop) to the window's drop target; false when it has none.
bool AfxDeliverDragEvent(CWnd* wnd, class QEvent* event);
// Sends the size message when the client's size changed since it was last sent.
void AfxCheckSize(CWnd* wnd);
// The borders of a top-level window around its client widget: exact once the window shows,
// else what the platform window says it will have (nothing when it does not exist yet).
QMargins AfxFrameMargins(QWidget* outer);
// Once a shown window's borders are known, corrects a size and place it was given before.
void AfxApplyPendingFrame(CWnd* wnd);
// A window about to be destroyed: the windows lent to it (AfxLendToDialog) go back to their
// owners first, so that they do not go with it; a lent window itself is forgotten as lent.
void AfxEndWindowLoans(CWnd* wnd);
