/*
 * Draws and edits the outline that masks the selected object. The outline is worked on in the mask
 * editor owned by the object's edit handles, and ApplyMaskPath carries it from there into the
 * object. The pen mode is one value shared with the handles, while the page holds a copy that has
 * to be refreshed when the tool switches mode itself. A press and a shape reset each take a
 * snapshot before the first change and another after the last.
 */
#include "tools/MaskTool.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/CanvasWindow.h"
#include "geometry/EditablePath.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"
#include "tools/GraphHandles.h"
#include "tools/MaskToolDlg.h"
#include "tools/MenuItemList.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolWindows.h"

#include <memory>

namespace {

// The pen mode is the mask editors' own edit mode, kept by the edit handles.
PathEditMode& g_penMode = CGraphHandles::MaskToolEditMode;
// Lets the free functions here reach the tool's page. The constructor sets it, the destructor
// clears it.
CMaskTool* g_maskTool = nullptr;

CGraphObj* Current()
{
    CScene* scene = FindScene();
    return scene ? scene->GetCurrentObject() : nullptr;
}

CEditablePath* MaskEditorOf(CGraphObj* object)
{
    // The result points into the object's handles, so it must not be kept beyond them.
    return object && object->GetHandles() ? &object->GetHandles()->GetMaskEditor() : nullptr;
}

void ShowPenModeOnPage()
{
    if (g_maskTool)
        if (CMaskToolDlg* page = g_maskTool->GetPage()) page->SetPenMode(static_cast<int>(g_penMode));
}

}  // namespace

int GetMaskPenMode()
{
    return static_cast<int>(g_penMode);
}

void SetMaskPenMode(int mode)
{
    // Changes the shared value only: neither the page's copy nor the mode set in an editor follows
    // from here.
    g_penMode = static_cast<PathEditMode>(mode);
}

// Has the signature of the editor's change callback, hence the unused canvas. The object is looked
// up on each call, so with nothing selected it only redraws.
void ApplyMaskChange(CWnd*)
{
    if (CGraphObj* object = Current())
        if (CGraphHandles* handles = object->GetHandles()) handles->ApplyMaskPath();
    RedrawCanvasCallback();
}

CMaskTool::CMaskTool()
    : CNamedTool(kId, "MASK", "Object Mask Tool",
                 "Draw mask of the selected object - Drag and drop the curve on the object,double click to "
                 "end,SHIFT+Left mouse double click to edit")
{
    g_maskTool = this;
}

CMaskTool::~CMaskTool()
{
    // Compared first, so that a tool destroyed after a newer one was made does not clear the newer
    // one's pointer.
    if (g_maskTool == this) g_maskTool = nullptr;
}

CMaskToolDlg* CMaskTool::GetPage() const
{
    return dynamic_cast<CMaskToolDlg*>(GetOptionsPanel());
}

void CMaskTool::Activate()
{
    CreateOptionsPanel();
    if (CGraphObj* object = Current())
        if (CGraphHandles* handles = object->GetHandles()) handles->SetupMaskEditor(1);
}

CWnd* CMaskTool::CreateOptionsPanel()
{
    // With an object selected the page opens on that object's softness; otherwise the tool's last
    // value stands.
    if (CGraphObj* object = Current()) m_softness = object->GetMask().softness;
    auto page = std::make_unique<CMaskToolDlg>();
    page->m_softness = m_softness;
    page->m_penMode = static_cast<int>(g_penMode);
    return MountOptionsPage(std::move(page));
}

void CMaskTool::OnOptionsChanged(CGraphObj*)
{
    // The page is read first, because the editor below is given the mode just taken from it.
    // Without a page the old mode and softness stay in force.
    if (CMaskToolDlg* page = GetPage()) {
        g_penMode = static_cast<PathEditMode>(page->GetPenMode());
        m_softness = page->m_softness;
    }
    CGraphObj* object = Current();
    if (object && object->GetHandles()) {
        object->GetHandles()->GetMaskEditor().SetEditMode(g_penMode);
        object->GetHandles()->ApplyMaskPath();
    }
    // In Create mode a change of options does not redraw by itself.
    if (g_penMode != PathEditMode::Create && object) RedrawCanvasCallback();
}

BOOL CMaskTool::OnSetCursor(CWnd*, CPoint* point)
{
    CGraphObj* object = Current();
    if (!object || !object->GetHandles() || !point) return 0;
    CGraphHandles& handles = *object->GetHandles();
    handles.SetupMaskEditor(0);
    return SetPathEditCursor(handles.GetMaskEditor(), g_penMode, *point);
}

void CMaskTool::OnLButtonDown(UINT, CPoint* point)
{
    CGraphObj* object = Current();
    if (!object) {
        AfxMessageBox("There is not selected Object!");
        return;
    }
    if (!point || !object->GetHandles()) return;
    CGraphHandles& handles = *object->GetHandles();
    CEditablePath& editor = handles.GetMaskEditor();
    CWnd* canvas = GetCanvasWnd();
    { CModifyObjectComand before(object, 0, 0); }
    // Decided once for the whole press: the shared mode is switched further down, and the later
    // branches must still know how the press began.
    const bool create = g_penMode == PathEditMode::Create;
    if (!create) {
        handles.SetupMaskEditor(0);
        RedrawCanvasCallback();
    } else {
        // Drawing starts from nothing. The callback is taken off so that ApplyMaskChange does not
        // run for a half-drawn outline, and applying the emptied path removes the old mask from
        // the object before the first node is set.
        editor.Reset();
        editor.SetChangeCallback(nullptr);
        object->Invalidate(1);
        handles.ApplyMaskPath();
        editor.SetClosed(1);
        RedrawCanvasCallback();
        BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    }
    editor.SetClosed(1);
    editor.SetEditMode(g_penMode);
    handles.SetEditDragging(1);
    if (!create) {
        handles.SetEditDragging(0);
        // Set before tracking starts, so that changes during the drag show on the object at once.
        editor.SetChangeCallback(&ApplyMaskChange);
        editor.TrackMouse(canvas, point->x, point->y);
    } else {
        editor.OnClick(canvas, point->x, point->y);
    }
    handles.SetEditDragging(0);
    if (!create) {
        // The selection is asked for again, as it may have changed while the mouse was handled.
        if (Current()) handles.ApplyMaskPath();
        { CModifyObjectComand after(object, 1, 0); }
    } else if (Current() == object) {
        // A new outline goes straight into point editing.
        handles.ApplyMaskPath();
        editor.SetClosed(1);
        editor.SetEditMode(PathEditMode::ModifyPoints);
        // Left in Create, the next press would erase the outline just drawn. The page is told
        // next, so that its buttons show the new mode.
        g_penMode = PathEditMode::ModifyPoints;
        ShowPenModeOnPage();
        // A copy is changed and set back whole, so the other mask values stay as they are and only
        // the tool's softness is added.
        CObjectMask mask = object->GetMask();
        mask.softness = m_softness;
        object->SetMask(mask);
        { CModifyObjectComand after(object, 1, 0); }
    }
    object->Invalidate(1);
    if (CMaskToolDlg* page = GetPage()) page->SetSoftness(m_softness);
    RedrawCanvasCallback();
}

void CMaskTool::ResetMaskShape(int shapeType)
{
    CGraphObj* object = Current();
    if (!object || !object->GetHandles()) return;
    { CModifyObjectComand before(object, 0, 0); }
    // Without a picture the rectangle stays all zeros and is passed on like that.
    RECT rect{0, 0, 0, 0};
    if (CArgbImage* image = object->GetImage()) rect = image->rect;
    object->GetHandles()->SetMaskShape(shapeType, &rect, 0.0f);
    { CModifyObjectComand after(object, 1, 0); }
    object->Invalidate(1);
    // As after drawing, point editing follows, so the next press adjusts the new shape and does
    // not wipe it.
    g_penMode = PathEditMode::ModifyPoints;
    ShowPenModeOnPage();
    object->GetHandles()->GetMaskEditor().SetEditMode(PathEditMode::ModifyPoints);
    object->GetHandles()->ApplyMaskPath();
    RedrawCanvasCallback();
}

void CMaskTool::GetMenuItems(CMenuItemList* items)
{
    // Each item carries its own enabled test as a function, so the answer follows the selection at
    // the time it is asked, not at the time the menu was filled.
    auto add = [items](const char* caption, std::function<void()> run, std::function<int()> enabled) {
        CMenuItem item;
        item.caption = caption;
        item.onCommand = std::move(run);
        item.isEnabled = std::move(enabled);
        items->Add(std::move(item));
    };
    auto hasObject = [] { return Current() ? 1 : 0; };
    items->RemoveAll();
    // The command holds this tool's pointer, so the menu items must not outlive the tool.
    add("Reset Rectangle", [this] { ResetMaskShape(0); }, hasObject);
    add("Reset Elipse", [this] { ResetMaskShape(9); }, hasObject);
    add("Delete Control Point", [this] {
            if (CMaskToolDlg* page = GetPage()) page->OnDeletePoints();
        },
        [] { return MaskPointsCanBeDeleted() ? 1 : 0; });
    // Goes through the page, which records the undo step; with no page it does nothing.
    add("Delete Mask", [this] {
            if (CMaskToolDlg* page = GetPage()) page->OnDeleteMask();
        },
        [] {
            CEditablePath* editor = MaskEditorOf(Current());
            // An outline counts as a mask from three points on: with two the item is grey, with
            // three it can be chosen.
            return editor && editor->GetCount() > 2 ? 1 : 0;
        });
}
