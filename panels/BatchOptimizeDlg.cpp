/*
 * Lists GIF files and runs them one after another through OptimizeGifFile into a single output
 * folder, on the thread that handles the button. The dialog's fields and its members are kept in
 * step by UpdateData, so a handler that reads a setting pulls the controls in first and one that
 * changes a setting pushes it back. The list box itself is the only store of the chosen paths; the
 * batch works on a copy of its rows, and the row numbers of that copy are used again at the end to
 * select the sources that failed to load.
 */
#include "panels/BatchOptimizeDlg.h"

#include "geometry/FileMessage.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "gif/ImageFileDlg.h"
#include "panels/EditCtrl.h"
#include "platform/CommonDialogs.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "platform/WinUser.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The key under which the folder last picked from is kept between uses of the file dialog.
constexpr const char* kFolderRecord = "MovieFilePath";

bool IsFolder(const std::string& path)
{
    // With an error code, is_directory reports a missing or unreadable path as false where the
    // other overload would throw.
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// Compares what the paths lead to on disk, not their spelling, so a symbolic link or a trailing
// slash still matches. A path that cannot be examined counts as different.
bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

std::string FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

}  // namespace

BEGIN_MESSAGE_MAP(CBatchOptimizeDlg, CDialog)
ON_BN_CLICKED(IDC_ADD_FILE, OnAddFile)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_OPTIMIZE, OnOptimize)
END_MESSAGE_MAP()

CBatchOptimizeDlg::CBatchOptimizeDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // The radio index runs opposite to the option: globalPalette 1 is button 0, globalPalette 0 is
    // button 1. OnOptimize turns it back the same way.
    m_paletteIndex = m_options.globalPalette ? 0 : 1;
    m_frameSize = m_options.optimizeFrameSize;
    m_outputFolder = DefaultOutputFolder();
}

std::string CBatchOptimizeDlg::DefaultOutputFolder()
{
    const std::string module = GetModuleFolder();
    // Being a folder is not enough: access asks whether this user may write there. Pictures and
    // home are taken without that test.
    if (IsFolder(module) && ::access(module.c_str(), W_OK) == 0) return module;
    const std::string home = GetHomeFolder();
    const std::string pictures = home + "/Pictures";
    return IsFolder(pictures) ? pictures : home;
}

void CBatchOptimizeDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_FILES, m_files);
    DDX_Radio(dx, IDC_GLOBAL_PALETTE, m_paletteIndex);
    DDX_Check(dx, IDC_FRAME_SIZE, m_frameSize);
    DDX_EditCtrlInt(dx, IDC_COLOR_COUNT, m_options.colorCount);
    DDX_EditCtrlFloat(dx, IDC_DITHER, m_options.ditherDegree);
    DDX_Text(dx, IDC_OUTPUT_FOLDER, m_outputFolder);
}

BOOL CBatchOptimizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The count leaves room for the transparent entry: 255 colours and it fill a 256 table.
    if (auto* count = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_COLOR_COUNT))) count->SetRange(2, 255);
    if (auto* dither = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_DITHER))) dither->SetRange(0, 100);
    UpdateData(FALSE);
    EnableOptimize();
    return TRUE;
}

// Must run after each change to the list, as AddFiles and OnRemove do, since nothing else updates
// the button. Without a list window the button is disabled.
void CBatchOptimizeDlg::EnableOptimize()
{
    if (CWnd* optimize = GetDlgItem(IDC_OPTIMIZE)) optimize->EnableWindow(m_files.GetSafeHwnd() && m_files.GetCount() > 0);
}

std::vector<std::string> CBatchOptimizeDlg::Files() const
{
    std::vector<std::string> files;
    if (!m_files.GetSafeHwnd()) return files;
    // Row i of the list becomes element i; OnOptimize relies on this when it selects rows by file
    // index.
    for (int i = 0; i < m_files.GetCount(); ++i) files.push_back(m_files.GetText(i));
    return files;
}

void CBatchOptimizeDlg::AddFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        std::error_code ec;
        // Folders and missing paths are skipped without a message.
        if (fs::is_regular_file(path, ec)) m_files.AddString(path);
    }
    EnableOptimize();
}

void CBatchOptimizeDlg::OnAddFile()
{
    std::string folder;
    if (!LoadStringRecord(kFolderRecord, folder) || folder.empty()) folder = GetHomeFolder();
    CImageFileDlg dialog(TRUE, "*.GIF", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                         "Files(*.Gif)|*.Gif||", this);
    dialog.m_ofn.lpstrTitle = "Open GIF Animation";
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK) return;
    const std::vector<std::string> chosen = dialog.GetPathNames();
    // Also guards the call to front() below.
    if (chosen.empty()) return;
    AddFiles(chosen);
    // Only an accepted choice moves the remembered folder; the first file speaks for all of them.
    SaveStringRecord(kFolderRecord, FolderOf(chosen.front()) + "/");
}

void CBatchOptimizeDlg::OnRemove()
{
    const std::vector<int> selected = m_files.GetSelItems();
    if (selected.empty()) {
        AfxMessageBox("Please select at least one file!");
        return;
    }
    // Rows go from the last to the first, because deleting one shifts those below it. With rows 1
    // and 3 selected, deleting 1 first would turn 3 into 2, and the wrong file would go. This
    // counts on GetSelItems giving ascending rows.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_files.DeleteString(static_cast<UINT>(*it));
    EnableOptimize();
}

void CBatchOptimizeDlg::OnBrowse()
{
    // Takes in what was typed so far; otherwise the UpdateData(FALSE) below would overwrite
    // unsaved edits with the old member values.
    UpdateData(TRUE);
    const std::string chosen = BrowseForFolder(this, "Select Output Dirctory", m_outputFolder);
    if (chosen.empty()) return;
    m_outputFolder = chosen;
    UpdateData(FALSE);
}

bool CBatchOptimizeDlg::MayReplaceSources(const std::vector<std::string>& files) const
{
    // Asks at the first source found in the output folder and returns that answer for the whole
    // batch, so the user sees the question once at most. No is the default button.
    for (const std::string& file : files)
        if (SameFolder(FolderOf(file), m_outputFolder))
            return AfxMessageBox("The output folder holds original files, which will be replaced. Continue?",
                                 MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
    return true;
}

void CBatchOptimizeDlg::OnOptimize()
{
    // A field that fails its check stops the batch before anything is written.
    if (!UpdateData(TRUE)) return;
    m_options.globalPalette = m_paletteIndex == 0 ? 1 : 0;
    m_options.optimizeFrameSize = m_frameSize;
    const std::vector<std::string> files = Files();
    if (!MayReplaceSources(files)) return;

    SetStatusProgressRange(static_cast<int>(files.size()), "Optimize GIF Files!");
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    std::string kept;
    // What the user is told once the batch is over: each source that could not be read, with
    // why, and each damaged source that was written as far as it could be read.
    std::vector<std::string> report;
    // Indexes into files, which are also the row numbers of the list.
    std::vector<int> unread;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SetStatusProgressPos(static_cast<int>(i));
        const std::string& source = files[i];
        const std::string name = fs::path(source).filename().string();
        std::string problem;
        // The problem text is fresh for each file. It can be filled even when the file was
        // written, and that is how a damaged source is told from a sound one below.
        const BatchOptimizeResult result = OptimizeGifFile(source, m_outputFolder + "/" + name, m_options, &problem);
        if (result == BatchOptimizeResult::kWriteFailed) {
            // The output folder or disk refuses: the next files would fail the same way.
            AfxMessageBox(FileMessageText("File Open Error!", m_outputFolder + "/" + name, problem));
            break;
        }
        if (result == BatchOptimizeResult::kLoadFailed) {
            // One source that cannot be read says nothing about the next: it is reported and
            // the batch goes on.
            report.push_back("Load File " + source + " Error!\n" + problem);
            // Load failures alone are marked for selection; damaged sources that were written only
            // appear in the report.
            unread.push_back(static_cast<int>(i));
        } else if (!problem.empty()) {
            report.push_back(source + (result == BatchOptimizeResult::kKept
                                           ? " is damaged; it was copied as it is.\n"
                                           : " is damaged; what could be read was written.\n") +
                             problem);
        }
        if (result == BatchOptimizeResult::kKept) kept += (kept.empty() ? "" : ", ") + name;
        // The top bit of the key state, which makes the value negative, means the key is down now.
        // It is tested after the file is finished, so no output is cut short by Escape.
        if (::GetAsyncKeyState(VK_ESCAPE) < 0) break;
    }
    EndStatusProgress();  // position 0 hides the bar
    ::SetCursor(old ? old : ::LoadCursor(nullptr, IDC_ARROW));
    // Where our encoding was not smaller the source's own bytes were written; say which.
    if (!kept.empty()) SetStatusText("Kept as they were (not made smaller): " + kept);
    // Reached after a normal end, Escape and a write failure alike, so problems gathered before an
    // early stop are still told.
    if (report.empty()) return;
    // The sources that could not be read are left selected, ready for "Remove".
    if (!unread.empty()) {
        // Index -1 addresses every row: the user's own selection is cleared first, so that Remove
        // takes out just the unread files.
        m_files.SetSel(-1, FALSE);
        for (int i : unread) m_files.SetSel(i);
    }
    std::string text;
    for (const std::string& entry : report) text += (text.empty() ? "" : "\n\n") + entry;
    if (!unread.empty()) text += "\n\nThe files that could not be read are selected in the list.";
    AfxMessageBox(text);
}
