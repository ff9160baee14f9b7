#include "tools/FreeHandLineTool.h"

#include "platform/Profile.h"
#include "tools/ShapeDrag.h"

CFreeHandLineTool::CFreeHandLineTool()
    : CNamedTool(kId, "ARBLINE", "Free Hand Line", "Draw Free hand line"),
      m_lineWidth(GetAppProfile().GetProfileInt("Paint", "Arbline", 1))
{
}

CFreeHandLineTool::~CFreeHandLineTool()
{
    GetAppProfile().WriteProfileInt("Paint", "Arbline", m_lineWidth);
}

void CFreeHandLineTool::OnLButtonDown(UINT, CPoint* point)
{
    // Without its page the line takes the painter brush tool's brush (or the curve's default).
    CreateFreeHandByDrag(*point, 0, m_lineWidth, nullptr);
}

BOOL CFreeHandLineTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}
