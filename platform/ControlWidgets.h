#pragma once

// Internal to the platform layer: the Qt widgets of the standard controls.

#include "platform/CommCtrl.h"
#include "platform/WndImpl.h"

#include <QWidget>

template <class W> W* ControlWidget(const CWnd* wnd)
{
    return wnd && wnd->Impl() ? qobject_cast<W*>(wnd->Impl()->client.data()) : nullptr;
}

// Tells the control's parent: WM_COMMAND with the code, or WM_NOTIFY with the header filled.
void AfxNotifyCommand(HWND control, UINT code);
LRESULT AfxNotifyParent(HWND control, NMHDR* header, UINT code);
// The text of a control's window, kept through WM_SETTEXT for the widget kinds that show none;
// every other message is left to the default handling.
LRESULT GenericTextProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
// Places an up-down control against its buddy once both have their places.
void AfxAlignSpin(CWnd* wnd);

// The date-time picker and the month calendar (platform/DateTimeCtrl.cpp).
QWidget* MakeDateTimePicker(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent);
LRESULT DateTimePickerProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
QWidget* MakeMonthCalendar(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent);
LRESULT MonthCalendarProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

// The tree view (platform/TreeCtrl.cpp).
QWidget* MakeTree(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent);
LRESULT TreeProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

class CImageList;
class QIcon;
// An image of an image list as an icon (null for none), and the list's image size.
QIcon AfxImageListIcon(const CImageList* list, int image);
QSize AfxImageListSize(const CImageList* list);
