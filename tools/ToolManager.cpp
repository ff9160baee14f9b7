#include "tools/ToolManager.h"

#include "model/Scene.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"

CToolManager::CToolManager() = default;

CToolManager::~CToolManager() { DeleteTools(); }

void CToolManager::CreateTools() {}

void CToolManager::DeleteTools()
{
    m_tools.clear();
}

void CToolManager::AddTool(std::unique_ptr<CTool> tool) { m_tools.push_back(std::move(tool)); }

CTool* CToolManager::GetCurrentTool() const
{
    if (m_tools.empty())
        return nullptr;
    if (m_current < 0 || m_current >= GetToolCount())
        return m_tools.front().get();
    return m_tools[static_cast<std::size_t>(m_current)].get();
}

CTool* CToolManager::GetToolAt(int index) const
{
    if (index < 0 || index >= GetToolCount())
        return nullptr;
    return m_tools[static_cast<std::size_t>(index)].get();
}

int CToolManager::IndexOfTool(int id) const
{
    for (int i = 0; i < GetToolCount(); ++i) {
        CTool* tool = m_tools[static_cast<std::size_t>(i)].get();
        const int count = tool->GetSubToolCount();
        for (int j = 0; j < count; ++j)
            if (tool->GetSubTool(j)->GetId() == id)
                return 1000 * (i + 1) + j;
        if (tool->GetId() == id)
            return i;
    }
    return -1;
}

CTool* CToolManager::FindTool(int id) const
{
    const int code = IndexOfTool(id);
    if (code < 0)
        return nullptr;
    if (code >= 1000)
        return GetToolAt(code / 1000 - 1)->GetSubTool(code % 1000);
    return GetToolAt(code);
}

int CToolManager::SelectTool(int code)
{
    if (m_current < 0)
        return m_current;
    int index = code;
    if (code >= 1000) {
        index = code / 1000 - 1;
        if (CTool* group = GetToolAt(index))
            group->SelectSubTool(code % 1000);
    }
    return 0;
}

void CToolManager::SetCurrentIndex(int index)
{
    if (index != m_current && m_current >= 0 && m_current < GetToolCount())
        m_tools[static_cast<std::size_t>(m_current)]->Deactivate();
    if (index < 0 || index >= GetToolCount()) {
        m_current = -1;
        return;
    }
    m_current = index;
    m_tools[static_cast<std::size_t>(index)]->Activate();
}

void CToolManager::UpdateCurrentTool() {}

void CToolManager::NotifyTools()
{
    for (auto& tool : m_tools) {
        if (tool->GetId() == 376 && tool.get() == GetToolAt(m_current))
            tool->Activate();
        tool->OnSceneChanged();
    }
}

CTool* GetCurrentToolResolved()
{
    CTool* tool = GetScene().GetToolManager().GetCurrentTool();
    if (tool && tool->GetSubToolCount() > 0)
        if (auto* group = dynamic_cast<CToolGroup*>(tool))
            return group->GetSubTool(group->GetCurrentSubTool());
    return tool;
}

namespace {
int g_dynamicRecord = 0;
}

void SetDynamicRecord(int on) { g_dynamicRecord = on ? 1 : 0; }
int IsDynamicRecord() { return g_dynamicRecord; }
int RecordKeyFrameStep() { return 0; }
