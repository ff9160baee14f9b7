/*
 * Runs the settings dialog directly on the scene's CSystemSet. OnInitDialog sets the edit ranges
 * and fills the controls; after that OnCommand turns the notifications it handles into a reading,
 * a redraw or a folder edit. Readings go through ReadControls, whose UpdateData(TRUE) runs
 * DoDataExchange in the saving direction. The folder list takes a separate road: the dialog's only
 * lasting copy is the list box itself, and AddFolder and RemoveFolder write its contents to the
 * data file.
 */
#include "shell/SystemSetupDlg.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ValueControl.h"
#include "media/ImagePaths.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditCtrl.h"
#include "platform/Archive.h"
#include "platform/CommonDialogs.h"
#include "platform/DataFile.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "shell/AppCommands.h"
#include "shell/CanvasHostWnd.h"
#include "tools/RememberedFolders.h"

#include <algorithm>

namespace {

// Covers the whole frame list; a scene that has no list yet is skipped.
void MarkFramesStale(CScene& scene)
{
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateRange(0, frames->GetCount());
}

void ExchangeColor(CDataExchange* dx, CWnd* dialog, int id, std::uint32_t& color)
{
    auto* swatch = dynamic_cast<CColorIconCtrl*>(dialog->GetDlgItem(id));
    if (!swatch) return;
    if (dx->m_bSaveAndValidate) {
        color = swatch->GetFill().color;
        return;
    }
    // Starting from the swatch's present fill keeps its other properties; only the type and the
    // colour are replaced.
    CFillStyle fill = swatch->GetFill();
    fill.type = CFillStyle::kColor;
    fill.color = color;
    swatch->SetFill(fill);
}

}  // namespace

void SaveImageSearchList(const std::vector<std::string>& folders)
{
    std::vector<std::string> copy = folders;
    // The record name is the key on disk: with another spelling, lists already saved would no
    // longer be found.
    SaveObjectDataFile("IAMGE_PATH", [&](CArchive& ar) { ar.SerializeStringArray(copy); });
}

CSystemSetupDlg::CSystemSetupDlg(CWnd* parent) : CDialog(IDD_SYSTEM_SETUP, parent) {}

BOOL CSystemSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must come before UpdateData(FALSE), or the hidden box would show the member's initial 1
    // instead of the stored flag.
    m_playLoop = GetScene().GetSystemSet().playLoop;
    auto range = [this](int id, double low, double high) {
        if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) field->SetRange(low, high);
    };
    range(IDC_DEFAULT_FRAME_DELAY, 1, 100000);
    range(IDC_PALETTE_COUNT, 2, 256);
    range(IDC_GRID_SIZE, 2, 100);
    if (auto* grid = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_GRID_SIZE))) grid->SetFormat(2, 0);
    range(IDC_FEATHER_WIDTH, 0, 32);
    range(IDC_UNDO_STEPS, 1, 32);
    UpdateData(FALSE);
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_IMAGE_FOLDERS))) {
        list->ResetContent();
        for (const std::string& folder : LoadImageSearchList()) list->AddString(folder);
    }
    return TRUE;
}

void CSystemSetupDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    CSystemSet& set = GetScene().GetSystemSet();
    int value = 0;
    auto number = [&](int id, std::int32_t& field) {
        // Seeding value with the field means that an exchange which leaves value alone also leaves
        // the setting unchanged.
        value = field;
        DDX_EditCtrlInt(dx, id, value);
        field = value;
    };
    auto check = [&](int id, std::int32_t& field) {
        value = field;
        DDX_Check(dx, id, value);
        field = value;
    };
    number(IDC_DEFAULT_FRAME_DELAY, set.defaultFrameDelay);
    number(IDC_PALETTE_COUNT, set.defaultColorCount);
    number(IDC_GRID_SIZE, set.gridSize);
    number(IDC_FEATHER_WIDTH, set.featherWidth);
    number(IDC_UNDO_STEPS, set.undoSteps);
    check(IDC_DISPLAY_GRID, set.displayGrid);
    check(IDC_RENDER_DEVICE, set.independentRenderDevice);
    check(IDC_CAPTURE_MOUSE, set.captureMouse);
    // The hidden "Play Loop" box: its value reaches the record only at OK.
    DDX_Check(dx, IDC_PLAY_LOOP, m_playLoop);
    ExchangeColor(dx, this, IDC_PATH_LINE_COLOR, set.pathLineColor);
    ExchangeColor(dx, this, IDC_PATH_POINT_COLOR, set.selectedPointColor);
}

// Stores all the exchanged controls, not just the one that changed: a new palette count also
// brings in a grid size edited before it.
void CSystemSetupDlg::ReadControls()
{
    // The play-loop flag waits for OK.
    const std::int32_t playLoop = GetScene().GetSystemSet().playLoop;
    UpdateData(TRUE);
    GetScene().GetSystemSet().playLoop = playLoop;
}

void CSystemSetupDlg::ApplyAndRedraw()
{
    ReadControls();
    // Writes the stored values back, so the controls show what the record now holds.
    UpdateData(FALSE);
    CScene& scene = GetScene();
    // The frames are marked before the views are told, so that no view redraws while they still
    // count as current.
    MarkFramesStale(scene);
    if (CWnd* canvas = GetCanvasWnd()) UpdateCanvasScrollBars(canvas, 0);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
}

// Returns the folders in list box order. Without the box the result is empty, but both callers
// check for the box first, so that empty list is never saved.
std::vector<std::string> CSystemSetupDlg::ListedFolders() const
{
    std::vector<std::string> folders;
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_IMAGE_FOLDERS)))
        for (int i = 0; i < list->GetCount(); ++i) folders.push_back(list->GetText(i));
    return folders;
}

void CSystemSetupDlg::AddFolder()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_IMAGE_FOLDERS));
    if (!list) return;
    // The picker opens at the folder last chosen for pictures.
    const std::string folder = BrowseForFolder(this, "Image File Path", LoadRememberedFolder("ImageFilePath"));
    if (folder.empty()) return;
    std::vector<std::string> folders = ListedFolders();
    // The comparison is exact text: "/pics" and "/pics/" count as two folders.
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
        AfxMessageBox("Repeat path!");
        return;
    }
    list->AddString(folder);
    folders.push_back(folder);
    SaveImageSearchList(folders);
}

void CSystemSetupDlg::RemoveFolder()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_IMAGE_FOLDERS));
    if (!list) return;
    const int selected = list->GetCurSel();
    // With nothing selected the index is negative; no row is deleted and the same list is saved
    // again.
    if (selected >= 0) list->DeleteString(static_cast<UINT>(selected));
    SaveImageSearchList(ListedFolders());
}

BOOL CSystemSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control and the high word the notification: a click on "+" arrives as id
    // 807 with code BN_CLICKED.
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    CScene& scene = GetScene();
    if (code == CCN_ENDCHANGE) {
        switch (id) {
        // The grid size itself is read with the next reading of the controls.
        case IDC_GRID_SIZE: scene.UpdateAllViews(nullptr, ChangeKind::All); return TRUE;
        case IDC_PALETTE_COUNT: ReadControls(); return TRUE;
        case IDC_DEFAULT_FRAME_DELAY:
        case IDC_FEATHER_WIDTH:
        case IDC_UNDO_STEPS: ApplyAndRedraw(); return TRUE;
        default: break;
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CAPTURE_MOUSE: ApplyAndRedraw(); return TRUE;
        case IDC_DISPLAY_GRID:
            // Read first, so that the views redraw with the new grid flag.
            ReadControls();
            scene.UpdateAllViews(nullptr, ChangeKind::All);
            return TRUE;
        case IDC_RENDER_DEVICE:
            AfxMessageBox("Create independent render device will support the size of output image over the size of canvas window!");
            ReadControls();
            scene.UpdateAllViews(nullptr, ChangeKind::All);
            return TRUE;
        case IDC_ADD_FOLDER: AddFolder(); return TRUE;
        case IDC_REMOVE_FOLDER: RemoveFolder(); return TRUE;
        default: break;
        }
    }
    // Whatever was not handled above, OK and Cancel included, goes on to the base class.
    return CDialog::OnCommand(wParam, lParam);
}

void CSystemSetupDlg::OnOK()
{
    ReadControls();
    CScene& scene = GetScene();
    // ReadControls has just refreshed m_playLoop from the box; this is the one place where the
    // dialog's value enters the record.
    scene.GetSystemSet().playLoop = m_playLoop;
    MarkFramesStale(scene);
    // Closes directly, since the controls have already been read.
    EndDialog(IDOK);
}
