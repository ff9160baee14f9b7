/*
 * Hands mouse drags and pen barrel-button drags to the shared pan routines, and lets the cursor
 * tell whether the canvas can be panned at the moment.
 */
#include "tools/PanTool.h"

#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/ShapeDrag.h"
#include "tools/ZoomSteps.h"

CPanTool::CPanTool() : CNamedTool(kId, "PAN", "Pan Tool", "Drag to pan canvas") {}

void CPanTool::OnLButtonDown(UINT, CPoint* point)
{
    PanCanvasByDrag(*point);
}

void CPanTool::OnPenAltDown(UINT, CPoint* point)
{
    PanCanvasByPen(*point);
}

BOOL CPanTool::OnSetCursor(CWnd*, CPoint*)
{
    if (CanPanCanvas()) return SetToolCursor(kCursorId);
    ::SetCursor(::LoadCursor(nullptr, IDC_NO));
    return 1;
}

void CPanTool::GetMenuItems(CMenuItemList* items)
{
    AddZoomGroupMenuItems(items);
}
