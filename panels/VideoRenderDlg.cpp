#include "panels/VideoRenderDlg.h"

#include "geometry/ArgbImage.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "gif/CheckFileOpen.h"
#include "gif/MovieExport.h"
#include "gif/RenderProgressDlg.h"
#include "media/AviWriter.h"
#include "model/ReferencedFileCheck.h"
#include "media/ImageFile.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "panels/BmpBtn.h"
#include "panels/EditCtrl.h"
#include "platform/AtomicFile.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <vector>
#include <unistd.h>

namespace {

constexpr const char* kProfileSection = "Video Render";
constexpr const char* kProfileFormat = "Format";
constexpr const char* kFolderRecord = "RenderFilePath";
constexpr const char* kAviError = "Create AVI File Error!";

// The types this dialog writes, as GetImageTypeFromExt names them.
enum PathType { kPathAvi = 0, kPathTga = 2, kPathBmp = 3, kPathJpeg = 4 };

bool IsWritableType(int type) { return type == kPathAvi || type == kPathTga || type == kPathBmp || type == kPathJpeg; }

std::string RememberedFolder()
{
    std::string folder;
    if (LoadStringRecord(kFolderRecord, folder) && !folder.empty()) return folder;
    return GetHomeFolder();
}

// What the status bar says after the user stopped a render: the dialog closes soon after, and the
// status bar is where the user looks for what became of the frames.
// A movie names its file; a series' files are named in the dialog as they are written.
std::string StoppedRenderText(int written, int total, const std::string& movie)
{
    if (written <= 0) return "Rendering stopped: no frame was written";
    std::string text = "Rendering stopped: " + std::to_string(written) + " of " + std::to_string(total) + " frames written";
    if (!movie.empty()) text += " to " + std::filesystem::path(movie).filename().string();
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVideoRenderDlg, CDialog)
ON_BN_CLICKED(CVideoRenderDlg::IDC_LOW, OnQuality)
ON_BN_CLICKED(CVideoRenderDlg::IDC_MIDDLE, OnQuality)
ON_BN_CLICKED(CVideoRenderDlg::IDC_HIGH, OnQuality)
END_MESSAGE_MAP()

CVideoRenderDlg::CVideoRenderDlg(CWnd* parent) : CDialog(IDD, parent)
{
    if (CWinApp* app = AfxGetApp()) m_format = static_cast<int>(app->GetProfileInt(kProfileSection, kProfileFormat, kJpeg));
    if (m_format < kAvi || m_format > kGif) m_format = kJpeg;
    if (CScene* scene = FindScene()) {
        scene->GetFrameRange(m_first, m_count);
        m_start = m_first;
        m_end = m_count;
        if (CFrameList* list = scene->GetFrameList()) m_rate = std::clamp(list->GetAverageRate(), 1, 50);
    }
}

CVideoRenderDlg::~CVideoRenderDlg()
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kProfileSection, kProfileFormat, m_format);
}

BOOL CVideoRenderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* rate = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_RATE))) rate->SetRange(1, 50);
    for (int id : {IDC_START, IDC_END})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) edit->SetRange(m_first, m_count);
    if (auto* open = dynamic_cast<CBmpBtn*>(GetDlgItem(IDC_OPEN))) {
        open->SetCheckStyle(0);
        open->SetButtonInfo({GetDataImagePath("OpenFile"), 0, "Open Image File"});
    }
    UpdateData(FALSE);
    return TRUE;
}

void CVideoRenderDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_FILE_NAME, m_path);
    DDX_Text(dx, IDC_CURRENT_FRAME, m_currentFrame);
    DDV_MinMaxInt(dx, m_currentFrame, 0, 4086);
    DDX_Radio(dx, IDC_AVI, m_format);
    DDX_Check(dx, IDC_TRANSPARENT, m_transparent);
    DDX_Radio(dx, IDC_LOW, m_quality);
    DDX_EditCtrlInt(dx, IDC_RATE, m_rate);
    DDX_EditCtrlInt(dx, IDC_START, m_start);
    DDX_EditCtrlInt(dx, IDC_END, m_end);
}

void CVideoRenderDlg::OnQuality()
{
    UpdateData(TRUE);
    CScene* scene = FindScene();
    if (!scene || scene->GetRenderQuality() == m_quality) return;
    // The project keeps the quality (Save writes it), and the choice takes no undo step of its
    // own: the next step, Undo or Redo records it first, and the project asks to be saved.
    SettingsChangingWithoutStep();
    scene->SetRenderQuality(m_quality);
    scene->SetModifiedFlag(1);
}

const char* CVideoRenderDlg::FilterForFormat(int format)
{
    switch (format) {
    case kBmp: return "Files(*.BMP)|*.BMP|";
    case kTga: return "Files(*.TGA)|*.TGA|";
    case kJpeg: return "Files(*.JPG)|*.JPG|";
    default: return "Files(*.AVI)|*.AVI|";
    }
}

std::string CVideoRenderDlg::SeriesName(const std::string& path, int index)
{
    const std::size_t cut = path.size() >= 4 ? path.size() - 4 : 0;
    return path.substr(0, cut) + std::to_string(index) + path.substr(cut);
}

bool CVideoRenderDlg::ChooseOutputFile(const char* filter)
{
    CFileDialog dialog(FALSE, "*.GIF", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_ofn.lpstrTitle = "Select Output File";
    dialog.m_ofn.lpstrInitialDir = RememberedFolder();
    if (dialog.DoModal() != IDOK) return false;
    m_path = dialog.GetPathName();
    const std::size_t slash = m_path.find_last_of('/');
    if (slash != std::string::npos) SaveStringRecord(kFolderRecord, m_path.substr(0, slash + 1));
    UpdateData(FALSE);
    const int type = GetImageTypeFromExt(m_path);
    // Only what can be written: a GIF or PCX name would render nothing.
    if (m_path.empty() || !IsWritableType(type)) return false;
    // The test names the first file really written, the start frame's.
    return type == kPathAvi || CheckFileOpen(SeriesName(m_path, m_start), kCheckCreateWrite);
}

void CVideoRenderDlg::SetRendering(int flag)
{
    m_rendering = flag;
    if (CWnd* button = GetDlgItem(IDOK)) button->SetWindowText(flag ? "Stop" : "Render");
}

void CVideoRenderDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (m_rendering) {
        SetRendering(0);
        return;
    }
    const int type = GetImageTypeFromExt(m_path);
    const bool choose = m_path.empty() || !IsWritableType(type) ||
                        (type != kPathAvi && !CheckFileOpen(SeriesName(m_path, m_start), kCheckCreateWrite));
    if (choose && !ChooseOutputFile(FilterForFormat(m_format))) return;
    if (m_end <= m_start) return;
    CScene* scene = FindScene();
    if (!scene) return;
    // Every object is built afresh at the chosen quality, before and after. That changes
    // nothing of the project: it must not ask to be saved because of it.
    const int modified = scene->GetModifiedFlag();
    SetRendering(1);
    const CExportFileCheck files(*scene);
    scene->InvalidateAllObjects();
    if (GetImageTypeFromExt(m_path) == kPathAvi) RenderAvi(files);
    else RenderSequence();
    scene->InvalidateAllObjects();
    scene->SetModifiedFlag(modified);
}

void CVideoRenderDlg::OnCancel()
{
    if (!m_rendering) EndDialog(IDCANCEL);
}

void CVideoRenderDlg::OpenFileButton()
{
    if (m_rendering) {
        SetRendering(0);
        return;
    }
    UpdateData(TRUE);
    ChooseOutputFile(FilterForFormat(m_format));
}

BOOL CVideoRenderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The bitmap button answers through its own BBN_CLICK.
    if (LOWORD(wParam) == IDC_OPEN && HIWORD(wParam) == BN_CLICKED) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CVideoRenderDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_OPEN && header->code == BBN_CLICK) {
        OpenFileButton();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CVideoRenderDlg::ShowProgress(const std::string* name, int index)
{
    m_currentFrame = index;
    SetDlgItemInt(IDC_CURRENT_FRAME, static_cast<UINT>(index), TRUE);
    if (CWnd* box = GetDlgItem(IDC_CURRENT_FRAME)) box->UpdateWindow();
    if (name) SetDlgItemText(IDC_FILE_NAME, *name);
    if (index + 1 == m_end) SetRendering(0);
    PumpPendingMessages();
}

void CVideoRenderDlg::RenderAvi(const CExportFileCheck& files)
{
    CScene& scene = *FindScene();
    int w = 0, h = 0;
    scene.GetOutputSize(w, h);
    // The compressors take widths in multiples of four.
    const int w4 = (w + 3) / 4 * 4;
    CArgbImage image;
    image.Create(RECT{0, 0, w4, h});
    std::vector<DWORD> bottomUp(static_cast<std::size_t>(w4) * h);

    const std::string temp = CreateTempFileBeside(m_path);
    CAviWriter writer;
    if (temp.empty() || !writer.Create(temp, m_rate, SIZE{w4, h}, GetSafeHwnd())) {
        if (!temp.empty()) ::unlink(temp.c_str());
        AfxMessageBox(kAviError, MB_OK);
        SetRendering(0);
        return;
    }
    SetStatusProgressRange(m_end - m_start, "Rendering Process");
    bool stopped = false, failed = false;
    int written = 0;
    for (int i = m_start; i < m_end; ++i) {
        SetStatusProgressPos(i - m_start);
        if (!m_rendering) {
            stopped = true;
            break;
        }
        RenderOutputFrame(scene, image, i);
        for (int y = 0; y < h; ++y)
            std::memcpy(&bottomUp[static_cast<std::size_t>(h - 1 - y) * w4], &image.pixels[static_cast<std::size_t>(y) * w4],
                        static_cast<std::size_t>(w4) * sizeof(DWORD));
        if (!writer.WriteFrame(reinterpret_cast<const BYTE*>(bottomUp.data()))) {
            failed = true;
            break;
        }
        ++written;
        ShowProgress(nullptr, i);
    }
    SetRendering(0);
    // A stopped movie is a movie of the frames rendered so far, with its sound: the user stopped a
    // long render to keep what it made. A failed one is removed, and an existing file keeps its
    // content.
    const std::string sound = scene.GetAudioFile();
    const bool soundRefused = !failed && !sound.empty() && !writer.AddSound(sound);
    const std::string soundLeftOut = failed ? std::string() : files.SoundLeftOut(soundRefused, sound);
    writer.Close();
    const bool wanted = !failed && (!stopped || written > 0);
    const bool kept = wanted && ReplaceFileWithTemp(temp, m_path);
    if (!kept) ::unlink(temp.c_str());
    if (!kept && (failed || wanted)) AfxMessageBox(kAviError, MB_OK);
    SetStatusProgressPos(0);
    EndStatusProgress();
    if (stopped) SetStatusText(StoppedRenderText(kept ? written : 0, m_end - m_start, m_path));
    // The movie was made without the sound the project names: the user is told once the render
    // is over. The dialog's only result is the file, and a status text would go with the
    // repaint of the frames that follows.
    if (kept && !soundLeftOut.empty()) AfxMessageBox(soundLeftOut, MB_OK | MB_ICONWARNING);
    scene.Render(nullptr, 0, scene.GetCurFrame());
}

void CVideoRenderDlg::RenderSequence()
{
    CScene& scene = *FindScene();
    CWnd* main = AfxGetMainWnd();
    if (main) main->EnableWindow(FALSE);
    int w = 0, h = 0;
    scene.GetOutputSize(w, h);
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    SetStatusProgressRange(m_end - m_start, "Rendering Process");
    CImageFile writer;
    bool stopped = false;
    int written = 0;
    for (int i = m_start; i < m_end; ++i) {
        SetStatusProgressPos(i - m_start);
        if (!m_rendering) {
            stopped = true;
            break;
        }
        const std::string name = SeriesName(m_path, i);
        RenderOutputFrame(scene, image, i);
        const std::string temp = CreateTempFileBeside(name);
        if (temp.empty() || !writer.Save(temp, 0, 0, w, h, image.pixels) || !ReplaceFileWithTemp(temp, name)) {
            if (!temp.empty()) ::unlink(temp.c_str());
            char text[1200];
            std::snprintf(text, sizeof text, "Write Error in %s", name.c_str());
            AfxMessageBox(text, MB_OK);
            break;
        }
        ++written;
        ShowProgress(&name, i);
    }
    SetRendering(0);
    scene.Render(nullptr, 0, scene.GetCurFrame());
    if (main) main->EnableWindow(TRUE);
    SetStatusProgressPos(0);
    EndStatusProgress();
    if (stopped) SetStatusText(StoppedRenderText(written, m_end - m_start, {}));
}
