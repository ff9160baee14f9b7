// The setup and sample commands of the application: Project Setup, System Setup and Load
// Sample, and what the application does after each.

#include "gif/ModemPreviewDlg.h"
#include "model/ProjectSetComand.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "shell/CanvasHostWnd.h"
#include "shell/LoadSampleDlg.h"
#include "shell/ProjectSetupDlg.h"
#include "shell/SceneWnd.h"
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
    CLoadSampleDlg dialog(m_pMainWnd);
    dialog.DoModal();
}
