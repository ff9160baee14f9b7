#include "tools/FfdTool.h"

#include "formfx/FormEffect.h"
#include "geometry/CanvasWindow.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/Wnd.h"
#include "tools/GraphHandles.h"
#include "tools/ToolManager.h"
#include "tools/ToolWindows.h"

namespace {
constexpr int kNoFormEffectType = -1;

// The key recording step runs however the edit ends, and its answer is the press's result.
class KeyFrameStepScope {
public:
    explicit KeyFrameStepScope(int& result) : m_result(result) {}
    ~KeyFrameStepScope() { m_result = RecordKeyFrameStep(); }
    KeyFrameStepScope(const KeyFrameStepScope&) = delete;
    KeyFrameStepScope& operator=(const KeyFrameStepScope&) = delete;

private:
    int& m_result;
};
} // namespace

CFfdTool::CFfdTool() : CTool(kId)
{
    SetupToolButton("FFD");
}

void CFfdTool::Activate()
{
    GetScene().GetCurrentObject();
}

void CFfdTool::OnLButtonDown(UINT flags, CPoint* point)
{
    m_lastResult = 0;
    if (!point) return;
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) {
        CSceneHitRecord hit;
        object = scene.HitTestSelection(*point, hit);
        if (!object) return;
        if (!object->IsSelected()) {
            object->SetSelected(1);
            if (CGraphHandles* handles = object->GetHandles()) handles->SetupEditors(1);
            BroadcastFromCanvas(ChangeKind::ObjectAttributes);
        }
    }
    CFormEffect* effect = object->GetFormEffect();
    // "No Form FX" is how an object holds no effect: there is nothing to edit.
    if (!effect || effect->GetType() == kNoFormEffectType) {
        m_lastResult = IsDynamicRecord();
        return;
    }
    CWnd* canvas = GetCanvasWnd();
    {
        KeyFrameStepScope step(m_lastResult);
        { CModifyObjectComand before(object, 0, 0); }
        effect->SetTracking(1);
        const bool hadFocus = CWnd::GetFocus() != nullptr;
        if (effect->TrackPreview(flags, canvas, point->x, point->y) == 0) SetDynamicRecord(0);
        effect->SetTracking(0);
        RedrawCanvasCallback();
        // The edited value becomes the effect's key at this frame.
        object->SetFrame(scene.GetCurFrame(), 1);
        if (hadFocus && canvas) canvas->SetFocus();
        if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(object);
        BroadcastFromCanvas(ChangeKind::Selection);
        // The history marks the project modified when the after half differs from the before:
        // a press that changed nothing saved (a Shift+drag sizing Free form's tool) is no step
        // and asks for no save.
        { CModifyObjectComand after(object, 1, 0); }
    }
}

CFormEffect* CFfdTool::HoverEffect()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object || !object->IsVisible() || object->IsLocked() || !scene.IsObjectInFrame(object)) return nullptr;
    return object->GetFormEffect();
}

BOOL CFfdTool::OnSetCursor(CWnd* canvas, CPoint* point)
{
    CFormEffect* effect = point ? HoverEffect() : nullptr;
    return effect ? effect->OnSetCursor(canvas, *point) : 0;
}

BOOL CFfdTool::OnMouseMove(CWnd* canvas, CPoint* point)
{
    CFormEffect* effect = point ? HoverEffect() : nullptr;
    return effect ? effect->OnMouseMove(canvas, *point) : 0;
}
