/*
 * Carries the painter selection area between the scene and the undo history. The command holds no
 * copy of the area: Serialize stores it from the scene or reads it straight back into the scene.
 */
#include "model/SelectionAreaComand.h"

#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Wnd.h"

namespace {

void RedrawCanvas()
{
    if (CWnd* canvas = GetScene().GetCanvas())
        if (canvas->GetSafeHwnd()) canvas->Invalidate(FALSE);
}

}  // namespace

CSelectionAreaComand::CSelectionAreaComand(int keepRedo) : CComand(ComandType::SelectionArea, 0)
{
    GetComandManager().Push(this, keepRedo);
}

void CSelectionAreaComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    CScene& scene = GetScene();
    scene.GetSelectionArea().Serialize(ar);
    // Storing only looks at the scene, so it ends before the redraw.
    if (ar.IsStoring()) return;
    RedrawCanvas();
    // The mask must be rebuilt after the area was read, since it is built from the area now in
    // force.
    CGraphObj* current = scene.GetCurrentObject();
    if (current && current->GetTypeName() == "Painter")
        if (auto* painter = dynamic_cast<CPainter*>(current)) painter->BuildSelectionMask();
}

void CSelectionAreaComand::Redo()
{
    RedrawCanvas();
    NotifySceneViews(ChangeKind::Selection);
}

void CSelectionAreaComand::Undo()
{
    RedrawCanvas();
    NotifySceneViews(ChangeKind::Selection);
}
