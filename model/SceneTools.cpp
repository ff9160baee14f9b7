// The scene's services to the editing tools: picking objects under a point or in a rectangle,
// whether the current tool may edit an object, and the selection's edit handles.

#include "model/Scene.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ShapeSet.h"
#include "model/GraphObj.h"
#include "shell/StatusText.h"
#include "shell/ViewTransform.h"
#include "tools/GraphHandles.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool Hittable(const CScene& scene, const CGraphObj* object)
{
    return object->IsVisible() && !object->IsLocked() && scene.IsObjectInFrame(object);
}

// The object's drawn extent in scene space: its outline box through its own placement.
RECT SceneBounds(CGraphObj* object)
{
    RECT r{0, 0, 0, 0};
    if (CShapeSet* outline = object->GetOutline()) r = outline->GetBounds();
    CAffineMatrix m;
    object->TransformField().GetLocalMatrix(m);
    const CFPoint corners[4] = {
        m.MapPointValue(CFPoint(static_cast<float>(r.left), static_cast<float>(r.top))),
        m.MapPointValue(CFPoint(static_cast<float>(r.right), static_cast<float>(r.top))),
        m.MapPointValue(CFPoint(static_cast<float>(r.right), static_cast<float>(r.bottom))),
        m.MapPointValue(CFPoint(static_cast<float>(r.left), static_cast<float>(r.bottom))),
    };
    float l = corners[0].x, t = corners[0].y, rr = l, b = t;
    for (const CFPoint& c : corners) {
        l = std::min(l, c.x);
        t = std::min(t, c.y);
        rr = std::max(rr, c.x);
        b = std::max(b, c.y);
    }
    return RECT{static_cast<LONG>(std::floor(l)), static_cast<LONG>(std::floor(t)), static_cast<LONG>(std::ceil(rr)),
                static_cast<LONG>(std::ceil(b))};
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

void CScene::SelectObjectsInRect(const RECT& sceneRect)
{
    int selected = 0;
    for (const auto& owned : m_objects) {
        CGraphObj* object = owned.get();
        if (!Hittable(*this, object)) continue;
        const RECT b = SceneBounds(object);
        const LONG l = std::max(b.left, sceneRect.left), t = std::max(b.top, sceneRect.top);
        const LONG r = std::min(b.right, sceneRect.right), bottom = std::min(b.bottom, sceneRect.bottom);
        if (l >= r || t >= bottom) continue;
        object->SetSelected(1);
        ++selected;
    }
    if (selected) UpdateAllViews(nullptr, 4);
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

void CScene::SetupSelectionHandles()
{
    for (const auto& object : m_objects)
        if (object->IsSelected() && object->GetHandles()) object->GetHandles()->SetupEditors(1);
}
