/*
 * Hands each press to the zoom steps together with its flags, which decide between enlarging and
 * shrinking; the context menu is the zoom group's shared one.
 */
#include "tools/ZoomInTool.h"

#include "tools/ShapeDrag.h"
#include "tools/ZoomSteps.h"

CZoomInTool::CZoomInTool()
    : CNamedTool(kId, "ZOOMIN", "Zoom In Tool", "Click to enlarge,Presss Control key +Click to Shrink")
{
}

void CZoomInTool::OnLButtonDown(UINT flags, CPoint* point)
{
    ZoomInAt(flags, *point);
}

BOOL CZoomInTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

void CZoomInTool::GetMenuItems(CMenuItemList* items)
{
    AddZoomGroupMenuItems(items);
}
