/*
 * Keeps the file, start frame and frame count on the page in step with the selected Movie object
 * and the tool. Selecting a Movie fills the fields from it; an edit goes the other way, inside a
 * before and after CModifyObjectComand pair, followed by a canvas redraw and a notice to the other
 * observers. Store brings the controls into the members and Load puts the members back, so the
 * setters call Store first and Load last. TellTool then lets the tool take over the values.
 */
#include "tools/MovieObjectDlg.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ValueControl.h"
#include "model/FrameList.h"
#include "model/ModifyObjectComand.h"
#include "model/MovieObject.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"
#include "platform/FileDialog.h"
#include "tools/MovieTool.h"
#include "tools/RememberedFolders.h"


namespace {

const char* const kMovieFilter = "Files(*.Gif)|*.Gif|Files(*.avi)|*.avi|Files(*.FLC)|*.flc||";
const char* const kFolderRecord = "MovieFilePath";

}  // namespace

CMovieObject* GetCurrentMovieObject()
{
    // The type name is tested before the cast, so an object of a class derived from CMovieObject
    // but with another type name does not count as a Movie here.
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Movie" ? dynamic_cast<CMovieObject*>(current) : nullptr;
}

CMovieObjectDlg::CMovieObjectDlg() : CFileObjectPage(kTemplateId, kFileId, CMovieTool::kId) {}

BOOL CMovieObjectDlg::OnInitDialog()
{
    CFileObjectPage::OnInitDialog();
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(kStartFrameId))))
        edit->SetRange(0.0, kMaxStartFrame);
    Load();
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    ShowOpenButton(kOpenId, "Open Video File");
    return TRUE;
}

void CMovieObjectDlg::DoDataExchange(CDataExchange* dx)
{
    CFileObjectPage::DoDataExchange(dx);
    DDX_Text(dx, static_cast<int>(kTotalFramesId), m_totalFrames);
    DDX_EditCtrlInt(dx, static_cast<int>(kStartFrameId), m_startFrame);
}

void CMovieObjectDlg::SetTotalFrames(int frames)
{
    // Store saves what is typed in the other fields, which Load would otherwise overwrite. Called
    // after the assignment, it would put the field's old number back into m_totalFrames.
    Store();
    m_totalFrames = frames;
    Load();
}

void CMovieObjectDlg::SetStartFrame(int frame)
{
    Store();
    m_startFrame = frame;
    Load();
}

int CMovieObjectDlg::GetStartFrame()
{
    Store();
    return m_startFrame;
}

BOOL CMovieObjectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kStartFrameId:
        if (code != CCN_ENDCHANGE) break;
        OnStartFrameChanged();
        return TRUE;
    case kOpenId:
        if (code != BN_CLICKED) break;
        OnOpenVideoFile();
        return TRUE;
    case kRestoreId:
        if (code != BN_CLICKED) break;
        OnRestoreSize();
        return TRUE;
    default:
        break;
    }
    return CFileObjectPage::OnCommand(wParam, lParam);
}

void CMovieObjectDlg::OnObjectChanged(CGraphObj* object)
{
    if (!object || object->GetTypeName() != "Movie") return;
    auto* movie = dynamic_cast<CMovieObject*>(object);
    if (!movie) return;
    // Store is not called here, since the object's values are meant to replace whatever the fields
    // hold.
    m_startFrame = movie->GetStartFrame();
    m_totalFrames = movie->GetFrameCount();
    m_fileName = movie->GetFileName();
    Load();
    TellTool();
}

void CMovieObjectDlg::OnStartFrameChanged()
{
    Store();
    if (CMovieObject* movie = GetCurrentMovieObject()) {
        { CModifyObjectComand before(movie, 0, 0); }
        // The first command must be finished before this line and the second made only after the
        // changes, or both would see the same state.
        movie->SetStartFrame(m_startFrame);
        movie->SetDirty(1);
        // Every frame the movie spans shows another video frame now: their pictures and the
        // strip's thumbnails are drawn again.
        if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(movie);
        { CModifyObjectComand after(movie, 1, 0); }
        RedrawCanvas();
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    }
    TellTool();
}

void CMovieObjectDlg::OnOpenVideoFile()
{
    const std::string folder = LoadRememberedFolder(kFolderRecord);
    CFileDialog dialog(TRUE, "*.Gif", nullptr, OFN_HIDEREADONLY, kMovieFilter, this);
    dialog.m_ofn.lpstrTitle = "Movie File";
    // The structure keeps only this pointer, so folder has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (IsExistingFile(path) && !FolderOfPath(path).empty()) {
        Store();
        m_fileName = path;
        Load();
        if (CMovieObject* movie = GetCurrentMovieObject()) {
            // A longer video lengthens the project as an undo step of its own, ahead of the
            // object's pair, so that one Undo gives the object its old video back.
            GrowProjectForMovie(movie->CGraphObj::GetStartFrame() + CountVideoFrames(path));
            { CModifyObjectComand before(movie, 0, 0); }
            // Read before SetFileName, as this is the only copy of the old path to fall back on;
            // m_fileName already holds the new one.
            const std::string previous = movie->GetFileName();
            movie->SetFileName(path);
            // A video that cannot be opened has been reported by the object; it goes back to
            // the one it showed, and so does the page.
            if (!movie->OnAfterLoad()) {
                movie->SetFileName(previous);
                m_fileName = previous;
                Load();
                // Restoring the path alone is not enough: OnAfterLoad has to run again for the old
                // name before the object is asked for its frame count below.
                movie->OnAfterLoad();
            }
            movie->Invalidate(1);
            movie->SetDirty(1);
            movie->SetStartFrame(m_startFrame);
            { CModifyObjectComand after(movie, 1, 0); }
            RedrawCanvas();
            m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
            // The count comes from the object and not from the chosen path, so after a fallback
            // the page shows the old video's count.
            SetTotalFrames(movie->GetFrameCount());
        }
    }
    TellTool();
    StoreRememberedFolder(kFolderRecord, path);
}

void CMovieObjectDlg::OnRestoreSize()
{
    CMovieObject* movie = GetCurrentMovieObject();
    if (!movie) return;
    { CModifyObjectComand before(movie, 0, 0); }
    movie->RestoreOriginalSize();
    movie->Invalidate(1);
    { CModifyObjectComand after(movie, 1, 0); }
    RedrawCanvas();
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
}
