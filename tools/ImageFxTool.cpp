#include "tools/ImageFxTool.h"

#include "geometry/CanvasWindow.h"
#include "imagefx/ImageEffect.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/ToolManager.h"
#include "tools/ToolWindows.h"

namespace {
// On every way out of a press: the dynamic-recording step to the next frame.
struct KeyFrameStepAtEnd {
    ~KeyFrameStepAtEnd() { RecordKeyFrameStep(); }
};
} // namespace

CImageFxTool::CImageFxTool() : CTool(kId)
{
    SetupToolButton("IMAGE_FX");
}

void CImageFxTool::OnLButtonDown(UINT, CPoint* point)
{
    m_steps = 0;
    CScene* scene = FindScene();
    if (!scene || !point) return;
    CGraphObj* object = scene->GetCurrentObject();
    if (!object) {
        CSceneHitRecord hit;
        object = scene->HitTestSelection(*point, hit);
        if (!object) return;
        if (!object->IsSelected()) {
            object->SetSelected(1);
            BroadcastFromCanvas(ChangeKind::ObjectAttributes);
        }
    }
    CImageEffect* effect = object->GetImageEffect();
    if (!effect) return;

    KeyFrameStepAtEnd step;
    // The steps become the key at the current frame when the button comes up; the snapshots
    // around them make that one undo step, so the edit can be taken back and is not lost
    // silently on closing.
    CModifyObjectComand before(object, 0, 0);

    CWnd* canvas = GetCanvasWnd();
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    ::SetCapture(window);
    ::SetTimer(window, 1, m_timerPeriod);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == 1) {
            effect->Step();
            ++m_steps;
            object->SetDirty(1);
            RedrawCanvasCallback();
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        ::DispatchMessage(&msg);
    }
    if (window && ::GetCapture() == window) ::ReleaseCapture();
    ::KillTimer(window, 1);
    RedrawCanvasCallback();

    object->SetFrame(scene->GetCurFrame(), 1);
    CModifyObjectComand after(object, 1, 0);
    scene->SetModifiedFlag(1);
    if (CFrameList* frames = scene->GetFrameList()) frames->InvalidateObjectFrames(object);
    BroadcastFromCanvas(ChangeKind::Selection);
}
