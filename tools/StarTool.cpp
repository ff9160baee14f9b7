/*
 * Keeps the settings for the next star in m_settings and passes them between the options page and
 * the drag. Opening the page fills it from the settings, a change on the page copies its values
 * back, and a press on the canvas starts the drag with them.
 */
#include "tools/StarTool.h"

#include "geometry/CanvasWindow.h"
#include "panels/StarPage.h"
#include "tools/ShapeDrag.h"

#include <memory>

CStarTool::CStarTool()
    : CNamedTool(kId, "STAR", "Star",
                 "Create Star Object,need two steps of drag,first drag outer angle,second drag inner angle")
{
}

void CStarTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CStarTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CStarPage>();
    // The ratio starts at the page's own value; the drag's second step sets the tool's.
    page->SetEdgeCount(m_settings.edgeCount);
    page->SetRoundness(m_settings.roundness);
    page->SetDirection(m_settings.direction);
    page->SetSize(m_settings.size);
    return MountOptionsPage(std::move(page));
}

void CStarTool::OnOptionsChanged(CGraphObj*)
{
    auto* page = dynamic_cast<CStarPage*>(GetOptionsPanel());
    if (!page) return;
    m_settings.edgeCount = page->GetEdgeCount();
    m_settings.roundness = page->GetRoundness();
    m_settings.direction = page->GetDirection();
    // Replaces a ratio left by an earlier drag with the page's.
    m_settings.ratio = page->GetRatio();
    m_settings.size = page->GetSize();
}

// Static because the drag takes a plain function pointer; the tool arrives as its context. Without
// a star page the canvas is still redrawn.
void CStarTool::ShowDrag(void* tool)
{
    auto* self = static_cast<CStarTool*>(tool);
    if (auto* page = dynamic_cast<CStarPage*>(self->GetOptionsPanel())) {
        page->SetDirection(self->m_settings.direction);
        page->SetSize(self->m_settings.size);
    }
    RedrawCanvas();
}

void CStarTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CreateStarByDrag(flags, *point, m_settings, &CStarTool::ShowDrag, this);
}

BOOL CStarTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}
