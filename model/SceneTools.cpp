// The scene's services to the editing tools: picking objects under a point or in a rectangle,
// whether the current tool may edit an object, and the selection's edit handles.

#include "model/Scene.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ShapeSet.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "model/GraphObj.h"
#include "tools/GraphHandles.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The palette button of the Simulate Control Maker.
constexpr int kSimCtrlMakerToolId = 321;

bool Hittable(const CScene& scene, const CGraphObj* object)
{
    return object->IsVisible() && !object->IsLocked() && scene.IsObjectInFrame(object);
}

}  // namespace

int CScene::GetObjectsAtPoint(const POINT& point, std::vector<CGraphObj*>& objects) const
{
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CGraphObj* object = it->get();
        if (!Hittable(*this, object) || !object->HitTest(point)) continue;
        objects.push_back(object);
        if (object->IsSelected()) return 0;
    }
    return static_cast<int>(objects.size());
}

bool CScene::CanEditObject(const CGraphObj* object) const
{
    if (!object || object != GetCurrentObject() || m_offscreen || m_playing) return false;
    CTool* tool = GetCurrentTool();
    if (!tool || !tool->GetEditsObject()) return false;
    if (tool->GetId() == 408)
        if (auto* group = dynamic_cast<CToolGroup*>(tool); group && group->GetSubTool(group->GetCurrentSubTool())->GetId() == 408)
            return false;
    return true;
}

bool CScene::IsSimCtrlMakerActive() const
{
    if (m_offscreen || m_playing) return false;
    CTool* tool = GetCurrentTool();
    if (!tool || tool->GetId() != kSimCtrlMakerToolId) return false;
    // The maker shares its palette button with the icon extractor.
    if (auto* group = dynamic_cast<CToolGroup*>(tool))
        if (CTool* sub = group->GetSubTool(group->GetCurrentSubTool())) return sub->GetId() == kSimCtrlMakerToolId;
    return true;
}

void CScene::SetupSelectionHandles()
{
    for (const auto& object : m_objects)
        if (object->IsSelected() && object->GetHandles()) object->GetHandles()->SetupEditors(1);
}
