#include "shell/SkarvelDoc.h"

#include "geometry/CanvasWindow.h"
#include "model/Comandmanger.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "panels/EditorHost.h"
#include "platform/DocTemplate.h"
#include "platform/FileDialog.h"
#include "platform/FrameWnd.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "shell/CanvasHostWnd.h"
#include "shell/LoadSampleDlg.h"
#include "shell/ProjectReplacement.h"
#include "shell/ProjectSetupDlg.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

#include <filesystem>

IMPLEMENT_DYNCREATE(CSkarvelDoc, CDocument)

namespace {

void ClearUndoHistory()
{
    if (const auto& clear = GetShellServices().clearUndoHistory) clear();
}

void EnterEditMode()
{
    if (CVexaloomApp* app = GetVexaloomApp()) app->OnEditMode();
}

// Whether the path names a project file; a picture, GIF or movie opened or imported as a new
// project keeps its source's path until the project is saved.
bool IsProjectPath(const std::string& path)
{
    return !path.empty() && ProjectPathForSave(path) == path;
}

// The name a save prompt gives a project: its file, else its source's name without the ending
// (the source is not what would be saved), else the title.
std::string PromptName(const CDocument& doc)
{
    const std::string& path = doc.GetPathName();
    if (IsProjectPath(path)) return path;
    if (!path.empty()) return std::filesystem::path(path).stem().string();
    return doc.GetTitle();
}

} // namespace

CSkarvelDoc* GetSkarvelDoc()
{
    CWinApp* app = AfxGetApp();
    CDocTemplate* t = app ? app->GetFirstDocTemplate() : nullptr;
    return t ? dynamic_cast<CSkarvelDoc*>(t->GetDocument()) : nullptr;
}

void CSkarvelDoc::ActivateFirstView()
{
    CSkarvelDoc* doc = GetSkarvelDoc();
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (doc && frame && doc->GetFirstView()) frame->SetActiveView(doc->GetFirstView(), TRUE);
}

void StartWizardProject()
{
    BeginReplacingProject();
    CScene& scene = GetScene();
    // The settings of the project that was open (its background colour above all) are not the
    // new one's; its size is the wizard's to set.
    CScene::InitProjectSet(scene.GetProjectSet());
    scene.ResetProject(0);
    DiscardReplacedProjectReports();
    GetComandManager().Clear();
    if (CSkarvelDoc* doc = GetSkarvelDoc()) doc->ClearPathName();
    // What the wizard builds is new work: it is judged against the empty project it starts from.
    MarkProjectClean();
}

bool IsShippedSample(const std::string& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(SampleFolder(), ec);
    if (ec) return false;
    const std::filesystem::path parent = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), ec);
    return !ec && parent == folder;
}

BOOL CSkarvelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    // The background an imported GIF brought is that project's, not the new one's.
    GetScene().DropImportedFill();
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd() && main->IsWindowVisible()) {
        // A New chosen by the user: the new project's sizes first. Cancel keeps the settings,
        // and the project is reset either way.
        BeginReplacingProject();
        RunProjectSetupOnScene(main);
        ActivateFirstView();
    }
    GetScene().ResetProject(1);
    EnterEditMode();
    FinishReplacingProject(ReplacingRoad::New);
    MarkClean();
    return TRUE;
}

BOOL CSkarvelDoc::OnOpenDocument(const char* path)
{
    BeginReplacingProject();
    const bool opened = path && GetScene().OpenFile(path);
    // The history and the views describe the project that is shown: they change only when
    // another replaced it.
    if (opened) {
        FinishReplacingProject(OpeningRoad());
        MarkClean();
    } else {
        KeepProjectAfterFailedReplacement();
    }
    ActivateFirstView();
    return opened ? TRUE : FALSE;
}

BOOL CSkarvelDoc::OnSaveDocument(const char* path)
{
    std::string written;
    if (!path || !GetScene().SaveFile(path, &written)) return FALSE; // the scene told the user
    ClearUndoHistory();
    MarkClean();
    if (!written.empty() && written != path) SetPathName(written);
    return TRUE;
}

BOOL CSkarvelDoc::SaveModified()
{
    if (!WouldAskToSave()) return TRUE;
    switch (AfxMessageBox("Save changes to " + PromptName(*this) + "?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoSave(FALSE);
    default: return TRUE;
    }
}

bool CSkarvelDoc::WouldAskToSave()
{
    CScene* scene = FindScene();
    // Many a step that changes nothing Save writes sets the flags on its way (anything that has
    // an object drawn again marks the project), so the bytes judge wherever they can.
    if (scene && m_cleanFingerprint) return DiffersFromClean();
    if (scene && scene->GetModifiedFlag()) SetModifiedFlag(TRUE);
    return IsModified();
}

namespace {
std::function<void()>& MarkCleanWatch()
{
    static std::function<void()> told;
    return told;
}
}  // namespace

void CSkarvelDoc::SetMarkCleanWatch(std::function<void()> told) { MarkCleanWatch() = std::move(told); }

void CSkarvelDoc::MarkClean()
{
    ++m_cleanCount;
    SetModifiedFlag(FALSE);
    CScene* scene = FindScene();
    if (!scene) {
        m_cleanFingerprint.reset();
        return;
    }
    scene->SetModifiedFlag(FALSE);
    // Every object's values at the current frame become keys where a track has none yet, as an
    // edit's record keys them; done before the user can act, so the clean project is the one
    // after it.
    scene->UpdateObjectsAtFrameWithHandles();
    m_cleanFingerprint = ProjectFingerprint(*scene);
    if (const auto& told = MarkCleanWatch()) told();
}

bool CSkarvelDoc::DiffersFromClean()
{
    CScene* scene = FindScene();
    return scene && m_cleanFingerprint && ProjectFingerprint(*scene) != *m_cleanFingerprint;
}

void MarkProjectClean()
{
    if (CSkarvelDoc* doc = GetSkarvelDoc()) {
        doc->MarkClean();
    } else if (CScene* scene = FindScene()) {
        scene->SetModifiedFlag(FALSE);
    }
}

BOOL CSkarvelDoc::DoSave(BOOL saveAs)
{
    std::string path = GetPathName();
    // A shipped sample is asked a new name for, offered without the program's folder.
    const bool sample = IsShippedSample(path);
    if (sample) path = std::filesystem::path(path).filename().string();
    // A project made from an imported picture, GIF or movie was never saved: it is asked a name
    // for, offered as a project beside its source, and the source is never written.
    const bool imported = !path.empty() && !IsProjectPath(path);
    if (imported) path = ProjectPathForSave(path);
    if (saveAs || sample || imported || path.empty()) {
        std::string filter = "Make file (*.ANB)|*.anb|All Files (*.*)|*.*||";
        CFileDialog dialog(FALSE, "anb", path.empty() ? nullptr : path.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           filter.c_str(), AfxGetMainWnd());
        // A sample's new name is offered in a folder of the user's own: left to the toolkit, the
        // dialog opens where the last one was, which may be the program's samples, and the name
        // offered is the sample's own.
        if (sample) dialog.m_ofn.lpstrInitialDir = GetHomeFolder();
        if (dialog.DoModal() != IDOK) return FALSE;
        path = dialog.GetPathName();
    }
    if (!OnSaveDocument(path.c_str())) return FALSE;
    SetPathName(ProjectPathForSave(path));
    return TRUE;
}
