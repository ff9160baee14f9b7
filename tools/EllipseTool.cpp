/*
 * Keeps the angles, fan and circle settings for the next ellipse, seeds its page with them, takes
 * them back when options change, and passes them to the drag on a left press.
 */
#include "tools/EllipseTool.h"

#include "tools/EllipseToolDlg.h"
#include "tools/ShapeDrag.h"

#include <memory>

CEllipseTool::CEllipseTool()
    : CNamedTool(kId, "ELIPSE", "Elipse Object", "Create or edit elipse object,Prees Shift key to create circle")
{
}

void CEllipseTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CEllipseTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CEllipseToolDlg>();
    page->SetAngles(m_startAngle, m_endAngle);
    page->SetFan(m_fan);
    page->SetCircle(m_circle);
    return MountOptionsPage(std::move(page));
}

void CEllipseTool::OnOptionsChanged(CGraphObj*)
{
    auto* page = dynamic_cast<CEllipseToolDlg*>(GetOptionsPanel());
    // Without its own page mounted the tool keeps the settings it last had.
    if (!page) return;
    page->GetAngles(m_startAngle, m_endAngle);
    m_fan = page->GetFan();
    m_circle = page->GetCircle();
}

void CEllipseTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CreateEllipseByDrag(flags, *point, m_startAngle, m_endAngle, m_fan, m_circle);
}
