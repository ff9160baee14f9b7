/*
 * Turns a mouse stroke into a closed outline through the shared free-hand drag, with a line width
 * that lives in the profile between construction and destruction.
 */
#include "tools/FreeHandShapeTool.h"

#include "platform/Profile.h"
#include "tools/ShapeDrag.h"

CFreeHandShapeTool::CFreeHandShapeTool()
    : CNamedTool(kId, "FREEHAND", "Free Hand Shape", "draw Free Hand shape selection Area"),
      m_lineWidth(GetAppProfile().GetProfileInt("Paint", "Freehand", 1))
{
}

CFreeHandShapeTool::~CFreeHandShapeTool()
{
    GetAppProfile().WriteProfileInt("Paint", "Freehand", m_lineWidth);
}

void CFreeHandShapeTool::OnLButtonDown(UINT, CPoint* point)
{
    // No brush is passed.
    CreateFreeHandByDrag(*point, 1, m_lineWidth, nullptr);
}

BOOL CFreeHandShapeTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}
