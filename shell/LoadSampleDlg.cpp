/*
 * Runs the sample dialog: it lists the project files of the sample folder, plays the chosen one in
 * the main window's frame bar, or opens it and closes. The stored flag is read on construction and
 * decides in DoModal whether the list appears at all; only OnOK writes it back. Play and OnOK both
 * open through OpenSample, which replaces the current project. Play and Stop share the frame bar's
 * toggle, and the buttons' enabled state follows the list selection and the playback.
 */
#include "shell/LoadSampleDlg.h"

#include "geometry/CanvasWindow.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/ListBox.h"
#include "platform/WinApp.h"
#include "shell/CanvasHostWnd.h"
#include "shell/ProjectSetupDlg.h"
#include "shell/VexaloomApp.h"
#include "shell/ProjectReplacement.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Compares a lowercased copy of the last four characters, so "Demo.ANB" matches. The length test
// comes first because a shorter name would make the substr offset wrap around.
bool EndsWithAnb(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".anb";
}

// Null when there is no application object or its bar is of another type, so callers must test the
// result.
CFrameBar* FrameBar()
{
    CVexaloomApp* app = GetVexaloomApp();
    return app ? dynamic_cast<CFrameBar*>(app->GetFrameBar()) : nullptr;
}

void RepaintMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

}  // namespace

std::vector<std::string> ListSampleFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop then
    // simply does not run.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EndsWithAnb(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    // Directory order is unspecified. The sort compares bytes, so "Zoo.anb" comes before
    // "ant.anb".
    std::sort(names.begin(), names.end());
    return names;
}

std::string SampleFolder() { return GetModuleFolder() + "/Sample"; }

int LoadShowNextTimeFlag()
{
    std::vector<BYTE> bytes;
    // A missing record or one of the wrong length counts as 0, which lets the list appear.
    if (!LoadDataFile(kShowNextTimeRecord, bytes) || bytes.size() != 4) return 0;
    return static_cast<int>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

void SaveShowNextTimeFlag(int flag)
{
    const auto value = static_cast<std::uint32_t>(flag);
    // Lowest byte first, matching the reader whatever the machine's byte order: 1 is stored as 01
    // 00 00 00.
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    SaveDataFile(kShowNextTimeRecord, bytes, 4);
}

CLoadSampleDlg::CLoadSampleDlg(CWnd* parent) : CDialog(IDD_LOAD_SAMPLE, parent), m_owner(parent)
{
    m_dontShow = LoadShowNextTimeFlag();
}

INT_PTR CLoadSampleDlg::DoModal()
{
    // Decided before any dialog window is created. The 0 returned is neither IDOK nor IDCANCEL.
    if (m_dontShow) {
        RunProjectSetupOnScene(m_owner);
        return 0;
    }
    return CDialog::DoModal();
}

BOOL CLoadSampleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Below the owner's top edge, at its left, so that the canvas stays in view beside it.
    CWnd* owner = m_owner ? m_owner : AfxGetMainWnd();
    if (owner && owner->GetSafeHwnd()) {
        CRect rc;
        owner->GetWindowRect(&rc);
        // Only the position changes; SWP_NOSIZE makes the two zeros ignored. An owner at (100, 50)
        // puts the dialog at (100, 250).
        SetWindowPos(nullptr, rc.left, rc.top + 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_SAMPLE_LIST))) {
        list->ResetContent();
        for (const std::string& name : ListSampleFiles(SampleFolder())) list->AddString(name);
        if (list->GetCount() > 0) list->SetCurSel(0);
    }
    // Nothing plays yet: Stop would stop nothing.
    if (CWnd* stop = GetDlgItem(IDC_SAMPLE_STOP)) stop->EnableWindow(FALSE);
    // Must follow the filling of the list, since it reads the selection just made.
    UpdatePlayButton();
    return TRUE;
}

void CLoadSampleDlg::UpdatePlayButton()
{
    // Play plays the sample chosen in the list: with none chosen (an empty folder, a key that
    // found no name) it would do nothing.
    if (CWnd* play = GetDlgItem(IDC_SAMPLE_PLAY)) play->EnableWindow(SelectedPath().empty() ? FALSE : TRUE);
}

void CLoadSampleDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_DONT_SHOW_AGAIN, m_dontShow);
}

std::string CLoadSampleDlg::SelectedPath() const
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_SAMPLE_LIST));
    if (!list) return {};
    const int selected = list->GetCurSel();
    // A list box reports no selection as a negative index; the empty path returned is what callers
    // test for.
    if (selected < 0) return {};
    return SampleFolder() + "/" + list->GetText(selected);
}

void CLoadSampleDlg::OpenSample(const std::string& path)
{
    RepaintMainWindow();
    // A sample that vanished since the list was read is passed over without a word.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    OpenReplacingProject(ReplacingRoad::LoadSample, path);
}

void CLoadSampleDlg::Play()
{
    const std::string path = SelectedPath();
    if (path.empty()) return;
    OpenSample(path);
    CFrameBar* bar = FrameBar();
    if (!bar || !bar->GetSafeHwnd()) return;
    // SendMessage returns only after the bar has handled the command, so playback starts from the
    // first frame.
    bar->SendMessage(WM_COMMAND, ID_FRAME_FIRST, 0);
    // The sample plays here until it ends or Stop: only then is Play offered again, and Stop
    // only meanwhile.
    CWnd* play = GetDlgItem(IDC_SAMPLE_PLAY);
    CWnd* stop = GetDlgItem(IDC_SAMPLE_STOP);
    if (play) play->EnableWindow(FALSE);
    if (stop) stop->EnableWindow(TRUE);
    bar->TogglePlay();
    // The dialog can be closed while the sample plays. Its button pointers must then not be
    // touched, so the window is tested before anything else.
    if (!::IsWindow(m_hWnd)) return;
    // Goes by the selection rather than simply enabling Play, as the selection may have changed
    // during playback.
    UpdatePlayButton();
    if (stop) stop->EnableWindow(FALSE);
}

void CLoadSampleDlg::Stop()
{
    CFrameBar* bar = FrameBar();
    // TogglePlay would start playback if nothing were playing, hence the IsPlaying test. This runs
    // while Play is still inside its own TogglePlay call, which then returns and resets the
    // buttons.
    if (bar && bar->GetSafeHwnd() && bar->IsPlaying()) bar->TogglePlay();
}

BOOL CLoadSampleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    // A double click on a name does the same as selecting it and pressing Play.
    if ((id == IDC_SAMPLE_PLAY && code == BN_CLICKED) || (id == IDC_SAMPLE_LIST && code == LBN_DBLCLK)) {
        Play();
        return TRUE;
    }
    if (id == IDC_SAMPLE_LIST && code == LBN_SELCHANGE) {
        UpdatePlayButton();
        return TRUE;
    }
    if (id == IDC_SAMPLE_STOP && code == BN_CLICKED) {
        Stop();
        return TRUE;
    }
    // Ticking the box changes nothing until Load.
    if (id == IDC_DONT_SHOW_AGAIN) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CLoadSampleDlg::OnOK()
{
    // The path and the check box are read before EndDialog, while the controls are sure to exist.
    // The box is queried directly because this override does not go through CDialog::OnOK.
    const std::string path = SelectedPath();
    int dontShow = m_dontShow;
    if (IsDlgButtonChecked(IDC_DONT_SHOW_AGAIN) != BST_UNCHECKED) dontShow = 1;
    else dontShow = 0;
    EndDialog(IDOK);
    if (!path.empty()) OpenSample(path);
    m_dontShow = dontShow;
    // Saved even when no sample was selected, and a cleared box stores 0, so the choice can be
    // undone here.
    SaveShowNextTimeFlag(m_dontShow);
}
