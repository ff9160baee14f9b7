/*
 * Owns the editing tools, keeps the index of the current one and passes option and scene changes
 * on to them. A choice made by code enters at SelectTool, which sets a group's sub-tool and hands
 * the top-level index to the palette; the palette calls back SetCurrentIndex, which deactivates
 * the old tool and activates the new one. IndexOfTool builds the encoded index that FindTool and
 * SelectTool take apart, so the three have to change together. Dynamic recording, at the end,
 * moves the scene on by the key step.
 */
#include "tools/ToolManager.h"

#include "formfx/FeatureForm.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "tools/AbsorbTool.h"
#include "tools/ExtractObjectTool.h"
#include "tools/BrushTool.h"
#include "tools/FfdTool.h"
#include "tools/FillTool.h"
#include "tools/FrameSizeTool.h"
#include "tools/GunTool.h"
#include "tools/ImageFxTool.h"
#include "platform/Profile.h"
#include "tools/PainterTool.h"
#include "tools/RetouchTools.h"
#include "tools/SelectTool.h"
#include "tools/SelectionMoveTool.h"
#include "tools/SkirlTool.h"
#include "tools/ToolGroups.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"

namespace {
// Feature Form shows its object undeformed while its feature lines are edited with the FFD tool.
int IsFormEditToolCurrent()
{
    CScene* scene = FindScene();
    CTool* tool = scene ? scene->GetCurrentTool() : nullptr;
    return tool && tool->GetId() == 376 ? 1 : 0;
}
} // namespace

CToolManager::CToolManager()
{
    SetFormEditToolQuery(&IsFormEditToolCurrent);
    // Undo records of the extraction outlines reach them through the tool with id 323.
    InstallExtractionOutlineSource();
}

CToolManager::~CToolManager()
{
    // Clearing the list leaves m_current alone, so the index is still there to be stored once the
    // tools are gone.
    DeleteTools();
    // Nothing to remember when the tools never existed.
    if (m_created) GetAppProfile().WriteProfileInt("Tool", "Current Tool", m_current);
}

void CToolManager::CreateTools()
{
    DeleteTools();
    // The position in this list is the tool's index and also the value kept in the profile, so
    // inserting or moving a tool changes what a stored index means. CSelectTool is tenth, hence
    // index 9, the default below.
    AddTool(std::make_unique<CRectToolGroup>());
    AddTool(std::make_unique<CCurveToolGroup>());
    AddTool(std::make_unique<CTextToolGroup>());
    AddTool(std::make_unique<CFfdTool>());
    AddTool(std::make_unique<CImageFxTool>());
    AddTool(std::make_unique<CZoomToolGroup>());
    AddTool(std::make_unique<CMaskToolGroup>());
    AddTool(std::make_unique<CSimCtrlToolGroup>());
    AddTool(std::make_unique<CImageToolGroup>());
    AddTool(std::make_unique<CSelectTool>());
    AddTool(std::make_unique<CAudioTool>());
    AddTool(std::make_unique<CBrushTool>());
    AddTool(std::make_unique<CSelectionAreaToolGroup>());
    AddTool(std::make_unique<CMagicWandTool>());
    AddTool(std::make_unique<CEraseTool>());
    AddTool(std::make_unique<CFillTool>());
    AddTool(std::make_unique<CAbsorbTool>());
    AddTool(std::make_unique<CBlurToolGroup>());
    AddTool(std::make_unique<CGunTool>());
    AddTool(std::make_unique<CFrameSizeTool>());
    AddTool(std::make_unique<CSkirlTool>());
    AddTool(std::make_unique<CTotalFormTool>());
    AddTool(std::make_unique<CSelectionMoveTool>());
    AddTool(std::make_unique<CPainterTool>());

    // The stored tool is activated once; the program always starts with Select.
    SetCurrentIndex(static_cast<int>(GetAppProfile().GetProfileInt("Tool", "Current Tool", 9)));
    if (CToolPaletteDlg* palette = GetToolPaletteWnd()) palette->SelectTool(IndexOfTool(298));
}

void CToolManager::DeleteTools()
{
    m_tools.clear();
}

void CToolManager::AddTool(std::unique_ptr<CTool> tool)
{
    m_created = true;
    m_tools.push_back(std::move(tool));
}

CTool* CToolManager::GetCurrentTool() const
{
    if (m_tools.empty())
        return nullptr;
    // Unlike GetToolAt, an index of -1 yields the first tool here, so a non-null result does not
    // prove that a tool is current.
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
        // Sub-tools come before the tool that holds them, so an id shared by both resolves to the
        // sub-tool. Sub-tool 2 of the group at index 1 gives 1000 * (1 + 1) + 2 = 2002.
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
    // 2002 is taken apart as 2002 / 1000 - 1 = 1 for the group and 2002 % 1000 = 2 for the
    // sub-tool, which holds only while a group has fewer than 1000 sub-tools.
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
        // The sub-tool is chosen first, so the group already has it when the palette activates the
        // group.
        if (CTool* group = GetToolAt(index))
            group->SelectSubTool(code % 1000);
    }
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    return palette ? palette->SelectTool(index) : 0;
}

void CToolManager::SetCurrentIndex(int index)
{
    // Choosing the current index again skips Deactivate but still runs Activate below, so a tool's
    // Activate must stand being called twice in a row.
    if (index != m_current && m_current >= 0 && m_current < GetToolCount())
        m_tools[static_cast<std::size_t>(m_current)]->Deactivate();
    if (index < 0 || index >= GetToolCount()) {
        m_current = -1;
        return;
    }
    m_current = index;
    m_tools[static_cast<std::size_t>(index)]->Activate();
}

void CToolManager::UpdateCurrentTool()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    CTool* tool = GetCurrentTool();
    if (object && tool) tool->OnOptionsChanged(object);
    if (CToolPaletteDlg* palette = GetToolPaletteWnd())
        palette->m_observer.UpdateOthers(ChangeKind::CurrentTool);
    else
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentTool);
}

void CToolManager::NotifyTools()
{
    // Tool 376, when current, is activated afresh before it hears of the change. GetToolAt gives
    // null for -1, so nothing is activated while no tool is current.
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
int RecordKeyFrameStep()
{
    if (!g_dynamicRecord) return 0;
    CScene& scene = GetScene();
    const int step = scene.GetSystemSet().keyStep;
    // With the scene at frame 10 and a step of 5 the target is 15. An object whose end frame is 15
    // is too short for that and has its range set up to 16; in the same way a project of 15 frames
    // grows to 16.
    const int target = scene.GetCurFrame() + step;
    // The drag's own undo step is recorded by now; the longer frame range and the frames added
    // are steps of their own, so that Undo takes the project back to where the drag found it.
    // The range is recorded as it changes: left for the next edit to record, it became a step of
    // whatever came next, also of an edit that changed nothing.
    if (CGraphObj* object = scene.GetCurrentObject())
        if (target >= object->GetEndFrame()) {
            // The two commands bracket the change, one built before it and one after, so
            // SetFrameRange has to stay between them.
            CModifyObjectComand before(object, 0, 0);
            object->SetFrameRange(object->GetStartFrame(), target + 1);
            CModifyObjectComand after(object, 1, 0);
        }
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    if (CFrameList* frames = scene.GetFrameList(); frames && target >= frames->GetCount())
        frames->SetFrameCount(target + 1, 0, 1);
    else if (!frames && target >= count)
        scene.SetFrameRange(first, target + 1);
    return scene.SetCurrentFrame(target, 1);
}
