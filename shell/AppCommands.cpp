// The application's Edit, Tool, Paint Object and Frame commands, and the selection-area files.
// Every handler that changes the scene records its own undo; every update handler only reads.

#include "shell/AppCommands.h"

#include "geometry/FileMessage.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/FrameOperations.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectClipboard.h"
#include "model/ProjectSetComand.h"
#include "model/Scene.h"
#include "panels/TweenDlg.h"
#include "model/TweenMarks.h"
#include "model/ZOrderComand.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/CmdUI.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "panels/AddFramesDlg.h"
#include "panels/GrabFramesDlg.h"
#include "shell/ButtonWizardDlg.h"
#include "shell/MainFrm.h"
#include "shell/ProjectReplacement.h"
#include "geometry/StatusZoom.h"
#include "shell/MarqueeStatusBar.h"
#include "geometry/RenderFlags.h"
#include "shell/SameDisposalDlg.h"
#include "shell/SceneWnd.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "tools/RememberedFolders.h"
#include "geometry/ViewTransform.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

CGraphObj* CurrentObject()
{
    // FindScene may give null, so the update handlers that use this helper can also run while
    // there is no scene.
    CScene* scene = FindScene();
    return scene ? scene->GetCurrentObject() : nullptr;
}

CPainter* CurrentPainter()
{
    CGraphObj* object = CurrentObject();
    // The type name and the cast must both agree: the object has to report "Painter" and really be
    // a CPainter.
    return object && object->GetTypeName() == "Painter" ? dynamic_cast<CPainter*>(object) : nullptr;
}

bool SelectionEmpty()
{
    CScene* scene = FindScene();
    return !scene || scene->GetSelectionArea().IsEmpty();
}

CFrameBar* FrameBarOf(CWnd* frameBar) { return dynamic_cast<CFrameBar*>(frameBar); }


}  // namespace

// ---- the frame of every handler --------------------------------------------------------------

void CVexaloomApp::StopPlayback()
{
    // SendMessage returns after the command has been handled, so a caller can go on to change the
    // scene with ID_STOP already dealt with. Without a main window the call does nothing.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->SendMessage(WM_COMMAND, ID_STOP, 0);
}

BOOL CVexaloomApp::HasFocusIn(CWnd* window)
{
    if (!window || !window->GetSafeHwnd()) return FALSE;
    CWnd* focus = CWnd::GetFocus();
    if (!focus) return FALSE;
    return focus == window || window->IsChild(focus);
}

void CVexaloomApp::OnUpdateWaitingCommand(CCmdUI* ui) { ui->Enable(FALSE); }

void CVexaloomApp::OnUpdateHasCurrentObject(CCmdUI* ui) { ui->Enable(CurrentObject() != nullptr); }

void CVexaloomApp::OnUpdateHasObjects(CCmdUI* ui)
{
    CScene* scene = FindScene();
    ui->Enable(scene && scene->GetObjectCount() > 0);
}

void CVexaloomApp::OnUpdateSelectedInFrame(CCmdUI* ui)
{
    CScene* scene = FindScene();
    ui->Enable(scene && scene->CountSelectedInFrame() > 0);
}

void CVexaloomApp::OnUpdateCurrentIsPainter(CCmdUI* ui) { ui->Enable(CurrentPainter() != nullptr); }

void CVexaloomApp::OnUpdateSelectionNotEmpty(CCmdUI* ui) { ui->Enable(!SelectionEmpty()); }

// ---- Edit ------------------------------------------------------------------------------------

void CVexaloomApp::OnEditUndo()
{
    StopPlayback();
    GetComandManager().Undo();
}

void CVexaloomApp::OnUpdateEditUndo(CCmdUI* ui)
{
    CComandmanger* manager = FindComandManager();
    ui->Enable(manager && manager->CanUndo());
}

void CVexaloomApp::OnEditRedo()
{
    StopPlayback();
    GetComandManager().Redo();
}

void CVexaloomApp::OnUpdateEditRedo(CCmdUI* ui)
{
    CComandmanger* manager = FindComandManager();
    ui->Enable(manager && manager->CanRedo());
}

namespace {

void CopyOrCut(CVexaloomApp& app, int cut)
{
    // The focus is read before SetFocus moves it to the canvas. Asked afterwards, the answer would
    // be about the canvas and the timeline's keys could not be copied.
    const BOOL timeline = CVexaloomApp::HasFocusIn(app.GetTimeLineWnd());
    app.StopPlayback();
    if (CSceneWnd* canvas = app.GetCanvas()) canvas->SetFocus();
    if (timeline) {
        // If the hook is not set, nothing is copied; the objects are left alone even then, because
        // the focus was in the timeline.
        if (const auto& copy = GetShellServices().copyTimelineKeys) copy(cut != 0);
        return;
    }
    CopySelectionToClipboard(app.GetCanvas(), cut, 0, 0);
}

}  // namespace

void CVexaloomApp::OnEditCopy() { CopyOrCut(*this, 0); }
void CVexaloomApp::OnEditCut() { CopyOrCut(*this, 1); }

// Unlike OnEditCut this does not ask where the focus is, so it takes the canvas selection even
// when the user is in the timeline. The last argument, 1 here, sets the graphic object commands
// apart from plain Copy and Cut, which pass 0.
void CVexaloomApp::OnCutGraphicObjects()
{
    StopPlayback();
    if (m_pCanvas) m_pCanvas->SetFocus();
    CopySelectionToClipboard(m_pCanvas, 1, 0, 1);
}

void CVexaloomApp::OnCopyGraphicObjects()
{
    StopPlayback();
    if (m_pCanvas) m_pCanvas->SetFocus();
    CopySelectionToClipboard(m_pCanvas, 0, 0, 1);
}

// The third argument is 1 here and 0 in the other copy and cut commands. The menu offers this only
// for a current painter together with a selection area.
void CVexaloomApp::OnCopyAsBitmap()
{
    StopPlayback();
    if (m_pCanvas) m_pCanvas->SetFocus();
    CopySelectionToClipboard(m_pCanvas, 0, 1, 0);
}

void CVexaloomApp::OnUpdateCopyAsBitmap(CCmdUI* ui) { ui->Enable(CurrentPainter() != nullptr && !SelectionEmpty()); }

void CVexaloomApp::OnEditPaste()
{
    // The focus decides between keys and objects. OnUpdateEditPaste makes the same test, and the
    // two have to stay alike, or the menu would be enabled for one kind of content while the
    // command pasted the other.
    if (HasFocusIn(m_pTimeLineWnd)) {
        if (const auto& paste = GetShellServices().pasteTimelineKeys) paste();
        return;
    }
    if (m_pCanvas) m_pCanvas->SetFocus();
    PasteFromClipboard(m_pCanvas);
}

void CVexaloomApp::OnUpdateEditPaste(CCmdUI* ui)
{
    if (HasFocusIn(m_pTimeLineWnd)) {
        const auto& can = GetShellServices().canPasteTimelineKeys;
        ui->Enable(can && can());
        return;
    }
    ui->Enable(CanPasteFromClipboard());
}

void CVexaloomApp::OnEditDelete()
{
    StopPlayback();
    // The key "Delete" in the timeline or the thumbnail strip belongs to them, not to the objects.
    if (HasFocusIn(m_pTimeLineWnd) || HasFocusIn(m_pFrameBar)) return;
    DeleteSelection(0);
}

void CVexaloomApp::OnDeleteGraphicObject()
{
    StopPlayback();
    DeleteSelection(1);
}

void CVexaloomApp::OnSelectAll()
{
    CScene& scene = GetScene();
    // With a painter as the current object, Select All goes to the painter and leaves the
    // selection of objects in the scene alone.
    if (CPainter* painter = CurrentPainter()) {
        painter->SelectAll();
        if (m_pCanvas) m_pCanvas->Invalidate(FALSE);
        return;
    }
    scene.SelectAll();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CVexaloomApp::OnRemoveSelects()
{
    CScene& scene = GetScene();
    scene.SelectNone();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

// The clipboard size is tested and the question about unsaved work asked before anything is
// replaced, so the early returns leave the project as it was. From BeginReplacingProject on, the
// steps run through to FinishReplacingProject without a return between them.
void CVexaloomApp::OnNewFromClipboard()
{
    if (m_pMainWnd) StopPlayback();
    if (!m_pMainWnd || !m_pMainWnd->IsWindowVisible()) return;
    int width = 0, height = 0;
    GetClipboardContentSize(width, height);
    if (width <= 0 && height <= 0) return;
    // A modified project is offered for saving first; Cancel there leaves everything as it is.
    if (CSkarvelDoc* doc = GetSkarvelDoc(); doc && !doc->SaveModified()) return;
    BeginReplacingProject();
    CScene& scene = GetScene();
    // The background an opened file brought is that project's, not the new one's.
    scene.DropImportedFill();
    CProjectSet& set = scene.GetProjectSet();
    scene.SetCanvasSize(width, height);
    set.outputWidth = width;
    set.outputHeight = height;
    scene.UpdateAllViews(nullptr, ChangeKind::All);
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    if (const auto& update = GetShellServices().updateCanvasScrollBars) update(0);
    scene.ResetProject(0);
    // Records from the replaced project refer to a scene content that is gone, so they must not
    // stay available to Undo.
    GetComandManager().Clear();
    // A new, untitled project: Save must not write it over the file that was open, and the
    // pasted picture is new work to be asked about.
    if (CSkarvelDoc* doc = GetSkarvelDoc()) doc->ClearPathName();
    MarkProjectClean();
    OnEditMode();
    PasteFromClipboard(m_pCanvas);
    // The paste is where the new project starts, not a step that Undo could take away; and
    // every view starts from the new project as at any other start.
    GetComandManager().Clear();
    FinishReplacingProject(ReplacingRoad::NewFromClipboard);
}

void CVexaloomApp::OnButtonWizard()
{
    StopPlayback();
    CButtonWizardDlg dialog(m_pMainWnd);
    if (dialog.DoModal() == IDOK) OnEditMode();
}

void CVexaloomApp::OnUpdateNewFromClipboard(CCmdUI* ui)
{
    int width = 0, height = 0;
    GetClipboardContentSize(width, height);
    ui->Enable(width != 0 || height != 0);
}

// ---- Tool menu and object sizes -----------------------------------------------------------------

void CVexaloomApp::OnGroup()
{
    GetScene().GroupSelected(1);
}

void CVexaloomApp::OnUpdateGroup(CCmdUI* ui)
{
    CScene* scene = FindScene();
    ui->Enable(scene && scene->CountSelectedInFrame() > 1);
}

void CVexaloomApp::OnUngroup()
{
    GetScene().UngroupCurrent(1);
}

void CVexaloomApp::OnUpdateUngroup(CCmdUI* ui)
{
    CGraphObj* object = CurrentObject();
    ui->Enable(object && object->GetTypeName() == "Compound");
}

// The number picks the edge: 0 left, 1 right, 2 top, 3 bottom, 4 centre. It has to match what
// AlignSelected expects.
void CVexaloomApp::OnAlignLeft() { GetScene().AlignSelected(0); }
void CVexaloomApp::OnAlignRight() { GetScene().AlignSelected(1); }
void CVexaloomApp::OnAlignTop() { GetScene().AlignSelected(2); }
void CVexaloomApp::OnAlignBottom() { GetScene().AlignSelected(3); }
void CVexaloomApp::OnAlignCenter() { GetScene().AlignSelected(4); }

namespace {

// The canvas carries out the z-order commands when it can; otherwise the scene moves the object.
void ZOrder(CSceneWnd* canvas, UINT id, bool front)
{
    // OnCmdMsg returns nonzero when the canvas took the command; going on would then move the
    // object a second time.
    if (canvas && canvas->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr)) return;
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) return;
    // Read before the move, since the undo record needs both positions.
    const int oldIndex = scene.IndexOfObject(object);
    if (front) scene.BringToFront(object);
    else scene.SendToBack(object);
    const int newIndex = scene.IndexOfObject(object);
    // An object already at the end it is sent to keeps its index and leaves no empty undo step.
    // Constructing the record is what registers it; the variable is not used again. The last
    // argument is 3 for front and 2 for back.
    if (newIndex != oldIndex) CZOrderComand record(oldIndex, newIndex, front ? 3 : 2);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

}  // namespace

void CVexaloomApp::OnBringToFront() { ZOrder(m_pCanvas, ID_BRING_TO_FRONT, true); }
void CVexaloomApp::OnSendToBack() { ZOrder(m_pCanvas, ID_SEND_TO_BACK, false); }

void CVexaloomApp::OnAlignObjectTimes()
{
    if (const auto& run = GetShellServices().runAlignTimeDialog) run();
}

void CVexaloomApp::OnUpdateAlignObjectTimes(CCmdUI* ui) { ui->Enable(GetShellServices().runAlignTimeDialog != nullptr); }

void CVexaloomApp::OnCreateTweenObjects()
{
    CTweenDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

void CVexaloomApp::OnUpdateCreateTweenObjects(CCmdUI* ui)
{
    CScene* scene = FindScene();
    ui->Enable(scene && scene->CanTween());
}

namespace {

// A mark counts only while its object is in the scene.
bool TweenMarkSet(const CScene& scene)
{
    // There are two slots, 0 and 1. One mark still in the scene is enough, as OnRemoveTweenMarks
    // clears both.
    for (int i = 0; i < 2; ++i)
        if (CGraphObj* mark = GetTweenMark(i); mark && scene.IndexOfObject(mark) >= 0) return true;
    return false;
}

}  // namespace

void CVexaloomApp::OnRemoveTweenMarks()
{
    SetTweenMark(nullptr, 0);
    SetTweenMark(nullptr, 1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CVexaloomApp::OnUpdateRemoveTweenMarks(CCmdUI* ui)
{
    CScene* scene = FindScene();
    ui->Enable(scene && scene->GetObjectCount() > 0 && TweenMarkSet(*scene));
}

void CVexaloomApp::OnNewEmptyPainter()
{
    CScene& scene = GetScene();
    CreateEmptyPainter(scene.GetCurFrame(), 0);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CVexaloomApp::OnUpdateNewEmptyPainter(CCmdUI* ui) { ui->Enable(TRUE); }

void CVexaloomApp::OnConvertToPainter()
{
    CGraphObj* object = CurrentObject();
    if (!object || object->GetTypeName() == "Movie") return;
    GetScene().ConvertToPainter(object);
}

void CVexaloomApp::OnUpdateConvertToPainter(CCmdUI* ui)
{
    CGraphObj* object = CurrentObject();
    ui->Enable(object && object->GetTypeName() != "Movie" && object->GetTypeName() != "Painter");
}

void CVexaloomApp::OnConvertToFigureText()
{
    if (CGraphObj* object = CurrentObject(); object && object->GetTypeName() == "Text")
        GetScene().ConvertToFigureText(object);
}

void CVexaloomApp::OnUpdateConvertToFigureText(CCmdUI* ui)
{
    CGraphObj* object = CurrentObject();
    ui->Enable(object && object->GetTypeName() == "Text");
}

void CVexaloomApp::OnObjectSizeToCanvas()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) return;
    // The two records around the change, 0 before and 1 after, give undo both states of the
    // object. The first must be built while the object is still unchanged, the second after the
    // last change.
    CModifyObjectComand before(object, 0, 0);
    int width = 0, height = 0;
    scene.GetCanvasSize(width, height);
    // Taken before the transform changes, as both the factors and the shift are worked out from
    // the old bounds.
    const RECT r = GetObjectSceneBounds(object);
    // A reference into the object, so the lines below change it directly. Bounds from 50 to 150 on
    // a canvas 234 wide give a factor of (234 + 6) / 100 = 2.4 on top of the present scale, and
    // the position moves left by 50.
    CObjectTransform& t = object->TransformField();
    // An axis without extent keeps its scale: no infinite or undefined factor reaches the object.
    if (r.right - r.left > 0) t.scale.x *= static_cast<float>(width + 6) / static_cast<float>(r.right - r.left);
    if (r.bottom - r.top > 0) t.scale.y *= static_cast<float>(height + 6) / static_cast<float>(r.bottom - r.top);
    t.position.x -= static_cast<float>(r.left);
    t.position.y -= static_cast<float>(r.top);
    // The transform was written directly through the reference, so the object has to be told
    // before SetFrame and the redraws.
    object->Invalidate(1);
    object->SetFrame(scene.GetCurFrame(), 1);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    CModifyObjectComand after(object, 1, 0);
}

void CVexaloomApp::OnCanvasSizeToObject()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) return;
    // Recorded after the null test, so a call without a current object does not leave half of an
    // undo pair.
    CProjectSetComand before(0);
    const RECT r = GetObjectSceneBounds(object);
    // Widths as wide integers: an object scaled far past the canvas must not wrap around.
    const auto side = [](long long low, long long high) {
        // Bounds from -2000000000 to 2000000000 differ by 4000000000, too much for a 32-bit int
        // but fine here, and the result is cut to kMaxCanvasSide. An object 1 high gives a side of
        // 4.
        return static_cast<int>(std::clamp<long long>(high - low, 4, CProjectSet::kMaxCanvasSide));
    };
    scene.SetCanvasSize(side(r.left, r.right), side(r.top, r.bottom));
    if (const auto& update = GetShellServices().updateCanvasScrollBars) update(0);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    if (const auto& select = GetShellServices().selectTool) select(298);
    CProjectSetComand after(1);
}

namespace {

// The shared last step of both zoom commands, to be called after SetZoom so that the readout, the
// scroll bars and the handles follow the new factor. The clear flag is set before the repaint is
// asked for.
void RefreshAfterZoom(CSceneWnd* canvas)
{
    ShowCanvasZoom();
    if (const auto& update = GetShellServices().updateCanvasScrollBars) update(1);
    if (const auto& handles = GetShellServices().setupSelectionHandles) handles();
    SetRenderClearFlag(1);
    if (canvas && canvas->GetSafeHwnd()) canvas->Invalidate(TRUE);
}

}  // namespace

void CVexaloomApp::OnCanvasActualSize()
{
    CViewTransform& view = GetViewTransform();
    if (view.GetZoom() == 1.0f) return;
    view.SetZoom(1.0f);
    RefreshAfterZoom(m_pCanvas);
}

void CVexaloomApp::OnCanvasFullWindow()
{
    int width = 0, height = 0;
    GetScene().GetCanvasSize(width, height);
    if (!m_pCanvas || width <= 0 || height <= 0) return;
    CRect rc;
    m_pCanvas->GetWindowRect(&rc);
    // The smaller ratio wins, so both sides fit. A window of 800 x 600 and a canvas of 400 x 200
    // give 2 and 3; at 2 the canvas takes 800 x 400, while 3 would need 1200 across.
    const float zoom = std::min(static_cast<float>(rc.Width()) / static_cast<float>(width),
                                static_cast<float>(rc.Height()) / static_cast<float>(height));
    // Written as a negation so that NaN is turned away as well as 0, which a window without extent
    // gives.
    if (!(zoom > 0.0f)) return;
    GetViewTransform().SetZoom(zoom);
    RefreshAfterZoom(m_pCanvas);
}

// ---- Frame -------------------------------------------------------------------------------------

void CVexaloomApp::OnUpdateFrameBarEdit(CCmdUI* ui)
{
    ui->Enable(m_nEditorMode == kEditMode && FrameBarOf(m_pFrameBar) != nullptr);
}

void CVexaloomApp::OnNewBlankFrame()
{
    // Passed to the frame bar's own handler, so the menu and the bar share one implementation;
    // without a bar nothing happens.
    if (CFrameBar* bar = FrameBarOf(m_pFrameBar)) bar->OnNewBlankFrame();
}

void CVexaloomApp::OnNewFrameFromImage()
{
    if (CFrameBar* bar = FrameBarOf(m_pFrameBar)) bar->OnNewFrameFromImage();
}

void CVexaloomApp::OnAddMultipleBlankFrames()
{
    CAddFramesDlg dialog(m_pMainWnd);
    if (dialog.DoModal() != IDOK) return;
    if (CFrameBar* bar = FrameBarOf(m_pFrameBar)) bar->AddMultipleBlankFrames(dialog.m_count);
}

void CVexaloomApp::OnGrabVideoFrames()
{
    // Extract is the dialog's own step and keeps it open; nothing is left to do when it closes.
    CGrabFramesDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

void CVexaloomApp::OnSelectAllFrames()
{
    CFrameBar* bar = FrameBarOf(m_pFrameBar);
    if (CFrameStrip* strip = bar ? bar->GetFrameStrip() : nullptr) strip->SelectAllFrames();
}

void CVexaloomApp::OnReverseFrameOrder()
{
    CFrameBar* bar = FrameBarOf(m_pFrameBar);
    if (CFrameStrip* strip = bar ? bar->GetFrameStrip() : nullptr) strip->ReverseSelectedFrames();
}

void CVexaloomApp::OnDuplicateFrames()
{
    if (CFrameBar* bar = FrameBarOf(m_pFrameBar)) bar->OnDuplicateFrames();
}

void CVexaloomApp::OnRemoveFrames()
{
    if (CFrameBar* bar = FrameBarOf(m_pFrameBar)) bar->OnRemoveFrames();
}

void CVexaloomApp::OnAllFramesTransparent() { SetAllFramesTransparency(1); }
void CVexaloomApp::OnAllFramesOpaque() { SetAllFramesTransparency(0); }

void CVexaloomApp::OnSameDisposalMethod()
{
    CSameDisposalDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

// ---- selection areas ------------------------------------------------------------------------------

bool ReadSelectionAreaBytes(const unsigned char* data, std::size_t size, CSelectionArea& target)
{
    // A temporary selection reads the file first (its reader checks every count against the
    // bytes left); a file with bytes after its last point is not one of ours either. Only a
    // file read whole reaches the target.
    try {
        // If Serialize fails halfway, this object is the one left half filled, and it is thrown
        // away. The archive is declared after the file it reads from, so it is destroyed first.
        CSelectionArea staging;
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load, 4096);
        staging.Serialize(ar);
        if (ar.BytesLeft() != 0) return false;
    } catch (const CException&) {
        return false;
    }
    try {
        // The first archive has used up its input, so the same bytes are opened again for the
        // target. They have just been read without error, so a failure in this pass is not
        // expected, yet it would still be reported as false.
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load, 4096);
        target.Serialize(ar);
    } catch (const CException&) {
        return false;
    }
    return true;
}

void CVexaloomApp::OnSaveSelectionArea()
{
    CScene& scene = GetScene();
    CSelectionArea& area = scene.GetSelectionArea();
    if (area.IsEmpty()) return;
    CFileDialog dialog(FALSE, "*.are", nullptr, 0x26, "Selection Area(*.are)|*.are||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = "Selection Area File";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("SelectionFilePath");
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    // The archive writes into this file and Commit finishes the job; the failure paths that follow
    // a successful Create end in Discard instead.
    CAtomicFile file;
    if (!file.Create(path)) {
        AfxMessageBox(FileMessageText("File Open Error!", path, SystemReason(errno)), MB_OK);
        return;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        area.Serialize(ar);
        // Close flushes the archive's buffer into the file. Committing first could leave the last
        // buffered bytes out.
        ar.Close();
        file.Commit();
    } catch (const CFileException& e) {
        // This handler stands before the one for CException, the base class, which would otherwise
        // catch file errors too and lose the system's reason. An m_lOsError of 0 or less carries
        // no reason, so the message goes without one.
        file.Discard();
        AfxMessageBox(FileMessageText("File Open Error!", path, e.m_lOsError > 0 ? SystemReason(static_cast<int>(e.m_lOsError)) : ""), MB_OK);
        return;
    } catch (const CException&) {
        file.Discard();
        AfxMessageBox(FileMessageText("File Open Error!", path, ""), MB_OK);
        return;
    }
    StoreRememberedFolder("SelectionFilePath", path);
}

void CVexaloomApp::OnLoadSelectionArea()
{
    CFileDialog dialog(TRUE, "*.are", nullptr, 0x20 | OFN_HIDEREADONLY, "Selection Area(*.are)|*.are||", m_pMainWnd);
    // With the flag removed the dialog can hand back a name that does not exist, and the test
    // below answers with this command's own message.
    dialog.m_ofn.Flags &= ~OFN_FILEMUSTEXIST;
    dialog.m_ofn.lpstrTitle = "Selection Area File";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("SelectionFilePath");
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    std::error_code ec;
    char text[1200];
    if (path.find('/') == std::string::npos || !std::filesystem::is_regular_file(path, ec)) {
        std::snprintf(text, sizeof(text), "%s is not exist!", path.c_str());
        AfxMessageBox(text, MB_OK);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    // Selections are a few polygons; a file far larger than any is not one.
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    std::vector<unsigned char> bytes;
    // 64u << 20 is 67108864 bytes. The limit is tested before the resize, so an oversized file
    // costs no memory; bytes then stays empty and the test below reports the error.
    if (!ec && length <= (64u << 20)) {
        bytes.resize(static_cast<std::size_t>(length));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CScene& scene = GetScene();
    CSelectionArea& area = scene.GetSelectionArea();
    // The order matters: the selection area is touched last, once the size and the reading are
    // known to be good. A file that ends before the announced length sets the fail state of the
    // stream and is reported here.
    if (ec || length > (64u << 20) || !in || !ReadSelectionAreaBytes(bytes.data(), bytes.size(), area)) {
        std::snprintf(text, sizeof(text), "Load File %s Error!", path.c_str());
        AfxMessageBox(text, MB_OK);
        return;
    }
    StoreRememberedFolder("SelectionFilePath", path);
    if (CPainter* painter = CurrentPainter()) {
        // The painter's mask is made from the selection area, so it is rebuilt before the views
        // are redrawn.
        painter->BuildSelectionMask();
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }
    if (m_pCanvas) m_pCanvas->Invalidate(FALSE);
}

void CVexaloomApp::OnReverseSelectionArea()
{
    GetScene().GetSelectionArea().Reverse();
    if (m_pCanvas) m_pCanvas->Redraw();
}

void CVexaloomApp::OnCancelSelectionArea() { GetScene().GetSelectionArea().Cancel(); }

void CVexaloomApp::OnUpdateCancelSelectionArea(CCmdUI* ui)
{
    // The area itself tells whether it can be cancelled or restored; without a scene both commands
    // are off.
    CScene* scene = FindScene();
    ui->Enable(scene && scene->GetSelectionArea().CanCancel());
}

void CVexaloomApp::OnRestoreSelectionArea() { GetScene().GetSelectionArea().Restore(); }

void CVexaloomApp::OnUpdateRestoreSelectionArea(CCmdUI* ui)
{
    CScene* scene = FindScene();
    ui->Enable(scene && scene->GetSelectionArea().CanRestore());
}

void CVexaloomApp::OnTrimPainter()
{
    CPainter* painter = CurrentPainter();
    if (!painter) return;
    // Trim changes the painter, so it stands between the two undo records. The test for a painter
    // comes first, so that neither record is made when there is nothing to trim.
    CModifyObjectComand before(painter, 0, 0);
    painter->Trim();
    CModifyObjectComand after(painter, 1, 0);
}
