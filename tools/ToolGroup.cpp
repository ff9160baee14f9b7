#include "tools/ToolGroup.h"

CToolGroup::CToolGroup(int id, std::string name) : CTool(id), m_name(std::move(name))
{
    m_isGroup = 1;
}

CToolGroup::~CToolGroup() = default;

CTool* CToolGroup::GetCurrentSubToolPtr() const
{
    if (m_current < 0 || m_current >= static_cast<int>(m_subTools.size()))
        return nullptr;
    return m_subTools[static_cast<std::size_t>(m_current)].get();
}

void CToolGroup::Activate()
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Activate();
}

void CToolGroup::Deactivate()
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Deactivate();
}

void CToolGroup::OnLButtonDown(UINT flags, CPoint* point)
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->OnLButtonDown(flags, point);
}

CWnd* CToolGroup::CreateOptionsPanel()
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->CreateOptionsPanel() : nullptr;
}

void CToolGroup::OnOptionsChanged(CGraphObj* current)
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->OnOptionsChanged(current);
}

BOOL CToolGroup::OnSetCursor(CWnd* canvas, CPoint* point)
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->OnSetCursor(canvas, point) : CTool::OnSetCursor(canvas, point);
}

BOOL CToolGroup::OnMouseMove(CWnd* canvas, CPoint* point)
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->OnMouseMove(canvas, point) : 0;
}

BOOL CToolGroup::ShowSubToolMenu() { return 1; }

void CToolGroup::SelectSubTool(int index)
{
    if (index == m_current)
        return;
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Deactivate();
    m_current = index;
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Activate();
}

CTool* CToolGroup::GetSubTool(int index) { return m_subTools[static_cast<std::size_t>(index)].get(); }

int CToolGroup::GetSubToolCount() { return static_cast<int>(m_subTools.size()); }

CPaintBrush* CToolGroup::GetBrush()
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->GetBrush() : nullptr;
}

void CToolGroup::AddSubTool(std::unique_ptr<CNamedTool> tool) { m_subTools.push_back(std::move(tool)); }
