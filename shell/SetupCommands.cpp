// The setup and sample commands of the application: Project Setup, System Setup and Load
// Sample, and what the application does after each.

#include "geometry/CanvasWindow.h"
#include "gif/ModemPreviewDlg.h"
#include "model/ProjectSetComand.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "shell/CanvasHostWnd.h"
#include "shell/LoadSampleDlg.h"
#include "shell/ProjectSetupDlg.h"
#include "shell/SceneWnd.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/SystemSetupDlg.h"
#include "shell/VexaloomApp.h"

void CVexaloomApp::OnProjectSetup()
{
    CScene& scene = GetScene();
    CProjectSetupDlg dialog(m_pMainWnd);
    dialog.SetSettings(scene.GetProjectSet());
    if (dialog.DoModal() != IDOK) return;
    // Undo puts back the settings before the dialog, Redo the ones it gave, as one pair.
    CProjectSetComand before(0);
    dialog.GetSettings(scene.GetProjectSet());
    if (auto* preview = dynamic_cast<CModemPreviewDlg*>(m_pPreviewWnd); preview && preview->GetSafeHwnd()) {
        if (m_nEditorMode == kPreviewMode) preview->UpdateData(FALSE);
        preview->Rebuild();
    }
    if (m_pCanvas) UpdateCanvasScrollBars(m_pCanvas, 0);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    CProjectSetComand after(1);
}

void CVexaloomApp::OnSystemSetup()
{
    CSystemSetupDlg dialog(m_pMainWnd);
    if (dialog.DoModal() != IDOK) return;
    CScene& scene = GetScene();
    // The feather width may have changed: the selection's mask follows it, selection or not.
    scene.GetSelectionArea().BuildMask(0);
    if (m_pCanvas) UpdateCanvasScrollBars(m_pCanvas, 0);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
}

void CVexaloomApp::OnLoadSample()
{
    CLoadSampleDlg dialog(nullptr);
    // The menu shows the list even to a user who asked not to see it at start.
    dialog.m_dontShow = 0;
    dialog.DoModal();
}

void CVexaloomApp::RunStartDialog()
{
    CScene& scene = GetScene();
    int width = 0, height = 0;
    scene.GetCanvasSize(width, height);
    CLoadSampleDlg dialog(m_pMainWnd);
    // 0: Project Setup was shown in place of the list.
    if (dialog.DoModal() != 0) return;
    int newWidth = 0, newHeight = 0;
    scene.GetCanvasSize(newWidth, newHeight);
    CSkarvelDoc* doc = GetSkarvelDoc();
    // A file named on the command line keeps its objects, and what Project Setup changed in it
    // is a change to be asked about.
    if (doc && !doc->GetPathName().empty()) return;
    if (newWidth != width || newHeight != height) {
        // The start project's blank painter was made before the user chose the size, at the
        // last project's size: the empty project is made again at the size chosen.
        scene.DeleteAllObjects();
        if (const auto& create = GetShellServices().createStartingObject) create();
        if (const auto& clear = GetShellServices().clearUndoHistory) clear();
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }
    // The new project starts with the settings chosen: nothing to ask about yet.
    MarkProjectClean();
}
