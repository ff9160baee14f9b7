#pragma once

// The window classes of the program's own controls, which dialog templates name, and what all
// of those controls share: how they tell their owner about changes, and their edge drawing.
//
// RegisterCustomControls runs once at start-up, before any window exists. A control made from a
// template (or by CreateWindowEx without an object) gets its object from its class and frees it
// when its window goes; one made by code with Create stays with its owner.

#include "geometry/ValueControl.h"
#include "platform/Wnd.h"

// The change notifications (CCN_...) and the value message (SLM_VALUE) are in
// geometry/ValueControl.h, where the effect dialogs below the panels reach them.

// Registers the program's control classes in their fixed order; the result of the last one.
// A second call changes nothing.
BOOL RegisterCustomControls(HINSTANCE instance);

// Where a control's notifications go: its owner when one was set, else its parent.
CWnd* GetNotifyTarget(CWnd* control);
// WM_COMMAND (code, id) with the control's handle, sent to the owner or parent.
LRESULT SendControlCommand(CWnd* control, UINT code);
// WM_NOTIFY with the header filled in (this control, its id, the code), sent to the target
// (the owner or parent when null).
LRESULT SendControlNotify(CWnd* control, NMHDR* header, UINT code, CWnd* target = nullptr);
// A class on the system BUTTON class, its double clicks taken away, for the buttons that draw
// themselves ("BmpBtnClass", "AnimateBtnClass").
WNDCLASS SystemButtonControlClass(const char* name, CWnd* (*createObject)());

// One registration of a control class: an existing class of the name answers whether it is
// this one; otherwise the class is registered.
BOOL RegisterControlClass(const WNDCLASS& wndClass);
// Creates a code-made control of the class, registering the class first when it is not yet:
// always a child window.
BOOL CreateControl(CWnd* control, const char* className, BOOL (*registerClass)(HINSTANCE), DWORD style,
                   const RECT& rect, CWnd* parent, UINT id);
// A class with the system button class's looks (double clicks, the parent's DC, redraw on
// resizing, the arrow) and its own procedure: the curve and graph controls.
WNDCLASS ButtonLikeControlClass(const char* name, CWnd* (*createObject)());

// Edges of 3D controls, two rings of the system's 3D colours around the rectangle. The bump is
// a raised outer ring around a sunken inner one (the navigator's thumbnail frame).
constexpr UINT kEdgeRaised = 1;
constexpr UINT kEdgeSunken = 2;
constexpr UINT kEdgeBump = 3;
void DrawControlEdge(CDC* dc, const RECT& rect, UINT edge);
// One of the program's own cursors (resources/cursors), else the standard one in its place.
HCURSOR LoadControlCursor(UINT own, UINT standard);
