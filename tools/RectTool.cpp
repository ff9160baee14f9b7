/*
 * Creates a curve object from a preset shape by dragging. The tool holds shape and radius itself,
 * so they outlast the options page, which gets the shape before mounting and is read back on a
 * change.
 */
#include "tools/RectTool.h"

#include "tools/ShapeDrag.h"
#include "tools/ShapeToolDlg.h"

#include <memory>

CRectTool::CRectTool()
    : CNamedTool(kId, "RECT", "Create Rectangle Object", "Create rectangle object,press shift key to create square")
{
}

void CRectTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CRectTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CShapeToolDlg>();
    page->m_shape = m_shape;
    return MountOptionsPage(std::move(page));
}

void CRectTool::OnOptionsChanged(CGraphObj*)
{
    // Without a page of this type the shape stays as it was.
    if (auto* page = dynamic_cast<CShapeToolDlg*>(GetOptionsPanel())) m_shape = page->m_shape;
    // The radius is the one the page stored last, shared by every page.
    m_radius = CShapeToolDlg::s_radius;
}

void CRectTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CreateShapeByDrag(flags, *point, m_shape, "Curver", "", m_radius);
    ShowAfterCreateWizard();
}
