/*
 * Draws an open curve from a mouse stroke, using the width and brush of an options page. The width
 * is read from the profile at construction, handed to the page when it is created, taken back when
 * options change, and written to the profile at destruction.
 */
#include "tools/FreeHandLineTool.h"

#include "paint/PaintBrush.h"
#include "platform/Profile.h"
#include "tools/ArbLineToolDlg.h"

#include <memory>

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

void CFreeHandLineTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CFreeHandLineTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CArbLineToolDlg>();
    // Set before mounting, so the page starts from the tool's width.
    page->SetWidth(m_lineWidth);
    return MountOptionsPage(std::move(page));
}

void CFreeHandLineTool::OnOptionsChanged(CGraphObj*)
{
    // Without this page the last known width stays.
    if (auto* page = dynamic_cast<CArbLineToolDlg*>(GetOptionsPanel())) m_lineWidth = page->GetWidth();
}

void CFreeHandLineTool::OnLButtonDown(UINT, CPoint* point)
{
    // The page's brush draws the line; without the page the curve takes the painter brush
    // tool's brush (or its own default).
    if (auto* page = dynamic_cast<CArbLineToolDlg*>(GetOptionsPanel()); page && page->GetSafeHwnd()) {
        const CPaintBrush brush = page->GetBrush();
        // The 0 asks for an open curve; CFreeHandShapeTool passes 1 for a closed one.
        CreateFreeHandByDrag(*point, 0, m_lineWidth, &brush);
        return;
    }
    CreateFreeHandByDrag(*point, 0, m_lineWidth, nullptr);
}

BOOL CFreeHandLineTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}
