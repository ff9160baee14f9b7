/*
 * Lets the user reshape the path a text is laid out on. The edit mode is one shared value: the
 * options page changes it, OnOptionsChanged passes it to the current text's path editor, and the
 * cursor and the next press use it. A press runs the whole drag inside OnLButtonDown, then applies
 * the path to the text and tells the views.
 */
#include "tools/ArtTextTool.h"

#include "geometry/CanvasWindow.h"
#include "model/GraphObj.h"
#include "geometry/EditablePath.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "tools/ArtTextToolDlg.h"
#include "tools/GraphHandles.h"
#include "tools/ShapeDrag.h"

#include <memory>

namespace {

// A reference, not a copy: assigning to it changes the mode for every object's edit handles.
PathEditMode& g_penMode = CGraphHandles::ArtTextToolEditMode;

CTextObject* CurrentText()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Text" ? dynamic_cast<CTextObject*>(current) : nullptr;
}

}  // namespace

int GetArtTextPenMode()
{
    return static_cast<int>(g_penMode);
}

void SetArtTextPenMode(int mode)
{
    g_penMode = static_cast<PathEditMode>(mode);
}

CTextObject* CurrentArrangedText()
{
    CTextObject* text = CurrentText();
    return text && text->GetStyle().arrangeMode != static_cast<int>(TextArrangeMode::Normal) ? text : nullptr;
}

CArtTextTool::CArtTextTool() : CNamedTool(kId, "ARTTEXT", "Modify Text Arrange", "Modify Text Arrange")
{
    g_penMode = PathEditMode::ModifyPoints;
}

void CArtTextTool::Activate()
{
    CreateOptionsPanel();
    if (CTextObject* text = CurrentArrangedText())
        if (CGraphHandles* handles = text->GetHandles()) handles->SetupTextEditor(1);
}

CWnd* CArtTextTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CArtTextToolDlg>();
    page->m_penMode = static_cast<int>(g_penMode);
    return MountOptionsPage(std::move(page));
}

void CArtTextTool::OnOptionsChanged(CGraphObj*)
{
    // Reading the mode is not passive: GetPenMode stores the whole page, so the selected text is
    // rebuilt from the page's values as well.
    if (auto* page = dynamic_cast<CArtTextToolDlg*>(GetOptionsPanel())) g_penMode = static_cast<PathEditMode>(page->GetPenMode());
    GetScene().SetupSelectionHandles();
    if (g_penMode != PathEditMode::Create)
        if (CTextObject* text = CurrentText())
            if (CGraphHandles* handles = text->GetHandles()) handles->GetTextEditor().SetEditMode(g_penMode);
    RedrawCanvasCallback();
}

BOOL CArtTextTool::OnSetCursor(CWnd*, CPoint* point)
{
    CTextObject* text = CurrentArrangedText();
    if (!text || !text->GetHandles()) return 0;
    CEditablePath& editor = text->GetHandles()->GetTextEditor();
    return SetPathEditCursor(editor, g_penMode, *point);
}

void CArtTextTool::OnLButtonDown(UINT, CPoint* point)
{
    CTextObject* text = CurrentArrangedText();
    CGraphHandles* handles = text ? text->GetHandles() : nullptr;
    if (!handles) return;
    handles->SetupTextEditor(0);
    { CModifyObjectComand before(text, 0, 0); }
    CEditablePath& editor = handles->GetTextEditor();
    if (editor.GetEditMode() != g_penMode) editor.SetEditMode(g_penMode);
    editor.SetClosed(0);
    // The flag covers exactly the time TrackMouse is following the mouse, so it must be cleared
    // before the path is applied.
    handles->SetEditDragging(1);
    editor.TrackMouse(GetCanvasWnd(), point->x, point->y);
    handles->SetEditDragging(0);
    // The edited path has to reach the text before the second command object is made, or that one
    // would record the text without the drag's result.
    handles->ApplyTextPath();
    text->Invalidate(1);
    { CModifyObjectComand after(text, 1, 0); }
    // The arrangement page observes this kind of change and reloads itself from the text.
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    RedrawCanvasCallback();
}
