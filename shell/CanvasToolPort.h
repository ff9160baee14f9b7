#pragma once

// The tools as the canvas sees them: the current tool and its group's current sub-tool, tools
// found by id, and a tool made current. The running program routes this to the scene's tool
// manager; tests put recording tools behind it.

#include "platform/WinTypes.h"

class CMenuItemList;
class CWnd;

class CCanvasTool {
public:
    virtual ~CCanvasTool() = default;
    virtual int GetId() = 0;
    // Above 0 for a group.
    virtual int GetSubToolCount() = 0;
    // A group's current sub-tool; null for a plain tool.
    virtual CCanvasTool* GetCurrentSubTool() = 0;
    virtual void OnLButtonDown(UINT flags, CPoint* point) = 0;
    // The pen's pressure, 0..1.
    virtual void OnPenDown(UINT flags, CPoint* point, float pressure) = 0;
    virtual void OnPenAltDown(UINT flags, CPoint* point) = 0;
    virtual BOOL OnSetCursor(CWnd* canvas, CPoint* point) = 0;
    virtual BOOL OnMouseMove(CWnd* canvas, CPoint* point) = 0;
    virtual void GetMenuItems(CMenuItemList* items) = 0;
    virtual void SetMenuPoint(const CPoint& point) = 0;
};

class CCanvasToolPort {
public:
    virtual ~CCanvasToolPort() = default;
    // The top-level current tool; null when there is none.
    virtual CCanvasTool* GetCurrentTool() = 0;
    // Any tool (a sub-tool too) by id; null when there is none.
    virtual CCanvasTool* FindTool(int id) = 0;
    // Makes the tool current (a sub-tool inside its group); nothing when there is none.
    virtual void SelectToolById(int id) = 0;
};

// The port the canvas uses; the previous one is returned. Null puts the scene's tool manager
// back, which is the port while none is set.
CCanvasToolPort* SetCanvasToolPort(CCanvasToolPort* port);
CCanvasToolPort* GetCanvasToolPort();
