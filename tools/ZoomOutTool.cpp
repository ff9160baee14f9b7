/*
 * Turns each press into one step out, whatever the point and modifier keys, and shares its context
 * menu with Zoom In.
 */
#include "tools/ZoomOutTool.h"

#include "tools/ShapeDrag.h"
#include "tools/ZoomSteps.h"

CZoomOutTool::CZoomOutTool() : CNamedTool(kId, "ZOOMOUT", "Zoom Out Tool", "Click to Shrink") {}

void CZoomOutTool::OnLButtonDown(UINT, CPoint*)
{
    ZoomOutAt();
}

BOOL CZoomOutTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

void CZoomOutTool::GetMenuItems(CMenuItemList* items)
{
    AddZoomGroupMenuItems(items);
}
