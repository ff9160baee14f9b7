/*
 * Edits the points of the current figure text on a mouse press. The press asks
 * GetFigureTextForEdit for the object, has the object's handles set up their point editor, passes
 * the press to it and applies the result, with an undo snapshot on either side. The tool keeps no
 * state of its own here: object and editor are looked up anew for each press and each cursor
 * request.
 */
#include "tools/FigureTextTool.h"

#include "geometry/CanvasWindow.h"
#include "geometry/StatusText.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/MessageBox.h"
#include "platform/WinUser.h"
#include "tools/FigurePointEditor.h"
#include "tools/FigureTextPage.h"
#include "tools/GraphHandles.h"

#include <memory>

namespace {

constexpr const char* kNoFigureText = "There is not selected Figure Text Object!";

}  // namespace

// Only a "Text" is stopped here. An object of another type comes back unchanged, so the caller
// still has to check for "Figure Text" itself.
CGraphObj* GetFigureTextForEdit()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object || object->GetTypeName() != "Text") return object;
    if (AfxMessageBox("This object is not Figure Text Object, Click OK to Convert it  to Figure Text Object!",
                      MB_OKCANCEL) == IDOK)
        scene.ConvertToFigureText(object);
    return nullptr;
}

CFigureTextTool::CFigureTextTool() : CNamedTool(kId, "FIGURE_EDIT", "Edit Text Figure", "Edit Text Figure") {}

void CFigureTextTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CFigureTextTool::CreateOptionsPanel()
{
    return MountOptionsPage(std::make_unique<CFigureTextPage>());
}

void CFigureTextTool::OnOptionsChanged(CGraphObj*) {}

BOOL CFigureTextTool::OnSetCursor(CWnd*, CPoint* point)
{
    CGraphObj* current = GetScene().GetCurrentObject();
    if (!current || current->GetTypeName() != "Figure Text" || !current->GetHandles()) return 0;
    return current->GetHandles()->GetFigureEditor().OnSetCursor(*point, *current->GetTransform());
}

void CFigureTextTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CGraphObj* object = GetFigureTextForEdit();
    if (!object) {
        SetStatusText(kNoFigureText);
        return;
    }
    if (object->GetTypeName() != "Figure Text") {
        AfxMessageBox(kNoFigureText);
        return;
    }
    CGraphHandles* handles = object->GetHandles();
    if (!handles) return;
    // The editor is set up before it gets the press, and its result is applied before the second
    // snapshot, so that the snapshot is taken of the edited object.
    handles->SetupFigureTextEditor();
    RedrawCanvasCallback();
    { CModifyObjectComand before(object, 0, 0); }
    handles->GetFigureEditor().OnLButtonDown(flags, GetCanvasWnd(), *point, *object->GetTransform());
    handles->ApplyFigureTextEditor();
    object->Invalidate(1);
    if (auto* page = dynamic_cast<CFigureTextPage*>(GetOptionsPanel())) page->Refresh();
    { CModifyObjectComand after(object, 1, 0); }
    RedrawCanvasCallback();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
